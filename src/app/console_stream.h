#ifndef REFORGE_APP_CONSOLE_STREAM_H_
#define REFORGE_APP_CONSOLE_STREAM_H_

#include <ostream>
#include <streambuf>
#include <string>

#include "platform/console.h"

// A narrow text stream onto the console: what is written goes out, through
// the console's own conversion, whenever the stream is flushed.
class ConsoleStreamBuf : public std::streambuf {
 public:
  explicit ConsoleStreamBuf(platform::Console& console) : _console(console) {}
  ~ConsoleStreamBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  platform::Console& _console;
  std::string _pending;
};

class ConsoleStream : public std::ostream {
 public:
  explicit ConsoleStream(platform::Console& console) : std::ostream(nullptr), _buffer(console) { rdbuf(&_buffer); }

 private:
  ConsoleStreamBuf _buffer;
};

#endif  // REFORGE_APP_CONSOLE_STREAM_H_
