#include "armory/page_text.h"

#include <gtest/gtest.h>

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
