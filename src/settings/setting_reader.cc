#include "settings/setting_reader.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cmath>
#include <functional>
#include <type_traits>

#include "settings/settings_file.h"
#include "settings/text_encoding.h"

namespace {

bool IsComment(std::string_view token) { return token.substr(0, 2) == "//"; }

bool IsMalformed(const std::vector<std::string_view>& tokens) {
  return tokens.size() < 2 || IsComment(tokens[1]) || (tokens.size() > 2 && !IsComment(tokens[2]));
}

bool IsSeparator(char c) { return std::string_view(kSettingSeparators).find(c) != std::string_view::npos; }

// The runs of non-separators in `line`.
void Tokenize(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const size_t begin = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > begin) tokens.push_back(line.substr(begin, i - begin));
  }
}

}  // namespace

SettingReader::SettingReader(const std::string& file_name, Reporter& reporter) : _reporter(reporter) {
  _open = Open(file_name);
}

bool SettingReader::Open(const std::string& file_name) {
  std::optional<std::string> text = ReadText(file_name);
  if (!text) return false;
  _text = WithLfLineEnds(*text);
  // The file's other forms go before the entries come.
  text.reset();
  Parse();
  return true;
}

std::optional<std::string> SettingReader::ReadText(const std::string& file_name) {
  const SettingsFile file = ReadSettingsFile(file_name);
  if (file.status != SettingsFileStatus::kRead) {
    Fail(file.status == SettingsFileStatus::kTooLarge ? SettingProblem::kTooLarge : SettingProblem::kOpen, file_name);
    return std::nullopt;
  }
  std::optional<std::string> text = SettingsTextToCp949(file.bytes);
  if (!text) Fail(SettingProblem::kEncoding, file_name);
  return text;
}

void SettingReader::Parse() {
  _key_slots.assign(64, KeySlot{});
  std::vector<std::string_view> tokens;
  const std::string_view text = _text;
  // At most one entry a line: no growth, no copies.
  _entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  uint32_t line = 0;
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    ++line;
    Tokenize(text.substr(begin, end - begin), tokens);
    if (!tokens.empty() && !IsComment(tokens[0])) AddStatement(tokens, line);
    begin = end + 1;
  }
  IndexEntriesByKey();
  _read.assign(_keys.size(), false);
}

void SettingReader::AddStatement(const std::vector<std::string_view>& tokens, uint32_t line) {
  Entry entry{InternKey(tokens[0]), line, 0, 0, IsMalformed(tokens) ? 1u : 0u};
  if (tokens.size() >= 2) {
    entry.value_begin = static_cast<uint32_t>(tokens[1].data() - _text.data());
    entry.value_size = static_cast<uint32_t>(tokens[1].size());
  }
  _entries.push_back(entry);
}

void SettingReader::IndexEntriesByKey() {
  for (const Entry& entry : _entries) ++_keys[entry.key].entry_count;
  uint32_t slot = 0;
  for (Key& key : _keys) {
    key.first_entry_slot = slot;
    slot += key.entry_count;
  }
  std::vector<uint32_t> filled(_keys.size(), 0);
  _entries_by_key.resize(_entries.size());
  for (uint32_t i = 0; i < _entries.size(); ++i) {
    const uint32_t key = _entries[i].key;
    _entries_by_key[_keys[key].first_entry_slot + filled[key]++] = i;
  }
}

std::string_view SettingReader::KeyText(uint32_t key) const {
  return std::string_view(_text).substr(_keys[key].begin, _keys[key].size);
}

namespace {

uint32_t HashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>()(key)); }

}  // namespace

// The slot of `key`: the one that holds it, or the empty one where it
// would go.
size_t SettingReader::SlotOf(std::string_view key, uint32_t hash) const {
  const size_t mask = _key_slots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const KeySlot& found = _key_slots[slot];
    if (found.key == kNone || (found.hash == hash && KeyText(found.key) == key)) return slot;
  }
}

uint32_t SettingReader::FindKey(std::string_view key) const {
  if (_key_slots.empty()) return kNone;
  return _key_slots[SlotOf(key, HashOf(key))].key;
}

uint32_t SettingReader::InternKey(std::string_view key) {
  const uint32_t hash = HashOf(key);
  KeySlot& slot = _key_slots[SlotOf(key, hash)];
  if (slot.key != kNone) return slot.key;
  const uint32_t index = static_cast<uint32_t>(_keys.size());
  _keys.push_back(Key{static_cast<uint32_t>(key.data() - _text.data()), static_cast<uint32_t>(key.size())});
  slot = KeySlot{index, hash};
  // At most half full, so that probes stay short.
  if (_keys.size() * 2 > _key_slots.size()) GrowKeySlots();
  return index;
}

void SettingReader::GrowKeySlots() {
  std::vector<KeySlot> old(_key_slots.size() * 2);
  old.swap(_key_slots);
  const size_t mask = _key_slots.size() - 1;
  for (const KeySlot& entry : old) {
    if (entry.key == kNone) continue;
    size_t slot = entry.hash & mask;
    while (_key_slots[slot].key != kNone) slot = (slot + 1) & mask;
    _key_slots[slot] = entry;
  }
}

uint32_t SettingReader::NextEntry(uint32_t key, uint32_t from) const {
  if (key == kNone) return kNone;
  const auto begin = _entries_by_key.begin() + _keys[key].first_entry_slot;
  const auto end = begin + _keys[key].entry_count;
  const auto found = std::lower_bound(begin, end, from);
  return found == end ? kNone : *found;
}

void SettingReader::SetBlockKey(const std::string& key) {
  _block_key_name = key;
  _block_key = key.empty() ? kNone : FindKey(key);
}

void SettingReader::Fail(SettingProblem problem, const std::string& text) {
  _last_problem = problem;
  ReportSettingProblem(_reporter, problem, text);
}

std::optional<uint32_t> SettingReader::FindEntry(const std::string& key, bool list) {
  _last_problem.reset();
  if (!_open) {
    _last_problem = SettingProblem::kOpen;
    return std::nullopt;
  }
  const uint32_t id = FindKey(key);
  if (id != kNone) _read[id] = true;

  uint32_t found = NextEntry(id, 0);
  if (!_block_key_name.empty()) {
    if (key == _block_key_name) _in_block = false;
    uint32_t from = _block_position;
    while (true) {
      const uint32_t block = NextEntry(_block_key, from);
      found = NextEntry(id, from);
      if (block == kNone || (found != kNone && found < block)) break;
      // The next statement that matters opens a block.
      if (_in_block) {
        Fail(SettingProblem::kNotInBlock, key);
        return std::nullopt;
      }
      _in_block = true;
      _block_position = from = block + 1;
      if (found == block) break;
    }
  }
  if (found == kNone) {
    Fail(SettingProblem::kNotFound, key);
    return std::nullopt;
  }
  const Entry& entry = _entries[found];
  const bool has_value = entry.value_size != 0 && !IsComment(std::string_view(_text).substr(entry.value_begin, 2));
  if (entry.malformed && !(list && has_value)) {
    _bad_value = true;
    Fail(SettingProblem::kBadValue, key);
    return std::nullopt;
  }
  return found;
}

std::optional<std::string> SettingReader::FindValue(const std::string& key) {
  const std::optional<uint32_t> entry = FindEntry(key);
  if (!entry) return std::nullopt;
  return _text.substr(_entries[*entry].value_begin, _entries[*entry].value_size);
}

template <typename T>
std::optional<T> SettingReader::GetConverted(const std::string& key, float limit) {
  const std::optional<std::string> token = FindValue(key);
  if (!token) return std::nullopt;
  T converted{};
  bool ok = true;
  // Boost converts "-1" to an unsigned by wrapping it; that is out of range
  // here, not a large number.
  if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    ok = token->find('-') == std::string::npos;
  }
  if (ok) ok = boost::conversion::try_lexical_convert(*token, converted);
  if constexpr (std::is_floating_point_v<T>) {
    ok = ok && std::isfinite(converted) && std::fabs(converted) <= limit;
  }
  if (!ok) {
    _bad_value = true;
    Fail(SettingProblem::kBadValue, key);
    return std::nullopt;
  }
  return converted;
}

std::optional<bool> SettingReader::GetBool(const std::string& key) { return GetConverted<bool>(key); }
std::optional<int32_t> SettingReader::GetInt(const std::string& key) { return GetConverted<int32_t>(key); }
std::optional<uint32_t> SettingReader::GetUint(const std::string& key) { return GetConverted<uint32_t>(key); }
std::optional<float> SettingReader::GetFloat(const std::string& key, float limit) {
  return GetConverted<float>(key, limit);
}

std::optional<std::vector<std::string>> SettingReader::GetList(const std::string& key) {
  const std::optional<uint32_t> found = FindEntry(key, true);
  if (!found) return std::nullopt;
  const std::string_view text = _text;
  const size_t begin = _entries[*found].value_begin;
  std::string_view rest = text.substr(begin, std::min(text.find('\n', begin), text.size()) - begin);
  // A comment starts only at a token's start.
  for (size_t at = rest.find("//"); at != std::string_view::npos; at = rest.find("//", at + 1)) {
    if (IsSeparator(rest[at - 1])) {
      rest = rest.substr(0, at);
      break;
    }
  }
  std::vector<std::string> entries;
  for (size_t from = 0; from <= rest.size();) {
    const size_t comma = std::min(rest.find(',', from), rest.size());
    std::string_view entry = rest.substr(from, comma - from);
    while (!entry.empty() && IsSeparator(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && IsSeparator(entry.back())) entry.remove_suffix(1);
    if (entry.empty()) {
      _bad_value = true;
      Fail(SettingProblem::kBadValue, key);
      return std::nullopt;
    }
    entries.emplace_back(entry);
    from = comma + 1;
  }
  return entries;
}

bool SettingReader::CheckKeys() {
  if (!_open) return false;
  for (const Entry& entry : _entries) {
    if (!_read[entry.key]) {
      Fail(SettingProblem::kUnexpectedKey, std::string(KeyText(entry.key)));
      return false;
    }
  }
  return true;
}
