#ifndef REFORGE_PLATFORM_TEXT_H_
#define REFORGE_PLATFORM_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// CP949 to UTF-8. Bytes that are no CP949 character are dropped.
std::string Cp949ToUtf8(std::string_view cp949);

// UTF-8 to CP949; empty when the text is no valid UTF-8 or holds a
// character that CP949 cannot represent.
std::optional<std::string> Utf8ToCp949(std::string_view utf8);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 to CP949; a character CP949 lacks becomes "?".
std::string Utf16ToCp949(std::u16string_view utf16);

// `cp949` without its control characters (U+0000 to U+001F and U+007F)
// but the line feed: text from pages and settings files must not move the
// cursor, retitle or clear a terminal. CP949 holds no other control
// characters, and its two-byte characters never use those bytes.
std::string WithoutControls(std::string_view cp949);

// Narrow program text as the bytes of a text file of this platform: UTF-8
// with LF line ends on posix, CP949 with CRLF on Windows.
std::string ToFileText(std::string_view cp949);

}  // namespace platform

#endif  // REFORGE_PLATFORM_TEXT_H_
