#ifndef REFORGE_PLATFORM_CRITICAL_SECTION_H_
#define REFORGE_PLATFORM_CRITICAL_SECTION_H_

#include <memory>

namespace platform {

// A lock that spins a while (4000 rounds) before it sleeps: the search holds
// it for a few stores only.
class CCriticalSectionEx {
 public:
  CCriticalSectionEx();
  CCriticalSectionEx(const CCriticalSectionEx&) = delete;
  CCriticalSectionEx& operator=(const CCriticalSectionEx&) = delete;
  virtual ~CCriticalSectionEx();

  void Lock();
  void Unlock();
  bool IsInitialized() const { return _initialized; }

  static constexpr unsigned kSpinCount = 4000;

 private:
  struct Native;
  std::unique_ptr<Native> _critical_section;
  bool _initialized = false;
};

// Holds a CCriticalSectionEx for one scope.
class ScopedLock {
 public:
  explicit ScopedLock(CCriticalSectionEx& lock) : _lock(lock) { _lock.Lock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  ~ScopedLock() { _lock.Unlock(); }

 private:
  CCriticalSectionEx& _lock;
};

}  // namespace platform

#endif  // REFORGE_PLATFORM_CRITICAL_SECTION_H_
