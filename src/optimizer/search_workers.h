#ifndef REFORGE_OPTIMIZER_SEARCH_WORKERS_H_
#define REFORGE_OPTIMIZER_SEARCH_WORKERS_H_

#include <cstdint>
#include <functional>

#include "optimizer/best_record.h"
#include "optimizer/option_list.h"
#include "optimizer/search_engine.h"

// Told `done` of `total` after every block of units, from whichever worker
// ended the block, one call at a time and with `done` growing. A block at
// whose end the engine has given up is not told, nor is any after it.
using SearchProgress = std::function<void(uint64_t done, uint64_t total)>;

// Searches every unit of `engine` from unit `first` on (those before it
// are decided already, and the progress counts them so) on `threads`
// workers (std::thread), each claiming blocks of units from one shared
// counter until none is left and keeping its own record, which starts at
// `start`. Waits for all of them and merges their records into `run` (the
// order of the merges does not matter). Where `threads` is 1 (or 0), or no
// thread can be started, the calling thread does the work. A block is
// 1/(128 `threads`) of the units, but no less than 1/1024 of them, and
// from one to 65,536 units. `count` is the number of combinations
// of the space: progress counts combinations where it fits 64 bits, else
// units.
//
// Returns the unit from which on the search has not decided every unit:
// the engine's unit count where it did not give up, else the first unit of
// the earliest block a worker gave up in. A search made again within a new
// budget may begin there rather than prove the units before it once more.
uint64_t RunSearchWorkers(const SearchEngine& engine, CombinationIndex count, uint32_t threads,
                          const BestRecord& start, const SearchProgress& progress, RunRecord& run,
                          uint64_t first = 0);

#endif  // REFORGE_OPTIMIZER_SEARCH_WORKERS_H_
