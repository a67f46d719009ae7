#ifndef REFORGE_PLATFORM_THREAD_H_
#define REFORGE_PLATFORM_THREAD_H_

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/event.h"
#include "platform/native_thread.h"

namespace platform {

enum ThreadState : int32_t {
  THREAD_STARTING = 0,
  THREAD_RUNNING = 1,
  THREAD_ENDING = 2,
  THREAD_ENDED = 3,
};

// A thread object with a start-up handshake: Start returns once the new
// thread has run OnInit, so a caller knows whether the body is running.
class CThreadEx {
 public:
  CThreadEx();
  CThreadEx(const CThreadEx&) = delete;
  CThreadEx& operator=(const CThreadEx&) = delete;
  // Does not touch the thread; Stop it first.
  virtual ~CThreadEx();

  // Runs first on the new thread; false aborts the start-up.
  virtual bool OnInit();
  // Runs last on the thread, also after a failed OnInit.
  virtual void OnExit();
  // True when the body is running; false when no thread was created or
  // OnInit failed.
  virtual bool Start();
  // Sets the stop flag of a running thread; the body decides what to do.
  virtual bool RequestStop();
  // Waits up to `timeout_ms` (kInfinite: no limit) for the thread to end,
  // terminates it if it has not, and closes the handle. False when there
  // was no thread.
  virtual bool Stop(uint32_t timeout_ms);
  // The thread's body.
  virtual bool Run() = 0;

  ThreadState State() const { return _state.load(); }
  bool IsStopped() const { return _stopped.load(); }

 private:
  static uint32_t ThreadProcedure(void* argument);

  std::atomic<ThreadState> _state{THREAD_ENDED};
  std::atomic<bool> _stopped{true};
  // Whether the last start-up ran OnInit successfully. Start answers from
  // this, not from _stopped, which a body that ends at once has already set
  // again by the time Start looks.
  std::atomic<bool> _start_succeeded{false};
  std::unique_ptr<Event> _event;
  std::unique_ptr<NativeThread> _thread;
};

}  // namespace platform

#endif  // REFORGE_PLATFORM_THREAD_H_
