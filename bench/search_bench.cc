// Times the product's whole search on every gear set, with one thread and
// with one per processor, in combinations per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/gear_set.h"
#include "optimizer/search.h"
#include "platform/processor.h"

namespace {

// Reads and prepares the space anew in each iteration with the clock paused, so that only Search
// is timed. The thread count comes from the registered Arg.
void SearchGearSet(benchmark::State& state, std::filesystem::path folder) {
  const uint32_t threads = static_cast<uint32_t>(state.range(0));
  uint64_t combinations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::optional<SearchSpace> space = PrepareGearSet(folder);
    if (!space) {
      state.SkipWithError("gear set does not load");
      return;
    }
    SearchOptions options;
    options.threads = threads;
    SilentReporter reporter;
    state.ResumeTiming();
    const std::optional<SearchResult> result = Search(*space, options, reporter);
    // Adds the size of the whole space, whether or not the search scores every index in it.
    combinations += static_cast<uint64_t>(space->count);
    benchmark::DoNotOptimize(result);
  }
  // kIsRate divides the total by elapsed time: three iterations over 1,000,000 combinations in 0.5
  // s show 6,000,000 per second.
  state.counters["combinations/s"] = benchmark::Counter(static_cast<double>(combinations), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = DefaultGearRoot();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gear=", 7) == 0) root = argv[i] + 7;
  }
  const int processors = static_cast<int>(platform::ProcessorCount());
  for (const std::filesystem::path& folder : GearSetFolders(root)) {
    // Real time is needed because the default CPU time covers the calling thread alone and would
    // miss the workers.
    benchmark::RegisterBenchmark(("Search/" + folder.filename().string()).c_str(), SearchGearSet, folder)
        ->Arg(1)
        ->Arg(processors)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
