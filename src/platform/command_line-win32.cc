#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/command_line.h"
#include "platform/text.h"

namespace platform {
namespace {

struct LocalFreer {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

// CommandLineToArgvW splits as the CRT does for the program's own
// arguments (quotes, backslashes before them), which is how Explorer quotes
// a dropped path with spaces. `argv` is only the fallback for a command
// line that cannot be split.
std::vector<CommandLineArgument> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<CommandLineArgument> arguments;
  if (!wide) {
    for (int i = 1; i < argc; ++i) arguments.push_back({std::filesystem::path(argv[i]), argv[i]});
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    const std::wstring name = wide.get()[i];
    const std::u16string_view utf16(reinterpret_cast<const char16_t*>(name.data()), name.size());
    arguments.push_back({std::filesystem::path(name), Utf16ToCp949(utf16)});
  }
  return arguments;
}

}  // namespace platform
