// The formatting runs a content has already answered, per character position, so that layout
// and drawing can ask run after run without reading the store again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/pub/attributevalue.h"
#include "text/pub/content.h"

// Derived state of one content; the content maintains it after every change. An entry is valid
// or not; a run is a valid entry holding a list followed by the valid entries without one.
class pub_RunCache {
public:
    struct Run {
        std::int32_t start = 0;
        std::int32_t last = 0; // the run's last position, inclusive
        const pub_AttributeList* values = nullptr;
    };

    // The run holding position; none when the position is not in a run.
    bool Lookup(std::int32_t position, Run& run) const;
    // Makes [first, last] one run of values, dropping the runs it touches.
    void Store(std::int32_t first, std::int32_t last, const pub_AttributeList& values);

    // Maintenance after a change: 1 reset to length + 1 invalid entries; 2 and 3 insertion of
    // positions a to b - 1; 4 deletion of a to b - 1; 5 formatting of a to b. Other operations
    // answer pub_InvalidArgument.
    pub_Result Maintain(std::int32_t operation, std::int32_t a, std::int32_t b,
                        std::int32_t length = 0);

    std::size_t GetSize() const { return m_entries.size(); }

private:
    struct Entry {
        bool valid = false;
        std::unique_ptr<pub_AttributeList> values; // at a run's first position only
    };

    bool InRange(std::int32_t position) const {
        return position >= 0 && static_cast<std::size_t>(position) < m_entries.size();
    }
    // The first position of the run holding position, or -1.
    std::int32_t RunStart(std::int32_t position) const;
    // The last position of the run holding position (which must be in a run).
    std::int32_t RunLast(std::int32_t position) const;
    void Invalidate(std::int32_t first, std::int32_t last);
    // Makes position a run of its own with a copy of the list of the run it continues.
    void SplitAt(std::int32_t position);

    std::vector<Entry> m_entries;
};
