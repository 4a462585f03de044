// The volume table of a catalogue: which content volume holds the files of each volume number.
#pragma once

#include <cstdint>
#include <vector>

#include "core/typ/string.h"

class mgr_ZStream;

struct mgr_VolumeEntry {
    std::int16_t number = -1;
    std::int16_t second = 0; // read, not used
    typ_String text;         // the volume's GUID text
};

class mgr_Volume {
public:
    // Reads as many records as the logical header counts; false on any stream error (the
    // records read so far stay).
    bool Load(mgr_ZStream& stream);
    std::int32_t Count() const { return static_cast<std::int32_t>(m_entries.size()); }
    // "Unknown CD" and false when no record has the number.
    bool Find(std::int16_t number, typ_String& text) const;

private:
    std::vector<mgr_VolumeEntry> m_entries;
};
