#include <windows.h>

#include <bit>

#include "platform/processor.h"

namespace platform {

// The processors this process may run on: `start /affinity` and a job's
// limits give fewer than the system has. A process whose threads run in
// several processor groups has no mask (both come back zero): then the
// count is the system's.
uint32_t ProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<uint32_t>(std::popcount(static_cast<uint64_t>(process)));
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1u;
}

}  // namespace platform
