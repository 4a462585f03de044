/*
 * Checks the reading layers beneath resource files, from the bottom up. GUID text is converted to
 * bytes and back; a file store reads big-endian numbers and zero-ended strings and, once
 * LoadBlockTable has run, translates logical positions into blocks. Buffer stores then read a
 * table through a small window over a file store, and the searchable one finds a record by its
 * GUID. A file store must be opened before use, which the fixture's Open does on bytes the test
 * supplies.
 */
#include "core/mrf/bufferstore.h"
#include "core/mrf/filestore.h"
#include "core/mrf/guidtext.h"

#include "testdata/mrf/fixturewriter.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

namespace {

using testdata::Bytes;

class MrfStore : public ::testing::Test {
protected:
    // Opens a file store on the bytes.
    mrf_ResourceFileStore& Open(const Bytes& bytes) {
        const std::string path = m_folder.File("store.mrf");
        testdata::WriteBytes(path, bytes);
        // The store from an earlier call is destroyed here, so a reference returned before must
        // not be used after the next call.
        m_store = std::make_unique<mrf_ResourceFileStore>(nullptr, path, path);
        EXPECT_TRUE(m_store->Open());
        return *m_store;
    }

    testdata::TempFolder m_folder;
    std::unique_ptr<mrf_ResourceFileStore> m_store;
};

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

TEST(MrfGuidText, ConvertsEveryFormToTheCanonicalKey) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Letter case does not matter, and braces may be absent or even unpaired, as in the fourth
    // row. A missing group or a character before the brace is refused.
    constexpr Case kCases[] = {
        {"{E31868C4-E7C2-11D2-9F44-00A0C985351D}", true},
        {"{e31868c4-e7c2-11d2-9f44-00a0c985351d}", true},
        {"E31868C4-E7C2-11d2-9F44-00A0C985351D", true},
        {"e31868c4-e7c2-11d2-9f44-00a0c985351d}", true},
        {"{E31868C4-E7C2-11D2-9F44}", false},
        {"x{E31868C4-E7C2-11D2-9F44-00A0C985351D}", false},
        {"", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        mrf_GuidBytes bytes{};
        EXPECT_EQ(mrf_TextToGuidBytes(c.text, bytes), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), testdata::MrfGuidBytes(c.text));
        EXPECT_EQ(mrf_GuidBytesToText(bytes), "{E31868C4-E7C2-11D2-9F44-00A0C985351D}");
    }
}

TEST_F(MrfStore, ReadsBigEndianFieldsAndStrings) {
    // The string starts at offset 6, after a two-byte and a four-byte number. Its zero byte is at
    // 8, and the lone 'c' at 9 runs to the end of the file.
    mrf_ResourceFileStore& store = Open({0x80, 0x00, 0x12, 0x34, 0x56, 0x78, 'a', 'b', 0, 'c'});
    std::int16_t shortValue = 0;
    std::int32_t longValue = 0;
    typ_String text;
    ASSERT_TRUE(store.Seek(0));
    EXPECT_TRUE(store.ReadShort(shortValue));
    EXPECT_EQ(shortValue, -32768);
    EXPECT_TRUE(store.ReadLong(longValue));
    EXPECT_EQ(longValue, 0x12345678);
    EXPECT_TRUE(store.ReadString(text));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(store.ReadString(text)); // "c" has no zero byte
    EXPECT_EQ(text, "");
    // Offset 8 holds the zero byte itself, so the next read succeeds with an empty string.
    EXPECT_TRUE(store.Seek(8)); // a failed read left the stream usable
    EXPECT_TRUE(store.ReadString(text));
}

TEST_F(MrfStore, BlockTableTranslatesFromTheLogicalStart) {
    testdata::MrfFile file;
    file.types.push_back({"{00000000-0000-0000-0000-000000000001}", "first", 24, {}, false, {}});
    mrf_ResourceFileStore& store = Open(testdata::WriteMrfVersion2(file, {5, {}, {}}));
    ASSERT_TRUE(store.LoadBlockTable(4));
    std::int16_t value = 0;
    // With blocks of 5 bytes counted from 4, position 20 is (20 - 4) / 5 = 3, remainder 1: the
    // second byte of the block with index 3.
    ASSERT_TRUE(store.Seek(4 + 16)); // RecordSize of the type record, in the fourth block
    EXPECT_TRUE(store.ReadShort(value));
    EXPECT_EQ(value, 24);
    ASSERT_TRUE(store.Seek(0)); // below the logical start: the file itself
    EXPECT_TRUE(store.ReadShort(value));
    EXPECT_EQ(value, 2);
    typ_String description;
    // Logical offset 26 falls in block 5 at byte 1. The five letters and their zero byte reach
    // offset 31, in block 6, so the string crosses an edge.
    ASSERT_TRUE(store.Seek(4 + 26));
    EXPECT_TRUE(store.ReadString(description));
    EXPECT_EQ(description, "first");
    EXPECT_FALSE(store.Seek(store.GetLogicalSize())); // past the last block
}

TEST_F(MrfStore, UnusableBlockTables) {
    // A count whose pairs run past the end: the file is read without translation.
    mrf_ResourceFileStore& shortTable =
        Open({0, 2, 0, 0, 0, 37, 0, 4, 0, 0, 0, 9, 0, 0, 0, 20, 0, 0, 0, 1});
    EXPECT_FALSE(shortTable.LoadBlockTable(4));
    std::int16_t value = 0;
    // Bytes 4 and 5 of the file are 0 and 37. Reading 37 shows that the refused table left no
    // translation behind.
    ASSERT_TRUE(shortTable.Seek(4));
    EXPECT_TRUE(shortTable.ReadShort(value));
    EXPECT_EQ(value, 37);

    // A block size of 0 keeps the table, but nothing in the blocks can be read.
    testdata::MrfFile file;
    file.types.push_back({"{00000000-0000-0000-0000-000000000001}", "first", 24, {}, false, {}});
    mrf_ResourceFileStore& zeroSize = Open(testdata::WriteMrfVersion2(file, {37, 0, {}}));
    EXPECT_TRUE(zeroSize.LoadBlockTable(4));
    EXPECT_FALSE(zeroSize.Seek(4));
    EXPECT_FALSE(zeroSize.ReadShort(value));
    // Position 0 lies below the logical start of 4, so no block is needed to reach it.
    EXPECT_TRUE(zeroSize.Seek(0));
}

TEST_F(MrfStore, RecordWindowReadsAcrossItsEdges) {
    mrf_ResourceFileStore& file = Open(Text(std::string_view("xxabc\0defghij\0zz", 16)));
    // The table covers bytes 2 to 13 and is read 5 bytes at a time, so its windows start at 2, 7
    // and 12. The second string begins at 6 and its zero byte is at 13.
    mrf_BufferStore window(file, 2, 5, 12);
    typ_String text;
    ASSERT_TRUE(window.Seek(2));
    EXPECT_TRUE(window.ReadString(text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(window.ReadString(text)); // runs from the first window into the third
    EXPECT_EQ(text, "defghij");
    EXPECT_FALSE(window.Seek(14)); // outside the table
    EXPECT_FALSE(window.Seek(1));
    std::uint8_t byte = 0;
    EXPECT_FALSE(window.ReadBytes(std::span(&byte, 1)));
    // A request for no bytes succeeds even where a single byte cannot be read.
    EXPECT_TRUE(window.ReadBytes({}));

    // The table would end at 10 + 100 = 110, but the file has 16 bytes, so even its first position
    // is refused.
    mrf_BufferStore pastTheEnd(file, 10, 4, 100); // does not fit in the file
    EXPECT_FALSE(pastTheEnd.Seek(10));
}

TEST_F(MrfStore, FindRecordInSmallTables) {
    const char* kId = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    Bytes bytes = testdata::MrfGuidBytes(kId);
    // Fills the record up to 24 bytes with zeros after the 16 bytes of its id.
    bytes.resize(24);
    mrf_ResourceFileStore& file = Open(bytes);
    mrf_SearchableBufferStore one(file, 0, 24, 24);
    EXPECT_EQ(one.FindRecord(kId, 24, 1, true), 0);
    EXPECT_EQ(one.FindRecord("{12345678-9ABC-DEF0-1234-56789ABCDEF1}", 24, 1, true), -1);
    EXPECT_EQ(one.FindRecord(kId, 24, 1, false), 0);
    EXPECT_EQ(one.FindRecord("not a guid", 24, 1, false), -1);
    mrf_SearchableBufferStore empty(file, 0, 0, 0);
    EXPECT_EQ(empty.FindRecord(kId, 24, 0, true), -1);
    // The count claims one record, but the table holds no bytes. The search must answer -1 rather
    // than read past it.
    EXPECT_EQ(empty.FindRecord(kId, 24, 1, true), -1);
}
