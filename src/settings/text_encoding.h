#ifndef REFORGE_SETTINGS_TEXT_ENCODING_H_
#define REFORGE_SETTINGS_TEXT_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

// Settings files as editors save them: CP949, UTF-8 (Linux editors, and
// Windows editors on request), or UTF-16 with a byte-order mark (Notepad's
// "유니코드"). A file is read as
// - UTF-16 LE or BE when it starts with that byte-order mark;
// - UTF-8 when it starts with the UTF-8 byte-order mark, or when it is
//   valid UTF-8 holding at least one character of three or more bytes
//   (U+0800 and up: every Hangul syllable, arrows, CJK punctuation, emoji).
//   CP949 text is such UTF-8 only by extreme coincidence, while a text of
//   two-byte sequences alone ("창" in CP949 is valid UTF-8) stays CP949;
// - CP949 otherwise.
bool IsUtf8WithWideCharacters(std::string_view bytes);

// The file's text in CP949. A character that CP949 cannot hold is dropped
// inside a comment (from a token that starts with "//" to the line end);
// anywhere else the text is empty: the file cannot be read as meant.
std::optional<std::string> SettingsTextToCp949(std::string_view bytes);

// The text as UTF-8 where it is UTF-16 (the byte-order mark dropped), and
// without a UTF-8 byte-order mark: the bytes the file means, for a text
// whose bytes go on as they are (an address in a request).
std::string SettingsTextBytes(std::string_view bytes);

// Such bytes as the console shows them (CP949): converted where they are
// UTF-8 by the rule above, as they are otherwise.
std::string SettingsTextForDisplay(std::string_view bytes);

#endif  // REFORGE_SETTINGS_TEXT_ENCODING_H_
