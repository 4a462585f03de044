/*
 * Hands out memory through the std::pmr interface, large blocks straight from mmap and small ones
 * from the heap. HugePageSize sets the threshold and the rounding for both directions, so
 * do_deallocate can tell from size and alignment alone where a block came from; no list of blocks
 * is kept.
 */
#include "platform/os/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <new>

namespace {

// The size of a huge page as the kernel reports it; 2 MB, the size on x86-64, when it does not.
std::size_t HugePageSize() {
    // Fixed on first use, since a size that changed between allocation and release would send a
    // block to the wrong release call. It must be a power of two for the masks below.
    static const std::size_t size = [] {
        std::size_t reported = 0;
        std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> reported;
        return reported != 0 && (reported & (reported - 1)) == 0 ? reported
                                                                 : std::size_t{2} << 20;
    }();
    return size;
}

class LargeBufferResource final : public std::pmr::memory_resource {
private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        const std::size_t page = HugePageSize();
        if (bytes < page || alignment > page)
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        // Leaves room for rounding up and for the spare page, so that neither sum can wrap.
        if (bytes > SIZE_MAX - 2 * page)
            throw std::bad_alloc();
        // Mapped with a huge page to spare, then trimmed to a huge-page boundary at both ends.
        const std::size_t length = Rounded(bytes);
        void* mapped = ::mmap(nullptr, length + page, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto from = reinterpret_cast<std::uintptr_t>(mapped);
        // With 2 MB pages, 3 MB rounds to 4 MB and 6 MB are mapped; a mapping that starts 1 MB
        // before a boundary loses 1 MB at each end.
        const std::uintptr_t first = (from + page - 1) & ~(page - 1);
        if (first > from)
            ::munmap(mapped, first - from);
        if (const std::size_t tail = from + length + page - (first + length); tail > 0)
            ::munmap(reinterpret_cast<void*>(first + length), tail);
        ::madvise(reinterpret_cast<void*>(first), length, MADV_HUGEPAGE); // advice only
        return reinterpret_cast<void*>(first);
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
        if (bytes < HugePageSize() || alignment > HugePageSize())
            std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
        else
            ::munmap(block, Rounded(bytes));
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    static std::size_t Rounded(std::size_t bytes) {
        const std::size_t page = HugePageSize();
        return (bytes + page - 1) & ~(page - 1);
    }
};

} // namespace

std::pmr::memory_resource* os_LargeBufferResource() {
    static LargeBufferResource resource;
    return &resource;
}
