#ifndef REFORGE_SETTINGS_SETTING_PROBLEM_H_
#define REFORGE_SETTINGS_SETTING_PROBLEM_H_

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

// The message the user sees, in CP949; none for kNotFound and kNotInBlock.
std::optional<std::string> SettingProblemMessage(SettingProblem problem, const std::string& text);

// Hands the problem's message, if it has one, to `reporter` as an error.
void ReportSettingProblem(Reporter& reporter, SettingProblem problem, const std::string& text);

#endif  // REFORGE_SETTINGS_SETTING_PROBLEM_H_
