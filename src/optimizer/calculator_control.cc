#include "optimizer/calculator_control.h"

#include <algorithm>
#include <limits>

namespace {

// Indices claimed at once: large enough that claiming and progress cost
// nothing, small enough that workers end together and the progress display
// moves by single percents.
uint64_t BlockSize(uint64_t case_count) { return std::clamp<uint64_t>(case_count / 1024, 1, 1u << 16); }

}  // namespace

CalculatorControl::CalculatorControl(ReforgeCalculator* calculator, const SearchEngine* engine,
                                     const BestRecord& start)
    : _calculator(calculator), _engine(engine), _best(start) {}

bool CalculatorControl::Run() {
  SearchBlocks(*_calculator, *_engine, _best);
  return true;
}

void CalculatorControl::OnExit() {
  platform::ScopedLock lock(*_calculator);
  _calculator->MergeBestRecord(_best);
  _exited = true;
  if (++_calculator->_finished_thread_count == _calculator->_thread_count) _calculator->_finish_event->Set();
}

void SearchBlocks(ReforgeCalculator& calculator, const SearchEngine& engine, BestRecord& best) {
  const uint64_t units = engine.UnitCount();
  const uint64_t block = BlockSize(units);
  // Progress counts combinations decided where their count fits 64 bits,
  // else units (all of one size, so the percentage is the same).
  const bool by_combination = calculator._case_count <= std::numeric_limits<uint64_t>::max();
  const uint64_t scale = by_combination ? static_cast<uint64_t>(engine.UnitSize()) : 1;
  const uint64_t total = by_combination ? static_cast<uint64_t>(calculator._case_count) : units;
  for (;;) {
    const uint64_t begin = calculator._next_index.fetch_add(block);
    if (begin >= units) return;
    const uint64_t end = std::min(units, begin + block);
    engine.SearchUnits(begin, end, best);
    const uint64_t decided = (end - begin) * scale;
    const uint64_t done = calculator._evaluated_count.fetch_add(decided) + decided;
    if (calculator._progress_callback) calculator._progress_callback(done, total);
  }
}
