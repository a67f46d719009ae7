/*
 * Measures with one vsnprintf pass and writes with a second, so no fixed buffer limits the length.
 */
#include "core/text_format.h"

#include <cstdarg>
#include <cstdio>

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Each pass consumes a va_list, hence the copy.
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  }
  va_end(arguments);
  return text;
}
