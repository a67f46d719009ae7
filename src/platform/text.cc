/*
 * Filters CP949 text byte by byte, dropping control bytes, tabs and carriage returns included, but
 * keeping line feeds.
 */
#include "platform/text.h"

namespace platform {

std::string WithoutControls(std::string_view cp949) {
  std::string text;
  text.reserve(cp949.size());
  for (const char c : cp949) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7F) || c == '\n') text += c;
  }
  return text;
}

}  // namespace platform
