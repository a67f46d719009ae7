/*
 * Puts a Win32 thread handle behind the NativeThread interface. Procedure and argument travel to
 * the new thread in a heap-allocated Start, which that thread frees; afterwards exit code, wait
 * and termination all go through the handle alone.
 */
#include <windows.h>

#include "platform/native_thread.h"
#include "platform/win32_wait.h"

namespace platform {
namespace {

struct Start {
  NativeThread::Procedure procedure;
  void* argument;
};

DWORD WINAPI Trampoline(LPVOID raw) {
  // Copied and freed before the procedure runs, so a thread terminated inside it does not leak the
  // Start.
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

  bool WaitWithMessages(uint32_t timeout_ms) override { return WaitHandleWithMessages(_handle, timeout_ms); }

  void Terminate(uint32_t code) override { TerminateThread(_handle, code); }

 private:
  const HANDLE _handle;
};

}  // namespace

std::unique_ptr<NativeThread> NativeThread::Create(Procedure procedure, void* argument) {
  Start* const start = new Start{procedure, argument};
  const HANDLE handle = CreateThread(nullptr, 0, &Trampoline, start, 0, nullptr);
  if (!handle) {
    // Trampoline never ran, so ownership of `start` is still here.
    delete start;
    return nullptr;
  }
  return std::make_unique<Win32Thread>(handle);
}

}  // namespace platform
