/*
 * Drives compound-file storage from both ends: through storage_File, as a program saving a project
 * would, and through the raw bytes of the files it writes. The fixture writes a committed file
 * into a temporary folder; tests then reopen it, change it, lock it or replace it on disk. A
 * second set of helpers finds sectors, chains and directory entries in the bytes, so that tests
 * can check the search tree, damage single fields or reorder sectors before opening the result
 * from memory. Some files are also read back by a Python library as an independent opinion. Open
 * objects hold locks, so the scopes and resets in the tests decide which later opens can succeed.
 */
#include "platform/storage/compoundfile.h"
#include "testdata/tempfolder.h"

#include "platform/storage/compoundformat.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The vector is sized from the file, and file_size throws when the path is missing, so a lost file
// ends the test here and does not pass for an empty one.
Bytes FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes(fs::file_size(path));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The term i * 7 alone repeats after 256 bytes, which would make 512-byte sectors identical.
// Adding i / 251 sets them apart: byte 0 is the seed, byte 512 is seed + 3584 + 2, which is seed +
// 2 in eight bits. A sector read from the wrong place therefore shows.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// The text is plain ASCII, so widening char by char gives valid UTF-16; 12 becomes u"s12".
std::u16string Numbered(int i) {
    const std::string text = "s" + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

class StorageCompoundFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_temporary.Path();
        m_path = m_folder / "project.qnp";
    }
    // The access test is set through a free function and outlives the file objects, so it is
    // cleared here to keep it from refusing opens in later tests.
    void TearDown() override { storage_SetAccessTest(nullptr); }

    // The stream object dies at the end of this helper, which lets the same name be opened again
    // at once. A failed ASSERT leaves only the helper; the calling test goes on.
    void Put(storage_File& file, std::u16string_view name, const Bytes& bytes) {
        auto stream = file.CreateStream(name);
        ASSERT_TRUE(stream.object) << std::hex << static_cast<std::uint32_t>(stream.status);
        EXPECT_EQ(stream.object->Write(bytes.data(), bytes.size()), storage_Status::Ok);
    }
    // A stream that does not open and an empty stream both come back as no bytes. The checks are
    // EXPECTs because ASSERT cannot be used in a function that returns a value.
    Bytes Get(storage_File& file, std::u16string_view name) {
        auto stream = file.OpenStream(name, storage_Access::Read);
        if (!stream.object)
            return {};
        Bytes bytes(stream.object->GetSize());
        std::size_t read = 0;
        EXPECT_EQ(stream.object->Read(bytes.data(), bytes.size(), read), storage_Status::Ok);
        EXPECT_EQ(read, bytes.size());
        return bytes;
    }
    // A committed file holding the named streams.
    void Write(const std::vector<std::pair<std::u16string, Bytes>>& streams) {
        // Create starts from no streams even if the path already holds a file, so a second call
        // replaces the earlier content. The object, and its lock, is gone when the helper returns,
        // and callers can open the path straight away.
        auto created = storage_File::Create(m_path);
        ASSERT_TRUE(created.object);
        for (const auto& [name, bytes] : streams)
            Put(*created.object, name, bytes);
        ASSERT_EQ(created.object->Commit(), storage_Status::Ok);
    }

    testdata::TempFolder m_temporary;
    fs::path m_folder;
    fs::path m_path;
};

} // namespace

// Small and big streams (on both sides of the 4096-byte small-block limit), an empty one, and
// names beyond ASCII survive a commit and a fresh open.
TEST_F(StorageCompoundFile, CommittedStreamsReadBackAfterReopening) {
    const std::vector<std::pair<std::u16string, Bytes>> streams = {
        {u"empty", {}},
        {u"small", Pattern(100, 1)},
        {u"limit", Pattern(4095, 2)},
        {u"big", Pattern(4096, 3)},
        {u"bigger", Pattern(200000, 4)},
        {u"Gr\u00fc\u00dfe \u20ac", Pattern(10, 5)},
    };
    Write(streams);

    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    EXPECT_EQ(opened.object->Enumerate().size(), streams.size());
    for (const auto& [name, bytes] : streams) {
        // Narrowing cuts units beyond 8 bits, which matters only to the text of a failure message.
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(Get(*opened.object, name), bytes);
    }
}

TEST_F(StorageCompoundFile, EnumeratesByLengthThenNameWithSizes) {
    // The streams are created in an order that is neither that of length nor of name, so the
    // listing below cannot come from the order of creation.
    Write({{u"bb", Pattern(3, 0)}, {u"a", Pattern(5, 0)}, {u"AB", Pattern(7, 0)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    const auto elements = opened.object->Enumerate();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, u"a");
    EXPECT_EQ(elements[0].size, 5u);
    // Length puts "a" first; between the two-letter names AB goes before bb because they are
    // compared without case.
    EXPECT_EQ(elements[1].name, u"AB");
    EXPECT_EQ(elements[2].name, u"bb");
    EXPECT_TRUE(elements[2].isStream);
}

// Names compare as compound files compare them: a name that differs only in case is the same
// element, so creating it replaces the stream.
TEST_F(StorageCompoundFile, NamesCompareWithoutCase) {
    auto created = storage_File::Create(m_path);
    ASSERT_TRUE(created.object);
    Put(*created.object, u"Abc", Pattern(4, 1));
    EXPECT_TRUE(created.object->HasElement(u"aBC"));
    Put(*created.object, u"ABC", Pattern(2, 9));
    ASSERT_EQ(created.object->Enumerate().size(), 1u);
    // The later spelling wins: the replaced stream takes the name given to the last CreateStream.
    EXPECT_EQ(created.object->Enumerate()[0].name, u"ABC");
    EXPECT_EQ(Get(*created.object, u"abc"), Pattern(2, 9));
}

TEST_F(StorageCompoundFile, RefusesNamesThatCompoundFilesCannotHold) {
    auto created = storage_File::Create(m_path);
    ASSERT_TRUE(created.object);
    // The limit is 31 units, so 32 fail and the 31 tried after the loop pass. The name with a NUL
    // needs its explicit length of 3, or the string would end at "a" and be valid. The last one
    // starts with half of a surrogate pair.
    const std::u16string kBad[] = {u"",    std::u16string(32, u'x'),   u"a/b",    u"a\\b", u"a:b",
                                   u"a!b", std::u16string(u"a\0b", 3), u"\xD800x"};
    for (const auto& name : kBad) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(created.object->CreateStream(name).status, storage_Status::InvalidName);
    }
    EXPECT_TRUE(created.object->CreateStream(std::u16string(31, u'x')).object);
}

// Until the commit the file on disk stays byte for byte as it was; dropping the file object
// without committing discards every change.
TEST_F(StorageCompoundFile, ChangesWithoutCommitLeaveTheFileAsItWas) {
    Write({{u"keep", Pattern(5000, 1)}, {u"gone", Pattern(10, 2)}});
    const Bytes before = FileBytes(m_path);
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        auto stream = opened.object->OpenStream(u"keep", storage_Access::ReadWrite);
        ASSERT_TRUE(stream.object);
        EXPECT_EQ(stream.object->Write("xyz", 3), storage_Status::Ok);
        // Writing three bytes changes only the start of the 5000; the size has to be cut as well
        // for the stream to read as "xyz".
        EXPECT_EQ(stream.object->SetSize(3), storage_Status::Ok);
        // A stream can be open only once, so it is closed here for the Get further down to be able
        // to open it.
        stream.object.reset();
        EXPECT_EQ(opened.object->DestroyElement(u"gone"), storage_Status::Ok);
        Put(*opened.object, u"new", Pattern(3, 3));
        EXPECT_EQ(Get(*opened.object, u"keep"), (Bytes{'x', 'y', 'z'}));
    }
    // The comparison comes after the scope, so it covers what closing the uncommitted file does as
    // well as the changes themselves.
    EXPECT_EQ(FileBytes(m_path), before);
    EXPECT_FALSE(fs::exists(m_path.string() + ".lock"));
}

TEST_F(StorageCompoundFile, CommitReplacesTheFileKeepingUnchangedStreams) {
    Write({{u"keep", Pattern(9000, 1)}, {u"change", Pattern(10, 2)}, {u"gone", Pattern(3, 3)}});
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        Put(*opened.object, u"change", Pattern(20, 4));
        EXPECT_EQ(opened.object->DestroyElement(u"gone"), storage_Status::Ok);
        // The removal counts within the uncommitted state already, so a second one finds nothing.
        EXPECT_EQ(opened.object->DestroyElement(u"gone"), storage_Status::FileNotFound);
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(reopened.object->Enumerate().size(), 2u);
    EXPECT_EQ(Get(*reopened.object, u"keep"), Pattern(9000, 1));
    EXPECT_EQ(Get(*reopened.object, u"change"), Pattern(20, 4));
    EXPECT_FALSE(reopened.object->HasElement(u"gone"));
    // No temporary file stays beside the project.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

TEST_F(StorageCompoundFile, CommitThroughALinkReplacesItsTargetWithItsPermissions) {
    Write({{u"one", Pattern(3, 1)}});
    // A mode that a newly made file would hardly have by default, so finding it again after the
    // commit means it was carried over from the old file.
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    const fs::path link = m_folder / "link.qnp";
    fs::create_symlink(m_path, link);
    {
        auto opened = storage_File::Open(link, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        Put(*opened.object, u"two", Pattern(4, 2));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    // Had the commit put its new file at the path it was given, the link would have become a
    // regular file and the target would still hold the old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(m_path).permissions(), fs::perms(0640));
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(Get(*reopened.object, u"two"), Pattern(4, 2));
}

TEST_F(StorageCompoundFile, OpenTellsWhyAFileCannotBeRead) {
    std::ofstream(m_folder / "plain.txt") << "just some text";
    // The eight signature bytes are right and the rest is filler, so this file passes as a
    // compound file by its start and fails on its header. The plain text fails earlier, on the
    // signature, and gets a different status.
    std::ofstream(m_folder / "damaged.qnp", std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(600, '\x7f');
    EXPECT_EQ(storage_File::Open(m_folder / "plain.txt", storage_Access::Read).status,
              storage_Status::FileAlreadyExists);
    EXPECT_EQ(storage_File::Open(m_folder / "missing", storage_Access::Read).status,
              storage_Status::FileNotFound);
    EXPECT_EQ(storage_File::Open(m_folder / "damaged.qnp", storage_Access::Read).status,
              storage_Status::InvalidHeader);
    EXPECT_EQ(storage_IsStorageFile(m_folder / "plain.txt"), storage_Status::False);
    // The folder "no" does not exist, which is told apart from a missing file in a folder that
    // does.
    EXPECT_EQ(storage_File::Create(m_folder / "no" / "such.qnp").status,
              storage_Status::PathNotFound);
}

TEST_F(StorageCompoundFile, ReadOnlyFilesRefuseEveryChange) {
    Write({{u"one", Pattern(3, 1)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    EXPECT_EQ(opened.object->CreateStream(u"two").status, storage_Status::AccessDenied);
    // Asking for write access to a stream is refused at the open, before any write is tried.
    EXPECT_EQ(opened.object->OpenStream(u"one", storage_Access::ReadWrite).status,
              storage_Status::AccessDenied);
    EXPECT_EQ(opened.object->DestroyElement(u"one"), storage_Status::AccessDenied);
}

TEST_F(StorageCompoundFile, AStreamOpensOnceAtATime) {
    Write({{u"one", Pattern(3, 1)}});
    auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
    ASSERT_TRUE(opened.object);
    auto first = opened.object->OpenStream(u"one", storage_Access::Read);
    ASSERT_TRUE(first.object);
    // Even two readers of one stream exclude each other, unlike two readers of the file. The open
    // stream also protects its element from being destroyed until the reset below.
    EXPECT_EQ(opened.object->OpenStream(u"one", storage_Access::Read).status,
              storage_Status::AccessDenied);
    EXPECT_EQ(opened.object->DestroyElement(u"one"), storage_Status::AccessDenied);
    first.object.reset();
    EXPECT_TRUE(opened.object->OpenStream(u"one", storage_Access::Read).object);
}

// Readers share a file; a writer excludes everyone else, and nobody writes while it is read.
TEST_F(StorageCompoundFile, DenyWriteSharing) {
    Write({{u"one", Pattern(3, 1)}});
    {
        auto reader = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(reader.object);
        // The second reader is a temporary and closes at the end of the statement, so the refusals
        // that follow are due to "reader" alone. The objects share one process, so the sharing
        // rule has to tell opens apart and not processes.
        EXPECT_TRUE(storage_File::Open(m_path, storage_Access::Read).object);
        EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
                  storage_Status::ShareViolation);
        // Create is held to the same rule as opening for writing, although it does not need the
        // old content.
        EXPECT_EQ(storage_File::Create(m_path).status, storage_Status::ShareViolation);
    }
    auto writer = storage_File::Open(m_path, storage_Access::ReadWrite);
    ASSERT_TRUE(writer.object);
    EXPECT_EQ(storage_File::Open(m_path, storage_Access::Read).status,
              storage_Status::ShareViolation);
    writer.object.reset();
    EXPECT_TRUE(storage_File::Open(m_path, storage_Access::ReadWrite).object);
}

TEST_F(StorageCompoundFile, AccessTestGuardsWriting) {
    Write({{u"one", Pattern(3, 1)}});
    // The callback allows reading and refuses the rest, so the file's own permissions play no part
    // in the refusals below. It stays in force until TearDown clears it.
    storage_SetAccessTest(
        [](const fs::path&, storage_Access access) { return access == storage_Access::Read; });
    EXPECT_FALSE(storage_IsAccessible(m_path, storage_Access::ReadWrite));
    EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
              storage_Status::AccessDenied);
    EXPECT_TRUE(storage_File::Open(m_path, storage_Access::Read).object);
}

// A save of thousands of streams, each kept through a second commit that changes one.
TEST_F(StorageCompoundFile, ThousandsOfStreams) {
    constexpr int kCount = 3000;
    {
        auto created = storage_File::Create(m_path);
        ASSERT_TRUE(created.object);
        for (int i = 0; i < kCount; ++i)
            Put(*created.object, Numbered(i), Pattern(40 + i % 100, static_cast<std::uint8_t>(i)));
        ASSERT_EQ(created.object->Commit(), storage_Status::Ok);
    }
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        // One stream changes; the other 2999 have to be carried over from the file by the second
        // commit.
        Put(*opened.object, Numbered(0), Pattern(5, 5));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(reopened.object->Enumerate().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(Get(*reopened.object, Numbered(0)), Pattern(5, 5));
    // Stream 2999 was written with 40 + 99 = 139 bytes and a seed cut to eight bits, 2999 % 256 =
    // 183.
    EXPECT_EQ(Get(*reopened.object, Numbered(2999)), Pattern(40 + 2999 % 100, 2999 % 256));
}

TEST_F(StorageCompoundFile, ReadsFromMemory) {
    Write({{u"one", Pattern(300, 1)}});
    const Bytes bytes = FileBytes(m_path);
    auto opened = storage_File::OpenMemory(bytes);
    ASSERT_TRUE(opened.object);
    EXPECT_FALSE(opened.object->IsWritable());
    EXPECT_EQ(Get(*opened.object, u"one"), Pattern(300, 1));
    const Bytes text = {'h', 'i'};
    // Text in memory gets the same status as a text file on disk gets from Open: it is not a
    // compound file at all, as opposed to a damaged one.
    EXPECT_EQ(storage_File::OpenMemory(text).status, storage_Status::FileAlreadyExists);
}

// --- the stored form ---

namespace {

constexpr std::size_t kSectorSize = 512;
// Four entries fill a 512-byte sector, which is where the divisions by 4 of an entry index below
// come from.
constexpr std::size_t kEntrySize = 128;

// Reads four bytes, lowest first. at() throws beyond the end, so a wrong offset ends the test and
// does not read stray memory.
std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8 |
                                      bytes.at(at + 2) << 16 | bytes.at(at + 3) << 24);
}
void SetLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
// The header takes the first 512 bytes and sector numbers start after it: sector 0 lies at 512,
// sector 2 at 1536.
std::size_t SectorOffset(std::uint32_t sector) {
    return (static_cast<std::size_t>(sector) + 1) * kSectorSize;
}
// Where the FAT holds the next sector of sector (one listed by the header's DIFAT).
std::size_t FatEntryOffset(const Bytes& bytes, std::uint32_t sector) {
    // The header lists the FAT's sectors from offset 76, and a FAT sector holds 128 links. For
    // sector 300 the list entry is number 2, at offset 84, and the link is number 44 in that FAT
    // sector, 176 bytes in. The header lists 109 FAT sectors, so this works for sectors below
    // 13952.
    return SectorOffset(Le32(bytes, 76 + 4 * (sector / 128))) + 4 * (sector % 128);
}
// The offsets of the directory's sectors, following its chain.
std::vector<std::size_t> DirectorySectors(const Bytes& bytes) {
    std::vector<std::size_t> sectors;
    // Values from 0xFFFFFFFA up are markers, such as the end of a chain, and not sector numbers.
    // The bound on the count ends the walk on a chain that loops.
    for (std::uint32_t sector = Le32(bytes, 48); sector < 0xFFFFFFFA && sectors.size() < 100000;
         sector = Le32(bytes, FatEntryOffset(bytes, sector)))
        sectors.push_back(SectorOffset(sector));
    return sectors;
}
// Entry 5 is the second one in the directory's second sector. The chain is walked anew on each
// call, so callers that visit thousands of entries fetch DirectorySectors once and do the division
// themselves.
std::size_t EntryOffset(const Bytes& bytes, std::uint32_t index) {
    return DirectorySectors(bytes).at(index / 4) + (index % 4) * kEntrySize;
}
std::u16string EntryName(const Bytes& bytes, std::size_t at) {
    std::u16string name;
    // Byte 64 of an entry gives the name's length in bytes with its terminator. For "big" that is
    // 8, so i takes 0, 2 and 4 and the closing zero is left out.
    for (std::size_t i = 0; i + 2 < bytes.at(at + 64); i += 2)
        name.push_back(static_cast<char16_t>(bytes.at(at + i) | bytes.at(at + i + 1) << 8));
    return name;
}
// Goes through the entries by index and not through the tree, so it finds names even where the
// sibling links are broken. The match is exact, case included. An entry of type 0 is unused and
// ends the search with a test failure.
std::uint32_t FindEntry(const Bytes& bytes, std::u16string_view name) {
    for (std::uint32_t index = 0;; ++index) {
        const std::size_t at = EntryOffset(bytes, index);
        if (bytes.at(at + 66) == 0) {
            ADD_FAILURE() << "no such entry";
            return kStorageNoEntry;
        }
        if (EntryName(bytes, at) == name)
            return index;
    }
}

// Checks the tree of siblings from index against the red-black rules and collects its names in
// order. Returns the count of black entries on each path, or -1 where paths differ.
int CheckSiblings(const Bytes& bytes, const std::vector<std::size_t>& directory,
                  std::uint32_t index, bool parentRed, int depth,
                  std::vector<std::u16string>& names) {
    // A missing child adds no black entry, so a single black leaf returns 1 and a red leaf 0.
    if (index == kStorageNoEntry)
        return 0;
    // A balanced tree of 20,000 entries stays far below this depth; the limit ends the recursion
    // when links form a loop.
    if (depth > 64) {
        ADD_FAILURE() << "tree too deep";
        return -1;
    }
    const std::size_t at = directory.at(index / 4) + (index % 4) * kEntrySize;
    // Byte 67 holds the colour, 0 for red and 1 for black.
    const bool red = bytes.at(at + 67) == 0;
    EXPECT_FALSE(red && parentRed) << "red entry under a red one";
    const int left = CheckSiblings(bytes, directory, Le32(bytes, at + 68), red, depth + 1, names);
    // The name is added between the two subtrees, which is what yields the names in search order.
    names.push_back(EntryName(bytes, at));
    const int right = CheckSiblings(bytes, directory, Le32(bytes, at + 72), red, depth + 1, names);
    // A -1 from below has to be passed up: two broken subtrees would otherwise compare as equal.
    if (left < 0 || left != right)
        return -1;
    // Both sides agree here, so either count will do; a black entry adds itself to it.
    return left + (red ? 0 : 1);
}

// The streams of a file as another program (Debian's python3-olefile) reads them, by path.
std::map<std::string, Bytes> ReadWithOlefile(const fs::path& file, const fs::path& script) {
    // The script is closed at the end of this statement and is complete before Python starts. With
    // raise_defects set to DEFECT_INCORRECT olefile raises on such defects instead of reading on,
    // and the exit code checked below then is not zero.
    std::ofstream(script)
        << "import olefile, sys\n"
           "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
           "for entry in ole.listdir():\n"
           "    print('/'.join(entry), ole.openstream(entry).read().hex())\n";
    const std::string command = "/usr/bin/python3 " + script.string() + " " + file.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output.substr(0, 2000);
    std::map<std::string, Bytes> streams;
    std::istringstream lines(output);
    // The path is read up to the first blank, so this works for stream names without spaces. The
    // rest of the line starts with the blank that print put between its two values.
    for (std::string path, hex; lines >> path;) {
        std::getline(lines, hex);
        // Indexing adds the path to the map even when no hex digits follow, so an empty stream is
        // present with no bytes.
        Bytes& bytes = streams[path];
        const auto nibble = [](char digit) {
            return digit <= '9' ? digit - '0' : digit - 'a' + 10;
        };
        // Position 0 is the blank, so the digit pairs begin at 1. A line " 0aff" gives the bytes
        // 0A and FF.
        for (std::size_t i = 1; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    }
    return streams;
}

} // namespace

// Over 109 FAT sectors' worth of data (7 MB at 512 bytes a sector) needs DIFAT sectors beyond the
// header; the file reads back, copies through a second commit, and other programs read it.
TEST_F(StorageCompoundFile, BigFilesListTheirFatInDifatSectors) {
    // 8 MiB and 3 bytes fill 16385 sectors, whose links alone need 129 FAT sectors. The header has
    // room for 109; one DIFAT sector lists 127 more, 236 in all, so exactly one is expected.
    const Bytes big = Pattern(8 * 1024 * 1024 + 3, 7);
    Write({{u"big", big}, {u"small", Pattern(30, 1)}});
    const Bytes written = FileBytes(m_path);
    EXPECT_GT(Le32(written, 44), 109u) << "FAT sectors";
    EXPECT_EQ(Le32(written, 72), 1u) << "DIFAT sectors";
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        EXPECT_EQ(Get(*opened.object, u"big"), big);
        // Only the small stream is replaced, so the second commit has to copy the big one out of a
        // file whose FAT is listed partly outside the header.
        Put(*opened.object, u"small", Pattern(40, 2));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    const auto streams = ReadWithOlefile(m_path, m_folder / "read.py");
    EXPECT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams.contains("big") && streams.at("big") == big);
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(Get(*reopened.object, u"big"), big);
    EXPECT_EQ(Get(*reopened.object, u"small"), Pattern(40, 2));

    // A DIFAT chain that loops back on itself before listing every FAT sector.
    Bytes looped = FileBytes(m_path);
    const std::uint32_t difat = Le32(looped, 68);
    // The free slots of the DIFAT sector are filled with sector 0, so that none of them ends the
    // reading early. The last four bytes are left out, since they hold the link to the next DIFAT
    // sector.
    for (std::size_t at = SectorOffset(difat); at < SectorOffset(difat) + kSectorSize - 4; at += 4)
        SetLe32(looped, at, Le32(looped, at) == 0xFFFFFFFF ? 0 : Le32(looped, at));
    SetLe32(looped, SectorOffset(difat) + kSectorSize - 4, difat);
    // 109 in the header and 127 in the one DIFAT sector make 236; stating 241 forces a reader to
    // go on for five more, and the link leads back to the same sector.
    SetLe32(looped, 44, 109 + 127 + 5);
    EXPECT_EQ(storage_File::OpenMemory(looped).status, storage_Status::InvalidHeader);
}

// Streams below 4096 bytes live in 64-byte sectors of the mini stream, the rest in sectors of
// the file; both sides of each limit read back here and in another program, fresh and copied.
TEST_F(StorageCompoundFile, StreamsOnBothSidesOfTheMiniStreamLimit) {
    constexpr std::size_t kSizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097};
    std::vector<std::pair<std::u16string, Bytes>> streams;
    for (const auto size : kSizes)
        streams.emplace_back(Numbered(static_cast<int>(size)), Pattern(size, size & 0xFF));
    Write(streams);
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        // Adding a stream leaves the others unchanged, so this commit copies them from the old
        // file; the checks below thus see the copied form.
        Put(*opened.object, u"extra", Pattern(5, 5));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    const auto other = ReadWithOlefile(m_path, m_folder / "read.py");
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    for (const auto& [name, bytes] : streams) {
        const std::string narrow(name.begin(), name.end());
        SCOPED_TRACE(narrow);
        EXPECT_EQ(Get(*reopened.object, name), bytes);
        EXPECT_TRUE(other.contains(narrow) && other.at(narrow) == bytes);
    }
}

// A project of 20,000 streams: every name and byte reads back, and the directory holds one
// balanced red-black tree in the order of the name rule, as programs that search it need.
TEST_F(StorageCompoundFile, TwentyThousandStreamsReadBackInOneSearchTree) {
    constexpr int kCount = 20000;
    {
        auto created = storage_File::Create(m_path);
        ASSERT_TRUE(created.object);
        for (int i = 0; i < kCount; ++i)
            Put(*created.object, Numbered(i), Pattern(200 + i % 50, static_cast<std::uint8_t>(i)));
        ASSERT_EQ(created.object->Commit(), storage_Status::Ok);
    }
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    const auto elements = opened.object->Enumerate();
    ASSERT_EQ(elements.size(), static_cast<std::size_t>(kCount));
    // Mismatches are counted and checked once, so a broken layout gives one failure and not
    // thousands.
    int wrong = 0;
    for (int i = 0; i < kCount; ++i)
        wrong += Get(*opened.object, Numbered(i)) != Pattern(200 + i % 50, i & 0xFF);
    EXPECT_EQ(wrong, 0);

    const Bytes bytes = FileBytes(m_path);
    std::vector<std::u16string> names;
    // Offset 76 of the root entry names the top of the tree of its children.
    const std::uint32_t top = Le32(bytes, EntryOffset(bytes, 0) + 76);
    EXPECT_EQ(bytes.at(EntryOffset(bytes, top) + 67), 1) << "black top";
    // The top has no red parent, hence false. The result is -1 for paths that differ, and above 0
    // for a sound tree with a black top.
    EXPECT_GT(CheckSiblings(bytes, DirectorySectors(bytes), top, false, 0, names), 0);
    ASSERT_EQ(names.size(), elements.size());
    // Walking the tree in order has to give the sequence that Enumerate gives, and the rule itself
    // is then tested with the storage's own comparison.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], elements[i].name);
    EXPECT_TRUE(std::ranges::is_sorted(names, storage_NameLess()));
}

// The directory orders names by length, then by their folded units, which puts each row in an
// order that the units as spelt would not give. The file's tree and a fresh open agree on it.
TEST_F(StorageCompoundFile, DirectoryOrdersNamesByLengthThenFoldedUnits) {
    struct Case {
        const char* what;
        std::vector<std::u16string> created; // in this order
        std::vector<std::u16string> expected;
    };
    // Folding is to upper case: b becomes 0x42 and so comes before the underscore at 0x5F, though
    // b itself is 0x62. Beyond ASCII the four names fold to U+00C4, U+00C9, U+0100 and U+0178,
    // while U+00FF as spelt would come before U+0101. In the last row IX replaces the name with
    // the dotless i, so three creations leave two names.
    const std::vector<Case> cases = {
        {"letters fold to upper case", {u"_", u"b", u"A"}, {u"A", u"b", u"_"}},
        {"length before units", {u"aaa", u"zz", u"~", u"Z"}, {u"Z", u"~", u"zz", u"aaa"}},
        {"numbered", {u"s10", u"S9", u"s100", u"S1"}, {u"S1", u"S9", u"s10", u"s100"}},
        {"beyond ASCII",
         {u"\u00ff", u"\u0101", u"\u00c9", u"\u00e4"},
         {u"\u00e4", u"\u00c9", u"\u0101", u"\u00ff"}},
        {"a dotless i folds to I, the same name", {u"Jx", u"\u0131x", u"IX"}, {u"IX", u"Jx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The path still holds the file of the row before. Its reader went out of scope at the
            // end of that round; were it still open, Create would be refused.
            auto created = storage_File::Create(m_path);
            ASSERT_TRUE(created.object);
            for (std::size_t i = 0; i < c.created.size(); ++i)
                Put(*created.object, c.created[i], Pattern(i + 1, 0));
            ASSERT_EQ(created.object->Commit(), storage_Status::Ok);
        }
        auto opened = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(opened.object);
        std::vector<std::u16string> listed;
        for (const auto& element : opened.object->Enumerate())
            listed.push_back(element.name);
        EXPECT_EQ(listed, c.expected);
        const Bytes bytes = FileBytes(m_path);
        std::vector<std::u16string> inTree;
        const std::uint32_t top = Le32(bytes, EntryOffset(bytes, 0) + 76);
        EXPECT_GT(CheckSiblings(bytes, DirectorySectors(bytes), top, false, 0, inTree), 0);
        EXPECT_EQ(inTree, c.expected);
    }
}

// Each kind of damage gives a clean status: the whole file for its header, tables and
// directory, only the stream concerned for a stream's own chain.
struct DamageCase {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing, and it lets the
    // table be constexpr.
    void (*damage)(Bytes& bytes);
    storage_Status open;
    // Used only when the file opens; cases that fail at the open leave it empty.
    std::u16string_view unreadable; // a stream that then fails to open
};
// Header offsets used here: 28 byte order, 30 sector shift, 44 count of FAT sectors, 48 directory
// start, 60 mini FAT start, 76 first FAT sector. In an entry: 66 type, 68 and 72 siblings, 76
// child, 116 start, 120 size. A size of 6000 needs twelve sectors where "big" has ten, so that
// stream alone fails; 100000 is more than the whole file holds and is refused at the open.
constexpr DamageCase kDamageCases[] = {
    {"ByteOrder", [](Bytes& b) { b[28] = 0xFF; }, storage_Status::InvalidHeader, {}},
    {"SectorShift", [](Bytes& b) { b[30] = 10; }, storage_Status::InvalidHeader, {}},
    {"NoFat", [](Bytes& b) { SetLe32(b, 44, 0); }, storage_Status::InvalidHeader, {}},
    {"HugeFat", [](Bytes& b) { SetLe32(b, 44, 0xFFFFFFFF); }, storage_Status::InvalidHeader, {}},
    {"FatSectorOutOfRange",
     [](Bytes& b) { SetLe32(b, 76, 5000); },
     storage_Status::InvalidHeader,
     {}},
    {"DirectoryOutOfRange",
     [](Bytes& b) { SetLe32(b, 48, 0xFFFFFFF0); },
     storage_Status::InvalidHeader,
     {}},
    {"DirectoryChainLoops",
     [](Bytes& b) { SetLe32(b, FatEntryOffset(b, Le32(b, 48)), Le32(b, 48)); },
     storage_Status::InvalidHeader,
     {}},
    {"DirectoryChainFree",
     [](Bytes& b) { SetLe32(b, FatEntryOffset(b, Le32(b, 48)), 0xFFFFFFFF); },
     storage_Status::InvalidHeader,
     {}},
    {"RootNotRoot",
     [](Bytes& b) { b[EntryOffset(b, 0) + 66] = 1; },
     storage_Status::InvalidHeader,
     {}},
    {"ChildOutOfRange",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, 0) + 76, 0x7FFFFFFF); },
     storage_Status::InvalidHeader,
     {}},
    {"SiblingOutOfRange",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"big")) + 68, 100); },
     storage_Status::InvalidHeader,
     {}},
    {"SiblingsLoop",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"big")) + 72, FindEntry(b, u"big")); },
     storage_Status::InvalidHeader,
     {}},
    {"SiblingIsRoot",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"big")) + 68, 0); },
     storage_Status::InvalidHeader,
     {}},
    {"UnusedEntryInTree",
     [](Bytes& b) { b[EntryOffset(b, FindEntry(b, u"big")) + 66] = 0; },
     storage_Status::InvalidHeader,
     {}},
    {"MiniStreamOutOfRange",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, 0) + 116, 90000); },
     storage_Status::InvalidHeader,
     {}},
    {"MiniFatOutOfRange",
     [](Bytes& b) { SetLe32(b, 60, 90000); },
     storage_Status::InvalidHeader,
     {}},
    {"CutToTheHeader", [](Bytes& b) { b.resize(512); }, storage_Status::InvalidHeader, {}},
    {"StreamChainLoops",
     [](Bytes& b) {
         const std::uint32_t start = Le32(b, EntryOffset(b, FindEntry(b, u"big")) + 116);
         // The file was freshly written, with "big" in consecutive sectors, so start + 1 is its
         // second one. Pointing that back to the first makes a chain that does not end.
         SetLe32(b, FatEntryOffset(b, start + 1), start);
     },
     storage_Status::Ok, u"big"},
    {"StreamTooShortForItsSize",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"big")) + 120, 6000); },
     storage_Status::Ok, u"big"},
    {"StreamLargerThanTheFile",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"big")) + 120, 100000); },
     storage_Status::InvalidHeader,
     {}},
    {"MiniStreamLargerThanTheFile",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, 0) + 120, 0xFFFFFF00); },
     storage_Status::InvalidHeader,
     {}},
    // The last sector of "big" loses its tail: those bytes are gone, not zeros.
    {"CutBy189Bytes", [](Bytes& b) { b.resize(b.size() - 189); }, storage_Status::Ok, u"big"},
    {"CutInsideTheDirectory",
     [](Bytes& b) { b.resize(DirectorySectors(b).at(0) + 100); },
     storage_Status::InvalidHeader,
     {}},
    {"MiniStreamChainOutOfRange",
     [](Bytes& b) { SetLe32(b, EntryOffset(b, FindEntry(b, u"small")) + 116, 4000); },
     storage_Status::Ok, u"small"},
};

// GoogleTest finds this by the argument's type and prints the case name in messages; without it
// the struct would appear as raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class StorageCompoundFileDamage : public StorageCompoundFile,
                                  public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StorageCompoundFileDamage, FailsCleanly) {
    // "big" takes ten sectors: nine hold 4608 bytes and the last 392, with 120 bytes of padding.
    // Cutting 189 bytes from the end of the file therefore loses 69 bytes of the stream. The other
    // two lie in the mini stream, below the 4096-byte limit.
    Write({{u"big", Pattern(5000, 1)}, {u"small", Pattern(100, 2)}, {u"other", Pattern(70, 3)}});
    Bytes bytes = FileBytes(m_path);
    GetParam().damage(bytes);
    auto opened = storage_File::OpenMemory(bytes);
    ASSERT_EQ(opened.status, GetParam().open);
    // For cases refused at the open the status is the whole check; there is no object to read
    // from.
    if (!opened.object)
        return;
    EXPECT_EQ(opened.object->OpenStream(GetParam().unreadable, storage_Access::Read).status,
              storage_Status::ReadFault);
    // A stream next to the damaged one still has to read in full, even where both lie in the mini
    // stream.
    EXPECT_EQ(Get(*opened.object, u"other"), Pattern(70, 3));
}
INSTANTIATE_TEST_SUITE_P(Kinds, StorageCompoundFileDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Where a chain's units lie: the field that names a unit's next, and the unit's bytes.
struct ChainPlaces {
    // Both functions return byte offsets into the file, so the swap below works alike for sectors
    // and for mini sectors. The bytes are passed in because the places may depend on header and
    // directory fields.
    std::function<std::size_t(const Bytes&, std::uint32_t)> link;
    std::function<std::size_t(const Bytes&, std::uint32_t)> data;
    std::size_t unitSize;
};

ChainPlaces Sectors() {
    return {FatEntryOffset, [](const Bytes&, std::uint32_t s) { return SectorOffset(s); },
            kSectorSize};
}

// Mini sectors of a file whose mini FAT fits in one sector.
ChainPlaces MiniSectors() {
    // Offset 60 of the header names the mini FAT's first sector. Its 128 links cover mini sectors
    // 0 to 127; the chain is not followed any further.
    return {[](const Bytes& b, std::uint32_t mini) { return SectorOffset(Le32(b, 60)) + 4 * mini; },
            [](const Bytes& b, std::uint32_t mini) {
                // The mini stream is itself a chain of ordinary sectors, which starts in the root
                // entry and holds eight mini sectors to a sector. For mini sector 9 the loop takes
                // one link, and the bytes start 64 into that sector.
                std::uint32_t sector = Le32(b, EntryOffset(b, 0) + 116);
                for (std::uint32_t i = 0; i < mini / 8; ++i)
                    sector = Le32(b, FatEntryOffset(b, sector));
                return SectorOffset(sector) + (mini % 8) * 64;
            },
            64};
}

// Swaps the bytes of unit x and of the next unit in its chain, and relinks the chain so that it
// reads as before: what names x (the link before it, or an entry's start at namesX) now names
// that unit, which leads back to x.
void SwapWithNext(Bytes& b, const ChainPlaces& places, std::size_t namesX) {
    // A chain p, x, y, z becomes p, y, x, z. The three numbers are read before anything is
    // written, since the writes replace the links they come from. Unit x must have a next one; if
    // y is the last, "after" is the end marker and moves to x.
    const std::uint32_t x = Le32(b, namesX);
    const std::uint32_t y = Le32(b, places.link(b, x));
    const std::uint32_t after = Le32(b, places.link(b, y));
    const auto from = b.begin() + static_cast<std::ptrdiff_t>(places.data(b, x));
    // With the bytes exchanged as well as the links, the stream's content stays the same while its
    // place in the file changes.
    std::swap_ranges(from, from + static_cast<std::ptrdiff_t>(places.unitSize),
                     b.begin() + static_cast<std::ptrdiff_t>(places.data(b, y)));
    SetLe32(b, namesX, y);
    SetLe32(b, places.link(b, y), x);
    SetLe32(b, places.link(b, x), after);
}

// The number returned counts mini sectors for streams below 4096 bytes and sectors for the rest,
// so it has to go with the matching ChainPlaces.
std::uint32_t StartOf(const Bytes& b, std::u16string_view name) {
    return Le32(b, EntryOffset(b, FindEntry(b, name)) + 116);
}

struct Rearrangement {
    const char* name;
    // Changes a freshly written file in place. The entries count on the stream sizes and on the
    // layout that the test below asserts before it applies them.
    void (*apply)(Bytes&);
};

// Other writers leave streams in sectors out of order; the streams of this file are laid out
// as "a" in mini sectors 0 - 6, "other" in 7 - 8 (across the mini stream's first two sectors),
// "small" in 9 - 13 and "big" in ten sectors.
const Rearrangement kRearrangements[] = {
    {"BigStreamsLastSectorsSwapped",
     [](Bytes& b) { SwapWithNext(b, Sectors(), FatEntryOffset(b, StartOf(b, u"big") + 7)); }},
    {"BigStreamsFirstSectorsSwapped",
     [](Bytes& b) { SwapWithNext(b, Sectors(), EntryOffset(b, FindEntry(b, u"big")) + 116); }},
    {"SmallStreamsMiniSectorsSwapped",
     [](Bytes& b) {
         // "small" starts at mini sector 9, so the link of 11 names 12, and 12 trades places with
         // 13, the last. That one holds just 44 of the 300 bytes, so the partly filled unit now
         // comes first in the file.
         SwapWithNext(b, MiniSectors(), MiniSectors().link(b, StartOf(b, u"small") + 2));
     }},
    // The mini stream's chain alone changes: mini sectors 7 and 8 stay neighbours in it but no
    // longer in the file.
    {"MiniStreamsSectorsSwapped",
     [](Bytes& b) { SwapWithNext(b, Sectors(), EntryOffset(b, 0) + 116); }},
};

// Gives failure messages the name of the rearrangement in place of the bytes of its pointers.
void PrintTo(const Rearrangement& rearrangement, std::ostream* out) {
    *out << rearrangement.name;
}

class StorageCompoundFileRearranged : public StorageCompoundFile,
                                      public ::testing::WithParamInterface<Rearrangement> {};

} // namespace

TEST_P(StorageCompoundFileRearranged, StreamsReadAsWritten) {
    // 448 bytes are exactly seven mini sectors, so "other" starts at 7. Its 70 bytes take two, the
    // second of which opens the mini stream's second sector, and "small" follows at 9.
    const std::vector<std::pair<std::u16string, Bytes>> streams = {{u"a", Pattern(448, 1)},
                                                                   {u"big", Pattern(5000, 2)},
                                                                   {u"other", Pattern(70, 3)},
                                                                   {u"small", Pattern(300, 4)}};
    Write(streams);
    Bytes bytes = FileBytes(m_path);
    // The rearrangements rely on these positions. If the writer laid streams out differently, the
    // test would stop here and not go on to swap the wrong units.
    ASSERT_EQ(StartOf(bytes, u"other"), 7u);
    ASSERT_EQ(StartOf(bytes, u"small"), 9u);
    GetParam().apply(bytes);
    auto opened = storage_File::OpenMemory(bytes);
    ASSERT_TRUE(opened.object);
    for (const auto& [name, written] : streams) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(Get(*opened.object, name), written);
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, StorageCompoundFileRearranged,
                         ::testing::ValuesIn(kRearrangements),
                         [](const auto& info) { return std::string(info.param.name); });

// Storages that another program put in the file are kept, with everything in them, through a
// commit that changes the streams beside them; they enumerate but do not open as streams.
TEST_F(StorageCompoundFile, CommitKeepsStoragesWithTheirContents) {
    const Bytes inner = Pattern(300, 4);
    std::vector<storage_OutputEntry> tree(4);
    // The last list in an entry holds the indexes of its children: the root has the folder and
    // "top", and the folder has "inner". Files with storages are made with the writer directly, as
    // the tests reach storage_File only for streams.
    tree[0] = {u"", storage_EntryType::Root, {}, 0, {}, kStorageNoEntry, {1, 3}};
    tree[1] = {u"folder", storage_EntryType::Storage, {{0x12, 0x34}}, 0, {}, kStorageNoEntry, {2}};
    tree[2] = {u"inner", storage_EntryType::Stream, {}, 0, inner, kStorageNoEntry, {}};
    tree[3] = {u"top", storage_EntryType::Stream, {}, 0, inner, kStorageNoEntry, {}};
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(storage_WriteCompoundFile(tree, nullptr, file), storage_Status::Ok);
        std::fclose(file);
    }
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        const auto elements = opened.object->Enumerate();
        ASSERT_EQ(elements.size(), 2u);
        // "top" is listed first because it is the shorter name, so the storage is at index 1.
        EXPECT_EQ(elements[1].name, u"folder");
        EXPECT_FALSE(elements[1].isStream);
        // The name is there, but it is not a stream, and the open answers as for a missing one.
        EXPECT_EQ(opened.object->OpenStream(u"folder", storage_Access::Read).status,
                  storage_Status::FileNotFound);
        Put(*opened.object, u"top", Pattern(9, 9));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    const auto streams = ReadWithOlefile(m_path, m_folder / "read.py");
    // olefile lists streams by path, so the folder shows only as part of "folder/inner" and adds
    // no entry of its own.
    EXPECT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams.contains("folder/inner") && streams.at("folder/inner") == inner);
    EXPECT_TRUE(streams.contains("top") && streams.at("top") == Pattern(9, 9));
}

namespace {

// A version-4 file (4096-byte sectors) written by hand: sector 0 the FAT, 1 the directory, 2 and
// 3 the stream "big", whose size field is streamSize; the root's mini stream size is rootSize.
Bytes Version4File(std::uint64_t streamSize, std::uint64_t rootSize) {
    constexpr std::size_t kSector = 4096;
    // The header takes up a whole 4096-byte sector here, so sector n starts at (n + 1) * 4096, and
    // five units hold the header and sectors 0 to 3. Fields not set below stay zero.
    Bytes bytes(kSector * 5);
    const auto put = [&](std::size_t at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::copy(kStorageSignature.begin(), kStorageSignature.end(), bytes.begin());
    put(24, 0x3E, 2);
    put(26, 4, 2);
    put(28, 0xFFFE, 2);
    // The sector size is stored as a power of two: 12 for 4096 bytes, and 6 on the next line for
    // mini sectors of 64.
    put(30, 12, 2);
    put(32, 6, 2);
    put(44, 1, 4);          // FAT sectors
    put(48, 1, 4);          // first directory sector
    put(56, 4096, 4);       // mini stream cutoff
    put(60, 0xFFFFFFFE, 4); // no mini FAT
    put(68, 0xFFFFFFFE, 4); // no DIFAT
    // FAT sector number one lies in sector 0; the remaining 108 places of the list are marked
    // free.
    put(76, 0, 4);
    for (std::size_t i = 1; i < 109; ++i)
        put(76 + 4 * i, 0xFFFFFFFF, 4);
    const std::size_t fat = kSector;
    for (std::size_t i = 0; i < kSector / 4; ++i)
        put(fat + 4 * i, 0xFFFFFFFF, 4);
    put(fat, 0xFFFFFFFD, 4);     // the FAT itself
    put(fat + 4, 0xFFFFFFFE, 4); // the directory
    // Sector 2 leads to sector 3, and that one ends the chain, so "big" has 8192 bytes to draw on.
    put(fat + 8, 3, 4);
    put(fat + 12, 0xFFFFFFFE, 4);
    const auto entry = [&](std::size_t index, std::u16string_view name, std::uint8_t type,
                           std::uint32_t child, std::uint32_t start, std::uint64_t size) {
        const std::size_t at = 2 * kSector + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            put(at + 2 * i, name[i], 2);
        // The length counts bytes and includes the terminator: 8 for "big", 22 for "Root Entry".
        put(at + 64, 2 * (name.size() + 1), 2);
        bytes[at + 66] = type;
        bytes[at + 67] = 1;
        // With no siblings on either side, the one stream forms the whole tree, and it is black as
        // the top has to be.
        put(at + 68, 0xFFFFFFFF, 4);
        put(at + 72, 0xFFFFFFFF, 4);
        put(at + 76, child, 4);
        put(at + 116, start, 4);
        // The size is written over its full eight bytes, which is what lets a test state values
        // beyond 32 bits.
        put(at + 120, size, 8);
    };
    entry(0, u"Root Entry", 5, 1, 0xFFFFFFFE, rootSize);
    entry(1, u"big", 2, 0xFFFFFFFF, 2, streamSize);
    for (std::size_t i = 0; i < 2 * kSector; ++i)
        bytes[3 * kSector + i] = static_cast<std::uint8_t>(i * 13);
    return bytes;
}

} // namespace

// Sizes near 2^64 that a version-4 entry can state are refused when the file is opened, where a
// rounded-up sector count would wrap.
TEST_F(StorageCompoundFile, Version4SizesBeyondTheFileAreRefusedAtOpen) {
    struct SizeCase {
        const char* name;
        std::uint64_t streamSize;
        std::uint64_t rootSize;
        storage_Status open;
    };
    // Rounding up to 4096 adds 4095, and 0xFFFFFFFFFFFFF001 plus 4095 is 2^64, which wraps to 0
    // sectors. For mini sectors 0xFFFFFFFFFFFFFFC1 plus 63 does the same. 0x100000000 would be 0
    // if only its low 32 bits were read. The first row shows that the file is accepted when its
    // sizes fit.
    constexpr SizeCase kCases[] = {
        {"Sound", 8000, 0, storage_Status::Ok},
        {"StreamNearTwoTo64", 0xFFFFFFFFFFFFF001u, 0, storage_Status::InvalidHeader},
        {"StreamAtTwoTo64", 0xFFFFFFFFFFFFFFFFu, 0, storage_Status::InvalidHeader},
        {"MiniStreamNearTwoTo64", 8000, 0xFFFFFFFFFFFFFFC1u, storage_Status::InvalidHeader},
        {"StreamOver32Bits", 0x100000000u, 0, storage_Status::InvalidHeader},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Version4File(c.streamSize, c.rootSize);
        auto opened = storage_File::OpenMemory(bytes);
        ASSERT_EQ(opened.status, c.open);
        if (opened.object) {
            // Stream data begins at sector 2, byte 12288 of the file; of the 8192 bytes there the
            // stated size takes 8000.
            EXPECT_EQ(Get(*opened.object, u"big"),
                      Bytes(bytes.begin() + 3 * 4096, bytes.begin() + 3 * 4096 + 8000));
        }
    }
}

// Another program overwrites the open file in place (as cp does): the open file still reads as
// it was opened, and a commit to a new file writes that content whole.
TEST_F(StorageCompoundFile, AFileOverwrittenInPlaceStillReadsAsOpened) {
    Write({{u"big", Pattern(9000, 1)}, {u"small", Pattern(100, 2)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    // Truncating keeps the same file on disk and leaves 11 bytes of it, so reads that went back to
    // the disk at this point would find neither stream. The reader's lock does not stop a program
    // that does not ask for it.
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << "overwritten";
    EXPECT_EQ(Get(*opened.object, u"big"), Pattern(9000, 1));
    EXPECT_EQ(Get(*opened.object, u"small"), Pattern(100, 2));
}

// Another program puts its own file in place of the open one (in place, by a rename, or as a cut
// file): the open file notices, and writing it afterwards writes what it read plus the change,
// nothing of the other file. Once committed it is current again.
TEST_F(StorageCompoundFile, AReplacedFileIsNoticedAndNeverMixedIntoACommit) {
    const fs::path other = m_folder / "other.qnp";
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"in place", [&] { fs::copy_file(other, m_path, fs::copy_options::overwrite_existing); }},
        {"renamed",
         [&] {
             fs::copy_file(other, m_folder / ".o", fs::copy_options::overwrite_existing);
             fs::rename(m_folder / ".o", m_path);
         }},
        {"cut", [&] { fs::resize_file(m_path, 700); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        {
            auto made = storage_File::Create(other);
            ASSERT_TRUE(made.object);
            Put(*made.object, u"theirs", Pattern(5000, 9));
            // The other file also has a stream called "mine", so a commit that took an unchanged
            // stream from the disk would show up in the content and not just in the list of names.
            Put(*made.object, u"mine", Pattern(7, 9));
            ASSERT_EQ(made.object->Commit(), storage_Status::Ok);
        }
        Write({{u"mine", Pattern(100, 1)}, {u"kept", Pattern(9000, 2)}});
        auto opened = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(opened.object);
        EXPECT_TRUE(opened.object->IsCurrent());
        replace();
        EXPECT_FALSE(opened.object->IsCurrent());

        // Going over to writing is allowed although the disk has changed; it is the caller who
        // learns of the change from IsCurrent.
        ASSERT_EQ(opened.object->BeginWrite(), storage_Status::Ok);
        Put(*opened.object, u"added", Pattern(3, 3));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
        EXPECT_TRUE(opened.object->IsCurrent());
        // A writer shuts out other opens, so without this step the reread below would be refused.
        opened.object->EndWrite();
        EXPECT_FALSE(opened.object->IsWritable());

        auto reread = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(reread.object);
        // The three are "mine", "kept" and "added".
        EXPECT_EQ(reread.object->Enumerate().size(), 3u);
        EXPECT_FALSE(reread.object->HasElement(u"theirs"));
        EXPECT_EQ(Get(*reread.object, u"mine"), Pattern(100, 1));
        EXPECT_EQ(Get(*reread.object, u"kept"), Pattern(9000, 2));
        // The object that committed goes on as a reader and sees the stream it added, though its
        // write phase is over.
        EXPECT_EQ(Get(*opened.object, u"added"), Pattern(3, 3));
        opened.object.reset();
        reread.object.reset();
    }
}

// A reader turned writer keeps the sharing rule: refused while another reads, and holding its
// reading lock still after the refusal; back to reading after EndWrite, which drops the changes.
TEST_F(StorageCompoundFile, BeginWriteKeepsTheSharingRule) {
    Write({{u"one", Pattern(3, 1)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    {
        auto other = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(other.object);
        EXPECT_EQ(opened.object->BeginWrite(), storage_Status::ShareViolation);
    }
    // The other reader is gone by now, so this refusal can only come from the lock that "opened"
    // kept through its failed BeginWrite.
    EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
              storage_Status::ShareViolation);
    ASSERT_EQ(opened.object->BeginWrite(), storage_Status::Ok);
    EXPECT_EQ(storage_File::Open(m_path, storage_Access::Read).status,
              storage_Status::ShareViolation);
    Put(*opened.object, u"one", Pattern(5, 5));
    opened.object->EndWrite();
    // The five bytes were never committed, so the three from the file are back.
    EXPECT_EQ(Get(*opened.object, u"one"), Pattern(3, 1));
    EXPECT_TRUE(storage_File::Open(m_path, storage_Access::Read).object);
    // A new reader gets in but a writer does not: EndWrite steps down to the reading lock and does
    // not let the file go.
    EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
              storage_Status::ShareViolation);
}

// An empty stream of a file read from disk opens for writing and grows (copying its nothing
// from the file is no copy at all).
TEST_F(StorageCompoundFile, AnEmptyStreamOpensForWriting) {
    Write({{u"empty", {}}});
    auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
    ASSERT_TRUE(opened.object);
    {
        auto stream = opened.object->OpenStream(u"empty", storage_Access::ReadWrite);
        ASSERT_TRUE(stream.object);
        const Bytes bytes = Pattern(4, 4);
        EXPECT_EQ(stream.object->Write(bytes.data(), bytes.size()), storage_Status::Ok);
    }
    EXPECT_EQ(Get(*opened.object, u"empty"), Pattern(4, 4));
}

// Opening, reading, saving and closing leave the folder as it was; the lock file stays only
// while someone holds the file, so another reader keeps the share after one has closed.
TEST_F(StorageCompoundFile, TheLastHolderLeavesNothingBeside) {
    Write({{u"one", Pattern(3, 1)}});
    // The listing is taken while nobody has the file open, so the comparisons below also find a
    // lock file or temporary that was left behind.
    const auto before = m_temporary.Entries();
    {
        auto reader = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(reader.object);
        EXPECT_EQ(Get(*reader.object, u"one"), Pattern(3, 1));
    }
    EXPECT_EQ(m_temporary.Entries(), before);
    {
        auto first = storage_File::Open(m_path, storage_Access::Read);
        auto second = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(first.object && second.object);
        first.object.reset();
        // If the first reader had removed the lock file on closing, this open would make a new
        // one, lock it without conflict and get in beside the second reader.
        EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
                  storage_Status::ShareViolation);
        ASSERT_EQ(second.object->BeginWrite(), storage_Status::Ok);
        Put(*second.object, u"two", Pattern(4, 2));
        ASSERT_EQ(second.object->Commit(), storage_Status::Ok);
        second.object->EndWrite();
    }
    EXPECT_EQ(m_temporary.Entries(), before);
    {
        auto writer = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(writer.object);
    }
    EXPECT_EQ(m_temporary.Entries(), before);
}

// A parked file holds no lock, so others may write the file meanwhile. The next open of its
// path takes it over only while the disk still holds the file it read: a changed file is read
// afresh, and an open of another path in between lets the parked file go. The file rewritten
// with its size and time kept shows when the parked copy was taken over.
TEST_F(StorageCompoundFile, AParkedFileHoldsNoLockAndIsTakenOverOnlyWhileUnchanged) {
    const fs::path other = m_folder / "other.qnp";
    // Puts the other file's bytes in place while the file's identity, size and modification time
    // stay the same. The sizes agree because both files hold a single stream "mine" of 100 bytes.
    const auto rewriteKeepingTime = [&] {
        struct stat before {};
        ASSERT_EQ(::stat(m_path.c_str(), &before), 0);
        fs::copy_file(other, m_path, fs::copy_options::overwrite_existing);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> between;
        storage_Access access;
        bool takenOver;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, storage_Access::Read, true},
        {"nothing changed, opened to write", [] {}, storage_Access::ReadWrite, true},
        {"written by another", [&] {
             auto writer = storage_File::Create(m_path);
             ASSERT_TRUE(writer.object);
             Put(*writer.object, u"mine", Pattern(100, 7));
             ASSERT_EQ(writer.object->Commit(), storage_Status::Ok);
         }, storage_Access::Read, false},
        {"rewritten in place, longer", [&] {
             {
                 auto longer = storage_File::Create(m_folder / "longer.qnp");
                 ASSERT_TRUE(longer.object);
                 Put(*longer.object, u"mine", Pattern(5000, 5));
                 ASSERT_EQ(longer.object->Commit(), storage_Status::Ok);
             }
             fs::copy_file(m_folder / "longer.qnp", m_path, fs::copy_options::overwrite_existing);
         }, storage_Access::Read, false},
        {"rewritten, time kept", rewriteKeepingTime, storage_Access::Read, true},
        {"another opened first", [&] {
             // The content changes behind an unchanged size and time, so a parked copy that was
             // still kept would be taken over and return the old bytes. Opening the other path
             // first has let it go, and the new bytes are read.
             rewriteKeepingTime();
             ASSERT_TRUE(storage_File::Open(other, storage_Access::Read).object);
         }, storage_Access::Read, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            auto made = storage_File::Create(other);
            ASSERT_TRUE(made.object);
            Put(*made.object, u"mine", Pattern(100, 9));
            ASSERT_EQ(made.object->Commit(), storage_Status::Ok);
        }
        Write({{u"mine", Pattern(100, 1)}});
        const auto before = m_temporary.Entries();
        auto reader = storage_File::Open(m_path, storage_Access::Read);
        ASSERT_TRUE(reader.object);
        // Ownership passes to the storage, which keeps the file until an open asks for it again or
        // lets it go. The lock file is gone at once, as the listing after it shows.
        storage_File::Park(std::move(reader.object));
        EXPECT_EQ(m_temporary.Entries(), before);
        test.between();

        auto opened = storage_File::Open(m_path, test.access);
        ASSERT_TRUE(opened.object) << std::hex << static_cast<std::uint32_t>(opened.status);
        const Bytes file = FileBytes(m_path);
        // Opened from memory, the file on disk can be read without a lock and without touching
        // what was parked, which gives the content to compare with.
        auto fresh = storage_File::OpenMemory(file);
        ASSERT_TRUE(fresh.object);
        const Bytes onDisk = Get(*fresh.object, u"mine");
        const Bytes read = Get(*opened.object, u"mine");
        // Where nothing changed both sides hold the same bytes. The row with the time kept is the
        // telling one: the disk has seed 9, while a file taken over still answers with seed 1.
        EXPECT_EQ(read, test.takenOver ? Pattern(100, 1) : onDisk);
        EXPECT_TRUE(opened.object->IsCurrent());
        if (test.access == storage_Access::ReadWrite) {
            // A parked file taken over for writing has to take the writer's lock again, which
            // shuts out this reader.
            EXPECT_EQ(storage_File::Open(m_path, storage_Access::Read).status,
                      storage_Status::ShareViolation);
        }
    }
}

// Readers never keep each other out, however their opens and closes interleave.
TEST_F(StorageCompoundFile, ConcurrentReadersNeverFail) {
    Write({{u"one", Pattern(3, 1)}});
    constexpr int kOpens = 400;
    std::atomic<int> failures = 0;
    // Each open closes again at the end of its statement, so the threads keep making and removing
    // the lock file under each other. The delicate moment is an open that falls between another's
    // last close and that removal.
    const auto reader = [&] {
        for (int i = 0; i < kOpens; ++i)
            failures += storage_File::Open(m_path, storage_Access::Read).object ? 0 : 1;
    };
    std::thread first(reader);
    std::thread second(reader);
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // After 800 opens no lock may be left over, or this writer would be refused.
    EXPECT_TRUE(storage_File::Open(m_path, storage_Access::ReadWrite).object);
}

// Temporaries of a killed commit are removed at the next open; one that a live writer holds
// (locked) or that this process may have made (newer than it) stays.
TEST_F(StorageCompoundFile, StaleTemporariesAreRemovedAtTheNextOpen) {
    Write({{u"one", Pattern(3, 1)}});
    // Makes a file named like a temporary of a commit to the project: a leading dot, the file
    // name, and a suffix of six characters. With "old" its time goes back an hour, to before this
    // process began.
    const auto temporary = [&](const char* suffix, bool old) {
        const fs::path path = m_folder / (".project.qnp.saving-" + std::string(suffix));
        std::ofstream(path) << std::string(1000, 'x');
        if (old)
            fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        return path;
    };
    const fs::path stale = temporary("AAAAAA", true);
    const fs::path fresh = temporary("BBBBBB", false);
    const fs::path held = temporary("CCCCCC", true);
    const fs::path other = m_folder / ".other.qnp.saving-DDDDDD";
    fs::copy_file(stale, other);
    // The copy gets the age of the stale one, so its name is all that can save it.
    fs::last_write_time(other, fs::last_write_time(stale));
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // flock locks belong to the open descriptor and not to the process, so this one stands in for
    // a live writer although it is held by the test itself.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_TRUE(storage_File::Open(m_path, storage_Access::Read).object);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other)) << "another file's temporaries are left to it";
    ::close(holder);
    // The descriptor is closed and the lock with it, so the old temporary now counts as left
    // behind, and the commit in Write clears it.
    Write({{u"two", Pattern(3, 2)}});
    EXPECT_FALSE(fs::exists(held)) << "a commit removes them too";
}

// A full disk is reported as such, not as a write fault.
TEST_F(StorageCompoundFile, AFullDiskAnswersMediumFull) {
    const Bytes bytes = Pattern(3 << 20, 1);
    std::vector<storage_OutputEntry> tree(2);
    tree[0] = {u"", storage_EntryType::Root, {}, 0, {}, kStorageNoEntry, {1}};
    tree[1] = {u"big", storage_EntryType::Stream, {}, 0, bytes, kStorageNoEntry, {}};
    // Linux accepts the open of /dev/full and fails writes to it for lack of space, so the writer
    // meets the error midway. The 3 MiB stream is too big to sit in a stdio buffer unnoticed.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    EXPECT_EQ(storage_WriteCompoundFile(tree, nullptr, full), storage_Status::MediumFull);
    std::fclose(full);
}

// What another program put in its directory entries survives a commit that changes the file:
// class ids, state bits and timestamps, and siblings whose names differ only in case.
TEST_F(StorageCompoundFile, CommitKeepsWhatOtherWritersStored) {
    const Bytes lower = Pattern(50, 1);
    const Bytes upper = Pattern(60, 2);
    const Bytes kept = Pattern(70, 3);
    // The bytes not listed are zero, as in the two arrays below; the values differ from one
    // another so that a swapped or shifted field would show.
    const std::array<std::uint8_t, 16> rootClass = {0xA1, 0xA2, 0xA3};
    const std::array<std::uint8_t, 16> streamClass = {0xB1, 0xB2};
    const std::array<std::uint8_t, 16> times = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    std::vector<storage_OutputEntry> tree(4);
    tree[0] = {u"", storage_EntryType::Root, rootClass, 7, {}, kStorageNoEntry, {1, 2, 3}, times};
    tree[1] = {u"name", storage_EntryType::Stream, streamClass, 0,
               lower,   kStorageNoEntry,           {},          times};
    // This entry has no class id, state or times, while its sibling "name" has, so values copied
    // to the wrong one of the two would be noticed.
    tree[2] = {u"NAME", storage_EntryType::Stream, {}, 0, upper, kStorageNoEntry, {}, {}};
    tree[3] = {u"kept", storage_EntryType::Stream, streamClass, 3,
               kept,    kStorageNoEntry,           {},          times};
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(storage_WriteCompoundFile(tree, nullptr, file), storage_Status::Ok);
        std::fclose(file);
    }
    {
        auto opened = storage_File::Open(m_path, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        EXPECT_EQ(opened.object->Enumerate().size(), 3u);
        // The exact spelling has to win over a match without case, or both lookups would end at
        // the same entry.
        EXPECT_EQ(Get(*opened.object, u"NAME"), upper);
        EXPECT_EQ(Get(*opened.object, u"name"), lower);
        auto changed = opened.object->OpenStream(u"name", storage_Access::ReadWrite);
        ASSERT_TRUE(changed.object);
        // One byte is overwritten and the size left alone, so the other 49 have to come from the
        // file. The stream is then closed before the commit.
        EXPECT_EQ(changed.object->Write("x", 1), storage_Status::Ok);
        changed.object.reset();
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    const Bytes bytes = FileBytes(m_path);
    // The raw reader is used because it gives access to class ids, state bits and times, which the
    // tests do not get from Enumerate.
    auto read = storage_CompoundReader::Read(bytes);
    ASSERT_TRUE(read.object);
    const auto& entries = read.object->GetEntries();
    EXPECT_EQ(entries[0].classId, rootClass);
    EXPECT_EQ(entries[0].stateBits, 7u);
    EXPECT_EQ(entries[0].times, times);
    // The pointers refer to entries owned by "read", which has to live as long as the map is used.
    // Keys compare exactly, so "name" and "NAME" stay apart, and with the root and "kept" there
    // are four.
    std::map<std::u16string, const storage_DirectoryEntry*> byName;
    for (const auto& entry : entries)
        byName[entry.name] = &entry;
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_EQ(byName[u"name"]->classId, streamClass) << "changed, but its entry is kept";
    EXPECT_EQ(byName[u"name"]->times, times);
    EXPECT_EQ(byName[u"kept"]->stateBits, 3u);
    EXPECT_EQ(byName[u"kept"]->times, times);
    auto reopened = storage_File::OpenMemory(bytes);
    ASSERT_TRUE(reopened.object);
    Bytes expected = lower;
    expected[0] = 'x';
    EXPECT_EQ(Get(*reopened.object, u"name"), expected);
    EXPECT_EQ(Get(*reopened.object, u"NAME"), upper);
}
