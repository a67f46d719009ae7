#include <windows.h>

#include "platform/text.h"
#include "platform/unicode.h"

namespace platform {
namespace {

constexpr UINT kCp949 = 949;

// A two-byte CP949 character as UTF-16; false when the bytes are none.
// Windows maps single bytes that CP949 does not define (0x80, 0xFF) to
// characters of their own, so two bytes must give exactly one.
bool Cp949PairToWide(std::string_view pair, std::wstring& wide) {
  wchar_t buffer[2];
  const int length = MultiByteToWideChar(kCp949, MB_ERR_INVALID_CHARS, pair.data(), 2, buffer, 2);
  if (length != 1) return false;
  wide += buffer[0];
  return true;
}

// CP949 text as UTF-16, dropping every byte that starts no character (as
// the posix side's iconv does).
std::wstring Cp949ToWide(std::string_view cp949) {
  std::wstring wide;
  for (size_t i = 0; i < cp949.size();) {
    const unsigned char byte = static_cast<unsigned char>(cp949[i]);
    if (byte < 0x80) {
      wide += static_cast<wchar_t>(byte);
      ++i;
      continue;
    }
    if (i + 1 < cp949.size() && Cp949PairToWide(cp949.substr(i, 2), wide)) {
      i += 2;
      continue;
    }
    ++i;
  }
  return wide;
}

// UTF-16 to a narrow code page, without best-fit mapping: a character CP949
// lacks must not turn into a look-alike (a conjoining jamo into a
// compatibility one, say). `lossy` tells whether a character was missing.
std::string ToNarrow(UINT code_page, std::wstring_view wide, bool* lossy) {
  if (wide.empty()) return {};
  BOOL used_default = FALSE;
  BOOL* const used = code_page == CP_UTF8 ? nullptr : &used_default;
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length =
      WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, used);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr,
                      used);
  if (lossy) *lossy = used_default != FALSE || length <= 0;
  return narrow;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) { return ToNarrow(CP_UTF8, Cp949ToWide(cp949), nullptr); }

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  bool lossy = false;
  std::string narrow = ToNarrow(kCp949, wide, &lossy);
  if (lossy) return std::nullopt;
  return narrow;
}

std::string Utf16ToCp949(std::u16string_view utf16) {
  // Character by character, so that one CP949 lacks (also a pair of
  // surrogates, or a lone one) becomes exactly one "?".
  std::string result;
  for (size_t i = 0; i < utf16.size();) {
    const size_t start = i;
    Utf16CharacterToUtf8(utf16, i);
    const std::wstring_view character(reinterpret_cast<const wchar_t*>(utf16.data()) + start, i - start);
    bool lossy = false;
    const std::string narrow = ToNarrow(kCp949, character, &lossy);
    result += lossy ? "?" : narrow;
  }
  return result;
}

std::string ToFileText(std::string_view cp949) {
  std::string text;
  text.reserve(cp949.size() + cp949.size() / 16);
  for (const char c : cp949) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

}  // namespace platform
