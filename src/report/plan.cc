#include <iomanip>
#include <ostream>

#include "core/reforge_calculator.h"

void ReforgeCalculator::PrintPlan(std::ostream& stream) {
  for (size_t i = 0; i < _best_equipment_vect.size(); ++i) {
    const Equipment& plan = _best_equipment_vect[i];
    const Equipment& worn = _equipment_vect[i];
    // The stream may be the console's own: what it holds must be out before
    // the colour changes.
    stream.flush();
    _console->SetAttribute(i % 2 == 1 ? platform::ATTR_BRIGHT_WHITE : platform::ATTR_NORMAL);
    stream << std::left << std::setw(10) << plan._gear_type;
    if (worn._src_pos == plan._src_pos && worn._dst_type == plan._dst_type) {
      stream.flush();
      _console->SetAttribute(platform::ATTR_CYAN);
    }
    if (plan._src_pos == -1) {
      stream << "재연마 안함" << std::endl;
    } else {
      stream << StatName(plan._stat_vect[static_cast<size_t>(plan._src_pos)].type) << " -> "
             << StatName(plan._dst_type) << std::endl;
    }
  }
  _console->SetAttribute(platform::ATTR_NORMAL);
}
