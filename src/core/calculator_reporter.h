#ifndef REFORGE_CORE_CALCULATOR_REPORTER_H_
#define REFORGE_CORE_CALCULATOR_REPORTER_H_

#include <string>

#include "core/reforge_calculator.h"
#include "core/reporter.h"

// The calculator's sinks as a Reporter, for the stages that report through
// one. Not owned: the calculator outlives the reporter.
class CalculatorReporter : public Reporter {
 public:
  explicit CalculatorReporter(ReforgeCalculator& calculator) : _calculator(calculator) {}

  void Error(const std::string& text) override { _calculator.ReportError(text); }
  void Warning(const std::string& text) override { _calculator.ReportInfo(text, true); }
  void Info(const std::string& text) override { _calculator.ReportInfo(text, false); }

 private:
  ReforgeCalculator& _calculator;
};

#endif  // REFORGE_CORE_CALCULATOR_REPORTER_H_
