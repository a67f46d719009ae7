#include <algorithm>
#include <memory>
#include <vector>

#include "optimizer/calculator_control.h"
#include "optimizer/item_choice.h"

CalculatorControl::CalculatorControl(ReforgeCalculator* calculator, const SearchKernel* kernel)
    : _calculator(calculator), _kernel(kernel), _best(EmptyBestRecord()) {}

bool CalculatorControl::Run() {
  SearchBlocks(*_calculator, *_kernel, _best);
  return true;
}

void CalculatorControl::OnExit() {
  platform::ScopedLock lock(*_calculator);
  MergeBestRecord(*_calculator, _best);
  _exited = true;
  if (++_calculator->_finished_thread_count == _calculator->_thread_count) _calculator->_finish_event->Set();
}

void SearchBlocks(ReforgeCalculator& calculator, const SearchKernel& kernel, BestRecord& best) {
  const uint64_t total = calculator._case_count;
  const uint64_t block = CalculatorControl::BlockSize(total);
  for (;;) {
    const uint64_t begin = calculator._next_index.fetch_add(block);
    if (begin >= total) return;
    const uint64_t end = std::min(total, begin + block);
    kernel.EvaluateRange(begin, end, best);
    const uint64_t done = calculator._evaluated_count.fetch_add(end - begin) + (end - begin);
    if (calculator._progress_callback) calculator._progress_callback(done, total);
  }
}

void MergeBestRecord(ReforgeCalculator& calculator, const BestRecord& best) {
  const BestRecord current{calculator._best_ep,    calculator._best_match_count, calculator._best_unreforged_count,
                           calculator._best_index, calculator._best_hit,         calculator._best_exp};
  if (!best.Replaces(current)) return;
  // Offered one by one in index order, of fully tied combinations the
  // highest index would win; merging by that keeps the plan the same from
  // run to run, whatever the workers' timing. The seed of the preparation
  // counts as offered first.
  const bool full_tie = best.ep == current.ep && best.match_count == current.match_count &&
                        best.unreforged_count == current.unreforged_count;
  if (full_tie && !calculator._best_is_worn && best.index < current.index) return;
  calculator._best_ep = best.ep;
  calculator._best_match_count = best.match_count;
  calculator._best_unreforged_count = best.unreforged_count;
  calculator._best_index = best.index;
  calculator._best_hit = best.hit;
  calculator._best_exp = best.exp;
  calculator._best_is_worn = false;
}

namespace {

// The winning index as a plan; the worn reforges when the search found
// nothing that beats them.
void DecodeBest(ReforgeCalculator& c) {
  c._best_equipment_vect = c._base_equipment_vect;
  for (Equipment& item : c._best_equipment_vect) {
    item._src_pos = -1;
    item._dst_type = kNoStat;
  }
  if (c._best_is_worn) {
    for (size_t i = 0; i < c._best_equipment_vect.size(); ++i) {
      c._best_equipment_vect[i]._src_pos = c._equipment_vect[i]._src_pos;
      c._best_equipment_vect[i]._dst_type = c._equipment_vect[i]._dst_type;
    }
    return;
  }
  uint64_t rest = c._best_index;
  for (size_t i = 0; i < c._option_vect.size(); ++i) {
    const OptionList& options = c._option_vect[i];
    const uint32_t code = options._code_vect[rest / options._place_value];
    rest %= options._place_value;
    if (code != 0) {
      const ReforgeOfCode reforge = DecodeReforgeCode(code, c._target_stat_vect);
      c._best_equipment_vect[i]._src_pos = reforge.source_pos;
      c._best_equipment_vect[i]._dst_type = reforge.target;
    }
  }
}

}  // namespace

void ReforgeCalculator::Search() {
  const SearchKernel kernel(*this);
  std::vector<std::unique_ptr<CalculatorControl>> workers;
  uint32_t started = 0;
  for (uint32_t slot = 0; slot < _thread_count; ++slot) {
    workers.push_back(std::make_unique<CalculatorControl>(this, &kernel));
    if (workers.back()->Start()) {
      ++started;
    } else if (!workers.back()->HasExited()) {
      // No thread was created, so nothing will count this worker; without
      // this the finish event would never be set.
      platform::ScopedLock lock(*this);
      if (++_finished_thread_count == _thread_count) _finish_event->Set();
    }
  }
  if (started == 0) {
    BestRecord best = EmptyBestRecord();
    SearchBlocks(*this, kernel, best);
    platform::ScopedLock lock(*this);
    MergeBestRecord(*this, best);
  }
  if (_thread_count > 0) _finish_event->Wait(platform::kInfinite);
  for (auto& worker : workers) worker->Stop(platform::kInfinite);
  workers.clear();
  DecodeBest(*this);
}
