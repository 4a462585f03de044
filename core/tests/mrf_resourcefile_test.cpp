/*
 * Writes a sample catalogue to a temporary folder in two file forms, opens it as a resource file
 * and compares what lookup and enumeration give with the catalogue it was written from. Lookups go
 * from a type id to a record and then to its data; Walk goes through the type set and the resource
 * sets instead. Version 2 stores its content in blocks, and the tests use small ones so that reads
 * must cross block edges. Resource types have to be registered before records can be found, which
 * the fixture does first. Further tests feed in damaged files and check the process-wide type
 * registry and resource directory.
 */
#include "core/mrf/resourcefile.h"

#include "core/grf/graphicresource.h"
#include "core/lrf/layoutresource.h"
#include "core/mrf/filestore.h"
#include "core/mrf/header.h"
#include "core/mrf/resourcetype.h"

#include "testdata/mrf/catalogue.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

namespace {

using namespace testdata;

// The fixture calls this before each of its tests, so it may run many times in one process. That
// works because registering an id again keeps the first prototype.
void RegisterAllTypes() {
    mrf_RegisterResourceTypes();
    grf_RegisterResourceTypes();
    const lrf_Initialize layouts;
}

enum class Form { Version1, Version2 };

void PrintTo(Form form, std::ostream* out) {
    *out << (form == Form::Version1 ? "version 1" : "version 2");
}

// Version 2 is laid out in blocks of 37 bytes. A 24-byte record that starts at byte 14 or later of
// a block ends in the next one, as 14 + 23 = 37, so ordinary lookups already cross block edges.
Bytes Write(const MrfFile& file, Form form) {
    return form == Form::Version1 ? WriteMrfVersion1(file) : WriteMrfVersion2(file, {37, {}, {}});
}

// A getter that misses leaves its output alone, so a missing property shows up as -999 rather than
// as a plausible 0.
std::int32_t Long(const per_Persistent& record, const char* name) {
    std::int32_t value = -999;
    record.GetLong(name, value);
    return value;
}

// What a reader sees of one resource.
struct Seen {
    typ_String type;
    typ_String id;
    std::int32_t offset;
    std::int32_t dataSize;
    std::int32_t dataOffset;
    Bytes data;
    // The defaulted comparison covers all the fields, data bytes included, and lets two vectors of
    // Seen be compared in one step.
    bool operator==(const Seen&) const = default;
};

// The bytes are copied before FreeData, so the result does not depend on the resource's own
// buffer. A null pointer gives an empty result, and the size is then not used at all, which
// matters for damaged files whose size is negative or huge.
Bytes DataOf(mrf_Resource& resource) {
    const std::uint8_t* data = resource.GetData();
    Bytes bytes;
    if (data)
        bytes.assign(data, data + resource.GetDataSize());
    resource.FreeData();
    return bytes;
}

// Every type, every resource and every data run that the file gives by enumeration.
std::vector<Seen> Walk(mrf_ResourceFile& file) {
    std::vector<Seen> seen;
    mrf_ResourceTypeSet* types = file.GetTypeSet();
    if (!types)
        return seen;
    for (auto t = types->CreateIterator(); !t.IsDone(); t.Next()) {
        // The pointer cast gives null for an entry of another class, and such a type is skipped,
        // as is one without a resource set.
        auto* type = dynamic_cast<mrf_ResourceType*>(t.Current());
        mrf_ResourceSet* resources = type ? type->GetResourceSet() : nullptr;
        if (!resources)
            continue;
        for (auto r = resources->CreateIterator(); !r.IsDone(); r.Next()) {
            // The reference cast throws std::bad_cast if a member is not a resource, so a wrong
            // record class fails the test instead of being passed over.
            auto& resource = dynamic_cast<mrf_Resource&>(*r.Current());
            typ_String id;
            resource.GetString("ResourceID", id);
            seen.push_back({type->GetID().ToString(), id, Long(resource, "Offset"),
                            resource.GetDataSize(), Long(resource, "DataOffset"),
                            DataOf(resource)});
        }
    }
    return seen;
}

class MrfResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    // Writing again under the same name replaces the earlier file. A test that needs two files
    // side by side must therefore name them.
    std::string Put(const Bytes& bytes, const std::string& name = "catalogue.mrb") {
        const std::string path = m_folder.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    TempFolder m_folder;
};

class MrfResourceFileForm : public MrfResourceFileTest, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        // The override replaces the base's SetUp, so it has to be called here or no types would be
        // registered for these tests.
        MrfResourceFileTest::SetUp();
        m_file = std::make_unique<mrf_ResourceFile>(Put(Write(MrfSampleCatalogue(), GetParam())));
    }

    // As a member of the derived class it is destroyed before the base's m_folder, so the resource
    // file goes away before its folder does.
    std::unique_ptr<mrf_ResourceFile> m_file;
};

} // namespace

TEST_P(MrfResourceFileForm, FindsEveryResourceWithItsData) {
    for (const MrfType& type : MrfSampleCatalogue().types) {
        // No record class is registered for this type, so its resource cannot be looked up;
        // UnregisteredTypeIsListedButFindsNothing covers it.
        if (type.id == kMrfUnknownType)
            continue;
        for (const MrfResource& expected : type.resources) {
            SCOPED_TRACE(expected.id);
            mrf_Resource* resource = m_file->FindResource(type.id, expected.id);
            ASSERT_NE(resource, nullptr);
            typ_String id;
            EXPECT_TRUE(resource->GetString("ResourceID", id));
            EXPECT_EQ(id, expected.id);
            EXPECT_EQ(resource->GetDataSize(), static_cast<std::int32_t>(expected.data.size()));
            EXPECT_EQ(DataOf(*resource), expected.data);
        }
    }
}

TEST_P(MrfResourceFileForm, TypeTableGivesEveryType) {
    mrf_ResourceTypeSet* types = m_file->GetTypeSet();
    ASSERT_NE(types, nullptr);
    // The count includes the type that has no registered record class, which the loop below
    // therefore does not skip.
    EXPECT_EQ(types->GetTypeCount(), 6);
    for (const MrfType& expected : MrfSampleCatalogue().types) {
        SCOPED_TRACE(expected.id);
        mrf_ResourceType* type = m_file->GetType(expected.id);
        ASSERT_NE(type, nullptr);
        typ_String description;
        type->GetString("Description", description);
        EXPECT_EQ(description, expected.description);
        EXPECT_EQ(Long(*type, "RecordSize"), expected.recordSize);
        EXPECT_EQ(Long(*type, "RecordCount"), static_cast<std::int32_t>(expected.resources.size()));
    }
    // Differs from the graphic type's id in a single digit, so a lookup that settled for the
    // nearest entry would fail here.
    EXPECT_EQ(m_file->GetType("{E31868C5-E7C2-11D2-9F44-00A0C985351D}"), nullptr);
}

// Comparing pointers demands more than equal content: each spelling must lead to the same record
// object, so the text has to be brought to one form before it serves as a key. The type id is
// given in another spelling too.
TEST_P(MrfResourceFileForm, AnyTextFormFindsTheRecordUnderItsCanonicalText) {
    mrf_Resource* canonical = m_file->FindResource(kMrfGraphicType, kMrfGraphicB);
    ASSERT_NE(canonical, nullptr);
    constexpr const char* kForms[] = {
        "{5e6f7a8b-0002-11d2-9f44-00a0c985351d}",
        "5E6F7A8B-0002-11D2-9F44-00A0C985351D",
        "5e6f7a8b-0002-11d2-9f44-00a0c985351d",
    };
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        EXPECT_EQ(m_file->FindResource(kMrfGraphicType, form), canonical);
        EXPECT_EQ(m_file->FindResource("e31868c4-e7c2-11d2-9f44-00a0c985351d", form), canonical);
    }
    typ_String id;
    canonical->GetString("ResourceID", id);
    EXPECT_EQ(id, kMrfGraphicB);
    // This id ends in E where other ids here end in D. It is well formed but absent, while the
    // next text cannot be converted at all; both give null.
    EXPECT_EQ(m_file->FindResource(kMrfGraphicType, "{5E6F7A8B-0002-11D2-9F44-00A0C985351E}"),
              nullptr);
    EXPECT_EQ(m_file->FindResource(kMrfGraphicType, "not a GUID"), nullptr);
}

TEST_P(MrfResourceFileForm, RecordsByIndex) {
    mrf_ResourceSet* jpegs = m_file->GetResourceSet(kMrfJpegType);
    ASSERT_NE(jpegs, nullptr);
    const std::int32_t setOffset = Long(*m_file->GetType(kMrfJpegType), "SetOffset");
    for (std::int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        mrf_Resource* resource = jpegs->GetAt(index);
        ASSERT_NE(resource, nullptr);
        // Records lie next to each other, 24 bytes apart: index 0 sits at the set's offset and
        // index 1 at that offset plus 24.
        EXPECT_EQ(Long(*resource, "Offset"), setOffset + 24 * index);
        EXPECT_EQ(resource->FindProperty("Index"), nullptr);
    }
    // The type holds two records, so 2 is the first index past the end. It and a negative index
    // answer null.
    EXPECT_EQ(jpegs->GetAt(2), nullptr);
    EXPECT_EQ(jpegs->GetAt(-1), nullptr);
    // Access by index and access by id share one object per record, so what one caller does to it
    // is seen by the other.
    EXPECT_EQ(jpegs->GetAt(0), m_file->FindResource(kMrfJpegType, kMrfJpegPhoto));
}

TEST_P(MrfResourceFileForm, GrobStandingLastIsFound) {
    mrf_ResourceSet* grobs = m_file->GetResourceSet(kMrfGrobType);
    ASSERT_NE(grobs, nullptr);
    mrf_Resource* last = m_file->FindResource(kMrfGrobType, kMrfGrobLast);
    ASSERT_NE(last, nullptr);
    // Index 2 is the third record, so the search by id has to reach the far end of the table.
    EXPECT_EQ(grobs->GetAt(2), last);
}

TEST_P(MrfResourceFileForm, UnregisteredTypeIsListedButFindsNothing) {
    EXPECT_NE(m_file->GetType(kMrfUnknownType), nullptr);
    EXPECT_EQ(m_file->FindResource(kMrfUnknownType, kMrfUnknownItem), nullptr);
}

TEST_P(MrfResourceFileForm, DataSizeZeroHasNoData) {
    mrf_Resource* empty = m_file->FindResource(kMrfJpegType, kMrfJpegEmpty);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetDataSize(), 0);
    // An empty resource gives a null pointer, not a pointer to zero bytes, so callers can't take
    // null alone as a sign of damage.
    EXPECT_EQ(empty->GetData(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, MrfResourceFileForm,
                         ::testing::Values(Form::Version1, Form::Version2), [](const auto& info) {
                             // Test name suffixes may not contain spaces, so the text from PrintTo
                             // cannot serve here.
                             return info.param == Form::Version1 ? "Version1" : "Version2";
                         });

TEST_F(MrfResourceFileTest, VersionsAgreeAcrossBlockEdges) {
    mrf_ResourceFile plain(Put(WriteMrfVersion1(MrfSampleCatalogue()), "plain.mrb"));
    mrf_ResourceFile packed(
        Put(WriteMrfVersion2(MrfSampleCatalogue(), {37, {}, {}}), "packed.mrb"));
    // Without a block table both files would be read the same way, and the comparison below would
    // prove nothing about blocks.
    ASSERT_TRUE(packed.GetMainStore().HasBlockTable());
    const std::vector<Seen> seen = Walk(packed);
    EXPECT_EQ(seen.size(), 10u); // the unknown type's resource has no record class
    // Offsets are part of the comparison, so the packed file must report logical positions, the
    // same ones the plain file has, and not places within its blocks.
    EXPECT_EQ(seen, Walk(plain));

    // The comparison covers records and data runs that straddle a block edge.
    auto block = [](std::int64_t position) { return (position - 4) / 37; };
    // Blocks count from logical position 4, and a record's last byte is 23 past its first. A
    // record at 24 lies in block (24 - 4) / 37 = 0 and ends at 47, in block 43 / 37 = 1, so it
    // straddles an edge.
    EXPECT_TRUE(std::ranges::any_of(
        seen, [&](const Seen& s) { return block(s.offset) != block(s.offset + 23); }));
    EXPECT_TRUE(std::ranges::any_of(seen, [&](const Seen& s) {
        // Size 0 is ruled out first: its last byte would be computed as the one before dataOffset,
        // which could fall in the previous block and count as a straddle.
        return s.dataSize > 0 && block(s.dataOffset) != block(s.dataOffset + s.dataSize - 1);
    }));
}

TEST_F(MrfResourceFileTest, UnsortedTableHidesAPresentResource) {
    // Lookup by id relies on the order of the records. The wanted one is written third, out of
    // order, so the search misses it although access by index still reaches it.
    MrfFile file;
    file.types.push_back(
        {kMrfJpegType,
         "out of order",
         24,
         {{kMrfGraphicB, {1}, {}, {}}, {kMrfGraphicWide, {2}, {}, {}}, {kMrfGraphicA, {3}, {}, {}}},
         true,
         {}});
    mrf_ResourceFile resources(Put(WriteMrfVersion1(file)));
    EXPECT_EQ(resources.FindResource(kMrfJpegType, kMrfGraphicA), nullptr);
    mrf_ResourceSet* set = resources.GetResourceSet(kMrfJpegType);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetAt(2), nullptr); // present all the same
    typ_String id;
    set->GetAt(2)->GetString("ResourceID", id);
    EXPECT_EQ(id, kMrfGraphicA);
}

TEST_F(MrfResourceFileTest, ShortAndMissingFilesFindNothing) {
    const Bytes header = WriteMrfVersion1(MrfSampleCatalogue());
    // Each prefix is too short for a header. The file object can still be constructed and asked;
    // it answers null.
    for (std::size_t size : {0u, 1u, 3u}) {
        SCOPED_TRACE(size);
        mrf_ResourceFile file(Put(Bytes(header.begin(), header.begin() + size)));
        EXPECT_EQ(file.GetHeader(), nullptr);
        EXPECT_EQ(file.FindResource(kMrfPngType, kMrfPngIcon), nullptr);
    }
    mrf_ResourceFile missing(m_folder.File("missing.mrb"));
    EXPECT_EQ(missing.FindResource(kMrfPngType, kMrfPngIcon), nullptr);
    mrf_ResourceFile folder(m_folder.Path().string());
    EXPECT_EQ(folder.FindResource(kMrfPngType, kMrfPngIcon), nullptr);
    // The three prefixes were written under one name, and opening the missing path must not have
    // created a file, so a single entry remains.
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"catalogue.mrb"});
}

namespace {

// Tells how far a lookup gets in a damaged file: either no record comes back, or the record is
// there but GetData answers null.
enum class Outcome { NotFound, FoundWithoutData };

struct DamageCase {
    const char* name;
    // A function rather than finished bytes, so that the table holds only recipes and each damaged
    // file is built when its turn comes in the test loop.
    std::function<Bytes()> make;
    const char* type;
    const char* resource;
    Outcome outcome;
};

// Starts from a new sample catalogue on each call, so one case's damage does not carry over into
// the next.
MrfFile Changed(const std::function<void(MrfFile&)>& change) {
    MrfFile file = MrfSampleCatalogue();
    change(file);
    return file;
}

// The id must be among the file's types, because the search result is dereferenced directly. The
// reference points into the file passed in, so changes made through it reach the file that is
// written.
MrfType& TypeOf(MrfFile& file, const char* id) {
    return *std::ranges::find(file.types, std::string(id), &MrfType::id);
}

const DamageCase kDamage[] = {
    {"BlockSizeZero",
     [] {
         // The first number sets how the blocks are laid out, the second replaces the block size
         // stored in the file and the third the stored block count. Empty braces leave the true
         // value in place.
         return WriteMrfVersion2(MrfSampleCatalogue(), {37, 0, {}});
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::NotFound},
    {"BlockSizeNegative",
     [] {
         return WriteMrfVersion2(MrfSampleCatalogue(), {37, -37, {}});
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::NotFound},
    {"BlockCountPastTheEnd",
     [] {
         return WriteMrfVersion2(MrfSampleCatalogue(), {37, {}, 0x7FFFFFFF});
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::NotFound},
    {"FewerBlocksThanData",
     [] {
         // Three blocks cover only 3 * 37 = 111 bytes of logical content, which ends before
         // everything this lookup needs.
         return WriteMrfVersion2(MrfSampleCatalogue(), {37, {}, 3});
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::NotFound},
    {"LastBlockCut",
     [] {
         Bytes bytes = WriteMrfVersion2(MrfSampleCatalogue(), {37, {}, {}});
         // Only the end of the last block is lost. The record lies before the cut and is still
         // found, but its data can no longer be read in full.
         bytes.resize(bytes.size() - 10);
         return bytes;
     },
     kMrfGraphicType, kMrfGraphicWide, Outcome::FoundWithoutData},
    {"HugeDataSize",
     [] {
         // Close to the 32-bit maximum: adding a data offset of 16 or more would overflow, so an
         // end computed in 32 bits would turn negative and look as if it fitted.
         return WriteMrfVersion2(Changed(
             [](MrfFile& f) { TypeOf(f, kMrfGraphicType).resources[0].dataSize = 0x7FFFFFF0; }));
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::FoundWithoutData},
    {"NegativeDataSize",
     [] {
         return WriteMrfVersion1(
             Changed([](MrfFile& f) { TypeOf(f, kMrfGraphicType).resources[0].dataSize = -8; }));
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::FoundWithoutData},
    {"TypeCountPastTheEnd",
     [] { return WriteMrfVersion1(Changed([](MrfFile& f) { f.typeCount = 30000; })); }, kMrfPngType,
     kMrfPngIcon, Outcome::NotFound},
    {"NegativeTypeCount",
     [] { return WriteMrfVersion2(Changed([](MrfFile& f) { f.typeCount = -1; })); }, kMrfPngType,
     kMrfPngIcon, Outcome::NotFound},
    {"RecordCountPastTheEnd",
     [] {
         // At 24 bytes a record this count comes to far more than 32 bits can hold, so the table's
         // size has to be checked without wrapping.
         return WriteMrfVersion2(
             Changed([](MrfFile& f) { TypeOf(f, kMrfGraphicType).recordCount = 0x7FFFFFFF; }));
     },
     kMrfGraphicType, kMrfGraphicA, Outcome::NotFound},
    {"GrobCountPastTheEnd",
     [] {
         // Only the count is changed. The grob's own bytes are intact, yet it is not found,
         // because a table that cannot fit is refused as a whole.
         return WriteMrfVersion1(
             Changed([](MrfFile& f) { TypeOf(f, kMrfGrobType).recordCount = 0x7FFFFFFF; }));
     },
     kMrfGrobType, kMrfGrobLast, Outcome::NotFound},
    {"RecordsShorterThanTheirFields",
     [] {
         // A record's fields take 24 bytes, so at 20 the last four would belong to the next
         // record.
         return WriteMrfVersion1(
             Changed([](MrfFile& f) { TypeOf(f, kMrfJpegType).recordSize = 20; }));
     },
     kMrfJpegType, kMrfJpegPhoto, Outcome::NotFound},
};

} // namespace

TEST_F(MrfResourceFileTest, DamagedFilesFailCleanly) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        mrf_ResourceFile file(Put(c.make(), std::string(c.name) + ".mrb"));
        // The result is dropped on purpose: enumeration only has to get through the damaged counts
        // and sizes without crashing or running on endlessly.
        Walk(file);
        mrf_Resource* resource = file.FindResource(c.type, c.resource);
        if (c.outcome == Outcome::NotFound) {
            EXPECT_EQ(resource, nullptr);
            continue;
        }
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetData(), nullptr);
    }
}

TEST_F(MrfResourceFileTest, ReadingLeavesNoFileBehind) {
    const TempFolder resourceFolder;
    // Points the resource directory at an empty folder of its own, so that anything written there
    // would show up in the check below.
    mrf_SetResourceDirectory(resourceFolder.Path().string());
    const auto currentFolder = std::filesystem::current_path();
    {
        // The inner scope destroys both files before the folders are listed, so anything left
        // behind by closing them would be noticed too.
        mrf_ResourceFile plain(Put(WriteMrfVersion1(MrfSampleCatalogue()), "plain.mrb"));
        mrf_ResourceFile packed(Put(WriteMrfVersion2(MrfSampleCatalogue()), "packed.mrb"));
        ASSERT_NE(plain.FindResource(kMrfLayoutType, kMrfLayoutCard), nullptr);
        ASSERT_NE(packed.FindResource(kMrfLayoutType, kMrfLayoutCard), nullptr);
        // Types are registered once for the process, but each open file has its own peer; sharing
        // one would mix up records of different files.
        EXPECT_NE(plain.GetPeer(typ_String(kMrfResourceClassID)),
                  packed.GetPeer(typ_String(kMrfResourceClassID)));
        Walk(plain);
        Walk(packed);
    }
    EXPECT_EQ(m_folder.Entries(), (std::vector<std::string>{"packed.mrb", "plain.mrb"}));
    EXPECT_TRUE(resourceFolder.Entries().empty());
    EXPECT_EQ(std::filesystem::current_path(), currentFolder);
    // The directory is process-wide, and the temporary folder is about to go, so it is cleared for
    // the tests that follow.
    mrf_SetResourceDirectory("");
}

namespace {

int g_prototypesDeleted = 0;

// Counts destructions, which reveals when the registry lets go of a prototype it was handed.
// Objects made by CreateNew are of this class and would be counted too.
class CountedResource : public mrf_Resource {
public:
    ~CountedResource() override { ++g_prototypesDeleted; }
    std::unique_ptr<per_Persistent> CreateNew() const override {
        return std::make_unique<CountedResource>();
    }
};

} // namespace

TEST(MrfResourceFileServer, RegisteringTwiceKeepsTheFirst) {
    RegisterAllTypes();
    const typ_String id = "{0BADF00D-0000-4000-8000-0000000000AA}";
    mrf_ResourceFileServer& registry = mrf_ResourceFileServer::Instance();
    registry.RegisterType(id, std::make_unique<grf_Png>(), std::make_unique<mrf_ResourcePeer>());
    // Reset between the two registrations, so the count shows what the second one did.
    g_prototypesDeleted = 0;
    registry.RegisterType(id, std::make_unique<CountedResource>(),
                          std::make_unique<mrf_ResourcePeer>());
    // The registry takes ownership even when it refuses: the second prototype is already destroyed
    // when RegisterType has returned, and the first stays in use.
    EXPECT_EQ(g_prototypesDeleted, 1);

    const TempFolder folder;
    mrf_ResourceFile file(folder.File("none.mrb"));
    // No such file was written. Creating an object needs only the registered prototype, not any
    // content.
    const auto record = file.CreateObject(id);
    EXPECT_NE(dynamic_cast<grf_Png*>(record.get()), nullptr);
    EXPECT_EQ(file.CreateObject("{0BADF00D-0000-4000-8000-0000000000AB}"), nullptr);
}

// A separator is added only where one is missing. An empty directory stays empty, since a lone "/"
// would mean the root; that last call also leaves the setting cleared for other tests.
TEST(MrfResourceDirectory, EndsInASeparator) {
    mrf_SetResourceDirectory("/data/catalogues");
    EXPECT_EQ(mrf_GetResourceDirectory(), "/data/catalogues/");
    mrf_SetResourceDirectory("/data/");
    EXPECT_EQ(mrf_GetResourceDirectory(), "/data/");
    mrf_SetResourceDirectory("");
    EXPECT_EQ(mrf_GetResourceDirectory(), "");
}
