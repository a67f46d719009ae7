#include <sys/mman.h>

#include <cstdint>

#include "platform/large_memory.h"

namespace platform {

namespace {

// The size of a transparent huge page on x86-64.
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

uintptr_t RoundUp(uintptr_t value) { return (value + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* AllocateLarge(size_t bytes) {
  // No mapping that large could be made, and the sums below would wrap.
  if (bytes > SIZE_MAX / 2) throw std::bad_alloc();
  const uintptr_t size = RoundUp(bytes);
  // A huge page more than needed, so that a run of them starts within it:
  // a huge page covers only a whole aligned 2 MiB.
  void* const mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = RoundUp(start);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t tail = start + size + kHugePage - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  // A hint: where the system refuses it (no transparent huge pages), the
  // block has small ones.
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* data, size_t bytes) noexcept { munmap(data, RoundUp(bytes)); }

}  // namespace platform
