/*
 * Reads the table into memory in file order and answers number lookups by a linear search.
 */
#include "repository/mgr/volume.h"

#include "repository/mgr/zstream.h"

bool mgr_Volume::Load(mgr_ZStream& stream) {
    m_entries.clear();
    if (!stream.IsOpen())
        return false;
    std::int32_t count = 0;
    std::int16_t second = 0;
    std::int16_t form = 0;
    stream.GetHeader(count, second, form);
    try {
        // An empty table needs no seek, so it loads as true even when there is no data to seek to.
        if (count > 0 && !stream.Seek(8))
            return false;
        // No room is reserved from the count: a damaged count ends at the end of the data.
        for (std::int32_t i = 0; i < count; ++i) {
            mgr_VolumeEntry entry;
            // The two numbers throw when the data ends early; a text cut off by the end is kept as
            // it is.
            stream.ReadInt16(entry.number);
            stream.ReadInt16(entry.second);
            stream.ReadLine(entry.text);
            m_entries.push_back(std::move(entry));
        }
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_Volume::Find(std::int16_t number, typ_String& text) const {
    text = "Unknown CD";
    for (const auto& entry : m_entries) {
        // The first record wins when a number occurs twice.
        if (entry.number == number) {
            text = entry.text;
            return true;
        }
    }
    return false;
}
