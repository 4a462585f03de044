/*
 * Checks the readers that sit on top of the index tables: the category tree, references, graphic
 * files, thumbnails, cross references and combined queries. One set of tests runs over four
 * storage forms of the same catalogue, and the answers must not depend on the form. Most calls
 * work in two steps: a lookup selects the current record, then other calls on that reader use it.
 * Further tests damage one value or remove a file, and the last ones build a catalogue from a text
 * description.
 */
#include "repository/mgr/readers.h"

#include "mgr_testcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using mgrtest::Raw;

// Turns identifiers into text so that a failed comparison prints readable lists. The expected
// constants must therefore be spelled exactly as ToString writes them.
std::vector<std::string> Texts(const mgr_GuidList& list) {
    std::vector<std::string> texts;
    for (const auto& id : list)
        texts.push_back(id.ToString());
    return texts;
}

std::vector<std::string> Texts(std::initializer_list<const char*> ids) {
    return {ids.begin(), ids.end()};
}

// A storage form and whether its group file uses the older line layout.
struct FormCase {
    const char* name;
    testdata::CatalogueForm form;
    bool older;
};
constexpr FormCase kForms[] = {
    {"Plain", testdata::CatalogueForm::Plain, false},
    {"Chunked", testdata::CatalogueForm::Chunked, false},
    {"Container", testdata::CatalogueForm::Container, false},
    {"OlderContainer", testdata::CatalogueForm::Container, true},
};

// Loads the sample catalogue in the form of the parameter and opens the category and graphic
// readers. If an ASSERT in SetUp fails, the test body does not run.
class MgrReaders : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override {
        auto d = mgrtest::Graphics();
        d.form = GetParam().form;
        d.olderForm = GetParam().older;
        // Blocks of two spread the seven categories over four blocks and the five graphics over
        // three, so lookups have to cross block borders.
        d.blockSize = 2;
        ASSERT_TRUE(mgrtest::Load(d, m_folder, m_files));
        ASSERT_TRUE(m_categories.Open(m_files));
        ASSERT_TRUE(m_graphics.Open(m_files));
    }

    testdata::TempFolder m_folder;
    mgr_FileSet m_files;
    mgr_CategoryInfo m_categories;
    mgr_GraphicInfo m_graphics;
};

// Children come in the order of the hierarchy, not by name: Sky, Water, Animals. A category
// without children and an unknown identifier both return false, so the result does not tell them
// apart. The leaf also shows that the list is emptied of earlier results.
TEST_P(MgrReaders, CategoryTree) {
    mgr_GuidList list;
    ASSERT_TRUE(m_categories.TopLevel(list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kNature, mgrtest::kObjects}));
    ASSERT_TRUE(m_categories.SubCategories(Raw(mgrtest::kNature), list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kSky, mgrtest::kWater, mgrtest::kAnimals}));
    ASSERT_TRUE(m_categories.SubCategories(Raw(mgrtest::kWater), list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kLakes, mgrtest::kRivers}));
    EXPECT_FALSE(m_categories.SubCategories(Raw(mgrtest::kLakes), list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(m_categories.SubCategories(Raw(mgrtest::kMissing), list));

    ASSERT_TRUE(m_categories.LoadList());
    ASSERT_EQ(m_categories.Count(), 7);
    mgr_RawGuid id;
    typ_String name;
    std::int32_t references = -1;
    std::int32_t children = -1;
    // The full list is in name order with case ignored, which puts sky at 5, between Rivers and
    // Water.
    m_categories.GetListItem(6, id, name, references, children);
    EXPECT_EQ(name, "Water");
    EXPECT_EQ(children, 2);
    m_categories.GetListItem(5, id, name, references, children);
    EXPECT_EQ(name, "sky");
    EXPECT_EQ(references, 3);
    EXPECT_EQ(id, Raw(mgrtest::kSky));
}

// LoadReferences works on the category found by the last LookupGuid, so the lookup has to come
// first. The resolved graphics keep the order of the references; sorted by name, apple would come
// first.
TEST_P(MgrReaders, CategoryReferencesResolveToGraphics) {
    typ_String name;
    ASSERT_TRUE(m_categories.LookupGuid(Raw(mgrtest::kSky), name));
    ASSERT_TRUE(m_categories.LoadReferences());
    ASSERT_TRUE(m_graphics.ResolveList(m_categories.References()));
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < m_graphics.Count(); ++i) {
        mgr_RawGuid id;
        m_graphics.GetListItem(i, id, name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sky blue", "apple", "Banana"}));

    ASSERT_TRUE(m_categories.LookupGuid(Raw(mgrtest::kLakes), name));
    // A category without graphics loads successfully with an empty list, so true does not mean
    // that there is something to show.
    EXPECT_TRUE(m_categories.LoadReferences());
    EXPECT_EQ(m_categories.References().Count(), 0); // none, not the whole file
}

// GetFileData, GetCodeAndVolume, GetVolumeText and GetThumbnail describe the graphic selected by
// the last LookupGuid, so each group of checks starts with one.
TEST_P(MgrReaders, GraphicFilesVolumesAndThumbnails) {
    typ_String name;
    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kApple), name));
    typ_String file;
    std::int32_t value = 0;
    std::uint8_t format = 0;
    ASSERT_TRUE(m_graphics.GetFileData(file, value, format));
    EXPECT_EQ(file, "clip\\apple.wmf");
    EXPECT_EQ(value, 41);
    EXPECT_EQ(format, 3);
    std::uint8_t licence = 0;
    std::uint8_t volume = 0;
    ASSERT_TRUE(m_graphics.GetCodeAndVolume(licence, volume));
    EXPECT_EQ(licence, 'F');
    EXPECT_EQ(volume, 1);
    typ_String text;
    EXPECT_TRUE(m_graphics.GetVolumeText(text));
    EXPECT_EQ(text, mgrtest::kVolumeOne);
    std::int32_t size = 0;
    EXPECT_EQ(m_graphics.GetThumbnail(size, text), mgrtest::Thumbnail(1200, 1));
    EXPECT_EQ(size, 1200);
    EXPECT_EQ(text, "Fruit");

    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kBanana), name));
    // Reset so that the 1200 left by apple cannot pass for Banana's answer. Banana reuses the
    // picture bytes of apple but has a text of its own, and the negative stored size comes back as
    // a positive one.
    size = 0;
    EXPECT_EQ(m_graphics.GetThumbnail(size, text), mgrtest::Thumbnail(1200, 1)); // shared: -1200
    EXPECT_EQ(size, 1200);
    EXPECT_EQ(text, "Shared");

    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kUnderscore), name));
    EXPECT_EQ(m_graphics.GetThumbnail(size, text).size(), 20u);
    EXPECT_EQ(text, mgrtest::LongFolder()); // 200 characters and more, whole

    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kCherry), name));
    // Values that a reader would not produce, to show that a graphic without a thumbnail leaves
    // both outputs untouched.
    size = -7;
    text = "kept";
    EXPECT_TRUE(m_graphics.GetThumbnail(size, text).empty()); // position 0
    EXPECT_EQ(size, -7);
    EXPECT_EQ(text, "kept");

    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kSkyBlue), name));
    // The call answers true here too, so only the text tells the caller that the disc is not
    // known.
    EXPECT_TRUE(m_graphics.GetVolumeText(text));
    EXPECT_EQ(text, "Unknown CD");
}

// An entry with no keywords is still found: Lookup returns true with a count of 0 for _x and false
// only for the unknown identifier. The combined queries make the same distinction between a
// category without graphics and one that does not exist.
TEST_P(MgrReaders, CrossReferencesAndCombinedQueries) {
    mgr_GraphicXRef xref;
    ASSERT_TRUE(xref.Open(m_files));
    ASSERT_TRUE(xref.Lookup(Raw(mgrtest::kApple)));
    ASSERT_EQ(xref.KeywordList().Count(), 2);
    EXPECT_EQ(xref.KeywordList().Get(1).id, Raw(mgrtest::kRound));
    ASSERT_EQ(xref.CategoryList().Count(), 2);
    EXPECT_EQ(xref.CategoryList().Get(0).id, Raw(mgrtest::kObjects));
    ASSERT_TRUE(xref.Lookup(Raw(mgrtest::kUnderscore)));
    EXPECT_EQ(xref.KeywordList().Count(), 0);
    EXPECT_FALSE(xref.Lookup(Raw(mgrtest::kMissing)));

    mgr_GuidList list;
    // Collects the keywords of the three graphics under sky and lists each of them once.
    ASSERT_TRUE(mgr_KeywordsForCategory(m_files, Raw(mgrtest::kSky), list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kBlue, mgrtest::kRed, mgrtest::kRound}));
    ASSERT_TRUE(mgr_KeywordsForCategory(m_files, Raw(mgrtest::kLakes), list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(mgr_KeywordsForCategory(m_files, Raw(mgrtest::kMissing), list));

    ASSERT_TRUE(mgr_GraphicsForCategoryKeywords(m_files, Raw(mgrtest::kSky),
                                                {Raw(mgrtest::kRed), Raw(mgrtest::kRound)}, list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kApple, mgrtest::kBanana})); // apple once
}

// LookupName selects the current keyword just as LookupGuid would, so LoadReferences can follow it
// directly.
TEST_P(MgrReaders, KeywordReferences) {
    mgr_KeywordInfo keywords;
    ASSERT_TRUE(keywords.Open(m_files));
    mgr_RawGuid id;
    ASSERT_TRUE(keywords.LookupName("ROUND", id));
    EXPECT_EQ(id, Raw(mgrtest::kRound));
    ASSERT_TRUE(keywords.LoadReferences());
    ASSERT_EQ(keywords.References().Count(), 2);
    EXPECT_EQ(keywords.References().Get(0).id, Raw(mgrtest::kApple));
    ASSERT_TRUE(keywords.LoadList());
    typ_String name;
    std::int32_t references = 0;
    keywords.GetListItem(0, id, name, references);
    EXPECT_EQ(name, "blue");
    EXPECT_EQ(references, 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, MgrReaders, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Inflated child counts make later records look like descendants. Lakes claims 30000 children and
// takes in what follows it, so Animals no longer appears under Nature; Nature claims 65535, so
// Objects is no longer at the top level. The walk must stop at the last record, and both calls
// still succeed.
TEST(MgrReadersDamaged, HugeChildCountStopsAtTheEndOfTheHierarchy) {
    testdata::TempFolder folder;
    auto d = mgrtest::Graphics();
    d.childCounts[mgrtest::kNature] = 65535; // the most a record can hold
    d.childCounts[mgrtest::kLakes] = 30000;
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(d, folder, files));
    mgr_CategoryInfo categories;
    ASSERT_TRUE(categories.Open(files));
    mgr_GuidList list;
    EXPECT_TRUE(categories.TopLevel(list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kNature}));
    EXPECT_TRUE(categories.SubCategories(Raw(mgrtest::kNature), list));
    EXPECT_EQ(Texts(list), Texts({mgrtest::kSky, mgrtest::kWater}));
}

// Banana's stored size is negative because it shares the picture of apple, which holds 1200 bytes.
// The smaller magnitude wins: -5000 against 1200 reads 1200, and -100 against 1200 reads 100. The
// reported size must equal the bytes returned, so a caller can rely on it as the length.
TEST(MgrReadersDamaged, SharedThumbnailReadsTheSmallerSize) {
    struct Case {
        const char* name;
        std::int32_t written;
        std::size_t read;
    };
    constexpr Case cases[] = {{"Larger", -5000, 1200}, {"Smaller", -100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testdata::TempFolder folder;
        auto d = mgrtest::Graphics();
        const auto banana =
            std::ranges::find(d.items, std::string(mgrtest::kBanana), &testdata::CatalogueItem::id);
        banana->sharedSize = c.written;
        mgr_FileSet files;
        ASSERT_TRUE(mgrtest::Load(d, folder, files));
        mgr_GraphicInfo graphics;
        ASSERT_TRUE(graphics.Open(files));
        typ_String name;
        ASSERT_TRUE(graphics.LookupGuid(Raw(mgrtest::kBanana), name));
        std::int32_t size = 0;
        const auto& bytes = graphics.GetThumbnail(size, name);
        EXPECT_EQ(bytes.size(), c.read);
        EXPECT_EQ(size, static_cast<std::int32_t>(c.read));
    }
}

// A single missing file, here the thumbnails, makes Open fail as a whole. A lookup on the unopened
// reader must return false, even though the index files it would need are still there.
TEST(MgrReadersDamaged, OpenFailsWithAMissingFile) {
    testdata::TempFolder folder;
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(mgrtest::Graphics(), folder, files));
    std::filesystem::remove(folder.File("it.idx"));
    mgr_GraphicInfo graphics;
    EXPECT_FALSE(graphics.Open(files));
    typ_String name;
    EXPECT_FALSE(graphics.LookupGuid(Raw(mgrtest::kApple), name));
}

} // namespace

#include "testdata/catalogue/description.h"

#include <sstream>

namespace {

// Fields are split by bars and a line starting with # is skipped. A category line gives
// identifier, parent and name, so the empty parent puts Nature at the top and Sky goes below it.
// The Nature line ends in CR LF to show that both line endings are accepted. The 7 in the item
// line comes back as the format of the file.
TEST(MgrCatalogueDescription, BuildsACatalogueFromItsLines) {
    std::istringstream text(
        "# two categories, one graphic\n"
        "kind|graphics\nform|container\nblock|2\n"
        "volume|1|D1000000-0000-0000-0000-000000000001\n"
        "category|C1000000-0000-0000-0000-000000000001||Nature\r\n"
        "category|C2000000-0000-0000-0000-000000000002|"
        "C1000000-0000-0000-0000-000000000001|Sky\n"
        "keyword|A1000000-0000-0000-0000-000000000001|blue\n"
        "item|B1000000-0000-0000-0000-000000000001|cloud|cloud.png|7|N|1|"
        "C2000000-0000-0000-0000-000000000002|A1000000-0000-0000-0000-000000000001\n");
    const auto d = testdata::ReadCatalogueDescription(text);
    testdata::TempFolder folder;
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(d, folder, files));
    mgr_CategoryInfo categories;
    ASSERT_TRUE(categories.Open(files));
    mgr_GuidList list;
    ASSERT_TRUE(categories.SubCategories(Raw("C1000000-0000-0000-0000-000000000001"), list));
    EXPECT_EQ(Texts(list), Texts({"C2000000-0000-0000-0000-000000000002"}));
    mgr_GraphicInfo graphics;
    ASSERT_TRUE(graphics.Open(files));
    mgr_RawGuid id;
    ASSERT_TRUE(graphics.LookupName("Cloud", id));
    typ_String file;
    std::int32_t value = 0;
    std::uint8_t format = 0;
    ASSERT_TRUE(graphics.GetFileData(file, value, format));
    EXPECT_EQ(file, "cloud.png");
    EXPECT_EQ(format, 7);
}

TEST(MgrCatalogueDescription, NamesTheLineItCannotRead) {
    struct Case {
        const char* text;
        const char* message;
    };
    constexpr Case cases[] = {
        {"kind|graphics\nshape|x\n", "line 2: unknown record shape"},
        {"volume|one|x\n", "line 1: a number is expected"},
        {"keyword|A1\n", "line 1: keyword needs 2 fields"},
        {"category|C2|C9|Orphan\n", "category Orphan names an unknown parent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream text(c.text);
        try {
            testdata::ReadCatalogueDescription(text);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
