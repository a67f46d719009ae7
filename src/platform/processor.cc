#include "platform/processor.h"

namespace platform {

// The compiler's run-time check reads CPUID and XGETBV, which is the same
// question on every operating system.
bool ProcessorHasAvx() { return __builtin_cpu_supports("avx"); }

}  // namespace platform
