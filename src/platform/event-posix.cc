/*
 * Builds an event from a flag guarded by a mutex, and a condition variable that makes waiters look
 * at the flag again.
 */
#include "platform/event.h"
#include "platform/posix_wait.h"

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
  // Wakes all waiters even in auto-reset mode: the first to get the mutex clears the flag in Wait,
  // so the rest find it false.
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
  const bool signalled = WaitUntil(_native->cond, _native->mutex, timeout_ms, [this] { return _native->signalled; });
  // Done before the mutex is let go, so one Set releases at most one auto-reset waiter.
  if (signalled && !_native->manual) _native->signalled = false;
  pthread_mutex_unlock(&_native->mutex);
  return signalled;
}

// No window messages here.
bool Event::WaitWithMessages(uint32_t timeout_ms) { return Wait(timeout_ms); }

}  // namespace platform
