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

std::optional<std::string> Utf8ToCp949ByLine(std::string_view text) {
  std::string result;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<std::string> line = LineToCp949(text.substr(start, end - start));
    if (!line) return std::nullopt;
    result += *line;
    if (end == text.size()) break;
    result += '\n';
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
  return std::string(bytes);
}

std::string SettingsTextForDisplay(std::string_view bytes) {
  return SettingsTextToCp949(bytes).value_or(std::string(bytes));
}

std::optional<std::string> SettingsTextToCp949(std::string_view bytes) {
  const bool marked = StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf16BeMark) || StartsWith(bytes, kUtf8Mark);
  if (marked) return Utf8ToCp949ByLine(SettingsTextBytes(bytes));
  if (IsUtf8WithWideCharacters(bytes)) return Utf8ToCp949ByLine(bytes);
  return std::string(bytes);
}
