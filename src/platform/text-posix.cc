/*
 * Converts CP949, UTF-8 and UTF-16 text through iconv. Each conversion function opens its own
 * descriptor, so calls share no state, and they differ in how they treat bad input: dropping
 * bytes, failing as a whole, or putting "?" for one character.
 */
#include <iconv.h>

#include <cerrno>

#include "platform/text.h"
#include "platform/unicode.h"

namespace platform {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : _cd(iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(_cd);
  }

  // Converts all of `input`; on an invalid sequence either fails or, with
  // `skip_invalid`, drops one byte and goes on.
  std::optional<std::string> Convert(std::string_view input, bool skip_invalid) {
    if (_cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string output;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    while (in_left > 0) {
      char* out = buffer;
      size_t out_left = sizeof buffer;
      const size_t result = iconv(_cd, &in, &in_left, &out, &out_left);
      output.append(buffer, static_cast<size_t>(out - buffer));
      // E2BIG only means the buffer is full: its bytes are already appended and `in` has moved on,
      // so the next round continues with an empty buffer.
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        if (!skip_invalid) return std::nullopt;
        // iconv stops at the start of the bad sequence. A character cut off at the end of the
        // input lands here too, so the loop still finishes.
        ++in;
        --in_left;
        iconv(_cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return output;
  }

 private:
  iconv_t _cd;
};

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
  Converter converter("UTF-8", "CP949");
  return converter.Convert(cp949, true).value_or(std::string());
}

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  Converter converter("CP949", "UTF-8");
  return converter.Convert(utf8, false);
}

std::string Utf16ToCp949(std::u16string_view utf16) {
  Converter converter("CP949", "UTF-8");
  std::string result;
  for (size_t i = 0; i < utf16.size();) {
    // Advances `i` past the character, a surrogate pair included; the loop has no other step.
    const std::string character = Utf16CharacterToUtf8(utf16, i);
    const std::optional<std::string> converted = converter.Convert(character, false);
    result += converted ? *converted : "?";
  }
  return result;
}

std::string ToFileText(std::string_view cp949) { return Cp949ToUtf8(cp949); }

}  // namespace platform
