// The display-free file logic of export and import: cells and quoting, the extension rule, the
// comparison of field names, the reading of a file with a chosen separator and the automatic
// mapping of its columns.
#include "addressbook/exchange.h"

#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks the export and import helpers on plain strings, maps and files in a temporary folder,
// with no window and no address book. On the way out, cells are quoted and joined into lines, and
// a header with its lines is written to a file. On the way in, a file is read with a chosen
// separator into names and records, the names are matched against a map of targets, and the
// matches become an import plan. Reading reports 0 or a message number, and the tests expect an
// empty table whenever that number is not 0.
TEST(AbExchange, CellsAreQuotedWhenTheyHoldTheSeparatorAQuoteOrALineBreak) {
    struct Case {
        const char* cell;
        char separator;
        const char* written;
    };
    // Several cells appear with both separators, because a comma needs quotes only in a comma file
    // and a tab only in a tab file. A quote or a line break needs them in either, and an inner
    // quote is doubled: say "hi" becomes "say ""hi""".
    const Case cases[] = {
        {"Likes tea, cake", ',', "\"Likes tea, cake\""},
        {"Likes tea, cake", '\t', "Likes tea, cake"},
        {"a\tb", '\t', "\"a\tb\""},
        {"a\tb", ',', "a\tb"},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"say \"hi\"", '\t', "\"say \"\"hi\"\"\""},
        {"two\r\nlines", ',', "\"two\r\nlines\""},
        {"line\nfeed", '\t', "\"line\nfeed\""},
        {"", ',', ""},
        {"Müller", ',', "Müller"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ab_QuoteCell(c.cell, c.separator), c.written) << c.cell;
    // An empty middle cell leaves two separators side by side, and the line ends in CR LF
    // whichever separator is used.
    EXPECT_EQ(ab_JoinCells({"a,b", "", "c"}, ','), "\"a,b\",,c\r\n");
    EXPECT_EQ(ab_JoinCells({"a,b", "", "c"}, '\t'), "a,b\t\tc\r\n");
}

TEST(AbExchange, FixExtensionChangesOnlyTheFileNamesExtension) {
    struct Case {
        const char* path;
        char separator;
        const char* fixed;
    };
    // A dot in a folder name is not an extension: /home/a.b/book gains .csv instead of losing
    // b/book. Only the last extension is replaced, so book.old.csv becomes book.old.txt, and an
    // empty path stays empty.
    const Case cases[] = {
        {"/home/ann/book.csv", '\t', "/home/ann/book.txt"},
        {"/home/ann/book.txt", ',', "/home/ann/book.csv"},
        {"book", '\t', "book.txt"},
        {"/home/a.b/book", ',', "/home/a.b/book.csv"},
        {"/home/a.b/book.old.csv", '\t', "/home/a.b/book.old.txt"},
        {"", ',', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ab_FixExtension(c.path, c.separator), c.fixed) << c.path;
}

TEST(AbExchange, FieldNamesCompareByTheirLettersAndDigits) {
    EXPECT_EQ(ab_NormalizeFieldName("E-Mail Address"), "emailaddress");
    // Lower-casing reaches beyond ASCII, so É becomes é, while the underscore and the space are
    // dropped.
    EXPECT_EQ(ab_NormalizeFieldName("ÉMILE_2 x"), "émile2x");
    // A name without letters or digits normalizes to the empty string.
    EXPECT_EQ(ab_NormalizeFieldName(" -_"), "");
    const std::vector<std::string> same = {"E-mail Address", "email address", "EMAILADDRESS"};
    // The comparison is a less-than, so equal names must give false in both directions and also
    // when a name is compared with itself.
    for (const std::string& a : same)
        for (const std::string& b : same)
            EXPECT_FALSE(ab_CompareFieldNames(a, b)) << a << " / " << b;
    EXPECT_TRUE(ab_CompareFieldNames("First Name", "Last Name"));
    EXPECT_FALSE(ab_CompareFieldNames("Last Name", "First Name"));
}

ab_ExchangeFields Fields() {
    ab_ExchangeFields fields;
    fields.simple = {{"Firstname", 0, "First Name"},    {"Middlename", 0, "Middle Name"},
                     {"Lastname", 0, "Last Name"},      {"EmailAddress", 0, "E-mail Address"},
                     {"NoteText", 0, "Notes"},          {"AddressText", 0, "Address"}};
    // The third phone type differs from the first only in case, so it collides with it in the
    // target map.
    fields.phones = {{{}, 1, "Home"}, {{}, 2, "Work"}, {{}, 3, "home"}};
    fields.phonesFound = true;
    return fields;
}

TEST(AbExchange, ColumnsMapToTargetsByNameWithoutHelp) {
    const ab_ExchangeFields fields = Fields();
    const ab_TargetMap targets = ab_MakeTargetMap(fields);
    // "home" equals "Home", which came first.
    EXPECT_EQ(targets.size(), 8u);
    // A target's value is its position, with the simple fields counted before the phones: six
    // simple fields take 0 to 5, so the first phone is 6.
    EXPECT_EQ(targets.at("home"), 6u);
    const std::vector<std::string> columns = {"Last Name", "First Name", "E-Mail Address",
                                              "Phone", "LASTNAME", "WORK"};
    // The result is keyed by the target's own spelling, not the file's, and holds the column's
    // index: "E-Mail Address" in column 2 is stored under "E-mail Address". "Phone" matches no
    // target and is left out.
    const std::map<std::string, int> mapping = ab_AutoMap(targets, columns);
    // "LASTNAME" sorts before "Last Name": the first in sorted order is kept.
    EXPECT_EQ(mapping, (std::map<std::string, int>{{"Last Name", 4},
                                                   {"First Name", 1},
                                                   {"E-mail Address", 2},
                                                   {"Work", 5}}));
    ab_ImportPlan plan;
    EXPECT_TRUE(ab_MakeImportPlan(fields, targets, mapping, plan));
    // A phone in the plan is a pair of type ID and column: "Work" has type 2 and was mapped to
    // column 5.
    EXPECT_EQ(plan.phones, (std::vector<std::pair<std::int32_t, int>>{{2, 5}}));
    // Without a column for the last name no plan is made, even though a first name and a phone are
    // mapped.
    EXPECT_FALSE(ab_MakeImportPlan(fields, targets, {{"First Name", 1}, {"Work", 5}}, plan));
}

TEST(AbExchange, ReadingAFileWithTheChosenSeparator) {
    testdata::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        char separator;
        // The number that reading returns: 0 for success, otherwise the message to show.
        std::uint32_t message;
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> records;
    };
    // The records keep the line of column names as their first element. 375 stands both for a file
    // that another separator would split and for a quote that is never closed. A line break inside
    // a quoted cell comes back as a single line feed, and a leading byte order mark does not end
    // up in the first name.
    const Case cases[] = {
        {"comma.csv", "Last,First\r\nSmith,Ann\r\n", ',', 0, {"Last", "First"},
         {{"Last", "First"}, {"Smith", "Ann"}}},
        {"tab.txt", "Last\tFirst\nSmith\tAnn", '\t', 0, {"Last", "First"},
         {{"Last", "First"}, {"Smith", "Ann"}}},
        // A comma file read with the tab: one cell the comma splits.
        {"wrong.csv", "Last,First\r\nSmith,Ann\r\n", '\t', 375, {}, {}},
        // One column is a table when no other separator splits it.
        {"one.txt", "Last\nSmith\n", '\t', 0, {"Last"}, {{"Last"}, {"Smith"}}},
        {"empty.csv", "", ',', 360, {}, {}},
        {"cp1252.csv", "Last\r\nM\xfcller\r\n", ',', 0, {"Last"}, {{"Last"}, {"Müller"}}},
        {"utf8.csv", "\xEF\xBB\xBFLast\r\nMüller\r\n", ',', 0, {"Last"}, {{"Last"}, {"Müller"}}},
        // A quoted cell over two lines needs the whole-text parse.
        {"lines.csv", "Last,Address\r\n\"Smith\",\"1 Main St\r\nSpringfield\"\r\n", ',', 0,
         {"Last", "Address"}, {{"Last", "Address"}, {"Smith", "1 Main St\nSpringfield"}}},
        // Doubled quotes before a separator inside a quoted cell.
        {"quotes.csv", "Last,Note\r\n\"O\"\"Hara, \"\"Big\"\"\",\"\"\"\"\r\n", ',', 0,
         {"Last", "Note"}, {{"Last", "Note"}, {"O\"Hara, \"Big\"", "\""}}},
        {"quotes.txt", "Last\tNote\n\"a\"\"\tb\"\tc\n", '\t', 0, {"Last", "Note"},
         {{"Last", "Note"}, {"a\"\tb", "c"}}},
        {"broken.csv", "Last,First\r\nSmith,\"Ann\r\n", ',', 375, {}, {}},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the file is read. Binary mode keeps the line ends as written in the table.
        std::ofstream(folder.File(c.name), std::ios::binary) << c.bytes;
        ab_ImportTable table;
        EXPECT_EQ(ab_ReadImportFile(folder.File(c.name), c.separator, table), c.message)
            << c.name;
        EXPECT_EQ(table.names, c.names) << c.name;
        EXPECT_EQ(table.records, c.records) << c.name;
    }
    ab_ImportTable table;
    // A missing file and an empty path share one number, which differs from the 360 for a file
    // that exists but holds nothing.
    EXPECT_EQ(ab_ReadImportFile(folder.File("missing.csv"), ',', table), 358u);
    EXPECT_EQ(ab_ReadImportFile("", ',', table), 358u);
}

TEST(AbExchange, AnExportReplacesItsFileWholeOrNotAtAll) {
    testdata::TempFolder folder;
    const std::string path = folder.File("book.csv");
    // The old content must be replaced, not added to.
    std::ofstream(path) << "old";
    ASSERT_TRUE(ab_WriteExportFile(path, "Last\r\n", {"Smith\r\n", "Stone\r\n"}));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Last\r\nSmith\r\nStone\r\n");
    // The folder must hold just the target, so a leftover helper file of the write would fail
    // here.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.csv"});
    // A folder that does not exist: nothing is written, nothing left.
    EXPECT_FALSE(ab_WriteExportFile(folder.File("none/book.csv"), "Last\r\n", {}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.csv"});
}

} // namespace
