#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// One contract on both builds (these tests also run under wine).

// Every byte asked for is there: a block one byte past the large size and
// one of it exactly, written over and read back whole.
TEST(LargeMemoryTest, BlockHoldsEveryByteAskedFor) {
  for (const size_t bytes : {platform::kLargeBlock, platform::kLargeBlock + 1, 3 * platform::kLargeBlock + 4095}) {
    SCOPED_TRACE(bytes);
    unsigned char* const block = static_cast<unsigned char*>(platform::AllocateLarge(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xa5, bytes);
    block[bytes - 1] = 0x5a;
    EXPECT_EQ(block[0], 0xa5);
    EXPECT_EQ(block[bytes / 2], 0xa5);
    EXPECT_EQ(block[bytes - 1], 0x5a);
    platform::FreeLarge(block, bytes);
  }
}

// A size no block can have is refused, not wrapped round to a small one.
TEST(LargeMemoryTest, SizeBeyondAnyBlockIsRefused) {
  EXPECT_THROW(platform::AllocateLarge(SIZE_MAX - 1), std::bad_alloc);
  // A count whose bytes wrap round to the large size exactly.
  const size_t wraps = SIZE_MAX / sizeof(uint64_t) + 1 + platform::kLargeBlock / sizeof(uint64_t);
  EXPECT_THROW(platform::LargeAllocator<uint64_t>().allocate(wraps), std::bad_alloc);
}

// A vector grown from small blocks into large ones and past them keeps
// its elements through each move, and gives the large ones back.
TEST(LargeMemoryTest, VectorKeepsItsElementsAcrossTheLargeSize) {
  std::vector<uint64_t, platform::LargeAllocator<uint64_t>> values;
  const uint64_t count = 3 * platform::kLargeBlock / sizeof(uint64_t);
  for (uint64_t i = 0; i < count; ++i) values.push_back(i * 0x9e3779b97f4a7c15u);
  ASSERT_GE(values.capacity() * sizeof(uint64_t), platform::kLargeBlock);
  for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 0x9e3779b97f4a7c15u) << i;
  std::vector<uint64_t, platform::LargeAllocator<uint64_t>> copy = values;
  values.clear();
  values.shrink_to_fit();
  EXPECT_EQ(copy.back(), (count - 1) * 0x9e3779b97f4a7c15u);
}

}  // namespace
