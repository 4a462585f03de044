// The quotation picker's texts: the stored line breaks and what a chosen quotation inserts.
#include "browsers/cui/quotepickerdlg.h"

#include <gtest/gtest.h>

namespace {

TEST(CuiQuotePicker, StoredLineBreaksBecomeLineFeeds) {
    struct Case {
        const char* stored;
        const char* text;
    } const cases[] = {
        {"", ""},
        {"No breaks", "No breaks"},
        {"Carpe diem\\010Horace", "Carpe diem\nHorace"},
        {"\\010\\010", "\n\n"},
        {"One\\010Two\\010Three", "One\nTwo\nThree"},
        {"Not one \\01 or \\0100", "Not one \\01 or \n0"}, // only the four characters count
        {"Ends\\01", "Ends\\01"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(cui_QuoteLineFeeds(test.stored), test.text) << test.stored;
}

TEST(CuiQuotePicker, AChosenQuotationInsertsAllButItsLastLine) {
    struct Case {
        const char* quotation;
        const char* inserted;
    } const cases[] = {
        {"Carpe diem\nHorace", "Carpe diem"},
        {"Alone", "Alone"},
        {"Line one\nLine two\nAuthor", "Line one\nLine two"},
        {"Trailing\n", "Trailing"},
        {"\nAuthor only", ""},
        {"", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(cui_QuoteInsertText(test.quotation), test.inserted) << test.quotation;
}

} // namespace
