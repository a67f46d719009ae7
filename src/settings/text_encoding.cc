#include "settings/text_encoding.h"

#include <cstdint>

#include "platform/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool IsHangulSyllable(char32_t c) { return InRange(c, 0xAC00, 0xD7A3); }

bool IsAcceptedCharacter(char32_t c) {
  return InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) || IsHangulSyllable(c) ||
         InRange(c, 0x2000, 0x206F) || InRange(c, 0x3000, 0x303F);
}

// Decodes one multi-byte sequence at `bytes[i]` (a non-ASCII lead byte);
// false when it is not well-formed UTF-8.
bool DecodeSequence(std::string_view bytes, size_t& i, char32_t& c) {
  const uint8_t lead = static_cast<uint8_t>(bytes[i]);
  size_t length;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (i + length > bytes.size()) return false;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = static_cast<uint8_t>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || InRange(c, 0xD800, 0xDFFF)) return false;
  i += length;
  return true;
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
    if (!DecodeSequence(bytes, i, c) || !IsAcceptedCharacter(c)) return false;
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
