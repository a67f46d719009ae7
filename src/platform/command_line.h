#ifndef REFORGE_PLATFORM_COMMAND_LINE_H_
#define REFORGE_PLATFORM_COMMAND_LINE_H_

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// One argument of the command line, in the two forms the tool needs.
struct CommandLineArgument {
  // As the file system names it: opens what the user gave, whatever its
  // characters.
  std::filesystem::path path;
  // As CP949 text for messages and for comparing with options; a character
  // CP949 lacks (or a byte that starts none) is "?".
  std::string text;
};

// The arguments after the program's name. On Windows they are read from the
// process's UTF-16 command line: the `argv` of main went through the ANSI
// code page, which loses every character it lacks (Hangul on most systems
// that are not Korean, and a name the CRT then hands on as "?"). Elsewhere
// they are `argv` as it came, whose bytes are the file system's names.
std::vector<CommandLineArgument> CommandLineArguments(int argc, char** argv);

}  // namespace platform

#endif  // REFORGE_PLATFORM_COMMAND_LINE_H_
