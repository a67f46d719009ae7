#include "platform/command_line.h"
#include "platform/text.h"

namespace platform {

// Names are bytes to the file system; they are shown as the UTF-8 the
// terminal speaks.
std::vector<CommandLineArgument> CommandLineArguments(int argc, char** argv) {
  std::vector<CommandLineArgument> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string bytes = argv[i];
    arguments.push_back({std::filesystem::path(bytes), Utf16ToCp949(Utf8ToUtf16(bytes))});
  }
  return arguments;
}

}  // namespace platform
