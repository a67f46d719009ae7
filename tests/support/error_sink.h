#ifndef REFORGE_TESTS_SUPPORT_ERROR_SINK_H_
#define REFORGE_TESTS_SUPPORT_ERROR_SINK_H_

#include <string>
#include <utility>
#include <vector>

// Collects what the calculator reports through its error sink; the sink is
// a plain function pointer, so the list is a process-wide one that each
// test clears.
inline std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}

inline void RecordError(std::string text) { Errors().push_back(std::move(text)); }

#endif  // REFORGE_TESTS_SUPPORT_ERROR_SINK_H_
