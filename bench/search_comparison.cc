// Compares the reference search (one atomic claim, one Evaluate and one
// locked progress call per index) with the product's search, on every
// gear set and on a synthetic equipment of about a billion combinations,
// with one thread and with one per processor. Checks that both end with
// the same best record and prints combinations per second and the ratio.
//
//   search_comparison [--gear=DIR] [--only=NAME] [--no-synthetic]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/console_sinks.h"
#include "bench/gear_set.h"
#include "platform/processor.h"
#include "platform/critical_section.h"

namespace {

class NullConsole : public platform::Console {
 public:
  void Write(std::string_view) override {}
  void SetAttribute(uint16_t) override {}
  std::optional<platform::CursorPosition> GetCursor() override { return std::nullopt; }
  void SetCursor(platform::CursorPosition) override {}
  void WaitKey() override {}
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

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BestRecord ReferenceSearch(ReforgeCalculator& c, uint32_t threads, double& seconds) {
  c._progress_callback = ReferenceProgress;
  const auto start = std::chrono::steady_clock::now();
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
  seconds = Seconds(start);
  return c.GetBestRecord();
}

BestRecord ProductSearch(ReforgeCalculator& c, uint32_t threads, double& seconds) {
  c._progress_callback = ProductProgress;
  c._thread_count = threads;
  const auto start = std::chrono::steady_clock::now();
  c.Search();
  seconds = Seconds(start);
  return c.GetBestRecord();
}

using Factory = std::unique_ptr<ReforgeCalculator> (*)(const std::filesystem::path&);

// One equipment's row: reference and product, one thread and all threads.
bool Compare(const std::string& name, const std::function<std::unique_ptr<ReforgeCalculator>()>& make,
             uint32_t processors) {
  bool identical = true;
  for (const uint32_t threads : {1u, processors}) {
    double reference_seconds = 0, product_seconds = 0;
    std::unique_ptr<ReforgeCalculator> a = make();
    std::unique_ptr<ReforgeCalculator> b = make();
    const uint64_t count = a->_case_count;
    const BestRecord reference = ReferenceSearch(*a, threads, reference_seconds);
    const BestRecord product = ProductSearch(*b, threads, product_seconds);
    const bool same = SameScore(reference, product) && (threads > 1 || reference.index == product.index);
    identical = identical && same;
    const double reference_rate = count / reference_seconds, product_rate = count / product_seconds;
    std::printf("%-24s %13llu %3u  %9.1f  %9.1f  %7.1fx  %9.1f  %s  ep %.2f hit %.0f exp %.0f match %u unref %u\n",
                name.c_str(), static_cast<unsigned long long>(count), threads, reference_rate / 1e6, product_rate / 1e6,
                product_rate / reference_rate, product_rate / threads / 1e6, same ? "identical" : "DIFFERENT", product.ep,
                product.hit, product.exp, product.match_count, product.unreforged_count);
    if (!same) {
      std::printf("  reference: ep %.9g hit %.9g exp %.9g match %u unref %u index %llu\n", reference.ep, reference.hit,
                  reference.exp, reference.match_count, reference.unreforged_count, static_cast<unsigned long long>(reference.index));
    }
    std::fflush(stdout);
  }
  return identical;
}

// An equipment of about a billion combinations: a real gear set and one
// more item whose option list has the length that brings the count there.
std::unique_ptr<ReforgeCalculator> MakeSynthetic(const std::filesystem::path& folder) {
  const int32_t stats[] = {STAT_HIT, STAT_CRI, STAT_HAS, STAT_EXP, STAT_MAS};
  for (const int32_t first : stats) {
    for (const int32_t second : stats) {
      if (second <= first) continue;
      for (float amount = 50; amount <= 400; amount += 50) {
        auto c = std::make_unique<ReforgeCalculator>();
        if (!c->LoadAdvancedOption((folder / "setting" / "advanced.txt").string())) return nullptr;
        Equipment extra;
        extra._gear_type = "synthetic";
        extra._stat_vect = {{first, 400}, {second, amount}};
        c->_equipment_vect.push_back(extra);
        c->PrepareSearch();
        if (c->_case_count >= 800'000'000ull && c->_case_count <= 1'300'000'000ull) return c;
      }
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = DefaultGearRoot();
  std::string only;
  bool synthetic = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gear=", 7) == 0) root = argv[i] + 7;
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strcmp(argv[i], "--no-synthetic") == 0) synthetic = false;
  }
  const uint32_t processors = platform::ProcessorCount();
  std::printf("%-24s %13s %3s  %9s  %9s  %8s  %9s\n", "equipment", "combinations", "thr", "reference", "product", "ratio",
              "per thr");
  std::printf("%-24s %13s %3s  %9s  %9s  %8s  %9s\n", "", "", "", "M/s", "M/s", "", "M/s");
  bool identical = true;
  for (const std::filesystem::path& folder : GearSetFolders(root)) {
    if (!only.empty() && folder.filename() != only) continue;
    identical = Compare(
                    folder.filename().string(), [&] { return PrepareGearSet(folder); }, processors) &&
                identical;
  }
  if (synthetic && (only.empty() || only == "synthetic")) {
    const std::filesystem::path base = root / "combat_phase3";
    if (MakeSynthetic(base)) {
      identical = Compare(
                      "synthetic", [&] { return MakeSynthetic(base); }, processors) &&
                  identical;
    } else {
      std::printf("synthetic equipment could not be made from %s\n", base.string().c_str());
    }
  }
  std::printf("%s\n", identical ? "all records identical" : "RECORDS DIFFER");
  return identical ? 0 : 1;
}
