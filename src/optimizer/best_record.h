#ifndef REFORGE_OPTIMIZER_BEST_RECORD_H_
#define REFORGE_OPTIMIZER_BEST_RECORD_H_

#include <cstdint>
#include <limits>
#include <ostream>

#include "optimizer/option_list.h"

// One candidate for the best record and the order between candidates:
// higher EP, then more items keeping their worn reforge, then more items
// left unreforged; on a full tie the later offer wins.
struct BestRecord {
  float ep;
  uint32_t match_count;
  uint32_t unreforged_count;
  CombinationIndex index;
  float hit;
  float exp;

  // Whether this record, offered after `incumbent`, takes its place.
  bool Replaces(const BestRecord& incumbent) const {
    return Replaces(ep, match_count, unreforged_count, incumbent);
  }
  // The same for a challenger of which only the deciding fields are known.
  static bool Replaces(float ep, uint32_t match, uint32_t unreforged, const BestRecord& incumbent) {
    if (ep != incumbent.ep) return ep > incumbent.ep;
    if (match != incumbent.match_count) return match > incumbent.match_count;
    return unreforged >= incumbent.unreforged_count;
  }

  // The order of the search's result, whatever the order of the offers:
  // Replaces, with full ties decided for the higher index (which is what
  // offering every index in ascending order gives).
  bool Outranks(const BestRecord& other) const {
    if (ep != other.ep || match_count != other.match_count || unreforged_count != other.unreforged_count) {
      return Replaces(other);
    }
    return index >= other.index;
  }

  bool operator==(const BestRecord&) const = default;
};

// Below every EP a combination can have, so the first offer always enters.
inline constexpr BestRecord kEmptyBestRecord{-std::numeric_limits<float>::infinity(), 0, 0, 0, 0.0f, 0.0f};

inline std::ostream& operator<<(std::ostream& out, const BestRecord& r) {
  return out << "ep " << r.ep << " match " << r.match_count << " unreforged " << r.unreforged_count << " index "
             << ToDecimal(r.index) << " hit " << r.hit << " exp " << r.exp;
}

#endif  // REFORGE_OPTIMIZER_BEST_RECORD_H_
