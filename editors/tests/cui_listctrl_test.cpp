// The picture lists: rows drawn by the list itself, selection and search, and the page list's
// labels on generated projects.
#include "document/doc/cursormanager.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "editors/cui/navlistctrl.h"
#include "platform/gfx/cairodevice.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "repository/rep/register.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// Reads one pixel as an opaque colour for comparison, dropping the alpha. The cast lets the checks
// pass a const canvas to the non-const GetImage.
wxColour At(const ui_Canvas& canvas, int x, int y) {
    const gfx_Pixel p = const_cast<ui_Canvas&>(canvas).GetImage().GetPixel(x, y);
    return wxColour(p.r, p.g, p.b);
}

class CuiListCtrl : public ::testing::Test {
protected:
    // The system settings are pinned before the first window exists and released after the frame
    // is told to go, so the highlight and grey read in a test match those used for drawing. Lists
    // created on m_panel belong to it and go with the frame, which is why the tests do not delete
    // them.
    CuiListCtrl() {
        ui_PinSystemSettings(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "lists", wxPoint(0, 0), wxSize(300, 300));
        m_panel = new wxPanel(m_frame);
        m_frame->Show();
    }
    ~CuiListCtrl() override {
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    wxFrame* m_frame;
    wxPanel* m_panel;
};

// Rows 0 and 2 are both selected in a multiple-choice list, yet GetSelectedIndex answers 0 and
// only that row is drawn highlighted. DrawItem is called directly on a canvas, so the pixels do
// not depend on a paint event.
TEST_F(CuiListCtrl, OwnerDrawnRowsHighlightOnlyTheFirstSelected) {
    auto* list = new cui_ListCtrlBase(true);
    ASSERT_TRUE(list->Create(m_panel, 9, wxPoint(0, 0), wxSize(200, 150), wxLB_MULTIPLE));
    ASSERT_TRUE(list->SetupList(4037, 8, 11, 8, wxColour(192, 192, 192), false, true));
    list->AppendItemWithData("First", 0, 10);
    list->AppendItemWithData("Second", 1, 20);
    list->AppendItemWithData("Third", 2, 30);
    list->Select(0);
    list->Select(2);
    EXPECT_EQ(list->GetSelectedIndex(), 0);

    const ui_Font font(ui_FontSpec::DefaultGui());
    // The highlight begins at x 20 and ends around the text's width plus 22, so the rest of the
    // row stays white. The samples lie one pixel either side of textEnd, leaving the edge pixel
    // itself open. They are taken at y 18, near the bottom of the 20 pixel row.
    const int textEnd = font.GetTextExtent("First").x + 22;
    const wxRect row(0, 0, 200, 20);
    const wxColour highlight = ui_GetSystemColour(ui_SysColour::Highlight);
    ui_Canvas first(200, 20);
    list->DrawItem(first, row, 0);
    EXPECT_EQ(At(first, 19, 18), *wxWHITE);
    EXPECT_EQ(At(first, 20, 18), highlight);
    EXPECT_EQ(At(first, textEnd - 1, 18), highlight);
    EXPECT_EQ(At(first, textEnd + 1, 18), *wxWHITE);
    ui_Canvas third(200, 20);
    list->DrawItem(third, row, 2);
    EXPECT_EQ(At(third, 20, 18), *wxWHITE);

    // Disabled: grey text on white, no highlight.
    list->Disable();
    ui_Canvas disabled(200, 20);
    list->DrawItem(disabled, row, 0);
    const int grey = ui_GetSystemColour(ui_SysColour::BtnShadow).Red();
    // Starts at white and keeps the lowest red value found right of x 20. A result of 255 would
    // mean that no text was drawn, and one below grey that the text was drawn in a darker colour.
    int darkest = 255;
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 200; ++x)
            darkest = std::min<int>(darkest, At(disabled, x, y).Red());
    EXPECT_EQ(At(disabled, 21, 18), *wxWHITE);
    EXPECT_LT(darkest, 255);   // the text is drawn
    EXPECT_GE(darkest, grey);  // never darker than the grey
}

// Indexes outside the rows, -1 and 3 here, answer -1 instead of failing. The search ignores case
// and begins after the given row: from -1 it finds "beta" at 1, and from 1 it goes on to "Beta" at
// 2. A hit also selects its row.
TEST_F(CuiListCtrl, DataSelectionAndSearch) {
    auto* list = new cui_ListCtrlBase(false);
    ASSERT_TRUE(list->Create(m_panel, 9, wxPoint(0, 0), wxSize(200, 150)));
    list->SetupList(4037, 24, 11, 8, *wxBLACK, false, false);
    list->AppendItemWithData("Alpha", 0, 10);
    list->AppendItem("beta", 1);
    list->AppendItemWithData("Beta", 1, 30);
    EXPECT_EQ(list->GetItemData(-1), -1);
    EXPECT_EQ(list->GetItemData(3), -1);
    EXPECT_EQ(list->GetItemData(2), 30);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->SelectByText("BETA", -1), 1);
    EXPECT_EQ(list->SelectByText("BETA", 1), 2); // searching after the start
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->SelectByText("gamma", -1), -1);
    list->ClearSelection();
    EXPECT_EQ(list->GetSelectedIndex(), -1);
}

class CuiNavListCtrl : public CuiListCtrl {
protected:
    // The members below are constructed before this body runs, so the class makers are in place
    // when the document model and the repository are registered. The destructor body unregisters
    // before those members are destroyed.
    CuiNavListCtrl() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
    }
    ~CuiNavListCtrl() override {
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    flt_QN6Filter filter;
};

TEST_F(CuiNavListCtrl, LabelsPagesByFaceNameAndSheet) {
    struct Case {
        int pages;
        std::int32_t resourceId; // of the first page's face; -1 leaves it as made
        const char* firstLabel;
    };
    // A single page shows its face's name without a number: resource id 1 gives "Front", while
    // 9999 and an unset id fall back to "Page". With three pages the number is added, counted from
    // 1, so row 0 reads "Page: 1" and row 2 "Page: 3".
    for (const Case& c : {Case{1, -1, "Page"}, Case{1, 9999, "Page"}, Case{1, 1, "Front"},
                          Case{3, -1, "Page: 1"}}) {
        SCOPED_TRACE(c.firstLabel);
        auto document = doc_test::MakeProject(filter, c.pages, 0);
        doc_CursorManager cursors;
        cursors.AttachDocument(*document);
        auto& pages = cursors.GetPageIterator();
        ASSERT_EQ(pages.GetCount(), c.pages);
        pages.First();
        const auto face = cursors.GetCurrent(guid_PageType);
        if (c.resourceId >= 0)
            prs_SetLongByProxy(face, pk_resourceid, c.resourceId);
        // Makes the second page current before the list is filled. FillPages has to walk the
        // pages, and starting from a page other than the first shows whether it puts the iterator
        // back.
        if (c.pages > 1) {
            pages.MoveTo(1);
            cursors.Reset(doc_CursorReason::Moved, false);
        }

        auto* list = new cui_NavListCtrl(false);
        ASSERT_TRUE(list->Create(m_panel, 9, wxPoint(0, 0), wxSize(200, 150)));
        list->FillPages(cursors, 4037, 24, 11, 8, wxColour(192, 192, 192), false);
        ASSERT_EQ(list->GetItemCount(), c.pages);
        EXPECT_EQ(list->GetItemText(0), c.firstLabel);
        EXPECT_EQ(list->GetItemDataAt(c.pages - 1), c.pages - 1);
        EXPECT_EQ(list->GetItemDataAt(-1), -1);
        // The current page stays current and its row is selected.
        EXPECT_EQ(pages.GetIndex(), c.pages > 1 ? 1 : 0);
        EXPECT_EQ(list->GetSelectedIndex(), c.pages > 1 ? 1 : 0);
        if (c.pages > 1) {
            EXPECT_EQ(list->GetItemText(2), "Page: 3");
        }
        // The list goes before the next case creates another with the same id on the same panel.
        // The cursor manager is reset while the document it is attached to still exists, since
        // both leave scope at the end of this pass.
        list->Destroy();
        cursors.Reset(doc_CursorReason::Destroying, false);
    }
}

} // namespace
