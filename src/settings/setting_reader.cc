/*
 * Parses a settings file once into an index and answers typed reads by key. The constructor loads
 * the text as CP949 and splits it into entries that refer to _text by offset; keys are numbered
 * and the entries grouped by key. The getters go through FindEntry, which takes the first entry of
 * a key in the file or, once SetBlockKey has named a block key, the first in the current block.
 * Reads mark the keys they ask for, so CheckKeys must come after them. Problems with single
 * entries pass through MayShow, which limits how many are shown.
 */
#include "settings/setting_reader.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cmath>
#include <functional>
#include <type_traits>

#include "core/text_format.h"
#include "settings/setting_hint.h"
#include "settings/settings_file.h"
#include "settings/text_encoding.h"

namespace {

bool IsComment(std::string_view token) { return token.substr(0, 2) == "//"; }

// A good statement is a key, one value and then nothing or a comment. The tokens HIT, 5 pass; HIT
// alone and HIT, 5, 6 do not.
bool IsMalformed(const std::vector<std::string_view>& tokens) {
  return tokens.size() < 2 || IsComment(tokens[1]) || (tokens.size() > 2 && !IsComment(tokens[2]));
}

bool IsSeparator(char c) { return std::string_view(kSettingSeparators).find(c) != std::string_view::npos; }

// The runs of non-separators in `line`.
void Tokenize(std::string_view line, std::vector<std::string_view>& tokens) {
  // Parse hands in the same vector for each line, so its storage is reused.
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

SettingReader::SettingReader(const std::string& file_name, Reporter& reporter)
    : _reporter(reporter), _file_name(file_name) {
  // A failed open is reported once, here. After it FindEntry answers none without a report and
  // CheckKeys returns false.
  _open = Open(file_name);
}

bool SettingReader::Open(const std::string& file_name) {
  std::optional<std::string> text = ReadText(file_name);
  if (!text) return false;
  // Must not change after Parse: entries and keys are offsets into this string.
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
  EncodingFailure failure;
  std::optional<std::string> text = SettingsTextToCp949(file.bytes, &failure);
  if (!text) {
    // Nothing is parsed from such a file, so this is the reader's only report and needs no count
    // in MayShow.
    _last_problem = SettingProblem::kEncoding;
    ReportSettingProblem(_reporter, SettingProblem::kEncoding, file_name,
                         SettingPlace{file_name, failure.line, ShownText(failure.text),
                                      "한국어 Windows(CP949)에 있는 글자만 값에 쓸 수 있습니다"});
  }
  return text;
}

void SettingReader::Parse() {
  // The size must stay a power of two, because SlotOf masks the hash instead of dividing.
  // GrowKeySlots keeps to this by doubling.
  _key_slots.assign(64, KeySlot{});
  std::vector<std::string_view> tokens;
  // The tokens must be views into _text itself: AddStatement and InternKey turn their addresses
  // into offsets.
  const std::string_view text = _text;
  // At most one entry a line: no growth, no copies.
  _entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  uint32_t line = 0;
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    // Counted before the filter below, so that blank and comment lines keep the numbers in step
    // with the file.
    ++line;
    Tokenize(text.substr(begin, end - begin), tokens);
    if (!tokens.empty() && !IsComment(tokens[0])) AddStatement(tokens, line);
    begin = end + 1;
  }
  IndexEntriesByKey();
  // Keys get their numbers only while parsing; a later FindKey adds none, so the flags sized here
  // stay large enough.
  _read.assign(_keys.size(), false);
  _read_flat.assign(_keys.size(), false);
  _repeat_warned.assign(_entries.size(), false);
}

void SettingReader::AddStatement(const std::vector<std::string_view>& tokens, uint32_t line) {
  // A malformed line is kept and only marked. FindEntry reports it when a read lands on it,
  // CheckKeys when its key is never read.
  Entry entry{InternKey(tokens[0]), line, 0, 0, IsMalformed(tokens) ? 1u : 0u};
  if (tokens.size() >= 2) {
    entry.value_begin = static_cast<uint32_t>(tokens[1].data() - _text.data());
    entry.value_size = static_cast<uint32_t>(tokens[1].size());
  } else {
    // An empty value after the key: the offset still finds the line.
    entry.value_begin = static_cast<uint32_t>(tokens[0].data() + tokens[0].size() - _text.data());
  }
  _entries.push_back(entry);
}

// A counting sort: count the entries of each key, give each key a run of slots, then fill the runs
// in file order. For the keys A, B, A the counts are 2 and 1, the runs start at 0 and 2, and
// _entries_by_key becomes 0, 2, 1. NextEntry's binary search needs the rising order inside a run.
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
  // With 64 slots the mask is 63: hash 130 starts at slot 2, and a taken slot sends the search on
  // to the next, from 63 back to 0. The loop ends because InternKey leaves at least half of the
  // slots empty.
  const size_t mask = _key_slots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const KeySlot& found = _key_slots[slot];
    if (found.key == kNone || (found.hash == hash && KeyText(found.key) == key)) return slot;
  }
}

uint32_t SettingReader::FindKey(std::string_view key) const {
  // SetBlockKey can come here on a reader whose file did not open. There is no table then, and a
  // mask made from size 0 would lead outside it.
  if (_key_slots.empty()) return kNone;
  return _key_slots[SlotOf(key, HashOf(key))].key;
}

uint32_t SettingReader::InternKey(std::string_view key) {
  const uint32_t hash = HashOf(key);
  KeySlot& slot = _key_slots[SlotOf(key, hash)];
  if (slot.key != kNone) return slot.key;
  const uint32_t index = static_cast<uint32_t>(_keys.size());
  _keys.push_back(Key{static_cast<uint32_t>(key.data() - _text.data()), static_cast<uint32_t>(key.size())});
  // Written before the table grows, since growing replaces the vector this reference points into.
  slot = KeySlot{index, hash};
  // At most half full, so that probes stay short.
  if (_keys.size() * 2 > _key_slots.size()) GrowKeySlots();
  return index;
}

void SettingReader::GrowKeySlots() {
  std::vector<KeySlot> old(_key_slots.size() * 2);
  // After the swap old holds the filled slots and _key_slots the empty table of twice the size.
  old.swap(_key_slots);
  const size_t mask = _key_slots.size() - 1;
  for (const KeySlot& entry : old) {
    if (entry.key == kNone) continue;
    size_t slot = entry.hash & mask;
    while (_key_slots[slot].key != kNone) slot = (slot + 1) & mask;
    // The stored hash places the key without its text, and no comparison is needed because the
    // keys in the table are distinct.
    _key_slots[slot] = entry;
  }
}

// The first entry of the key at or after from, or kNone. For a key at entries 0 and 2, from 1
// gives 2 and from 3 gives kNone.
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
  // Going back to reads of the whole file keeps the first block's key and entry, which CheckKeys
  // needs after the blocks are done.
  if (key.empty()) return;
  _first_block_key = key;
  _first_block_entry = NextEntry(_block_key, 0);
}

void SettingReader::Fail(SettingProblem problem, const std::string& text) {
  _last_problem = problem;
  // The message is asked for first, so that an absent key, which has none, does not use up one of
  // the shown problems.
  if (SettingProblemMessage(problem, text) && MayShow(true)) ReportSettingProblem(_reporter, problem, text);
}

// Errors and warnings draw on one budget. What goes past it is counted by kind, so that CheckKeys
// can choose between an error and a warning for its summary.
bool SettingReader::MayShow(bool error) {
  if (_shown < kMaxShownProblems) {
    ++_shown;
    return true;
  }
  ++(error ? _hidden_errors : _hidden_warnings);
  return false;
}

std::string_view SettingReader::LineOf(uint32_t entry) const {
  const std::string_view text = _text;
  const size_t at = _entries[entry].value_begin;
  // A key without a value has its offset on the line's own newline, so the search back starts one
  // before it. In A, newline, B, newline the offset for B is 3; the search finds the newline at 1
  // and the line begins at 2.
  const size_t newline = text.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t begin = newline == std::string_view::npos || newline >= at ? 0 : newline + 1;
  return text.substr(begin, std::min(text.find('\n', at), text.size()) - begin);
}

SettingPlace SettingReader::PlaceOf(uint32_t entry, std::string hint) const {
  return SettingPlace{_file_name, _entries[entry].line, ShownText(LineOf(entry)), std::move(hint)};
}

SettingPlace SettingReader::LastPlace() const {
  // The last read found no entry, so the place is the file as a whole.
  if (_last_entry == kNone) return SettingPlace{_file_name, 0, "", ""};
  return PlaceOf(_last_entry, "");
}

// The hint is passed as a callable and run only for a problem that is shown; past the limit no
// hint text is built.
template <typename Hint>
void SettingReader::FailAt(SettingProblem problem, const std::string& key, uint32_t entry, const Hint& hint) {
  _last_problem = problem;
  if (MayShow(true)) ReportSettingProblem(_reporter, problem, key, PlaceOf(entry, hint()));
}

template <typename Message, typename Hint>
void SettingReader::WarnAt(const Message& message, uint32_t entry, const Hint& hint) {
  if (MayShow(false)) _reporter.Warning(message() + "\n" + SettingPlaceText(PlaceOf(entry, hint())));
}

std::string SettingReader::MalformedHint(uint32_t entry) const {
  const std::string_view line = LineOf(entry);
  // Asked first, since a full-width character can be what made the line malformed, and the hints
  // below would then mislead.
  std::string hint = FullWidthHint(line);
  if (!hint.empty()) return hint;
  std::vector<std::string_view> tokens;
  // The entry keeps only a mark, so the line is split again to tell a missing value from a surplus
  // word.
  Tokenize(line, tokens);
  if (tokens.size() < 2 || IsComment(tokens[1])) return "키 뒤에 값이 없습니다";
  return "값은 낱말 하나입니다 (주석은 // 뒤에)";
}

std::string SettingReader::UnexpectedKeyHint(uint32_t entry) const {
  const std::string_view key = KeyText(_entries[entry].key);
  std::string hint = FullWidthHint(key);
  if (!hint.empty()) return hint;
  // The candidates are the keys that reads have asked for, absent or found. If CURRENT_HIT was
  // asked for and the file has CURRENT_HTI, the first is among the absent keys and gets suggested.
  // The list is complete only once the reads are done.
  std::vector<std::string> known(_absent_keys.begin(), _absent_keys.end());
  for (uint32_t k = 0; k < _keys.size(); ++k) {
    if (_read[k]) known.emplace_back(KeyText(k));
  }
  const std::vector<std::string> close = CloseKeys(key, known);
  if (close.empty()) return "";
  std::string list;
  for (const std::string& candidate : close) list += (list.empty() ? "" : ", ") + candidate;
  return "비슷한 키: " + list + " (키는 대소문자를 가립니다)";
}

void SettingReader::WarnOfRepeats(uint32_t key, uint32_t found) {
  // A repeat of the block key is no slip: it opens the next block.
  if (!_block_key_name.empty() && key == _block_key) return;
  // In block mode the scope ends where the next block starts.
  const uint32_t end = _block_key_name.empty() ? kNone : NextEntry(_block_key, found + 1);
  // With the value taken from entry 11 and the next block at 15, a repeat at 13 is warned of,
  // while one at 17 belongs to a later block.
  for (uint32_t repeat = NextEntry(key, found + 1); repeat != kNone && repeat < end;
       repeat = NextEntry(key, repeat + 1)) {
    // A scope's repeats are warned of together: one warned, all were.
    if (_repeat_warned[repeat]) break;
    _repeat_warned[repeat] = true;
    WarnAt(
        [&] {
          const std::string name(KeyText(key));
          return Format("%s 키가 다시 나옵니다. 처음 것(%u번째 줄)을 쓰고 이 줄은 읽지 않습니다.", name.c_str(),
                        _entries[found].line);
        },
        repeat, [] { return std::string(); });
  }
}

// Finds the entry that a read of key uses, or none with the reason in _last_problem. Without a
// block key that is the first one in the file. With one, reading the block key moves on to the
// next block, and another key is searched from the start of the current block, so the order of the
// keys inside it is free. With no block open, a key that stands before the next block is taken
// there; otherwise that block is opened and searched.
std::optional<uint32_t> SettingReader::FindEntry(const std::string& key, bool list) {
  _last_problem.reset();
  _last_entry = kNone;
  if (!_open) {
    _last_problem = SettingProblem::kOpen;
    return std::nullopt;
  }
  const uint32_t id = FindKey(key);
  if (id != kNone) {
    // Marked before the search, so a key asked for in one block counts as known throughout the
    // file.
    _read[id] = true;
    if (_block_key_name.empty()) _read_flat[id] = true;
  } else if (_absent_keys.find(key) == _absent_keys.end()) {
    _absent_keys.insert(key);
  }

  uint32_t found = NextEntry(id, 0);
  if (!_block_key_name.empty()) {
    // Leaves the current block, so that the loop may enter the next one instead of failing at its
    // border.
    if (key == _block_key_name) _in_block = false;
    uint32_t from = _block_position;
    // Take ITEM_ID at entries 0 and 3 and RANDOM_ENCHANT at 4. The first ITEM_ID read enters the
    // block at 0 and sets the position to 1. RANDOM_ENCHANT is then found at 4, past the block at
    // 3, which gives kNotInBlock. The second ITEM_ID read moves the position to 4, and there the
    // key is found. In the last block a missing key ends as kNotFound instead.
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
  _last_entry = found;
  WarnOfRepeats(id, found);
  const Entry& entry = _entries[found];
  // A comment right after the key is stored as the value, so the size alone does not prove that
  // there is one.
  const bool has_value = entry.value_size != 0 && !IsComment(std::string_view(_text).substr(entry.value_begin, 2));
  // A list may run over several words, which IsMalformed marks; such a line is accepted as long as
  // it has a value.
  if (entry.malformed && !(list && has_value)) {
    // Stays set, so a caller can read on, collect further reports and refuse the file at the end.
    _bad_value = true;
    FailAt(SettingProblem::kBadValue, key, found, [&] { return MalformedHint(found); });
    return std::nullopt;
  }
  return found;
}

std::optional<std::string> SettingReader::FindValue(const std::string& key) {
  const std::optional<uint32_t> entry = FindEntry(key);
  if (!entry) return std::nullopt;
  return _text.substr(_entries[*entry].value_begin, _entries[*entry].value_size);
}

namespace {

// What a value of type T looks like, for a token that is none.
template <typename T>
std::string ExpectedValue(const std::string& token, bool converted, float limit) {
  std::string hint = FullWidthHint(token);
  if (!hint.empty()) return hint;
  // Must come before the unsigned case, since std::is_unsigned is true of bool as well.
  if constexpr (std::is_same_v<T, bool>) {
    return "0 또는 1";
  } else if constexpr (std::is_floating_point_v<T>) {
    if (token.find(',') != std::string::npos) return "소수점은 . 으로 적어 주세요";
    // The token was a number, only outside the limit: with limit 1000, 5000 gets the range and abc
    // gets the example below.
    if (converted) return Format("받는 범위: %.0f ~ %.0f", static_cast<double>(-limit), static_cast<double>(limit));
    return "숫자 (예: 1.5)";
  } else if constexpr (std::is_unsigned_v<T>) {
    return "0 이상의 정수";
  } else {
    return "정수";
  }
}

}  // namespace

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
  const bool parsed = ok;
  if constexpr (std::is_floating_point_v<T>) {
    // Boost reads nan and inf as floats too; neither may reach the caller.
    ok = ok && std::isfinite(converted) && std::fabs(converted) <= limit;
  }
  if (!ok) {
    _bad_value = true;
    FailAt(SettingProblem::kBadValue, key, _last_entry, [&] { return ExpectedValue<T>(*token, parsed, limit); });
    return std::nullopt;
  }
  return converted;
}

// Boost wants 0 or 1 for a bool, so the word true is reported as a bad value.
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
  // The list is the rest of the line from the first value on, not just that one token.
  std::string_view rest = text.substr(begin, std::min(text.find('\n', begin), text.size()) - begin);
  // A comment starts only at a token's start.
  for (size_t at = rest.find("//"); at != std::string_view::npos; at = rest.find("//", at + 1)) {
    // The index before at exists: FindEntry refuses a value that begins with the comment mark, so
    // at is at least 1.
    if (IsSeparator(rest[at - 1])) {
      rest = rest.substr(0, at);
      break;
    }
  }
  std::vector<std::string> entries;
  // The bound includes rest.size(), so that a trailing comma gives one more, empty entry and is
  // refused: in A,B, the last round starts at 4, the size. Blanks inside a label are kept.
  for (size_t from = 0; from <= rest.size();) {
    const size_t comma = std::min(rest.find(',', from), rest.size());
    std::string_view entry = rest.substr(from, comma - from);
    while (!entry.empty() && IsSeparator(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && IsSeparator(entry.back())) entry.remove_suffix(1);
    if (entry.empty()) {
      _bad_value = true;
      FailAt(SettingProblem::kBadValue, key, *found,
             [] { return std::string("쉼표로 나눈 아이템 이름표 (빈 이름표 없이)"); });
      return std::nullopt;
    }
    entries.emplace_back(entry);
    from = comma + 1;
  }
  return entries;
}

// Bad values do not change the answer, which is why ReadCache asks HasBadValue as well.
bool SettingReader::CheckKeys() {
  if (!_open) return false;
  bool known = true;
  // Goes by entry and not by key, so an unknown key is reported at each line that holds it.
  for (uint32_t i = 0; i < _entries.size(); ++i) {
    const uint32_t key = _entries[i].key;
    if (!_read[key]) {
      known = false;
      _last_problem = SettingProblem::kUnexpectedKey;
      if (MayShow(true)) {
        ReportSettingProblem(_reporter, SettingProblem::kUnexpectedKey, std::string(KeyText(key)),
                             PlaceOf(i, UnexpectedKeyHint(i)));
      }
    } else if (!_read_flat[key] && i < _first_block_entry && !_first_block_key.empty()) {
      // Read in blocks only, and before the first of them: in no block.
      WarnAt(
          [&] {
            const std::string name(KeyText(key));
            return Format("%s 줄이 첫 %s 줄보다 앞에 있어 읽지 않습니다.", name.c_str(), _first_block_key.c_str());
          },
          i,
          [&] {
            return _first_block_entry == kNone
                       ? std::string()
                       : Format("첫 %s 줄은 %u번째 줄", _first_block_key.c_str(), _entries[_first_block_entry].line);
          });
    }
  }
  // An error among them fails the read: the count is one too. Warnings
  // alone leave the read as it is.
  const size_t hidden = _hidden_errors + _hidden_warnings;
  // One count covers both kinds: 3 hidden errors and 2 hidden warnings are told as 5 problems in a
  // single error.
  const std::string count = Format("%s 파일의 문제 %s개는 보이지 않았습니다. 위의 것을 고친 뒤 다시 실행해 주세요.",
                                   _file_name.c_str(), std::to_string(hidden).c_str());
  if (_hidden_errors != 0) {
    _reporter.Error(count);
  } else if (_hidden_warnings != 0) {
    _reporter.Warning(count);
  }
  return known;
}
