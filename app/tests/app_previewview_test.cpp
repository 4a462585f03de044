// The print preview window over a project of the running program: pages, the side bar's
// buttons, the panels' windows and the page drawn as it will print.
#include "app/app/previewview.h"
#include "app/app/printing.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"
#include "app/tests/app_projectsfixture.h"
#include "core/aim/seam.h"
#include "document/doc/printsettings.h"
#include "platform/gfx/cairodevice.h"
#include "platform/shell/help.h"
#include "platform/ui/canvas.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "testdata/printscheduler.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

void Pump(int times) {
    for (int i = 0; i < times; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
}

class AppPreviewView : public ::testing::Test {
protected:
    AppPreviewView() { App().GetDocManager()->CloseDocuments(true); }
    ~AppPreviewView() override {
        if (m_preview)
            m_preview->Destroy();
        Pump(2);
        app_test::CloseAllProjects();
        app_PrintColorSwatch = false;
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    // A new project's preview, opened through the view's Print Preview command.
    app_PrintPreviewView& Open() {
        EXPECT_TRUE(App().NewProject());
        m_project = App().GetActiveDocument();
        auto* view = dynamic_cast<app_BasicView*>(m_project->GetFirstView());
        m_preview = view->OpenPrintPreview();
        EXPECT_NE(m_preview, nullptr);
        return *m_preview;
    }
    doc_PrintSettings& Settings() { return m_project->GetPrintSettings(); }

    app_BasicDocument* m_project = nullptr;
    app_PrintPreviewView* m_preview = nullptr;
    std::vector<std::string> m_messages;
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          return int(ui_kIdOk);
                                      }};
};

TEST_F(AppPreviewView, OpeningAndClosingThePreviewLeavesASavedProjectUnmodified) {
    ASSERT_TRUE(App().NewProject());
    m_project = App().GetActiveDocument();
    m_project->Modify(false);
    auto* view = dynamic_cast<app_BasicView*>(m_project->GetFirstView());
    m_preview = view->OpenPrintPreview();
    ASSERT_NE(m_preview, nullptr);
    Pump(3);
    m_preview->UpdateCommands();
    EXPECT_FALSE(m_project->IsModified()) << "opened";
    m_preview->Destroy();
    m_preview = nullptr;
    Pump(3);
    EXPECT_FALSE(m_project->IsModified()) << "closed";
}

TEST_F(AppPreviewView, SideBarButtonsAreEnabledOnlyWhileTheSettingsAreDirty) {
    app_PrintPreviewView& preview = Open();
    EXPECT_FALSE(App().GetMainFrame()->IsEnabled());
    preview.UpdateCommands();
    wxWindow* save = preview.GetSideBar()->GetControl(137);
    wxWindow* restore = preview.GetSideBar()->GetControl(147);
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_FALSE(restore->IsEnabled());
    EXPECT_TRUE(preview.GetToolbar()->GetControl(58116)->IsEnabled()) << "Print";
    // The panel was filled on the first update: 100 % of a letter page.
    auto* percent = dynamic_cast<wxTextCtrl*>(preview.GetPageSetupWindow()->GetControl(170));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetValue(), "100.00");
    auto* width = dynamic_cast<wxTextCtrl*>(preview.GetPageSetupWindow()->GetControl(168));
    auto* height = dynamic_cast<wxTextCtrl*>(preview.GetPageSetupWindow()->GetControl(169));
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width->GetValue(), "8.500");
    EXPECT_EQ(height->GetValue(), "11.000");

    preview.GetPageSetup().OnClicked(172, true);
    preview.UpdateCommands();
    EXPECT_TRUE(save->IsEnabled());
    EXPECT_TRUE(restore->IsEnabled());
    // Restoring reads the saved settings back: portrait again, nothing dirty.
    preview.OnCommand(147);
    preview.UpdateCommands();
    EXPECT_FALSE(Settings().landscape);
    EXPECT_FALSE(save->IsEnabled());
    // Saving keeps the change and leaves nothing dirty.
    preview.GetPageSetup().OnClicked(172, true);
    preview.OnCommand(137);
    preview.UpdateCommands();
    EXPECT_FALSE(save->IsEnabled());
    Settings().Load();
    EXPECT_TRUE(Settings().landscape);
}

TEST_F(AppPreviewView, HelpButtonAsksForTheBarsContextWhileHelpIsAvailable) {
    wxWindow* help = Open().GetToolbar()->GetControl(149);
    EXPECT_FALSE(help->IsEnabled());
    m_preview->Destroy();
    m_preview = nullptr;
    Pump(2);

    std::vector<shell_HelpRequest> asked;
    const aim_SeamGuard helpHook{shell_SetHelpHook, [&](const shell_HelpRequest& request) {
                                     asked.push_back(request);
                                     return true;
                                 }};
    help = Open().GetToolbar()->GetControl(149);
    EXPECT_TRUE(help->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, help->GetId());
    click.SetEventObject(help);
    help->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].context, 0x20000u + 30723);
}

TEST_F(AppPreviewView, PagesStepAndScrollWithinTheProject) {
    app_PrintPreviewView& preview = Open();
    const int count = preview.GetPageCount();
    ASSERT_GE(count, 1);
    preview.OnCommand(58115);
    EXPECT_EQ(preview.GetCurrentIndex(), 0);
    preview.Scroll(app_PreviewScroll::Thumb, 0);
    EXPECT_EQ(preview.GetCurrentIndex(), 0);
    preview.Scroll(app_PreviewScroll::Bottom, 0);
    EXPECT_EQ(preview.GetCurrentIndex(), count - 1);
    preview.OnCommand(58114);
    EXPECT_EQ(preview.GetCurrentIndex(), count - 1);
}

TEST_F(AppPreviewView, CloseClearsTheColourSwatchAndEnablesTheMainFrame) {
    app_PrintPreviewView& preview = Open();
    app_PrintColorSwatch = true;
    m_project->SetReportActive(true);
    preview.OnCommand(58112);
    m_preview = nullptr;
    Pump(3);
    EXPECT_FALSE(app_PrintColorSwatch);
    EXPECT_FALSE(m_project->IsReportActive());
    EXPECT_TRUE(App().GetMainFrame()->IsEnabled());
}

// The project closes under an open preview (a script ending, Close answered No): the preview
// goes with it and nothing of it runs on the freed project afterwards.
TEST_F(AppPreviewView, ClosingTheProjectClosesItsPreview) {
    const wxWeakRef<app_PrintPreviewView> preview = &Open();
    m_preview = nullptr;
    m_project->Modify(false);
    ASSERT_TRUE(App().GetDocManager()->CloseDocuments(true));
    Pump(3);
    App().ProcessIdle();
    EXPECT_FALSE(preview);
    EXPECT_TRUE(App().GetMainFrame()->IsEnabled());
}

TEST_F(AppPreviewView, PrintClosesThePreviewAndKeepsTheReportToPrint) {
    const testdata::SchedulerAddress nobody(testdata::FreePort());
    app_PrintPreviewView& preview = Open();
    m_project->SetReportActive(true);
    preview.OnCommand(58116);
    m_preview = nullptr;
    EXPECT_TRUE(m_project->IsReportActive());
    // The print the preview posted runs; without a queue its dialog starts on the file.
    std::vector<std::string> printers;
    const aim_SeamGuard dialog{app_SetPrintDialogHook, [&](const app_PrintDialogRequest& request) {
                                   printers.push_back(request.printer);
                                   return app_PrintDialogResult{};
                               }};
    Pump(3);
    EXPECT_EQ(printers, (std::vector<std::string>{"Print to File"}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppPreviewView, DrawsAPageTiledOverSheetsWithTheirGuides) {
    app_PrintPreviewView& preview = Open();
    // 200 % of a letter page covers two sheets across and two down.
    Settings().SetPrintSize(17, 22);
    Settings().SetPercentZoom(200);
    preview.UpdateCommands();
    preview.SetSize(0, 0, 960, 720);
    preview.Layout();
    preview.Raise();
    Pump(30);
    preview.GetPageArea()->Refresh();
    preview.GetPageArea()->Update();
    Pump(10);
    const std::filesystem::path picture =
        std::filesystem::path(QN_APP_TEST_OUTPUT_DIR) / "print_preview.png";
    EXPECT_TRUE(ui_WriteScreenPng(picture.string(), &preview));
    // The screen may show other tests' windows over it; the page's own drawing is checked:
    // paper inside, the workspace in the corner, and the lines where further sheets begin.
    ui_Canvas canvas(400, 500);
    preview.DrawPage(canvas);
    const gfx_CairoDevice& image = canvas.GetImage();
    EXPECT_EQ(image.GetPixel(2, 2).r, 128);
    int paper = 0;
    int guides = 0;
    for (int x = 0; x < 400; ++x) {
        paper += image.GetPixel(x, 230).r == 255;
        guides += image.GetPixel(x, 230).r < 64;
    }
    EXPECT_GT(paper, 200);
    EXPECT_GE(guides, 2); // the outline and the guide between the sheets cross the middle row
}

} // namespace
