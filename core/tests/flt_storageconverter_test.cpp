/*
 * Compound files are packed into a flat file and unpacked again, and the tests compare streams,
 * raw bytes and the files left in the folder. A packed file starts with an eight-byte header, four
 * bytes of mark and a four-byte stream count, followed by entries of 72 bytes plus the stream's
 * data. MakeCompound and ReadCompound go through the storage library directly, so the converter is
 * checked against something other than itself. Damaged input is made by cutting a good file or by
 * building entries by hand.
 */
#include "core/flt/storageconverter.h"
#include "testdata/filecontents.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/storage/compoundfile.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Streams = std::vector<std::pair<std::u16string, Bytes>>;

using testdata::FileBytes;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// The factor 13 runs through all 256 byte values before it repeats, and i / 509 shifts the run by
// one every 509 bytes, so data from a wrong offset is likely to show. With seed 1, byte 0 is 1,
// byte 1 is 14 and byte 20 is 261 - 256 = 5.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 509);
    return bytes;
}

// Each char becomes one UTF-16 unit, which is right for ASCII text only.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class FltStorageConverter : public ::testing::Test {
protected:
    typ_String Path(const char* name) const { return (m_folder / name).string(); }

    // A failed ASSERT leaves this helper, not the test that called it; the test is marked as
    // failed but runs on.
    void MakeCompound(const typ_String& path, const Streams& streams) {
        auto file = storage_File::Create(path);
        ASSERT_TRUE(file.object);
        for (const auto& [name, bytes] : streams) {
            auto stream = file.object->CreateStream(name);
            ASSERT_TRUE(stream.object);
            ASSERT_EQ(stream.object->Write(bytes.data(), bytes.size()), storage_Status::Ok);
        }
        // The commit comes after the last stream is written, so that the file on disk holds all of
        // them before a test packs it.
        ASSERT_EQ(file.object->Commit(), storage_Status::Ok);
    }
    // Every stream of the compound file, in enumeration order.
    Streams ReadCompound(const typ_String& path) {
        Streams streams;
        auto file = storage_File::Open(path, storage_Access::Read);
        // A file that does not open reads as no streams, so a caller that compares two files
        // should also check the number of streams.
        if (!file.object)
            return streams;
        for (const auto& element : file.object->Enumerate()) {
            auto stream = file.object->OpenStream(element.name, storage_Access::Read);
            Bytes bytes(stream.object->GetSize());
            std::size_t read = 0;
            EXPECT_EQ(stream.object->Read(bytes.data(), bytes.size(), read), storage_Status::Ok);
            streams.emplace_back(element.name, std::move(bytes));
        }
        return streams;
    }
    // Lock files come and go with the opens of their projects; they are not counted.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::ranges::count_if(
            fs::directory_iterator(m_folder), fs::directory_iterator(),
            [](const fs::directory_entry& entry) { return entry.path().extension() != ".lock"; }));
    }

    // Members are initialised in the order they are declared, and m_folder takes its path from
    // m_temp, so m_temp must stay first. It also has to live as long as the folder is used.
    testdata::TempFolder m_temp;
    const fs::path m_folder = m_temp.Path();
    flt_StorageConverter m_converter;
};

} // namespace

// One chunk of 65535 bytes, two for 65536, and more streams than one enumeration batch holds.
TEST_F(FltStorageConverter, PackThenUnpackGivesIdenticalStreams) {
    Streams streams = {{u"exact", Pattern(65535, 1)},
                       {u"over", Pattern(65536, 2)},
                       {u"large", Pattern(300000, 3)},
                       {u"empty", {}}};
    // The sizes run from 0 to 49, so several of these streams are empty too. With the four above
    // there are 414 streams, a count that needs more than one byte in the header: 414 is 0x019E,
    // stored as 9E 01 00 00.
    for (int i = 0; i < 410; ++i)
        streams.emplace_back(Ascii("s" + std::to_string(i)), Pattern(i % 50, std::uint8_t(i)));
    MakeCompound(Path("a.qnp"), streams);

    ASSERT_TRUE(m_converter.PackFile(Path("a.qnp"), Path("a.pack")));
    const Bytes packed = FileBytes(Path("a.pack"));
    ASSERT_GE(packed.size(), 8u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{0x59, 0x48, 0x00, 0x00}));
    // The count is stored with its lowest byte first. The last byte is cast before the shift
    // because it would otherwise be a signed int, and a value of 128 or more would reach the sign
    // bit.
    const std::uint32_t count =
        packed[4] | packed[5] << 8 | packed[6] << 16 | static_cast<std::uint32_t>(packed[7]) << 24;
    EXPECT_EQ(count, streams.size());
    EXPECT_TRUE(flt_StorageConverter::IsPackedFile(Path("a.pack")));

    ASSERT_TRUE(m_converter.UnpackFile(Path("a.pack"), Path("b.qnp")));
    EXPECT_EQ(ReadCompound(Path("b.qnp")), ReadCompound(Path("a.qnp")));
    // Two files that failed to open would also compare equal, both as empty lists; the count rules
    // that out.
    EXPECT_EQ(ReadCompound(Path("b.qnp")).size(), streams.size());
}

TEST_F(FltStorageConverter, WritesTheEntryLayout) {
    MakeCompound(Path("a.qnp"), {{u"ab", {7, 8, 9}}});
    ASSERT_TRUE(m_converter.PackFile(Path("a.qnp"), Path("a.pack")));
    Bytes expected = {0x59, 0x48, 0, 0, 1, 0, 0, 0, 'a', 0, 'b', 0};
    // The name field is 66 bytes, room for 33 UTF-16 units, and two zero bytes follow it. The
    // resize fills the rest of the field and those two with zeros. Then come the four size bytes,
    // lowest first, and the data: 8 + 66 + 2 + 4 + 3 = 83 bytes.
    expected.resize(8 + 66 + 2);
    expected.insert(expected.end(), {3, 0, 0, 0, 7, 8, 9});
    EXPECT_EQ(FileBytes(Path("a.pack")), expected);
}

// An empty compound file packs into a bare header, which unpacks to nothing.
TEST_F(FltStorageConverter, NoStreamsPackToAHeaderThatDoesNotUnpack) {
    MakeCompound(Path("a.qnp"), {});
    ASSERT_TRUE(m_converter.PackFile(Path("a.qnp"), Path("a.pack")));
    EXPECT_EQ(FileBytes(Path("a.pack")), (Bytes{0x59, 0x48, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(m_converter.UnpackFile(Path("a.pack"), Path("b.qnp")));
    EXPECT_FALSE(fs::exists(Path("b.qnp")));
}

// A failed unpack leaves nothing new at the target: no file where there was none, the old file
// where there was one, and no temporary file beside it.
TEST_F(FltStorageConverter, AFailedUnpackLeavesTheTargetAsItWas) {
    MakeCompound(Path("a.qnp"), {{u"one", Pattern(100, 1)}, {u"two", Pattern(100, 2)}});
    ASSERT_TRUE(m_converter.PackFile(Path("a.qnp"), Path("a.pack")));
    Bytes packed = FileBytes(Path("a.pack"));
    // The full file has 8 + 2 * (72 + 100) = 352 bytes. Without the last 10 the second stream has
    // 90 of its 100 bytes, while the first is complete, so the fault lies behind data that could
    // already have been unpacked.
    packed.resize(packed.size() - 10);
    WriteBytes(Path("cut.pack"), packed);
    // Counted after cut.pack is written and before the first unpack, so any file more at the end
    // was left by a failed unpack.
    const std::size_t files = FilesInFolder();

    EXPECT_FALSE(m_converter.UnpackFile(Path("cut.pack"), Path("b.qnp")));
    EXPECT_FALSE(fs::exists(Path("b.qnp")));
    EXPECT_FALSE(m_converter.UnpackMemory(packed.data(), packed.size(), Path("b.qnp")));
    EXPECT_FALSE(fs::exists(Path("b.qnp")));
    const Bytes before = FileBytes(Path("a.qnp"));
    // Here the target exists and is a good compound file; it must keep its exact bytes.
    EXPECT_FALSE(m_converter.UnpackFile(Path("cut.pack"), Path("a.qnp")));
    EXPECT_EQ(FileBytes(Path("a.qnp")), before);
    EXPECT_EQ(FilesInFolder(), files);
}

// Counts and sizes are checked against the bytes the file holds, and names against what a
// compound file can hold.
TEST_F(FltStorageConverter, RefusesEntriesThatCannotBeRight) {
    // Builds the 72 bytes before a stream's data: the name from byte 0, the size from byte 68.
    // Only the low byte of each unit is set, which suits ASCII names. A name of 33 units fills the
    // field and leaves no terminating zero.
    auto entry = [](std::u16string name, std::uint32_t size) {
        Bytes bytes(72);
        for (std::size_t i = 0; i < name.size() && i < 33; ++i)
            bytes[2 * i] = static_cast<std::uint8_t>(name[i]);
        for (int i = 0; i < 4; ++i)
            bytes[68 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        return bytes;
    };
    // The count is passed apart from the entries so that it can contradict them.
    auto packed = [](std::uint32_t count, std::vector<Bytes> entries) {
        Bytes bytes = {0x59, 0x48, 0, 0};
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
        for (const auto& e : entries)
            bytes.insert(bytes.end(), e.begin(), e.end());
        return bytes;
    };
    // Each case breaks one rule. A name of 32 units still has its terminating zero in the field
    // but is one unit longer than a compound file allows, and "ab" and "AB" count as the same name
    // there.
    const std::pair<const char*, Bytes> kCases[] = {
        {"huge count", packed(0xFFFFFFFF, {entry(u"a", 0)})},
        {"size beyond the file", packed(1, {entry(u"a", 0x7FFFFFFF)})},
        {"name without terminator", packed(1, {entry(std::u16string(33, u'n'), 0)})},
        {"name of 32 units", packed(1, {entry(std::u16string(32, u'n'), 0)})},
        {"name with a slash", packed(1, {entry(u"a/b", 0)})},
        {"empty name", packed(1, {entry(u"", 0)})},
        {"names that differ only in case", packed(2, {entry(u"ab", 0), entry(u"AB", 0)})},
    };
    for (const auto& [name, bytes] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_converter.UnpackMemory(bytes.data(), bytes.size(), Path("b.qnp")));
        EXPECT_FALSE(fs::exists(Path("b.qnp")));
    }
    // The longest allowed name, 31 units, built by the same helpers, is accepted. This shows that
    // the cases above are refused for their faults and not for the way they are built.
    const Bytes good = packed(1, {entry(std::u16string(31, u'n'), 0)});
    EXPECT_TRUE(m_converter.UnpackMemory(good.data(), good.size(), Path("b.qnp")));
    EXPECT_EQ(ReadCompound(Path("b.qnp")).size(), 1u);
}

TEST_F(FltStorageConverter, UnpacksMemoryBlocks) {
    // 70000 bytes are more than one chunk of 65535, so unpacking from memory has to go on into a
    // second one.
    MakeCompound(Path("a.qnp"), {{u"one", Pattern(70000, 1)}});
    ASSERT_TRUE(m_converter.PackFile(Path("a.qnp"), Path("a.pack")));
    const Bytes packed = FileBytes(Path("a.pack"));
    ASSERT_TRUE(m_converter.UnpackMemory(packed.data(), packed.size(), Path("b.qnp")));
    EXPECT_EQ(ReadCompound(Path("b.qnp")), ReadCompound(Path("a.qnp")));

    // Any other block is written unchanged as a plain file.
    const Bytes plain = {0x48, 0x59, 1, 2, 3};
    // The block starts with the two mark bytes in reverse order, so it does not count as packed.
    ASSERT_TRUE(m_converter.UnpackMemory(plain.data(), plain.size(), Path("plain.bin")));
    EXPECT_EQ(FileBytes(Path("plain.bin")), plain);
    EXPECT_FALSE(m_converter.UnpackMemory(nullptr, 4, Path("null.bin")));
    EXPECT_FALSE(fs::exists(Path("null.bin")));
}

// A plain file and a missing one are both refused, and neither attempt may leave a target file
// behind.
TEST_F(FltStorageConverter, PacksOnlyCompoundFiles) {
    WriteBytes(Path("plain.txt"), {'h', 'i'});
    EXPECT_FALSE(m_converter.PackFile(Path("plain.txt"), Path("a.pack")));
    EXPECT_FALSE(m_converter.PackFile(Path("missing.qnp"), Path("a.pack")));
    EXPECT_FALSE(fs::exists(Path("a.pack")));
    EXPECT_FALSE(flt_StorageConverter::IsPackedFile(Path("plain.txt")));
    // The first two bytes are enough to recognise the header; an empty range is answered with
    // false.
    const std::uint8_t magic[] = {0x59, 0x48};
    EXPECT_TRUE(flt_StorageConverter::IsPackedHeader(magic));
    EXPECT_FALSE(flt_StorageConverter::IsPackedHeader({}));
}
