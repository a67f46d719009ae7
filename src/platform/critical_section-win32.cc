/*
 * Builds the lock on a CRITICAL_SECTION, which does the spinning itself, so Lock and Unlock only
 * pass the call on.
 */
#include <windows.h>

#include "platform/critical_section.h"

namespace platform {

struct CCriticalSectionEx::Native {
  CRITICAL_SECTION section;
};

CCriticalSectionEx::CCriticalSectionEx() : _critical_section(std::make_unique<Native>()) {
  _initialized = InitializeCriticalSectionAndSpinCount(&_critical_section->section, kSpinCount) != 0;
}

CCriticalSectionEx::~CCriticalSectionEx() {
  // Only a section that was set up may be deleted.
  if (_initialized) DeleteCriticalSection(&_critical_section->section);
  _initialized = false;
}

void CCriticalSectionEx::Lock() { EnterCriticalSection(&_critical_section->section); }

void CCriticalSectionEx::Unlock() { LeaveCriticalSection(&_critical_section->section); }

}  // namespace platform
