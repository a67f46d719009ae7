#ifndef REFORGE_SETTINGS_SETTING_READER_H_
#define REFORGE_SETTINGS_SETTING_READER_H_

#include <boost/tokenizer.hpp>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/callbacks.h"

// Report kinds of a settings file.
enum SettingError : int32_t {
  SETTING_ERROR_OPEN = 1,
  SETTING_ERROR_NOT_FOUND = 2,
  SETTING_ERROR_BAD_VALUE = 3,
  SETTING_ERROR_NOT_IN_BLOCK = 4,
  SETTING_ERROR_UNEXPECTED_KEY = 5,
  // The file is UTF-8 with a character that CP949 cannot hold; the text is
  // the file name. The reader then counts as not open.
  SETTING_ERROR_ENCODING = 6,
  // The file is larger than the tool reads (16 MiB); the text is the file
  // name. The reader counts as not open.
  SETTING_ERROR_TOO_LARGE = 7,
};

// The largest magnitude of an amount, a rating or a cap, and of a weight,
// that a settings file or a page may give.
inline constexpr float kAmountLimit = 1e7f;
inline constexpr float kWeightLimit = 1e4f;

// What separates a key from its value in the tool's settings files.
inline constexpr const char* kSettingSeparators = " \t=";

// Answers lookups of single keys from one "KEY = value" settings file, in
// flat mode (the whole file is one scope) or block mode (a block key opens
// each record). Every lookup scans the text again; after the lookups,
// CheckKeys rejects a statement whose key nobody asked for.
class SettingReader {
 public:
  SettingReader(const std::string& file_name, SettingErrorCallback report_callback, const std::string& separators);
  SettingReader(const SettingReader&) = delete;
  SettingReader& operator=(const SettingReader&) = delete;

  bool IsOpen() const { return _open; }
  // Empty key: flat mode. Keeps the block position.
  void SetBlockKey(const std::string& key);
  // The value token of `key`; `value` is left untouched on failure.
  bool FindValue(const std::string& key, std::string& value);
  // FindValue and a conversion of the whole token. A token that does not
  // convert (or is no finite number) is reported like a malformed statement.
  bool GetBool(const std::string& key, bool& value);
  bool GetInt(const std::string& key, int32_t& value);
  bool GetUint(const std::string& key, uint32_t& value);
  // Also a value beyond +-`limit` is a bad value: no character has such
  // numbers, and they would make an EP or a total infinite.
  bool GetFloat(const std::string& key, float& value, float limit = kAmountLimit);
  // True when every statement's key was looked up at least once.
  bool CheckKeys();
  bool HasBadValue() const { return _bad_value; }

 private:
  using Tokenizer = boost::tokenizer<boost::char_separator<char>>;

  bool Open(const std::string& file_name, SettingErrorCallback report_callback, const std::string& separators);
  void Report(SettingError kind, const std::string& text) const;
  std::vector<std::string> Split(const std::string& line) const;
  bool ReadLine(std::string& line);
  void RememberKey(const std::string& key);
  template <typename T>
  bool GetConverted(const std::string& key, T& value, float limit = 0);

  SettingErrorCallback _report_callback = nullptr;
  std::string _file_name;
  // The file's text, converted to CP949 once; lookups scan it like a file.
  std::istringstream _stream;
  boost::char_separator<char> _separator;
  std::streampos _block_position = 0;
  std::string _block_key;
  bool _in_block = false;
  std::vector<std::string> _known_key_vect;
  bool _bad_value = false;
  bool _open = false;
};

#endif  // REFORGE_SETTINGS_SETTING_READER_H_
