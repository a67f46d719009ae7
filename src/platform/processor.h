#ifndef REFORGE_PLATFORM_PROCESSOR_H_
#define REFORGE_PLATFORM_PROCESSOR_H_

#include <cstdint>

namespace platform {

// Number of processors the process may use: its affinity mask, so that
// taskset, containers and `start /affinity` count; at least 1.
uint32_t ProcessorCount();

// Whether this processor (and the operating system, which must save the
// wider registers) runs AVX instructions.
bool ProcessorHasAvx();

}  // namespace platform

#endif  // REFORGE_PLATFORM_PROCESSOR_H_
