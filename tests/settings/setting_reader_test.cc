#include "settings/setting_reader.h"

#include <gtest/gtest.h>

#include "support/setting_reports.h"
#include "support/temp_dir.h"

namespace {

using Reports = std::vector<std::pair<int, std::string>>;

class SettingReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingReports().clear(); }

  SettingReader MakeReader(const std::string& text) {
    return SettingReader(_dir.Write("settings.txt", text), RecordSettingReport, " \t=");
  }

  TempDir _dir;
};

struct GrammarCase {
  std::string line;
  bool found;
  std::string value;
  Reports reports;
};

TEST_F(SettingReaderTest, LineGrammar) {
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
      {"CAP_EXP = 781 782", false, "", {{3, "CAP_EXP"}}},
      {"CAP_EXP", false, "", {{3, "CAP_EXP"}}},
      {"CAP_EXP = // no value", false, "", {{3, "CAP_EXP"}}},
      {"cap_exp = 781", false, "", {{2, "CAP_EXP"}}},
      {"// CAP_EXP = 781", false, "", {{2, "CAP_EXP"}}},
      {"//CAP_EXP = 781", false, "", {{2, "CAP_EXP"}}},
      {"", false, "", {{2, "CAP_EXP"}}},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.line);
    SettingReports().clear();
    SettingReader reader = MakeReader(c.line);
    std::string value = "untouched";
    EXPECT_EQ(reader.FindValue("CAP_EXP", value), c.found);
    EXPECT_EQ(value, c.found ? c.value : "untouched");
    EXPECT_EQ(SettingReports(), c.reports);
    EXPECT_EQ(reader.HasBadValue(), !c.reports.empty() && c.reports[0].first == 3);
  }
}

TEST_F(SettingReaderTest, FlatModeTakesFirstStatementAndReadsLastLineWithoutLineEnd) {
  SettingReader reader = MakeReader("A = 1\r\nA = 2\r\nB = 3");
  std::string a, b;
  EXPECT_TRUE(reader.FindValue("A", a));
  EXPECT_TRUE(reader.FindValue("B", b));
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
  std::string name;
  while (reader.FindValue("ITEM", name)) {
    names.push_back(name);
    std::string x = "-";
    reader.FindValue("X", x);
    xs.push_back(x);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(xs, (std::vector<std::string>{"1", "-", "3"}));
  // The key missing from block two ends at block three's start (kind 4);
  // the fourth block-key lookup and the last X reach the end (kind 2).
  EXPECT_EQ(SettingReports(), (Reports{{4, "X"}, {2, "ITEM"}}));
  reader.SetBlockKey("");
  EXPECT_FALSE(reader.CheckKeys());  // Y was never asked for
  EXPECT_EQ(SettingReports().back(), (std::pair<int, std::string>{5, "Y"}));
}

TEST_F(SettingReaderTest, CheckKeysReportsOnlyTheFirstUnknownKey) {
  SettingReader reader = MakeReader("// comment\n\nA = 1\n# = 2\nB = 3\n");
  std::string value;
  reader.FindValue("A", value);
  EXPECT_FALSE(reader.CheckKeys());
  EXPECT_EQ(SettingReports(), (Reports{{5, "#"}}));
}

TEST_F(SettingReaderTest, CommentsOnlyFilePassesAndFindsNothing) {
  SettingReader reader = MakeReader("// one\n\n   \n//two\n");
  std::string value;
  EXPECT_FALSE(reader.FindValue("A", value));
  EXPECT_TRUE(reader.CheckKeys());
  EXPECT_EQ(SettingReports(), (Reports{{2, "A"}}));
}

TEST_F(SettingReaderTest, MissingFileIsReportedOnce) {
  SettingReader reader((_dir.path() / "absent.txt").string(), RecordSettingReport, " \t=");
  EXPECT_FALSE(reader.IsOpen());
  std::string value;
  EXPECT_FALSE(reader.FindValue("A", value));
  EXPECT_EQ(SettingReports(), (Reports{{1, (_dir.path() / "absent.txt").string()}}));
}

TEST_F(SettingReaderTest, TypedGetters) {
  SettingReader reader = MakeReader(
      "B0 = 0\nB1 = 1\nB2 = 2\nBX = yes\n"
      "I = -12\nIP = +7\nIBIG = 2147483648\nIX = 12a\n"
      "U = 4294967295\nUNEG = -1\nUBIG = 4294967296\n"
      "F = 1.5e2\nFINF = inf\nFNAN = nan\nFX = 1,5\n");
  bool b = true;
  int32_t i = 99;
  uint32_t u = 99;
  float f = 9.0f;
  EXPECT_TRUE(reader.GetBool("B0", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(reader.GetBool("B1", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(reader.GetInt("I", i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(reader.GetInt("IP", i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(reader.GetUint("U", u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_TRUE(reader.GetFloat("F", f));
  EXPECT_EQ(f, 150.0f);
  EXPECT_FALSE(reader.HasBadValue());

  // Values that do not convert leave the target as it was and count as bad.
  b = true, i = 5, u = 6, f = 7.0f;
  for (const char* key : {"B2", "BX"}) EXPECT_FALSE(reader.GetBool(key, b)) << key;
  for (const char* key : {"IBIG", "IX"}) EXPECT_FALSE(reader.GetInt(key, i)) << key;
  for (const char* key : {"UNEG", "UBIG"}) EXPECT_FALSE(reader.GetUint(key, u)) << key;
  for (const char* key : {"FINF", "FNAN", "FX"}) EXPECT_FALSE(reader.GetFloat(key, f)) << key;
  EXPECT_TRUE(b);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(u, 6u);
  EXPECT_EQ(f, 7.0f);
  EXPECT_TRUE(reader.HasBadValue());
  const Reports expected = {{3, "B2"},   {3, "BX"},   {3, "IBIG"}, {3, "IX"}, {3, "UNEG"},
                            {3, "UBIG"}, {3, "FINF"}, {3, "FNAN"}, {3, "FX"}};
  EXPECT_EQ(SettingReports(), expected);
}

// A lookup script: "=KEY" sets the block key ("=" alone: flat mode), "f:",
// "i:", "u:", "b:" before a key convert its value, "#check" runs CheckKeys,
// any other entry looks the key up. The trace has per step the value found,
// "ok" for a passed check, or "!<kind> <text>" of the report that failed it.
struct ScriptCase {
  const char* name;
  std::string text;
  std::vector<std::string> steps;
  std::vector<std::string> trace;
};

std::vector<std::string> RunScript(SettingReader& reader, const std::vector<std::string>& steps) {
  std::vector<std::string> trace;
  for (const std::string& step : steps) {
    const size_t before = SettingReports().size();
    std::string found;
    bool ok = false;
    if (step[0] == '=') {
      reader.SetBlockKey(step.substr(1));
      continue;
    }
    const std::string key = step.size() > 2 && step[1] == ':' ? step.substr(2) : step;
    if (step == "#check") {
      ok = reader.CheckKeys();
      found = "ok";
    } else if (step[0] == 'f' && step[1] == ':') {
      float value = 0;
      if ((ok = reader.GetFloat(key, value))) found = std::to_string(value);
    } else if (step[0] == 'i' && step[1] == ':') {
      int32_t value = 0;
      if ((ok = reader.GetInt(key, value))) found = std::to_string(value);
    } else if (step[0] == 'u' && step[1] == ':') {
      uint32_t value = 0;
      if ((ok = reader.GetUint(key, value))) found = std::to_string(value);
    } else if (step[0] == 'b' && step[1] == ':') {
      bool value = false;
      if ((ok = reader.GetBool(key, value))) found = value ? "true" : "false";
    } else {
      ok = reader.FindValue(key, found);
    }
    const auto& reports = SettingReports();
    EXPECT_EQ(reports.size(), before + (ok ? 0 : 1)) << step;
    if (ok) {
      trace.push_back(found);
    } else if (reports.size() > before) {
      trace.push_back("!" + std::to_string(reports.back().first) + " " + reports.back().second);
    }
  }
  return trace;
}

TEST_F(SettingReaderTest, ScriptsOverTrickyFiles) {
  const std::vector<ScriptCase> cases = {
      {"flat: the first statement counts", "A = 1\nA = 2\n", {"A", "A"}, {"1", "1"}},
      {"flat: a malformed first statement hides a later good one", "A = 1 2\nA = 3\n", {"A"}, {"!3 A"}},
      {"flat: absent key", "A = 1\n", {"B"}, {"!2 B"}},
      {"flat: commented statement skipped", "// A = 1\n  //A = 2\nA = 3\n", {"A"}, {"3"}},
      {"flat: separators anywhere", "= A == 1 =\n\tB\t2\n", {"A", "B", "#check"}, {"1", "2", "ok"}},
      {"flat: comment in the value place", "A // x\nB 1 // c\nC 1 /c\n", {"A", "B", "C"}, {"!3 A", "1", "!3 C"}},
      {"flat: block keys are plain keys", "B = 1\nX = 1\nB = 2\nX = 2\n", {"B", "X", "B"}, {"1", "1", "1"}},
      {"flat: empty file", "", {"A", "#check"}, {"!2 A", "ok"}},
      {"block: steps, a missing key ends at the next block",
       "X = 0\nB = 1\nX = 1\nB = 2\nB = 3\nX = 3\n",
       {"=B", "B", "X", "B", "X", "B", "X", "B"},
       {"1", "1", "2", "!4 X", "3", "3", "!2 B"}},
      {"block: a malformed block line still opens its block",
       "B\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "B", "X"},
       {"!3 B", "1", "2", "2"}},
      {"block: a key asked for before the first block is found ahead of it",
       "X = 0\nB = 1\nX = 1\n",
       {"=B", "X", "B", "X"},
       {"0", "1", "1"}},
      {"block: a key asked for before any block opens the first one",
       "B = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "X", "X", "B", "X", "B"},
       {"1", "1", "2", "2", "!2 B"}},
      {"block: after the last block its keys are still found",
       "B = 1\nX = 1\n",
       {"=B", "B", "B", "X", "B"},
       {"1", "!2 B", "1", "!2 B"}},
      {"block: a second block line in a block stops every other key",
       "B = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "X", "B", "X"},
       {"1", "!4 X", "!4 X", "2", "2"}},
      {"block: flat lookups in between keep the block",
       "A = 1\nB = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "=", "X", "A", "=B", "X", "B", "X"},
       {"1", "1", "1", "1", "2", "2"}},
      {"block: another block key starts from the same place",
       "B = 1\nC = 1\nX = 1\nC = 2\nB = 2\n",
       {"=B", "B", "=C", "X", "C", "X", "C", "C"},
       {"1", "!4 X", "1", "1", "2", "!2 C"}},
      {"block: line ends of every kind, last line without one",
       "B = 1\rX = 1\r\nB = 2\nX = 2",
       {"=B", "B", "X", "B", "X", "B"},
       {"1", "1", "2", "2", "!2 B"}},
      {"block: the block line last without a line end", "X = 0\nB = 1", {"=B", "B", "X", "B"}, {"1", "!2 X", "!2 B"}},
      {"check: the first unread key in file order", "A = 1\nZ = 2\nY = 3\n", {"A", "#check"}, {"1", "!5 Z"}},
      {"check: a key looked up in vain counts as read",
       "B = 1\nX = 1\nY = 1\n",
       {"=B", "B", "B", "Y", "=", "#check"},
       {"1", "!2 B", "1", "!5 X"}},
      {"check: a key read only in another block counts",
       "B = 1\nX = 1\nB = 2\nX = 2\n",
       {"=B", "B", "X", "B", "B", "=", "#check"},
       {"1", "1", "2", "!2 B", "ok"}},
      {"check: malformed statements of read keys pass, of unread keys fail",
       "A\nA 1 2\nQ\n",
       {"A", "#check"},
       {"!3 A", "!5 Q"}},
      {"check: statements before the first block", "X = 1\nB = 1\n", {"=B", "B", "=", "#check"}, {"1", "!5 X"}},
      {"typed: conversions and bad values",
       "F = 1.5\nG = x\nI = -3\nU = -3\nT = 1\nW = 2\n",
       {"f:F", "f:G", "i:I", "u:U", "b:T", "b:W", "f:H"},
       {"1.500000", "!3 G", "-3", "!3 U", "true", "!3 W", "!2 H"}},
      {"typed: a bad value inside a block",
       "B = 1\nF = x\nB = 2\nF = 2\n",
       {"=B", "B", "f:F", "B", "f:F"},
       {"1", "!3 F", "2", "2.000000"}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingReports().clear();
    SettingReader reader = MakeReader(c.text);
    EXPECT_EQ(RunScript(reader, c.steps), c.trace);
  }
}

// `text` as UTF-16 with its byte-order mark, as Notepad saves "유니코드".
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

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
      {"ascii", "GEAR_TYPE = HEAD\n", "HEAD"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingReader reader = MakeReader(c.bytes);
    std::string value;
    ASSERT_TRUE(reader.FindValue("GEAR_TYPE", value));
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(SettingReaderTest, Utf8ThatCp949CannotHoldIsAnErrorNamingTheFile) {
  // A conjoining jamo (U+1100) marks the text as Korean UTF-8, but CP949
  // has no such character.
  const std::string file = _dir.Write("settings.txt", "GEAR_TYPE = \xEB\xA8\xB8\xE1\x84\x80\n");
  SettingReader reader(file, RecordSettingReport, " \t=");
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(SettingReports(), (Reports{{6, file}}));
}

}  // namespace
