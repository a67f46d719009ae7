// Any bytes as a settings file: every reader must end, report through its
// reporter and never read or write outside what it owns.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/reforge_calculator.h"
#include "core/reporter.h"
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
    reader.SetBlockKey("GEAR_TYPE");
    for (int block = 0; block < 64 && reader.FindValue("GEAR_TYPE"); ++block) reader.GetFloat("STAT_HIT");
    reader.SetBlockKey("");
    reader.CheckKeys();
  }
  ReadAdvancedOptions(file, reporter);
  ReadCache(file, reporter);
  ReadWeightSets(file, reporter);
  ReadArmoryAddress(file, reporter);
  ReforgeCalculator calculator;
  if (calculator.LoadAdvancedOption(file) && calculator._equipment_vect.size() <= 6) {
    calculator.PrepareSearch();
    if (calculator._case_count <= 4096) {
      const BestRecord seed = calculator.GetBestRecord();
      const bool seed_is_worn = calculator._best_is_worn;
      for (uint64_t i = 0; i < calculator._case_count; ++i) calculator.Evaluate(i);
      // And the search, on one worker, from the same seed: it must end
      // with the record that every index gave.
      const BestRecord looped = calculator.GetBestRecord();
      calculator.SetBestRecord(seed, seed_is_worn);
      calculator._thread_count = 1;
      if (calculator.Search() && !(calculator.GetBestRecord() == looped)) __builtin_trap();
    }
  }
  calculator.LoadCache(file);
  calculator.LoadWeight(file);
  calculator.LoadArmoryAddress(file);
  return 0;
}
