#ifndef REFORGE_PLATFORM_UNICODE_H_
#define REFORGE_PLATFORM_UNICODE_H_

#include <string>
#include <string_view>

namespace platform {

// The UTF-8 form of the character at `utf16[i]` (a surrogate pair counts as
// one); advances `i` past it. An unpaired surrogate gives U+FFFD.
std::string Utf16CharacterToUtf8(std::u16string_view utf16, size_t& i);

// Decodes the well-formed UTF-8 sequence that starts at `bytes[i]` into `c`
// and advances `i` past it; false (and `i` unchanged) for a byte that
// starts none.
bool DecodeUtf8Character(std::string_view bytes, size_t& i, char32_t& c);

}  // namespace platform

#endif  // REFORGE_PLATFORM_UNICODE_H_
