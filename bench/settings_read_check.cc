// Reads crafted settings files of about 16 MiB (kMaxSettingsFileBytes, the
// most the tool reads) and prints how long each read took: the settings
// reader must stay linear in the file, whatever the file holds. Run by
// hand; for the peak memory of the read alone, write a kind's file and
// read it in another run under /usr/bin/time -v.
//
//   settings_read_check [NAME]             crafts and reads (NAME: one kind)
//   settings_read_check --write NAME FILE  crafts the file only
//   settings_read_check --read FILE        reads the file only
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/reporter.h"
#include "settings/advanced_option.h"
#include "settings/settings_file.h"

namespace {

class CountingReporter : public Reporter {
 public:
  void Error(const std::string&) override { ++errors; }
  void Warning(const std::string&) override {}
  void Info(const std::string&) override {}
  int errors = 0;
};

// "<prefix><i><suffix>", built up so that GCC 12 sees no overlapping copy
// in a literal plus a string.
std::string Numbered(const char* prefix, size_t i, const char* suffix) {
  std::string text = prefix;
  text += std::to_string(i);
  text += suffix;
  return text;
}

// The flat keys of a character and `lines` made by `line` until the size
// is just under the limit.
std::string Filled(const std::string& head, const std::function<std::string(size_t)>& line) {
  std::string text = head;
  for (size_t i = 0;; ++i) {
    const std::string next = line(i);
    if (text.size() + next.size() > kMaxSettingsFileBytes) return text;
    text += next;
  }
}

const std::string kHead =
    "USE_EASY_OPTION = 0\nSTAT_WEIGHT_YELLOW_HIT = 2.21\nSTAT_WEIGHT_MAS = 1.28\nSTAT_WEIGHT_HAS = 1.38\n"
    "CAP_YELLOW_HIT = 241\nCAP_SPELL_HIT = 1127\nCAP_WHITE_HIT = 2523\nCAP_EXP = 781\n";

struct Crafted {
  const char* name;
  std::function<std::string()> text;
};

std::vector<Crafted> CraftedFiles() {
  return {
      {"comments",
       [] { return Filled(kHead, [](size_t) { return "// a comment line, the kind a user pastes in\n"; }); }},
      {"repeated flat key", [] { return Filled(kHead, [](size_t) { return "CAP_EXP = 781\n"; }); }},
      {"items with long comments",
       [] {
         return Filled(kHead, [](size_t i) {
           if (i % 16000 == 0) return Numbered("GEAR_TYPE = G", i / 16000, "\nSTAT_HIT = 156\nSTAT_MAS = 103\n");
           return std::string("// ------------------------------------------------------------\n");
         });
       }},
      {"shortest statements", [] { return Filled(kHead, [](size_t) { return "A=1\n"; }); }},
      // Refused (unknown keys), but parsed first: the most distinct keys.
      {"distinct keys", [] { return Filled(kHead, [](size_t i) { return Numbered("K", i, "=1\n"); }); }},
      // Refused at the item limit.
      {"too many items", [] { return Filled(kHead, [](size_t i) { return Numbered("GEAR_TYPE = G", i, "\n"); }); }},
  };
}

void Write(const Crafted& crafted, const std::filesystem::path& file) {
  const std::string text = crafted.text();
  std::ofstream(file, std::ios::binary) << text;
}

void Read(const char* name, const std::filesystem::path& file) {
  CountingReporter reporter;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<Settings> settings = ReadAdvancedOptions(file.string(), reporter);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%-26s %6.2f MiB  %7.3f s  %s, %zu items, %d errors\n", name,
              static_cast<double>(std::filesystem::file_size(file)) / (1 << 20), took.count(),
              settings ? "read" : "refused", settings ? settings->items.size() : 0, reporter.errors);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--read") {
    Read(args[1].c_str(), args[1]);
    return 0;
  }
  const bool write_only = args.size() == 3 && args[0] == "--write";
  const std::filesystem::path file = write_only
                                         ? std::filesystem::path(args[2])
                                         : std::filesystem::temp_directory_path() / "reforge-settings-read-check.txt";
  for (const Crafted& crafted : CraftedFiles()) {
    const std::string& only = write_only ? args[1] : (args.empty() ? std::string() : args[0]);
    if (!only.empty() && crafted.name != only) continue;
    Write(crafted, file);
    if (!write_only) Read(crafted.name, file);
  }
  if (!write_only) std::filesystem::remove(file);
  return 0;
}
