/*
 * Tests SettingReader by writing small files to a temporary folder, looking keys up and comparing
 * the values found and the errors and warnings that reach a recording reporter. Lookups run in
 * flat mode, where the first statement of a key counts, or in block mode, where a block key steps
 * from block to block and bounds the other lookups. CheckKeys comes after the lookups, because a
 * key counts as known once it has been asked for. Several tests are tables; the trickiest
 * sequences are short scripts that RunScript carries out step by step.
 */
#include "settings/setting_reader.h"

#include <gtest/gtest.h>

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

using Reports = std::vector<std::pair<SettingProblem, std::string>>;
constexpr SettingProblem kNotFound = SettingProblem::kNotFound;
constexpr SettingProblem kBadValue = SettingProblem::kBadValue;
constexpr SettingProblem kNotInBlock = SettingProblem::kNotInBlock;
constexpr SettingProblem kUnexpectedKey = SettingProblem::kUnexpectedKey;

// What the user sees of `reports`: the messages of those that have one.
std::vector<std::string> Messages(const Reports& reports) {
  std::vector<std::string> messages;
  for (const auto& [problem, text] : reports) {
    // kNotFound and kNotInBlock have no message and drop out, so an expected list may name them
    // while the reporter must stay silent.
    if (const std::optional<std::string> message = SettingProblemMessage(problem, text)) messages.push_back(*message);
  }
  return messages;
}

class SettingReaderTest : public ::testing::Test {
 protected:
  // Each call writes the same settings.txt, so a table case reads its own text in place of the
  // last one's; the reporter is shared, which is why the loops clear what they compare.
  SettingReader MakeReader(const std::string& text) {
    return SettingReader(_dir.Write("settings.txt", text), _reporter);
  }

  // FindValue, with its problem added to `reports` where it fails.
  static std::optional<std::string> Find(SettingReader& reader, const std::string& key, Reports& reports) {
    std::optional<std::string> value = reader.FindValue(key);
    if (!value) reports.emplace_back(*reader.LastProblem(), key);
    return value;
  }

  TempDir _dir;
  RecordingReporter _reporter;
};

// A line holding at most one statement for CAP_EXP, and what looking that key up gives. `value`
// counts only where `found` is true; `reports` also lists problems that have no message.
struct GrammarCase {
  std::string line;
  bool found;
  std::string value;
  Reports reports;
};

TEST_F(SettingReaderTest, LineGrammar) {
  // Spaces, tabs and = all separate words, and exactly one word may follow the key. A comment
  // starts only where // begins a word: "//glued" is one, "a//b" is a value. A line commented out
  // or spelled in other case is no statement of the key, so the key is absent, not bad.
  const std::vector<GrammarCase> cases = {
      {"CAP_EXP = 781", true, "781", {}},
      {"CAP_EXP=781", true, "781", {}},
      {"CAP_EXP == 781", true, "781", {}},
      {"CAP_EXP\t781", true, "781", {}},
      {"  CAP_EXP = 781   ", true, "781", {}},
      {"CAP_EXP = 781 // trailing comment", true, "781", {}},
      {"CAP_EXP = 781 //glued", true, "781", {}},
      {"CAP_EXP = 781\r", true, "781", {}},
      {"CAP_EXP = a//b", true, "a//b", {}},
      {"CAP_EXP = 781 782", false, "", {{kBadValue, "CAP_EXP"}}},
      {"CAP_EXP", false, "", {{kBadValue, "CAP_EXP"}}},
      {"CAP_EXP = // no value", false, "", {{kBadValue, "CAP_EXP"}}},
      {"cap_exp = 781", false, "", {{kNotFound, "CAP_EXP"}}},
      {"// CAP_EXP = 781", false, "", {{kNotFound, "CAP_EXP"}}},
      {"//CAP_EXP = 781", false, "", {{kNotFound, "CAP_EXP"}}},
      {"", false, "", {{kNotFound, "CAP_EXP"}}},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.line);
    _reporter.errors.clear();
    SettingReader reader = MakeReader(c.line);
    Reports reports;
    const std::optional<std::string> value = Find(reader, "CAP_EXP", reports);
    EXPECT_EQ(value.has_value(), c.found);
    EXPECT_EQ(value.value_or("untouched"), c.found ? c.value : "untouched");
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(_reporter.errors, Messages(c.reports));
    EXPECT_EQ(reader.HasBadValue(), !c.reports.empty() && c.reports[0].first == kBadValue);
  }
}

struct ListCase {
  std::string line;
  std::optional<std::vector<std::string>> entries;  // none: a bad value
};

// A list value runs to the end of the line or a comment; entries keep the
// spaces inside them.
TEST_F(SettingReaderTest, ListGrammar) {
  using Entries = std::vector<std::string>;
  // Commas split the value and the blanks around each entry are dropped; inside an entry both
  // spaces of "한손  도검" stay. An empty entry at the start, middle or end makes the whole list bad.
  // In "a,//b" the slashes follow a comma, not a blank, so they belong to the entry, while a comma
  // after " // " is comment text.
  const std::vector<ListCase> cases = {
      {"KEEP = 머리", Entries{"머리"}},
      {"KEEP = 머리, 목,반지1", Entries{"머리", "목", "반지1"}},
      {"KEEP=머리 ,\t목 // 주석, 목걸이", Entries{"머리", "목"}},
      {"KEEP = 한손 도검, 목", Entries{"한손 도검", "목"}},
      {"KEEP = 한손  도검", Entries{"한손  도검"}},
      {"KEEP = a//b, c", Entries{"a//b", "c"}},
      {"KEEP = a,//b", Entries{"a", "//b"}},
      {"KEEP = 머리\r", Entries{"머리"}},
      {"KEEP = 머리,", std::nullopt},
      {"KEEP = 머리,, 목", std::nullopt},
      {"KEEP = , 목", std::nullopt},
      {"KEEP =", std::nullopt},
      {"KEEP = // none", std::nullopt},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.line);
    _reporter.errors.clear();
    // The line after KEEP shows that a missing value is not taken from the next line: "KEEP =" is
    // bad and NEXT still reads 1.
    SettingReader reader = MakeReader(c.line + "\nNEXT = 1\n");
    EXPECT_EQ(reader.GetList("KEEP"), c.entries);
    EXPECT_EQ(reader.HasBadValue(), !c.entries);
    EXPECT_EQ(_reporter.errors, c.entries ? Messages({}) : Messages({{kBadValue, "KEEP"}}));
    // The next line is a statement of its own.
    EXPECT_EQ(reader.FindValue("NEXT"), "1");
  }
}

TEST_F(SettingReaderTest, FlatModeTakesFirstStatementAndReadsLastLineWithoutLineEnd) {
  SettingReader reader = MakeReader("A = 1\r\nA = 2\r\nB = 3");
  const std::optional<std::string> a = reader.FindValue("A");
  const std::optional<std::string> b = reader.FindValue("B");
  EXPECT_EQ(a, "1");
  EXPECT_EQ(b, "3");
  EXPECT_TRUE(reader.CheckKeys());
}

TEST_F(SettingReaderTest, BlockModeStepsThroughBlocksAndNeverLooksIntoAnother) {
  SettingReader reader = MakeReader(
      "X = before\n"
      "ITEM = one\nX = 1\nY = 10\n"
      "ITEM = two\nY = 20\n"
      "ITEM = three\nX = 3");
  reader.SetBlockKey("ITEM");
  std::vector<std::string> names, xs;
  Reports reports;
  // Each lookup of the block key moves on to the next ITEM line, passing "X = before"; the loop
  // ends when none is left, which adds the closing kNotFound to `reports`.
  while (const std::optional<std::string> name = Find(reader, "ITEM", reports)) {
    names.push_back(*name);
    // Block two has no X. The lookup stops at "ITEM = three" and gives "-", instead of running on
    // to the 3 that belongs to the next block.
    xs.push_back(Find(reader, "X", reports).value_or("-"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(xs, (std::vector<std::string>{"1", "-", "3"}));
  // The key missing from block two ends at block three's start; the fourth
  // block-key lookup reaches the end. Neither shows anything.
  EXPECT_EQ(reports, (Reports{{kNotInBlock, "X"}, {kNotFound, "ITEM"}}));
  EXPECT_TRUE(_reporter.errors.empty());
  reader.SetBlockKey("");
  EXPECT_FALSE(reader.CheckKeys());  // Y was never asked for: both its statements
  EXPECT_EQ(_reporter.errors, Messages({{kUnexpectedKey, "Y"}, {kUnexpectedKey, "Y"}}));
}

TEST_F(SettingReaderTest, CheckKeysReportsEveryUnknownStatementInFileOrder) {
  // Comments and blank lines are no statements, but # does not start a comment: "# = 2" is a
  // statement whose key is #.
  SettingReader reader = MakeReader("// comment\n\nA = 1\n# = 2\nB = 3\n");
  reader.FindValue("A");
  EXPECT_FALSE(reader.CheckKeys());
  EXPECT_EQ(_reporter.errors, Messages({{kUnexpectedKey, "#"}, {kUnexpectedKey, "B"}}));
}

TEST_F(SettingReaderTest, CommentsOnlyFilePassesAndFindsNothing) {
  SettingReader reader = MakeReader("// one\n\n   \n//two\n");
  Reports reports;
  EXPECT_FALSE(Find(reader, "A", reports));
  // With no statement in the file there is nothing CheckKeys could call unknown, so it passes even
  // though the lookup of A failed.
  EXPECT_TRUE(reader.CheckKeys());
  EXPECT_EQ(reports, (Reports{{kNotFound, "A"}}));
  EXPECT_TRUE(_reporter.errors.empty());
}

TEST_F(SettingReaderTest, MissingFileIsReportedOnce) {
  SettingReader reader((_dir.path() / "absent.txt").string(), _reporter);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(reader.FindValue("A"));
  // A file that did not open fails the check instead of passing as empty, and neither this call
  // nor the lookup adds a second error.
  EXPECT_FALSE(reader.CheckKeys());
  EXPECT_EQ(_reporter.errors, Messages({{SettingProblem::kOpen, (_dir.path() / "absent.txt").string()}}));
}

TEST_F(SettingReaderTest, TypedGetters) {
  SettingReader reader = MakeReader(
      "B0 = 0\nB1 = 1\nB2 = 2\nBX = yes\n"
      "I = -12\nIP = +7\nIBIG = 2147483648\nIX = 12a\n"
      "U = 4294967295\nUNEG = -1\nUBIG = 4294967296\n"
      "F = 1.5e2\nFINF = inf\nFNAN = nan\nFX = 1,5\n");
  // The getters give optionals, and an empty optional equals no value: B0 matches false only
  // because a 0 was read. Below, EXPECT_FALSE asks the other question, whether the optional is
  // empty, so a false that was read would fail there.
  EXPECT_EQ(reader.GetBool("B0"), false);
  EXPECT_EQ(reader.GetBool("B1"), true);
  EXPECT_EQ(reader.GetInt("I"), -12);
  EXPECT_EQ(reader.GetInt("IP"), 7);
  // 4294967295 is the largest 32-bit unsigned value; UBIG is one more. IBIG, 2147483648, is
  // likewise one more than a 32-bit int can hold.
  EXPECT_EQ(reader.GetUint("U"), 4294967295u);
  EXPECT_EQ(reader.GetFloat("F"), 150.0f);
  EXPECT_FALSE(reader.HasBadValue());

  // Values that do not convert give nothing and count as bad.
  for (const char* key : {"B2", "BX"}) EXPECT_FALSE(reader.GetBool(key)) << key;
  for (const char* key : {"IBIG", "IX"}) EXPECT_FALSE(reader.GetInt(key)) << key;
  for (const char* key : {"UNEG", "UBIG"}) EXPECT_FALSE(reader.GetUint(key)) << key;
  for (const char* key : {"FINF", "FNAN", "FX"}) EXPECT_FALSE(reader.GetFloat(key)) << key;
  EXPECT_TRUE(reader.HasBadValue());
  const Reports expected = {{kBadValue, "B2"},   {kBadValue, "BX"},   {kBadValue, "IBIG"},
                            {kBadValue, "IX"},   {kBadValue, "UNEG"}, {kBadValue, "UBIG"},
                            {kBadValue, "FINF"}, {kBadValue, "FNAN"}, {kBadValue, "FX"}};
  EXPECT_EQ(_reporter.errors, Messages(expected));
}

// The limits are magnitudes a file may still give: a weight of 10,000
// and an amount of 10^7 are read, the next float beyond either is not.
TEST_F(SettingReaderTest, LimitsHoldTheirBoundary) {
  // 10000.001 is not a float itself: near 10000 floats lie 1/1024 apart, so it rounds to about
  // 10000.00098, still above the limit. Near 10^7 they lie 1 apart, so 10000001 is exactly the
  // next one. A value closer to the limit, such as 10000.0001, would round onto it as a float.
  SettingReader reader = MakeReader(
      "W = 10000\nWNEG = -10000\nWOVER = 10000.001\n"
      "A = 10000000\nANEG = -1e7\nAOVER = 10000001\n");
  EXPECT_EQ(reader.GetFloat("W", kWeightLimit), 10000.0f);
  EXPECT_EQ(reader.GetFloat("WNEG", kWeightLimit), -10000.0f);
  // Without a second argument the amount limit of 10^7 holds; kWeightLimit narrows it to 10,000.
  EXPECT_EQ(reader.GetFloat("A"), 1e7f);
  EXPECT_EQ(reader.GetFloat("ANEG"), -1e7f);
  EXPECT_FALSE(reader.HasBadValue());
  EXPECT_FALSE(reader.GetFloat("WOVER", kWeightLimit));
  EXPECT_FALSE(reader.GetFloat("AOVER"));
  EXPECT_EQ(_reporter.errors, Messages({{kBadValue, "WOVER"}, {kBadValue, "AOVER"}}));
}

// A lookup script: "=KEY" sets the block key ("=" alone: flat mode), "f:",
// "i:", "u:", "b:" before a key convert its value, "#check" runs CheckKeys,
// any other entry looks the key up. The trace has per step the value found,
// "ok" for a passed check, or "!<problem> <text>" of the problem that failed
// it: absent, bad, outside (not in the block), unknown.
struct ScriptCase {
  const char* name;
  std::string text;
  std::vector<std::string> steps;
  std::vector<std::string> trace;
};

std::string ProblemName(SettingProblem problem) {
  switch (problem) {
    case SettingProblem::kNotFound:
      return "absent";
    case SettingProblem::kBadValue:
      return "bad";
    case SettingProblem::kNotInBlock:
      return "outside";
    case SettingProblem::kUnexpectedKey:
      return "unknown";
    // No script expects "other", so a kind outside the four makes the trace differ and the case
    // fail.
    default:
      return "other";
  }
}

template <typename T>
std::optional<std::string> Text(const std::optional<T>& value) {
  // The to_string below writes a float with six decimals, so 1.5 appears in a trace as "1.500000";
  // integers keep their plain form.
  if (!value) return std::nullopt;
  if constexpr (std::is_same_v<T, bool>) return *value ? "true" : "false";
  if constexpr (!std::is_same_v<T, bool>) return std::to_string(*value);
}

// Runs the steps in order on one reader, so position, block key and the keys asked for carry over
// from step to step. Besides building the trace it checks the reporter after each lookup or check:
// a success adds no error, a failure adds exactly the messages of its problem. Warnings are not
// looked at, so scripts may repeat keys freely.
std::vector<std::string> RunScript(SettingReader& reader, RecordingReporter& reporter,
                                   const std::vector<std::string>& steps) {
  std::vector<std::string> trace;
  for (const std::string& step : steps) {
    if (step[0] == '=') {
      reader.SetBlockKey(step.substr(1));
      continue;
    }
    const size_t shown = reporter.errors.size();
    const std::string key = step.size() > 2 && step[1] == ':' ? step.substr(2) : step;
    std::optional<std::string> found;
    std::string text = key;
    std::vector<std::string> unknown;
    if (step == "#check") {
      if (reader.CheckKeys()) found = "ok";
      // The unknown keys, from their messages.
      const std::string suffix = *SettingProblemMessage(kUnexpectedKey, "");
      // The message for an empty key is just the part after the key, so cutting that many bytes
      // off the end leaves the key. For "A = 1, Z = 2, Y = 3" with only A read, this collects Z
      // and Y, and the trace gets "!unknown Z Y".
      for (size_t i = shown; !found && i < reporter.errors.size(); ++i) {
        unknown.push_back(reporter.errors[i].substr(0, reporter.errors[i].size() - suffix.size()));
      }
      text = "";
      for (const std::string& name : unknown) text += (text.empty() ? "" : " ") + name;
    } else if (step[0] == 'f' && step[1] == ':') {
      found = Text(reader.GetFloat(key));
    } else if (step[0] == 'i' && step[1] == ':') {
      found = Text(reader.GetInt(key));
    } else if (step[0] == 'u' && step[1] == ':') {
      found = Text(reader.GetUint(key));
    } else if (step[0] == 'b' && step[1] == ':') {
      found = Text(reader.GetBool(key));
    } else {
      found = reader.FindValue(key);
    }
    if (found) {
      EXPECT_EQ(reporter.errors.size(), shown) << step;
      trace.push_back(*found);
      continue;
    }
    const SettingProblem problem = step == "#check" ? kUnexpectedKey : *reader.LastProblem();
    Reports expected;
    if (step == "#check") {
      for (const std::string& name : unknown) expected.emplace_back(kUnexpectedKey, name);
    } else {
      // For an absent key or one outside the block Messages gives an empty list, so the step must
      // have shown nothing.
      expected.emplace_back(problem, text);
    }
    // A shown problem shows exactly its message; the others nothing.
    EXPECT_EQ(
        std::vector<std::string>(reporter.errors.begin() + static_cast<std::ptrdiff_t>(shown), reporter.errors.end()),
        Messages(expected))
        << step;
    // Without this a failed check that named no key would compare an empty list with an empty list
    // and pass.
    if (step == "#check") {
      EXPECT_FALSE(unknown.empty()) << step;
    }
    trace.push_back("!" + ProblemName(problem) + " " + text);
  }
  return trace;
}

TEST_F(SettingReaderTest, ScriptsOverTrickyFiles) {
  // In block mode the order of lookups matters. In "B = 1, X = 1, B = 2, X = 2", asking for X
  // first opens block 1, so the next B gives 2; when X stands ahead of the first B, it is read
  // there and B still gives 1. A failed X does not move on: with "B = 1, B = 2, X = 2" it is
  // outside twice, then B gives 2 and X is found. Changing to flat mode and back keeps the place.
  // For the check, asking for a key is what counts, even if its value was bad.
  const std::vector<ScriptCase> cases = {
      {"flat: the first statement counts", "A = 1\nA = 2\n", {"A", "A"}, {"1", "1"}},
      {"flat: a malformed first statement hides a later good one", "A = 1 2\nA = 3\n", {"A"}, {"!bad A"}},
      {"flat: absent key", "A = 1\n", {"B"}, {"!absent B"}},
      {"flat: commented statement skipped", "// A = 1\n  //A = 2\nA = 3\n", {"A"}, {"3"}},
      {"flat: separators anywhere", "= A == 1 =\n\tB\t2\n", {"A", "B", "#check"}, {"1", "2", "ok"}},
      {"flat: comment in the value place", "A // x\nB 1 // c\nC 1 /c\n", {"A", "B", "C"}, {"!bad A", "1", "!bad C"}},
      {"flat: block keys are plain keys", "B = 1\nX = 1\nB = 2\nX = 2\n", {"B", "X", "B"}, {"1", "1", "1"}},
      {"flat: empty file", "", {"A", "#check"}, {"!absent A", "ok"}},
      {"block: steps, a missing key ends at the next block",
       "X = 0\nB = 1\nX = 1\nB = 2\nB = 3\nX = 3\n",
       {"=B", "B", "X", "B", "X", "B", "X", "B"},
       {"1", "1", "2", "!outside X", "3", "3", "!absent B"}},
      {"block: a malformed block line still opens its block",
       "B\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "B", "X"},
       {"!bad B", "1", "2", "2"}},
      {"block: a key asked for before the first block is found ahead of it",
       "X = 0\nB = 1\nX = 1\n",
       {"=B", "X", "B", "X"},
       {"0", "1", "1"}},
      {"block: a key asked for before any block opens the first one",
       "B = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "X", "X", "B", "X", "B"},
       {"1", "1", "2", "2", "!absent B"}},
      {"block: after the last block its keys are still found",
       "B = 1\nX = 1\n",
       {"=B", "B", "B", "X", "B"},
       {"1", "!absent B", "1", "!absent B"}},
      {"block: a second block line in a block stops every other key",
       "B = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "X", "B", "X"},
       {"1", "!outside X", "!outside X", "2", "2"}},
      {"block: flat lookups in between keep the block",
       "A = 1\nB = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "=", "X", "A", "=B", "X", "B", "X"},
       {"1", "1", "1", "1", "2", "2"}},
      {"block: another block key starts from the same place",
       "B = 1\nC = 1\nX = 1\nC = 2\nB = 2\n",
       {"=B", "B", "=C", "X", "C", "X", "C", "C"},
       {"1", "!outside X", "1", "1", "2", "!absent C"}},
      {"block: line ends of every kind, last line without one",
       "B = 1\rX = 1\r\nB = 2\nX = 2",
       {"=B", "B", "X", "B", "X", "B"},
       {"1", "1", "2", "2", "!absent B"}},
      {"block: the block line last without a line end",
       "X = 0\nB = 1",
       {"=B", "B", "X", "B"},
       {"1", "!absent X", "!absent B"}},
      {"check: every unread key in file order", "A = 1\nZ = 2\nY = 3\n", {"A", "#check"}, {"1", "!unknown Z Y"}},
      {"check: a key looked up in vain counts as read",
       "B = 1\nX = 1\nY = 1\n",
       {"=B", "B", "B", "Y", "=", "#check"},
       {"1", "!absent B", "1", "!unknown X"}},
      {"check: a key read only in another block counts",
       "B = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "B", "B", "=", "#check"},
       {"1", "1", "2", "!absent B", "ok"}},
      {"check: malformed statements of read keys pass, of unread keys fail",
       "A\nA 1 2\nQ\n",
       {"A", "#check"},
       {"!bad A", "!unknown Q"}},
      {"check: statements before the first block", "X = 1\nB = 1\n", {"=B", "B", "=", "#check"}, {"1", "!unknown X"}},
      {"typed: conversions and bad values",
       "F = 1.5\nG = x\nI = -3\nU = -3\nT = 1\nW = 2\n",
       {"f:F", "f:G", "i:I", "u:U", "b:T", "b:W", "f:H"},
       {"1.500000", "!bad G", "-3", "!bad U", "true", "!bad W", "!absent H"}},
      {"typed: a bad value inside a block",
       "B = 1\nF = x\nB = 2\nF = 2\n",
       {"=B", "B", "f:F", "B", "f:F"},
       {"1", "!bad F", "2", "2.000000"}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each script starts at the top with no keys asked for; the reporter is the
    // shared part and is emptied by hand.
    _reporter.errors.clear();
    SettingReader reader = MakeReader(c.text);
    EXPECT_EQ(RunScript(reader, _reporter, c.steps), c.trace);
  }
}

// `text` as UTF-16 with its byte-order mark, as Notepad saves "유니코드".
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    // In little-endian order G comes out as 47 00 and U+AC00 as 00 AC: the zero beside an ASCII
    // letter is the second byte of its pair, the one in the syllable the first.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// The file bytes are given as escapes or built by Utf16, so that they stay as spelled whatever
// character set the compiler uses for plain literals; `value` is such a plain literal and has to
// compile to CP949 to match.
struct EncodingCase {
  const char* name;
  std::string bytes;  // the file as an editor saved it
  std::string value;  // GEAR_TYPE as the program sees it (CP949)
};

TEST_F(SettingReaderTest, ReadsCp949AndKoreanUtf8Files) {
  const std::vector<EncodingCase> cases = {
      // "창" in CP949 happens to be valid UTF-8 (U+00E2): still CP949.
      {"cp949 that is valid utf-8", "GEAR_TYPE = \xC3\xA2\n", "창"},
      {"cp949", "GEAR_TYPE = \xB8\xD3\xB8\xAE\n", "머리"},
      // "머리" in UTF-8 happens to be valid CP949: still UTF-8.
      {"utf-8", "GEAR_TYPE = \xEB\xA8\xB8\xEB\xA6\xAC // \xE2\x80\xA6 note\n", "머리"},
      {"utf-8 with byte-order mark", "\xEF\xBB\xBFGEAR_TYPE = \xEB\xA8\xB8\xEB\xA6\xAC\n", "머리"},
      // One arrow beside the Hangul: still UTF-8 (the old rule took it as CP949).
      {"utf-8 with an arrow", "GEAR_TYPE = \xEB\xA8\xB8\xEB\xA6\xAC // \xE2\x86\x92 note\n", "머리"},
      // An emoji in a comment, which CP949 lacks: dropped there.
      {"utf-8 with an emoji in a comment", "GEAR_TYPE = \xEB\xA8\xB8 // \xF0\x9F\x98\x80\n", "머"},
      {"utf-16 le", Utf16(u"GEAR_TYPE = 머리 // \U0001F600\r\n", false), "머리"},
      {"utf-16 be", Utf16(u"GEAR_TYPE = 머리\n", true), "머리"},
      // Without the mark: half its bytes are zeros, all on one side.
      {"utf-16 le without a mark", Utf16(u"GEAR_TYPE = 머리\r\n", false).substr(2), "머리"},
      {"utf-16 be without a mark", Utf16(u"GEAR_TYPE = 머리\n", true).substr(2), "머리"},
      // U+AC00 has a zero byte of its own, on the other side.
      {"utf-16 le without a mark, a syllable ending in zero", Utf16(u"GEAR_TYPE = 가\n", false).substr(2), "가"},
      {"ascii", "GEAR_TYPE = HEAD\n", "HEAD"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingReader reader = MakeReader(c.bytes);
    EXPECT_EQ(reader.FindValue("GEAR_TYPE"), c.value);
  }
}

TEST_F(SettingReaderTest, Utf8ThatCp949CannotHoldIsAnErrorNamingTheFile) {
  // A conjoining jamo (U+1100) marks the text as Korean UTF-8, but CP949
  // has no such character.
  const std::string file = _dir.Write("settings.txt", "GEAR_TYPE = \xEB\xA8\xB8\xE1\x84\x80\n");
  SettingReader reader(file, _reporter);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(_reporter.errors, Messages({{SettingProblem::kEncoding, file}}));
  // The three bytes of the jamo are one character and show as a single ? in the quoted line.
  EXPECT_EQ(_reporter.error_places,
            (std::vector<std::string>{file + " 1번째 줄: \"GEAR_TYPE = 머?\" / 한국어 Windows(CP949)에 있는 글자만 값에 쓸 수 "
                                             "있습니다"}));
}

TEST_F(SettingReaderTest, EncodingErrorsNameTheLineWhateverItsLineEnds) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CRLF");
    _reporter.error_places.clear();
    const std::string file =
        _dir.Write("settings.txt", "// \xEB\xA8\xB8" + end + end + "A = 1" + end + "B = \xE1\x84\x80" + end);
    SettingReader reader(file, _reporter);
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_EQ(_reporter.error_places.size(), 1u);
    const std::string expected = file + " 4번째 줄: \"B = ?\"";
    EXPECT_EQ(_reporter.error_places[0].substr(0, expected.size()), expected);
  }
}

struct PlaceCase {
  const char* name;
  std::string line;  // the file's third line, after a comment and a blank one
  std::string lookup;  // typed lookup as in the scripts; "#check": only CheckKeys
  std::string message;  // the error's first line
  std::string hint;  // what the line under it ends with, after the text found
};

// The line under every line-bound message: file, line number, the text
// found there, and what is expected.
TEST_F(SettingReaderTest, ErrorsSayWhereAndWhatIsExpected) {
  const std::string bad = " 구문에 잘못된 값이 설정되어 있습니다.";
  const std::string unknown = " 잘못된 구문 설정입니다.";
  // The suggestions depend on the number of edits, letter case aside. CAP_HIP is one change from
  // CAP_HIT and two from CAP_EXP, so both are named, nearest first. CAP_EPX is one swap from
  // CAP_EXP but three changes from CAP_HIT, which is not named. Both candidates are keys the test
  // asks for; whether the file holds them does not matter, as CAP_EXP is absent there.
  const std::vector<PlaceCase> cases = {
      {"decimal comma", "CAP_EXP = 1,5", "f:CAP_EXP", "CAP_EXP" + bad, "소수점은 . 으로 적어 주세요"},
      {"full-width digits", "CAP_EXP = １.２８", "f:CAP_EXP", "CAP_EXP" + bad, "반각 문자로 적어 주세요: '１' 대신 '1'"},
      {"full-width minus", "CAP_EXP = －5", "f:CAP_EXP", "CAP_EXP" + bad, "반각 문자로 적어 주세요: '－' 대신 '-'"},
      {"full-width equals", "CAP_EXP ＝ 5", "f:CAP_EXP", "CAP_EXP" + bad, "반각 문자로 적어 주세요: '＝' 대신 '='"},
      {"full-width space after the key", "CAP_EXP　= 5", "#check", "CAP_EXP　" + unknown,
       "전각 공백이 있습니다. 반각 공백(스페이스)으로 적어 주세요"},
      {"full-width space in the value", "CAP_EXP = 5　// x", "f:CAP_EXP", "CAP_EXP" + bad,
       "전각 공백이 있습니다. 반각 공백(스페이스)으로 적어 주세요"},
      {"a weight out of range", "W = 20000", "w:W", "W" + bad, "받는 범위: -10000 ~ 10000"},
      {"an amount out of range", "CAP_EXP = 1e8", "f:CAP_EXP", "CAP_EXP" + bad, "받는 범위: -10000000 ~ 10000000"},
      {"letters for a number", "CAP_EXP = ten", "f:CAP_EXP", "CAP_EXP" + bad, "숫자 (예: 1.5)"},
      {"a bool", "B = 2", "b:B", "B" + bad, "0 또는 1"},
      {"an unsigned", "U = -1", "u:U", "U" + bad, "0 이상의 정수"},
      {"an integer", "I = 1.5", "i:I", "I" + bad, "정수"},
      {"two values", "CAP_EXP = 781 782", "CAP_EXP", "CAP_EXP" + bad, "값은 낱말 하나입니다 (주석은 // 뒤에)"},
      {"no value", "CAP_EXP", "CAP_EXP", "CAP_EXP" + bad, "키 뒤에 값이 없습니다"},
      {"a comment for the value", "CAP_EXP = // 781", "CAP_EXP", "CAP_EXP" + bad, "키 뒤에 값이 없습니다"},
      {"a key one letter off", "CAP_EXPP = 1", "#check", "CAP_EXPP" + unknown,
       "비슷한 키: CAP_EXP (키는 대소문자를 가립니다)"},
      {"a key in other case", "cap_exp = 1", "#check", "cap_exp" + unknown, "비슷한 키: CAP_EXP (키는 대소문자를 가립니다)"},
      {"letters swapped", "CAP_EPX = 1", "#check", "CAP_EPX" + unknown, "비슷한 키: CAP_EXP (키는 대소문자를 가립니다)"},
      // A swap is one edit: two swaps are still close (four changes are not).
      {"two pairs of letters swapped", "CPA_EPX = 1", "#check", "CPA_EPX" + unknown,
       "비슷한 키: CAP_EXP (키는 대소문자를 가립니다)"},
      {"two keys close, the nearest first", "CAP_HIP = 1", "#check", "CAP_HIP" + unknown,
       "비슷한 키: CAP_HIT, CAP_EXP (키는 대소문자를 가립니다)"},
      {"a key like no other", "SOMETHING = 1", "#check", "SOMETHING" + unknown, ""},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    _reporter.errors.clear();
    _reporter.error_places.clear();
    const std::string file = _dir.Write("settings.txt", "// c\r\n\r\n" + c.line + "\r\nCAP_HIT = 1\n");
    SettingReader reader(file, _reporter);
    const std::string& key = c.lookup.size() > 2 && c.lookup[1] == ':' ? c.lookup.substr(2) : c.lookup;
    // Asking for CAP_HIT keeps CheckKeys from reporting its line, and makes it a key that
    // suggestions can name.
    reader.FindValue("CAP_HIT");
    switch (c.lookup[0] == '#' || c.lookup[1] != ':' ? c.lookup[0] : c.lookup[0]) {
      case 'f': reader.GetFloat(key); break;
      case 'w': reader.GetFloat(key, kWeightLimit); break;
      case 'b': reader.GetBool(key); break;
      case 'u': reader.GetUint(key); break;
      case 'i': reader.GetInt(key); break;
      case '#': break;
      default: reader.FindValue(key); break;
    }
    // Has to come before CheckKeys: the failed lookup shows nothing itself but makes CAP_EXP a
    // known key, which the hints then suggest.
    if (c.lookup == "#check") reader.FindValue("CAP_EXP");  // asked for, absent
    // Runs after the typed lookups too. A key with a bad value has been asked for, so it is not
    // reported a second time as unknown, and one error is left per case.
    reader.CheckKeys();
    EXPECT_EQ(_reporter.errors, (std::vector<std::string>{c.message}));
    const std::string shown = c.line.substr(0, c.line.find_last_not_of(' ') + 1);
    EXPECT_EQ(_reporter.error_places,
              (std::vector<std::string>{file + " 3번째 줄: \"" + shown + "\"" + (c.hint.empty() ? "" : " / " + c.hint)}));
  }
}

TEST_F(SettingReaderTest, EveryProblemOfAFileUpToALimitThenACount) {
  std::string text;
  for (int i = 0; i < 25; ++i) text.append("K").append(std::to_string(i)).append(" = x\n");
  text += "UNKNOWN = 1\n";
  const std::string file = _dir.Write("settings.txt", text);
  SettingReader reader(file, _reporter);
  for (int i = 0; i < 25; ++i) reader.GetFloat(std::string("K").append(std::to_string(i)));
  // The problems add up over getters and CheckKeys: 25 bad values and one unknown key make 26, 20
  // are shown and one more line tells of the other 6.
  EXPECT_FALSE(reader.CheckKeys());
  ASSERT_EQ(_reporter.errors.size(), kMaxShownProblems + 1);
  for (size_t i = 0; i < kMaxShownProblems; ++i) {
    const std::string number = std::to_string(i + 1);
    EXPECT_EQ(_reporter.errors[i], *SettingProblemMessage(kBadValue, std::string("K").append(std::to_string(i))));
    EXPECT_EQ(_reporter.error_places[i].substr(0, file.size() + 1 + number.size()), std::string(file).append(" ").append(number));
  }
  // Five bad values and the unknown key are not shown, but counted.
  EXPECT_EQ(_reporter.errors.back(), file + " 파일의 문제 6개는 보이지 않았습니다. 위의 것을 고친 뒤 다시 실행해 주세요.");
  EXPECT_TRUE(reader.HasBadValue());
}

TEST_F(SettingReaderTest, WarningsBeyondTheLimitAreCountedAsAWarning) {
  std::string text;
  // 25 statements of A are one that is read and 24 repeats; 20 are warned of singly and the last
  // warning counts the remaining 4.
  for (int i = 0; i < 25; ++i) text.append("A = ").append(std::to_string(i)).append("\n");
  const std::string file = _dir.Write("settings.txt", text);
  SettingReader reader(file, _reporter);
  EXPECT_EQ(reader.FindValue("A"), "0");
  EXPECT_TRUE(reader.CheckKeys());
  EXPECT_TRUE(_reporter.errors.empty());
  ASSERT_EQ(_reporter.warnings.size(), kMaxShownProblems + 1);
  EXPECT_EQ(_reporter.warnings.back(), file + " 파일의 문제 4개는 보이지 않았습니다. 위의 것을 고친 뒤 다시 실행해 주세요.");
}

// A repeated key is read once, at its first statement (in a block: the
// block's first), and each later statement is warned of once.
TEST_F(SettingReaderTest, RepeatedKeysAreWarnedOfOnce) {
  const std::string file = _dir.Write("settings.txt",
                                      "A = 1\nA = 2\nB = 1\nX = 1\nX = 2\nB = 2\nX = 3\nB = 3\nB = 3\nA = 3\n");
  SettingReader reader(file, _reporter);
  EXPECT_EQ(reader.FindValue("A"), "1");
  // A second lookup gives the first statement again and must not repeat its two warnings.
  EXPECT_EQ(reader.FindValue("A"), "1");
  reader.SetBlockKey("B");
  std::vector<std::string> xs;
  while (reader.FindValue("B")) xs.push_back(reader.FindValue("X").value_or("-"));
  EXPECT_EQ(xs, (std::vector<std::string>{"1", "3", "-", "-"}));
  reader.SetBlockKey("");
  EXPECT_TRUE(reader.CheckKeys());
  EXPECT_TRUE(_reporter.errors.empty());
  const std::string a = "A 키가 다시 나옵니다. 처음 것(1번째 줄)을 쓰고 이 줄은 읽지 않습니다.";
  const std::string x = "X 키가 다시 나옵니다. 처음 것(4번째 줄)을 쓰고 이 줄은 읽지 않습니다.";
  // The block key given twice is two blocks, not a repeat.
  EXPECT_EQ(_reporter.warnings, (std::vector<std::string>{a, a, x}));
  EXPECT_EQ(_reporter.warning_places, (std::vector<std::string>{file + " 2번째 줄: \"A = 2\"", file + " 10번째 줄: \"A = 3\"",
                                                                file + " 5번째 줄: \"X = 2\""}));
}

}  // namespace
