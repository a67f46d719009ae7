#ifndef REFORGE_CORE_REFORGE_CALCULATOR_H_
#define REFORGE_CORE_REFORGE_CALCULATOR_H_

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/stat.h"
#include "optimizer/best_record.h"
#include "optimizer/option_list.h"
#include "platform/console.h"
#include "platform/critical_section.h"
#include "platform/event.h"

// core/item.h; only the code that reads or fills the cache needs all of it.
struct CachedItem;

// The whole state of one run. Its operations are spread over the
// subsystems; the object itself is the lock that the search workers share.
//
// Threads: everything runs on the main thread except Search's workers. The
// workers read the search data without a lock and write only the best
// record and the finished-thread count, under the lock (see the members).
class ReforgeCalculator : public platform::CCriticalSectionEx {
 public:
  ReforgeCalculator();
  ~ReforgeCalculator() override;
  ReforgeCalculator(const ReforgeCalculator&) = delete;
  ReforgeCalculator& operator=(const ReforgeCalculator&) = delete;

  // Where each operation is defined:
  //   Load                                    core/load.cc
  //   PrintSummary                            core/summary.cc
  //   ReportError, ReportInfo, the record     core/reforge_calculator.cc
  //   LoadAdvancedOption                      settings/advanced_option.cc
  //   LoadCache                               settings/cache_file.cc
  //   LoadWeight                              settings/weight_file.cc
  //   LoadArmoryAddress                       settings/armory_address.cc
  //   ReadArmory                              armory/read_armory_calculator.cc
  //     (the stage itself: armory/read_armory.h)
  //   PrepareSearch                           optimizer/prepare_search.cc
  //   Evaluate, ScoreCodes                    optimizer/evaluate.cc
  //   Search                                  optimizer/search.cc (the
  //     workers: calculator_control.cc; the engines: exact_search.cc and
  //     search_kernel.cc)
  //   PrintPlan                               report/plan.cc
  // WriteResult (report/output_file.h) writes the plan to a file.

  // Reads the inputs and prepares the search; false when loading stopped
  // (the reason has been reported).
  bool Load();
  // Finds the best combination on all processors and decodes it into
  // `_best_equipment_vect`: the record that offering every index to
  // Evaluate in ascending order gives, found by the exact search (or, where
  // its bounds cannot be trusted, by the exhaustive kernel). REQUIRES: a
  // PrepareSearch that returned true. False, after reporting why, when no
  // result can be given: the full space with weights that leave too many
  // equal plans, or bounds that cannot be trusted over a space too large to
  // enumerate.
  bool Search();
  // Scores combination `index` (< `_case_count`) and offers it to the best
  // record: the later of two full ties wins. Thread-safe. This is the
  // reference: the search kernel that the workers run must end with the
  // record that offering every index here in ascending order gives, bit for
  // bit.
  void Evaluate(CombinationIndex index);
  // Scores one choice per item (`codes[i]` is a code of item i, not
  // necessarily one of its list) exactly as Evaluate does; the record's
  // index is 0. Changes nothing.
  BestRecord ScoreCodes(const std::vector<uint32_t>& codes) const;
  // The plan, one line per item. Colours go to `_console`.
  void PrintPlan(std::ostream& stream);

  void ReportError(const std::string& text);
  void ReportInfo(const std::string& text, bool wait_key);

  bool LoadAdvancedOption(const std::string& file_name);
  bool LoadCache(const std::string& file_name);
  bool LoadWeight(const std::string& file_name);
  bool LoadArmoryAddress(const std::string& file_name);
  // Reads the character, its talents and its items from the armory page at
  // `address` (the normalised address of armory.txt) into the fields below:
  // the worn reforges applied into the items' stats and named by position,
  // the expertise cap.
  bool ReadArmory(std::string address);
  // The character summary of an easy-mode run.
  void PrintSummary();
  bool PrepareSearch();

  // The best record, and setting it (`is_worn`: it is the worn
  // configuration that the preparation seeded). REQUIRES: the lock held,
  // or no search running.
  BestRecord GetBestRecord() const;
  void SetBestRecord(const BestRecord& record, bool is_worn);
  // Takes `record` if it replaces the best one, deciding full ties for the
  // higher index (which is what offering every index in order gives); the
  // worn seed counts as offered first. REQUIRES: the lock held, or no
  // search running.
  void MergeBestRecord(const BestRecord& record);

  // --- Inputs (loaders and armory readers) and search data (PrepareSearch).
  // Written only before the search; the workers read them without a lock.
  std::vector<Equipment> _equipment_vect;
  std::vector<Equipment> _base_equipment_vect;
  // Written by Search after every worker has ended.
  std::vector<Equipment> _best_equipment_vect;
  std::vector<float> _weight_vect;
  std::map<std::string, std::vector<float>> _weight_set_map;
  std::vector<uint32_t> _target_stat_vect;
  std::vector<OptionList> _option_vect;
  float _cap_yellow_hit = 0.0f;
  float _cap_spell_hit = 0.0f;
  float _cap_white_hit = 0.0f;
  float _cap_exp = 0.0f;
  float _current_hit = 0.0f;
  float _current_exp = 0.0f;
  float _current_ep = 0.0f;

  // --- The best record. Guarded by the lock; `_best_ep` is also read
  // without it, as a filter only (through std::atomic_ref). Use
  // GetBestRecord / SetBestRecord / MergeBestRecord.
  alignas(std::atomic_ref<float>::required_alignment) float _best_ep = 0.0f;
  CombinationIndex _best_index = 0;
  float _best_hit = 0.0f;
  float _best_exp = 0.0f;
  uint32_t _best_unreforged_count = 0;
  uint32_t _best_match_count = 0;
  // The record is the worn configuration of the preparation, which the
  // search did not beat; the plan then shows the reforges worn now.
  bool _best_is_worn = false;

  // Search every index with the exhaustive kernel instead of the exact
  // search: the reference that tests and benchmarks compare against. Only
  // for counts that fit 64 bits.
  bool _search_exhaustively = false;
  // The bounds the exact search may compute, and the combinations it may
  // score, before it gives up; 0: chosen by the size of the space. Tests
  // set it to reach the giving up, or to keep the search from it.
  uint64_t _exact_search_budget = 0;

  // --- Search progress and workers.
  ProgressCallback _progress_callback = nullptr;
  // The first work unit no worker has claimed yet (an index, or a prefix
  // of the exact search); workers advance it by blocks of units.
  std::atomic<uint64_t> _next_index{0};
  // Combinations decided so far, for the progress display.
  std::atomic<uint64_t> _evaluated_count{0};
  CombinationIndex _case_count = 0;
  uint32_t _cpu_count = 0;
  uint32_t _thread_count = 0;
  // Guarded by the lock; the worker that brings it to `_thread_count` sets
  // `_finish_event`.
  uint32_t _finished_thread_count = 0;
  std::unique_ptr<platform::Event> _finish_event;

  // --- Sinks (not owned) and the easy-mode inputs.
  ErrorCallback _error_callback = nullptr;
  InfoCallback _info_callback = nullptr;
  bool _use_easy_option = false;
  // "USE_FULL_SEARCH": search every reforge of every item, not only the
  // pruned option lists.
  bool _use_full_search = false;
  bool _use_armory = false;
  std::string _armory_address;
  std::vector<CachedItem> _cached_item_vect;
  std::vector<CachedItem> _used_cached_item_vect;
  bool _cache_loaded = false;
  int32_t _talent_spec = SPEC_NONE;
  int32_t _precision_points = 0;
  std::vector<bool> _racial_weapon_vect;
  bool _racial_weapon_equipped = false;
  SettingErrorCallback _setting_error_callback = nullptr;
  std::map<int32_t, std::string> _stat_key_map;
  // Where the calculator's own colour changes go. Not owned: the process
  // console, unless a test puts a recorder there that outlives the
  // calculator.
  platform::Console* _console;
};

#endif  // REFORGE_CORE_REFORGE_CALCULATOR_H_
