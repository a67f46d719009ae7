// Any bytes as a settings file: every reader must end, report through its
// reporter and never read or write outside what it owns.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/reporter.h"
#include "optimizer/evaluate.h"
#include "optimizer/prepare_search.h"
#include "optimizer/search.h"
#include "settings/advanced_option.h"
#include "settings/armory_address.h"
#include "settings/cache_file.h"
#include "settings/setting_reader.h"
#include "settings/weight_file.h"

namespace {

class IgnoringReporter : public Reporter {
 public:
  void Error(const std::string&) override {}
  void Warning(const std::string&) override {}
  void Info(const std::string&) override {}
};

// A file of the run's own, made once and gone when the run ends, so that
// the test command leaves nothing behind.
const char* FuzzFile() {
  static char path[] = "/tmp/reforge-fuzz-settings-XXXXXX";
  static const bool made = [] {
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(path); });
    return true;
  }();
  static_cast<void>(made);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzFile();
  if (FILE* out = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  IgnoringReporter reporter;
  {
    SettingReader reader(file, reporter);
    reader.GetBool("USE_EASY_OPTION");
    reader.GetInt("A");
    reader.GetUint("B");
    reader.GetFloat("C");
    reader.GetList("D");
    reader.SetBlockKey("GEAR_TYPE");
    for (int block = 0; block < 64 && reader.FindValue("GEAR_TYPE"); ++block) reader.GetFloat("STAT_HIT");
    reader.SetBlockKey("");
    reader.CheckKeys();
  }
  const std::optional<Settings> settings = ReadAdvancedOptions(file, reporter);
  ReadCache(file, reporter);
  ReadWeightSets(file, reporter);
  ReadArmoryAddress(file, reporter);
  if (settings && settings->items.size() <= 6) {
    Character character;
    character.caps = settings->caps;
    character.ratings = settings->ratings;
    character.items = settings->items;
    const std::optional<SearchSpace> space =
        PrepareSearch(character, settings->weights, settings->use_full_search, reporter, settings->keep_items);
    if (space && space->count <= 4096) {
      // Every index from the worn reforges on, and the search on one
      // worker: it must end with the record that every index gave.
      RunRecord looped(space->worn);
      for (CombinationIndex i = 0; i < space->count; ++i) looped.Merge(ScoreIndex(*space, i));
      SearchOptions options;
      const std::optional<SearchResult> result = Search(*space, options, reporter);
      if (result && !(result->record == looped.Record() && result->is_worn == looped.IsWorn())) __builtin_trap();
    }
  }
  return 0;
}
