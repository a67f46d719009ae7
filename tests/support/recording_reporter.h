#ifndef REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_
#define REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_

#include <string>
#include <vector>

#include "core/reporter.h"

// Keeps every report, by level, in the order they came: the message (the
// report's first line) in `errors` / `warnings`, and beside it what came
// under it (the place: file, line, text, hint; empty when nothing came).
class RecordingReporter : public Reporter {
 public:
  void Error(const std::string& text) override { Split(text, errors, error_places); }
  void Warning(const std::string& text) override { Split(text, warnings, warning_places); }
  void Info(const std::string& text) override { infos.push_back(text); }

  std::vector<std::string> errors;
  std::vector<std::string> error_places;
  std::vector<std::string> warnings;
  std::vector<std::string> warning_places;
  std::vector<std::string> infos;

 private:
  static void Split(const std::string& text, std::vector<std::string>& messages, std::vector<std::string>& places) {
    const size_t end = text.find('\n');
    messages.push_back(text.substr(0, end));
    places.push_back(end == std::string::npos ? "" : text.substr(end + 1));
  }
};

#endif  // REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_
