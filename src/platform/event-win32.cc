/*
 * Wraps an unnamed kernel event. When it cannot be created, _native stays null: Set and Reset then
 * do nothing, and both waits return false at once, whatever the time-out.
 */
#include <windows.h>

#include "platform/event.h"
#include "platform/win32_wait.h"

namespace platform {

struct Event::Native {
  explicit Native(HANDLE h) : handle(h) {}
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native() { CloseHandle(handle); }
  const HANDLE handle;
};

Event::Event(ResetMode mode) {
  const HANDLE handle = CreateEventW(nullptr, mode == MANUAL_RESET, FALSE, nullptr);
  if (handle) _native = std::make_unique<Native>(handle);
}

Event::~Event() = default;

void Event::Set() {
  if (_native) SetEvent(_native->handle);
}

void Event::Reset() {
  if (_native) ResetEvent(_native->handle);
}

bool Event::Wait(uint32_t timeout_ms) {
  // A time-out and a failed wait both come back as false.
  return _native && WaitForSingleObject(_native->handle, timeout_ms) == WAIT_OBJECT_0;
}

bool Event::WaitWithMessages(uint32_t timeout_ms) {
  return _native && WaitHandleWithMessages(_native->handle, timeout_ms);
}

}  // namespace platform
