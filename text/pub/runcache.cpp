/*
 * Caches formatting runs in an array with one entry per character position. A run's list sits at
 * its first entry and the valid entries after it without a list belong to it, so a change must not
 * leave a valid entry without such a head before it. Lookup walks back to the head and forward to
 * the end. Maintain keeps the entries in step with the text and splits a run where an insertion or
 * deletion cuts it.
 */
#include "text/pub/runcache.h"

#include <algorithm>
#include <new>

std::int32_t pub_RunCache::RunStart(std::int32_t position) const {
    for (std::int32_t i = position; InRange(i); --i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (!entry.valid)
            return -1;
        if (entry.values)
            return i;
    }
    return -1;
}

std::int32_t pub_RunCache::RunLast(std::int32_t position) const {
    std::int32_t last = position;
    while (InRange(last + 1)) {
        const Entry& next = m_entries[static_cast<std::size_t>(last) + 1];
        if (!next.valid || next.values)
            break;
        ++last;
    }
    return last;
}

bool pub_RunCache::Lookup(std::int32_t position, Run& run) const {
    const std::int32_t start = RunStart(position);
    if (start < 0)
        return false;
    run.start = start;
    run.last = RunLast(position);
    // Borrowed from the cache: the pointer holds only until Store or Maintain drops or replaces
    // the run.
    run.values = m_entries[static_cast<std::size_t>(start)].values.get();
    return true;
}

void pub_RunCache::Invalidate(std::int32_t first, std::int32_t last) {
    // Widened to whole runs, since clearing a head alone would leave its followers valid without a
    // list. With a run over 2 to 6, invalidating 4 to 5 clears 2 to 6.
    if (const std::int32_t start = RunStart(first); start >= 0)
        first = start;
    if (RunStart(last) >= 0)
        last = RunLast(last);
    for (std::int32_t i = std::max(first, 0); i <= last && InRange(i); ++i) {
        m_entries[static_cast<std::size_t>(i)].valid = false;
        m_entries[static_cast<std::size_t>(i)].values.reset();
    }
}

void pub_RunCache::Store(std::int32_t first, std::int32_t last, const pub_AttributeList& values) {
    if (!InRange(first) || !InRange(last) || last < first)
        return;
    Invalidate(first, last);
    Entry& head = m_entries[static_cast<std::size_t>(first)];
    head.values = std::make_unique<pub_AttributeList>(values);
    head.valid = true;
    for (std::int32_t i = first + 1; i <= last; ++i)
        m_entries[static_cast<std::size_t>(i)].valid = true;
}

void pub_RunCache::SplitAt(std::int32_t position) {
    if (!InRange(position) || !InRange(position - 1))
        return;
    const Entry& entry = m_entries[static_cast<std::size_t>(position)];
    if (!entry.valid || entry.values)
        return; // not in the middle of a run
    const std::int32_t start = RunStart(position - 1);
    if (start < 0)
        return;
    const pub_AttributeList values = *m_entries[static_cast<std::size_t>(start)].values;
    // Marked invalid first so that Invalidate, called by Store, finds no run here and leaves the
    // old one standing. Splitting 2 to 6 at 4 gives 2 to 3 and 4 to 6 with equal lists.
    m_entries[static_cast<std::size_t>(position)].valid = false;
    Store(position, position, values);
    // The positions after it that continued the old run now continue this one.
}

pub_Result pub_RunCache::Maintain(std::int32_t operation, std::int32_t a, std::int32_t b,
                                  std::int32_t length) {
    try {
        switch (operation) {
        case 1:
            m_entries.clear();
            m_entries.resize(static_cast<std::size_t>(std::max(length, 0)) + 1);
            return pub_Ok;
        case 2:
        case 3: {
            // Without the split, the part of a run behind the inserted invalid entries would lose
            // its head. Inserting 4 to 5 into a run over 2 to 6 leaves 2 to 3 and 6 to 8 valid.
            if (a > 0)
                SplitAt(a);
            const std::int32_t at = std::clamp(a, 0, static_cast<std::int32_t>(m_entries.size()));
            std::vector<Entry> inserted(static_cast<std::size_t>(std::max(b - a, 0)));
            m_entries.insert(m_entries.begin() + at, std::make_move_iterator(inserted.begin()),
                             std::make_move_iterator(inserted.end()));
            return pub_Ok;
        }
        case 4: {
            SplitAt(b); // when b continues the run that the deletion cuts
            const std::int32_t first =
                std::clamp(a, 0, static_cast<std::int32_t>(m_entries.size()));
            const std::int32_t last =
                std::clamp(b, first, static_cast<std::int32_t>(m_entries.size()));
            m_entries.erase(m_entries.begin() + first, m_entries.begin() + last);
            return pub_Ok;
        }
        case 5:
            // Here b itself is included, unlike in the insertion and deletion cases.
            Invalidate(a, b);
            return pub_Ok;
        default:
            return pub_InvalidArgument;
        }
    } catch (const std::bad_alloc&) {
        m_entries.clear(); // a cache may always be dropped
        return pub_OutOfMemory;
    }
}
