#ifndef REFORGE_TESTS_SUPPORT_UTF8_TEXT_H_
#define REFORGE_TESTS_SUPPORT_UTF8_TEXT_H_

#include <string>

#include "platform/text.h"
#include "support/stand_in_armory.h"

// The tests are compiled with CP949 narrow literals; what the tool writes
// on Linux and what the stand-in serves is UTF-8. U8 spells a literal in
// UTF-8 bytes.
#define U8(text) std::string(reinterpret_cast<const char*>(u8##text))

// A complete page with `cp949` text, served as UTF-8.
inline StandInArmory::Page Utf8Page(const std::string& cp949) {
  return {200, platform::Cp949ToUtf8(cp949), StandInArmory::COMPLETE};
}

#endif  // REFORGE_TESTS_SUPPORT_UTF8_TEXT_H_
