// The 12-byte data records of graphics and layouts, with their file names, and the reader that
// keeps the record asked for last.
#pragma once

#include <cstdint>

#include "core/typ/string.h"

class mgr_ZStream;

struct mgr_GraphicDataEntry {
    // Resets, then reads the record at the data stream's position and its file name from the
    // file-name stream. A failure leaves a reset record named "Record Error".
    bool Read(mgr_ZStream& data, mgr_ZStream& names);
    // Leaves fileValue as it is: it is read only from a valid record.
    void Reset();

    std::int32_t fileNamePosition = 8;
    typ_String fileName;
    std::int32_t fileValue = 0;
    std::uint8_t formatCode = 0;
    std::uint8_t licenceCode = 'N'; // 'F': no licence needed for commercial use
    std::uint8_t volumeNumber = 0;
    std::uint8_t fourthByte = 0;
    bool valid = false;
};

class mgr_GraphicData {
public:
    // Copy the streams' logical headers; false when the stream is not open.
    bool ReadDataHeader(mgr_ZStream& data);
    bool ReadFileNameHeader(mgr_ZStream& names);
    // Reads the record at position unless it is the one in memory.
    const mgr_GraphicDataEntry& Get(mgr_ZStream& data, mgr_ZStream& names, std::int32_t position);

private:
    std::int32_t m_position = -1; // of the record in memory
    mgr_GraphicDataEntry m_entry;
    std::int32_t m_dataCount = 0;
    std::int16_t m_dataSecond = 0;
    std::int16_t m_dataForm = 0;
    std::int32_t m_namesCount = 0;
    std::int16_t m_namesSecond = 0;
    std::int16_t m_namesForm = 0;
};
