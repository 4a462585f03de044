/*
 * Checks the readers of a catalogue's small records: GUIDs, index entries, reference lists,
 * graphic data and the volume table. Most tests follow one path: StreamBytes lays out a logical
 * stream behind an 8-byte header, the fixture's Open writes it to a new temporary file, and an
 * mgr_ZStream feeds it to the reader under test. Index records are read in sequence, so the order
 * of the Read calls has to match the order in which the bytes were written. Short or closed input
 * is expected to end in a false return, not in an exception.
 */
#include "repository/mgr/graphicdata.h"
#include "repository/mgr/indexentry.h"
#include "repository/mgr/rawguid.h"
#include "repository/mgr/referencedata.h"
#include "repository/mgr/volume.h"
#include "repository/mgr/zstream.h"

#include "core/typ/guid.h"

#include "testdata/catalogue/streamwriter.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testdata::Bytes;
using testdata::StreamBytes;

constexpr const char* kGuidText = "8CDB4951-4772-11D2-A9E0-00104B369074";

struct GuidCase {
    const char* text;
    const char* expected; // ToString of the result
};
// Letter case does not matter, and text that stops early keeps the bytes read so far: after "A9"
// the remaining six bytes stay zero. An opening brace is no hex digit, so the braced form yields
// the zero GUID.
constexpr GuidCase kGuidCases[] = {
    {"8CDB4951-4772-11D2-A9E0-00104B369074", "8CDB4951-4772-11D2-A9E0-00104B369074"},
    {"8cdb4951-4772-11d2-a9e0-00104b369074", "8CDB4951-4772-11D2-A9E0-00104B369074"},
    {"{8CDB4951-4772-11D2-A9E0-00104B369074}", "00000000-0000-0000-0000-000000000000"},
    {"8CDB4951-4772-11D2-A9", "8CDB4951-4772-11D2-A900-000000000000"},
    {"", "00000000-0000-0000-0000-000000000000"},
};

TEST(MgrRawGuid, ReadsTextOfEitherCaseWithoutBraces) {
    for (const auto& c : kGuidCases) {
        SCOPED_TRACE(c.text);
        mgr_RawGuid guid;
        guid.FromString(c.text);
        EXPECT_EQ(guid.ToString(), c.expected);
    }
}

TEST(MgrRawGuid, TextFormsAndOrder) {
    mgr_RawGuid guid;
    guid.FromString("8cdb4951-4772-11d2-a9e0-00104b369074");
    // Bytes are held in text order, with no swapping inside the first groups: the first two
    // digits, 8C, are byte 0 and the last two, 74, are byte 15.
    EXPECT_EQ(guid.Bytes()[0], 0x8C);
    EXPECT_EQ(guid.Bytes()[15], 0x74);
    EXPECT_EQ(guid.ToString().size(), 36u);
    EXPECT_EQ(guid.ToString(true), std::string("{") + kGuidText + "}");
    mgr_RawGuid back;
    back.FromString(guid.ToString());
    EXPECT_EQ(back, guid);

    mgr_RawGuid high;
    high.FromString("FFDB4951-0000-0000-0000-000000000000");
    EXPECT_LT(guid, high); // unsigned bytes
    // This line is the one that needs unsigned comparison: as a signed byte 0x8C would be -116 and
    // sort below zero. The check above would hold either way, since 0xFF would be -1.
    EXPECT_LT(mgr_RawGuid(), guid);
}

TEST(MgrRawGuid, ConvertsToTheProgramsGuidAsAValue) {
    const typ_GUID program(kGuidText);
    const mgr_RawGuid raw = mgr_ToRawGuid(program);
    EXPECT_EQ(raw.ToString(), kGuidText);
    EXPECT_EQ(mgr_ToGUID(raw), program);
}

class MgrRecords : public ::testing::Test {
protected:
    // Opens the logical bytes as a plain stream (or chunked, in small chunks).
    void Open(mgr_ZStream& stream, const Bytes& logical, bool chunked = false) {
        // The counter gives each stream of a test its own file, so a second Open does not
        // overwrite the file the first stream is reading.
        const std::string path = m_folder.File("f" + std::to_string(m_files++));
        testdata::ChunkedOptions options;
        // With 16 bytes to a chunk, even the shortest index record (20 bytes) has to cross a chunk
        // boundary.
        options.chunkSize = 16;
        testdata::WriteBytes(path,
                             chunked ? testdata::WriteChunkedStream(logical, options) : logical);
        // The -1 opens the file itself as the stream, not an entry of a container. A failed ASSERT
        // leaves just this helper; the calling test runs on with a closed stream.
        ASSERT_TRUE(stream.Open(path, -1));
    }

    testdata::TempFolder m_folder;
    int m_files = 0;
};

TEST_F(MgrRecords, IndexRecordsBySize) {
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "plain");
        // The header announces three records but four follow. The entry readers go by the calls
        // made here, not by that count.
        StreamBytes s(3, 28, 2);
        // 16 + 4 + 4 + 2 + 2 bytes. The 16-bit fields widen without sign, so the -1 written here
        // is expected as 65535 in field3.
        s.Guid(kGuidText).Int32(11).Int32(-3).Int16(-1).Int16(7);                 // 28, form 2
        // File order differs from field order: the third Int32 (5) lands in field5, and the three
        // Int16 go to field3, field4 and field6, where -2 reads as 65534.
        s.Guid(kGuidText).Int32(1).Int32(2).Int32(5).Int16(3).Int16(4).Int16(-2); // 34
        s.Guid(kGuidText).Int32(9);                                               // 20
        // Also 28 bytes, but with one Int32 where the first record has two Int16. Size cannot tell
        // the two apart, so the flag passed to Read does: false puts the whole value, sign
        // included, in field3 and leaves field4 at 0.
        s.Guid(kGuidText).Int32(1).Int32(2).Int32(-7);                            // 28, other form
        mgr_ZStream stream;
        Open(stream, s.Data(), chunked);

        mgr_IndexEntry e;
        ASSERT_TRUE(e.Read(stream, true));
        EXPECT_EQ(e.id.ToString(), kGuidText);
        EXPECT_EQ(e.field1, 11);
        EXPECT_EQ(e.field2, -3);
        EXPECT_EQ(e.field3, 65535);
        EXPECT_EQ(e.field4, 7);

        mgr_IndexEntry l;
        ASSERT_TRUE(l.ReadLong(stream, true));
        EXPECT_EQ((std::array{l.field1, l.field2, l.field3, l.field4, l.field5, l.field6}),
                  (std::array{1, 2, 3, 4, 5, 65534}));

        mgr_IndexEntry s20;
        ASSERT_TRUE(s20.ReadShort(stream, false));
        EXPECT_EQ(s20.field1, 9);
        // An exact position shows that the three reads consumed 28, 34 and 20 bytes; one byte too
        // many would shift the records behind them.
        EXPECT_EQ(stream.Tell(), 8 + 28 + 34 + 20);

        mgr_IndexEntry o;
        ASSERT_TRUE(o.Read(stream, false));
        EXPECT_EQ(o.field3, -7);
        EXPECT_EQ(o.field4, 0);
        EXPECT_FALSE(o.Read(stream, false)); // the end of the data
    }
}

TEST_F(MgrRecords, NameAndSuperIndexRecords) {
    StreamBytes s(2, 0, 3);
    s.Int32(8).Line("Sky").Line("second");
    s.Guid(kGuidText).Int32(32).Int32(3);
    // The name comes last here and has no line feed, so the end of the data has to end it.
    s.Int32(56).Int32(2).Text("apple");
    mgr_ZStream stream;
    Open(stream, s.Data());

    mgr_StringIndexEntry name;
    ASSERT_TRUE(name.Read(stream, true));
    EXPECT_EQ(name.position, 8);
    EXPECT_EQ(name.name, "Sky");
    EXPECT_EQ(name.second, "second");
    mgr_SuperIndexEntry super;
    ASSERT_TRUE(super.Read(stream));
    EXPECT_EQ(super.id.ToString(), kGuidText);
    EXPECT_EQ(super.blockPosition, 32);
    EXPECT_EQ(super.blockCount, 3);
    mgr_StringSuperIndexEntry nameSuper;
    ASSERT_TRUE(nameSuper.Read(stream));
    EXPECT_EQ(nameSuper.name, "apple");
    EXPECT_EQ(nameSuper.blockCount, 2);
    EXPECT_FALSE(super.Read(stream));

    mgr_ZStream closed;
    EXPECT_FALSE(name.Read(closed, false));
}

struct ReferenceCase {
    const char* name;
    std::int32_t headerCount;
    std::int16_t recordSize;
    std::int32_t records; // present in the file
    std::int32_t count;   // asked for
    bool loads;
    std::int32_t loaded;
};
// A count of 0 falls back to the header's count; another value overrides it, as in Size20AskedTwo.
// When fewer records exist than wanted, Load returns false but keeps the whole ones it read. A
// record needs 20 bytes (GUID 16, value 4), so size 19 loads nothing.
constexpr ReferenceCase kReferenceCases[] = {
    {"Size24", 3, 24, 3, 0, true, 3},
    {"Size20AskedTwo", 3, 20, 3, 2, true, 2},
    {"CountZeroHeaderMinusOne", -1, 24, 0, 0, true, 0},
    {"HeaderCountPastTheFile", 1000000, 24, 2, 0, false, 2},
    {"HugeAskedCount", 2, 24, 2, 0x7FFFFFFF, false, 2},
    {"SizeBelowTwenty", 2, 19, 2, 0, false, 0},
};

TEST_F(MgrRecords, ReferenceListsLoadWholeRecordsOnly) {
    for (const auto& c : kReferenceCases) {
        SCOPED_TRACE(c.name);
        StreamBytes s(c.headerCount, c.recordSize, 0);
        for (std::int32_t i = 0; i < c.records; ++i) {
            // The decimal digits 10 + i are read back as hex, hence the 0x10 + i expected below.
            // This works for i up to 9.
            s.Guid("00000000-0000-0000-0000-0000000000" + std::to_string(10 + i)).Int32(100 + i);
            // Fills the record up to the header's size. A loader that stepped 20 bytes instead of
            // 24 would take 0xEE bytes for the start of the next GUID.
            for (int pad = 20; pad < c.recordSize; ++pad)
                s.Byte(0xEE);
        }
        mgr_ZStream stream;
        Open(stream, s.Data());
        mgr_ReferenceData list;
        ASSERT_TRUE(list.ReadHeader(stream));
        EXPECT_EQ(list.Load(stream, c.count, 0), c.loads);
        EXPECT_EQ(list.Count(), c.loaded);
        for (std::int32_t i = 0; i < c.loaded; ++i) {
            const auto& entry = list.Get(i);
            EXPECT_EQ(entry.value, 100 + i);
            EXPECT_EQ(entry.id.Bytes()[15], 0x10 + i);
        }
        // An index outside the list, at either end, yields an empty entry: zero GUID and value 0.
        EXPECT_EQ(list.Get(c.loaded).id, mgr_RawGuid());
        EXPECT_EQ(list.Get(-1).value, 0);
    }
}

TEST_F(MgrRecords, GraphicDataReadsRecordAndFileName) {
    StreamBytes names(2, 0, 0);
    // Where the second name starts: "a.png" and its line feed take 6 bytes.
    const std::int32_t second = names.Position() + 6;
    names.Line("a.png").Line("clip\\b.wmf");
    StreamBytes data(2, 12, 0);
    data.Int32(8).Int32(77).Byte(3).Byte('F').Byte(2).Byte(9);
    // Eleven of the twelve record bytes. The record starts at 20, which is the 8-byte header plus
    // one whole record.
    data.Int32(second).Int32(5).Byte(1).Byte('N').Byte(1); // cut short
    mgr_ZStream dataStream;
    mgr_ZStream nameStream;
    Open(dataStream, data.Data());
    Open(nameStream, names.Data(), true);

    mgr_GraphicData reader;
    EXPECT_TRUE(reader.ReadDataHeader(dataStream));
    EXPECT_TRUE(reader.ReadFileNameHeader(nameStream));
    const mgr_GraphicDataEntry& first = reader.Get(dataStream, nameStream, 8);
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.fileName, "a.png");
    EXPECT_EQ(first.fileValue, 77);
    EXPECT_EQ(first.formatCode, 3);
    EXPECT_EQ(first.licenceCode, 'F');
    EXPECT_EQ(first.volumeNumber, 2);
    EXPECT_EQ(first.fourthByte, 9);

    const mgr_GraphicDataEntry& cut = reader.Get(dataStream, nameStream, 20);
    EXPECT_FALSE(cut.valid);
    EXPECT_EQ(cut.fileName, "Record Error");
    EXPECT_EQ(cut.licenceCode, 'N');
    // The record holds the second name's position, yet 8 is expected: a failed entry does not hand
    // out the position it was cut off with.
    EXPECT_EQ(cut.fileNamePosition, 8);

    mgr_ZStream closed;
    mgr_GraphicDataEntry entry;
    // The record at 8 is whole this time; the closed name stream alone makes Read fail, with the
    // same error text.
    ASSERT_TRUE(dataStream.Seek(8));
    EXPECT_FALSE(entry.Read(dataStream, closed));
    EXPECT_EQ(entry.fileName, "Record Error");
}

TEST_F(MgrRecords, VolumeTableFindsTextByNumber) {
    StreamBytes s(2, 0, 0);
    // Each record is a number, a second Int16 and a line of text. The number keeps its sign here,
    // unlike the 16-bit fields of the index entries, so Find(-3) matches.
    s.Int16(1).Int16(0).Line("VOL-ONE").Int16(-3).Int16(4).Line("VOL-MINUS");
    mgr_ZStream stream;
    Open(stream, s.Data());
    mgr_Volume volumes;
    ASSERT_TRUE(volumes.Load(stream));
    EXPECT_EQ(volumes.Count(), 2);
    typ_String text;
    EXPECT_TRUE(volumes.Find(-3, text));
    EXPECT_EQ(text, "VOL-MINUS");
    EXPECT_FALSE(volumes.Find(2, text));
    EXPECT_EQ(text, "Unknown CD");

    StreamBytes damaged(0x7FFFFFFF, 0, 0);
    damaged.Int16(1).Int16(0).Line("only");
    mgr_ZStream big;
    Open(big, damaged.Data());
    // The huge count fails the load, but the one record present is kept. A count of 1 also shows
    // that the two volumes loaded earlier were replaced.
    EXPECT_FALSE(volumes.Load(big));
    EXPECT_EQ(volumes.Count(), 1);
}

} // namespace
