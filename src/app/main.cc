#include "app/console_sinks.h"
#include "app/console_stream.h"
#include "core/reforge_calculator.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "report/output_file.h"
#include "platform/console.h"

namespace {

int Run(platform::Console& console) {
  console.SetAttribute(platform::ATTR_BRIGHT_WHITE);
  console.Write("Tamsel의 도적 재연마 계산기 v0.8\n");
  console.SetAttribute(platform::ATTR_NORMAL);

  ReforgeCalculator calculator;
  calculator._error_callback = PrintError;
  calculator._info_callback = PrintInfo;
  calculator._setting_error_callback = PrintSettingError;
  if (!calculator.Load()) return -1;

  console.Write(Format("프로세서(CPU)의 개수 : %u / 재연마 경우의 수 : %s\n", calculator._cpu_count,
                       ToDecimal(calculator._case_count).c_str()));
  const uint32_t start = platform::MillisecondClock();
  calculator._progress_callback = PrintProgress;
  if (!calculator.Search()) return -1;
  if (!WriteResult("output.txt", calculator)) return -1;

  console.Write("----------------------\n");
  {
    ConsoleStream stream(console);
    calculator.PrintPlan(stream);
  }
  console.Write("----------------------\n");
  console.Write(Format("최대 EP : %.2f ( ", calculator._best_ep));
  console.SetAttribute(platform::ATTR_DARK_YELLOW);
  console.Write(Format("기존 %.2f", calculator._current_ep));
  console.SetAttribute(platform::ATTR_BRIGHT_GREEN);
  console.Write(Format(" +%.2f", static_cast<double>(calculator._best_ep - calculator._current_ep)));
  console.SetAttribute(platform::ATTR_NORMAL);
  console.Write(Format(", 적중 : %.0f, 숙련 : %.0f )\n", calculator._best_hit, calculator._best_exp));
  const uint32_t elapsed = platform::MillisecondClock() - start;
  console.Write(Format("연산 시간 : %.3f 초\n", elapsed / 1000.0));
  console.WaitKey();
  return 0;
}

}  // namespace

int main() { return Run(platform::StandardConsole()); }
