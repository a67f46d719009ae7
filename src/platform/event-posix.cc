#include <pthread.h>
#include <time.h>

#include <cerrno>

#include "platform/event.h"

namespace platform {

struct Event::Native {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  bool signalled = false;
  bool manual = false;
  ~Native() {
    pthread_cond_destroy(&cond);
    pthread_mutex_destroy(&mutex);
  }
};

Event::Event(ResetMode mode) : _native(std::make_unique<Native>()) { _native->manual = mode == MANUAL_RESET; }

Event::~Event() = default;

void Event::Set() {
  pthread_mutex_lock(&_native->mutex);
  _native->signalled = true;
  pthread_cond_broadcast(&_native->cond);
  pthread_mutex_unlock(&_native->mutex);
}

void Event::Reset() {
  pthread_mutex_lock(&_native->mutex);
  _native->signalled = false;
  pthread_mutex_unlock(&_native->mutex);
}

bool Event::Wait(uint32_t timeout_ms) {
  pthread_mutex_lock(&_native->mutex);
  if (timeout_ms == kInfinite) {
    while (!_native->signalled) pthread_cond_wait(&_native->cond, &_native->mutex);
  } else {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeout_ms / 1000;
    deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    while (!_native->signalled) {
      if (pthread_cond_timedwait(&_native->cond, &_native->mutex, &deadline) == ETIMEDOUT) break;
    }
  }
  const bool signalled = _native->signalled;
  if (signalled && !_native->manual) _native->signalled = false;
  pthread_mutex_unlock(&_native->mutex);
  return signalled;
}

}  // namespace platform
