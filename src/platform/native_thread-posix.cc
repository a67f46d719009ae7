/*
 * Runs a procedure on a pthread and keeps its outcome in a record shared by the handle and the
 * thread. The thread stores its result and signals its end under the record's mutex; the handle
 * reads, waits and abandons under the same mutex. Each side drops one reference when finished, and
 * the last one frees the record.
 */
#include "platform/native_thread.h"
#include "platform/posix_wait.h"

namespace platform {
namespace {

// Shared between the handle and the running thread, so that an abandoned
// thread never touches freed memory of its own bookkeeping.
struct ThreadShared {
  NativeThread::Procedure procedure = nullptr;
  void* argument = nullptr;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t ended_cond = PTHREAD_COND_INITIALIZER;
  bool ended = false;
  bool abandoned = false;
  uint32_t exit_code = NativeThread::kStillActive;
  int references = 2;  // the handle and the thread
};

void Release(ThreadShared* shared) {
  pthread_mutex_lock(&shared->mutex);
  const bool last = --shared->references == 0;
  pthread_mutex_unlock(&shared->mutex);
  if (last) {
    pthread_cond_destroy(&shared->ended_cond);
    pthread_mutex_destroy(&shared->mutex);
    delete shared;
  }
}

void* Trampoline(void* raw) {
  ThreadShared* const shared = static_cast<ThreadShared*>(raw);
  const uint32_t code = shared->procedure(shared->argument);
  pthread_mutex_lock(&shared->mutex);
  // A code set by Terminate stays: after Terminate(1), a procedure that later returns 0 still
  // reads 1.
  if (!shared->abandoned) shared->exit_code = code;
  // Set for an abandoned thread too, so a later wait on it can still succeed.
  shared->ended = true;
  pthread_cond_broadcast(&shared->ended_cond);
  pthread_mutex_unlock(&shared->mutex);
  Release(shared);
  return nullptr;
}

class PosixThread final : public NativeThread {
 public:
  PosixThread(pthread_t thread, ThreadShared* shared) : _thread(thread), _shared(shared) {}

  ~PosixThread() override {
    pthread_mutex_lock(&_shared->mutex);
    const bool ended = _shared->ended;
    pthread_mutex_unlock(&_shared->mutex);
    // Joining only an ended thread keeps the destructor from waiting on the procedure; at most
    // Trampoline's last steps remain. A running thread is detached, so the system reclaims it when
    // it ends.
    if (ended && !_detached) {
      pthread_join(_thread, nullptr);
    } else if (!_detached) {
      pthread_detach(_thread);
    }
    Release(_shared);
  }

  bool GetExitCode(uint32_t* code) override {
    pthread_mutex_lock(&_shared->mutex);
    *code = _shared->exit_code;
    pthread_mutex_unlock(&_shared->mutex);
    return true;
  }

  bool WaitWithMessages(uint32_t timeout_ms) override {
    pthread_mutex_lock(&_shared->mutex);
    const bool ended = WaitUntil(_shared->ended_cond, _shared->mutex, timeout_ms, [this] { return _shared->ended; });
    pthread_mutex_unlock(&_shared->mutex);
    return ended;
  }

  void Terminate(uint32_t code) override {
    pthread_mutex_lock(&_shared->mutex);
    // A thread that has already ended keeps its real exit code.
    if (!_shared->ended) {
      _shared->abandoned = true;
      _shared->exit_code = code;
    }
    pthread_mutex_unlock(&_shared->mutex);
    // A pthread may be detached only once and not joined afterwards; the flag guards a second
    // Terminate and the destructor.
    if (!_detached) {
      pthread_detach(_thread);
      _detached = true;
    }
  }

 private:
  pthread_t _thread;
  ThreadShared* _shared;
  bool _detached = false;
};

}  // namespace

std::unique_ptr<NativeThread> NativeThread::Create(Procedure procedure, void* argument) {
  ThreadShared* const shared = new ThreadShared;
  shared->procedure = procedure;
  shared->argument = argument;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &Trampoline, shared) != 0) {
    // No thread exists to drop the second reference, so Release would leave the record allocated.
    delete shared;
    return nullptr;
  }
  return std::make_unique<PosixThread>(thread, shared);
}

}  // namespace platform
