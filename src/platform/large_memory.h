#ifndef REFORGE_PLATFORM_LARGE_MEMORY_H_
#define REFORGE_PLATFORM_LARGE_MEMORY_H_

#include <cstddef>
#include <memory>
#include <new>

namespace platform {

// Blocks of this many bytes and more are large (see LargeAllocator).
inline constexpr size_t kLargeBlock = size_t{4} << 20;

// A block of at least `bytes` for a table that is filled at random, in
// pages the system may back by huge ones: on Linux, with transparent huge
// pages left to the program, a table of many megabytes then faults in
// once per 2 MiB instead of once per 4 KiB, and misses the address cache
// less. Elsewhere (Windows gives large pages only with a privilege users
// lack) the usual heap's. Aligned for any type; throws std::bad_alloc
// where there is no room. REQUIRES: `bytes` at least kLargeBlock.
void* AllocateLarge(size_t bytes);
// REQUIRES: `data` came from AllocateLarge(bytes), not freed since.
void FreeLarge(void* data, size_t bytes) noexcept;

// An allocator for the vectors that hold the largest tables of a search:
// large blocks from AllocateLarge, smaller ones from operator new.
template <typename T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = count * sizeof(T);
    if (bytes >= kLargeBlock) return static_cast<T*>(AllocateLarge(bytes));
    return std::allocator<T>{}.allocate(count);
  }
  void deallocate(T* data, size_t count) noexcept {
    const size_t bytes = count * sizeof(T);
    if (bytes >= kLargeBlock) {
      FreeLarge(data, bytes);
    } else {
      std::allocator<T>{}.deallocate(data, count);
    }
  }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform

#endif  // REFORGE_PLATFORM_LARGE_MEMORY_H_
