/*
 * Checks the two loaders of ReforgeCalculator that read weight sets and the armory address.
 * Results are kept in the calculator's own fields, and problems leave through callbacks that
 * append to lists shared by all tests. Each test therefore has to empty the list and set the
 * callback before it loads.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "armory/armory_host.h"
#include "core/reforge_calculator.h"
#include "support/error_sink.h"
#include "support/setting_reports.h"
#include "support/temp_dir.h"

namespace {

// Four blocks make three sets, because names are case-sensitive and the second SUBTLETY replaces
// the first as a whole. Its mastery of 0.9 is gone rather than merged, leaving only haste 1.1.
TEST(LoadWeightTest, NamedSetsWithZeroForMissingWeights) {
  TempDir dir;
  ReforgeCalculator c;
  SettingReports().clear();
  c._setting_error_callback = RecordSettingReport;
  ASSERT_TRUE(c.LoadWeight(dir.Write("ep.txt",
                                     "// one set per tree\n"
                                     "STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_YELLOW_HIT = 2.0\nSTAT_WEIGHT_HAS = 1.2\n"
                                     "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_MAS = 0.9\n"
                                     "STAT_WEIGHT_TYPE = combat\nSTAT_WEIGHT_PAR = 5\n"
                                     "STAT_WEIGHT_TYPE = SUBTLETY\nSTAT_WEIGHT_HAS = 1.1\n")));
  // The size has to be checked before the lookups below, since operator[] on a map adds an entry
  // for a name that is missing.
  EXPECT_EQ(c._weight_set_map.size(), 3u);
  EXPECT_EQ(c._weight_set_map["COMBAT"], (std::vector<float>{2.0f, 0, 0, 0, 1.2f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c._weight_set_map["SUBTLETY"], (std::vector<float>{0, 0, 0, 0, 1.1f, 0, 0, 0, 0, 0}));  // the later one
  EXPECT_EQ(c._weight_set_map["combat"][WEIGHT_PAR], 5.0f);

  ReforgeCalculator d;
  d._setting_error_callback = RecordSettingReport;
  SettingReports().clear();
  // A weight above the first STAT_WEIGHT_TYPE belongs to no set and fails the load; the report
  // carries the key.
  EXPECT_FALSE(d.LoadWeight(dir.Write("loose.txt", "STAT_WEIGHT_HAS = 1\n")));
  EXPECT_EQ(SettingReports().back(), (std::pair<int, std::string>{5, "STAT_WEIGHT_HAS"}));
  // A file without any statement loads successfully, while one that does not exist fails.
  EXPECT_TRUE(d.LoadWeight(dir.Write("empty.txt", "")));
  EXPECT_FALSE(d.LoadWeight((dir.path() / "none.txt").string()));
}

TEST(LoadWeightTest, MalformedStatementsFailTheLoad) {
  // Each text is paired with a report it must cause, as code and key. In the last case the single
  // slash becomes part of the key, so the reported name includes it.
  const std::vector<std::pair<std::string, std::pair<int, std::string>>> cases = {
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 2\n", {3, "STAT_WEIGHT_HAS"}},
      // One slash starts no comment: a third token.
      {"STAT_WEIGHT_TYPE = COMBAT\nSTAT_WEIGHT_HAS = 1 /note\n", {3, "STAT_WEIGHT_HAS"}},
      {"STAT_WEIGHT_TYPE = COMBAT\n/STAT_WEIGHT_HAS = 1\n", {5, "/STAT_WEIGHT_HAS"}},
  };
  for (const auto& [text, report] : cases) {
    SCOPED_TRACE(text);
    TempDir dir;
    ReforgeCalculator c;
    SettingReports().clear();
    c._setting_error_callback = RecordSettingReport;
    EXPECT_FALSE(c.LoadWeight(dir.Write("ep.txt", text)));
    const auto& reports = SettingReports();
    // The report only has to be among those recorded; others may stand beside it.
    EXPECT_NE(std::find(reports.begin(), reports.end(), report), reports.end());
  }
}

// The ok flag is the loader's expected return value and the address is what must then be stored.
// The cases below all expect success.
struct AddressCase {
  const char* name;
  std::string line;
  bool ok;
  std::string address;
};

TEST(LoadArmoryAddressTest, ChecksAndNormalises) {
  const std::string host = kArmoryHost;
  const std::string page = host + "/wow/ko/character/서버/이름/";
  // The expected address ends in "advanced" however the line ended: "/simple", a closing slash, a
  // query and deeper segments are all dropped. The carriage return in one case stands for a file
  // with Windows line ends and must not get into the address.
  const std::vector<AddressCase> cases = {
      {"summary page with scheme", "http://" + host + "/wow/ko/character/서버/이름/simple", true, page + "advanced"},
      {"ending in a slash", "http://" + host + "/wow/ko/character/서버/이름/", true, page + "advanced"},
      {"no slash, no page", host + "/wow/ko/character/서버/이름", true, page + "advanced"},
      {"already advanced", host + "/wow/ko/character/서버/이름/advanced", true, page + "advanced"},
      {"advanced and a slash", host + "/wow/ko/character/서버/이름/advanced/", true, page + "advanced"},
      {"page with a query", host + "/wow/ko/character/서버/이름/advanced?x=1#top", true, page + "advanced"},
      {"more segments", host + "/wow/ko/character/서버/이름/talent/primary", true, page + "advanced"},
      {"text in front, CR at the end", "주소: https://" + host + "/wow/ko/character/서버/이름\r", true,
       page + "advanced"},
      {"too few segments", host + "/wow/ko/character/서버", true, host + "/wow/ko/character/서버/advanced"},
      {"percent-escaped", host + "/wow/ko/character/%EC%84%9C/%EC%9D%B4", true,
       host + "/wow/ko/character/%EC%84%9C/%EC%9D%B4/advanced"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ReforgeCalculator calculator;
    Errors().clear();
    calculator._error_callback = RecordError;
    EXPECT_EQ(calculator.LoadArmoryAddress(dir.Write("armory.txt", c.line + "\nsecond line ignored\n")), c.ok);
    EXPECT_EQ(calculator._armory_address, c.address);
    // A successful load also switches the calculator to the armory, so address and flag have to
    // change together.
    EXPECT_TRUE(calculator._use_armory);
    EXPECT_TRUE(Errors().empty());
  }
}

TEST(LoadArmoryAddressTest, UnusableFiles) {
  TempDir dir;
  ReforgeCalculator c;
  Errors().clear();
  c._error_callback = RecordError;
  EXPECT_FALSE(c.LoadArmoryAddress((dir.path() / "none.txt").string()));
  EXPECT_FALSE(c.LoadArmoryAddress(dir.Write("empty.txt", "\nhttp://x\n")));
  // This has to come before the third load, which does report: a foreign host gives a message with
  // the whole line in it, while a missing file or an empty first line only returns false.
  EXPECT_TRUE(Errors().empty());  // neither is reported
  const std::string other = "http://other.example/wow/ko/character/a/b 100%";
  EXPECT_FALSE(c.LoadArmoryAddress(dir.Write("other.txt", other)));
  EXPECT_EQ(Errors(), (std::vector<std::string>{other + " / 잘못된 전투정보실 주소입니다."}));
  // After three failed loads the flag is still off, so a failure does not switch the armory on.
  EXPECT_FALSE(c._use_armory);
}

}  // namespace
