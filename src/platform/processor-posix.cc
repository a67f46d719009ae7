#include <sched.h>
#include <unistd.h>

#include "platform/processor.h"

namespace platform {

// The processors this process may run on: taskset and containers give
// fewer than the machine has.
uint32_t ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<uint32_t>(count);
  }
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<uint32_t>(count) : 1u;
}

}  // namespace platform
