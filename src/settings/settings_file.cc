#include "settings/settings_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

SettingsFile ReadSettingsFile(const std::string& file_name) {
  SettingsFile file;
  try {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file_name, error);
    if (error || !std::filesystem::is_regular_file(status)) return file;
    std::ifstream stream(file_name, std::ios::binary);
    if (!stream.is_open()) return file;
    // Read one byte past the limit, so that a file that grew after the
    // check is refused as well.
    std::string bytes;
    char buffer[1 << 16];
    while (bytes.size() <= kMaxSettingsFileBytes) {
      stream.read(buffer, sizeof buffer);
      bytes.append(buffer, static_cast<size_t>(stream.gcount()));
      if (!stream) break;
    }
    if (stream.bad()) return file;
    if (bytes.size() > kMaxSettingsFileBytes) {
      file.status = SettingsFileStatus::kTooLarge;
      return file;
    }
    file.status = SettingsFileStatus::kRead;
    file.bytes = std::move(bytes);
  } catch (const std::exception&) {
    // An unreadable file (a read error, no memory) is one that cannot be
    // opened.
    file = SettingsFile();
  }
  return file;
}

std::string WithLfLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      result += '\n';
    }
  }
  return result;
}
