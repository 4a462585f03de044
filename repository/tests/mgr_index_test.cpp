/*
 * Checks the sorted index tables: lookups by identifier and by name, full lists, and the reading
 * of single blocks. The builder writes small catalogues with a chosen block size, and the readers
 * open them through the file set. A successful lookup makes its record the current one, and the
 * block it read is kept for the next lookup. A probe counts reads of the identifier stream to show
 * when that block is reused. The last tests cover a wrong block count, an empty index and a quote
 * catalogue.
 */
#include "repository/mgr/basicindexdata.h"
#include "repository/mgr/index.h"
#include "repository/mgr/readers.h"

#include "mgr_testcatalogue.h"

#include <gtest/gtest.h>

namespace {

using mgrtest::Raw;

// Two names and the sign their comparison must have.
struct NameOrderCase {
    const char* a;
    const char* b;
    int sign;
};
// Folding goes to lower case: the underscore (0x5F) sorts before a (0x61), though it would sort
// after A (0x41). Without folding, apple would come after Banana. The byte E9 is 233 unsigned and
// sorts after z (122); as a signed char it would be negative and sort first.
constexpr NameOrderCase kNameOrder[] = {
    {"_x", "apple", -1},     {"apple", "Banana", -1}, {"Banana", "cherry", -1},  {"SKY", "sky", 0},
    {"sky", "sky blue", -1}, {"Z", "a", 1},           {"\xE9t\xE9", "zebra", 1}, {"", "a", -1},
};

TEST(MgrCompareNames, FoldsAsciiThenComparesUnsignedBytes) {
    for (const auto& c : kNameOrder) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = mgr_CompareNames(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(testdata::CatalogueNameLess(c.a, c.b), c.sign < 0); // the builder agrees
    }
}

// Sees the reads of the identifier index stream.
class ProbeGraphics : public mgr_GraphicInfo {
public:
    // A running total, so tests compare the values from before and after a lookup.
    std::int64_t GuidReads() const { return m_guidStream.ReadCount(); }
};

// Runs each test with the block size given as the parameter, over a catalogue of five graphics.
class MgrIndexTables : public ::testing::TestWithParam<std::int32_t> {
protected:
    void SetUp() override {
        auto d = mgrtest::Graphics();
        d.blockSize = GetParam();
        ASSERT_TRUE(mgrtest::Load(d, m_folder, m_files));
        m_graphics.Reset();
        ASSERT_TRUE(m_graphics.Open(m_files));
    }

    testdata::TempFolder m_folder;
    mgr_FileSet m_files;
    ProbeGraphics m_graphics;
};

// Each lookup by identifier also moves CurrentName to the record found. Name lookups ignore case
// but need the whole name: Sky is a prefix of Sky blue and is not found.
TEST_P(MgrIndexTables, LookupsByIdentifierAndName) {
    struct Case {
        const char* id;
        const char* name;
    };
    constexpr Case cases[] = {{mgrtest::kApple, "apple"},
                              {mgrtest::kBanana, "Banana"},
                              {mgrtest::kCherry, "cherry"},
                              {mgrtest::kUnderscore, "_x"},
                              {mgrtest::kSkyBlue, "Sky blue"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typ_String name;
        ASSERT_TRUE(m_graphics.LookupGuid(Raw(c.id), name));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(m_graphics.CurrentName().name, c.name);
        mgr_RawGuid id;
        ASSERT_TRUE(m_graphics.LookupName(c.name, id));
        EXPECT_EQ(id, Raw(c.id));
    }
    mgr_RawGuid id;
    EXPECT_TRUE(m_graphics.LookupName("SKY BLUE", id));
    EXPECT_EQ(id, Raw(mgrtest::kSkyBlue));
    EXPECT_FALSE(m_graphics.LookupName("Sky", id));
    EXPECT_FALSE(m_graphics.LookupName("", id));
}

// The key sorts before the first identifier, so the lookup must answer without reading the
// identifier index.
TEST_P(MgrIndexTables, KeyBelowTheFirstBlockReadsNothing) {
    const std::int64_t before = m_graphics.GuidReads();
    typ_String name;
    EXPECT_FALSE(m_graphics.LookupGuid(Raw("00000000-0000-0000-0000-000000000001"), name));
    EXPECT_EQ(m_graphics.GuidReads(), before);
}

// Apple and Banana share the first block at both block sizes, 2 and 3. The first lookup loads it
// and the second must be answered from memory.
TEST_P(MgrIndexTables, SecondLookupInTheBlockReadsNoIndexRecord) {
    typ_String name;
    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kApple), name));
    const std::int64_t before = m_graphics.GuidReads();
    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kBanana), name)); // same first block
    EXPECT_EQ(m_graphics.GuidReads(), before);
    EXPECT_EQ(name, "Banana");
}

// After a failed lookup the output name and the current record still belong to the last success.
// Callers must go by the return value before they use either.
TEST_P(MgrIndexTables, MissingIdentifierLeavesTheCurrentRecord) {
    typ_String name;
    ASSERT_TRUE(m_graphics.LookupGuid(Raw(mgrtest::kCherry), name));
    name = "kept";
    EXPECT_FALSE(m_graphics.LookupGuid(Raw(mgrtest::kMissing), name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(m_graphics.CurrentRecord().id, Raw(mgrtest::kCherry));
}

// The list follows the folded name order, not the identifiers: _x is first although its identifier
// falls in the last block.
TEST_P(MgrIndexTables, FullListRunsInNameOrder) {
    ASSERT_TRUE(m_graphics.LoadList());
    ASSERT_EQ(m_graphics.Count(), 5);
    const char* expected[] = {"_x", "apple", "Banana", "cherry", "Sky blue"};
    for (std::int32_t i = 0; i < 5; ++i) {
        mgr_RawGuid id;
        typ_String name;
        m_graphics.GetListItem(i, id, name);
        EXPECT_EQ(name, expected[i]);
    }
}

// The result keeps the order and the length of the references, so position i in one matches
// position i in the other. A missing identifier leaves an empty id in its place and makes
// ResolveList return false, yet the other items are filled in.
TEST_P(MgrIndexTables, ResolveListWithAMissingIdentifierKeepsTheCount) {
    // Three records of 20 bytes: a 16-byte identifier and a 32-bit number.
    testdata::StreamBytes s(3, 20, 0);
    s.Guid(mgrtest::kCherry)
        .Int32(0)
        .Guid(mgrtest::kMissing)
        .Int32(0)
        .Guid(mgrtest::kApple)
        .Int32(0);
    testdata::WriteBytes(m_folder.File("refs.i"), s.Data());
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(m_folder.File("refs.i"), -1));
    mgr_ReferenceData refs;
    ASSERT_TRUE(refs.ReadHeader(stream));
    // With both numbers zero, all three records are loaded.
    ASSERT_TRUE(refs.Load(stream, 0, 0));
    EXPECT_FALSE(m_graphics.ResolveList(refs));
    ASSERT_EQ(m_graphics.Count(), 3);
    mgr_RawGuid id;
    typ_String name;
    m_graphics.GetListItem(0, id, name);
    EXPECT_EQ(name, "cherry");
    m_graphics.GetListItem(1, id, name);
    EXPECT_EQ(id, mgr_RawGuid());
    m_graphics.GetListItem(2, id, name);
    EXPECT_EQ(name, "apple");
}

// Five records make blocks of 2, 2 and 1 at size 2, and of 3 and 2 at size 3, so both runs end in
// a short block.
INSTANTIATE_TEST_SUITE_P(Blocks, MgrIndexTables, ::testing::Values(2, 3),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

// The last block claims 40 records but the file ends after two. Those two must still be found, and
// a key beyond them must fail instead of matching leftover memory.
TEST(MgrIndexTablesDamaged, WindowKeepsOnlyTheRecordsItRead) {
    testdata::TempFolder folder;
    auto d = mgrtest::Graphics();
    d.blockSize = 3;
    d.lastGraphicBlockCount = 40; // the last block holds two records, not forty
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(d, folder, files));
    ProbeGraphics graphics;
    ASSERT_TRUE(graphics.Open(files));
    typ_String name;
    EXPECT_TRUE(graphics.LookupGuid(Raw(mgrtest::kUnderscore), name));
    EXPECT_EQ(name, "_x");
    EXPECT_TRUE(graphics.LookupGuid(Raw(mgrtest::kSkyBlue), name));
    EXPECT_FALSE(graphics.LookupGuid(Raw("B6000000-0000-0000-0000-000000000000"), name));
    // The window was not remembered: a later lookup in the block reads it again.
    const std::int64_t before = graphics.GuidReads();
    EXPECT_TRUE(graphics.LookupGuid(Raw(mgrtest::kUnderscore), name));
    EXPECT_GT(graphics.GuidReads(), before);
}

// An index without records is valid by itself: its header reads and LoadAll succeeds with a count
// of 0. The keyword reader still refuses to open on it.
TEST(MgrIndexTablesDamaged, EmptyIndexListsNothing) {
    testdata::TempFolder folder;
    auto d = mgrtest::Graphics();
    d.keywords.clear();
    // Items must not go on naming keywords that the catalogue no longer has.
    for (auto& item : d.items)
        item.keywords.clear();
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(d, folder, files));
    mgr_KeywordInfo keywords;
    EXPECT_FALSE(keywords.Open(files)); // no super index entries
    mgr_Index index;
    mgr_ZStream stream;
    ASSERT_TRUE(stream.Open(files.GetGuidIndexPath(kMgrKeywordKind), -1));
    ASSERT_TRUE(index.ReadHeader(stream));
    EXPECT_TRUE(index.LoadAll(stream));
    EXPECT_EQ(index.Count(), 0);
}

// With blocks of two, the quotes split into F0 and F1, F2 and F3, then F4. Quotes alternate
// between Ann (even) and Bob (odd), and quote 3 has Ann added after Bob, so its author list must
// keep that order.
TEST(MgrIndexTablesQuotes, LongRecordsTakeShortRecordPositions) {
    testdata::TempFolder folder;
    testdata::CatalogueDescription d;
    d.kind = testdata::CatalogueKind::Quotes;
    d.blockSize = 2;
    d.authors = {{"E1000000-0000-0000-0000-000000000001", "Ann", "1900-1980"},
                 {"E2000000-0000-0000-0000-000000000002", "Bob", "born 1950"}};
    for (int i = 0; i < 5; ++i) {
        testdata::CatalogueQuote quote;
        quote.id = "F" + std::to_string(i) + "000000-0000-0000-0000-000000000000";
        quote.text = "quote " + std::to_string(i);
        quote.authors = {d.authors[static_cast<std::size_t>(i % 2)].id};
        if (i == 3)
            quote.authors.push_back(d.authors[0].id);
        d.quotes.push_back(quote);
    }
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(d, folder, files));
    mgr_QuoteXRef xref;
    ASSERT_TRUE(xref.Open(files));
    ASSERT_TRUE(xref.Lookup(Raw("F3000000-0000-0000-0000-000000000000"))); // second block
    ASSERT_EQ(xref.AuthorList().Count(), 2);
    EXPECT_EQ(xref.AuthorList().Get(0).id, Raw(d.authors[1].id.c_str()));
    EXPECT_EQ(xref.AuthorList().Get(1).id, Raw(d.authors[0].id.c_str()));

    mgr_AuthorInfo authors;
    ASSERT_TRUE(authors.Open(files));
    ASSERT_TRUE(authors.LoadList());
    mgr_RawGuid id;
    typ_String name;
    typ_String second;
    std::int32_t references = 0;
    // Authors are listed by name, so Bob is at index 1. He has two references, from quotes 1 and
    // 3.
    authors.GetListItem(1, id, name, second, references);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(second, "born 1950");
    EXPECT_EQ(references, 2);

    mgr_QuoteInfo quotes;
    ASSERT_TRUE(quotes.Open(files));
    // A quote is looked up by its text, with case ignored as for other names.
    EXPECT_TRUE(quotes.LookupName("QUOTE 4", id));
    EXPECT_EQ(id, Raw("F4000000-0000-0000-0000-000000000000"));
}

} // namespace
