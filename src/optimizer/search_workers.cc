#include "optimizer/search_workers.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the workers of one search share.
struct WorkQueue {
  // The first unit no worker has claimed yet.
  std::atomic<uint64_t> next{0};
  // Guards `decided` and the calls to the progress sink, so that the sink
  // sees the counts in the order they grow: a worker that counted first
  // and reported last would otherwise hide a percentage behind a later
  // one. Taken once per block.
  std::mutex progress_lock;
  // Combinations (or units) decided so far.
  uint64_t decided = 0;
  // The first unit of the earliest block a worker gave up in; the unit
  // count while none has.
  std::atomic<uint64_t> undecided;
};

// Progress counts combinations decided where their count fits 64 bits,
// else units (all of one size, so the percentage is the same): what a unit
// counts for.
uint64_t ProgressScale(const SearchEngine& engine, CombinationIndex count) {
  return count <= std::numeric_limits<uint64_t>::max() ? static_cast<uint64_t>(engine.UnitSize()) : 1;
}

// Units claimed at once: small enough that workers end together and the
// progress display moves by less than a percent, large enough that
// claiming costs nothing. Each block costs a worker a call of the engine,
// which takes its scratch and admits the prefix of its first unit again:
// 1,024 blocks took a single worker about 30 us, a quarter of the sweep's
// median search over every reforge. So 128 blocks a worker, and at most
// 1,024 in all.
uint64_t BlockSize(uint64_t units, uint32_t threads) {
  const uint64_t blocks = std::min<uint64_t>(1024, 128 * uint64_t{std::max<uint32_t>(threads, 1)});
  return std::clamp<uint64_t>(units / blocks, 1, 1u << 16);
}

// One worker's loop: blocks of units until none is left.
void SearchBlocks(const SearchEngine& engine, CombinationIndex count, uint32_t threads, const SearchProgress& progress,
                  WorkQueue& queue, BestRecord& best) {
  const uint64_t units = engine.UnitCount();
  const uint64_t block = BlockSize(units, threads);
  const uint64_t scale = ProgressScale(engine, count);
  const uint64_t total = count <= std::numeric_limits<uint64_t>::max() ? static_cast<uint64_t>(count) : units;
  for (;;) {
    const uint64_t begin = queue.next.fetch_add(block);
    if (begin >= units) return;
    const uint64_t end = std::min(units, begin + block);
    engine.SearchUnits(begin, end, best);
    // The units a search gave up on are not decided, nor are those after:
    // the progress stops where the search did. A worker's blocks come in
    // ascending order, so every earlier one of its own was decided.
    if (engine.GaveUp()) {
      uint64_t earliest = queue.undecided.load();
      while (begin < earliest && !queue.undecided.compare_exchange_weak(earliest, begin)) {
      }
      return;
    }
    const std::lock_guard<std::mutex> hold(queue.progress_lock);
    queue.decided += (end - begin) * scale;
    if (progress) progress(queue.decided, total);
  }
}

}  // namespace

uint64_t RunSearchWorkers(const SearchEngine& engine, CombinationIndex count, uint32_t threads,
                          const BestRecord& start, const SearchProgress& progress, RunRecord& run, uint64_t first) {
  WorkQueue queue;
  const uint64_t units = engine.UnitCount();
  queue.next = std::min(first, units);
  queue.decided = queue.next.load() * ProgressScale(engine, count);
  queue.undecided = units;
  // Each record is written by its own worker alone until that has joined.
  std::vector<BestRecord> records(std::max<uint32_t>(threads, 1), start);
  std::vector<std::thread> workers;
  // One worker is the caller itself: a thread of its own cost more than a
  // search the bounds decide at once, the first one of a process most (the
  // sweep's median search over every reforge, one run to a process, 0.17
  // to 0.13 ms).
  for (uint32_t slot = 0; slot < threads && threads > 1; ++slot) {
    try {
      workers.emplace_back(SearchBlocks, std::cref(engine), count, threads, std::cref(progress), std::ref(queue),
                           std::ref(records[slot]));
    } catch (const std::system_error&) {
      // Fewer workers; the ones that started claim every unit.
      break;
    }
  }
  if (workers.empty()) SearchBlocks(engine, count, threads, progress, queue, records[0]);
  for (std::thread& worker : workers) worker.join();
  const size_t used = std::max<size_t>(workers.size(), 1);
  for (size_t slot = 0; slot < used; ++slot) run.Merge(records[slot]);
  return queue.undecided.load();
}
