/*
 * Pins the exact escape strings that console attributes and cursor moves turn into.
 */
#include "platform/ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiTest, ConsoleAttributesAsColours) {
  const std::vector<std::pair<uint16_t, std::string>> cases = {
      {platform::ATTR_NORMAL, "\x1b[0m"},
      {platform::ATTR_CYAN, "\x1b[0;36m"},         // green + blue
      {platform::ATTR_DARK_YELLOW, "\x1b[0;33m"},  // red + green
      {platform::ATTR_BRIGHT_GREEN, "\x1b[0;92m"},
      {platform::ATTR_BRIGHT_RED, "\x1b[0;91m"},
      {platform::ATTR_BRIGHT_WHITE, "\x1b[0;1m"},  // bold: readable on light backgrounds too
  };
  for (const auto& [attribute, sequence] : cases) {
    SCOPED_TRACE(attribute);
    EXPECT_EQ(platform::AnsiColour(attribute), sequence);
  }
}

TEST(AnsiTest, CursorMovesAreRelativeRowsThenTheColumn) {
  // Positions are column, then row: {9, 30} to {12, 10} goes up 30 - 10 = 20 rows, returns to
  // column 0, then moves right 12. A zero row or column distance adds no sequence, but the
  // carriage return comes even when nothing moves.
  const struct {
    platform::CursorPosition from, to;
    std::string moves;
  } cases[] = {
      {{4, 7}, {0, 6}, "\x1b[1A\r"},
      {{0, 7}, {0, 7}, "\r"},
      {{0, 2}, {3, 5}, "\x1b[3B\r\x1b[3C"},
      {{9, 30}, {12, 10}, "\x1b[20A\r\x1b[12C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    EXPECT_EQ(platform::AnsiCursorMove(c.from, c.to), c.moves);
  }
}

}  // namespace
