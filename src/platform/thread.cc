/*
 * Runs a subclass's Run on a native thread and keeps its state in atomics that both threads use.
 * Start resets the event, creates the thread and waits until ThreadProcedure has recorded how
 * OnInit went and set the event. Stop waits for the end, terminates a thread that overruns the
 * time-out, and drops the handle.
 */
#include "platform/thread.h"

namespace platform {

CThreadEx::CThreadEx() : _event(std::make_unique<Event>(Event::AUTO_RESET)) {
  // A null _event marks a failed creation; the default OnInit then refuses the start-up.
  if (!_event->IsValid()) _event.reset();
}

CThreadEx::~CThreadEx() = default;

bool CThreadEx::OnInit() { return _event != nullptr; }

void CThreadEx::OnExit() {}

uint32_t CThreadEx::ThreadProcedure(void* argument) {
  CThreadEx* const self = static_cast<CThreadEx*>(argument);
  self->_state = THREAD_STARTING;
  self->_stopped = true;
  if (!self->OnInit()) {
    self->_start_succeeded = false;
    self->OnExit();
    if (self->_event) self->_event->Set();
    self->_state = THREAD_ENDED;
    return static_cast<uint32_t>(-1);
  }
  self->_stopped = false;
  // Written before the event is set, since Start reads it as soon as it wakes.
  self->_start_succeeded = true;
  self->_event->Set();
  self->_state = THREAD_RUNNING;
  const bool result = self->Run();
  self->_state = THREAD_ENDING;
  if (result) {
    self->_stopped = true;
    self->OnExit();
  } else {
    self->OnExit();
    self->_stopped = true;
    self->_event->Set();
  }
  self->_state = THREAD_ENDED;
  return 0;
}

bool CThreadEx::Start() {
  if (_event) _event->Reset();
  _start_succeeded = false;
  _thread = NativeThread::Create(&CThreadEx::ThreadProcedure, this);
  if (!_thread) return false;
  if (_event) {
    _event->WaitWithMessages(kInfinite);
  } else {
    // Without a handshake event the start-up can only be awaited by the
    // thread's end, which a failed OnInit reaches at once.
    _thread->WaitWithMessages(kInfinite);
  }
  if (!_start_succeeded) {
    Stop(kInfinite);
    return false;
  }
  return true;
}

bool CThreadEx::RequestStop() {
  if (!_thread) return false;
  _stopped = true;
  return true;
}

bool CThreadEx::Stop(uint32_t timeout_ms) {
  if (!_thread) return false;
  uint32_t code = 0;
  if (_thread->GetExitCode(&code) && code == NativeThread::kStillActive) {
    _thread->WaitWithMessages(timeout_ms);
    if (_thread->GetExitCode(&code) && code == NativeThread::kStillActive) {
      _thread->Terminate(0);
      // A terminated thread can no longer write its own last state, so it is written here.
      _state = THREAD_ENDED;
    }
  }
  _thread.reset();
  return true;
}

}  // namespace platform
