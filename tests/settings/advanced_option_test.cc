/*
 * Checks how an advanced option text becomes Settings. Each test writes text to a temporary file,
 * reads it through ReadAdvancedOptions, and looks at three separate outcomes: errors, which leave
 * no Settings; warnings, which go to the reporter while reading succeeds; and item problems, which
 * are stored in the Settings for later display. Flat keys may stand anywhere in the text, while
 * item keys belong to the GEAR_TYPE block above them. The helpers turn stats and messages into
 * plain lists so that their order is compared too.
 */
#include "settings/advanced_option.h"

#include <gtest/gtest.h>

#include "settings/setting_problem.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace {

using Problems = std::vector<std::pair<SettingProblem, std::string>>;
using Stats = std::vector<std::pair<int32_t, float>>;

// Keeps the stored order, so a comparison with a literal list also checks the sorting by stat code
// and that no stat with amount zero is left behind.
Stats StatsOf(const Item& item) {
  Stats stats;
  for (const StatValue& s : item.stats) stats.emplace_back(s.type, s.value);
  return stats;
}

// Builds the expected wording from the same function that maps problems to messages. The optional
// is dereferenced unchecked, so list only problems that have a message.
std::vector<std::string> Messages(const Problems& problems) {
  std::vector<std::string> messages;
  for (const auto& [problem, text] : problems) messages.push_back(*SettingProblemMessage(problem, text));
  return messages;
}

// Each message's first line: the text the tool has always shown.
std::vector<std::string> FirstLines(const std::vector<std::string>& messages) {
  std::vector<std::string> lines;
  // With no line break, find returns npos and substr then keeps the whole message.
  for (const std::string& message : messages) lines.push_back(message.substr(0, message.find('\n')));
  return lines;
}

// Each message's place: what stands under its first line.
std::vector<std::string> Places(const std::vector<std::string>& messages) {
  std::vector<std::string> lines;
  for (const std::string& message : messages) {
    const size_t end = message.find('\n');
    // A message without a second line yields an empty entry rather than none, so places and
    // messages stay aligned by index.
    lines.push_back(end == std::string::npos ? "" : message.substr(end + 1));
  }
  return lines;
}

// `count` item blocks, each with one stat line.
std::string ItemBlocks(size_t count) {
  std::string text;
  // For i = 3 this gives "GEAR_TYPE = I3" and "STAT_HIT = 3", so each label and amount tells which
  // block it came from.
  for (size_t i = 0; i < count; ++i)
    text += "GEAR_TYPE = I" + std::to_string(i) + "\nSTAT_HIT = " + std::to_string(i) + "\n";
  return text;
}

// Each call to Read writes the same file name again, but the reporter keeps what earlier calls
// recorded. A test that reads several texts has to clear the lists it compares between them.
class ReadAdvancedOptionsTest : public ::testing::Test {
 protected:
  std::optional<Settings> Read(const std::string& text) {
    return ReadAdvancedOptions(_dir.Write("advanced.txt", text), _reporter);
  }

  TempDir _dir;
  RecordingReporter _reporter;
};

// The head item's amounts are as worn. In code order its stats are hit 100, crit 120, mastery 80,
// so positions 1 and 2 mean crit to mastery. Undoing that gives crit 120 + 80 = 200 and mastery 0,
// which drops out; 40% of 200 is the 80 that had moved.
TEST_F(ReadAdvancedOptionsTest, ReadsFlatValuesAndItemsInStatOrder) {
  const std::optional<Settings> settings = Read(
      "USE_EASY_OPTION = 0\nUSE_FULL_SEARCH = 0\n"
      "STAT_WEIGHT_YELLOW_HIT = 2.0\nSTAT_WEIGHT_PAR = 0.25\nSTAT_WEIGHT_HAS = 1.2\n"
      "CAP_YELLOW_HIT = 900\nCAP_SPELL_HIT = 1700\nCAP_WHITE_HIT = 3200\nCAP_EXP = 780\n"
      "CURRENT_HIT = 850\n"
      "GEAR_TYPE = 머리\nSTAT_MAS = 80\nSTAT_HIT = 100\nSTAT_CRI = 120\nSTAT_HIT = 5\nREFORGE_SRC = "
      "1\nREFORGE_DST = 2\n"
      "GEAR_TYPE = 단검\nREFORGE = 1\n"
      "CURRENT_EXP = 400 // flat keys after the first block are still found\n");
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->use_easy_option);
  EXPECT_FALSE(settings->use_full_search);
  // The list runs in weight order: yellow hit is first, haste fifth and parry last. Weights not
  // given in the text stay 0.
  EXPECT_EQ(settings->weights, (Weights{2.0f, 0, 0, 0, 1.2f, 0, 0, 0, 0, 0.25f}));
  EXPECT_EQ(settings->caps.hit.yellow, 900.0f);
  EXPECT_EQ(settings->caps.hit.spell, 1700.0f);
  EXPECT_EQ(settings->caps.hit.white, 3200.0f);
  EXPECT_EQ(settings->caps.exp, 780.0f);
  EXPECT_EQ(settings->ratings.hit, 850.0f);
  EXPECT_EQ(settings->ratings.exp, 400.0f);
  ASSERT_EQ(settings->items.size(), 2u);
  // Worn crit -> mastery (positions 1 and 2 in code order), undone.
  const Item& head = settings->items[0];
  EXPECT_EQ(head.label, "머리");
  EXPECT_EQ(StatsOf(head), (Stats{{STAT_HIT, 100}, {STAT_CRI, 200}}));
  EXPECT_EQ(head.worn, (Reforge{STAT_CRI, STAT_MAS}));
  const Item& dagger = settings->items[1];
  EXPECT_EQ(dagger.label, "단검");
  EXPECT_TRUE(dagger.stats.empty());
  // A reforge that cannot be worked out leaves the item without a worn one and the reading still
  // succeeds; the reason is kept in item_problems.
  EXPECT_FALSE(dagger.worn);
  // Kept for the run to show; nothing shown while reading.
  EXPECT_EQ(FirstLines(settings->item_problems), (std::vector<std::string>{"유효한 재연마 스텟이 아닙니다. / type : 단검"}));
  EXPECT_EQ(Places(settings->item_problems),
            (std::vector<std::string>{(_dir.path() / "advanced.txt").string() + " 19번째 줄: \"REFORGE = 1\" / 값으로 맞는 두 "
                                      "능력치가 없습니다. REFORGE_FROM, REFORGE_TO로 적어 주세요"}));
  // The stored item problem must not show up here as well, since an error means that no Settings
  // are returned.
  EXPECT_TRUE(_reporter.errors.empty());
  // The item's second STAT_HIT is not read, and the user is told.
  EXPECT_EQ(_reporter.warnings,
            (std::vector<std::string>{"STAT_HIT 키가 다시 나옵니다. 처음 것(13번째 줄)을 쓰고 이 줄은 읽지 않습니다."}));
  EXPECT_EQ(_reporter.warning_places,
            (std::vector<std::string>{(_dir.path() / "advanced.txt").string() + " 15번째 줄: \"STAT_HIT = 5\""}));
}

// Item A has one stat, so 0 is its only position and both 3 and 4 are refused, each with its own
// problem. Item C has no second stat that REFORGE could pair with.
TEST_F(ReadAdvancedOptionsTest, ItemProblemsInItemOrder) {
  const std::optional<Settings> settings = Read(
      "GEAR_TYPE = A\nSTAT_HIT = 10\nREFORGE_SRC = 3\nREFORGE_DST = 4\n"
      "GEAR_TYPE = B\nSTAT_HIT = 60\nSTAT_CRI = 40\nREFORGE = 1\nREFORGE_SRC = 7\nREFORGE_DST = 0\n"
      "GEAR_TYPE = C\nSTAT_HIT = 10\nREFORGE = 1\n");
  ASSERT_TRUE(settings);
  EXPECT_EQ(FirstLines(settings->item_problems), (std::vector<std::string>{"유효한 대상 스텟이 아닙니다. / type : A",
                                                                           "유효한 목적 스텟이 아닙니다. / type : A",
                                                                           "유효한 재연마 스텟이 아닙니다. / type : C"}));
  // Each under its message: the line it is about, and what it may say.
  const std::string file = (_dir.path() / "advanced.txt").string() + " ";
  EXPECT_EQ(Places(settings->item_problems),
            (std::vector<std::string>{
                file + "3번째 줄: \"REFORGE_SRC = 3\" / 위치는 0부터 0까지 (능력치 코드 순서): 0 STAT_HIT",
                file + "4번째 줄: \"REFORGE_DST = 4\" / 위치는 0부터 0까지 (능력치 코드 순서): 0 STAT_HIT",
                file + "13번째 줄: \"REFORGE = 1\" / 값으로 맞는 두 능력치가 없습니다. REFORGE_FROM, REFORGE_TO로 "
                       "적어 주세요"}));
  // REFORGE = 1 wins over the positions beside it, so the 7 raises no problem. The amounts give
  // the pair: 60 hit and 40 crit fit 100 hit of which 40% moved to crit.
  EXPECT_EQ(settings->items[1].worn, (Reforge{STAT_HIT, STAT_CRI}));
  EXPECT_EQ(StatsOf(settings->items[0]), (Stats{{STAT_HIT, 10}}));
}

// A stray item key is only warned of when some block follows; with no block at all the same slip
// fails the reading, as the first case of Failures shows. STAT_WEIGHT_CRI after the block is a
// flat key and does not become part of item A.
TEST_F(ReadAdvancedOptionsTest, ItemKeysBeforeTheFirstBlockAreNeverRead) {
  const std::optional<Settings> settings = Read("STAT_HIT = 10\nGEAR_TYPE = A\nSTAT_CRI = 5\nSTAT_WEIGHT_CRI = 1\n");
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->items.size(), 1u);
  EXPECT_EQ(StatsOf(settings->items[0]), (Stats{{STAT_CRI, 5}}));
  // Never read, and said so.
  EXPECT_EQ(_reporter.warnings, (std::vector<std::string>{"STAT_HIT 줄이 첫 GEAR_TYPE 줄보다 앞에 있어 읽지 않습니다."}));
  EXPECT_EQ(_reporter.warning_places,
            (std::vector<std::string>{(_dir.path() / "advanced.txt").string() + " 1번째 줄: \"STAT_HIT = 10\" / 첫 GEAR_TYPE 줄은 2번째 줄"}));
}

// The warnings are the complete expected list in order, so an empty list means that the text must
// raise none.
struct WarningCase {
  const char* name;
  std::string text;
  std::vector<std::string> warnings;
};

// Likely slips that still give a plan: warned of, and the run goes on.
TEST_F(ReadAdvancedOptionsTest, WarningsForLikelySlips) {
  // The two items add up to hit 300 + 200 = 500 and expertise 100, the sums that the cases below
  // sit at or just under.
  const std::string items = "GEAR_TYPE = A\nSTAT_HIT = 300\nSTAT_EXP = 100\nGEAR_TYPE = B\nSTAT_HIT = 200\n";
  // One weight above 0 keeps the warning about all weights being 0 out of the cases on totals.
  const std::string weights = "STAT_WEIGHT_MAS = 1\n";
  const std::string low_hit = "CURRENT_HIT = 499: 아이템에 있는 것만의 합계 500보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요.";
  // The comparison is strict: a total of 500 against 500 passes, 499 is warned of. In the worn
  // case, 60 crit and 40 hit come from 100 crit, so undoing the reforge would leave no hit; the
  // warning at 39 shows that the worn 40 is what gets summed.
  const std::vector<WarningCase> cases = {
      {"totals at least the items'", weights + "CURRENT_HIT = 500\nCURRENT_EXP = 100\n" + items, {}},
      {"hit below the items'", weights + "CURRENT_HIT = 499\nCURRENT_EXP = 100\n" + items, {low_hit}},
      {"no totals at all", weights + items,
       {"CURRENT_HIT = 0: 아이템에 있는 것만의 합계 500보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요.",
        "CURRENT_EXP = 0: 아이템에 있는 것만의 합계 100보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요."}},
      // The items carry their worn reforge: 40 of the hit is the crit's.
      {"the worn amounts count", weights + "CURRENT_HIT = 39\nGEAR_TYPE = A\nSTAT_CRI = 60\nSTAT_HIT = 40\nREFORGE = 1\n",
       {"CURRENT_HIT = 39: 아이템에 있는 것만의 합계 40보다 작습니다. 보석, 마법부여까지 더한 합계를 적어 주세요."}},
      {"every weight 0", "STAT_WEIGHT_MAS = 0\nCURRENT_HIT = 500\nCURRENT_EXP = 100\n" + items,
       {"가중치가 모두 0입니다. 어느 재연마나 EP가 같아 계산한 재연마에 뜻이 없습니다."}},
      // Easy mode takes the character from the armory: the file's items and
      // weights are not what is searched.
      {"easy mode", "USE_EASY_OPTION = 1\n" + items, {}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the warnings are reset for each case. Errors are left to pile up, as none may appear in
    // the whole loop.
    _reporter.warnings.clear();
    EXPECT_TRUE(Read(c.text));
    EXPECT_EQ(_reporter.warnings, c.warnings);
    EXPECT_TRUE(_reporter.errors.empty());
  }
  // The loop never resets the places, so they are emptied before the one reading whose place is
  // compared.
  _reporter.warning_places.clear();
  Read(weights + "CURRENT_HIT = 499 // gems too\nCURRENT_EXP = 100\n" + items);
  // The place quotes the line as written, trailing comment included, although the value itself was
  // read as 499.
  EXPECT_EQ(_reporter.warning_places,
            (std::vector<std::string>{(_dir.path() / "advanced.txt").string() + " 2번째 줄: \"CURRENT_HIT = 499 // gems too\""}));
}

// MAX_CHANGES and KEEP_ITEMS are optional; 0 is a limit like any other.
TEST_F(ReadAdvancedOptionsTest, ChangeLimitAndKeptItems) {
  // The optional separates a missing limit from a limit of 0. 4294967295 is the largest 32-bit
  // value and must be accepted. Names are split at commas with the blanks around them removed,
  // while a blank inside a name stays; a name without a matching block, such as the second one in
  // the list of two, raises no error here.
  const struct {
    std::string text;
    std::optional<uint32_t> max_changes;
    std::vector<std::string> keep_items;
  } cases[] = {
      {"CAP_EXP = 781\n", std::nullopt, {}},
      {"MAX_CHANGES = 0\n", 0u, {}},
      {"MAX_CHANGES = 3 // at most three trips\n", 3u, {}},
      {"MAX_CHANGES = 4294967295\n", 4294967295u, {}},
      {"KEEP_ITEMS = 머리, 반지1\nGEAR_TYPE = 머리\nSTAT_CRI = 10\n", std::nullopt, {"머리", "반지1"}},
      {"USE_EASY_OPTION = 1\nKEEP_ITEMS = 한손 도검\nMAX_CHANGES = 2\n", 2u, {"한손 도검"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Settings> settings = Read(c.text);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->max_changes, c.max_changes);
    EXPECT_EQ(settings->keep_items, c.keep_items);
  }
  EXPECT_TRUE(_reporter.errors.empty());
}

TEST_F(ReadAdvancedOptionsTest, EasyOptionAloneIsEnough) {
  const std::optional<Settings> settings = Read("USE_EASY_OPTION = 1\n");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->use_easy_option);
  // Full search is on when its key is missing, so a text has to set it to 0 to turn it off.
  EXPECT_TRUE(settings->use_full_search);
  EXPECT_TRUE(settings->items.empty());
  EXPECT_EQ(settings->weights, Weights{});
}

// One text that must be refused, with the problems expected for it. The name only labels the case
// in the test output.
struct FailureCase {
  const char* name;
  std::string text;
  Problems shown;  // the problems the user sees, in order
};

TEST_F(ReadAdvancedOptionsTest, Failures) {
  // Reading goes on after a problem, so one text can give several. Flat keys are looked up in a
  // fixed order, whatever their order in the text: in the last case CAP_EXP is written before
  // CAP_SPELL_HIT but reported after it. For the change limit, 4294967296 is one more than 32 bits
  // can hold.
  const std::vector<FailureCase> cases = {
      {"item key without any block", "CAP_EXP = 781\nREFORGE = 1\n", {{SettingProblem::kUnexpectedKey, "REFORGE"}}},
      // The malformed block line still opens its block: its keys are read
      // (and checked), not reported as unknown.
      {"two-word label",
       "GEAR_TYPE = 장착 무기\nSTAT_HIT = 10\n",
       {{SettingProblem::kBadValue, "GEAR_TYPE"}}},
      {"a bad block line, a bad value after it",
       "GEAR_TYPE = 장착 무기\nSTAT_HIT = 1,5\nGEAR_TYPE = B\nSTAT_CRI = x\n",
       {{SettingProblem::kBadValue, "GEAR_TYPE"}, {SettingProblem::kBadValue, "STAT_HIT"},
        {SettingProblem::kBadValue, "STAT_CRI"}}},
      {"unknown key", "CAP_EXP = 781\nCAP_EXPERTISE = 781\n", {{SettingProblem::kUnexpectedKey, "CAP_EXPERTISE"}}},
      {"letters for a number", "GEAR_TYPE = A\nSTAT_HIT = ten\n", {{SettingProblem::kBadValue, "STAT_HIT"}}},
      {"infinite weight", "STAT_WEIGHT_MAS = inf\n", {{SettingProblem::kBadValue, "STAT_WEIGHT_MAS"}}},
      {"bool other than 0 or 1", "USE_EASY_OPTION = 2\n", {{SettingProblem::kBadValue, "USE_EASY_OPTION"}}},
      {"negative change limit", "MAX_CHANGES = -1\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"fractional change limit", "MAX_CHANGES = 1.5\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"change limit in words", "MAX_CHANGES = three\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"change limit beyond 32 bits", "MAX_CHANGES = 4294967296\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"change limit without a value", "MAX_CHANGES =\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"two change limits on a line", "MAX_CHANGES = 1 2\n", {{SettingProblem::kBadValue, "MAX_CHANGES"}}},
      {"kept items with an empty entry", "KEEP_ITEMS = 머리,,목\n", {{SettingProblem::kBadValue, "KEEP_ITEMS"}}},
      // The new keys come after USE_FULL_SEARCH, before the weights.
      {"change keys in reading order",
       "STAT_WEIGHT_MAS = x\nKEEP_ITEMS = 머리,\nMAX_CHANGES = -1\nUSE_FULL_SEARCH = 2\nUSE_EASY_OPTION = 3\n",
       {{SettingProblem::kBadValue, "USE_EASY_OPTION"},
        {SettingProblem::kBadValue, "USE_FULL_SEARCH"},
        {SettingProblem::kBadValue, "MAX_CHANGES"},
        {SettingProblem::kBadValue, "KEEP_ITEMS"},
        {SettingProblem::kBadValue, "STAT_WEIGHT_MAS"}}},
      // In reading order: flat keys, then the items' keys block by block.
      {"several, in reading order",
       "GEAR_TYPE = A\nREFORGE_DST = x\nSTAT_MAS = y\nGEAR_TYPE = B\nREFORGE = 3\nCAP_EXP = z\nCAP_SPELL_HIT = 1 2\n",
       {{SettingProblem::kBadValue, "CAP_SPELL_HIT"},
        {SettingProblem::kBadValue, "CAP_EXP"},
        {SettingProblem::kBadValue, "REFORGE_DST"},
        {SettingProblem::kBadValue, "STAT_MAS"},
        {SettingProblem::kBadValue, "REFORGE"}}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    _reporter.errors.clear();
    EXPECT_FALSE(Read(c.text));
    // Comparing the full list also catches a problem that is reported twice or in addition to the
    // expected ones.
    EXPECT_EQ(_reporter.errors, Messages(c.shown));
  }
}

TEST_F(ReadAdvancedOptionsTest, MissingFile) {
  const std::string file = (_dir.path() / "none.txt").string();
  EXPECT_FALSE(ReadAdvancedOptions(file, _reporter));
  // For a file that cannot be opened, the text of the problem is the path, not a key.
  EXPECT_EQ(_reporter.errors, Messages({{SettingProblem::kOpen, file}}));
}

TEST_F(ReadAdvancedOptionsTest, ItemLimit) {
  // The limit is inclusive: exactly kMaxAdvancedItems blocks are still read without an error.
  const std::optional<Settings> settings = Read(ItemBlocks(kMaxAdvancedItems));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->items.size(), kMaxAdvancedItems);
  EXPECT_TRUE(_reporter.errors.empty());

  // One more is refused at its block, before its keys or any later report.
  const std::string file = _dir.Write("many.txt", ItemBlocks(kMaxAdvancedItems + 1) + "UNKNOWN = 1\n");
  EXPECT_FALSE(ReadAdvancedOptions(file, _reporter));
  EXPECT_EQ(_reporter.errors, Messages({{SettingProblem::kTooManyItems, file}}));
}

// A few MiB: flat keys at both ends, items, comments in between.
TEST_F(ReadAdvancedOptionsTest, LargeFile) {
  std::string text = "CAP_EXP = 781\n";
  const std::string comment = "// " + std::string(200, '-') + "\n";
  // The 25 comment lines have 204 bytes each, so an item takes at least 5100 bytes and the
  // thousand items pass 4 MiB. They also part the item's two stats, which must still end up in the
  // same item.
  for (size_t i = 0; i < kMaxAdvancedItems; ++i) {
    text += "GEAR_TYPE = I" + std::to_string(i) + "\nSTAT_MAS = " + std::to_string(i) + "\n";
    for (int k = 0; k < 25; ++k) text += comment;
    text += "STAT_HAS = 7\n";
  }
  text += "CURRENT_EXP = 12\nCAP_EXP = 1\n";
  // Guards the test itself: with a smaller item limit or shorter comments the text would no longer
  // be large, and this fails instead of passing quietly.
  ASSERT_GT(text.size(), size_t{4} << 20);
  const std::optional<Settings> settings = Read(text);
  ASSERT_TRUE(settings);
  // The first of two equal flat keys counts, even with megabytes between them: 781 stays and the
  // closing 1 is not used.
  EXPECT_EQ(settings->caps.exp, 781.0f);
  EXPECT_EQ(settings->ratings.exp, 12.0f);
  ASSERT_EQ(settings->items.size(), kMaxAdvancedItems);
  EXPECT_EQ(settings->items.back().label, "I999");
  // Haste is written after mastery but comes first here, as stats are kept in code order.
  EXPECT_EQ(StatsOf(settings->items.back()), (Stats{{STAT_HAS, 7}, {STAT_MAS, 999}}));
  EXPECT_TRUE(_reporter.errors.empty());
}

}  // namespace
