/*
 * Works out the hint texts for settings problems from raw CP949 bytes and typed keys. CP949 mixes
 * one-byte and two-byte characters, so the functions that scan text step over whole characters by
 * their lead byte. Key suggestions rest on a small edit distance table instead.
 */
#include "settings/setting_hint.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// CP949's row of full-width ASCII forms: lead byte 0xA3, then the ASCII
// code plus 0x80 (0xA1 '!' .. 0xFE '~'); its full-width space is 0xA1A1.
constexpr uint8_t kFullWidthLead = 0xA3;
constexpr uint8_t kSymbolLead = 0xA1;

// 0x80 and 0xFF start no pair and count as single bytes.
bool IsLeadByte(uint8_t byte) { return byte >= 0x81 && byte != 0xFF; }

// Optimal string alignment distance, capped: above `cap` it only says so.
size_t EditDistance(std::string_view a, std::string_view b, size_t cap) {
  // The difference in length is a lower bound for the edits, so a hopeless pair skips the table.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > cap) return cap + 1;
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Swapped neighbours cost one edit: HTI to HIT is 1, where two changes would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string FullWidthHint(std::string_view cp949) {
  for (size_t i = 0; i + 1 < cp949.size(); ++i) {
    const uint8_t lead = static_cast<uint8_t>(cp949[i]);
    if (!IsLeadByte(lead)) continue;
    const uint8_t trail = static_cast<uint8_t>(cp949[i + 1]);
    if (lead == kSymbolLead && trail == 0xA1) return "전각 공백이 있습니다. 반각 공백(스페이스)으로 적어 주세요";
    if (lead == kFullWidthLead && trail >= 0xA1 && trail <= 0xFE) {
      return "반각 문자로 적어 주세요: '" + std::string(cp949.substr(i, 2)) + "' 대신 '" +
             std::string(1, static_cast<char>(trail - 0x80)) + "'";
    }
    // Skips the trail byte, which may look like a lead byte: in B0 A3 B1 the pair A3 B1 would pass
    // for a full-width 1.
    ++i;
  }
  return "";
}

std::vector<std::string> CloseKeys(std::string_view key, const std::vector<std::string>& known) {
  constexpr size_t kMaxEdits = 2;
  std::vector<std::pair<size_t, std::string>> ranked;
  for (const std::string& candidate : known) {
    if (candidate == key) continue;
    // The same letters in other case come first: keys are case-sensitive.
    const size_t distance = EqualIgnoringCase(candidate, key) ? 0 : EditDistance(key, candidate, kMaxEdits);
    if (distance <= kMaxEdits) ranked.emplace_back(distance, candidate);
  }
  // Pairs sort by distance, then by name, so the order of the known keys does not matter.
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> keys;
  for (size_t i = 0; i < ranked.size() && i < 3; ++i) keys.push_back(ranked[i].second);
  return keys;
}

std::string ShownText(std::string_view cp949) {
  constexpr size_t kMaxShown = 60;
  const size_t begin = cp949.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return "";
  cp949 = cp949.substr(begin, cp949.find_last_not_of(" \t") + 1 - begin);
  if (cp949.size() <= kMaxShown) return std::string(cp949);
  size_t end = 0;
  // Counts bytes but cuts between characters: after 59 single bytes a two-byte character would
  // reach 61, so the text ends at 59.
  while (end < cp949.size()) {
    const size_t next = end + (IsLeadByte(static_cast<uint8_t>(cp949[end])) ? 2 : 1);
    if (next > kMaxShown) break;
    end = next;
  }
  return std::string(cp949.substr(0, end)) + "...";
}
