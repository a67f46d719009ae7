#ifndef REFORGE_OPTIMIZER_SEARCH_ENGINE_H_
#define REFORGE_OPTIMIZER_SEARCH_ENGINE_H_

#include <cstdint>

#include "optimizer/best_record.h"

// What the search workers run: a search space cut into units of equal size
// that workers claim in blocks. Implementations are immutable during the
// search, so every method is safe to call from several threads at once.
class SearchEngine {
 public:
  virtual ~SearchEngine() = default;

  // The number of units.
  virtual uint64_t UnitCount() const = 0;
  // Combinations per unit; the progress display counts in these where the
  // count of combinations fits 64 bits.
  virtual CombinationIndex UnitSize() const = 0;
  // Decides units [begin, end): every combination in them is either offered
  // to `best` or proven unable to replace the best record. The record
  // `best` starts from is one the search may use to prune.
  virtual void SearchUnits(uint64_t begin, uint64_t end, BestRecord& best) const = 0;
  // Whether the engine stopped before deciding every unit it was given (an
  // exact search past its budget): from the call that returned so on, its
  // units are not decided.
  virtual bool GaveUp() const { return false; }
};

#endif  // REFORGE_OPTIMIZER_SEARCH_ENGINE_H_
