#ifndef REFORGE_CORE_TEXT_FORMAT_H_
#define REFORGE_CORE_TEXT_FORMAT_H_

#include <string>

// printf-style formatting into a string, of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif  // REFORGE_CORE_TEXT_FORMAT_H_
