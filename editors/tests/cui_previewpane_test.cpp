// The preview pane over a placeholder of a dialog: nothing without a window or a document, the
// world's page drawn into the pane, and the view released before its document.
#include "editors/cui/previewpane.h"
#include "platform/gfx/cairodevice.h"
#include "testdata/editorsworld.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/stattext.h>

namespace {

class CuiPreviewPane : public ::testing::Test {
protected:
    CuiPreviewPane() {
        m_dialog = new wxDialog(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(400, 340));
        m_placeholder = new wxStaticText(m_dialog, 300, "", wxPoint(20, 20), wxSize(200, 240));
    }
    ~CuiPreviewPane() override {
        if (m_dialog)
            m_dialog->Destroy();
    }

    wxDialog* m_dialog;
    wxStaticText* m_placeholder;
};

TEST_F(CuiPreviewPane, WithoutWindowOrDocumentEveryCallAnswersNothing) {
    wxStaticText unmade; // a placeholder whose window was never made
    cui_PreviewPane none(m_dialog, &unmade);
    EXPECT_EQ(none.GetViewContext(), nullptr);
    EXPECT_EQ(none.SetDocument(nullptr, -1), 0);
    EXPECT_EQ(none.ZoomToFit(), 0);
    EXPECT_EQ(none.Refresh(), 0);
    EXPECT_EQ(none.Paint(), 0);
    none.Layout(-1);
    none.Release();

    cui_PreviewPane empty(m_dialog, m_placeholder);
    ASSERT_NE(empty.GetViewContext(), nullptr);
    EXPECT_EQ(empty.GetPaneRect(), m_placeholder->GetRect());
    empty.SetDocument(nullptr, -1);
    EXPECT_EQ(empty.ZoomToFit(), 0);
    EXPECT_EQ(empty.Refresh(), 0);
    EXPECT_EQ(empty.Paint(), 0);
}

TEST_F(CuiPreviewPane, ShowsTheWorldsPageAndGoesBeforeTheDocument) {
    testdata::EditorsWorld world;
    auto pane = std::make_unique<cui_PreviewPane>(m_dialog, m_placeholder);
    testdata::ShowOnScreen(*m_dialog);
    ASSERT_EQ(pane->SetDocument(&world.GetDocument(), -1), 1);
    EXPECT_EQ(pane->ZoomToFit(), 1);
    EXPECT_EQ(pane->Refresh(), 1);
    ASSERT_EQ(pane->Paint(), 1);

    // The sheet is drawn in the middle of the workspace.
    const gfx_CairoDevice& front = pane->GetWindow()->GetFrontImage();
    ASSERT_EQ(front.GetWidth(), 200);
    const gfx_Pixel middle = front.GetPixel(100, 120);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g, 255);
    const gfx_Pixel corner = front.GetPixel(1, 1);
    EXPECT_EQ(corner.r, 171);

    // The dialog closes first: its window takes the view with it while the document lives.
    m_dialog->Destroy();
    m_dialog = nullptr;
    testdata::Pump();
    EXPECT_EQ(pane->GetViewContext(), nullptr);
    EXPECT_EQ(pane->Refresh(), 0);
    pane.reset();
}

} // namespace
