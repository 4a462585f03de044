// Large buffers read at random: a file read whole, tables of hundreds of thousands of entries.
// Backed by huge pages where the system offers them, a random read of such a buffer seldom
// misses the processor's cache of page translations, which with small pages it does at nearly
// every read once the buffer outgrows a few megabytes.
#pragma once

#include <memory_resource>

// Blocks of at least a huge page are mapped apart, aligned to huge pages and advised to use
// them; smaller blocks come from the heap. Thread-safe; lives as long as the process.
std::pmr::memory_resource* os_LargeBufferResource();
