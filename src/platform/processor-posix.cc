#include <unistd.h>

#include "platform/processor.h"

namespace platform {

uint32_t ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<uint32_t>(count) : 1u;
}

}  // namespace platform
