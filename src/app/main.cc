#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/console_reporter.h"
#include "app/progress_display.h"
#include "app/reading_progress_display.h"
#include "armory/read_armory.h"
#include "core/character.h"
#include "core/text_format.h"
#include "optimizer/prepare_search.h"
#include "optimizer/search.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/processor.h"
#include "report/cap_stats.h"
#include "report/output_file.h"
#include "report/plan.h"
#include "report/result_sections.h"
#include "report/summary.h"
#include "settings/advanced_option.h"
#include "settings/armory_address.h"
#include "settings/cache_file.h"
#include "settings/text_encoding.h"
#include "settings/weight_file.h"

namespace {

const char* const kTitle = "Tamsel의 도적 재연마 계산기 v0.8\n";

const char* const kUsage =
    "사용법: reforge [작업 폴더]\n"
    "        reforge --help | -h | /?\n"
    "        reforge --version\n"
    "\n"
    "도적이 착용한 아이템마다 EP가 가장 높아지는 재연마를 한 번에 찾아,\n"
    "화면과 작업 폴더의 output.txt에 보여 줍니다. 작업 폴더를 주지 않으면\n"
    "지금 폴더에서 일합니다. 읽는 파일은 모두 작업 폴더 안에 있습니다.\n"
    "  setting/advanced.txt  모드, 가중치, 상한, 현재 수치, 고급 모드의 아이템\n"
    "  setting/cache.txt     간편 모드: 아이템 페이지 대신 쓰는 아이템 정보 (없어도 됨)\n"
    "  setting/ep.txt        간편 모드: 특성마다의 가중치\n"
    "  armory.txt            간편 모드: 전투정보실의 캐릭터 주소\n"
    "\n"
    "종료 상태: 0 계산 완료, 255 불러오기나 계산이나 output.txt 쓰기 실패,\n"
    "           2 잘못된 명령줄.\n";

// What the command line asks for.
enum class Request { kRun, kHelp, kVersion, kBadArguments };

Request ReadArguments(const std::vector<platform::CommandLineArgument>& arguments, std::string& problem) {
  if (arguments.empty()) return Request::kRun;
  const std::string& first = arguments[0].text;
  if (arguments.size() == 1 && (first == "--help" || first == "-h" || first == "/?")) return Request::kHelp;
  if (arguments.size() == 1 && first == "--version") return Request::kVersion;
  if (arguments.size() > 1) {
    problem = "인수가 너무 많습니다.";
    return Request::kBadArguments;
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(arguments[0].path, error);
  if (std::filesystem::is_directory(status)) {
    std::filesystem::current_path(arguments[0].path, error);
    if (!error) return Request::kRun;
    problem = Format("%s 폴더로 옮겨 갈 수 없습니다.", first.c_str());
    return Request::kBadArguments;
  }
  // A file dropped on the .exe instead of its folder is the likely slip.
  problem = std::filesystem::exists(status) ? Format("%s: 폴더가 아니라 파일입니다.", first.c_str())
                                            : Format("%s: 그런 폴더가 없습니다.", first.c_str());
  return Request::kBadArguments;
}

// What the search is made for: the character and the weights that apply.
struct Subject {
  Character character;
  Weights weights{};
};

// The weights of the character's tree in setting/ep.txt; without a set for
// the tree the weights of setting/advanced.txt stay, and the user should
// know that they were not the tree's own.
Weights WeightsForTree(int32_t tree, const WeightSets& sets, const Weights& fallback, Reporter& reporter) {
  const char* const name = WeightSetName(tree);
  if (!name) return fallback;
  const auto set = sets.find(name);
  if (set != sets.end()) return set->second;
  reporter.Warning(
      Format("setting/ep.txt에 %s 특성의 가중치가 없어 setting/advanced.txt의 가중치를 사용합니다.", name));
  return fallback;
}

// Easy mode: the character from the armory, the weights of its tree.
std::optional<Subject> ReadFromArmory(const Settings& settings, platform::Console& console, Reporter& reporter) {
  // The cache stands in for item pages; one that fails to load is not used.
  const std::optional<std::vector<CachedItem>> cache = ReadCache("setting/cache.txt", reporter);
  const std::optional<std::string> address = ReadArmoryAddress("armory.txt", reporter);
  if (!address) return std::nullopt;
  const std::optional<WeightSets> sets = ReadWeightSets("setting/ep.txt", reporter);
  if (!sets) return std::nullopt;
  reporter.Info(Format("전투정보실 읽기 / 주소 : %s", SettingsTextForDisplay(*address).c_str()));
  ReadingProgressDisplay progress(console);
  PageReading reading;
  reading.progress = &progress;
  std::optional<Character> character =
      ReadArmory(*address, cache ? &*cache : nullptr, settings.caps, settings.ratings, reporter, reading);
  if (!character) return std::nullopt;
  if (character->talent_tree == SPEC_NONE) {
    reporter.Error("활성화된 주 특성이 없습니다.");
    return std::nullopt;
  }
  const Weights weights = WeightsForTree(character->talent_tree, *sets, settings.weights, reporter);
  ShowSummary(console, *character);
  return Subject{std::move(*character), weights};
}

// Advanced mode: everything from setting/advanced.txt.
Subject ReadFromSettings(const Settings& settings) {
  Subject subject;
  subject.character.caps = settings.caps;
  subject.character.ratings = settings.ratings;
  subject.character.items = settings.items;
  subject.weights = settings.weights;
  return subject;
}

// What each count of changes buys, up to the plan's count, by one
// count-limited search over the plan's lists with every worn code added:
// every item may keep what it wears, also where the pruned lists leave
// the worn code out. The plan's row is marked only where it is the plan
// (the pruned lists may miss a better plan of as many changes).
// Empty, after a warning, where weights tie too many plans for it.
ChangeTable ChangeTableOf(const SearchSpace& space, const SearchResult& result, uint32_t threads,
                          Reporter& reporter) {
  uint32_t plan_changes = 0;
  for (const PlannedItem& item : result.plan) plan_changes += item.kept ? 0 : 1;
  const SearchSpace table_space = WithWornCodes(space);
  // Where the lists are the plan's, its row is the plan itself.
  const ChangeRecords records = SearchChanges(table_space, plan_changes, threads, 0, KnownPlanOf(space, result));
  ChangeTable table;
  if (records.gave_up) {
    reporter.Warning("가중치가 같은 재연마 방법이 너무 많아 바꾸는 수마다의 EP는 계산하지 않았습니다.");
    return table;
  }
  for (size_t k = 0; k < records.rows.size(); ++k) {
    const std::vector<PlannedItem> plan = DecodePlan(table_space, records.rows[k], records.is_worn[k]);
    table.rows.push_back(ChangeRow{records.rows[k], ChangesOfPlan(space.items, plan)});
  }
  table.plan_row = table.rows.back().record.ep == result.record.ep ? plan_changes : table.rows.size();
  table.worn_ep = space.worn.ep;
  return table;
}

// What follows the plan: the result line, the stats against the caps and
// the EP each count of changes buys.
ResultSections SectionsOf(const SearchSpace& space, const SearchResult& result, const Caps& caps, uint32_t threads,
                          Reporter& reporter) {
  const BestRecord& plan = result.record;
  ResultSections sections;
  sections.result = ResultLine{plan.ep, space.worn.ep, plan.hit, plan.exp};
  sections.stats = MakeCapStats(space.items, result.plan, caps, Ratings{space.worn.hit, space.worn.exp},
                                Ratings{plan.hit, plan.exp});
  sections.changes = ChangeTableOf(space, result, threads, reporter);
  return sections;
}

void ShowResult(platform::Console& console, const std::vector<PlanLine>& plan, const ResultSections& sections,
                uint32_t start) {
  console.Write("----------------------\n");
  ShowPlan(console, plan);
  ShowResultSections(console, sections);
  const uint32_t elapsed = platform::MillisecondClock() - start;
  console.Write(Format("연산 시간 : %.3f 초\n", elapsed / 1000.0));
}

// The stages up to the plan, which is shown; returns what output.txt is to
// hold. Empty when one failed, after it said why.
std::optional<std::string> MakePlan(platform::Console& console, Reporter& reporter) {
  const std::optional<Settings> settings = ReadAdvancedOptions("setting/advanced.txt", reporter);
  if (!settings) return std::nullopt;
  const std::optional<Subject> subject =
      settings->use_easy_option ? ReadFromArmory(*settings, console, reporter) : ReadFromSettings(*settings);
  if (!subject) return std::nullopt;
  if (subject->character.items.empty()) {
    reporter.Error("장비 정보가 없습니다.");
    return std::nullopt;
  }
  // A plan for items the character does not wear as declared is no plan:
  // advanced mode searches these items, so their problems stop the run.
  if (!settings->use_easy_option && !settings->item_problems.empty()) {
    for (const std::string& problem : settings->item_problems) reporter.Error(problem);
    return std::nullopt;
  }
  const std::optional<SearchSpace> space =
      PrepareSearch(subject->character, subject->weights, settings->use_full_search, reporter, settings->keep_items);
  if (!space) return std::nullopt;

  const uint32_t threads = platform::ProcessorCount();
  console.Write(Format("프로세서(CPU)의 개수 : %u / 재연마 경우의 수 : %s\n", threads, ToDecimal(space->count).c_str()));
  const uint32_t start = platform::MillisecondClock();
  ProgressDisplay progress(console);
  SearchOptions options;
  options.threads = threads;
  options.progress = [&progress](uint64_t done, uint64_t total) { progress.Show(done, total); };
  options.max_changes = settings->max_changes;
  const std::optional<SearchResult> result = Search(*space, options, reporter);
  if (!result) return std::nullopt;
  const std::vector<PlanLine> plan = PlanLines(space->items, result->plan);
  const ResultSections sections = SectionsOf(*space, *result, subject->character.caps, threads, reporter);
  ShowResult(console, plan, sections, start);
  return OutputText(plan, sections);
}

// A failed run leaves output.txt as it was: one that is there holds the
// plan of an earlier run, which must not pass for this run's. Said last,
// before the run's one wait for a key.
void TellOutputFileIsOld(platform::Console& console) {
  std::error_code error;
  if (!std::filesystem::exists("output.txt", error)) return;
  console.Write("output.txt는 바뀌지 않았습니다. 들어 있는 것은 이전 실행의 계획입니다.\n");
}

int Run(platform::Console& console) {
  console.SetAttribute(platform::ATTR_BRIGHT_WHITE);
  console.Write(kTitle);
  console.SetAttribute(platform::ATTR_NORMAL);

  ConsoleReporter reporter(console);
  const std::optional<std::string> text = MakePlan(console, reporter);
  if (!text) {
    TellOutputFileIsOld(console);
    return -1;
  }
  // The plan is shown first: a file that cannot be written must not take
  // the result with it. Its failure is then shown below it.
  if (!WriteOutputFile("output.txt", *text, reporter)) return -1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Console& console = platform::StandardConsole();
  std::string problem;
  switch (ReadArguments(platform::CommandLineArguments(argc, argv), problem)) {
    case Request::kHelp:
      console.Write(kUsage);
      return 0;
    case Request::kVersion:
      console.Write(kTitle);
      return 0;
    case Request::kBadArguments:
      console.Write(Format("%s (reforge --help: 사용법)\n", problem.c_str()));
      // A window opened for a dropped file would close before it is read.
      if (console.OwnsWindow()) console.WaitKey();
      return 2;
    case Request::kRun:
      break;
  }
  // Whatever the run ends with stays on the screen until a key: a window
  // opened for the run closes with it.
  const int status = Run(console);
  console.WaitKey();
  return status;
}
