#include "settings/text_encoding.h"

#include <cstdint>

#include "platform/text.h"
#include "platform/unicode.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint8_t first = static_cast<uint8_t>(bytes[i]), second = static_cast<uint8_t>(bytes[i + 1]);
    units += static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first));
  }
  std::string utf8;
  for (size_t i = 0; i < units.size();) utf8 += platform::Utf16CharacterToUtf8(units, i);
  return utf8;
}

// The byte order of a UTF-16 text without a byte-order mark (big endian:
// true), by the rule in the header; none for other texts.
std::optional<bool> UnmarkedUtf16Order(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
  size_t zero_even = 0, zero_odd = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0) continue;
    ++(i % 2 == 0 ? zero_even : zero_odd);
  }
  if (zero_even == zero_odd) return std::nullopt;
  return zero_even > zero_odd;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '='; }

// One line of UTF-8 in CP949, dropping what CP949 lacks inside a comment.
std::optional<std::string> LineToCp949(std::string_view line) {
  if (std::optional<std::string> whole = platform::Utf8ToCp949(line)) return whole;
  std::string text;
  bool comment = false;
  for (size_t i = 0; i < line.size();) {
    if (!comment && line.compare(i, 2, "//") == 0 && (i == 0 || IsSeparator(line[i - 1]))) comment = true;
    const size_t start = i;
    char32_t c;
    if (static_cast<uint8_t>(line[i]) < 0x80) {
      ++i;
    } else if (!platform::DecodeUtf8Character(line, i, c)) {
      return std::nullopt;
    }
    const std::optional<std::string> character = platform::Utf8ToCp949(line.substr(start, i - start));
    if (character) {
      text += *character;
    } else if (!comment) {
      return std::nullopt;
    }
  }
  return text;
}

// The line as far as it can be shown: every character CP949 lacks, and
// every byte that is no UTF-8, as "?".
std::string ShownLine(std::string_view line) {
  std::string text;
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    char32_t c;
    if (static_cast<uint8_t>(line[i]) < 0x80) {
      ++i;
    } else if (!platform::DecodeUtf8Character(line, i, c)) {
      i = start + 1;
      text += '?';
      continue;
    }
    text += platform::Utf8ToCp949(line.substr(start, i - start)).value_or("?");
  }
  return text;
}

// The line number of the byte at `offset`: CRLF, LF and CR alone each end
// a line, as WithLfLineEnds reads them.
uint32_t LineAt(std::string_view text, size_t offset) {
  uint32_t line = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Line by line, so that a comment ends at its line's end (CRLF, LF or a
// CR alone).
std::optional<std::string> Utf8ToCp949ByLine(std::string_view text, EncodingFailure* failure) {
  std::string result;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<std::string> line = LineToCp949(text.substr(start, end - start));
    if (!line) {
      if (failure) {
        failure->line = LineAt(text, start);
        failure->text = ShownLine(text.substr(start, end - start));
      }
      return std::nullopt;
    }
    result += *line;
    if (end == text.size()) break;
    result += text[end];
    start = end + 1;
  }
  return result;
}

}  // namespace

bool IsUtf8WithWideCharacters(std::string_view bytes) {
  bool wide = false;
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    if (!platform::DecodeUtf8Character(bytes, i, c)) return false;
    wide = wide || c >= 0x800;
  }
  return wide;
}

std::string SettingsTextBytes(std::string_view bytes) {
  if (StartsWith(bytes, kUtf16LeMark)) return Utf16ToUtf8(bytes.substr(2), false);
  if (StartsWith(bytes, kUtf16BeMark)) return Utf16ToUtf8(bytes.substr(2), true);
  if (StartsWith(bytes, kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
  if (const std::optional<bool> big_endian = UnmarkedUtf16Order(bytes)) return Utf16ToUtf8(bytes, *big_endian);
  return std::string(bytes);
}

std::string SettingsTextForDisplay(std::string_view bytes) {
  return SettingsTextToCp949(bytes).value_or(std::string(bytes));
}

std::optional<std::string> SettingsTextToCp949(std::string_view bytes, EncodingFailure* failure) {
  const bool marked = StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf16BeMark) ||
                      StartsWith(bytes, kUtf8Mark) || UnmarkedUtf16Order(bytes);
  if (marked) return Utf8ToCp949ByLine(SettingsTextBytes(bytes), failure);
  if (IsUtf8WithWideCharacters(bytes)) return Utf8ToCp949ByLine(bytes, failure);
  return std::string(bytes);
}
