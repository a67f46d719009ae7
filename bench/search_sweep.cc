// Times the product's search (one thread, or --threads) over many weights
// rather than each gear set's own: seeded random weight vectors on every
// gear set, over the pruned lists and over the full ones (USE_FULL_SEARCH);
// then weights that tie stats on purpose; then synthetic equipments of 16
// to 26 items.
// Times are of the search alone and of the whole run (reading the settings
// file, preparing, searching).
//
// How a search ended is told from what Search shows anyone who calls it:
// it answered (exact), it answered after a second pass of the workers
// (handed over: the progress count starts again from its first block, as
// it does when the exhaustive kernel takes over from the exact search), or
// it returned nothing (refused; the first error it reported is kept).
//
// A search cannot be stopped from outside, and with some of these inputs
// it takes hours: every run is made in a child process that is killed
// once it passes the time limit (stopped). A series of synthetic sizes
// skips the sizes after its first stopped one. Everything is seeded: the
// same build gives the same inputs and the same endings.
//
// The equal weights cover the largest pruned spaces the gear sets have:
// subtlety_phase4 with three secondary weights equal is 5.4 * 10^9
// combinations, combat_phase4 1.6 * 10^10.
//
// With --table, each run of the sweep also searches the table of what each
// count of changes buys, as the tool does after the plan (up to the plan's
// count, over the lists with the worn codes added, told the plan), and the
// plan's search and the table are each timed as the median of three runs:
// the figures are then the table's time over the plan's search's.
//
//   search_sweep [--gear=DIR] [--only=SET] [--vectors=N] [--vector=N] [--mode=pruned|full]
//                [--limit=SECONDS] [--no-sweep] [--no-equal] [--no-synthetic] [--table]
//                [--each=FILE] [--threads=N]
//
// --only: one gear set; --vectors: vectors per set (200); --vector: only
// that vector (to run one of the slowest again); --mode: one mode;
// --limit: seconds a run may take (60); --each: a line for every run of
// the sweep into FILE (set, mode, vector, search ms, with --table the
// table's ms or -, ending, combinations, with --table the plan's count
// of changes), so that two builds can be compared input by input;
// --threads: the searches' threads (1; the tool gives them every
// processor).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/gear_set.h"
#include "optimizer/prepare_search.h"
#include "optimizer/score.h"
#include "optimizer/search.h"
#include "platform/text.h"

namespace {

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

enum class Ending {
  kExact,        // the search answered in one pass
  kHandedOver,   // it answered after a second pass (the kernel decided)
  kRefused,      // Search returned nothing
  kNotPrepared,  // PrepareSearch returned nothing (the count is too large)
  kNotRead,      // the settings file does not load
  kStopped,      // killed at the time limit
  kCrashed,      // the child ended without a result
};
constexpr int kEndingCount = 7;

const char* EndingText(Ending ending) {
  switch (ending) {
    case Ending::kExact:
      return "exact";
    case Ending::kHandedOver:
      return "handed over";
    case Ending::kRefused:
      return "refused";
    case Ending::kNotPrepared:
      return "not prepared";
    case Ending::kNotRead:
      return "not read";
    case Ending::kStopped:
      return "stopped";
    case Ending::kCrashed:
      return "crashed";
  }
  return "?";
}

// One run's figures. Written by the child into a pipe as it is, so it holds
// no pointers.
struct Timed {
  double search_ms = 0;
  double whole_ms = 0;  // reading the settings file, preparing, searching
  CombinationIndex count = 0;
  uint64_t items = 0;
  Ending ending = Ending::kExact;
  float ep = 0;
  char error[240] = {};  // the first error reported, in CP949
  // With --table: the table's time, the plan's count of changes, and
  // whether the table's search gave up.
  double table_ms = 0;
  uint32_t changes = 0;
  bool table_gave_up = false;
};
static_assert(std::is_trivially_copyable_v<Timed>);

// Keeps the first error; the search reports why it refuses.
class FirstErrorReporter final : public Reporter {
 public:
  void Error(const std::string& text) override {
    if (_error.empty()) _error = text;
  }
  void Warning(const std::string&) override {}
  void Info(const std::string&) override {}
  const std::string& error() const { return _error; }

 private:
  std::string _error;
};

// What a run changes in the gear set once it is read: weights, items.
using Adjust = std::function<void(GearSet&)>;

// The median of three runs of `run`, in milliseconds.
double MedianOfThree(const std::function<void()>& run) {
  double times[3];
  for (double& time : times) {
    const auto start = Clock::now();
    run();
    time = Milliseconds(start);
  }
  std::sort(std::begin(times), std::end(times));
  return times[1];
}

// The table after the plan, as the tool searches it.
void TimeTable(const SearchSpace& space, const SearchResult& plan, uint32_t threads, Timed& timed) {
  for (const PlannedItem& item : plan.plan) timed.changes += item.kept ? 0 : 1;
  timed.table_ms = MedianOfThree([&] {
    const SearchSpace table_space = WithWornCodes(space);
    timed.table_gave_up =
        SearchChanges(table_space, timed.changes, threads, 0, KnownPlanOf(space, plan)).gave_up;
  });
}

Timed RunOnce(const std::filesystem::path& folder, const Adjust& adjust, bool full, bool table, uint32_t threads) {
  Timed timed;
  const auto whole_start = Clock::now();
  std::optional<GearSet> gear = ReadGearSet(folder);
  if (!gear) {
    timed.ending = Ending::kNotRead;
    return timed;
  }
  adjust(*gear);
  timed.items = gear->character.items.size();
  FirstErrorReporter reporter;
  const std::optional<SearchSpace> space = PrepareSearch(gear->character, gear->weights, full, reporter);
  if (!space) {
    timed.ending = Ending::kNotPrepared;
    timed.whole_ms = Milliseconds(whole_start);
    return timed;
  }
  timed.count = space->count;
  // Within one pass of the workers the count only grows; a second pass
  // starts from its first block again.
  uint64_t last_done = 0;
  int passes = 0;
  SearchOptions options;
  options.threads = threads;
  options.progress = [&](uint64_t done, uint64_t) {
    if (passes == 0 || done < last_done) ++passes;
    last_done = done;
  };
  const auto start = Clock::now();
  std::optional<SearchResult> result = Search(*space, options, reporter);
  timed.search_ms = Milliseconds(start);
  timed.whole_ms = Milliseconds(whole_start);
  if (table && result) {
    // Twice more, for the median of three; the same inputs end the same.
    options.progress = nullptr;
    double times[3] = {timed.search_ms, 0, 0};
    for (int again = 1; again < 3; ++again) {
      // Each run from where the first one started: the result held on
      // (with what its search made of the space) would take heap memory
      // that the run would otherwise find free, warm, and not fault in.
      result.reset();
      const auto restart = Clock::now();
      result = Search(*space, options, reporter);
      times[again] = Milliseconds(restart);
    }
    std::sort(std::begin(times), std::end(times));
    timed.search_ms = times[1];
    TimeTable(*space, *result, threads, timed);
  }
  if (!result) {
    timed.ending = Ending::kRefused;
  } else {
    timed.ending = passes > 1 ? Ending::kHandedOver : Ending::kExact;
    timed.ep = result->record.ep;
  }
  std::snprintf(timed.error, sizeof timed.error, "%s", reporter.error().c_str());
  return timed;
}

// A file descriptor, closed by its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (_fd >= 0) close(_fd);
  }
  int get() const { return _fd; }

 private:
  int _fd;
};

// Reads `size` bytes into `data` before `deadline`; false on end of file,
// an error or the deadline.
bool ReadBefore(int fd, char* data, size_t size, Clock::time_point deadline) {
  size_t got = 0;
  while (got < size) {
    const double left_ms = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
    if (left_ms <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::min(std::ceil(left_ms), 1e9)));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;  // the deadline is looked at again
    const ssize_t n = read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// RunOnce in a child process, killed once it passes `limit_ms`.
Timed RunLimited(const std::filesystem::path& folder, const Adjust& adjust, bool full, double limit_ms,
                 uint32_t threads, bool table = false) {
  Timed timed;
  int ends[2];
  if (pipe(ends) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const Descriptor reader(ends[0]);
  std::optional<Descriptor> writer(std::in_place, ends[1]);
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    const Timed result = RunOnce(folder, adjust, full, table, threads);
    const char* data = reinterpret_cast<const char*>(&result);
    size_t written = 0;
    while (written < sizeof result) {
      const ssize_t n = write(writer->get(), data + written, sizeof result - written);
      if (n <= 0) _exit(1);
      written += static_cast<size_t>(n);
    }
    _exit(0);
  }
  writer.reset();  // so that the child's end alone keeps the pipe open
  const bool done = ReadBefore(
      reader.get(), reinterpret_cast<char*>(&timed), sizeof timed,
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(limit_ms)));
  if (!done) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (done) return timed;
  timed = Timed{};
  // What the run was about: preparing alone takes a millisecond.
  if (std::optional<GearSet> gear = ReadGearSet(folder)) {
    adjust(*gear);
    timed.items = gear->character.items.size();
    if (const std::optional<SearchSpace> space = PrepareGearSet(*gear, full)) timed.count = space->count;
  }
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  timed.ending = killed ? Ending::kStopped : Ending::kCrashed;
  timed.search_ms = timed.whole_ms = killed ? limit_ms : Milliseconds(start);
  if (!killed && WIFSIGNALED(status)) std::snprintf(timed.error, sizeof timed.error, "signal %d", WTERMSIG(status));
  return timed;
}

std::string WeightsText(const Weights& weights) {
  std::string text;
  for (const float weight : weights) {
    char value[32];
    std::snprintf(value, sizeof value, "%s%g", text.empty() ? "" : " ", static_cast<double>(weight));
    text += value;
  }
  return text;
}

// How a run ended, with the error where it refused or crashed.
std::string EndingDetail(const Timed& timed) {
  std::string text = EndingText(timed.ending);
  if (timed.ending != Ending::kExact && timed.ending != Ending::kHandedOver && timed.error[0] != '\0') {
    text += " (" + platform::Cp949ToUtf8(timed.error) + ")";
  }
  return text;
}

// A stable hash of the set's name, so that a vector is the same whatever
// other sets the folder holds and with --only.
uint64_t NameHash(const std::string& name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// 0..n from the engine alone: the standard distributions may differ between
// libraries, the engine may not.
uint32_t Below(std::mt19937& engine, uint32_t n) {
  return static_cast<uint32_t>((static_cast<uint64_t>(engine()) * n) >> 32);
}

// Vector `number` of a set: each weight uniform in [0, 3] in hundredths;
// of every twenty vectors, two have two or three weights set exactly equal,
// one is in tenths and two are in eighths, which are exact in floats and
// tie sums of weighted amounts more often than decimals.
Weights RandomWeights(const std::string& set, int number) {
  const uint64_t hash = NameHash(set);
  std::seed_seq seed{static_cast<uint32_t>(hash), static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(number)};
  std::mt19937 engine(seed);
  const int kind = number % 20;
  const uint32_t steps = kind == 2 ? 10 : kind == 3 || kind == 4 ? 8 : 100;
  Weights weights{};
  for (float& weight : weights) {
    weight = static_cast<float>(Below(engine, 3 * steps + 1)) / static_cast<float>(steps);
  }
  if (kind == 0 || kind == 1) {
    // Two or three distinct positions, the first one's weight copied.
    std::array<uint32_t, kWeightCount> order;
    for (uint32_t k = 0; k < kWeightCount; ++k) order[k] = k;
    const uint32_t equal = 2 + Below(engine, 2);
    for (uint32_t k = 0; k < equal; ++k) std::swap(order[k], order[k + Below(engine, kWeightCount - k)]);
    for (uint32_t k = 1; k < equal; ++k) weights[order[k]] = weights[order[0]];
  }
  return weights;
}

struct Options {
  std::filesystem::path root;
  std::string only;
  int vectors = 200;
  int vector = -1;                          // only this one
  std::vector<bool> modes = {false, true};  // full
  double limit_ms = 60000.0;
  uint32_t threads = 1;  // of the searches
  bool table = false;    // the sweep also times the table
  std::string each;      // where every run's line goes (none: nowhere)
};

struct SweepRun {
  std::string set;
  int number = 0;
  bool full = false;
  Weights weights{};
  Timed timed;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

bool Searched(const Timed& timed) { return timed.ending != Ending::kNotRead && timed.ending != Ending::kNotPrepared; }

// The table's time over the plan's search's; none where the run has no
// table (no plan, or a table that gave up).
std::optional<double> TableRatio(const Timed& timed) {
  const bool planned = timed.ending == Ending::kExact || timed.ending == Ending::kHandedOver;
  if (!planned || timed.table_gave_up || timed.search_ms <= 0) return std::nullopt;
  return timed.table_ms / timed.search_ms;
}

void PrintRun(const SweepRun& run) {
  std::printf(
      "  %-22s %-6s #%-4d %10.3f ms (whole %10.3f ms) %22s combinations  %s\n      weights %s\n"
      "      again: search_sweep --only=%s --vector=%d --mode=%s --no-equal --no-synthetic\n",
      run.set.c_str(), run.full ? "full" : "pruned", run.number, run.timed.search_ms, run.timed.whole_ms,
      ToDecimal(run.timed.count).c_str(), EndingDetail(run.timed).c_str(), WeightsText(run.weights).c_str(),
      run.set.c_str(), run.number, run.full ? "full" : "pruned");
}

// ` exact 3, handed over 1, ...` and the line's end.
void PrintEndings(const int (&counts)[kEndingCount]) {
  for (int e = 0; e < kEndingCount; ++e) {
    std::printf("%s %s %d", e == 0 ? "" : ",", EndingText(static_cast<Ending>(e)), counts[e]);
  }
  std::printf("\n");
}

// With --table: the ratios of the runs, the tables that gave up and the
// runs of the highest ratio.
void PrintTableSummary(const std::vector<SweepRun>& runs) {
  std::vector<double> ratios;
  int over = 0, gave_up = 0;
  for (const SweepRun& run : runs) {
    gave_up += run.timed.table_gave_up;
    const std::optional<double> ratio = TableRatio(run.timed);
    if (!ratio) continue;
    ratios.push_back(*ratio);
    over += *ratio > 2.0;
  }
  std::printf("  table / plan search  p50 %6.2fx  p99 %6.2fx  max %6.2fx; over 2x: %d of %zu; table gave up: %d\n",
              Percentile(ratios, 0.5), Percentile(ratios, 0.99), Percentile(ratios, 1.0), over, ratios.size(),
              gave_up);
  std::vector<const SweepRun*> highest;
  for (const SweepRun& run : runs) {
    if (TableRatio(run.timed)) highest.push_back(&run);
  }
  std::sort(highest.begin(), highest.end(),
            [](const SweepRun* a, const SweepRun* b) { return *TableRatio(a->timed) > *TableRatio(b->timed); });
  highest.resize(std::min<size_t>(highest.size(), 5));
  std::printf("  highest ratios\n");
  for (const SweepRun* run : highest) {
    std::printf("  %-22s %-6s #%-4d plan %9.3f ms, table %9.3f ms (%.2fx), %u changes\n"
                "      again: search_sweep --only=%s --vector=%d --mode=%s --no-equal --no-synthetic --table\n",
                run->set.c_str(), run->full ? "full" : "pruned", run->number, run->timed.search_ms,
                run->timed.table_ms, *TableRatio(run->timed), run->timed.changes, run->set.c_str(), run->number,
                run->full ? "full" : "pruned");
  }
}

void PrintSummary(const char* mode, const std::vector<SweepRun>& runs, double limit_ms, bool table) {
  std::vector<double> search, whole;
  int endings[kEndingCount] = {};
  for (const SweepRun& run : runs) {
    ++endings[static_cast<int>(run.timed.ending)];
    if (!Searched(run.timed)) continue;
    search.push_back(run.timed.search_ms);
    whole.push_back(run.timed.whole_ms);
  }
  std::printf("\n%s: %zu runs\n", mode, runs.size());
  std::printf("  search     p50 %9.3f ms  p99 %9.3f ms  max %9.3f ms\n", Percentile(search, 0.5),
              Percentile(search, 0.99), Percentile(search, 1.0));
  std::printf("  whole run  p50 %9.3f ms  p99 %9.3f ms  max %9.3f ms\n", Percentile(whole, 0.5),
              Percentile(whole, 0.99), Percentile(whole, 1.0));
  // Every slow run so far has had two weights alike, which the scorer
  // rounds one by one: the figures without them show the rest apart.
  std::vector<double> untied;
  const SweepRun* slowest_untied = nullptr;
  for (const SweepRun& run : runs) {
    if (!Searched(run.timed) || WeightsTie(MakeScoreParams(Caps{}, Ratings{}, run.weights))) continue;
    untied.push_back(run.timed.search_ms);
    if (!slowest_untied || run.timed.search_ms > slowest_untied->timed.search_ms) slowest_untied = &run;
  }
  std::printf("  search, no two weights alike (%zu runs)  p50 %9.3f ms  p99 %9.3f ms  max %9.3f ms\n", untied.size(),
              Percentile(untied, 0.5), Percentile(untied, 0.99), Percentile(untied, 1.0));
  if (slowest_untied) PrintRun(*slowest_untied);
  std::printf("  endings:");
  PrintEndings(endings);
  if (table) PrintTableSummary(runs);
  if (endings[static_cast<int>(Ending::kStopped)] > 0) {
    std::printf("  (a stopped run counts as %.0f s, the limit: the figures above are lower bounds)\n",
                limit_ms / 1000.0);
  }
  std::vector<const SweepRun*> slowest;
  for (const SweepRun& run : runs) slowest.push_back(&run);
  std::sort(slowest.begin(), slowest.end(),
            [](const SweepRun* a, const SweepRun* b) { return a->timed.search_ms > b->timed.search_ms; });
  slowest.resize(std::min<size_t>(slowest.size(), 10));
  std::printf("  slowest searches (weights: yellow spell white hit, mas, has, exp, cri, spi, dod, par)\n");
  for (const SweepRun* run : slowest) PrintRun(*run);
  bool header = false;
  for (const SweepRun& run : runs) {
    if (run.timed.ending == Ending::kExact) continue;
    if (!header) std::printf("  every run that did not end exactly\n");
    header = true;
    PrintRun(run);
  }
  std::fflush(stdout);
}

// A line for each run, in the order of the sweep.
void WriteEachRun(const std::string& path, const std::vector<SweepRun> (&runs)[2]) {
  std::FILE* const file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "search_sweep: cannot write %s\n", path.c_str());
    return;
  }
  for (const std::vector<SweepRun>& mode : runs) {
    for (const SweepRun& run : mode) {
      std::fprintf(file, "%s %s %d %.4f ", run.set.c_str(), run.full ? "full" : "pruned", run.number,
                   run.timed.search_ms);
      if (TableRatio(run.timed)) {
        std::fprintf(file, "%.4f", run.timed.table_ms);
      } else {
        std::fprintf(file, "-");
      }
      std::fprintf(file, " %s %s %u\n", EndingText(run.timed.ending), ToDecimal(run.timed.count).c_str(),
                   run.timed.changes);
    }
  }
  std::fclose(file);
}

void Sweep(const std::vector<std::filesystem::path>& folders, const Options& options) {
  const int first = options.vector >= 0 ? options.vector : 0;
  const int last = options.vector >= 0 ? options.vector + 1 : options.vectors;
  std::printf("sweep: weight vectors %d to %d of every set, %u thread(s), at most %.0f s a run\n", first, last - 1,
              options.threads, options.limit_ms / 1000.0);
  std::printf("%-22s %-6s %10s %10s %6s %6s %6s%s\n", "set", "mode", "p50 ms", "max ms", "handed", "refused", "stopped",
              options.table ? "  table/plan p50    max" : "");
  std::vector<SweepRun> runs[2];  // [pruned, full]
  for (const std::filesystem::path& folder : folders) {
    const std::string set = folder.filename().string();
    for (const bool full : options.modes) {
      std::vector<double> times, ratios;
      int handed = 0, refused = 0, stopped = 0;
      for (int number = first; number < last; ++number) {
        const Weights weights = RandomWeights(set, number);
        const Timed timed = RunLimited(
            folder, [&](GearSet& gear) { gear.weights = weights; }, full, options.limit_ms, options.threads,
            options.table);
        times.push_back(timed.search_ms);
        if (const std::optional<double> ratio = TableRatio(timed)) ratios.push_back(*ratio);
        handed += timed.ending == Ending::kHandedOver;
        refused += timed.ending == Ending::kRefused;
        stopped += timed.ending == Ending::kStopped;
        runs[full].push_back(SweepRun{set, number, full, weights, timed});
      }
      std::printf("%-22s %-6s %10.3f %10.3f %6d %6d %6d", set.c_str(), full ? "full" : "pruned",
                  Percentile(times, 0.5), Percentile(times, 1.0), handed, refused, stopped);
      if (options.table) std::printf("  %9.2fx %6.2fx", Percentile(ratios, 0.5), Percentile(ratios, 1.0));
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  for (const bool full : options.modes) {
    PrintSummary(full ? "full lists" : "pruned lists", runs[full], options.limit_ms, options.table);
  }
  if (!options.each.empty()) WriteEachRun(options.each, runs);
}

struct WeightCase {
  const char* name;
  std::function<void(Weights&)> apply;
};

void SecondariesEqual(Weights& w) { w[WEIGHT_MAS] = w[WEIGHT_HAS] = w[WEIGHT_CRI] = 1.3f; }
// The two tiers the gear sets' hit lies between: past the yellow cap and
// past the spell cap.
void HitTiersEqual(Weights& w) { w[WEIGHT_SPELL_HIT] = w[WEIGHT_WHITE_HIT]; }

void InEighthsSecondariesEqual(Weights& w) {
  for (float& weight : w) weight = std::round(weight * 8) / 8;
  w[WEIGHT_MAS] = w[WEIGHT_HAS] = w[WEIGHT_CRI] = 1.25f;
}

const std::vector<WeightCase>& EqualCases() {
  static const std::vector<WeightCase> cases = {
      {"every weight 1.3", [](Weights& w) { w.fill(1.3f); }},
      {"mas = has = cri = 1.3", SecondariesEqual},
      {"spell hit = white hit", HitTiersEqual},
      {"both of the above",
       [](Weights& w) {
         SecondariesEqual(w);
         HitTiersEqual(w);
       }},
      // The same ties where every float step of the EP is exact (whole
      // amounts, caps and base ratings).
      {"every weight 1.25", [](Weights& w) { w.fill(1.25f); }},
      {"eighths, mas=has=cri", InEighthsSecondariesEqual},
  };
  return cases;
}

void PrintRow(const std::string& name, const char* weights, bool full, const Timed& timed) {
  std::printf("%-22s %-24s %-6s %3llu items %22s combinations %11.3f ms (whole %11.3f ms) %s EP %.2f\n", name.c_str(),
              weights, full ? "full" : "pruned", static_cast<unsigned long long>(timed.items),
              ToDecimal(timed.count).c_str(), timed.search_ms, timed.whole_ms, EndingDetail(timed).c_str(),
              static_cast<double>(timed.ep));
  std::fflush(stdout);
}

void EqualWeights(const std::vector<std::filesystem::path>& folders, const Options& options) {
  std::printf("\nequal weights, %u thread(s), at most %.0f s a run\n", options.threads, options.limit_ms / 1000.0);
  double slowest[2] = {};
  int endings[2][kEndingCount] = {};
  for (const std::filesystem::path& folder : folders) {
    for (const WeightCase& weight_case : EqualCases()) {
      for (const bool full : options.modes) {
        const Timed timed = RunLimited(
            folder, [&](GearSet& gear) { weight_case.apply(gear.weights); }, full, options.limit_ms,
            options.threads);
        PrintRow(folder.filename().string(), weight_case.name, full, timed);
        slowest[full] = std::max(slowest[full], timed.search_ms);
        ++endings[full][static_cast<int>(timed.ending)];
      }
    }
  }
  for (const bool full : options.modes) {
    std::printf("equal weights, %s: slowest search %.3f ms; endings:", full ? "full" : "pruned", slowest[full]);
    PrintEndings(endings[full]);
  }
}

// The base set's items repeated in order up to `size`.
void Repeat(GearSet& gear, size_t size) {
  const std::vector<Item> items = gear.character.items;
  gear.character.items.clear();
  for (size_t k = 0; k < size; ++k) gear.character.items.push_back(items[k % items.size()]);
}

// Equipments larger than any gear set, of the base set's items repeated in
// order (so from 16 items on some are there twice), with its own weights
// and with the equal ones. Full lists first, the goal's mode.
void Synthetic(const Options& options) {
  const std::string base_name = "combat_phase3";
  const std::filesystem::path base = options.root / base_name;
  std::printf("\nsynthetic equipments of %s's items repeated, %u thread(s), at most %.0f s a run\n",
              base_name.c_str(), options.threads, options.limit_ms / 1000.0);
  std::vector<WeightCase> cases = {{"own weights", [](Weights&) {}}};
  cases.insert(cases.end(), EqualCases().begin(), EqualCases().end());
  std::vector<bool> modes = options.modes;
  std::sort(modes.begin(), modes.end(), std::greater<bool>());
  for (const bool full : modes) {
    for (const WeightCase& weight_case : cases) {
      std::optional<size_t> stopped_at;
      for (size_t size = 16; size <= 26; ++size) {
        const std::string name = base_name + " x" + std::to_string(size);
        if (stopped_at) continue;
        const Timed timed = RunLimited(
            base,
            [&](GearSet& gear) {
              Repeat(gear, size);
              weight_case.apply(gear.weights);
            },
            full, options.limit_ms, options.threads);
        PrintRow(name, weight_case.name, full, timed);
        if (timed.ending == Ending::kStopped) stopped_at = size;
      }
      if (stopped_at && *stopped_at < 26) {
        std::printf("%-22s %-24s %-6s sizes %zu to 26 skipped: %zu items passed the limit\n", base_name.c_str(),
                    weight_case.name, full ? "full" : "pruned", *stopped_at + 1, *stopped_at);
      }
    }
  }
}

bool Flag(const char* argument, const char* name, const char*& value) {
  const size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0) return false;
  value = argument + length;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.root = DefaultGearRoot();
  bool sweep = true, equal = true, synthetic = true;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (Flag(argv[i], "--gear=", value)) {
      options.root = value;
    } else if (Flag(argv[i], "--only=", value)) {
      options.only = value;
    } else if (Flag(argv[i], "--vectors=", value)) {
      options.vectors = std::atoi(value);
    } else if (Flag(argv[i], "--vector=", value)) {
      options.vector = std::atoi(value);
    } else if (Flag(argv[i], "--mode=", value) &&
               (std::strcmp(value, "pruned") == 0 || std::strcmp(value, "full") == 0)) {
      options.modes = {std::strcmp(value, "full") == 0};
    } else if (Flag(argv[i], "--limit=", value) && std::atof(value) > 0) {
      options.limit_ms = std::atof(value) * 1000.0;
    } else if (std::strcmp(argv[i], "--no-sweep") == 0) {
      sweep = false;
    } else if (std::strcmp(argv[i], "--no-equal") == 0) {
      equal = false;
    } else if (std::strcmp(argv[i], "--no-synthetic") == 0) {
      synthetic = false;
    } else if (Flag(argv[i], "--threads=", value) && std::atoi(value) > 0) {
      options.threads = static_cast<uint32_t>(std::atoi(value));
    } else if (std::strcmp(argv[i], "--table") == 0) {
      options.table = true;
    } else if (Flag(argv[i], "--each=", value)) {
      options.each = value;
    } else {
      std::fprintf(stderr, "search_sweep: unknown argument %s (see the source's first comment)\n", argv[i]);
      return 2;
    }
  }
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : GearSetFolders(options.root)) {
    if (options.only.empty() || folder.filename() == options.only) folders.push_back(folder);
  }
  if (folders.empty()) {
    std::fprintf(stderr, "no gear set in %s\n", options.root.string().c_str());
    return 1;
  }
  if (sweep) Sweep(folders, options);
  if (equal) EqualWeights(folders, options);
  if (synthetic) Synthetic(options);
  return 0;
}
