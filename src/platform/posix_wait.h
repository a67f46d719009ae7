#ifndef REFORGE_PLATFORM_POSIX_WAIT_H_
#define REFORGE_PLATFORM_POSIX_WAIT_H_

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "platform/event.h"

namespace platform {

// Waits on `cond` (with `mutex` held) until `done()` or `timeout_ms` have
// passed (kInfinite: no limit). Returns done().
template <typename Done>
bool WaitUntil(pthread_cond_t& cond, pthread_mutex_t& mutex, uint32_t timeout_ms, Done done) {
  if (timeout_ms == kInfinite) {
    while (!done()) pthread_cond_wait(&cond, &mutex);
    return true;
  }
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (!done()) {
    if (pthread_cond_timedwait(&cond, &mutex, &deadline) == ETIMEDOUT) break;
  }
  return done();
}

}  // namespace platform

#endif  // REFORGE_PLATFORM_POSIX_WAIT_H_
