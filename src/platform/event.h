#ifndef REFORGE_PLATFORM_EVENT_H_
#define REFORGE_PLATFORM_EVENT_H_

#include <cstdint>
#include <memory>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// An unnamed event. A manual-reset event stays signalled until Reset; an
// auto-reset one releases one waiter and clears itself.
class Event {
 public:
  enum ResetMode { AUTO_RESET, MANUAL_RESET };

  explicit Event(ResetMode mode);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  bool IsValid() const { return _native != nullptr; }
  void Set();
  void Reset();
  // True when signalled within `timeout_ms` (kInfinite: no limit).
  bool Wait(uint32_t timeout_ms);
  // The same, dispatching the window messages of the calling thread while
  // it waits, where the platform has them.
  bool WaitWithMessages(uint32_t timeout_ms);

 private:
  struct Native;
  std::unique_ptr<Native> _native;
};

}  // namespace platform

#endif  // REFORGE_PLATFORM_EVENT_H_
