#ifndef REFORGE_SETTINGS_TEXT_ENCODING_H_
#define REFORGE_SETTINGS_TEXT_ENCODING_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Settings files as editors save them: CP949, UTF-8 (Linux editors, and
// Windows editors on request), or UTF-16 with a byte-order mark (Notepad's
// "유니코드"). A file is read as
// - UTF-16 LE or BE when it starts with that byte-order mark, or, without
//   one, when its size is even and it holds zero bytes, more of them at
//   odd offsets (LE) or at even offsets (BE): CP949 and UTF-8 text never
//   hold a zero byte, while the ASCII keys of a UTF-16 file are half
//   zeros (a syllable such as U+AC00 puts a few on the other side);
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
// Where it is empty, `failure` (when given) gets the line (from 1) of the
// first such character and that line as the console can show it, with
// "?" for what CP949 lacks.
struct EncodingFailure {
  uint32_t line = 0;
  std::string text;
};
std::optional<std::string> SettingsTextToCp949(std::string_view bytes, EncodingFailure* failure = nullptr);

// The text as UTF-8 where it is UTF-16 (the byte-order mark dropped), and
// without a UTF-8 byte-order mark: the bytes the file means, for a text
// whose bytes go on as they are (an address in a request).
std::string SettingsTextBytes(std::string_view bytes);

// Such bytes as the console shows them (CP949): converted where they are
// UTF-8 by the rule above, as they are otherwise.
std::string SettingsTextForDisplay(std::string_view bytes);

#endif  // REFORGE_SETTINGS_TEXT_ENCODING_H_
