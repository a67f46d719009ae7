#include "settings/text_encoding.h"

#include <cstdint>

#include "platform/text.h"
#include "platform/unicode.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool IsHangulSyllable(char32_t c) { return InRange(c, 0xAC00, 0xD7A3); }

bool IsAcceptedCharacter(char32_t c) {
  return InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) || IsHangulSyllable(c) ||
         InRange(c, 0x2000, 0x206F) || InRange(c, 0x3000, 0x303F);
}

}  // namespace

bool IsKoreanUtf8(std::string_view bytes) {
  bool has_syllable = false;
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    if (!platform::DecodeUtf8Character(bytes, i, c) || !IsAcceptedCharacter(c)) return false;
    has_syllable = has_syllable || IsHangulSyllable(c);
  }
  return has_syllable;
}

std::optional<std::string> SettingsTextToCp949(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    return platform::Utf8ToCp949(bytes.substr(kByteOrderMark.size()));
  }
  if (IsKoreanUtf8(bytes)) return platform::Utf8ToCp949(bytes);
  return std::string(bytes);
}
