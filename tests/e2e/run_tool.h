#ifndef REFORGE_TESTS_E2E_RUN_TOOL_H_
#define REFORGE_TESTS_E2E_RUN_TOOL_H_

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

struct ToolRun {
  int status = -1;  // the exit status as a shell sees it
  std::string output;
};

// Runs the built tool in `folder` with no input at all, bounded in time so
// that a hang fails the test instead of stopping the suite. `proxy`, when
// given, is the proxy the tool's HTTP requests go through.
inline ToolRun RunTool(const std::filesystem::path& folder, const std::string& proxy = "") {
  const std::filesystem::path output = folder / ".stdout";
  const std::string environment = proxy.empty() ? "" : "env http_proxy='" + proxy + "' no_proxy= ";
  const std::string command = "cd '" + folder.string() + "' && " + environment +
                              "timeout 300 '" REFORGE_TOOL "' </dev/null >'" + output.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = ReadFile(output);
  std::filesystem::remove(output);
  return run;
}

#endif  // REFORGE_TESTS_E2E_RUN_TOOL_H_
