// Opens a catalogue stream file made of the input bytes, stand-alone and as container entries 0
// to 2, and runs every record reader over what it offers.
#include "repository/mgr/graphicdata.h"
#include "repository/mgr/indexentry.h"
#include "repository/mgr/referencedata.h"
#include "repository/mgr/volume.h"
#include "repository/mgr/zstream.h"

#include "testdata/mrf/fixturewriter.h"
#include "testdata/tempfolder.h"

#include <cstddef>
#include <cstdint>

namespace {

// A small input can announce millions of records; one input reads a bounded number of them.
constexpr int kMaxRecords = 512;

// The order of the members matters: path is initialised from folder.
struct Scratch {
    testdata::TempFolder folder;
    std::string path = folder.File("input.bin");
};

// Reads the same bytes as three record sizes in two forms. Each of the six passes starts again at
// offset 8 and ends at the first failed read or after 512 records.
void ReadIndexRecords(mgr_ZStream& stream) {
    for (const bool form2 : {false, true}) {
        for (int size : {20, 28, 34}) {
            stream.Seek(8);
            for (int i = 0; i < kMaxRecords; ++i) {
                mgr_IndexEntry entry;
                const bool read = size == 20   ? entry.ReadShort(stream, form2)
                                  : size == 28 ? entry.Read(stream, form2)
                                               : entry.ReadLong(stream, form2);
                if (!read)
                    break;
            }
        }
    }
}

// Each loop does its work in the condition and stops at the first failed read. The flag passed for
// string entries alternates, false for even i and true for odd.
void ReadNameRecords(mgr_ZStream& stream) {
    stream.Seek(8);
    mgr_StringIndexEntry name;
    for (int i = 0; i < kMaxRecords && name.Read(stream, i % 2 == 1); ++i) {
    }
    stream.Seek(8);
    mgr_SuperIndexEntry super;
    for (int i = 0; i < kMaxRecords && super.Read(stream); ++i) {
    }
    stream.Seek(8);
    mgr_StringSuperIndexEntry nameSuper;
    for (int i = 0; i < kMaxRecords && nameSuper.Read(stream); ++i) {
    }
}

// Takes two streams over the same entry, so that reading file names does not move the position of
// the data stream.
void ReadLists(mgr_ZStream& stream, mgr_ZStream& names) {
    mgr_ReferenceData list;
    list.ReadHeader(stream);
    list.Load(stream, 0, 0);
    // Count comes from the input and may be huge, hence the second bound.
    for (std::int32_t i = 0; i < list.Count() && i < kMaxRecords; ++i)
        list.Get(i);
    // Loads again into the list already filled, which also exercises replacing earlier contents.
    list.Load(stream, 3, 20);

    mgr_GraphicData data;
    data.ReadDataHeader(stream);
    data.ReadFileNameHeader(names);
    // Tries 16 offsets, 12 bytes apart, from 8 to 188, whether or not the input is that long.
    for (std::int32_t i = 0; i < 16; ++i)
        data.Get(stream, names, 8 + 12 * i);

    mgr_Volume volumes;
    volumes.Load(stream);
    typ_String text;
    volumes.Find(1, text);
}

void ReadLinesAndSeeks(mgr_ZStream& stream, const std::uint8_t* data, std::size_t size) {
    stream.Seek(8);
    typ_String line;
    char buffer[127];
    for (int i = 0; i < kMaxRecords; ++i) {
        // The buffer overload runs only when the string overload returns 0, and the loop ends when
        // both do.
        if (stream.ReadLine(line) == 0 && stream.ReadLine(buffer, sizeof buffer) == 0)
            break;
    }
    std::uint8_t bytes[64];
    // Two input bytes form one offset, high byte first: 0x01 0x02 gives 8 + 258 = 266. Testing i +
    // 1 keeps the second byte inside the input, and at most 32 seeks are made. Offsets reach
    // 65543, so many lie past the end of a small file.
    for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
        stream.Seek(8 + (data[i] << 8 | data[i + 1]));
        stream.ReadBytes(bytes, sizeof bytes);
        stream.Tell();
    }
}

void ReadEntry(const std::string& path, std::int32_t entry, const std::uint8_t* data,
               std::size_t size) {
    mgr_ZStream stream;
    mgr_ZStream names;
    // An entry that cannot be opened is a valid answer and ends this pass only.
    if (!stream.Open(path, entry) || !names.Open(path, entry))
        return;
    ReadIndexRecords(stream);
    ReadNameRecords(stream);
    ReadLists(stream, names);
    ReadLinesAndSeeks(stream, data, size);
    stream.Open(path, entry); // reopened by the same name: the cached tables
    ReadLinesAndSeeks(stream, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    // Written once per input, before the four passes, which all read the same file.
    testdata::WriteBytes(scratch.path, testdata::Bytes(data, data + size));
    for (const std::int32_t entry : {-1, 0, 1, 2})
        ReadEntry(scratch.path, entry, data, size);
    return 0;
}
