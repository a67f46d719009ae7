#ifndef REFORGE_CORE_REFORGE_CALCULATOR_H_
#define REFORGE_CORE_REFORGE_CALCULATOR_H_

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/armory_item.h"
#include "core/search_data.h"
#include "core/stat.h"
#include "platform/console.h"
#include "platform/critical_section.h"
#include "platform/event.h"

namespace platform {
class CHttpClientEx;
}

using ErrorCallback = void (*)(std::string text);
using InfoCallback = void (*)(std::string text, bool wait_key);
using SettingErrorCallback = void (*)(int32_t type, std::string text);
using ProgressCallback = void (*)(uint64_t done, uint64_t total);

// The whole state of one run. Its operations are spread over the
// subsystems (settings, optimizer, report); the object itself is the lock
// that the search workers share.
class ReforgeCalculator : public platform::CCriticalSectionEx {
 public:
  ReforgeCalculator();
  ~ReforgeCalculator() override;

  // Reads the inputs and prepares the search; false when loading stopped
  // (the reason has been reported).
  bool Load();
  // Evaluates every combination on all processors and decodes the winner
  // into `_best_equipment_vect`.
  void Search();
  // Scores one combination and offers it to the best record. Thread-safe.
  void Evaluate(uint64_t index);
  // The plan, one line per item. Colours go to `_console`.
  void PrintPlan(std::ostream& stream);

  void ReportError(const std::string& text);
  void ReportInfo(const std::string& text, bool wait_key);

  bool LoadAdvancedOption(const std::string& file_name);
  bool LoadCache(const std::string& file_name);
  bool LoadWeight(const std::string& file_name);
  bool LoadArmoryAddress(const std::string& file_name);
  // Reads the character, its talents and its items from the armory page at
  // `address` (the normalised address of armory.txt).
  bool ReadArmory(std::string address);
  // The parts of ReadArmory that read a page already fetched.
  void ReadTalentGroups(std::u16string_view page, const std::string& address);
  void ReadPrecision(std::u16string_view talent_page);
  // Race, ratings and the item list; `page` is the character page.
  void ReadCharacter(std::u16string page);
  // The item pass of ReadArmory: labels and stats from the cache or the
  // item pages, worn reforges applied, the expertise cap.
  bool ReadArmoryItems(platform::CHttpClientEx& client);
  // The character summary of an easy-mode run.
  void PrintSummary();
  bool PrepareSearch();

  std::vector<Equipment> _equipment_vect;
  std::vector<Equipment> _base_equipment_vect;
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
  // Read without the lock as a filter (through std::atomic_ref), written
  // under it.
  alignas(std::atomic_ref<float>::required_alignment) float _best_ep = 0.0f;
  uint64_t _best_index = 0;
  float _best_hit = 0.0f;
  float _best_exp = 0.0f;
  uint32_t _best_unreforged_count = 0;
  uint32_t _best_match_count = 0;
  // The best record is the worn configuration of the preparation, which the
  // search did not beat; the plan then shows the reforges worn now.
  bool _best_is_worn = false;
  ProgressCallback _progress_callback = nullptr;
  std::atomic<uint64_t> _next_index{0};
  // Combinations evaluated so far, for the progress display.
  std::atomic<uint64_t> _evaluated_count{0};
  uint64_t _case_count = 0;
  uint32_t _cpu_count = 0;
  uint32_t _thread_count = 0;
  uint32_t _finished_thread_count = 0;
  std::unique_ptr<platform::Event> _finish_event;
  ErrorCallback _error_callback = nullptr;
  InfoCallback _info_callback = nullptr;
  std::vector<ArmoryItem> _armory_item_vect;
  bool _use_easy_option = false;
  bool _use_armory = false;
  std::string _armory_address;
  std::vector<CachedItem> _cached_item_vect;
  std::vector<CachedItem> _used_cached_item_vect;
  bool _cache_loaded = false;
  int32_t _talent_spec = SPEC_NONE;
  std::string _talent_address;
  int32_t _precision_points = 0;
  std::vector<bool> _racial_weapon_vect;
  bool _racial_weapon_equipped = false;
  SettingErrorCallback _setting_error_callback = nullptr;
  std::map<int32_t, std::string> _stat_key_map;
  // Where the calculator's own colour changes go; the process console
  // unless a test puts a recorder there.
  platform::Console* _console;
};

// Host name of the web armory, set at build time.
extern const char* const kArmoryHost;

// Writes the plan to `file_name`, replacing the file. False, after
// reporting "<name> 쓰기 실패", when the file cannot be written whole.
bool WriteResult(const std::string& file_name, ReforgeCalculator& calculator);

#endif  // REFORGE_CORE_REFORGE_CALCULATOR_H_
