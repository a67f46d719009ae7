#ifndef REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_
#define REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_

#include <string>
#include <vector>

#include "core/reporter.h"

// Keeps every report, by kind, in the order they came.
class RecordingReporter final : public Reporter {
 public:
  void Error(const std::string& text) override { errors.push_back(text); }
  void Warning(const std::string& text) override { warnings.push_back(text); }
  void Info(const std::string& text) override { infos.push_back(text); }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<std::string> infos;
};

#endif  // REFORGE_TESTS_SUPPORT_RECORDING_REPORTER_H_
