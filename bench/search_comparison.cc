// Compares, per gear set, the reference search (one atomic claim, one
// ScoreIndex, and one locked merge and progress call per index), the exhaustive kernel
// and the exact search over the pruned lists, and the exact search over the
// full lists (USE_FULL_SEARCH), with one worker and with one per processor.
// Checks that the three searches of the pruned lists end with the same
// record. Times are of the search alone and of the whole run (loading the
// settings file, preparing, searching, writing the plan). Then synthetic
// equipments far larger than any gear set, and degenerate weights.
//
// The table of what each count of changes buys is timed beside the plan's
// search, each the median of --repeat runs (9).
//
//   search_comparison [--gear=DIR] [--only=NAME] [--no-reference] [--no-extra] [--repeat=N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/progress_display.h"
#include "bench/gear_set.h"
#include "optimizer/evaluate.h"
#include "optimizer/search.h"
#include "platform/processor.h"
#include "report/output_file.h"
#include "report/plan.h"

namespace {

class NullConsole : public platform::Console {
 public:
  void Write(std::string_view) override {}
  void SetAttribute(uint16_t) override {}
  std::optional<platform::CursorPosition> GetCursor() override { return std::nullopt; }
  void SetCursor(platform::CursorPosition) override {}
  bool WaitKey() override { return false; }
  bool OwnsWindow() override { return false; }
};

NullConsole& Silent() {
  static NullConsole console;
  return console;
}

// Equal but for the index, which among full ties depends on the order in
// which several threads offer them to the reference.
bool SameScore(const BestRecord& a, const BestRecord& b) {
  return a.ep == b.ep && a.hit == b.hit && a.exp == b.exp && a.match_count == b.match_count &&
         a.unreforged_count == b.unreforged_count;
}

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

enum class Method { kReference, kKernel, kExact };

struct Outcome {
  double search_ms = 0;
  double whole_ms = 0;  // loading, preparing, searching and writing the plan
  BestRecord record{};
  CombinationIndex count = 0;
  bool ok = true;
};

using Maker = std::function<std::optional<SearchSpace>(bool full)>;

// Every index on `threads` threads, each claimed alone, scored, and offered
// under one lock with a locked progress count.
BestRecord ReferenceSearch(const SearchSpace& space, uint32_t threads) {
  std::mutex lock;
  RunRecord run(space.worn);
  std::atomic<float> best_ep{space.worn.ep};
  std::atomic<uint64_t> next{0};
  uint64_t done = 0;
  int last_shown = -1;
  const uint64_t count = static_cast<uint64_t>(space.count);
  std::vector<std::thread> workers;
  for (uint32_t t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const uint64_t index = next.fetch_add(1);
        if (index >= count) return;
        const BestRecord offer = ScoreIndex(space, index);
        const std::lock_guard<std::mutex> hold(lock);
        if (!(offer.ep < best_ep.load(std::memory_order_relaxed))) {
          run.Merge(offer);
          best_ep.store(run.Record().ep, std::memory_order_relaxed);
        }
        const int shown = static_cast<int>(
            static_cast<float>(static_cast<double>(++done) / static_cast<double>(count) * 100.0));
        if (shown > last_shown) last_shown = shown;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return run.Record();
}

Outcome Run(const Maker& make, Method method, bool full, uint32_t threads) {
  Outcome outcome;
  const auto whole_start = Clock::now();
  const std::optional<SearchSpace> space = make(full);
  if (!space) {
    outcome.ok = false;
    return outcome;
  }
  outcome.count = space->count;
  const auto start = Clock::now();
  if (method == Method::kReference) {
    outcome.record = ReferenceSearch(*space, threads);
    outcome.search_ms = Milliseconds(start);
    outcome.whole_ms = Milliseconds(whole_start);
    return outcome;
  }
  ProgressDisplay display(Silent());
  SearchOptions options;
  options.threads = threads;
  options.exhaustive = method == Method::kKernel;
  options.progress = [&display](uint64_t done, uint64_t total) { display.Show(done, total); };
  SilentReporter reporter;
  const std::optional<SearchResult> result = Search(*space, options, reporter);
  outcome.search_ms = Milliseconds(start);
  outcome.ok = result.has_value();
  if (result) {
    const std::filesystem::path plan = std::filesystem::temp_directory_path() / "search_comparison_output.txt";
    WriteOutputFile(plan.string(), PlanText(PlanLines(space->items, result->plan)), reporter);
    outcome.record = result->record;
  }
  outcome.whole_ms = Milliseconds(whole_start);
  return outcome;
}

struct Options {
  bool reference = true;
  uint32_t processors = 1;
};

void PrintHeader() {
  std::printf("%-22s %3s %12s | %12s %12s | %10s %10s | %10s %10s | %20s %10s %10s %s\n", "equipment", "thr",
              "combinations", "reference", "(whole)", "kernel", "(whole)", "exact", "(whole)", "full combinations",
              "full", "(whole)", "EP: pruned / full");
}

// One equipment's rows; false when the records differ.
bool Compare(const std::string& name, const Maker& make, const Options& options, double totals[2][2]) {
  bool identical = true;
  for (const uint32_t threads : {1u, options.processors}) {
    const int row = threads == 1 ? 0 : 1;
    std::optional<Outcome> reference;
    if (options.reference) reference = Run(make, Method::kReference, false, threads);
    const Outcome kernel = Run(make, Method::kKernel, false, threads);
    const Outcome exact = Run(make, Method::kExact, false, threads);
    const Outcome full = Run(make, Method::kExact, true, threads);
    bool same = SameScore(kernel.record, exact.record) && kernel.record.index == exact.record.index;
    if (reference) {
      same = same && SameScore(reference->record, exact.record) &&
             (threads > 1 || reference->record.index == exact.record.index);
    }
    identical = identical && same;
    if (reference) {
      totals[row][0] += reference->whole_ms;
      totals[row][1] += exact.whole_ms;
    }
    char reference_text[64] = "-", reference_whole[64] = "-";
    if (reference) {
      std::snprintf(reference_text, sizeof reference_text, "%.1f ms", reference->search_ms);
      std::snprintf(reference_whole, sizeof reference_whole, "%.1f ms", reference->whole_ms);
    }
    std::printf("%-22s %3u %12s | %12s %12s | %7.1f ms %7.1f ms | %7.3f ms %7.3f ms | %20s %7.3f ms %7.3f ms %.2f / %.2f%s %s\n",
                name.c_str(), threads, ToDecimal(exact.count).c_str(), reference_text, reference_whole,
                kernel.search_ms, kernel.whole_ms, exact.search_ms, exact.whole_ms, ToDecimal(full.count).c_str(),
                full.search_ms, full.whole_ms, exact.record.ep, full.record.ep, full.ok ? "" : " (gave up)",
                same ? "identical" : "DIFFERENT");
    std::fflush(stdout);
  }
  return identical;
}

// A gear set with `extra` more items of two stats each.
std::optional<SearchSpace> MakeLarger(const std::filesystem::path& folder, int extra, bool full) {
  std::optional<GearSet> gear = ReadGearSet(folder);
  if (!gear) return std::nullopt;
  const int32_t stats[][2] = {{STAT_CRI, STAT_HAS}, {STAT_HIT, STAT_MAS}, {STAT_HAS, STAT_EXP}, {STAT_CRI, STAT_MAS}};
  for (int k = 0; k < extra; ++k) {
    gear->character.items.push_back(Item{
        "synthetic", {{stats[k % 4][0], 400.0f - 30.0f * k}, {stats[k % 4][1], 150.0f + 20.0f * k}}, std::nullopt});
  }
  return PrepareGearSet(*gear, full);
}

void Extra(const std::filesystem::path& root, const Options& options) {
  const std::filesystem::path base = root / "combat_phase3";
  std::printf("\nsynthetic equipments (exact search; the kernel where it can be run)\n");
  for (const auto& [extra, full] : {std::pair{3, false}, std::pair{4, true}}) {
    for (const uint32_t threads : {1u, options.processors}) {
      const Maker make = [&](bool f) { return MakeLarger(base, extra, f); };
      const Outcome exact = Run(make, Method::kExact, full, threads);
      std::printf("combat_phase3 + %d items %s %3u thr: %s combinations, exact %.3f ms, EP %.2f\n", extra,
                  full ? "full  " : "pruned", threads, ToDecimal(exact.count).c_str(), exact.search_ms,
                  exact.record.ep);
      if (!full && threads > 1) {
        const Outcome kernel = Run(make, Method::kKernel, false, threads);
        std::printf("    kernel %.1f ms, %s\n", kernel.search_ms,
                    kernel.record == exact.record ? "identical" : "DIFFERENT");
      }
      std::fflush(stdout);
    }
  }

  std::printf("\ndegenerate weights on subtlety_phase4\n");
  for (const float weight : {0.0f, 1.0f, 1.3f}) {
    const Maker make = [&](bool full) -> std::optional<SearchSpace> {
      std::optional<GearSet> gear = ReadGearSet(root / "subtlety_phase4");
      if (!gear) return std::nullopt;
      gear->weights.fill(weight);
      return PrepareGearSet(*gear, full);
    };
    for (const uint32_t threads : {1u, options.processors}) {
      const Outcome kernel = Run(make, Method::kKernel, false, threads);
      const Outcome exact = Run(make, Method::kExact, false, threads);
      const Outcome full = Run(make, Method::kExact, true, threads);
      std::printf("all weights %.1f %3u thr: pruned %s combinations, kernel %.1f ms, exact %.1f ms (%s); full %s: %.1f ms%s\n",
                  weight, threads, ToDecimal(exact.count).c_str(), kernel.search_ms, exact.search_ms,
                  kernel.record == exact.record ? "identical" : "DIFFERENT", ToDecimal(full.count).c_str(),
                  full.search_ms, full.ok ? "" : ", stopped with the message that the weights leave too many equal plans");
      std::fflush(stdout);
    }
  }
}

// The median of `repeats` runs of `run`, in milliseconds: one run of a
// search under a millisecond is at the mercy of the machine.
double MedianMilliseconds(uint32_t repeats, const std::function<void()>& run) {
  std::vector<double> times;
  for (uint32_t r = 0; r < std::max<uint32_t>(repeats, 1); ++r) {
    const auto start = Clock::now();
    run();
    times.push_back(Milliseconds(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The plan's own search and then the table of what each count of changes
// buys up to the plan's count (over the lists with the worn codes added,
// told the plan as the run tells it), on one thread: the run's time without and with the table, each the
// median of `repeats` runs.
bool TableTimes(const std::string& name, const Maker& make, uint32_t repeats) {
  bool within = true;
  for (const bool full : {false, true}) {
    const std::optional<SearchSpace> space = make(full);
    if (!space) continue;
    SilentReporter reporter;
    SearchOptions options;
    std::optional<SearchResult> result;
    const double plan_ms = MedianMilliseconds(repeats, [&] { result = Search(*space, options, reporter); });
    if (!result) continue;
    uint32_t changes = 0;
    for (const PlannedItem& item : result->plan) changes += item.kept ? 0 : 1;
    ChangeRecords records;
    const double table_ms = MedianMilliseconds(repeats, [&] {
      const SearchSpace table_space = WithWornCodes(*space);
      records = SearchChanges(table_space, changes, 1, 0, KnownPlanOf(*space, *result));
    });
    within = within && table_ms <= 2 * plan_ms;
    std::printf("%-22s %-6s changes %2u: plan %8.3f ms, table %8.3f ms (%.2fx), with the table %8.3f ms%s\n",
                name.c_str(), full ? "full" : "pruned", changes, plan_ms, table_ms, table_ms / plan_ms,
                plan_ms + table_ms, records.rows.back().ep == result->record.ep ? "" : " (last row above the plan)");
    std::fflush(stdout);
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = DefaultGearRoot();
  std::string only;
  bool extra = true;
  uint32_t repeats = 9;
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gear=", 7) == 0) root = argv[i] + 7;
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strcmp(argv[i], "--no-reference") == 0) options.reference = false;
    if (std::strcmp(argv[i], "--no-extra") == 0) extra = false;
    if (std::strncmp(argv[i], "--repeat=", 9) == 0) repeats = static_cast<uint32_t>(std::atoi(argv[i] + 9));
  }
  options.processors = platform::ProcessorCount();
  PrintHeader();
  bool identical = true;
  double totals[2][2] = {};  // [one thread, all][reference, exact], whole runs
  for (const std::filesystem::path& folder : GearSetFolders(root)) {
    if (!only.empty() && folder.filename() != only) continue;
    const Maker make = [&folder](bool full) { return PrepareGearSet(folder, full); };
    identical = Compare(folder.filename().string(), make, options, totals) && identical;
  }
  if (options.reference) {
    std::printf("whole runs over the sets, reference / exact: one thread %.0f ms / %.1f ms = %.0fx; all threads %.0f ms / %.1f ms = %.0fx\n",
                totals[0][0], totals[0][1], totals[0][0] / totals[0][1], totals[1][0], totals[1][1],
                totals[1][0] / totals[1][1]);
  }
  std::printf("\nthe table of what each count of changes buys, one thread\n");
  bool within = true;
  for (const std::filesystem::path& folder : GearSetFolders(root)) {
    if (!only.empty() && folder.filename() != only) continue;
    const Maker make = [&folder](bool full) { return PrepareGearSet(folder, full); };
    within = TableTimes(folder.filename().string(), make, repeats) && within;
  }
  std::printf("%s\n", within ? "every table within twice the plan's search" : "SOME TABLE TAKES MORE THAN TWICE THE PLAN'S SEARCH");
  if (extra) Extra(root, options);
  std::printf("%s\n", identical ? "all records identical" : "RECORDS DIFFER");
  return identical ? 0 : 1;
}
