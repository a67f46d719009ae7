#ifndef REFORGE_PLATFORM_CLOCK_H_
#define REFORGE_PLATFORM_CLOCK_H_

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; wraps at 2^32, so only unsigned
// differences of two readings mean anything.
uint32_t MillisecondClock();

}  // namespace platform

#endif  // REFORGE_PLATFORM_CLOCK_H_
