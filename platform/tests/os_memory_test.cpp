/*
 * Checks the memory resource meant for large buffers, first through direct allocate and deallocate
 * calls and then as the storage of a growing vector.
 */
#include "platform/os/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

// Blocks of every size hold what is written into them, large ones from a huge-page boundary on;
// a vector grows through the resource.
TEST(OsLargeBufferResource, BlocksOfEverySizeHoldTheirBytes) {
    std::pmr::memory_resource* resource = os_LargeBufferResource();
    // The sizes straddle the 2 MiB boundary by one byte each way. At 2097151 bytes only the
    // requested 16-byte alignment is checked; from 2097152 on the block must also start on a 2 MiB
    // boundary.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, kHugePage - 1, kHugePage,
                                   kHugePage + 1, 5 * kHugePage + 12345}) {
        SCOPED_TRACE(size);
        auto* block = static_cast<std::uint8_t*>(resource->allocate(size, 16));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        if (size >= kHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
        }
        std::memset(block, 0xA5, size);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[size - 1], 0xA5);
        resource->deallocate(block, size, 16);
    }
    std::pmr::vector<std::uint64_t> grown(resource);
    // This makes 786432 elements, or 6 MiB, so growth moves the contents from small blocks into
    // large ones.
    for (std::uint64_t i = 0; i < 3 * kHugePage / sizeof(std::uint64_t); ++i)
        grown.push_back(i);
    EXPECT_EQ(grown.front(), 0u);
    EXPECT_EQ(grown.back(), grown.size() - 1);
    EXPECT_TRUE(resource->is_equal(*os_LargeBufferResource()));
    EXPECT_FALSE(resource->is_equal(*std::pmr::new_delete_resource()));
}
