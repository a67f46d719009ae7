#include "platform/text.h"

#include <gtest/gtest.h>

#include "support/utf8_text.h"

namespace {

// One contract on both builds (these tests also run under wine).

TEST(TextTest, Cp949ToUtf8DropsBytesThatAreNoCharacter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"한글 abc", U8("한글 abc")},
      {"A\x80" "B", "AB"},           // no character in CP949
      {"A\xff" "B", "AB"},           // likewise
      {"A\xc7", "A"},                // a lead byte at the end
      {"\xc7" "A" "B", "AB"},        // a lead byte before no trail byte
      {"", ""},
  };
  for (const auto& [cp949, utf8] : cases) {
    SCOPED_TRACE(cp949);
    EXPECT_EQ(platform::Cp949ToUtf8(cp949), utf8);
  }
}

TEST(TextTest, Utf16ToCp949GivesOneQuestionMarkPerMissingCharacter) {
  EXPECT_EQ(platform::Utf16ToCp949(u"적중도 100"), "적중도 100");
  EXPECT_EQ(platform::Utf16ToCp949(u"A\U0001F600B"), "A?B");  // one character, two UTF-16 units
  EXPECT_EQ(platform::Utf16ToCp949(u"A\u0301B"), "A?B");      // a combining accent CP949 lacks
  EXPECT_EQ(platform::Utf16ToCp949(u"x\xD800y"), "x?y");      // a lone surrogate
  EXPECT_EQ(platform::Utf16ToCp949(u""), "");
}

TEST(TextTest, Utf8ToCp949FailsOnWhatCp949CannotHold) {
  EXPECT_EQ(platform::Utf8ToCp949(U8("가속도 · 한")), std::optional<std::string>("가속도 · 한"));
  EXPECT_EQ(platform::Utf8ToCp949("A\xf0\x9f\x98\x80"), std::nullopt);
  EXPECT_EQ(platform::Utf8ToCp949("\xc3("), std::nullopt);  // no valid UTF-8
  EXPECT_EQ(platform::Utf8ToCp949(""), std::optional<std::string>(""));
}

TEST(TextTest, WithoutControlsKeepsLineFeedsAndEveryCp949Character) {
  EXPECT_EQ(platform::WithoutControls("a\x1b]0;t\x07\x1b[2Jb\r\n\tc\x7f\x01"), "a]0;t[2Jb\nc");
  // Lead and trail bytes of two-byte characters are never control bytes.
  EXPECT_EQ(platform::WithoutControls("한글\x81\x41\xfe\xfe"), "한글\x81\x41\xfe\xfe");
}

TEST(TextTest, Utf8ToUtf16MarksMalformedSequences) {
  EXPECT_EQ(platform::Utf8ToUtf16(U8("한 \U0001F600")), u"한 \U0001F600");
  EXPECT_EQ(platform::Utf8ToUtf16("a\xff" "b"), u"a\uFFFDb");
  // The shortest form only: U+0080 in three bytes is three bad bytes.
  EXPECT_EQ(platform::Utf8ToUtf16("a\xE0\x82\x80" "b"), u"a\uFFFD\uFFFD\uFFFDb");
  EXPECT_EQ(platform::Utf8ToUtf16("\xE0\xA0\x80\xDF\xBF"), u"\u0800\u07FF");
}

}  // namespace
