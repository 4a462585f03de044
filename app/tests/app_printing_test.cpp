/*
 * Tests how a print job is split into pages, sends its output and cleans up after itself. Plain
 * checks first take the sheet arithmetic alone. The rest drive a project through the fixture,
 * whose hooks record each dialog request and message and hand back scripted answers, so a test
 * queues its answers before it issues the print command. Output goes to a PDF or to the queue of a
 * CUPS scheduler started for the test, and the page count of the resulting file is compared with
 * the project. Report tests also follow the separate copy a job prints from and check that the
 * project is left alone.
 */
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/printing.h"
#include "app/app/view.h"

#include "app/app/previewview.h"
#include "app/tests/app_projectsfixture.h"

#include "document/doc/document.h"
#include "document/tpl/templates.h"

#include "testdata/printscheduler.h"
#include "testdata/tempfolder.h"

#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects what the command writes to standard output, in pieces of up to 255 characters. The exit
// status is dropped and a pipe that cannot open gives an empty string, so callers judge success by
// the text or by the file the command should have made.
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

// Takes the number after "Pages:" in pdfinfo's output; the offset 6 is the length of that word and
// stoi skips the blanks behind it. Without such a line, as for a missing file, the result is -1,
// which matches no expected count and so fails the test without throwing.
int PdfPages(const std::string& path) {
    const std::string info = Output("pdfinfo '" + path + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(AppPrintPages, DoubleSidedJobsPrintFrontsThenBacksEachSheetOnce) {
    const struct {
        int sheets;
        bool doubleSided;
        // Sheets count from 0 and the even ones are fronts: five sheets give 0, 2, 4 and then 1,
        // 3. A single sheet has no back, so its second job must come out empty.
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
            // The first job starts from pass 0. The second must be asked for with pass 2, as the
            // call below does not advance to it by itself.
            if (job == 1)
                pass = 2;
            // The call also updates pass: a double-sided job that enters with 0 leaves with 1,
            // while a single-sided one stays at 0.
            const app_PageSpan pages = app_GetPrintPages(c.sheets, c.doubleSided, pass);
            EXPECT_EQ(pass, c.doubleSided ? job + 1 : 0);
            // Both ends are included, so a job without sheets needs a last page below its first.
            // Page numbers run on across the two jobs, and the pass is needed to turn one into a
            // sheet: of five sheets, page 4 in pass 2 is sheet 1.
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
    // The application object is shared by the tests in this process, so documents left open and
    // the untitled counter are reset here. Members are initialized before this body runs, so the
    // hooks already catch a message that closing might raise.
    AppPrinting() {
        App().GetDocManager()->CloseDocuments(true);
        App().m_untitledCounter = 1;
    }
    // Projects close here, in the destructor body, while the hooks, the scheduler and the
    // temporary folder still exist; the members are destroyed only afterwards.
    ~AppPrinting() override {
        app_test::CloseAllProjects();
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    // A new project with pages pages; its view.
    app_BasicView* NewProject(int pages) {
        if (!App().NewProject())
            return nullptr;
        auto* project = App().GetActiveDocument();
        // A new project already has one page, so the count starts at 1: NewProject(3) adds two.
        for (int i = 1; i < pages; ++i)
            project->GetCommandController().AddPage();
        // The cast gives null when the first view is of another type, so tests assert the result
        // before using it.
        return dynamic_cast<app_BasicView*>(project->GetFirstView());
    }
    // A copy of the project for a report: its first page holds an object on a printable layer
    // and the reserved layer of the notice, hidden.
    static std::unique_ptr<doc_DocDocument> ReportOf(app_BasicDocument& project) {
        auto* filter = project.GetFilterProxy().GetObject();
        auto copy = filter->CreateDefault();
        EXPECT_TRUE(copy->AssignFrom(*project.GetModel()));
        // Steps down to the child a fresh child list stands on. Two steps from the settings object
        // reach the face, and a third reaches its layer.
        const auto first = [](const prs_ObjectProxy& parent) {
            return parent.GetObject()->GetChildren().GetCurrent();
        };
        const auto face = first(first(copy->GetSettingsObject()));
        const auto layer = first(face);
        prs_SetBoolByProxy(layer, pk_printable, true);
        const auto site = tpl_CreateSite(*copy, layer, prs_ObjectProxy(), -1);
        prs_SetLongByProxy(site, pk_xpos, 10000);
        prs_SetLongByProxy(site, pk_ypos, 10000);
        prs_SetLongByProxy(site, pk_width, 20000);
        prs_SetLongByProxy(site, pk_height, 20000);
        // Content from a catalogue carries the notice.
        prs_SetStringByProxy(site, pk_universe,
                             typ_GUID("8CDB4951-4772-11d2-A9E0-00104B369074").GetString());
        const auto notice = copy->CreateObject(guid_LayerType);
        // NoticeChanges recognises the reserved layer by this same 200, so the two values must
        // stay equal.
        prs_SetLongByProxy(notice, pk_subtype, 200);
        // Hidden before it joins the face, so that a job has to switch it on and then off again.
        prs_SetBoolByProxy(notice, pk_printable, false);
        face.GetObject()->InsertChild(notice, 1);
        return copy;
    }
    void StartScheduler() {
        if (!testdata::PrintScheduler::IsInstalled())
            GTEST_SKIP() << "cupsd or the CUPS client programs are not installed";
        std::string error;
        m_scheduler = std::make_unique<testdata::PrintScheduler>();
        ASSERT_TRUE(m_scheduler->Start(m_folder.Path() / "cups", error)) << error;
        // Makes the test queue the default one. The tests rely on this when they expect the first
        // dialog to start on kQueue.
        ASSERT_EQ(m_scheduler->Run(
                      {testdata::PrintScheduler::kLpadmin, "-d", testdata::PrintScheduler::kQueue}),
                  0);
    }

    // Declared before the scheduler, which keeps its files below this folder: members are
    // destroyed in reverse order, so the scheduler goes first.
    testdata::TempFolder m_folder;
    std::unique_ptr<testdata::PrintScheduler> m_scheduler;
    std::vector<std::string> m_messages;
    std::vector<app_PrintDialogRequest> m_requests;
    std::vector<app_PrintDialogResult> m_answers; // taken in order; cancel when none is left
    // Answers each message with OK, so no box waits for a user. Both hooks write to the vectors
    // above and are declared after them, so they are gone before the vectors are.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          return int(ui_kIdOk);
                                      }};
    const aim_SeamGuard m_dialogHook{app_SetPrintDialogHook,
                                     [this](const app_PrintDialogRequest& request) {
                                         // Recorded before the answer is chosen, so cancelled
                                         // dialogs count in m_requests too.
                                         m_requests.push_back(request);
                                         if (m_answers.empty())
                                             return app_PrintDialogResult{};
                                         // Copied before the erase, which destroys the element
                                         // that front() refers to.
                                         auto answer = m_answers.front();
                                         m_answers.erase(m_answers.begin());
                                         return answer;
                                     }};
};

TEST_F(AppPrinting, WithoutAQueueTheDialogStartsOnPrintToFileAndAnUnknownPrinterPrintsNothing) {
    // Points the print client at a free port where no scheduler was started. It must live as long
    // as the test, because both jobs below depend on finding no queue.
    const testdata::SchedulerAddress nobody(testdata::FreePort());
    auto* view = NewProject(2);
    ASSERT_NE(view, nullptr);
    const std::string pdf = m_folder.File("nowhere.pdf");
    std::vector<ui_FileDialogRequest> asked;
    const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest& request) {
                                  asked.push_back(request);
                                  return ui_FileDialogResult{true, pdf};
                              }};
    m_answers.push_back({true, 0, "Print to File", 1, ""});
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].printer, "Print to File");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExtension, "pdf");
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(m_messages.empty());

    // A printer that is gone when the dialog closes prints nothing and says so.
    m_answers.push_back({true, 0, "Gone", 1, ""});
    // True means that the command was handled, not that something was printed.
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves its remaining text open.
    EXPECT_EQ(m_messages[0].rfind("A printer could not be located.", 0), 0u);
    // Still the one request from the first job: an unknown printer is reported before a file is
    // asked for.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(AppPrinting, PrintToFileCheckedWritesThePdfAndAReopenedDialogKeepsThePrinter) {
    StartScheduler();
    auto* view = NewProject(3);
    ASSERT_NE(view, nullptr);
    const std::string pdf = m_folder.File("checked.pdf");
    int asked = 0;
    const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest&) {
                                  ++asked;
                                  return ui_FileDialogResult{true, pdf};
                              }};
    app_PrintDialogResult checked{true, 0, testdata::PrintScheduler::kQueue, 1, ""};
    // The answer names a real queue, yet this flag sends the job to a file; the file dialog is
    // therefore expected once.
    checked.toFile = true;
    m_answers.push_back(checked);
    EXPECT_TRUE(view->HandleCommand(57607));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(m_messages.empty());

    // Choosing "Print to File" in the list opens the dialog again, on it; the next job starts
    // on the default queue again.
    m_answers.push_back({true, 2, "Print to File", 1, ""});
    // The callback does nothing, so the test makes the second call itself. The first call takes
    // the answer with action 2 and ends; the second gets a dialog on "Print to File" and, with no
    // answer left, is cancelled. With the command before and the one after, that makes four
    // requests.
    EXPECT_FALSE(view->GetPrinting().Print(*view->GetProject(), [](std::uint32_t) {}));
    EXPECT_FALSE(view->GetPrinting().Print(*view->GetProject(), [](std::uint32_t) {}));
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_requests.size(), 4u);
    EXPECT_EQ(m_requests[2].printer, "Print to File");
    EXPECT_EQ(m_requests[3].printer, testdata::PrintScheduler::kQueue);
    EXPECT_EQ(asked, 1) << "a cancelled dialog asks for no file";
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
    // Page 1 is also rendered to a picture in the output directory. With -singlefile, pdftoppm
    // adds no page number to the name, so the check can look for exactly print_page1.png.
    const std::string picture = std::string(QN_APP_TEST_OUTPUT_DIR) + "/print_page1";
    Output("pdftoppm -png -r 40 -f 1 -l 1 -singlefile '" + pdf + "' '" + picture + "'");
    EXPECT_TRUE(fs::exists(picture + ".png"));

    // The sheets across and down the dialog sets are the next job's.
    auto* project = view->GetProject();
    {
        // Replaces the fixture's hook until the block ends, so this job is not added to
        // m_requests. It changes the settings while the dialog is open, as a user would.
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
    // Set back to 1 by 1 so that the 2 and 3 expected below can only come from what the view kept.
    // They are written to the project even though the dialog is then cancelled.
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
    // One answer for each side, because each pass opens a dialog of its own.
    m_answers = {queue, queue};
    EXPECT_TRUE(view->HandleCommand(57607));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_EQ(m_requests.size(), 2u);
    // Five sheets give three fronts, pages 1 to 3 in mode 1, and two backs, pages 4 to 5 in mode
    // 2.
    EXPECT_EQ(m_requests[0].printMode, 1);
    EXPECT_EQ(m_requests[0].firstPage, 1);
    EXPECT_EQ(m_requests[0].lastPage, 3);
    EXPECT_EQ(m_requests[1].printMode, 2);
    EXPECT_EQ(m_requests[1].firstPage, 4);
    EXPECT_EQ(m_requests[1].lastPage, 5);
    // Holds the sheets of the last job only, counted from 0: the backs. The pass is 0 again once
    // both jobs are done.
    EXPECT_EQ(view->GetPrinting().GetPrintedSheets(), (std::vector<int>{1, 3}));
    EXPECT_EQ(view->GetPrinting().GetPass(), 0);
    // The scheduler keeps each job's data: the rendered sheets.
    const fs::path spool = m_scheduler->Spool();
    // CUPS names a data file after its job and document number. The scheduler is new for this
    // test, so the two passes are jobs 1 and 2.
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
    // The dialog reopens from the event loop, not inside the command, so events are pumped until
    // the second request arrives. The limit of 20 turns lets a missing dialog fail the test
    // instead of hanging it.
    for (int i = 0; i < 20 && m_requests.size() < 2; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(view->GetPrinting().GetPass(), 0);
    EXPECT_TRUE(m_scheduler->Log().find("d00001") == std::string::npos);
    EXPECT_FALSE(fs::exists(m_scheduler->Spool() / "d00001-001"));
}

// Records the printable flag of every reserved layer a document changes.
class NoticeChanges : public typ_Observer {
public:
    // Reads the flag at the moment of the event, so flags keeps the sequence of values and not
    // just the last one. Other events, other layers and objects lacking either property are passed
    // over.
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        const auto* dirty = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event);
        if (!dirty)
            return;
        const auto layer = dirty->object->GetProxy();
        std::int32_t subtype = 0;
        bool printable = false;
        if (prs_GetLongByProxy(layer, pk_subtype, subtype) && subtype == 200 &&
            prs_GetBoolByProxy(layer, pk_printable, printable))
            flags.push_back(printable);
    }
    std::vector<bool> flags;
};

TEST_F(AppPrinting, TheNoticeIsShownOnTheReportCopyWhileItPrintsAndNeverOnTheProject) {
    StartScheduler();
    auto* view = NewProject(2);
    ASSERT_NE(view, nullptr);
    auto* project = view->GetProject();
    ASSERT_TRUE(project->SetReportDocument(ReportOf(*project), guid_LinkedGraphicsTemplate));
    // Read before the job, which ends the report, so that the file can still be looked for
    // afterwards.
    const fs::path copy = project->GetReportPath();
    NoticeChanges onCopy, onProject;
    // Attached only now, after ReportOf has built the layer, so its setup is not recorded.
    project->GetReportDocument()->Attach(&onCopy);
    project->GetModel()->Attach(&onProject);
    // A global switch that the job must put back to false, as checked below.
    app_PrintColorSwatch = true;
    const bool modified = project->IsModified();
    const std::string pdf = m_folder.File("report.pdf");
    m_answers.push_back({true, 0, testdata::PrintScheduler::kQueue, 1, pdf});
    EXPECT_TRUE(view->HandleCommand(57607));
    // Detached before the documents close, so closing cannot add flags and the model does not
    // outlast its observer's registration.
    project->GetModel()->Detach(&onProject);
    // Shown once for printing and then hidden again, in that order.
    EXPECT_EQ(onCopy.flags, (std::vector<bool>{true, false}));
    EXPECT_TRUE(onProject.flags.empty());
    EXPECT_EQ(project->IsModified(), modified);
    EXPECT_EQ(PdfPages(pdf), 2);
    // The job is over: the project prints next; the copy's file stays until the project goes.
    EXPECT_FALSE(project->IsReportActive());
    EXPECT_FALSE(app_PrintColorSwatch);
    EXPECT_TRUE(fs::exists(copy));
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(AppPrinting, TheBackSidesOfADoubleSidedReportComeFromTheReportCopyToo) {
    StartScheduler();
    auto* view = NewProject(3);
    ASSERT_NE(view, nullptr);
    auto* project = view->GetProject();
    const auto settings = project->GetModel()->GetSettingsObject();
    prs_SetBoolByProxy(settings, pk_isdoublesided, true);
    ASSERT_TRUE(project->SetReportDocument(ReportOf(*project), guid_LinkedGraphicsTemplate));
    // The copy was made while the flag was on and keeps it. With the project now single-sided, a
    // second dialog can only come from reading the copy.
    prs_SetBoolByProxy(settings, pk_isdoublesided, false);
    const app_PrintDialogResult queue{true, 0, testdata::PrintScheduler::kQueue, 1, {}};
    m_answers = {queue, queue};
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1].printMode, 2);
    // Three sheets give fronts 0 and 2 as pages 1 and 2, so the only back, sheet 1, is page 3.
    EXPECT_EQ(m_requests[1].firstPage, 3);
    EXPECT_EQ(view->GetPrinting().GetPrintedSheets(), (std::vector<int>{1}));
    EXPECT_FALSE(project->IsReportActive());
}

TEST_F(AppPrinting, AReportOpensTheDialogInTheModeOfItsKindAndCancelDropsIt) {
    StartScheduler();
    auto* view = NewProject(1);
    ASSERT_NE(view, nullptr);
    auto* project = view->GetProject();
    const struct {
        std::int32_t kind;
        int mode;
    } cases[] = {{1, 3}, {2, 4}, {3, 5}};
    for (const auto& c : cases) {
        m_requests.clear();
        // No answer is queued, so each dialog is cancelled, and the report must be dropped by the
        // time the call returns. The expected mode is the kind plus 2.
        project->PrintReport(ReportOf(*project), guid_EmbeddedGraphicsTemplate, c.kind);
        ASSERT_EQ(m_requests.size(), 1u) << c.kind;
        EXPECT_EQ(m_requests[0].printMode, c.mode);
        EXPECT_FALSE(project->IsReportActive());
        EXPECT_EQ(project->GetReportKind(), 0);
        EXPECT_TRUE(project->GetReportPath().empty());
    }
    // The project itself prints in the plain mode again.
    m_requests.clear();
    EXPECT_TRUE(view->HandleCommand(57607));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].printMode, 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppPrinting, PreviewChosenInTheDialogEndsTheJobAndShowsTheReportCopy) {
    StartScheduler();
    auto* view = NewProject(1);
    ASSERT_NE(view, nullptr);
    auto* project = view->GetProject();
    ASSERT_TRUE(project->SetReportDocument(ReportOf(*project), guid_LinkedGraphicsTemplate));
    // The project grows to three pages; the report keeps one.
    project->GetCommandController().AddPage();
    project->GetCommandController().AddPage();
    m_answers.push_back({true, 1, testdata::PrintScheduler::kQueue, 1, {}});
    EXPECT_TRUE(view->HandleCommand(57607));
    app_PrintPreviewView* preview = nullptr;
    // The preview window is created from the event loop after the command returns, so it is
    // searched for by type among the top-level windows, for at most 20 turns.
    for (int i = 0; i < 20 && !preview; ++i) {
        wxTheApp->Yield(true);
        for (auto* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<app_PrintPreviewView*>(window))
                preview = found;
    }
    ASSERT_NE(preview, nullptr);
    // One page proves that the report copy is shown, since the project has three by now.
    EXPECT_EQ(preview->GetPageCount(), 1);
    EXPECT_EQ(view->GetPrinting().GetPass(), 0);
    EXPECT_FALSE(fs::exists(m_scheduler->Spool() / "d00001-001"));
    // Destroy only queues a top-level window for deletion; the yield gives the event loop a turn
    // before the fixture closes the project.
    preview->Destroy();
    wxTheApp->Yield(true);
}

} // namespace
