/*
 * Checks that the first line of an address file is turned into one fixed form: host, character
 * path and "advanced" at the end. Each text is written to a temporary file and read by
 * ReadArmoryAddress, which returns the address or reports one error and returns nothing.
 */
#include "settings/armory_address.h"

#include <gtest/gtest.h>

#include "core/armory_host.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

struct AddressCase {
  const char* name;
  std::string line;
  std::string address;
};

TEST(ReadArmoryAddressTest, ChecksAndNormalises) {
  const std::string host = kArmoryHost;
  const std::string page = host + "/wow/ko/character/서버/이름/";
  // Whatever stands before the host is cut, and whatever follows the name is replaced:
  // "/talent/primary", a query or a closing slash all give the same page. Percent escapes stay as
  // written. A path that ends at the server is not refused; it simply gets "/advanced" added.
  const std::vector<AddressCase> cases = {
      {"summary page with scheme", "http://" + host + "/wow/ko/character/서버/이름/simple", page + "advanced"},
      {"ending in a slash", "http://" + host + "/wow/ko/character/서버/이름/", page + "advanced"},
      {"no slash, no page", host + "/wow/ko/character/서버/이름", page + "advanced"},
      {"already advanced", host + "/wow/ko/character/서버/이름/advanced", page + "advanced"},
      {"advanced and a slash", host + "/wow/ko/character/서버/이름/advanced/", page + "advanced"},
      {"page with a query", host + "/wow/ko/character/서버/이름/advanced?x=1#top", page + "advanced"},
      {"more segments", host + "/wow/ko/character/서버/이름/talent/primary", page + "advanced"},
      {"text in front, CR at the end", "주소: https://" + host + "/wow/ko/character/서버/이름\r", page + "advanced"},
      {"too few segments", host + "/wow/ko/character/서버", host + "/wow/ko/character/서버/advanced"},
      {"percent-escaped", host + "/wow/ko/character/%EC%84%9C/%EC%9D%B4",
       host + "/wow/ko/character/%EC%84%9C/%EC%9D%B4/advanced"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingReporter reporter;
    EXPECT_EQ(ReadArmoryAddress(dir.Write("armory.txt", c.line + "\nsecond line ignored\n"), reporter), c.address);
    EXPECT_TRUE(reporter.errors.empty());
  }
}

TEST(ReadArmoryAddressTest, UnusableFiles) {
  TempDir dir;
  RecordingReporter reporter;
  const std::string none = (dir.path() / "none.txt").string();
  EXPECT_FALSE(ReadArmoryAddress(none, reporter));
  // The empty first line decides; the address on the second line is not looked at.
  const std::string empty = dir.Write("empty.txt", "\nhttp://x\n");
  EXPECT_FALSE(ReadArmoryAddress(empty, reporter));
  EXPECT_EQ(reporter.errors,
            (std::vector<std::string>{none + " 파일을 열 수 없습니다.", empty + "에 전투정보실 주소가 없습니다."}));
  reporter.errors.clear();
  // The line appears unchanged in the message, including its percent sign, so it must not be used
  // as a format string.
  const std::string other = "http://other.example/wow/ko/character/a/b 100%";
  EXPECT_FALSE(ReadArmoryAddress(dir.Write("other.txt", other), reporter));
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{other + " / 잘못된 전투정보실 주소입니다."}));
}

}  // namespace
