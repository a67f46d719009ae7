/*
 * Reads the monotonic clock, which setting the system's date does not move.
 */
#include <time.h>

#include "platform/clock.h"

namespace platform {

uint32_t MillisecondClock() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // Keeps the low 32 bits: 4294967301 becomes 5.
  return static_cast<uint32_t>(ms);
}

}  // namespace platform
