/*
 * Collects what is written in _pending and passes it to the console as one Write per flush.
 */
#include "app/console_stream.h"

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) _pending.push_back(traits_type::to_char_type(c));
  // Returning eof would report failure, so overflow(eof) adds nothing and still succeeds.
  return traits_type::not_eof(c);
}

std::streamsize ConsoleStreamBuf::xsputn(const char* text, std::streamsize count) {
  _pending.append(text, static_cast<size_t>(count));
  return count;
}

int ConsoleStreamBuf::sync() {
  if (!_pending.empty()) {
    _console.Write(_pending);
    _pending.clear();
  }
  return 0;
}
