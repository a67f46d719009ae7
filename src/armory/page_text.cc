/*
 * Finds markers in UTF-16 page text, cuts pieces out of it and reads numbers from the start of
 * such a piece. Both number readers first copy the numeric prefix into an ASCII string, which the
 * C library then converts. Until and Window copy nothing: their views point into the caller's
 * page, which has to outlive them.
 */
#include "armory/page_text.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace page_text {
namespace {

// ASCII digits only, so the casts to char in NumericPrefix lose nothing.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The numeric prefix of `text`, as ASCII, after white space.
std::string NumericPrefix(std::u16string_view text, bool fraction) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::string number;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) number += static_cast<char>(text[i++]);
  const size_t digits_start = number.size();
  while (i < text.size() && IsDigit(text[i])) number += static_cast<char>(text[i++]);
  if (fraction) {
    if (i < text.size() && text[i] == u'.') {
      number += '.';
      ++i;
      while (i < text.size() && IsDigit(text[i])) number += static_cast<char>(text[i++]);
    }
    if (number.size() > digits_start && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
      // The exponent is scanned with its own index and joined only once a digit has followed:
      // "12em" gives "12", "1e+5" stays whole.
      size_t j = i + 1;
      std::string exponent = "e";
      if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += static_cast<char>(text[j++]);
      const size_t exponent_digits = j;
      while (j < text.size() && IsDigit(text[j])) exponent += static_cast<char>(text[j++]);
      if (j > exponent_digits) number += exponent;
    }
  }
  return number;
}

}  // namespace

// The range covers the codes 9 to 13. A no-break space is not among them, so a number behind one
// reads as 0.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

size_t Find(std::u16string_view page, std::u16string_view marker, size_t from) {
  if (from > page.size()) return kNotFound;
  // The library's search compares the marker at every position: fine for
  // the readers' short markers, quadratic for a long one (an item name a
  // page chose). Those go through Knuth-Morris-Pratt, linear in both.
  if (marker.size() <= 32) return page.find(marker, from);
  // border[i] is the length of the longest proper prefix of the marker that also ends at i: "abab"
  // gives 0, 0, 1, 2. After a mismatch k falls back to it, so the position in the page never goes
  // back.
  std::vector<size_t> border(marker.size(), 0);
  for (size_t i = 1, k = 0; i < marker.size(); ++i) {
    while (k > 0 && marker[i] != marker[k]) k = border[k - 1];
    if (marker[i] == marker[k]) ++k;
    border[i] = k;
  }
  for (size_t i = from, k = 0; i < page.size(); ++i) {
    while (k > 0 && page[i] != marker[k]) k = border[k - 1];
    if (page[i] == marker[k]) ++k;
    // i stands on the last matched character: a marker of 40 that ends at 59 starts at 20.
    if (k == marker.size()) return i + 1 - marker.size();
  }
  return kNotFound;
}

bool Contains(std::u16string_view page, std::u16string_view marker) { return Find(page, marker) != kNotFound; }

std::u16string_view Until(std::u16string_view page, size_t start, char16_t delimiter) {
  // substr throws for a start past the end, so that case has to end here.
  if (start >= page.size()) return {};
  const size_t end = page.find(delimiter, start);
  return page.substr(start, end == kNotFound ? kNotFound : end - start);
}

std::u16string_view Window(std::u16string_view page, size_t start, size_t limit) {
  if (start >= page.size()) return {};
  return page.substr(start, limit);
}

int32_t ReadInt(std::u16string_view text) {
  const std::string number = NumericPrefix(text, false);
  // strtoll stops at the limits of long long by itself, so a number of thirty digits still arrives
  // here as a large value and is clamped below.
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  // atoi has no defined result past the int range; clamping keeps it sane.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

float ReadFloat(std::u16string_view text) {
  const std::string number = NumericPrefix(text, true);
  // Nothing is clamped here, unlike in ReadInt: a caller that sums such values has to bound them
  // itself.
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

}  // namespace page_text
