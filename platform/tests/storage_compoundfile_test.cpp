#include "platform/storage/compoundfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

std::u16string Numbered(int i) {
    const std::string text = "s" + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

class StorageCompoundFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qn-storage-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder / "project.qnp";
    }
    void TearDown() override {
        storage_SetAccessTest(nullptr);
        fs::remove_all(m_folder);
    }

    void Put(storage_File& file, std::u16string_view name, const Bytes& bytes) {
        auto stream = file.CreateStream(name);
        ASSERT_TRUE(stream.object) << std::hex << static_cast<std::uint32_t>(stream.status);
        EXPECT_EQ(stream.object->Write(bytes.data(), bytes.size()), storage_Status::Ok);
    }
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
        auto created = storage_File::Create(m_path);
        ASSERT_TRUE(created.object);
        for (const auto& [name, bytes] : streams)
            Put(*created.object, name, bytes);
        ASSERT_EQ(created.object->Commit(), storage_Status::Ok);
    }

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
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(Get(*opened.object, name), bytes);
    }
}

TEST_F(StorageCompoundFile, EnumeratesByLengthThenNameWithSizes) {
    Write({{u"bb", Pattern(3, 0)}, {u"a", Pattern(5, 0)}, {u"AB", Pattern(7, 0)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    const auto elements = opened.object->Enumerate();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, u"a");
    EXPECT_EQ(elements[0].size, 5u);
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
    EXPECT_EQ(created.object->Enumerate()[0].name, u"ABC");
    EXPECT_EQ(Get(*created.object, u"abc"), Pattern(2, 9));
}

TEST_F(StorageCompoundFile, RefusesNamesThatCompoundFilesCannotHold) {
    auto created = storage_File::Create(m_path);
    ASSERT_TRUE(created.object);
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
        EXPECT_EQ(stream.object->SetSize(3), storage_Status::Ok);
        stream.object.reset();
        EXPECT_EQ(opened.object->DestroyElement(u"gone"), storage_Status::Ok);
        Put(*opened.object, u"new", Pattern(3, 3));
        EXPECT_EQ(Get(*opened.object, u"keep"), (Bytes{'x', 'y', 'z'}));
    }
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
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    const fs::path link = m_folder / "link.qnp";
    fs::create_symlink(m_path, link);
    {
        auto opened = storage_File::Open(link, storage_Access::ReadWrite);
        ASSERT_TRUE(opened.object);
        Put(*opened.object, u"two", Pattern(4, 2));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(m_path).permissions(), fs::perms(0640));
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(Get(*reopened.object, u"two"), Pattern(4, 2));
}

TEST_F(StorageCompoundFile, OpenTellsWhyAFileCannotBeRead) {
    std::ofstream(m_folder / "plain.txt") << "just some text";
    std::ofstream(m_folder / "damaged.qnp", std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(600, '\x7f');
    EXPECT_EQ(storage_File::Open(m_folder / "plain.txt", storage_Access::Read).status,
              storage_Status::FileAlreadyExists);
    EXPECT_EQ(storage_File::Open(m_folder / "missing", storage_Access::Read).status,
              storage_Status::FileNotFound);
    EXPECT_EQ(storage_File::Open(m_folder / "damaged.qnp", storage_Access::Read).status,
              storage_Status::InvalidHeader);
    EXPECT_EQ(storage_IsStorageFile(m_folder / "plain.txt"), storage_Status::False);
    EXPECT_EQ(storage_File::Create(m_folder / "no" / "such.qnp").status,
              storage_Status::PathNotFound);
}

TEST_F(StorageCompoundFile, ReadOnlyFilesRefuseEveryChange) {
    Write({{u"one", Pattern(3, 1)}});
    auto opened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(opened.object);
    EXPECT_EQ(opened.object->CreateStream(u"two").status, storage_Status::AccessDenied);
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
        EXPECT_TRUE(storage_File::Open(m_path, storage_Access::Read).object);
        EXPECT_EQ(storage_File::Open(m_path, storage_Access::ReadWrite).status,
                  storage_Status::ShareViolation);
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
        Put(*opened.object, Numbered(0), Pattern(5, 5));
        ASSERT_EQ(opened.object->Commit(), storage_Status::Ok);
    }
    auto reopened = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(reopened.object);
    EXPECT_EQ(reopened.object->Enumerate().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(Get(*reopened.object, Numbered(0)), Pattern(5, 5));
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
    EXPECT_EQ(storage_File::OpenMemory(text).status, storage_Status::FileAlreadyExists);
}
