#ifndef REFORGE_PLATFORM_WIN32_WAIT_H_
#define REFORGE_PLATFORM_WIN32_WAIT_H_

#include <windows.h>

namespace platform {

// Waits for `handle` or for input to the calling thread's message queue;
// pending messages are dispatched and the wait starts again with the full
// time-out. True when the handle was signalled.
inline bool WaitHandleWithMessages(HANDLE handle, DWORD timeout_ms) {
  for (;;) {
    const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeout_ms, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace platform

#endif  // REFORGE_PLATFORM_WIN32_WAIT_H_
