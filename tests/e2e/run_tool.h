#ifndef REFORGE_TESTS_E2E_RUN_TOOL_H_
#define REFORGE_TESTS_E2E_RUN_TOOL_H_

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "support/temp_dir.h"

// What the tool wrote, as UTF-8 with LF line ends: the Windows build writes
// CP949 with CRLF to a file or a pipe.
inline std::string ToolText(const std::string& bytes) {
#if defined(REFORGE_TOOL_IS_WINDOWS)
  std::string text = platform::Cp949ToUtf8(bytes);
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
#else
  return bytes;
#endif
}

// A file the tool wrote (output.txt), as ToolText.
inline std::string ReadToolFile(const std::filesystem::path& file) { return ToolText(ReadFile(file)); }

// A path under a test's folder as the tool names it: the Windows build
// under wine sees the Linux root as drive Z:.
inline std::string ToolPath(const std::filesystem::path& path) {
#if defined(REFORGE_TOOL_IS_WINDOWS)
  std::string text = "Z:" + path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
#else
  return path.string();
#endif
}

// The line under "<file> 파일을 열 수 없습니다.": where the file was
// looked for.
inline std::string LookedForLine(const std::filesystem::path& file) {
  return "        \xEC\xB0\xBE\xEC\x9D\x80 \xEA\xB3\xB3: " + ToolPath(file) + "\n";  // "찾은 곳: "
}

struct ToolRun {
  int status = -1;  // the exit status as a shell sees it
  std::string output;
};

// Runs `command` (a shell command line that runs the tool in `folder` with
// its output into `folder`/.stdout) and reads what it wrote. Under wine, a
// start of the tool can fail now and then while many wine processes start
// at once (status 1, nothing written: the tool itself never ends with 1);
// such a run is made again, at most twice, so that a suite does not fail
// on the machine's account.
inline ToolRun RunCommand(const std::filesystem::path& folder, const std::string& command) {
  const std::filesystem::path output = folder / ".stdout";
  ToolRun run;
  for (int attempt = 0;; ++attempt) {
    const int raw = std::system(command.c_str());
    // A shell that handed its process on to the tool dies of the tool's signal.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    run.output = ToolText(ReadFile(output));
    std::filesystem::remove(output);
#if defined(REFORGE_TOOL_IS_WINDOWS)
    if (run.status == 1 && run.output.empty() && attempt < 2) continue;
#endif
    return run;
  }
}

// Runs the built tool in `folder` with no input at all, bounded in time so
// that a hang fails the test instead of stopping the suite. `proxy`, when
// given, is the proxy the tool's HTTP requests go through.
inline ToolRun RunTool(const std::filesystem::path& folder, const std::string& proxy = "") {
  const std::string environment = proxy.empty() ? "" : "env http_proxy='" + proxy + "' no_proxy= ";
  return RunCommand(folder, "cd '" + folder.string() + "' && " + environment + "timeout 300 " REFORGE_TOOL_COMMAND
                            " </dev/null >'" + (folder / ".stdout").string() + "' 2>&1");
}

// As RunTool, with `environment` (assignments as env(1) takes them) for the
// tool and `arguments` (words for sh) on its command line.
inline ToolRun RunToolWith(const std::filesystem::path& folder, const std::string& environment,
                           const std::string& arguments = "") {
  return RunCommand(folder, "cd '" + folder.string() + "' && env " + environment + " timeout 300 " REFORGE_TOOL_COMMAND
                            " " + arguments + " </dev/null >'" + (folder / ".stdout").string() + "' 2>&1");
}

#endif  // REFORGE_TESTS_E2E_RUN_TOOL_H_
