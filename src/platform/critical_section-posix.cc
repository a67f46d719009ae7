/*
 * Builds the lock on a default pthread mutex, with the spin phase written out by hand ahead of the
 * blocking call.
 */
#include <pthread.h>

#include "platform/critical_section.h"

namespace platform {

struct CCriticalSectionEx::Native {
  pthread_mutex_t mutex;
};

CCriticalSectionEx::CCriticalSectionEx() : _critical_section(std::make_unique<Native>()) {
  _initialized = pthread_mutex_init(&_critical_section->mutex, nullptr) == 0;
}

CCriticalSectionEx::~CCriticalSectionEx() {
  if (_initialized) pthread_mutex_destroy(&_critical_section->mutex);
  _initialized = false;
}

void CCriticalSectionEx::Lock() {
  // At most kSpinCount tries that do not sleep; a holder that lets go meanwhile spares the caller
  // the blocking call.
  for (unsigned spin = 0; spin < kSpinCount; ++spin) {
    if (pthread_mutex_trylock(&_critical_section->mutex) == 0) return;
  }
  pthread_mutex_lock(&_critical_section->mutex);
}

void CCriticalSectionEx::Unlock() { pthread_mutex_unlock(&_critical_section->mutex); }

}  // namespace platform
