/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Both single-character decoders take
 * the index by reference and move it past what they used, so a caller can loop to the end of its
 * text. Utf8ToUtf16 is such a loop, from DecodeUtf8Character into AppendUtf16.
 */
#include "platform/unicode.h"

#include <cstdint>

#include "platform/text.h"

namespace platform {
namespace {

// The value's size picks one to four bytes: U+AC00 takes three, 0xEA 0xB0 0x80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600 here: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give
    // 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

}  // namespace

std::string Utf16CharacterToUtf8(std::u16string_view utf16, size_t& i) {
  // `i` must lie inside the text on entry.
  char32_t c = utf16[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < utf16.size() && utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i++] - 0xDC00);
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    c = 0xFFFD;
  }
  std::string out;
  AppendUtf8(out, c);
  return out;
}

bool DecodeUtf8Character(std::string_view bytes, size_t& i, char32_t& c) {
  const uint8_t lead = static_cast<uint8_t>(bytes[i]);
  if (lead < 0x80) {
    c = lead;
    ++i;
    return true;
  }
  size_t length = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF.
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
  // 0xE0 0x80 0x80 has a valid shape but decodes to 0, below the minimum 0x800, and is refused as
  // overlong.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += length;
  return true;
}

// Each byte that starts no well-formed sequence becomes one U+FFFD, as the
// platform decoders do.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: one byte gives at most one unit, and four bytes give two.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c;
    if (DecodeUtf8Character(utf8, i, c)) {
      AppendUtf16(out, c);
    } else {
      out += u'\uFFFD';
      ++i;
    }
  }
  return out;
}

}  // namespace platform
