#ifndef REFORGE_SETTINGS_SETTING_HINT_H_
#define REFORGE_SETTINGS_SETTING_HINT_H_

#include <string>
#include <string_view>
#include <vector>

// What the line under a settings problem says is expected, for the slips
// that look right on the screen.

// For CP949 text holding a full-width form of an ASCII character (an IME
// in full-width mode types "１.２８", "＝") or the full-width space: which
// one came first, and that the half-width one is meant. Empty otherwise.
std::string FullWidthHint(std::string_view cp949);

// The keys of `known` a typed `key` was probably meant to be, best first,
// at most three: the same key in other case, or one at most two edits
// away (a letter added, dropped, changed or two swapped).
std::vector<std::string> CloseKeys(std::string_view key, const std::vector<std::string>& known);

// `text` without its surrounding blanks and cut (at a character's end) to
// a length that fits on a console line beside its place.
std::string ShownText(std::string_view cp949);

#endif  // REFORGE_SETTINGS_SETTING_HINT_H_
