/*
 * Works out which reforge an item already carries and takes it back, so that the stats returned
 * are those from before it. The reforge may be given by stat keys, by a search over the amounts,
 * or by two positions; stat keys go first, and mixing them with another way is a problem. All
 * three ways end in Undo, which edits the list in place. When a way fails, the list stays as
 * given, no worn reforge is set, and the problems say which settings line to mend.
 */
#include "settings/worn_reforge.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "core/text_format.h"

namespace {

bool IsValidPosition(int32_t position, const std::vector<StatValue>& stats) {
  return position >= 0 && position < static_cast<int32_t>(stats.size());
}

// Moves the target entry's amount back into the source entry and removes
// the target; the reforge between their stats.
Reforge Undo(std::vector<StatValue>& stats, size_t source, size_t target, float source_amount) {
  // Both types are read and the amount is written before the erase, which shifts every later entry
  // down: with target 0 and source 2, the source stands at 1 afterwards.
  const Reforge worn{stats[source].type, stats[target].type};
  stats[source].value = source_amount;
  stats.erase(stats.begin() + static_cast<std::ptrdiff_t>(target));
  return worn;
}

// Tries each pair in both directions and takes the first that fits: the two amounts together are
// the source before the reforge, and one of them must equal exactly what ReforgeAmount takes from
// that sum. If ReforgeAmount(200) is 80, entries of 120 and 80 match with the 80 as target,
// leaving one entry of 200. Returning at once matters, as Undo has changed the list being walked.
std::optional<Reforge> UndoByValue(std::vector<StatValue>& stats) {
  for (size_t k = 0; k < stats.size(); ++k) {
    for (size_t j = k + 1; j < stats.size(); ++j) {
      const float sum = stats[k].value + stats[j].value;
      const float moved = ReforgeAmount(sum);
      if (stats[k].value == moved) return Undo(stats, j, k, sum);
      if (stats[j].value == moved) return Undo(stats, k, j, sum);
    }
  }
  return std::nullopt;
}

std::string SourceMessage(const std::string& label) {
  return Format("유효한 대상 스텟이 아닙니다. / type : %s", label.c_str());
}

std::string TargetMessage(const std::string& label) {
  return Format("유효한 목적 스텟이 아닙니다. / type : %s", label.c_str());
}

// "0 STAT_CRI, 1 STAT_HAS": what a position may be on this item.
std::string PositionsHint(const std::vector<StatValue>& stats) {
  // Without this return, size() - 1 below would wrap around to a huge number.
  if (stats.empty()) return "이 아이템에는 능력치가 없습니다";
  std::string list;
  for (size_t i = 0; i < stats.size(); ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(i) + " " + kStatKeys[static_cast<size_t>(stats[i].type)];
  }
  return "위치는 0부터 " + std::to_string(stats.size() - 1) + "까지 (능력치 코드 순서): " + list;
}

std::string StatsHint(const std::vector<StatValue>& stats) {
  if (stats.empty()) return "이 아이템에는 능력치가 없습니다";
  std::string list;
  for (const StatValue& stat : stats) list += (list.empty() ? "" : ", ") + std::string(kStatKeys[static_cast<size_t>(stat.type)]);
  return "이 아이템의 능력치: " + list;
}

// The position of the entry the stat key names; -1 when it names no stat
// of the item.
int32_t PositionOfKey(const std::vector<StatValue>& stats, const std::string& key) {
  for (int32_t code = 0; code < kStatCount; ++code) {
    if (key == kStatKeys[static_cast<size_t>(code)]) return SourcePosition(stats, code);
  }
  return -1;
}

void ResolveByStat(const std::string& label, std::vector<StatValue>& stats, const WornReforgeLines& lines,
                   ResolvedItem& resolved) {
  // The caller makes sure that at least one of the two is given, so this names a line that exists.
  const WornReforgeLine line = lines.from.empty() ? WornReforgeLine::kTo : WornReforgeLine::kFrom;
  if (lines.by_value || lines.source != -1 || lines.target != -1) {
    resolved.problems.push_back({Format("재연마를 여러 방법으로 적었습니다. / type : %s", label.c_str()), line,
                                 "REFORGE_FROM, REFORGE_TO를 쓰면 REFORGE = 1과 REFORGE_SRC, REFORGE_DST는 지워 주세요"});
    return;
  }
  if (lines.from.empty() || lines.to.empty()) {
    const bool from_missing = lines.from.empty();
    resolved.problems.push_back({from_missing ? SourceMessage(label) : TargetMessage(label), line,
                                 from_missing ? "REFORGE_TO와 함께 REFORGE_FROM을 적어 주세요"
                                              : "REFORGE_FROM과 함께 REFORGE_TO를 적어 주세요"});
    return;
  }
  const int32_t source = PositionOfKey(stats, lines.from);
  const int32_t target = PositionOfKey(stats, lines.to);
  if (source == -1) resolved.problems.push_back({SourceMessage(label), WornReforgeLine::kFrom, StatsHint(stats)});
  if (target == -1) resolved.problems.push_back({TargetMessage(label), WornReforgeLine::kTo, StatsHint(stats)});
  // The test for -1 keeps two unknown keys, which are equal as positions, from adding a third
  // problem.
  if (source != -1 && source == target) {
    resolved.problems.push_back({TargetMessage(label), WornReforgeLine::kTo, "REFORGE_FROM과 다른 능력치를 적어 주세요"});
  }
  // Relies on `resolved` coming in without problems; both keys are checked before this, so one run
  // can report both.
  if (!resolved.problems.empty()) return;
  const size_t from = static_cast<size_t>(source), to = static_cast<size_t>(target);
  resolved.item.worn = Undo(stats, from, to, stats[from].value + stats[to].value);
}

void ResolveByPosition(const std::string& label, std::vector<StatValue>& stats, const WornReforgeLines& lines,
                       ResolvedItem& resolved) {
  const bool source_valid = IsValidPosition(lines.source, stats);
  const bool target_valid = IsValidPosition(lines.target, stats);
  if (!source_valid) resolved.problems.push_back({SourceMessage(label), WornReforgeLine::kSource, PositionsHint(stats)});
  if (!target_valid) resolved.problems.push_back({TargetMessage(label), WornReforgeLine::kTarget, PositionsHint(stats)});
  // Equal positions must not reach Undo, which would erase the very entry it had just given the
  // sum.
  if (source_valid && target_valid && lines.source != lines.target) {
    const size_t source = static_cast<size_t>(lines.source);
    const size_t target = static_cast<size_t>(lines.target);
    resolved.item.worn = Undo(stats, source, target, stats[source].value + stats[target].value);
  }
}

}  // namespace

// `stats` is this function's own copy, so undoing the reforge leaves the caller's list alone.
ResolvedItem ResolveWornReforge(std::string label, std::vector<StatValue> stats, const WornReforgeLines& lines) {
  ResolvedItem resolved;
  if (!lines.from.empty() || !lines.to.empty()) {
    ResolveByStat(label, stats, lines, resolved);
  } else if (lines.by_value) {
    resolved.item.worn = UndoByValue(stats);
    if (!resolved.item.worn) {
      resolved.problems.push_back({Format("유효한 재연마 스텟이 아닙니다. / type : %s", label.c_str()),
                                   WornReforgeLine::kByValue,
                                   "값으로 맞는 두 능력치가 없습니다. REFORGE_FROM, REFORGE_TO로 적어 주세요"});
    }
  } else if (lines.source != -1 && lines.target != -1) {
    ResolveByPosition(label, stats, lines, resolved);
  }
  // Moved only now, because the messages above are built from the label and Undo works on `stats`.
  resolved.item.label = std::move(label);
  resolved.item.stats = std::move(stats);
  return resolved;
}
