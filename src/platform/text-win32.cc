#include <windows.h>

#include "platform/text.h"

namespace platform {
namespace {

constexpr UINT kCp949 = 949;

std::wstring ToWide(UINT code_page, DWORD flags, std::string_view text, bool* ok) {
  *ok = true;
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) {
    *ok = false;
    return {};
  }
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Without best-fit mapping: a character CP949 lacks must not turn into a
// look-alike (a conjoining jamo into a compatibility one, say).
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
  if (lossy) *lossy = used_default != FALSE;
  return narrow;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
  bool ok;
  return ToNarrow(CP_UTF8, ToWide(kCp949, 0, cp949, &ok), nullptr);
}

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  bool ok;
  const std::wstring wide = ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, &ok);
  if (!ok) return std::nullopt;
  bool lossy = false;
  std::string narrow = ToNarrow(kCp949, wide, &lossy);
  if (lossy) return std::nullopt;
  return narrow;
}

std::string Utf16ToCp949(std::u16string_view utf16) {
  const std::wstring_view wide(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size());
  return ToNarrow(kCp949, wide, nullptr);
}

// The file is opened in text mode, which writes the line ends.
std::string ToFileText(std::string_view cp949) { return std::string(cp949); }

}  // namespace platform
