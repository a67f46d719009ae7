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

// The best record of a run, which starts as the worn reforges: the record
// to beat, offered before every combination. Not thread-safe: each worker
// keeps its own record, and the run merges them once they have ended.
class RunRecord {
 public:
  // Starts at the worn record (`worn`: the worn codes scored).
  explicit RunRecord(const BestRecord& worn) : _record(worn), _is_worn(true) {}

  // Takes `record` if it replaces the best one, deciding full ties for the
  // higher index (which is what offering every index in order gives); the
  // worn record counts as offered first. So the result does not depend on
  // the order of the merges.
  void Merge(const BestRecord& record) {
    if (_is_worn ? record.Replaces(_record) : record.Outranks(_record)) {
      _record = record;
      _is_worn = false;
    }
  }

  const BestRecord& Record() const { return _record; }
  // Nothing beat the worn reforges: the plan is what is worn.
  bool IsWorn() const { return _is_worn; }

 private:
  BestRecord _record;
  bool _is_worn;
};

// Below every EP a combination can have, so the first offer always enters.
inline constexpr BestRecord kEmptyBestRecord{-std::numeric_limits<float>::infinity(), 0, 0, 0, 0.0f, 0.0f};

inline std::ostream& operator<<(std::ostream& out, const BestRecord& r) {
  return out << "ep " << r.ep << " match " << r.match_count << " unreforged " << r.unreforged_count << " index "
             << ToDecimal(r.index) << " hit " << r.hit << " exp " << r.exp;
}

#endif  // REFORGE_OPTIMIZER_BEST_RECORD_H_
