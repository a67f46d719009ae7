#ifndef REFORGE_CORE_REPORTER_H_
#define REFORGE_CORE_REPORTER_H_

#include <string>

// Where the stages tell the user what happened, in CP949. The entry point
// hands in one that shows it on the console (and decides what waits for a
// key); tests hand in recorders. Calls come from the main thread only.
class Reporter {
 public:
  Reporter() = default;
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;
  virtual ~Reporter() = default;

  // Something went wrong; the stage says in its result whether it went on.
  virtual void Error(const std::string& text) = 0;
  // The run goes on, but not as the user may think: worth a pause.
  virtual void Warning(const std::string& text) = 0;
  // A line of progress or of the character summary.
  virtual void Info(const std::string& text) = 0;
};

#endif  // REFORGE_CORE_REPORTER_H_
