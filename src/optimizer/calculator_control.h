#ifndef REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_
#define REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_

#include <algorithm>
#include <cstdint>

#include "core/reforge_calculator.h"
#include "optimizer/score.h"
#include "optimizer/search_kernel.h"
#include "platform/thread.h"

// One search worker. It claims blocks of consecutive indices from the
// calculator's shared counter until none is left, keeps its own best
// record, and on exit merges that record into the calculator's and counts
// itself; the last worker to end sets the finish event.
class CalculatorControl : public platform::CThreadEx {
 public:
  // Indices claimed at once: large enough that claiming and progress cost
  // nothing, small enough that workers end together and the progress
  // display moves by single percents.
  static uint64_t BlockSize(uint64_t case_count) { return std::clamp<uint64_t>(case_count / 1024, 1, 1u << 16); }

  CalculatorControl(ReforgeCalculator* calculator, const SearchKernel* kernel);

  void OnExit() override;
  bool Run() override;

  bool HasExited() const { return _exited; }

 private:
  ReforgeCalculator* const _calculator;
  const SearchKernel* const _kernel;
  BestRecord _best;
  bool _exited = false;
};

// The workers' loop, also run by the main thread when no worker started.
void SearchBlocks(ReforgeCalculator& calculator, const SearchKernel& kernel, BestRecord& best);

// Merges a worker's record into the calculator's; the caller holds the lock.
void MergeBestRecord(ReforgeCalculator& calculator, const BestRecord& best);

#endif  // REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_
