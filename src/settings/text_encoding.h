#ifndef REFORGE_SETTINGS_TEXT_ENCODING_H_
#define REFORGE_SETTINGS_TEXT_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

// Settings files are CP949, but editors on Linux write UTF-8. Both are
// accepted; since short Korean texts can be valid in both encodings, a file
// is taken as UTF-8 only when it starts with a byte-order mark, or when it
// is valid UTF-8 whose every non-ASCII character is Hangul or punctuation
// and which holds at least one Hangul syllable.
bool IsKoreanUtf8(std::string_view bytes);

// The file's text in CP949. Empty when the file is UTF-8 that CP949 cannot
// hold.
std::optional<std::string> SettingsTextToCp949(std::string_view bytes);

#endif  // REFORGE_SETTINGS_TEXT_ENCODING_H_
