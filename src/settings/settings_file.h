#ifndef REFORGE_SETTINGS_SETTINGS_FILE_H_
#define REFORGE_SETTINGS_SETTINGS_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

// Reading one of the tool's input files, whatever stands at its name: only
// a regular file is read (a folder, a device or a FIFO counts as a file
// that cannot be opened, so nothing blocks and nothing fills the memory),
// and only up to kMaxSettingsFileBytes. Nothing throws.
enum class SettingsFileStatus { kRead, kCannotOpen, kTooLarge };

struct SettingsFile {
  SettingsFileStatus status = SettingsFileStatus::kCannotOpen;
  std::string bytes;
};

inline constexpr size_t kMaxSettingsFileBytes = size_t{16} << 20;

SettingsFile ReadSettingsFile(const std::string& file_name);

// Every line end (CRLF, LF, or CR alone as old Mac editors save it) as LF.
std::string WithLfLineEnds(std::string_view text);

#endif  // REFORGE_SETTINGS_SETTINGS_FILE_H_
