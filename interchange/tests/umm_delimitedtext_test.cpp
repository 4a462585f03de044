/*
 * Checks delimited text parsing from the single line up to the whole source. Tables of cases feed
 * one line or one record to the split functions, and the shared table cases then go through a file
 * source twice: as a written file, and as lines cut the way the clipboard cuts them. The two
 * routes carry separate expected results, because the line-wise parse may judge the same text
 * differently. The last tests cover files that cannot be read, a separator fixed by the caller,
 * and access outside the table.
 */
#include "interchange/umm/delimitedtext.h"

#include "interchange/tests/umm_tablecases.h"

#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using umm_test::FieldsOf;
using umm_test::RecordsOf;
using umm_test::Row;
using umm_test::Rows;

// Binary mode keeps carriage returns and line feeds byte for byte. The stream closes on return, so
// the bytes are on disk before a source loads the path.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The lines of text as the clipboard cuts them: at each line feed, keeping it, and with a line
// feed after the last.
std::vector<typ_String> LinesOf(const std::string& text) {
    // "a\nb" becomes "a\n" and "b\n"; an empty text gives no lines at all, not one blank line.
    std::vector<typ_String> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t feed = text.find('\n', pos);
        const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    // The emptiness test must come first, since back() on an empty vector is undefined.
    if (!lines.empty() && lines.back().back() != '\n')
        lines.back() += '\n';
    return lines;
}

} // namespace

// Cells are appended to the row passed in, and the result follows the whole row: "\n" gives
// nothing to read from an empty row, but counts as loaded when the row already holds "x".
TEST(UmmSplitDelimitedLine, CellsOfOneLine) {
    struct Case {
        const char* name;
        std::string line;
        char separator;
        Row before;
        Row cells;
        std::int32_t result;
    };
    // clang-format off
    const Case cases[] = {
        {"Plain", "a,b\n", ',', {}, {"a", "b"}, umm_Loaded},
        {"NoLineFeed", "a,b", ',', {}, {}, umm_NothingToRead},
        {"EmptyLine", "\n", ',', {}, {""}, umm_NothingToRead},
        {"EmptyLineAfterContent", "\n", ',', {"x"}, {"x", ""}, umm_Loaded},
        {"SpacesAround", "  a  ,  b  \n", ',', {}, {"a", "b"}, umm_Loaded},
        {"QuotedKeepsSeparator", " \"Oslo, Norway\" ,47\n", ',', {}, {"Oslo, Norway", "47"},
         umm_Loaded},
        {"TextOutsideQuotesDropped", "x\"q,r\"y,z\n", ',', {}, {"q,r", "z"}, umm_Loaded},
        {"InnerQuotesKept", "\"a\"b\"c\",d\n", ',', {}, {"a\"b\"c", "d"}, umm_Loaded},
        {"DoubledQuotesCollapse", "\"say \"\"hi\"\"\"\n", ',', {}, {"say \"hi\""}, umm_Loaded},
        {"EmptyQuoted", "\"\"\n", ',', {}, {""}, umm_NothingToRead},
        {"BrokenKeepsEarlierCells", "a,\"broken\n", ',', {}, {"a"}, umm_Loaded},
        {"BrokenAlone", "\"broken\n", ',', {}, {}, umm_NothingToRead},
        {"TrailingSeparator", "a,\n", ',', {}, {"a", ""}, umm_Loaded},
        {"TrailingSeparatorAfterQuoted", "\"a\",\n", ',', {}, {"a", ""}, umm_Loaded},
        {"TabKeepsCommas", "a\tb, c\n", '\t', {}, {"a", "b, c"}, umm_Loaded},
        {"StopsAtFirstFeed", "a\nb,c\n", ',', {}, {"a"}, umm_Loaded},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the split appends to the row it is given and the case table is const.
        Row row = c.before;
        EXPECT_EQ(umm_SplitDelimitedLine(c.line, row, c.separator), c.result);
        EXPECT_EQ(row, c.cells);
    }
}

TEST(UmmSplitDelimitedRecord, CellsOfOneRecord) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Row cells;
        std::int32_t result;
        // One past the record's line feed, where the next record starts: "a","b" with its quotes
        // takes 7 bytes and the feed 1, so the position is 8, at "rest".
        std::size_t end; // the position afterwards, when loaded
    };
    // clang-format off
    const Case cases[] = {
        {"CommaQuoted", "\"a\",\"b\"\nrest", ',', {"a", "b"}, umm_Loaded, 8},
        {"CommaUnquotedReadsEmpty", "x,\"a\"\n", ',', {"", "a"}, umm_Loaded, 6},
        {"CommaDoubledQuote", "\"a\"\"b\"\n", ',', {"a\"b"}, umm_Loaded, 7},
        {"CommaAcrossLines", "\"a\nb\",\"\"\n", ',', {"a\nb", ""}, umm_Loaded, 9},
        {"CommaNoQuote", "abc\n", ',', {}, umm_Inconsistent, 0},
        {"CommaUnclosed", "\"abc\n", ',', {}, umm_Inconsistent, 0},
        {"CommaCloseAtEnd", "\"abc\"", ',', {}, umm_Inconsistent, 0},
        {"CommaNoFeedAfter", "\"abc\",\"d\"", ',', {}, umm_Inconsistent, 0},
        {"TabQuoted", "a\t\"b\"\"c\"\td\nrest", '\t', {"a", "b\"c", "d"}, umm_Loaded, 11},
        {"TabStrayQuote", "a\"b\tc\n", '\t', {}, umm_Inconsistent, 0},
        {"TabLoneQuote", "\"\n", '\t', {}, umm_Inconsistent, 0},
        {"TabEmptyLast", "a \t\n", '\t', {"a ", ""}, umm_Loaded, 4},
        {"TabNoFeed", "abc", '\t', {}, umm_Inconsistent, 0},
        {"AtTheEnd", "", ',', {}, umm_Inconsistent, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        std::size_t position = 0;
        const std::int32_t result = umm_SplitDelimitedRecord(c.text, position, row, c.separator);
        EXPECT_EQ(result, c.result);
        // Cells and position are compared after success alone; the failing cases make no statement
        // about what the call leaves in them.
        if (result == umm_Loaded) {
            EXPECT_EQ(row, c.cells);
            EXPECT_EQ(position, c.end);
        }
    }
}

// Each text is read from a file, and its lines (as the clipboard gives them) through the
// line-wise parse alone.
TEST(UmmFileDataSource, LoadsTables) {
    testdata::TempFolder folder;
    for (const auto& c : umm_test::TableCases()) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so names in the shared table must be valid in a
        // path.
        const std::string path = folder.File(std::string(c.name) + ".txt");
        WriteFile(path, c.text);
        umm_FileDataSource source(path);
        EXPECT_EQ(source.Load(), c.result);
        if (c.result == umm_Loaded) {
            EXPECT_EQ(FieldsOf(source), c.fields);
            EXPECT_EQ(RecordsOf(source), c.records);
        }
        // A fresh source without a path, so nothing from the file load can influence the line-wise
        // result.
        umm_FileDataSource lines;
        EXPECT_EQ(lines.ParseLines(LinesOf(c.text)), c.lineWise);
    }
}

TEST(UmmFileDataSource, MissingFileOrPathCannotBeOpened) {
    testdata::TempFolder folder;
    // The path lies in the new folder but no file is written there.
    umm_FileDataSource missing(folder.File("missing.csv"));
    EXPECT_EQ(missing.Load(), umm_CannotOpen);
    umm_FileDataSource unnamed;
    EXPECT_EQ(unnamed.Load(), umm_CannotOpen);
    umm_FileDataSource directory(folder.Path().string());
    EXPECT_EQ(directory.Load(), umm_Inconsistent); // opens, but reading fails
}

TEST(UmmDelimitedTextDataSource, GivenSeparatorAndAccess) {
    umm_FileDataSource source;
    // A given separator does not fall back to the other one.
    EXPECT_EQ(source.ParseText("Name\tCity\nAnn\tOslo\n", ','), umm_Inconsistent);
    // Read with tabs this would be two records of one cell each. With the comma given, the first
    // line has no quoted cell, which is inconsistent as in the CommaNoQuote case.
    EXPECT_EQ(source.ParseText("Name\n\"Ann\"\n", ','), umm_Inconsistent);
    ASSERT_EQ(source.ParseText("Name\tCity\nAnn\n", '\t'), umm_Loaded);
    // The first line supplies the field names and is also record 0. The short second line is
    // filled up with an empty cell to the width of two.
    EXPECT_EQ(RecordsOf(source), (Rows{{"Name", "City"}, {"Ann", ""}}));

    // The table has two records of two fields, so 2 is the first index out of range either way. A
    // failed read returns false and leaves the caller's string alone.
    std::string value = "kept";
    EXPECT_FALSE(source.GetValue(2, 0, value));
    EXPECT_FALSE(source.GetValue(0, 2, value));
    EXPECT_FALSE(source.GetFieldName(2, value));
    EXPECT_EQ(value, "kept");

    umm_FileDataSource copy;
    copy.Assign(source);
    EXPECT_EQ(FieldsOf(copy), (Row{"Name", "City"}));
    EXPECT_EQ(RecordsOf(copy), RecordsOf(source));
    copy.Clear();
    EXPECT_EQ(copy.GetFieldCount(), 0u);
    EXPECT_EQ(copy.GetRecordCount(), 0u);
    // A parse empties the source first, even when it fails.
    EXPECT_EQ(source.ParseLines({"a,b\n", "c,d,e\n"}), umm_Inconsistent);
    // The source held two records before this call. Neither they nor the good first line "a,b"
    // remain once the three-cell line fails.
    EXPECT_EQ(source.GetRecordCount(), 0u);
}
