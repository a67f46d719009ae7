#include <filesystem>
#include <string>
#include <system_error>

#include "app/console_sinks.h"
#include "app/console_stream.h"
#include "core/reforge_calculator.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "report/output_file.h"

namespace {

const char* const kTitle = "Tamsel의 도적 재연마 계산기 v0.8\n";

const char* const kUsage =
    "사용법: reforge [작업 폴더]\n"
    "        reforge --help | -h | /?\n"
    "        reforge --version\n"
    "\n"
    "도적이 착용한 아이템마다 EP가 가장 높아지는 재연마를 한 번에 찾아,\n"
    "화면과 작업 폴더의 output.txt에 보여 줍니다. 작업 폴더를 주지 않으면\n"
    "지금 폴더에서 일합니다. 읽는 파일은 모두 작업 폴더 안에 있습니다.\n"
    "  setting/advanced.txt  모드, 가중치, 상한, 현재 수치, 고급 모드의 아이템\n"
    "  setting/cache.txt     간편 모드: 아이템 페이지 대신 쓰는 아이템 정보 (없어도 됨)\n"
    "  setting/ep.txt        간편 모드: 특성마다의 가중치\n"
    "  armory.txt            간편 모드: 전투정보실의 캐릭터 주소\n"
    "\n"
    "종료 상태: 0 계산 완료, 255 불러오기나 계산이나 output.txt 쓰기 실패,\n"
    "           2 잘못된 명령줄.\n";

// What the command line asks for.
enum class Request { kRun, kHelp, kVersion, kBadArguments };

Request ReadArguments(int argc, char** argv, std::string& problem) {
  if (argc <= 1) return Request::kRun;
  const std::string first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h" || first == "/?")) return Request::kHelp;
  if (argc == 2 && first == "--version") return Request::kVersion;
  std::error_code error;
  if (argc == 2 && std::filesystem::is_directory(first, error)) {
    std::filesystem::current_path(first, error);
    if (!error) return Request::kRun;
    problem = Format("%s 폴더로 옮겨 갈 수 없습니다.", first.c_str());
    return Request::kBadArguments;
  }
  problem = argc == 2 ? Format("%s: 그런 폴더가 없습니다.", first.c_str()) : std::string("인수가 너무 많습니다.");
  return Request::kBadArguments;
}

void PrintResult(platform::Console& console, ReforgeCalculator& calculator, uint32_t start) {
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
}

int Run(platform::Console& console) {
  console.SetAttribute(platform::ATTR_BRIGHT_WHITE);
  console.Write(kTitle);
  console.SetAttribute(platform::ATTR_NORMAL);

  ReforgeCalculator calculator;
  calculator._error_callback = PrintError;
  calculator._info_callback = PrintInfo;
  if (!calculator.Load()) return -1;

  console.Write(Format("프로세서(CPU)의 개수 : %u / 재연마 경우의 수 : %s\n", calculator._cpu_count,
                       ToDecimal(calculator._case_count).c_str()));
  const uint32_t start = platform::MillisecondClock();
  calculator._progress_callback = PrintProgress;
  if (!calculator.Search()) return -1;
  // The plan is shown first: a file that cannot be written must not take
  // the result with it. Its failure is then shown until a key is pressed.
  PrintResult(console, calculator, start);
  if (!WriteResult("output.txt", calculator)) return -1;
  console.WaitKey();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Console& console = platform::StandardConsole();
  std::string problem;
  switch (ReadArguments(argc, argv, problem)) {
    case Request::kHelp:
      console.Write(kUsage);
      return 0;
    case Request::kVersion:
      console.Write(kTitle);
      return 0;
    case Request::kBadArguments:
      console.Write(Format("%s (reforge --help: 사용법)\n", problem.c_str()));
      return 2;
    case Request::kRun:
      break;
  }
  return Run(console);
}
