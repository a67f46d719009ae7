/*
 * Backs the millisecond clock with Windows' uptime counter.
 */
#include <windows.h>

#include "platform/clock.h"

namespace platform {

// Wraps after about 49.7 days of uptime.
uint32_t MillisecondClock() { return GetTickCount(); }

}  // namespace platform
