// The navigation, text-formatting and insert-object bars over a project view: the page list and
// zoom box, the font and size boxes and what their commits submit, and the shape button.
#include "app/cui/toolbars.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"
#include "app/cui/shapespopup.h"
#include "app/uit/combobuttons.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "repository/rep/register.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/ui/command.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include "testdata/content/content.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/menu.h>

#include <filesystem>

namespace {

app_BasicApplication& App() {
    return *app_GetApplication();
}

// Each test gets a new project view, and the destructor closes whatever projects are open then.
// The hook member is in place before the constructor body runs and goes only after the destructor
// body, so opening and closing projects are both covered by it.
class CuiToolBars : public ::testing::Test {
protected:
    // The shapes come with the content.
    static void SetUpTestSuite() {
        // The content has to be installed before the repository is registered again, so that the
        // new registration finds it.
        testdata::InstallStarterContent(QN_CONTENT_DIR);
        rep_UnregisterRepository();
        rep_RegisterRepository();
    }
    CuiToolBars() {
        m_view = app_test::OpenNewProjectView();
    }
    ~CuiToolBars() override {
        app_test::CloseAllProjects();
    }

    template <class Bar>
    static Bar& Get(std::uint32_t id) {
        // Bar must be the class of the bar with that id, because the result of the cast is
        // dereferenced directly.
        return *dynamic_cast<Bar*>(App().GetMainFrame()->GetBar(id));
    }
    static cui_ToolBarNav& Nav() { return Get<cui_ToolBarNav>(59637); }
    static cui_ToolBarTextFormat& Text() { return Get<cui_ToolBarTextFormat>(59638); }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    doc_CommandController& Controller() { return m_view->GetProject()->GetCommandController(); }
    // Read afresh from the cursor manager on each call, so it follows the current page instead of
    // keeping an old layer.
    prs_ObjectProxy Layer() { return Context().GetCursorManager()->GetCurrent(guid_LayerType); }
    // The layer must have a child already. Tests call this straight after an insertion and rely on
    // new objects being appended at the end.
    prs_ObjectProxy LastChild() {
        auto children = prs_Resolve(Layer())->GetChildren();
        children.Last();
        return children.GetCurrent();
    }
    // The insertion is checked with EXPECT because the ASSERT macros return without a value and
    // can't be used in a function that returns one.
    prs_ObjectProxy AddTitle(const typ_String& font, bool fit) {
        EXPECT_TRUE(Controller().InsertTitleText2(guid_LayerType.GetString(), "Title", font, fit,
                                                  24, std::nullopt));
        return LastChild();
    }
    // Builds a new selection on each call, so objects selected earlier and not passed again are
    // dropped.
    void Select(const std::vector<prs_ObjectProxy>& objects) {
        vcw_Selection next(&Context());
        for (const auto& object : objects)
            next.AddEntry({object, mat_Matrix2d{}});
        Context().SetSelection(next);
        m_view->DrawView();
    }
    // The layer's child is only a site. Font, size and fitting are properties of the content
    // object it holds, so they are read through here.
    static prs_ObjectProxy Content(const prs_ObjectProxy& site) {
        prs_ObjectProxy content;
        doc_GetSiteContent(site, content);
        return content;
    }
    // Gives an empty name when the site's content does not resolve, which then fails the
    // comparison in the test.
    static typ_String Font(const prs_ObjectProxy& site) {
        typ_String face;
        if (const auto object = prs_Resolve(Content(site)))
            prs_GetString(*object, pk_fontname, face);
        return face;
    }
    // Tests compare this number before and after an action: one more means a single undoable step
    // was submitted, no change means nothing was.
    std::size_t UndoCount() { return Controller().GetUndoNames().size(); }
    // Puts the name in the box and calls the commit handler directly with the font box's id, as
    // the commit is what changes the selected titles.
    static void ChooseFont(const wxString& face) {
        Text().GetFontBox()->GetCombo()->SetValue(face);
        Text().OnComboCommit(5815);
    }

    app_BasicView* m_view = nullptr;
    // Answers each message box with OK, since a real one would wait for a user and stall the run.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [](const ui_MessageBoxRequest&) { return int(ui_kIdOk); }};
};

} // namespace

TEST_F(CuiToolBars, ThePageListShowsEveryPageWithTheCurrentOneAndGoesToTheChosenPage) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_FALSE(Nav().IsFirstRefresh()) << "the pictures came with the view's first refresh";
    // Two pages added to the first one make the three entries checked below. Page indexes start at
    // 0, so page 1 is the middle one.
    ASSERT_TRUE(Controller().AddPage());
    ASSERT_TRUE(Controller().AddPage());
    ASSERT_TRUE(Controller().GotoPage(1));
    Nav().Refresh();
    wxBitmapComboBox* list = Nav().GetPageList()->GetCombo();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_TRUE(list->IsEnabled());
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_FALSE(list->GetString(i).empty()) << i;

    // Setting the selection only changes the box. The commit that follows is what takes the view
    // to index 2, the third page.
    Nav().GetPageList()->SetCurSel(2);
    Nav().OnComboCommit(5787);
    EXPECT_EQ(m_view->GetCurrentPage(), 2);
    EXPECT_EQ(list->GetSelection(), 2) << "the cursor change refreshed the list";

    // The document is marked as unchanged first, so that closing it raises no question about
    // saving. The view goes with it: after this only the list, which belongs to the bar, may be
    // used, not m_view.
    App().GetActiveDocument()->Modify(false);
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_FALSE(list->IsEnabled()) << "no view is bound";
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(CuiToolBars, TheZoomBoxFollowsTheViewAndAnEmptyBoxFitsThePage) {
    ASSERT_NE(m_view, nullptr);
    m_view->SetZoom(150);
    EXPECT_EQ(Nav().GetZoomValue(), 150);
    // With false as the second argument the view zooms but the box keeps the 150 shown before.
    m_view->SetZoom(75, false);
    EXPECT_EQ(Nav().GetZoomValue(), 150) << "not asked to show it";
    Nav().SetZoomValue(200);
    Nav().OnComboCommit(5793);
    EXPECT_EQ(Context().GetZoom(), 200);
    EXPECT_FALSE(m_view->IsFitInWindow());
    // The value -1 stands for an empty box. Committing it turns fitting on, whereas the commit of
    // 200 above left it off.
    Nav().SetZoomValue(-1);
    EXPECT_EQ(Nav().GetZoomValue(), -1);
    Nav().OnComboCommit(5793);
    EXPECT_TRUE(m_view->IsFitInWindow());
}

TEST_F(CuiToolBars, TheFontBoxSetsADifferingFontOnAllAndSubmitsNothingForTheSameOne) {
    ASSERT_NE(m_view, nullptr);
    const auto serif = AddTitle("DejaVu Serif", false);
    const auto sans = AddTitle("DejaVu Sans", false);
    Select({serif, sans});
    std::string shown;
    Text().GetFontText(shown);
    EXPECT_EQ(shown, "") << "the fonts differ";
    Select({serif});
    Text().GetFontText(shown);
    EXPECT_EQ(shown, "DejaVu Serif");

    Select({serif, sans});
    // Counted after both titles are in, so that only what the font box submits is measured.
    const std::size_t before = UndoCount();
    ChooseFont("DejaVu Sans Mono");
    // Two titles change but the count grows by one, so a single undo takes back both.
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(Font(serif), "DejaVu Sans Mono");
    EXPECT_EQ(Font(sans), "DejaVu Sans Mono");
    ChooseFont("DejaVu Sans Mono");
    EXPECT_EQ(UndoCount(), before + 1) << "they all have it";
}

TEST_F(CuiToolBars, TheFirstCommitAfterATextSelectionChangeDoesNothing) {
    ASSERT_NE(m_view, nullptr);
    const auto title = AddTitle("DejaVu Serif", false);
    Select({title});
    const std::size_t before = UndoCount();
    // This makes the bar ignore one commit. The first font below leaves the count and the title
    // alone, and the same choice made again adds one step.
    Text().OnTextSelectionSet();
    ChooseFont("DejaVu Sans");
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(Font(title), "DejaVu Serif");
    ChooseFont("DejaVu Sans");
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(Font(title), "DejaVu Sans");
}

TEST_F(CuiToolBars, ASizeForAFittedTitleSwitchesFittingOffInTheSameStep) {
    ASSERT_NE(m_view, nullptr);
    // Both passes expect the same result, so a fitted title must not need a second undo step for
    // switching its fitting off.
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit);
        const auto title = AddTitle("DejaVu Serif", fit);
        Select({title});
        const std::size_t before = UndoCount();
        std::int16_t held = 0; // a fitted title's own size is the one that fits
        ASSERT_TRUE(prs_GetShortByProxy(Content(title), pk_pointsize, held));
        // Committing the size already held must submit nothing. For a fitted title that also means
        // its fitting is not switched off by such a commit.
        Text().SetPointSizeValue(held);
        Text().OnComboCommit(5816);
        EXPECT_EQ(UndoCount(), before) << "the size it has";
        Text().SetPointSizeValue(36);
        Text().OnComboCommit(5816);
        EXPECT_EQ(UndoCount(), before + 1);
        std::int16_t size = 0;
        EXPECT_TRUE(prs_GetShortByProxy(Content(title), pk_pointsize, size));
        EXPECT_EQ(size, 36);
        // Starts as true so that only a value actually read as false can pass the check.
        bool fitted = true;
        prs_GetBoolByProxy(Content(title), pk_fitlettertoframe, fitted);
        EXPECT_FALSE(fitted);
    }
}

TEST_F(CuiToolBars, AShapeChosenInThePopupIsInsertedWithItsResource) {
    ASSERT_NE(m_view, nullptr);
    auto& bar = Get<cui_ToolBarObject>(59635);
    EXPECT_EQ(bar.GetView(), m_view);
    // A const int with a constant initialiser can be read in the lambda below without being
    // captured.
    const int index = 1;
    // The popup is modal, so OnDialogButton does not return until it ends. The click is therefore
    // queued beforehand and runs inside the popup's own event loop.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* popup = dynamic_cast<cui_ShapesPopup*>(window)) {
                wxWindow* button = popup->GetControl(cui_ShapesPopup::kFirstButton + index);
                wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                click.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(click);
                if (popup->IsModal()) // the click missed: the test must not wait
                    popup->EndModal(wxID_CANCEL);
            }
    });
    const auto children = prs_Resolve(Layer())->GetChildren().GetCount();
    bar.OnDialogButton(5799, wxPoint(100, 100));
    ASSERT_EQ(prs_Resolve(Layer())->GetChildren().GetCount(), children + 1);
    EXPECT_EQ(Content(LastChild()).GetGUID(), typ_GUID(cui_ShapesPopup::GetShape(index).guid));
}

TEST_F(CuiToolBars, OpensDropDownListsTheRecentProjectsNewestFirstAndOpensTheFirst) {
    testdata::TempFolder folder;
    std::vector<std::string> saved;
    for (const char* name : {"older.qn", "newer.qn"}) {
        const std::string path = folder.File(name);
        // The guard lives for one pass of the loop, so each save dialog is answered with that
        // pass's path.
        const aim_SeamGuard answer{ui_SetFileDialogHook, [path](const ui_FileDialogRequest&) {
                                       return ui_FileDialogResult{true, path, false};
                                   }};
        ASSERT_TRUE(App().NewProject());
        ASSERT_TRUE(App().GetActiveDocument()->SaveAsDialog());
        App().GetDocManager()->CloseDocuments(true);
        ASSERT_NE(App().OpenProject(path), nullptr);
        saved.push_back(path);
    }
    // With no document left open, the active document checked at the end can only come from the
    // menu item.
    App().GetDocManager()->CloseDocuments(true);

    std::vector<wxString> listed;
    int drops = 0;
    // Stands in for showing the menu: it keeps the labels and returns an id as the user's choice.
    // It refers to local variables, so it has to be cleared before the test ends.
    uit_ToolBar::SetMenuPopupHook([&](wxMenu& menu, wxPoint) {
        ++drops;
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                listed.push_back(item->GetItemLabelText());
        return ui_ToWindowId(57616);
    });
    auto& bar = Get<cui_ToolBarMain>(59636);
    wxAuiToolBar* window = bar.GetBar();
    // A click on the button's arrow.
    const wxRect button = window->GetToolRect(ui_ToWindowId(57601));
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent click(type);
        click.SetEventObject(window);
        // One pixel in from the right edge and halfway down, where the arrow part of the button
        // lies.
        click.SetPosition(wxPoint(button.GetRight() - 1, button.y + button.height / 2));
        click.SetLeftDown(type == wxEVT_LEFT_DOWN);
        window->GetEventHandler()->ProcessEvent(click);
    }
    // Lets events queued by the click run before the hook is removed and the results are checked.
    wxYield();
    uit_ToolBar::SetMenuPopupHook({});
    EXPECT_EQ(drops, 1);
    // At least two, not exactly two, because the list may also hold projects opened earlier.
    ASSERT_GE(listed.size(), 2u);
    EXPECT_TRUE(listed[0].EndsWith("newer.qn")) << listed[0];
    EXPECT_TRUE(listed[1].EndsWith("older.qn")) << listed[1];
    ASSERT_NE(App().GetActiveDocument(), nullptr) << "the first item opened its project";
    EXPECT_EQ(App().GetActiveDocument()->GetFilename().utf8_string(), saved[1]);
}
