#ifndef REFORGE_SETTINGS_SETTING_READER_H_
#define REFORGE_SETTINGS_SETTING_READER_H_

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/reporter.h"
#include "settings/setting_problem.h"

// The largest magnitude of an amount, a rating or a cap, and of a weight,
// that a settings file or a page may give.
inline constexpr float kAmountLimit = 1e7f;
inline constexpr float kWeightLimit = 1e4f;

// What separates a key from its value in the tool's settings files.
inline constexpr const char* kSettingSeparators = " \t=";

// Answers lookups of single keys from one "KEY = value" settings file, in
// flat mode (the whole file is one scope; the first statement of a key
// counts) or block mode (a block key opens each record; a lookup sees the
// current record only). The file is parsed once, when the reader is made;
// a lookup costs a few binary searches, whatever the file's size. After
// the lookups, CheckKeys rejects a statement whose key nobody asked for.
//
// Problems go to the reporter as they are met, as their messages
// (SettingProblemMessage) with the place's line under them (file, line,
// the line's text and what is expected): a malformed statement or a value
// that does not convert (kBadValue) at the lookup that finds it, every
// unread key (kUnexpectedKey) at CheckKeys. Warnings, for statements that
// are read otherwise than their writer may think: a key given again where
// its first statement counts (at the lookup), a statement before the first
// block of a key only blocks read (at CheckKeys). After
// kMaxShownProblems reports of a file the rest are counted, and CheckKeys
// says how many there were.
// `reporter` is not owned and must outlive the reader.
class SettingReader {
 public:
  SettingReader(const std::string& file_name, Reporter& reporter);
  SettingReader(const SettingReader&) = delete;
  SettingReader& operator=(const SettingReader&) = delete;

  // False when the file could not be read (reported: kOpen, kEncoding or
  // kTooLarge); every lookup then fails silently.
  bool IsOpen() const { return _open; }
  // Empty key: flat mode. Keeps the block position, so that a block lookup
  // after flat ones goes on in the same block.
  void SetBlockKey(const std::string& key);
  // The value token of `key`. In block mode a lookup of the block key
  // moves to the next block; a lookup of any other key before the first
  // block opens the first one it reaches.
  std::optional<std::string> FindValue(const std::string& key);
  // FindValue and a conversion of the whole token. A token that does not
  // convert (or is no finite number) is reported like a malformed statement.
  std::optional<bool> GetBool(const std::string& key);
  std::optional<int32_t> GetInt(const std::string& key);
  std::optional<uint32_t> GetUint(const std::string& key);
  // Also a value beyond +-`limit` is a bad value: no character has such
  // numbers, and they would make an EP or a total infinite.
  std::optional<float> GetFloat(const std::string& key, float limit = kAmountLimit);
  // The value as a list: the rest of the line up to a comment, split at
  // commas, each entry without the separators around it (those inside
  // stay). No value at all, or an empty entry, is a bad value.
  std::optional<std::vector<std::string>> GetList(const std::string& key);
  // Why the last lookup found no value (kNotFound, kNotInBlock or
  // kBadValue, shown or not); none after a lookup that found one.
  std::optional<SettingProblem> LastProblem() const { return _last_problem; }
  // Where the statement of the last lookup stands (found, or malformed);
  // line 0 when it found none.
  SettingPlace LastPlace() const;
  // After a lookup of the block key: whether it opened a block (also one
  // whose block statement is malformed, so that the blocks after it can
  // still be read and checked).
  bool InBlock() const { return _in_block; }
  const std::string& FileName() const { return _file_name; }
  // True when every statement's key was looked up at least once; else
  // every statement (in file order) of an unread key is reported.
  bool CheckKeys();
  bool HasBadValue() const { return _bad_value; }

 private:
  // One statement: a line whose first token is no comment. Offsets into
  // `_text`; the key as an index into `_keys`.
  struct Entry {
    uint32_t key;
    uint32_t line;
    uint32_t value_begin;
    // Sizes stay below kMaxSettingsFileBytes; 16 bytes an entry.
    uint32_t value_size : 31;
    uint32_t malformed : 1;
  };
  // A distinct key of the file and where its entries stand in
  // `_entries_by_key` (entry indices, ascending).
  struct Key {
    uint32_t begin;
    uint32_t size;
    uint32_t first_entry_slot = 0;
    uint32_t entry_count = 0;
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  // A place of the key table; the hash spares most key comparisons.
  struct KeySlot {
    uint32_t key = kNone;
    uint32_t hash = 0;
  };

  bool Open(const std::string& file_name);
  // The file's text in CP949; none (reported) if it cannot be read.
  std::optional<std::string> ReadText(const std::string& file_name);
  void Parse();
  void AddStatement(const std::vector<std::string_view>& tokens, uint32_t line);
  void IndexEntriesByKey();
  uint32_t InternKey(std::string_view key);
  size_t SlotOf(std::string_view key, uint32_t hash) const;
  uint32_t FindKey(std::string_view key) const;
  void GrowKeySlots();
  std::string_view KeyText(uint32_t key) const;
  // The first entry of `key` at index `from` or later; kNone if none.
  uint32_t NextEntry(uint32_t key, uint32_t from) const;
  // `list`: a value of several tokens is no malformed statement.
  std::optional<uint32_t> FindEntry(const std::string& key, bool list = false);
  void Fail(SettingProblem problem, const std::string& text);
  // Fail, for a statement, with its place and what `hint()` says under
  // the message. The texts are made only for reports that are shown: a
  // file of a million slips costs a count each.
  template <typename Hint>
  void FailAt(SettingProblem problem, const std::string& key, uint32_t entry, const Hint& hint);
  template <typename Message, typename Hint>
  void WarnAt(const Message& message, uint32_t entry, const Hint& hint);
  // False, counting it, once kMaxShownProblems reports were shown.
  bool MayShow(bool error);
  SettingPlace PlaceOf(uint32_t entry, std::string hint) const;
  std::string_view LineOf(uint32_t entry) const;
  // What a malformed statement lacks or has too much of.
  std::string MalformedHint(uint32_t entry) const;
  std::string UnexpectedKeyHint(uint32_t entry) const;
  // Warns of the later statements of the entry's key in its scope (the
  // file, or the current block), each once.
  void WarnOfRepeats(uint32_t key, uint32_t found);
  template <typename T>
  std::optional<T> GetConverted(const std::string& key, float limit = 0);

  Reporter& _reporter;
  const std::string _file_name;
  // The file's text in CP949 with LF line ends; entries point into it.
  std::string _text;
  std::vector<Entry> _entries;
  std::vector<Key> _keys;
  // Open addressing over `_keys`, a power of two long.
  std::vector<KeySlot> _key_slots;
  std::vector<uint32_t> _entries_by_key;
  // Per key: looked up at least once; in flat mode at least once.
  std::vector<bool> _read;
  std::vector<bool> _read_flat;
  // Keys looked up that no statement has: with the keys read, what an
  // unknown key may have been meant to be.
  std::set<std::string, std::less<>> _absent_keys;
  // Per entry: a repeat already warned of.
  std::vector<bool> _repeat_warned;
  // The first statement of the last block key set, and that key; kNone
  // when no block key was set or no statement has it.
  uint32_t _first_block_entry = kNone;
  std::string _first_block_key;
  uint32_t _last_entry = kNone;
  size_t _shown = 0;
  size_t _hidden_errors = 0;
  size_t _hidden_warnings = 0;
  // Empty in flat mode; `_block_key` is its index, kNone if no statement
  // has it.
  std::string _block_key_name;
  uint32_t _block_key = kNone;
  // The entry where the current block's statements start.
  uint32_t _block_position = 0;
  bool _in_block = false;
  std::optional<SettingProblem> _last_problem;
  bool _bad_value = false;
  bool _open = false;
};

#endif  // REFORGE_SETTINGS_SETTING_READER_H_
