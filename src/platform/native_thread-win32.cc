#include <windows.h>

#include "platform/native_thread.h"

namespace platform {
namespace {

struct Start {
  NativeThread::Procedure procedure;
  void* argument;
};

DWORD WINAPI Trampoline(LPVOID raw) {
  const Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  return start.procedure(start.argument);
}

class Win32Thread final : public NativeThread {
 public:
  explicit Win32Thread(HANDLE handle) : _handle(handle) {}
  ~Win32Thread() override { CloseHandle(_handle); }

  bool GetExitCode(uint32_t* code) override {
    DWORD exit_code = 0;
    if (!GetExitCodeThread(_handle, &exit_code)) return false;
    *code = exit_code;
    return true;
  }

  // Waits for the thread or for input to this thread's message queue;
  // messages are dispatched and the wait starts again with the full
  // time-out.
  bool WaitWithMessages(uint32_t timeout_ms) override {
    for (;;) {
      const DWORD result = MsgWaitForMultipleObjects(1, &_handle, FALSE, timeout_ms, QS_ALLINPUT);
      if (result == WAIT_OBJECT_0) return true;
      if (result != WAIT_OBJECT_0 + 1) return false;
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }

  void Terminate(uint32_t code) override { TerminateThread(_handle, code); }

 private:
  const HANDLE _handle;
};

}  // namespace

std::unique_ptr<NativeThread> NativeThread::Create(Procedure procedure, void* argument) {
  Start* const start = new Start{procedure, argument};
  const HANDLE handle = CreateThread(nullptr, 0, &Trampoline, start, 0, nullptr);
  if (!handle) {
    delete start;
    return nullptr;
  }
  return std::make_unique<Win32Thread>(handle);
}

}  // namespace platform
