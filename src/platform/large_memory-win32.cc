#include "platform/large_memory.h"

namespace platform {

// Large pages need a privilege (to lock pages in memory) that users do not
// have: the heap's pages, as for any other block (aligned for any type).
void* AllocateLarge(size_t bytes) { return ::operator new(bytes); }

void FreeLarge(void* data, size_t) noexcept { ::operator delete(data); }

}  // namespace platform
