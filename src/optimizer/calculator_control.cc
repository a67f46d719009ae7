#include "optimizer/calculator_control.h"

#include <algorithm>

namespace {

// Indices claimed at once: large enough that claiming and progress cost
// nothing, small enough that workers end together and the progress display
// moves by single percents.
uint64_t BlockSize(uint64_t case_count) { return std::clamp<uint64_t>(case_count / 1024, 1, 1u << 16); }

}  // namespace

CalculatorControl::CalculatorControl(ReforgeCalculator* calculator, const SearchKernel* kernel)
    : _calculator(calculator), _kernel(kernel), _best(kEmptyBestRecord) {}

bool CalculatorControl::Run() {
  SearchBlocks(*_calculator, *_kernel, _best);
  return true;
}

void CalculatorControl::OnExit() {
  platform::ScopedLock lock(*_calculator);
  _calculator->MergeBestRecord(_best);
  _exited = true;
  if (++_calculator->_finished_thread_count == _calculator->_thread_count) _calculator->_finish_event->Set();
}

void SearchBlocks(ReforgeCalculator& calculator, const SearchKernel& kernel, BestRecord& best) {
  const uint64_t total = calculator._case_count;
  const uint64_t block = BlockSize(total);
  for (;;) {
    const uint64_t begin = calculator._next_index.fetch_add(block);
    if (begin >= total) return;
    const uint64_t end = std::min(total, begin + block);
    kernel.EvaluateRange(begin, end, best);
    const uint64_t done = calculator._evaluated_count.fetch_add(end - begin) + (end - begin);
    if (calculator._progress_callback) calculator._progress_callback(done, total);
  }
}
