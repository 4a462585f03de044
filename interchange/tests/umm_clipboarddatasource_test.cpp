#include "interchange/umm/clipboarddatasource.h"

#include "interchange/clp/datatransfer.h"
#include "interchange/tests/umm_tablecases.h"

#include "platform/os/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

clp_DataSource Offering(std::uint32_t format, const std::string& bytes) {
    clp_DataSource data;
    std::vector<std::uint8_t> offered(bytes.begin(), bytes.end());
    offered.push_back(0);
    data.SetData(format, std::move(offered));
    return data;
}

} // namespace

// Each text offered as plain text reads as its line-wise parse alone; the cells are compared
// where the text's bytes are already its Windows-1252 (the desktop's UTF-8 is tested under the
// display).
TEST(UmmClipboardDataSource, LoadsTablesLineWise) {
    for (const auto& c : umm_test::TableCases()) {
        SCOPED_TRACE(c.name);
        clp_DataSource data = Offering(kClpFormatText, c.text);
        umm_ClipboardDataSource source(&data);
        EXPECT_EQ(source.Load(), c.lineWise);
        const bool ascii = std::all_of(c.text.begin(), c.text.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x80;
        });
        if (c.lineWise == umm_Loaded && c.result == umm_Loaded && (ascii || !os_IsUtf8(c.text))) {
            EXPECT_EQ(umm_test::FieldsOf(source), c.fields);
            EXPECT_EQ(umm_test::RecordsOf(source), c.records);
        }
    }
}

TEST(UmmClipboardDataSource, WithoutPlainTextThereIsNoText) {
    clp_DataSource empty;
    clp_DataSource picture = Offering(kClpFormatDIB, "BM");
    clp_DataSource* const offers[] = {&empty, &picture, nullptr}; // null: no clipboard here
    for (clp_DataObject* data : offers) {
        umm_ClipboardDataSource source(data);
        EXPECT_EQ(source.Load(), umm_NoClipboardText);
        EXPECT_EQ(source.GetFieldCount(), 0u);
    }
    // An empty text is text with nothing to read.
    clp_DataSource blank = Offering(kClpFormatText, "");
    umm_ClipboardDataSource source(&blank);
    EXPECT_EQ(source.Load(), umm_NothingToRead);
}
