// The delimited-text table cases that both the file and the clipboard sources read, and reading
// a source's table back.
#pragma once

#include "interchange/umm/datasource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace umm_test {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// The table is sized from the source's own counts before any cell is read, so a source without
// records gives an empty result. A cell that cannot be read fails the test, but the loop goes on
// to the others.
inline Rows RecordsOf(const umm_DataSource& source) {
    Rows rows(source.GetRecordCount(), Row(source.GetFieldCount()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t f = 0; f < rows[r].size(); ++f)
            EXPECT_TRUE(source.GetValue(r, f, rows[r][f]));
    }
    return rows;
}

// Only the names are read here. They can differ from the first record where a header cell is
// empty.
inline Row FieldsOf(const umm_DataSource& source) {
    Row names(source.GetFieldCount());
    for (std::size_t f = 0; f < names.size(); ++f)
        EXPECT_TRUE(source.GetFieldName(f, names[f]));
    return names;
}

// A text, what a file of it loads, and what the line-wise parse alone (the clipboard's) gives.
struct TableCase {
    // Tells the cases apart by name, since several of the texts differ only in a separator or an
    // empty line.
    const char* name;
    // A std::string because one case holds a zero byte. That text is built with its explicit
    // length of 26, so the zero and the five bytes after it are kept.
    std::string text;
    // When this is anything but umm_Loaded, fields and records are left empty in the table.
    std::int32_t result;
    // An empty header cell takes its name from the row below: "Name,City," over "Ann,Oslo,Extra"
    // names the third field Extra. A column that is empty in every row is dropped, so "Name,,City"
    // over "Ann,,Oslo" has two fields.
    Row fields;
    // The header line is itself the first record, so a header and one row make two records.
    Rows records;
    // Differs from result where the text cannot be judged line by line. A line feed inside quotes
    // splits one row into lines with different cell counts, which gives umm_Inconsistent here
    // though the file loads.
    std::int32_t lineWise;
};

// The cases are built on the first call and live until the program ends, so the returned reference
// stays valid for callers that keep it.
inline const std::vector<TableCase>& TableCases() {
    // With ",Oslo" and the line feed, the longest line that is read whole.
    const std::string fits(65528, 'x');
    // With ",Oslo" and the line feed, 65528 characters make a line of 65534 bytes and 65529 make
    // one of 65535. The longer line is read in pieces whose cell counts disagree, so the file is
    // inconsistent, while the line-wise parse still loads it.
    const std::string tooLong(65529, 'x');
    // clang-format off
    static const std::vector<TableCase> cases = {
        {"HeaderAndOneRow", "Name,City\nAnn,Oslo\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo"}}, umm_Loaded},
        {"TwoCellsThenThree", "a,b\nc,d,e\n", umm_Inconsistent, {}, {}, umm_Inconsistent},
        {"NoSeparatorIsOneColumn", "Name\nAnn Berg\n", umm_Loaded, {"Name"},
         {{"Name"}, {"Ann Berg"}}, umm_Loaded},
        {"QuotedComma", "City,Code\n \"Oslo, Norway\" ,47\n", umm_Loaded, {"City", "Code"},
         {{"City", "Code"}, {"Oslo, Norway", "47"}}, umm_Loaded},
        {"TrailingSeparatorAddsCell", "Name,City,\nAnn,Oslo,Extra\n", umm_Loaded,
         {"Name", "City", "Extra"}, {{"Name", "City", ""}, {"Ann", "Oslo", "Extra"}}, umm_Loaded},
        {"TabTable", "Name\tCity\nAnn\tOslo, Norway\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo, Norway"}}, umm_Loaded},
        {"EmptyLineInTabFile", "Name\tCity\n\nAnn\tOslo\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo"}}, umm_NothingToRead},
        {"EmptyLineInCommaFile", "Name,City\n\nAnn,Oslo\n", umm_Inconsistent, {}, {},
         umm_NothingToRead},
        {"QuotedLineFeedsAndDoubledQuotes",
         "\"Name\",\"Note\"\n\"Ann\",\"line one\nsay \"\"hi\"\"\"\n", umm_Loaded,
         {"Name", "Note"}, {{"Name", "Note"}, {"Ann", "line one\nsay \"hi\""}}, umm_Inconsistent},
        {"UnquotedCellBeforeCommaReadsEmpty",
         "\"Name\",\"City\",\"Note\"\nAnn,\"Oslo\",\"two\nlines\"\n", umm_Loaded,
         {"Name", "City", "Note"}, {{"Name", "City", "Note"}, {"", "Oslo", "two\nlines"}},
         umm_Inconsistent},
        {"EmptyColumnVanishes", "Name,,City\nAnn,,Oslo\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo"}}, umm_Loaded},
        {"EmptyRowAndColumnVanish", "Name\t\tCity\n\t\t\nAnn\t\tOslo\n", umm_Loaded,
         {"Name", "City"}, {{"Name", "City"}, {"Ann", "Oslo"}}, umm_Inconsistent},
        {"CrLfReadsAsLf", "Name,City\r\nAnn,Oslo\r\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo"}}, umm_Loaded},
        {"LastLineWithoutFeed", "Name,City\nAnn,Oslo", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann", "Oslo"}}, umm_Loaded},
        {"LoneCarriageReturnStays", "Name,City\nAnn\r,Oslo\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ann\r", "Oslo"}}, umm_Loaded},
        {"DoubledQuotesLineWise", "Name,Quote\nAnn,\"say \"\"hi\"\"\"\n", umm_Loaded,
         {"Name", "Quote"}, {{"Name", "Quote"}, {"Ann", "say \"hi\""}}, umm_Loaded},
        {"Windows1252", "Name,City\nRen\xE9,Li\xE8ge\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {"Ren\xE9", "Li\xE8ge"}}, umm_Loaded},
        {"Utf8", "\xEF\xBB\xBFName,City\nRen\xC3\xA9,Li\xC3\xA8ge \xE4\xB8\xAD\n", umm_Loaded,
         {"Name", "City"}, {{"Name", "City"}, {"Ren\xE9", "Li\xE8ge ?"}}, umm_Loaded},
        {"ZeroByteEndsWholeText", std::string("Name\tCity\n\nAnn\tOslo\n\0junk\n", 26),
         umm_Loaded, {"Name", "City"}, {{"Name", "City"}, {"Ann", "Oslo"}}, umm_NothingToRead},
        {"LongestLine", "Name,City\n" + fits + ",Oslo\n", umm_Loaded, {"Name", "City"},
         {{"Name", "City"}, {fits, "Oslo"}}, umm_Loaded},
        {"LineReadInPieces", "Name,City\n" + tooLong + ",Oslo\n", umm_Inconsistent, {}, {},
         umm_Loaded},
        {"OnlyEmptyLines", "\n\n", umm_NothingToRead, {}, {}, umm_NothingToRead},
        {"EmptyFile", "", umm_NothingToRead, {}, {}, umm_NothingToRead},
    };
    // clang-format on
    return cases;
}

} // namespace umm_test
