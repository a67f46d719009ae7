#ifndef REFORGE_SETTINGS_SETTING_PROBLEM_H_
#define REFORGE_SETTINGS_SETTING_PROBLEM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/reporter.h"

// What can go wrong with a settings file, with the text it is about: the
// file name (kOpen, kEncoding, kTooLarge, kTooManyItems,
// kTooManyWeightSets) or a key (the rest).
enum class SettingProblem {
  kOpen,
  // Only means "absent": the caller keeps its default.
  kNotFound,
  kBadValue,
  // The key is not in the current block (the next block starts first):
  // absent as well.
  kNotInBlock,
  // A statement whose key nobody reads; the text is that key.
  kUnexpectedKey,
  // The file is UTF-8 with a character that CP949 cannot hold.
  kEncoding,
  // The file is larger than the tool reads (kMaxSettingsFileBytes).
  kTooLarge,
  // More item blocks than any character wears or any cache needs.
  kTooManyItems,
  // More weight sets than there are talent trees, by far.
  kTooManyWeightSets,
};

// How many problems of one file are shown before the rest are only
// counted: enough for every slip of a hand-written file, few enough that
// the first ones stay on the screen.
inline constexpr size_t kMaxShownProblems = 20;

// Where a problem stands in its file, for the line under its message.
struct SettingPlace {
  std::string file;
  // From 1; 0 for the file as a whole.
  uint32_t line = 0;
  // The line as found (CP949), without its surrounding blanks.
  std::string text;
  // What is expected there; may be empty.
  std::string hint;
};

// The message the user sees, in CP949; none for kNotFound and kNotInBlock.
// One line: the text every earlier version showed.
std::optional<std::string> SettingProblemMessage(SettingProblem problem, const std::string& text);

// The line under a message: `<file> <line>번째 줄: "<text>"`, then
// ` / <hint>` where there is one; the file alone (with the hint) for
// line 0.
std::string SettingPlaceText(const SettingPlace& place);

// Hands the problem's message, if it has one, to `reporter` as an error,
// with the place's line under it.
void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text,
                          const SettingPlace& place);

// The same for a problem of the file as a whole (`text` is the file's
// name): the line under it says where the file was looked for (kOpen) or
// what the limit is.
void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text);

// The whole path `file_name` stands for, from the working folder, as the
// console shows it (CP949; what CP949 lacks as "?").
std::string LookedForPath(const std::string& file_name);

#endif  // REFORGE_SETTINGS_SETTING_PROBLEM_H_
