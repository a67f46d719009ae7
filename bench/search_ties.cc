// Times the exact search, one thread, on the inputs that make many plans
// equal: every weight 1.3, the three secondary weights equal, both hit
// tiers equal, on every gear set in both modes; a synthetic equipment of 26
// items over the full lists; and seeded random weights (uniform in [0, 3]
// with two decimals, some of them equal) on every gear set. Prints each
// time and the slowest of each kind.
//
//   search_ties [--gear=DIR] [--only=NAME] [--kind=equal|synthetic|random] [--vectors=N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "bench/gear_set.h"
#include "optimizer/search.h"

namespace {

using Clock = std::chrono::steady_clock;

// When the gear set can't be prepared, all three fields keep these defaults. When the search ran
// but gave no result, ms holds its real time while ok stays false and ep stays 0.
struct Timed {
  double ms = 0;
  bool ok = false;
  float ep = 0;
};

// Preparing the search space comes before the clock starts, so the time covers the call to Search
// alone and not the work of PrepareGearSet.
Timed TimeSearch(const GearSet& gear, bool full) {
  Timed timed;
  const std::optional<SearchSpace> space = PrepareGearSet(gear, full);
  if (!space) return timed;
  SearchOptions options;
  options.threads = 1;
  SilentReporter reporter;
  const auto start = Clock::now();
  const std::optional<SearchResult> result = Search(*space, options, reporter);
  timed.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  timed.ok = result.has_value();
  if (result) timed.ep = result->record.ep;
  return timed;
}

struct Slowest {
  double ms = 0;
  std::string what;
  void Note(double time, const std::string& name) {
    // The comparison takes equal times too, so a first time of 0 still records its name and a tie
    // goes to the later run. The comma keeps both assignments under the if.
    if (time >= ms) ms = time, what = name;
  }
};

void Report(const std::string& name, bool full, const Timed& t, Slowest& slowest) {
  std::printf("%-40s %-6s %9.3f ms%s EP %.3f\n", name.c_str(), full ? "full" : "pruned", t.ms, t.ok ? "" : " FAILED",
              t.ep);
  // Flushed so that each finished line shows before the next search starts, even when the output
  // goes to a pipe or file.
  std::fflush(stdout);
  slowest.Note(t.ms, name + (full ? " full" : " pruned"));
}

// Runs six searches for each gear set that can be read: three weight changes, each in pruned and
// full mode. A folder that can't be read is skipped.
void Equal(const std::vector<std::filesystem::path>& folders, Slowest& slowest) {
  const std::pair<const char*, std::function<void(Weights&)>> kinds[] = {
      {"every weight 1.3", [](Weights& w) { w.fill(1.3f); }},
      {"secondaries equal",
       [](Weights& w) {
         // The mean is rounded to two decimals: 1.28, 1.38 and 1.20 average 1.2867, which becomes
         // 1.29 for all three.
         const float mean = std::round((w[WEIGHT_MAS] + w[WEIGHT_HAS] + w[WEIGHT_CRI]) / 3 * 100) / 100;
         w[WEIGHT_MAS] = w[WEIGHT_HAS] = w[WEIGHT_CRI] = mean;
       }},
      {"hit tiers equal", [](Weights& w) { w[WEIGHT_SPELL_HIT] = w[WEIGHT_YELLOW_HIT]; }},
  };
  for (const std::filesystem::path& folder : folders) {
    std::optional<GearSet> gear = ReadGearSet(folder);
    if (!gear) continue;
    for (const auto& [label, change] : kinds) {
      // Each change starts from a fresh copy, so one kind of tie doesn't carry over into the next.
      GearSet changed = *gear;
      change(changed.weights);
      for (const bool full : {false, true}) {
        Report(folder.filename().string() + ", " + label, full, TimeSearch(changed, full), slowest);
      }
    }
  }
}

// A gear set with 11 more items of two or three stats, some of them copies
// of one another: 26 items.
void Synthetic(const std::filesystem::path& root, Slowest& slowest) {
  // The base set is found under the root by its fixed name, so --only has no effect here.
  std::optional<GearSet> gear = ReadGearSet(root / "subtlety_phase4");
  if (!gear) return;
  // A third entry of -1 means the item has only two stats.
  const int32_t stats[][3] = {{STAT_CRI, STAT_HAS, -1},
                              {STAT_HIT, STAT_MAS, -1},
                              {STAT_HAS, STAT_EXP, STAT_MAS},
                              {STAT_CRI, STAT_MAS, -1}};
  for (int k = 0; k < 11; ++k) {
    Item item{"synthetic", {}, std::nullopt};
    const int shape = k % 4;
    const int amount = k < 8 ? k / 2 : k;  // pairs of equal items first
    // The amount stays between 0 and 10, so the first stat lies between 400 and 100 and the second
    // between 150 and 350.
    item.stats.push_back({stats[shape][0], 400.0f - 30.0f * static_cast<float>(amount)});
    item.stats.push_back({stats[shape][1], 150.0f + 20.0f * static_cast<float>(amount)});
    if (stats[shape][2] >= 0) item.stats.push_back({stats[shape][2], 90.0f});
    // Puts the stats in order of type, whatever order the table row names them in.
    std::sort(item.stats.begin(), item.stats.end(), [](const StatValue& a, const StatValue& b) { return a.type < b.type; });
    gear->character.items.push_back(item);
  }
  Report("synthetic 26 items, own weights", true, TimeSearch(*gear, true), slowest);
  GearSet equal = *gear;
  equal.weights.fill(1.3f);
  Report("synthetic 26 items, every weight 1.3", true, TimeSearch(equal, true), slowest);
}

// The slowest array is indexed by the mode flag: 0 for pruned, 1 for full.
void Random(const std::vector<std::filesystem::path>& folders, int vectors, Slowest slowest[2]) {
  for (const std::filesystem::path& folder : folders) {
    std::optional<GearSet> gear = ReadGearSet(folder);
    if (!gear) continue;
    // Seeding from the folder name gives a gear set the same weights whichever other sets run. One
    // generator serves all its vectors, so raising --vectors keeps the earlier ones and adds more.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(folder.filename().string())));
    for (int v = 0; v < vectors; ++v) {
      GearSet changed = *gear;
      std::uniform_int_distribution<int> cents(0, 300);
      for (float& w : changed.weights) w = static_cast<float>(cents(random)) / 100;
      // Zeroed after the draw, so these three still use up random numbers like the other weights.
      changed.weights[WEIGHT_SPI] = changed.weights[WEIGHT_DOD] = changed.weights[WEIGHT_PAR] = 0;
      // Vectors 0, 10, 20 and so on get two equal weights; 5, 15, 25 and so on get three.
      if (v % 10 == 0) changed.weights[WEIGHT_HAS] = changed.weights[WEIGHT_MAS];
      if (v % 10 == 5) changed.weights[WEIGHT_CRI] = changed.weights[WEIGHT_HAS] = changed.weights[WEIGHT_MAS];
      for (const bool full : {false, true}) {
        const Timed t = TimeSearch(changed, full);
        const std::string name = folder.filename().string() + " #" + std::to_string(v);
        slowest[full].Note(t.ms, name);
        // Every run counts towards the slowest, but only failures and runs over 20 ms get a line
        // of their own.
        if (!t.ok || t.ms > 20) {
          std::printf("%s %s: %.3f ms%s\n", name.c_str(), full ? "full" : "pruned", t.ms, t.ok ? "" : " FAILED");
          std::fflush(stdout);
        }
      }
    }
  }
  for (const bool full : {false, true}) {
    std::printf("random weights, %s: slowest %.3f ms (%s)\n", full ? "full" : "pruned", slowest[full].ms,
                slowest[full].what.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = DefaultGearRoot();
  std::string only, kind;
  int vectors = 50;
  for (int i = 1; i < argc; ++i) {
    // The number is the length of the prefix, so the value starts right after the equals sign. A
    // repeated option overrides the earlier one, and unknown arguments are ignored.
    if (std::strncmp(argv[i], "--gear=", 7) == 0) root = argv[i] + 7;
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strncmp(argv[i], "--kind=", 7) == 0) kind = argv[i] + 7;
    if (std::strncmp(argv[i], "--vectors=", 10) == 0) vectors = std::atoi(argv[i] + 10);
  }
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : GearSetFolders(root)) {
    if (only.empty() || folder.filename() == only) folders.push_back(folder);
  }
  Slowest equal, synthetic, random[2];
  // An empty kind runs all three groups; a name that matches none runs nothing.
  if (kind.empty() || kind == "equal") {
    Equal(folders, equal);
    std::printf("equal weights: slowest %.3f ms (%s)\n", equal.ms, equal.what.c_str());
  }
  if (kind.empty() || kind == "synthetic") Synthetic(root, synthetic);
  if (kind.empty() || kind == "random") Random(folders, vectors, random);
  return 0;
}
