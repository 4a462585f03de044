/*
 * Turns a data-stream position into a record by reading two 32-bit numbers and four code bytes,
 * then following the first number into the names stream for the file name. Both streams are moved
 * by a read. mgr_GraphicData::Get puts a one-record cache in front of this, and a
 * mgr_ZStreamException ends as an invalid entry, not as an exception for the caller.
 */
#include "repository/mgr/graphicdata.h"

#include "repository/mgr/zstream.h"

void mgr_GraphicDataEntry::Reset() {
    fileNamePosition = 8;
    fileName.clear();
    formatCode = 0;
    licenceCode = 'N';
    volumeNumber = 0;
    fourthByte = 0;
    valid = false;
}

bool mgr_GraphicDataEntry::Read(mgr_ZStream& data, mgr_ZStream& names) {
    Reset();
    try {
        std::int32_t position = 0;
        std::int32_t value = 0;
        std::uint8_t codes[4] = {};
        if (data.IsOpen()) {
            data.ReadInt32(position);
            data.ReadInt32(value);
            // The fields are set only once all four code bytes are in and the name offset can be
            // reached, so valid never marks a half-read record.
            if (data.ReadBytes(codes, 4) == 4 && names.Seek(position)) {
                names.ReadLine(fileName);
                fileNamePosition = position;
                fileValue = value;
                formatCode = codes[0];
                licenceCode = codes[1];
                volumeNumber = codes[2];
                fourthByte = codes[3];
                valid = true;
                return true;
            }
        }
    } catch (const mgr_ZStreamException&) {
    }
    Reset();
    fileName = "Record Error";
    return false;
}

bool mgr_GraphicData::ReadDataHeader(mgr_ZStream& data) {
    if (!data.IsOpen())
        return false;
    data.GetHeader(m_dataCount, m_dataSecond, m_dataForm);
    return true;
}

bool mgr_GraphicData::ReadFileNameHeader(mgr_ZStream& names) {
    if (!names.IsOpen())
        return false;
    names.GetHeader(m_namesCount, m_namesSecond, m_namesForm);
    return true;
}

const mgr_GraphicDataEntry& mgr_GraphicData::Get(mgr_ZStream& data, mgr_ZStream& names,
                                                 std::int32_t position) {
    if (position != m_position && data.IsOpen()) {
        if (data.Seek(position)) {
            m_entry.Read(data, names);
        } else {
            m_entry.Reset();
            m_entry.fileName = "Record Error";
        }
        // Noted after a failure too, so asking again for a bad position returns the same error
        // entry without another read.
        m_position = position;
    }
    return m_entry;
}
