// Compares, per gear set, the reference search (one atomic claim, one
// Evaluate and one locked progress call per index), the exhaustive kernel
// and the exact search over the pruned lists, and the exact search over the
// full lists (USE_FULL_SEARCH), with one worker and with one per processor.
// Checks that the three searches of the pruned lists end with the same
// record. Times are of the search alone and of the whole run (loading the
// settings file, preparing, searching, writing the plan). Then synthetic
// equipments far larger than any gear set, and degenerate weights.
//
//   search_comparison [--gear=DIR] [--only=NAME] [--no-reference] [--no-extra]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "app/console_sinks.h"
#include "bench/gear_set.h"
#include "platform/critical_section.h"
#include "platform/processor.h"
#include "report/output_file.h"

namespace {

class NullConsole : public platform::Console {
 public:
  void Write(std::string_view) override {}
  void SetAttribute(uint16_t) override {}
  std::optional<platform::CursorPosition> GetCursor() override { return std::nullopt; }
  void SetCursor(platform::CursorPosition) override {}
  bool WaitKey() override { return false; }
};

NullConsole& Silent() {
  static NullConsole console;
  return console;
}

// The reference search's progress sink: the lock on every call, then the
// comparison.
void ReferenceProgress(uint64_t done, uint64_t total) {
  static platform::CCriticalSectionEx lock;
  static int last_shown = -1;
  const int shown =
      static_cast<int>(static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0));
  platform::ScopedLock hold(lock);
  if (shown > last_shown) last_shown = shown;
}

void ProductProgress(uint64_t done, uint64_t total) {
  static ProgressDisplay display(Silent());
  display.Show(done, total);
}

// Equal but for the index, which among full ties depends on the order in
// which several threads offer them to Evaluate.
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

using Maker = std::function<std::unique_ptr<ReforgeCalculator>(bool full)>;

void ReferenceSearch(ReforgeCalculator& c, uint32_t threads) {
  c._progress_callback = ReferenceProgress;
  std::vector<std::thread> workers;
  for (uint32_t t = 0; t < threads; ++t) {
    workers.emplace_back([&c] {
      for (;;) {
        const uint64_t index = c._next_index.fetch_add(1);
        if (index >= c._case_count) return;
        c.Evaluate(index);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

Outcome Run(const Maker& make, Method method, bool full, uint32_t threads) {
  Outcome outcome;
  const auto whole_start = Clock::now();
  std::unique_ptr<ReforgeCalculator> c = make(full);
  if (!c) {
    outcome.ok = false;
    return outcome;
  }
  c->_thread_count = threads;
  c->_search_exhaustively = method == Method::kKernel;
  c->_progress_callback = ProductProgress;
  const auto start = Clock::now();
  if (method == Method::kReference) {
    ReferenceSearch(*c, threads);
  } else {
    outcome.ok = c->Search();
  }
  outcome.search_ms = Milliseconds(start);
  const std::filesystem::path plan = std::filesystem::temp_directory_path() / "search_comparison_output.txt";
  c->_console = &Silent();
  if (method != Method::kReference) WriteResult(plan.string(), *c);
  outcome.whole_ms = Milliseconds(whole_start);
  outcome.record = c->GetBestRecord();
  outcome.count = c->_case_count;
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
std::unique_ptr<ReforgeCalculator> MakeLarger(const std::filesystem::path& folder, int extra, bool full) {
  auto c = std::make_unique<ReforgeCalculator>();
  if (!c->LoadAdvancedOption((folder / "setting" / "advanced.txt").string())) return nullptr;
  c->_use_full_search = full;
  const int32_t stats[][2] = {{STAT_CRI, STAT_HAS}, {STAT_HIT, STAT_MAS}, {STAT_HAS, STAT_EXP}, {STAT_CRI, STAT_MAS}};
  for (int k = 0; k < extra; ++k) {
    Equipment item;
    item._gear_type = "synthetic";
    item._stat_vect = {{stats[k % 4][0], 400.0f - 30.0f * k}, {stats[k % 4][1], 150.0f + 20.0f * k}};
    c->_equipment_vect.push_back(item);
  }
  if (!c->PrepareSearch()) return nullptr;
  return c;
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
    const Maker make = [&](bool full) {
      auto c = std::make_unique<ReforgeCalculator>();
      c->LoadAdvancedOption((root / "subtlety_phase4" / "setting" / "advanced.txt").string());
      for (float& w : c->_weight_vect) w = weight;
      c->_use_full_search = full;
      c->PrepareSearch();
      return c;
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

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = DefaultGearRoot();
  std::string only;
  bool extra = true;
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gear=", 7) == 0) root = argv[i] + 7;
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strcmp(argv[i], "--no-reference") == 0) options.reference = false;
    if (std::strcmp(argv[i], "--no-extra") == 0) extra = false;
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
  if (extra) Extra(root, options);
  std::printf("%s\n", identical ? "all records identical" : "RECORDS DIFFER");
  return identical ? 0 : 1;
}
