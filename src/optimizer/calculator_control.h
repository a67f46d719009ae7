#ifndef REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_
#define REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_

#include "core/reforge_calculator.h"
#include "optimizer/best_record.h"
#include "optimizer/search_engine.h"
#include "platform/thread.h"

// One search worker. It claims blocks of units from the calculator's shared
// counter until none is left, keeps its own best record, and on exit merges
// that record into the calculator's and counts itself; the last worker to
// end sets the finish event. Neither the calculator nor the engine is
// owned; both outlive the worker.
class CalculatorControl : public platform::CThreadEx {
 public:
  // `start` is the record the worker's own begins as (the engine may prune
  // against it).
  CalculatorControl(ReforgeCalculator* calculator, const SearchEngine* engine, const BestRecord& start);

  void OnExit() override;
  bool Run() override;

  // Whether OnExit has run (and so counted this worker).
  bool HasExited() const { return _exited; }

 private:
  ReforgeCalculator* const _calculator;
  const SearchEngine* const _engine;
  BestRecord _best;
  bool _exited = false;
};

// Claims blocks of units from `calculator._next_index` and searches them
// with `engine` into `best`, reporting progress per block, until none is
// left. The workers' loop; also run by the main thread when no worker
// started. Thread-safe.
void SearchBlocks(ReforgeCalculator& calculator, const SearchEngine& engine, BestRecord& best);

#endif  // REFORGE_OPTIMIZER_CALCULATOR_CONTROL_H_
