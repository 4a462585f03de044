// The print settings record: loading a project's values, announcing changes once, and writing the
// print values back in document units.

#include "document/doc/printsettings.h"

#include "document/doc/document.h"
#include "document/tests/doc_commandfixture.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// Loads the print settings record from a project, changes it through its setters and checks what
// is announced, what stays pending and what Save writes back. The record works in sizes divided by
// the document units, while the project stores whole numbers. The fixture's constructor prepares a
// loaded record and an attached counter, so each test starts from known values and a count of
// zero.
const QN_ResourceDLL s_resourceDll;

// Counts the edit announcements of the settings object.
class DirtyCounter : public typ_Observer {
public:
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        // The cast gives null for other kinds of event, so those are passed over.
        if (dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event))
            ++count;
    }
    int count = 0;
};

class DocPrintSettings : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // The page size has to be in the project before Load reads it. The counter is attached last,
    // so this preparation is not counted.
    DocPrintSettings() {
        prs_SetLongByProxy(m_page.canvas, pk_width, 85000);
        prs_SetLongByProxy(m_page.canvas, pk_height, 110000);
        record.SetDocument(&Document());
        record.Load();
        Document().Attach(&dirty);
    }
    // The destructor body runs before the members are destroyed, so the document drops the counter
    // while it still exists.
    ~DocPrintSettings() override { Document().Detach(&dirty); }

    doc_PrintSettings record;
    DirtyCounter dirty;
};

TEST_F(DocPrintSettings, LoadsADefaultProject) {
    EXPECT_EQ(record.documentUnits, 10000);
    // 85000 / 10000 = 8.5, and 110000 / 10000 = 11.0 for the height.
    EXPECT_DOUBLE_EQ(record.pageWidth, 8.5);
    EXPECT_DOUBLE_EQ(record.pageHeight, 11.0);
    EXPECT_DOUBLE_EQ(record.printWidth, 8.5);
    EXPECT_DOUBLE_EQ(record.printHeight, 11.0);
    EXPECT_DOUBLE_EQ(record.percentZoom, 100.0);
    EXPECT_FALSE(record.cropMarks);
    EXPECT_FALSE(record.pending);
}

TEST_F(DocPrintSettings, AnnouncesOnlyChangedValues) {
    record.SetPercentZoom(50.0);
    // The second call brings the value already held, so the count stays at 1.
    record.SetPercentZoom(50.0);
    EXPECT_EQ(dirty.count, 1);
    EXPECT_TRUE(record.pending);

    record.Load();
    record.SetFitToPage(true);
    dirty.count = 0;
    // Setting the width to its own value still turns fitToPage off, but announces nothing.
    record.SetPrintWidth(record.printWidth);
    EXPECT_FALSE(record.fitToPage);
    EXPECT_EQ(dirty.count, 0);
    EXPECT_TRUE(record.pending); // from SetFitToPage, not cleared by the unchanged width
}

TEST_F(DocPrintSettings, SavesSizesTruncatedToDocumentUnits) {
    // 8.49999 * 10000 = 84999.9, which is stored as 84999; rounding would give 85000.
    record.SetPrintSize(8.49999, 5.0);
    record.SetLandscape(true);
    record.Save();
    EXPECT_FALSE(record.pending);
    EXPECT_EQ(Long(Document().GetSettingsObject(), pk_printwidth), 84999);
    EXPECT_EQ(Long(Document().GetSettingsObject(), pk_printheight), 50000);
    // Starts as true, so the false expected below can only come from the stored property.
    bool portrait = true;
    prs_GetBoolByProxy(Document().GetSettingsObject(), pk_printorientationisportrait, portrait);
    EXPECT_FALSE(portrait);
}

TEST_F(DocPrintSettings, WithoutADocumentChangesOnlyTheRecord) {
    doc_PrintSettings alone;
    alone.SetPercentZoom(25.0);
    alone.Save();
    EXPECT_DOUBLE_EQ(alone.percentZoom, 25.0);
    EXPECT_EQ(dirty.count, 0);
}

TEST_F(DocPrintSettings, ZeroDocumentUnitsLeaveTheSizes) {
    prs_SetShortByProxy(Document().GetSettingsObject(), pk_documentunits, 0);
    // A stored width of 1 would show up if it were used. With zero units there is nothing to
    // divide by, so the sizes stay at 8.5.
    prs_SetLongByProxy(Document().GetSettingsObject(), pk_printwidth, 1);
    doc_PrintSettings loaded;
    loaded.SetDocument(&Document());
    loaded.Load();
    EXPECT_DOUBLE_EQ(loaded.printWidth, 8.5);
    EXPECT_DOUBLE_EQ(loaded.pageWidth, 8.5);
}

} // namespace
