#include <windows.h>

#include "platform/clock.h"

namespace platform {

uint32_t MillisecondClock() { return GetTickCount(); }

uint32_t ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1u;
}

}  // namespace platform
