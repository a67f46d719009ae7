#ifndef REFORGE_ARMORY_PAGE_TEXT_H_
#define REFORGE_ARMORY_PAGE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Searches and number reading on page text (UTF-16). Positions never lead
// outside the text: a search that finds nothing gives kNotFound, and every
// function takes positions past the end as the end.
namespace page_text {

constexpr size_t kNotFound = std::u16string_view::npos;

// The first occurrence of `marker` starting at `from` or later.
size_t Find(std::u16string_view page, std::u16string_view marker, size_t from = 0);
bool Contains(std::u16string_view page, std::u16string_view marker);

// White space as the C runtime's isspace sees it in ASCII.
bool IsSpace(char16_t c);

// The text from `start` up to (not including) the next `delimiter`, or to
// the end.
std::u16string_view Until(std::u16string_view page, size_t start, char16_t delimiter);

// The characters from `start` on, at most `limit` of them.
std::u16string_view Window(std::u16string_view page, size_t start, size_t limit);

// Decimal numbers read as the C runtime's atoi and atof read them: white
// space skipped, an optional sign, then as many digits (and for a float a
// fraction and an exponent) as follow. Nothing numeric reads as 0.
int32_t ReadInt(std::u16string_view text);
float ReadFloat(std::u16string_view text);

}  // namespace page_text

#endif  // REFORGE_ARMORY_PAGE_TEXT_H_
