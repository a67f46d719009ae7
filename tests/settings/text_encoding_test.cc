#include "settings/text_encoding.h"

#include <gtest/gtest.h>

namespace {

// UTF-8 is told from CP949 by a character of three bytes or more, from
// U+0800 on; a sequence that writes a smaller character in three bytes is
// no UTF-8 at all.
TEST(TextEncodingTest, WideCharactersStartAtU0800) {
  const struct {
    const char* name;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"U+0800 alone", "a \xE0\xA0\x80 b", true},
      {"U+07FF, the last of two bytes", "a \xDF\xBF b", false},
      {"U+0080 written in three bytes", "a \xE0\x82\x80 b", false},
      {"U+07FF written in three bytes", "a \xE0\x9F\xBF b", false},
      {"U+0800 after an overlong one", "\xE0\x82\x80 \xE0\xA0\x80", false},
      {"U+FFFF", "\xEF\xBF\xBF", true},
      {"U+10000", "\xF0\x90\x80\x80", true},
      {"U+FFFF written in four bytes", "\xF0\x8F\xBF\xBF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUtf8WithWideCharacters(c.bytes), c.utf8);
  }
}

}  // namespace
