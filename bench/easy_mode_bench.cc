// Times whole easy-mode runs of the built tool against the stand-in armory:
// a character of 16 items, none in the cache (18 pages), with every answer
// at once or held 300 ms. `--baseline=PATH` times another build of the tool
// beside it on the same armory and folder, e.g.
//   build/bench/easy_mode_bench --baseline=/work/baseline/build/reforge
// (Text here is UTF-8: this file is not built with CP949 literals.)
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gear_set.h"
#include "platform/text.h"
#include "tests/support/armory_pages.h"
#include "tests/support/stand_in_armory.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const kCharacterPath = "/wow/ko/character/realm/name/advanced";

// The item-page line of each stat an item of the gear set can have.
const char* EffectName(int32_t stat) {
  switch (stat) {
    case STAT_HIT: return "적중도";
    case STAT_CRI: return "치명타";
    case STAT_HAS: return "가속도";
    case STAT_EXP: return "숙련도";
    case STAT_MAS: return "특화도";
    default: return nullptr;
  }
}

// The item list's reforge id of `reforge`: seven per source stat, each
// towards one of the other seven in code order, from 113.
int ReforgeId(const Reforge& reforge) {
  const int target = reforge.target < reforge.source ? reforge.target : reforge.target - 1;
  return 113 + reforge.source * 7 + target;
}

// The gear set's character on the stand-in's pages and in a working folder
// that reads it in easy mode.
struct EasyModeCase {
  StandInArmory armory;
  TempDir folder;
};

void Arrange(EasyModeCase& c, const GearSet& gear) {
  armory_pages::Character character;
  character.hit = std::to_string(static_cast<int>(gear.character.ratings.hit));
  character.expertise = std::to_string(static_cast<int>(gear.character.ratings.exp));
  for (size_t i = 0; i < gear.character.items.size(); ++i) {
    const Item& item = gear.character.items[i];
    const std::string id = std::to_string(1000 + i);
    const std::string name = "아이템 " + id;
    std::string data = "i=" + id;
    if (item.worn) data += "&amp;re=" + std::to_string(ReforgeId(*item.worn));
    character.slots.push_back({"/wow/ko/item/" + id, name, data});
    std::vector<std::string> effects;
    for (const StatValue& stat : item.stats) {
      if (const char* effect = EffectName(stat.type)) {
        effects.push_back(std::string(effect) + " <span>" + std::to_string(static_cast<int>(stat.value)) + "</span>");
      }
    }
    c.armory.Serve("/wow/ko/item/" + id,
                   {200, armory_pages::ItemPage(name, platform::Cp949ToUtf8(item.label), effects)});
  }
  c.armory.Serve(kCharacterPath, {200, armory_pages::CharacterPage(character)});
  c.armory.Serve("/wow/ko/character/realm/name/talent/primary", {200, armory_pages::TalentPage("2")});
  c.folder.Write("setting/advanced.txt", "USE_EASY_OPTION = 1\n");
  c.folder.Write("setting/cache.txt", "");
  c.folder.Write("setting/ep.txt",
                 "STAT_WEIGHT_TYPE = ASSASSINATION\n"
                 "STAT_WEIGHT_YELLOW_HIT = 2.62\nSTAT_WEIGHT_SPELL_HIT = 2.06\nSTAT_WEIGHT_WHITE_HIT = 0.78\n"
                 "STAT_WEIGHT_MAS = 1.45\nSTAT_WEIGHT_HAS = 1.35\nSTAT_WEIGHT_EXP = 1.2\nSTAT_WEIGHT_CRI = 1.18\n");
  c.folder.Write("armory.txt", "http://armory.korea.example/wow/ko/character/realm/name/simple\n");
}

void RunTool(benchmark::State& state, EasyModeCase* c, const std::string& tool, double hold) {
  c->armory.HoldAnswers(hold);
  const std::string command = "cd '" + c->folder.path().string() + "' && http_proxy='" + c->armory.ProxyUrl() +
                              "' no_proxy= '" + tool + "' </dev/null >/dev/null 2>&1";
  for (auto _ : state) {
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> tools = {{"current", REFORGE_TOOL_PATH}};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--baseline=", 0) == 0) {
      tools.push_back({"baseline", argument.substr(11)});
    } else {
      rest.push_back(argv[i]);
    }
  }
  const std::optional<GearSet> gear = ReadGearSet(std::string(REFORGE_SOURCE_DIR) + "/tests/e2e/data/assassination_phase1");
  if (!gear || gear->character.items.size() != 16) return 1;
  static EasyModeCase c;
  Arrange(c, *gear);
  for (const double hold : {0.0, 0.3}) {
    for (const auto& [name, tool] : tools) {
      const std::string label = "EasyModeRun/hold_ms:" + std::to_string(static_cast<int>(hold * 1000)) + "/" + name;
      benchmark::RegisterBenchmark(label.c_str(), RunTool, &c, tool, hold)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(hold > 0 ? 5 : 30);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
