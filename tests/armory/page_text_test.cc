#include "armory/page_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace page_text;

TEST(PageTextTest, NumbersReadLikeTheCRuntime) {
  EXPECT_EQ(ReadInt(u"  -123abc"), -123);
  EXPECT_EQ(ReadInt(u"+7"), 7);
  EXPECT_EQ(ReadInt(u"abc"), 0);
  EXPECT_EQ(ReadInt(u""), 0);
  EXPECT_EQ(ReadInt(u"99999999999"), 2147483647);
  EXPECT_EQ(ReadFloat(u"1234,"), 1234.0f);
  EXPECT_EQ(ReadFloat(Window(u"123456", 0, 5)), 12345.0f);
  EXPECT_EQ(ReadFloat(u"12.5e1x"), 125.0f);
  EXPECT_EQ(ReadFloat(u"1e"), 1.0f);
  EXPECT_EQ(ReadFloat(u"-"), 0.0f);
  // White space is what isspace takes, not only blanks and tabs.
  EXPECT_EQ(ReadInt(u"\n\r\v\f\t 42"), 42);
  EXPECT_EQ(ReadFloat(u"\r\n1.5"), 1.5f);
  EXPECT_EQ(ReadInt(u"\u00a05"), 0);  // a no-break space is no white space
}

// Markers longer than 32 characters take their own search: it must find
// what the library's finds, also where the marker overlaps itself (the
// failure table) and from a start inside a match.
TEST(PageTextTest, LongMarkersAreFoundWhereTheLibraryFindsThem) {
  const std::u16string ab40 = std::u16string(40, u'a') + u"b";
  std::u16string fibonacci = u"a", previous = u"b";
  while (fibonacci.size() < 60) {
    std::u16string next = fibonacci + previous;
    previous = fibonacci;
    fibonacci = next;
  }
  std::u16string periodic;
  while (periodic.size() < 45) periodic += u"abaab";
  const std::u16string markers[] = {
      ab40,                                  // a border that grows to 40, then breaks
      fibonacci.substr(0, 55),               // nested borders
      periodic,                              // a border of period 5
      std::u16string(33, u'x'),              // the shortest long marker
      u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",  // 34: a border of all but one
  };
  std::mt19937 random(19);
  for (const std::u16string& marker : markers) {
    SCOPED_TRACE(std::string(marker.begin(), marker.end()));
    ASSERT_GT(marker.size(), 32u);
    // Pages built of the marker's own pieces, so that near-misses abound.
    for (int round = 0; round < 200; ++round) {
      std::u16string page;
      while (page.size() < 400) {
        const size_t start = random() % marker.size();
        page += marker.substr(start, random() % (marker.size() - start) + 1);
        if (random() % 4 == 0) page += u"ab"[random() % 2];
      }
      for (size_t from = 0; from <= page.size(); from += 1 + random() % 17) {
        ASSERT_EQ(Find(page, marker, from), std::u16string_view(page).find(marker, from)) << "from " << from;
      }
    }
    EXPECT_EQ(Find(u"<" + marker + u">", marker), 1u);
    EXPECT_EQ(Find(marker, marker), 0u);
    EXPECT_EQ(Find(marker.substr(1), marker), kNotFound);
    EXPECT_EQ(Find(u"x" + marker, marker, 1), 1u);
    EXPECT_EQ(Find(u"x" + marker, marker, 2), kNotFound);
  }
}

TEST(PageTextTest, NothingReachesPastTheText) {
  const std::u16string_view page = u"ab<cd";
  EXPECT_EQ(Until(page, 0, u'<'), u"ab");
  EXPECT_EQ(Until(page, 3, u'<'), u"cd");
  EXPECT_EQ(Until(page, 99, u'<'), u"");
  EXPECT_EQ(Window(page, 4, 20), u"d");
  EXPECT_EQ(Window(page, 5, 20), u"");
  EXPECT_EQ(Find(page, u"cd", 99), kNotFound);
}

}  // namespace
