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
  const Reforge worn{stats[source].type, stats[target].type};
  stats[source].value = source_amount;
  stats.erase(stats.begin() + static_cast<std::ptrdiff_t>(target));
  return worn;
}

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

}  // namespace

ResolvedItem ResolveWornReforge(std::string label, std::vector<StatValue> stats, const WornReforgeLines& lines) {
  ResolvedItem resolved;
  if (lines.by_value) {
    resolved.item.worn = UndoByValue(stats);
    if (!resolved.item.worn)
      resolved.problems.push_back(Format("유효한 재연마 스텟이 아닙니다. / type : %s", label.c_str()));
  } else if (lines.source != -1 && lines.target != -1) {
    const bool source_valid = IsValidPosition(lines.source, stats);
    const bool target_valid = IsValidPosition(lines.target, stats);
    if (!source_valid) resolved.problems.push_back(Format("유효한 대상 스텟이 아닙니다. / type : %s", label.c_str()));
    if (!target_valid) resolved.problems.push_back(Format("유효한 목적 스텟이 아닙니다. / type : %s", label.c_str()));
    if (source_valid && target_valid && lines.source != lines.target) {
      const size_t source = static_cast<size_t>(lines.source);
      const size_t target = static_cast<size_t>(lines.target);
      resolved.item.worn = Undo(stats, source, target, stats[source].value + stats[target].value);
    }
  }
  resolved.item.label = std::move(label);
  resolved.item.stats = std::move(stats);
  return resolved;
}
