#ifndef REFORGE_PLATFORM_PROCESSOR_H_
#define REFORGE_PLATFORM_PROCESSOR_H_

#include <cstdint>

namespace platform {

// Number of processors the process may use (on Linux its affinity mask,
// so taskset and containers count; on Windows the system's count); at
// least 1.
uint32_t ProcessorCount();

// Whether this processor (and the operating system, which must save the
// wider registers) runs AVX instructions.
bool ProcessorHasAvx();

}  // namespace platform

#endif  // REFORGE_PLATFORM_PROCESSOR_H_
