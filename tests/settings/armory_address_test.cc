#include <gtest/gtest.h>

#include "armory/armory_host.h"
#include "core/reforge_calculator.h"
#include "support/error_sink.h"
#include "support/temp_dir.h"

namespace {

struct AddressCase {
  const char* name;
  std::string line;
  bool ok;
  std::string address;
};

TEST(LoadArmoryAddressTest, ChecksAndNormalises) {
  const std::string host = kArmoryHost;
  const std::string page = host + "/wow/ko/character/서버/이름/";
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
  EXPECT_TRUE(Errors().empty());  // neither is reported
  const std::string other = "http://other.example/wow/ko/character/a/b 100%";
  EXPECT_FALSE(c.LoadArmoryAddress(dir.Write("other.txt", other)));
  EXPECT_EQ(Errors(), (std::vector<std::string>{other + " / 잘못된 전투정보실 주소입니다."}));
  EXPECT_FALSE(c._use_armory);
}

}  // namespace
