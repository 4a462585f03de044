#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/printing.h"
#include "app/app/view.h"

#include "document/doc/document.h"

#include "testdata/printscheduler.h"
#include "testdata/tempfolder.h"

#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

int PdfPages(const std::string& path) {
    const std::string info = Output("pdfinfo '" + path + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(AppPrintPages, DoubleSidedJobsPrintFrontsThenBacksEachSheetOnce) {
    const struct {
        int sheets;
        bool doubleSided;
        std::vector<int> first, second; // the sheets of each job
    } cases[] = {
        {5, true, {0, 2, 4}, {1, 3}},
        {4, true, {0, 2}, {1, 3}},
        {1, true, {0}, {}},
        {3, false, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        int pass = 0;
        std::vector<int> jobs[2];
        for (int job = 0; job < (c.doubleSided ? 2 : 1); ++job) {
            if (job == 1)
                pass = 2;
            const app_PageSpan pages = app_GetPrintPages(c.sheets, c.doubleSided, pass);
            EXPECT_EQ(pass, c.doubleSided ? job + 1 : 0);
            for (int page = pages.first; page <= pages.last; ++page)
                jobs[job].push_back(app_GetSheetForPage(page, pass, c.sheets));
        }
        EXPECT_EQ(jobs[0], c.first) << c.sheets;
        EXPECT_EQ(jobs[1], c.second) << c.sheets;
    }
}

// A project of pages in the running program, its print dialog scripted and its messages kept.
class AppPrinting : public ::testing::Test {
protected:
    AppPrinting() {
        App().GetDocManager()->CloseDocuments(true);
        App().m_untitledCounter = 1;
    }
    ~AppPrinting() override {
        for (auto* document : App().GetDocuments())
            document->Modify(false);
        App().GetDocManager()->CloseDocuments(true);
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    // A new project with pages pages; its view.
    app_BasicView* NewProject(int pages) {
        if (!App().NewProject())
            return nullptr;
        auto* project = App().GetActiveDocument();
        for (int i = 1; i < pages; ++i)
            project->GetCommandController().AddPage();
        return dynamic_cast<app_BasicView*>(project->GetFirstView());
    }
    void StartScheduler() {
        if (!testdata::PrintScheduler::IsInstalled())
            GTEST_SKIP() << "cupsd or the CUPS client programs are not installed";
        std::string error;
        m_scheduler = std::make_unique<testdata::PrintScheduler>();
        ASSERT_TRUE(m_scheduler->Start(m_folder.Path() / "cups", error)) << error;
        ASSERT_EQ(m_scheduler->Run(
                      {testdata::PrintScheduler::kLpadmin, "-d", testdata::PrintScheduler::kQueue}),
                  0);
    }

    testdata::TempFolder m_folder;
    std::unique_ptr<testdata::PrintScheduler> m_scheduler;
    std::vector<std::string> m_messages;
    std::vector<app_PrintDialogRequest> m_requests;
    std::vector<app_PrintDialogResult> m_answers; // taken in order; cancel when none is left
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          return int(ui_kIdOk);
                                      }};
    const aim_SeamGuard m_dialogHook{app_SetPrintDialogHook,
                                     [this](const app_PrintDialogRequest& request) {
                                         m_requests.push_back(request);
                                         if (m_answers.empty())
                                             return app_PrintDialogResult{};
                                         auto answer = m_answers.front();
                                         m_answers.erase(m_answers.begin());
                                         return answer;
                                     }};
};

TEST_F(AppPrinting, WithoutAPrinterNothingPrints) {
    const testdata::SchedulerAddress nobody(testdata::FreePort());
    auto* view = NewProject(1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("A printer could not be located.", 0), 0u);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(AppPrinting, PrintToFileWritesEveryPageAndTheSheetsCarryToTheNextJob) {
    StartScheduler();
    auto* view = NewProject(3);
    ASSERT_NE(view, nullptr);
    const std::string pdf = m_folder.File("printed.pdf");
    m_answers.push_back({true, 0, testdata::PrintScheduler::kQueue, 1, pdf});
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].printer, testdata::PrintScheduler::kQueue);
    EXPECT_EQ(m_requests[0].firstPage, 1);
    EXPECT_EQ(m_requests[0].lastPage, 3);
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(m_messages.empty());
    const std::string picture = std::string(QN_APP_TEST_OUTPUT_DIR) + "/print_page1";
    Output("pdftoppm -png -r 40 -f 1 -l 1 -singlefile '" + pdf + "' '" + picture + "'");
    EXPECT_TRUE(fs::exists(picture + ".png"));

    // The sheets across and down the dialog sets are the next job's.
    auto* project = view->GetProject();
    {
        const aim_SeamGuard tiled{
            app_SetPrintDialogHook, [&](const app_PrintDialogRequest&) {
                project->GetPrintSettings().SetSheetsAcross(2);
                project->GetPrintSettings().SetSheetsDown(3);
                return app_PrintDialogResult{true, 0, testdata::PrintScheduler::kQueue, 1, pdf};
            }};
        EXPECT_TRUE(view->HandleCommand(57607));
    }
    EXPECT_EQ(view->GetPrinting().GetSheetsAcross(), 2);
    EXPECT_EQ(view->GetPrinting().GetSheetsDown(), 3);
    project->GetPrintSettings().SetSheetsAcross(1);
    project->GetPrintSettings().SetSheetsDown(1);
    EXPECT_TRUE(view->HandleCommand(57608)); // cancelled
    EXPECT_EQ(project->GetPrintSettings().sheetsAcross, 2);
    EXPECT_EQ(project->GetPrintSettings().sheetsDown, 3);
}

TEST_F(AppPrinting, DoubleSidedPrintsTwoJobsOfFrontAndBackSides) {
    StartScheduler();
    auto* view = NewProject(5);
    ASSERT_NE(view, nullptr);
    auto* model = view->GetProject()->GetModel();
    prs_SetBoolByProxy(model->GetSettingsObject(), pk_isdoublesided, true);
    const app_PrintDialogResult queue{true, 0, testdata::PrintScheduler::kQueue, 1, {}};
    m_answers = {queue, queue};
    EXPECT_TRUE(view->HandleCommand(57607));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[0].printMode, 1);
    EXPECT_EQ(m_requests[0].firstPage, 1);
    EXPECT_EQ(m_requests[0].lastPage, 3);
    EXPECT_EQ(m_requests[1].printMode, 2);
    EXPECT_EQ(m_requests[1].firstPage, 4);
    EXPECT_EQ(m_requests[1].lastPage, 5);
    EXPECT_EQ(view->GetPrinting().GetPrintedSheets(), (std::vector<int>{1, 3}));
    EXPECT_EQ(view->GetPrinting().GetPass(), 0);
    // The scheduler keeps each job's data: the rendered sheets.
    const fs::path spool = m_scheduler->Spool();
    EXPECT_EQ(PdfPages((spool / "d00001-001").string()), 3);
    EXPECT_EQ(PdfPages((spool / "d00002-001").string()), 2);
}

TEST_F(AppPrinting, TheDialogsActionsEndTheJobAndAskForTheirCommand) {
    StartScheduler();
    auto* view = NewProject(1);
    ASSERT_NE(view, nullptr);
    // Action 2: the dialog opens again (cancelled the second time).
    m_answers.push_back({true, 2, testdata::PrintScheduler::kQueue, 1, {}});
    EXPECT_TRUE(view->HandleCommand(57607));
    for (int i = 0; i < 20 && m_requests.size() < 2; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(view->GetPrinting().GetPass(), 0);
    EXPECT_TRUE(m_scheduler->Log().find("d00001") == std::string::npos);
    EXPECT_FALSE(fs::exists(m_scheduler->Spool() / "d00001-001"));
}

} // namespace
