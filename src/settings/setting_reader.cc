#include "settings/setting_reader.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cmath>
#include <type_traits>

#include "settings/settings_file.h"
#include "settings/text_encoding.h"

namespace {

bool IsComment(const std::string& token) { return token.compare(0, 2, "//") == 0; }

bool IsMalformed(const std::vector<std::string>& tokens) {
  return tokens.size() < 2 || IsComment(tokens[1]) || (tokens.size() > 2 && !IsComment(tokens[2]));
}

}  // namespace

SettingReader::SettingReader(const std::string& file_name, SettingErrorCallback report_callback,
                             const std::string& separators) {
  Open(file_name, report_callback, separators);
}

bool SettingReader::Open(const std::string& file_name, SettingErrorCallback report_callback,
                         const std::string& separators) {
  _file_name = file_name;
  _report_callback = report_callback;
  _separator = boost::char_separator<char>(separators.c_str());
  const SettingsFile file = ReadSettingsFile(file_name);
  if (file.status != SettingsFileStatus::kRead) {
    Report(file.status == SettingsFileStatus::kTooLarge ? SETTING_ERROR_TOO_LARGE : SETTING_ERROR_OPEN, file_name);
    return false;
  }
  std::optional<std::string> text = SettingsTextToCp949(file.bytes);
  if (!text) {
    Report(SETTING_ERROR_ENCODING, file_name);
    return false;
  }
  _stream.str(WithLfLineEnds(*text));
  _open = true;
  return true;
}

void SettingReader::Report(SettingError kind, const std::string& text) const {
  if (_report_callback) _report_callback(kind, text);
}

std::vector<std::string> SettingReader::Split(const std::string& line) const {
  const Tokenizer tokenizer(line, _separator);
  return std::vector<std::string>(tokenizer.begin(), tokenizer.end());
}

bool SettingReader::ReadLine(std::string& line) {
  if (!std::getline(_stream, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void SettingReader::SetBlockKey(const std::string& key) { _block_key = key; }

void SettingReader::RememberKey(const std::string& key) {
  if (std::find(_known_key_vect.begin(), _known_key_vect.end(), key) == _known_key_vect.end()) {
    _known_key_vect.push_back(key);
  }
}

bool SettingReader::FindValue(const std::string& key, std::string& value) {
  if (!_open) return false;
  const bool block_mode = !_block_key.empty();
  _stream.clear();
  if (block_mode) {
    if (key == _block_key) _in_block = false;
    _stream.seekg(_block_position);
  } else {
    _stream.seekg(0);
  }
  RememberKey(key);

  std::string line;
  while (ReadLine(line)) {
    const std::vector<std::string> tokens = Split(line);
    if (tokens.empty() || IsComment(tokens[0])) continue;
    if (block_mode && tokens[0] == _block_key) {
      if (_in_block) {
        Report(SETTING_ERROR_NOT_IN_BLOCK, key);
        return false;
      }
      _in_block = true;
      _block_position = _stream.tellg();
      if (_block_position == std::streampos(-1)) {
        // The block line was the last one, without a line end.
        _stream.clear();
        _stream.seekg(0, std::ios::end);
        _block_position = _stream.tellg();
      }
    }
    if (tokens[0] != key) continue;
    if (IsMalformed(tokens)) {
      _bad_value = true;
      Report(SETTING_ERROR_BAD_VALUE, key);
      return false;
    }
    value = tokens[1];
    return true;
  }
  _stream.clear();
  Report(SETTING_ERROR_NOT_FOUND, key);
  return false;
}

template <typename T>
bool SettingReader::GetConverted(const std::string& key, T& value, float limit) {
  std::string token;
  if (!FindValue(key, token)) return false;
  T converted{};
  bool ok = true;
  // Boost converts "-1" to an unsigned by wrapping it; that is out of range
  // here, not a large number.
  if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    ok = token.find('-') == std::string::npos;
  }
  if (ok) ok = boost::conversion::try_lexical_convert(token, converted);
  if constexpr (std::is_floating_point_v<T>) {
    ok = ok && std::isfinite(converted) && std::fabs(converted) <= limit;
  }
  if (!ok) {
    _bad_value = true;
    Report(SETTING_ERROR_BAD_VALUE, key);
    return false;
  }
  value = converted;
  return true;
}

bool SettingReader::GetBool(const std::string& key, bool& value) { return GetConverted(key, value); }
bool SettingReader::GetInt(const std::string& key, int32_t& value) { return GetConverted(key, value); }
bool SettingReader::GetUint(const std::string& key, uint32_t& value) { return GetConverted(key, value); }
bool SettingReader::GetFloat(const std::string& key, float& value, float limit) {
  return GetConverted(key, value, limit);
}

bool SettingReader::CheckKeys() {
  if (!_open) return false;
  _stream.clear();
  _stream.seekg(0);
  std::string line;
  while (ReadLine(line)) {
    const std::vector<std::string> tokens = Split(line);
    if (tokens.empty() || IsComment(tokens[0])) continue;
    if (std::find(_known_key_vect.begin(), _known_key_vect.end(), tokens[0]) == _known_key_vect.end()) {
      Report(SETTING_ERROR_UNEXPECTED_KEY, tokens[0]);
      return false;
    }
  }
  _stream.clear();
  return true;
}
