/*
 * Drives the running application through whole project operations, such as creating, saving,
 * opening, reverting, printing and mailing, and checks the files, titles, messages and command
 * states they leave. The base fixture puts hooks in place of message boxes and file dialogs: a
 * test queues its file answers first, runs the operation, then reads the recorded texts. Derived
 * fixtures add a shell script as the mail program and, on top of it, an address book with three
 * contacts, so that a test can read what was handed over for sending. The application object is
 * shared by the tests, so the fixture closes the projects and restarts the untitled counter for
 * each one.
 */
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/printing.h"
#include "app/app/view.h"
#include "app/tests/app_modalfixture.h"
#include "app/uit/combobuttons.h"
#include "app/tests/app_projectsfixture.h"

#include "browsers/cui/calendartype.h"
#include "interchange/uab/selectcontacts.h"

#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "addressbook_engine/interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/ref.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"
#include "platform/gfx/cairodevice.h"
#include "platform/registry/registry.h"

#include "testdata/content/content.h"
#include "testdata/doc/olderproject.h"
#include "testdata/program.h"
#include "testdata/tempfolder.h"

#include "cui_repfixture.h"

#include "repository/rep/packdatabase.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"
#include "repository/rep/usercatalogue.h"

#include "platform/mail/mail.h"
#include "platform/storage/compoundfile.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/flt/structuredstorage.h"
#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "core/reg/settings.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/docview.h>
#include <wx/mdi.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// The running program with every project closed, its message boxes and file dialogs answered
// and recorded.
class AppDocumentTest : public ::testing::Test {
protected:
    // Projects left over from an earlier test are closed and the counter goes back to 1, so the
    // first new project is "Untitled-1" whatever ran before. The member hooks are installed before
    // this body runs, so a message box raised while closing is already answered by them.
    AppDocumentTest() {
        App().GetDocManager()->CloseDocuments(true);
        App().m_untitledCounter = 1;
    }
    // The projects close here, before the members are destroyed, so the hooks and the folder are
    // still in place if closing shows a message or touches a file.
    ~AppDocumentTest() override {
        app_test::CloseAllProjects();
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    // Relies on a new project becoming the active document. Null means the application refused to
    // make one, and the tests check for that before they go on.
    app_BasicDocument* New() { return App().NewProject() ? App().GetActiveDocument() : nullptr; }
    std::string Path(const char* name) const { return m_folder.File(name); }
    // The project saved under name, then closed.
    std::string Saved(const char* name) {
        // The file answer has to be queued before SaveAsDialog, which takes it while it runs. Give
        // the name with its extension: the path returned is the one queued, while saving adds a
        // missing ".qn", so "kept" would be written as "kept.qn" and the returned path would name
        // no file.
        auto* document = New();
        EXPECT_NE(document, nullptr);
        m_files.push_back({true, Path(name), false});
        EXPECT_TRUE(document->SaveAsDialog());
        // With the project closed, a later OpenProject has to read the file. Left open, it would
        // be handed back as it stands in memory.
        App().GetDocManager()->CloseDocuments(true);
        return Path(name);
    }
    // Whether a message holding text was shown.
    bool Shown(const std::string& text) const {
        // Searches every message recorded since the list was last cleared. A test that expects the
        // same text a second time has to clear m_messages in between, or the earlier message would
        // satisfy the check.
        for (const auto& message : m_messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Counts the visible MDI child frames by adding each test's bool as 0 or 1. Other children of
    // the client window fail the cast and add nothing, and without a main frame or client window
    // the count is 0.
    static int ShownProjectWindows() {
        int shown = 0;
        if (auto* frame = App().GetMainFrame(); frame && frame->GetClientWindow())
            for (auto* child : frame->GetClientWindow()->GetChildren())
                shown += dynamic_cast<wxMDIChildFrame*>(child) && child->IsShown();
        return shown;
    }

    // Declared first and therefore destroyed last, so paths in it stay usable until the hooks
    // below are gone.
    testdata::TempFolder m_folder;
    // Texts in the order the boxes were shown. Tests clear it to look at one operation alone.
    std::vector<std::string> m_messages;
    // Read anew for each box, so a test can change it between two operations. OK does not count as
    // Yes, so a yes-or-no question is not agreed to by default.
    int m_answer = ui_kIdOk; // to every message box
    // Used up from the front, one answer for each file dialog. A test can therefore check that the
    // queue is empty afterwards to prove that a dialog was asked for.
    std::deque<ui_FileDialogResult> m_files;
    // Project windows shown while each message box was up.
    std::vector<int> m_windowsBehind;
    // The hooks capture this and use the members above, so they are declared after them: those
    // members exist before the first call can come and outlive the last one.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          // Counted while the box is up, because a window that was
                                          // opened too early could be gone again by the time the
                                          // operation returns.
                                          m_windowsBehind.push_back(ShownProjectWindows());
                                          return m_answer;
                                      }};
    // An empty queue yields a default result, which the program takes as a cancelled dialog. Tests
    // use this to cancel simply by queueing nothing.
    const aim_SeamGuard m_fileHook{ui_SetFileDialogHook, [this](const ui_FileDialogRequest&) {
                                       ui_FileDialogResult answer;
                                       if (!m_files.empty()) {
                                           answer = m_files.front();
                                           m_files.pop_front();
                                       }
                                       return answer;
                                   }};
};

} // namespace

// Marking has to be repeatable, since a title may be marked again while it already carries the
// mark: "Card.qn *" with dirty set stays as it is and does not become "Card.qn * *". Clearing
// works the same way, so an unmarked title passes through unchanged.
TEST(AppTitle, ModifiedMarkIsAddedOnceAndTakenAway) {
    const struct {
        const char* title;
        bool dirty;
        const char* marked;
    } cases[] = {
        {"Card.qn", true, "Card.qn *"},       {"Card.qn *", true, "Card.qn *"},
        {"Card.qn *", false, "Card.qn"},      {"Card.qn", false, "Card.qn"},
        {"Untitled-2", true, "Untitled-2 *"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app_MarkTitle(c.title, c.dirty), c.marked) << c.title;
}

// Both projects stay open, and the fixture has set the counter to 1, so the numbers run 1 and 2. A
// new project starts with one page.
TEST_F(AppDocumentTest, NewProjectsAreNumberedUntitled) {
    auto* first = New();
    auto* second = New();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "Untitled-1");
    EXPECT_EQ(second->GetTitle(), "Untitled-2");
    EXPECT_EQ(first->GetPageCount(), 1);
}

// A project without a file name cannot be saved in place, so FileSave goes on to the file dialog.
// The chosen name "card" has no extension and becomes "card.qn" in the stored path, the title and
// on disk.
TEST_F(AppDocumentTest, SavingAnUntitledProjectAsksForANameAndAddsTheExtension) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    m_files.push_back({true, Path("card"), false});
    EXPECT_TRUE(document->FileSave());
    EXPECT_EQ(document->GetFilename().utf8_string(), Path("card.qn"));
    EXPECT_EQ(document->GetTitle(), "card.qn");
    EXPECT_TRUE(std::filesystem::exists(Path("card.qn")));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppDocumentTest, ReopenedProjectKeepsItsPages) {
    const auto path = Saved("kept.qn");
    auto* document = App().OpenProject(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "kept.qn");
    EXPECT_EQ(document->GetPageCount(), 1);
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_EQ(ShownProjectWindows(), 1);
    // Opening it again hands back the open project.
    EXPECT_EQ(App().OpenProject(path), document);
    // Handing back the open project must not list it twice either.
    EXPECT_EQ(App().GetDocuments().size(), 1u);
}

// Takes a text frame through a save and a reopen, and on the way checks that a selection command
// follows the selection: it is off in an empty project and on once the inserted frame is selected.
TEST_F(AppDocumentTest, ReopenedProjectKeepsItsTextFrame) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<app_BasicView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(App().GetRouter().Update(217).enabled) << "nothing selected";
    ASSERT_TRUE(document->GetCommandController().InsertBodyText("Spring", "Arial", 24, std::nullopt,
                                                                false, false));
    EXPECT_TRUE(App().GetRouter().Update(217).enabled) << "the new frame is selected";
    // Sent through the application's router, the way a menu choice arrives, to show that the
    // command is carried out and not merely enabled.
    EXPECT_TRUE(App().GetRouter().Send(217));
    m_files.push_back({true, Path("framed"), false});
    ASSERT_TRUE(document->SaveAsDialog());
    // Closing first makes the next open read the frame from the file and not from memory.
    App().GetDocManager()->CloseDocuments(true);

    auto* reopened = App().OpenProject(Path("framed.qn"));
    ASSERT_NE(reopened, nullptr);
    auto* context = dynamic_cast<app_BasicView*>(reopened->GetFirstView())->GetViewContext();
    // Starts at the layer the cursor manager holds as current. A default proxy stands for no
    // object, so a first child different from it shows that the layer is not empty.
    const prs_ObjectProxy layer = context->GetCursorManager()->GetCurrent(guid_LayerType);
    EXPECT_NE(doc_GetFirstChild(layer), prs_ObjectProxy()) << "the frame came back";
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppDocumentTest, AProjectOfTheOlderKindIsSavedOnlyUnderANewName) {
    const auto path = Saved("older.qn");
    // Turns the file just saved into one of the older kind, in place and under the same path.
    ASSERT_TRUE(doc_test::MakeOlderKindProject(path));
    const auto bytes = [](const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // Taken before the project is opened, so the comparison at the end covers opening, saving and
    // closing together.
    const std::string before = bytes(path);
    auto* document = App().OpenProject(path);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetModel(), nullptr);
    // The root object's GUID tells the two kinds apart: guid_RootObjectId1 here, and
    // guid_RootObjectId in the converted file at the end of the test.
    EXPECT_EQ(document->GetModel()->GetRootObject().GetGUID(), guid_RootObjectId1);

    m_files.push_back({true, Path("converted.qn"), false});
    // A plain save may not write over the older file. It shows the conversion message and
    // continues as Save As, which uses up the queued name.
    EXPECT_TRUE(document->FileSave());
    EXPECT_TRUE(Shown("converted to the latest version"));
    EXPECT_TRUE(m_files.empty()); // Save As asked for the name
    EXPECT_EQ(document->GetFilename().utf8_string(), Path("converted.qn"));
    // Closed before the bytes are read again, so that anything written on closing would show up as
    // a difference too.
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_EQ(bytes(path), before);
    auto* converted = App().OpenProject(Path("converted.qn"));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetPageCount(), 1);
    EXPECT_EQ(converted->GetModel()->GetRootObject().GetGUID(), guid_RootObjectId);
}

TEST_F(AppDocumentTest, ReadOnlyProjectSavesOnlyUnderANewName) {
    const auto path = Saved("locked.qn");
    // Reports this one path as not writable and every other path as writable, so the test does not
    // depend on the file's permissions or on the user who runs it.
    const aim_SeamGuard readOnly{app_SetWritableTest,
                                 [path](const std::filesystem::path& p) { return p != path; }};
    auto* document = App().OpenProject(path);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsReadOnly());
    EXPECT_EQ(document->GetTitle(), "locked.qn (Read Only)");
    // Refreshing the views sets the title again, and the read-only suffix must not be added a
    // second time.
    document->UpdateAllViews();
    EXPECT_EQ(document->GetTitle(), "locked.qn (Read Only)");
    EXPECT_FALSE(document->FileSave());
    EXPECT_TRUE(Shown("marked as read-only"));
    // Save As onto the read-only file itself, chosen without its extension, is refused too.
    m_messages.clear();
    // "locked" turns into "locked.qn", the read-only file. The check therefore has to look at the
    // completed name: tested as typed, "locked" would pass as writable.
    m_files.push_back({true, Path("locked"), false});
    EXPECT_FALSE(document->SaveAsDialog());
    EXPECT_TRUE(Shown("marked as read-only"));
    m_files.push_back({true, Path("free.qn"), false});
    EXPECT_TRUE(document->SaveAsDialog());
    // After a save under a writable name the project belongs to the new file, so its read-only
    // state ends along with the old name.
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_EQ(document->GetFilename().utf8_string(), Path("free.qn"));
}

// The link and the open project have different path texts but are one file, so comparing the texts
// is not enough. Were the save let through, it would write over a file that another open project
// is using.
TEST_F(AppDocumentTest, SaveAsOntoAnOpenProjectThroughALinkIsRefused) {
    const auto path = Saved("open.qn");
    ASSERT_NE(App().OpenProject(path), nullptr);
    std::filesystem::create_symlink(path, Path("link.qn"));
    auto* other = New();
    ASSERT_NE(other, nullptr);
    m_files.push_back({true, Path("link.qn"), false});
    EXPECT_FALSE(other->SaveAsDialog());
    EXPECT_TRUE(Shown("That file is already open."));
    // A refused save leaves the project without a name, so the next save asks again.
    EXPECT_TRUE(other->GetFilename().empty());
}

TEST_F(AppDocumentTest, OpeningACopyGivesAnUntitledProjectAndLeavesTheFile) {
    const auto path = Saved("original.qn");
    const auto before = std::filesystem::last_write_time(path);
    // A start value other than 1 shows that the copy takes its number from the counter, giving
    // "Untitled-5".
    App().m_untitledCounter = 5;
    App().m_openCopy = true;
    auto* copy = App().OpenProject(path);
    // Cleared before the assertion, because a failing ASSERT leaves the test at once and the flag
    // would otherwise stay set in the shared application object for later opens.
    App().m_openCopy = false;
    ASSERT_NE(copy, nullptr);
    // Its content was never saved, so it is marked as modified.
    EXPECT_EQ(copy->GetTitle(), "Untitled-5 *");
    EXPECT_TRUE(copy->GetFilename().empty());
    EXPECT_FALSE(copy->IsReadOnly());
    EXPECT_EQ(copy->GetPageCount(), 1);
    // The unchanged write time shows that opening the copy did not write to the original.
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(AppDocumentTest, AProjectAnotherProgramHasOpenGivesTheSharingMessage) {
    const auto path = Saved("shared.qn");
    // Keeps the file open for reading in place of the other program. While this object lives,
    // opening the project ends in a sharing violation.
    auto held = storage_File::Open(path, storage_Access::Read);
    ASSERT_NE(held.object, nullptr);
    m_messages.clear();
    EXPECT_EQ(App().OpenProject(path), nullptr);
    // A fatal check, since the next line reads the first message and needs it to be there.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], flt_StatusText(storage_Status::ShareViolation));
    // Letting go of the file ends the conflict. The same path then opens without a message, so the
    // refusal came from the sharing and not from the file's content.
    held.object.reset();
    m_messages.clear();
    EXPECT_NE(App().OpenProject(path), nullptr);
    EXPECT_TRUE(m_messages.empty());
}

// Three causes lead to the same refusal: a file with the right extension but the wrong content, a
// file with another extension, and "missing.qn", which is never created.
TEST_F(AppDocumentTest, FilesThatAreNoProjectsAreRefusedWithTheProductName) {
    std::ofstream(Path("junk.qn")) << "not a compound file";
    std::ofstream(Path("notes.txt")) << "text";
    std::ofstream(Path("photo.png")) << "picture";
    for (const auto* name : {"junk.qn", "notes.txt", "missing.qn"}) {
        m_messages.clear();
        m_windowsBehind.clear();
        EXPECT_EQ(App().OpenProject(Path(name)), nullptr) << name;
        EXPECT_TRUE(Shown("It is not a valid Quillan project")) << name;
        // Equality with a list holding a single 0 checks two things: exactly one box was shown,
        // and no project window was visible behind it.
        EXPECT_EQ(m_windowsBehind, std::vector<int>{0}) << name << ": no window behind it";
    }
    // A picture is no project either, but it goes to the import dialog (cancelled here) unrefused.
    m_messages.clear();
    EXPECT_EQ(App().OpenProject(Path("photo.png")), nullptr);
    EXPECT_FALSE(Shown("It is not a valid Quillan project"));
    EXPECT_TRUE(App().GetDocuments().empty());
}

TEST_F(AppDocumentTest, ACalendarAsksForItsDatesAndCancelOpensNothingSilently) {
    using namespace std::chrono;
    auto* document = New();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetModel(), nullptr);
    const auto settings = document->GetModel()->GetSettingsObject();
    // These two settings make the saved project a calendar of kind 2, the value the dialog reports
    // through GetKind further down. They are set before saving so that the reopened file carries
    // them.
    ASSERT_TRUE(prs_SetStringByProxy(settings, pk_templateid, guid_CalendarDocType.GetString()));
    ASSERT_TRUE(prs_SetShortByProxy(settings, pk_templatedata1, 2));
    m_files.push_back({true, Path("calendar.qn"), false});
    ASSERT_TRUE(document->SaveAsDialog());
    App().GetDocManager()->CloseDocuments(true);
    m_messages.clear();

    // Starts at a value the dialog is not expected to give, so a handler that did not run cannot
    // pass for one that read the kind.
    int kind = -1;
    {
        // The handler runs while OpenProject waits in the modal dialog, so it has to be in place
        // before the call. The block ends its life before the handler for the second dialog is set
        // up.
        app_test::ModalAnswer<cui_CalendarType> cancel([&](cui_CalendarType& dialog) {
            kind = dialog.GetKind();
            // Control 2 cancels the dialog, and control 1 accepts it in the second half of the
            // test.
            app_test::PressControl(dialog, 2);
        });
        // Cancelling is the user's choice and not an error, so the result is null with no message
        // and no project left open.
        EXPECT_EQ(App().OpenProject(Path("calendar.qn")), nullptr);
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(kind, 2);
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_TRUE(App().GetDocuments().empty());

    // Written out as std::chrono::day because the variable being declared is itself called day,
    // and its name already hides the other one inside its own initializer.
    const typ_DateTime day(sys_days(year(2027) / month(3) / std::chrono::day(9)));
    app_test::ModalAnswer<cui_CalendarType> ok([&](cui_CalendarType& dialog) {
        dialog.SelectDay(day);
        app_test::PressControl(dialog, 1);
    });
    auto* opened = App().OpenProject(Path("calendar.qn"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ok.Answered());
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    // The reopened model's template object reads the dates back from the project, which shows that
    // the choice in the dialog reached the model.
    auto* type = opened->GetModel()->GetTemplate().GetObject();
    ASSERT_NE(type, nullptr);
    tpl_Data data;
    typ_DateTime first, last;
    ASSERT_TRUE(type->GetTemplateData(*opened->GetModel(), data));
    ASSERT_TRUE(data.GetDates(first, last));
    // One day was picked, so the range begins and ends on it.
    EXPECT_EQ(first.GetOleDate(), day.GetOleDate());
    EXPECT_EQ(last.GetOleDate(), day.GetOleDate());
}

// The folder in the chosen path does not exist, so the file cannot be created. The project must
// not take on the name of a file that was never written.
TEST_F(AppDocumentTest, AFailedSaveSaysSoAndKeepsTheProjectUntitled) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    m_files.push_back({true, Path("no/such/folder/x.qn"), false});
    EXPECT_FALSE(document->SaveAsDialog());
    EXPECT_TRUE(Shown("Unable to save project."));
    EXPECT_TRUE(document->GetFilename().empty());
}

TEST_F(AppDocumentTest, ASaveThatFailsAddsNoRecentFileAndAGoneRecentFileLeavesTheList) {
    const auto listed = [&](const std::string& path) {
        // Fetches the list on each call, so the same check can be used before and after the list
        // changes.
        const auto& files = App().GetRecentFiles().GetFiles();
        return std::find(files.begin(), files.end(), path) != files.end();
    };
    auto* document = New();
    ASSERT_NE(document, nullptr);
    m_files.push_back({true, Path("no/such/folder/x.qn"), false});
    EXPECT_FALSE(document->SaveAsDialog());
    EXPECT_FALSE(listed(Path("no/such/folder/x.qn")));

    const std::string saved = Saved("gone.qn");
    ASSERT_TRUE(listed(saved));
    // The command sent below stands for the first entry, so the saved file has to be at the front
    // or another file would be opened.
    ASSERT_EQ(App().GetRecentFiles().GetFiles().front(), saved);
    std::filesystem::remove(saved);
    m_messages.clear();
    // Chooses the first recent file after it has been deleted. Opening fails, the user is told,
    // and the entry is dropped so that it cannot fail the same way again.
    App().GetRouter().Send(app_RecentFileList::kFirstCommand);
    EXPECT_FALSE(m_messages.empty()) << "the failure is told";
    EXPECT_FALSE(listed(saved));
}

TEST_F(AppDocumentTest, FileDialogsHaveTheirTitlesAndSaveAsStartsAtTheProject) {
    std::vector<ui_FileDialogRequest> asked;
    // Takes the place of the fixture's file hook for this test. It answers from the same queue but
    // also keeps a copy of each request, so that titles and starting places can be checked.
    const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest& request) {
                                  asked.push_back(request);
                                  ui_FileDialogResult answer;
                                  if (!m_files.empty()) {
                                      answer = m_files.front();
                                      m_files.pop_front();
                                  }
                                  return answer;
                              }};
    // Nothing is queued, so this dialog is cancelled. Its request is recorded all the same.
    App().OnFileOpen();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Open");

    auto* document = New();
    ASSERT_NE(document, nullptr);
    m_files.push_back({true, Path("card"), false});
    ASSERT_TRUE(document->SaveAsDialog());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].title, "Save As");
    EXPECT_EQ(asked[1].fileName, "Untitled-1");
    EXPECT_EQ(asked[1].folder, App().GetDocumentsFolder().string());
    // Cancelled for want of an answer, yet the request shows that a saved project proposes its own
    // name and folder: "card.qn" in the test's folder instead of the title in the documents
    // folder.
    EXPECT_FALSE(document->SaveAsDialog());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].fileName, "card.qn");
    EXPECT_EQ(asked[2].folder, m_folder.Path().string());

    // A new project starts where projects were last saved or opened while that folder is there.
    auto* other = New();
    ASSERT_NE(other, nullptr);
    const std::string gone = Path("gone");
    // The first pair names a folder that exists and is used as it is. The second names one that
    // was never created, so the dialog falls back to the documents folder.
    for (const auto& [folder, expected] :
         {std::pair{m_folder.Path().string(), m_folder.Path().string()},
          std::pair{gone, App().GetDocumentsFolder().string()}}) {
        ASSERT_TRUE(prf_SetSaveAndOpenFolder(folder));
        asked.clear();
        EXPECT_FALSE(other->SaveAsDialog());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].folder, expected);
    }
    // Set back so that later dialogs do not start from a folder this test stored.
    ASSERT_TRUE(prf_SetSaveAndOpenFolder(""));
}

TEST_F(AppDocumentTest, FileOpenWithoutTheHookShowsTheDialogWithItsPreviewPanel) {
    // An empty hook takes the fixture's one out of the way, so the real dialog comes up for this
    // test.
    const aim_SeamGuard shown{ui_SetFileDialogHook, ui_FileDialogHook()};
    bool found = false;
    wxTimer timer;
    int tries = 0;
    // OnFileOpen does not return while the dialog is up, so the checks and the click have to come
    // from a timer that fires inside the dialog's own event loop.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            // Finds the first ui_Panel among the dialog's direct children, or null if there is
            // none, which leaves found false.
            auto* panel = [&]() -> ui_Panel* {
                for (wxWindow* child : dialog->GetChildren())
                    if (auto* p = dynamic_cast<ui_Panel*>(child))
                        return p;
                return nullptr;
            }();
            // Stored in a variable and tested after the dialog has closed, so a mismatch here
            // still goes on to the cancel click and does not leave the dialog waiting.
            found = panel && panel->GetTemplateId() == 4143 && panel->GetControl(5421) &&
                    dialog->GetTitle() == "Open";
            auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->GetLabel(), "Cancel");
            // A click made by hand and sent to the button, which ends the modal loop and lets
            // OnFileOpen return.
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(cancel);
            cancel->ProcessWindowEvent(click);
            return;
        }
        // The dialog may not be up at the first attempt. Up to 199 further ones follow, 20 ms
        // apart, about four seconds in all.
        if (++tries < 200)
            timer.StartOnce(20);
    });
    // Has to be started before OnFileOpen, which blocks until the dialog closes.
    timer.StartOnce(50);
    const auto before = App().GetDocuments().size();
    App().OnFileOpen();
    EXPECT_TRUE(found);
    EXPECT_EQ(App().GetDocuments().size(), before);
}

TEST_F(AppDocumentTest, TheSaveQuestionNamesTheProjectWithoutItsMark) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    // Sets the modified state and the marked title directly, so the question has a mark to leave
    // out.
    document->Modify(true);
    document->SetTitle("Untitled-1 *");
    std::vector<ui_MessageBoxRequest> asked;
    const aim_SeamGuard answer{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                   asked.push_back(request);
                                   return int(ui_kIdNo);
                               }};
    EXPECT_TRUE(document->OnSaveModified());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Save changes to Untitled-1?");
    EXPECT_EQ(asked[0].buttons, ui_MessageBoxButtons::YesNoCancel);
    // Answering No gives up the changes and clears the modified state, so the project can close
    // without the question coming again.
    EXPECT_FALSE(document->IsModified());
}

// A threshold of 0 switches the question off, however high the count: 0 and 50 ask nothing.
// Otherwise the count has to exceed the threshold, so with 10 a count of 10 is silent and 11 asks.
TEST_F(AppDocumentTest, CompactionIsAskedOnlyPastTheThreshold) {
    const struct {
        std::uint32_t threshold;
        std::uint32_t count;
        bool asked;
    } cases[] = {{0, 50, false}, {10, 10, false}, {10, 11, true}, {10, 3, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", c.threshold));
        ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragCount", c.count));
        m_messages.clear();
        App().InitializeRepository();
        EXPECT_EQ(Shown("compact the user database"), c.asked) << c.threshold << " " << c.count;
        // The answer here is not Yes, so the count stays for the next start.
        EXPECT_EQ(reg_GetDefragCount(), c.count);
    }
    // Back to 0, which switches the question off for start-ups in later tests.
    reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", 0);
}

// Runs the compaction three ways: declined, failing at the rename, and succeeding. The success
// replaces the catalogue and sets the count to 0; the other two leave both the file and the count
// of 11 as they were.
TEST_F(AppDocumentTest, YesCompactsTheUserCatalogueAndOnlyASuccessResetsTheCount) {
    testdata::InstallStarterContent(QN_CONTENT_DIR);
    const std::filesystem::path catalogue = App().GetDataFolder() / testdata::kUserCatalogueFile;
    rep_CreateUserCatalogue(catalogue);
    const auto Bytes = [&] {
        std::ifstream file(catalogue, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // A file put in place by a rename has another inode than the one it replaces, so this tells a
    // replaced catalogue from one that was left alone, even if their bytes were equal.
    const auto Inode = [&] {
        struct stat info {};
        ::stat(catalogue.c_str(), &info);
        return info.st_ino;
    };
    struct Case {
        const char* name;
        int answer;
        // Null leaves the ordinary rename in use. The failing case supplies a function that
        // returns -1 without touching any file.
        rep_CompactDatastore::RenameFunction rename;
        bool compacted; // the catalogue was replaced by its compacted copy
    };
    const Case cases[] = {
        {"no", ui_kIdNo, nullptr, false},
        {"failed rename", ui_kIdYes, [](const char*, const char*) { return -1; }, false},
        {"yes", ui_kIdYes, nullptr, true},
    };
    ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", 10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a success resets it. With the threshold at 10, a count
        // of 11 is the lowest that brings up the question.
        ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragCount", 11));
        const std::string before = Bytes();
        const auto inode = Inode();
        m_answer = c.answer;
        // The replacement is in force just for this start-up and is taken out again straight
        // after, before any check runs.
        const auto previous = rep_CompactDatastore::InstallRename(c.rename);
        App().InitializeRepository();
        rep_CompactDatastore::InstallRename(previous);
        EXPECT_TRUE(Shown("compact the user database"));
        EXPECT_EQ(reg_GetDefragCount(), c.compacted ? 0u : 11u);
        EXPECT_EQ(Inode() != inode, c.compacted);
        if (!c.compacted) {
            EXPECT_EQ(Bytes(), before);
        }
        // Whatever the outcome, the catalogue must still open as a database, so a failed
        // compaction may not leave a damaged file behind.
        EXPECT_NO_THROW({ db_Database opened(catalogue, db_OpenMode::ReadOnly); });
    }
    reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", 0);
}

TEST_F(AppDocumentTest, StartUpFindsThePacksOfTheOlderProductLine) {
    constexpr const char* kOlderPack = "B1000000-0000-0000-0000-00000000000B";
    cuitest::PackFolder packs;
    // Registers the pack under the older line's registry key, the place where start-up is expected
    // to look in addition to its own.
    packs.Write({kOlderPack, "Older", "", "", "D9000000-0000-0000-0000-00000000000D", "/nowhere",
                 false},
                "SOFTWARE\\Halvorn Tessary\\Quillan\\ContentPacks", kRegAbsolute);
    // Compares with exactly one, so a pack that was picked up twice fails just as a missing one
    // does.
    const auto Known = [&] {
        const auto& records =
            rep_Repository::Get()->GetContentPackDatabase()->GetList().Records();
        return std::ranges::count_if(records, [&](const auto& record) {
                   return record.GetId() == typ_GUID(kOlderPack);
               }) == 1;
    };
    // Checked first, so that finding the pack afterwards can be put down to InitializeRepository.
    ASSERT_FALSE(Known());
    App().InitializeRepository();
    EXPECT_TRUE(Known());
}

TEST_F(AppDocumentTest, ViewShowsThePageFittedInTheWindowAndFitsItAgainWhenResized) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<app_BasicView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);
    ASSERT_TRUE(view->IsFitInWindow());
    // Calls OnSize and DrawView itself and so does not wait for the window system to deliver the
    // events. The zoom is read after drawing, as a whole percentage.
    const auto paintAt = [&](wxSize size) {
        view->GetWindow()->SetClientSize(size);
        view->OnSize(size);
        view->DrawView();
        return view->GetViewContext()->GetZoom();
    };
    const std::int32_t small = paintAt({200, 300});
    const std::int32_t large = paintAt({400, 600});
    // A letter page is 816 x 1056 pixels at 100 %; the width is the tighter, with 5 % room.
    EXPECT_EQ(large, static_cast<std::int32_t>(400 * 100 / (816 * 1.05)));
    EXPECT_LT(small, large);
    auto& front = view->GetWindow()->GetFrontImage();
    const gfx_Pixel paper{255, 255, 255, 255};
    const gfx_Pixel workspace{171, 171, 171, 255};
    // At 46 % the page is about 375 pixels wide in a window of 400, which leaves some 12 on either
    // side. The middle is therefore paper, while x = 2 and x = 397 fall on the workspace.
    EXPECT_EQ(front.GetPixel(200, 300), paper);
    EXPECT_EQ(front.GetPixel(2, 2), workspace);
    EXPECT_EQ(front.GetPixel(397, 300), workspace);
}

TEST_F(AppDocumentTest, TheToolbarsGiveTheFocusBackToTheActiveView) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<app_BasicView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    // A control outside the view takes the focus first, so there is something for the call to take
    // it back from.
    auto* other = new wxTextCtrl(App().GetTopWindow(), wxID_ANY);
    other->SetFocus();
    uit_FocusActiveView();
    // The focus change may need events to be handled first, so the loop yields up to twenty times
    // and stops as soon as the view's window has the focus.
    for (int i = 0; i < 20 && wxWindow::FindFocus() != view->GetWindow(); ++i)
        wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), view->GetWindow());
    other->Destroy();
}

// Empty files are enough to occupy a name. With nothing there the result is "a Project.qn", then
// "a Project 1.qn", then "a Project 2.qn".
TEST(AppFreeFileName, ThePlainNameIsTriedFirstThenTheCounters) {
    testdata::TempFolder folder;
    const auto name = [&](const char* file) { return folder.Path() / file; };
    EXPECT_EQ(app_MakeFreeFileName(folder.Path(), "a Project", "qn"), name("a Project.qn"));
    std::ofstream(name("a Project.qn")) << "";
    EXPECT_EQ(app_MakeFreeFileName(folder.Path(), "a Project", "qn"), name("a Project 1.qn"));
    std::ofstream(name("a Project 1.qn")) << "";
    EXPECT_EQ(app_MakeFreeFileName(folder.Path(), "a Project", "qn"), name("a Project 2.qn"));
    // Occupies the remaining counters up to 1000. The function then gives up and returns an empty
    // path, although "a Project 1001.qn" would still be free, so callers have to be ready for an
    // empty result.
    for (int n = 2; n <= 1000; ++n)
        std::ofstream(folder.Path() / ("a Project " + std::to_string(n) + ".qn")) << "";
    EXPECT_TRUE(app_MakeFreeFileName(folder.Path(), "a Project", "qn").empty());
}

namespace {

// The project commands with a stand-in mail program named by QN_MAIL_COMMAND that records its
// arguments, one a line, and exits with the status written into the file "status".
class AppProjectCommandsTest : public AppDocumentTest {
protected:
    // Writes the script into the fixture's folder, which the base class has already made. The
    // paths stand in single quotes inside the script, so a space in the folder's name does no
    // harm. The status starts at 0, meaning success; a test rewrites that file to make the program
    // fail.
    AppProjectCommandsTest() {
        const auto command = m_folder.Path() / "mailer";
        std::ofstream(command) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << Path("argv") << "'\nexit $(cat '" << Path("status") << "')\n";
        // The script has to be executable by its owner before it can be run as a command.
        std::filesystem::permissions(command, std::filesystem::perms::owner_all);
        std::ofstream(Path("status")) << 0;
        setenv("QN_MAIL_COMMAND", command.c_str(), 1);
    }
    // The environment belongs to the whole process, so the name is taken out again before another
    // test runs.
    ~AppProjectCommandsTest() override { unsetenv("QN_MAIL_COMMAND"); }

    static app_BasicView* ViewOf(app_BasicDocument* document) {
        return dynamic_cast<app_BasicView*>(document->GetFirstView());
    }
    // A command the view does not handle counts as disabled, the same as one it handles and turns
    // off.
    static bool Enabled(app_BasicView* view, std::uint32_t id) {
        ui_CommandUpdate update;
        return view->HandleUpdate(id, update) && update.enabled;
    }
    // Gives an empty list if the mail program did not run, since the file is then missing and no
    // line can be read.
    std::vector<std::string> Arguments() const {
        std::ifstream text(Path("argv"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
};

} // namespace

TEST_F(AppProjectCommandsTest, SendingTheProjectMailsACopyAndLeavesTheProjectAsItWas) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // A second page and the modified state give the project something unsaved, so the checks at
    // the end can show that sending neither saved it nor dropped the change.
    ASSERT_TRUE(document->GetCommandController().AddPage());
    document->UpdateModifiedMark(true);
    ASSERT_TRUE(document->IsModified());
    const wxString title = document->GetTitle();
    // The plain name and the first counter are taken.
    const auto data = App().GetDataFolder();
    const auto plain = data / "Untitled-1 Project.qn";
    const auto first = data / "Untitled-1 Project 1.qn";
    std::ofstream(plain) << "";
    std::ofstream(first) << "";

    ASSERT_TRUE(Enabled(view, 5851));
    EXPECT_TRUE(view->HandleCommand(5851));
    const auto argv = Arguments();
    // The four words checked next, followed by the path of the attached file. No recipients
    // follow, as none were picked.
    ASSERT_EQ(argv.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 4),
              (std::vector<std::string>{"--utf8", "--subject", "Email Greeting", "--attach"}));
    EXPECT_EQ(std::filesystem::path(argv[4]).filename(), "Untitled-1 Project 2.qn");
    // The attached file is still there after the command, while the file of the same name in the
    // data folder is gone. What is mailed is thus a copy kept elsewhere, and the working file is
    // cleaned up.
    EXPECT_GT(std::filesystem::file_size(argv[4]), 0u);
    EXPECT_FALSE(std::filesystem::exists(data / "Untitled-1 Project 2.qn"));
    EXPECT_TRUE(document->GetFilename().empty());
    EXPECT_EQ(document->GetTitle(), title);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPageCount(), 2);
    EXPECT_TRUE(m_messages.empty());
    // The data folder is the application's and not the fixture's, so the two placeholder files are
    // removed by hand.
    std::filesystem::remove(plain);
    std::filesystem::remove(first);
}

TEST_F(AppProjectCommandsTest, AFailingMailProgramSaysSoAndNoneDisablesTheSendCommands) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // The script now exits with 2. The command still counts as handled; the failure reaches the
    // user as a message, and the working copy is removed just as after a success.
    std::ofstream(Path("status")) << 2;
    EXPECT_TRUE(view->HandleCommand(5851));
    EXPECT_TRUE(Shown("Unable to connect to the email system."));
    EXPECT_FALSE(std::filesystem::exists(App().GetDataFolder() / "Untitled-1 Project.qn"));

    EXPECT_TRUE(Enabled(view, 5829));
    // Names a program that does not exist. With no mail program to run, the send button and both
    // send commands are turned off.
    setenv("QN_MAIL_COMMAND", Path("absent").c_str(), 1);
    EXPECT_FALSE(Enabled(view, 5829));
    EXPECT_FALSE(Enabled(view, 5851));
    EXPECT_FALSE(Enabled(view, 5850));
}

TEST_F(AppProjectCommandsTest, TheGreetingMailsAnAnimatedPictureUnderAFreeNameAndRemovesIt) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // The greeting needs something on the page to show; an empty page makes it fail, as a later
    // test checks.
    ASSERT_TRUE(document->GetCommandController().InsertTitleText2(
        guid_LayerType.GetString(), "Hello", "DejaVu Serif", true, 24, std::nullopt));
    const auto data = App().GetDataFolder();
    const struct {
        std::vector<const char*> taken;
        const char* sent;
    } cases[] = {
        {{}, "Untitled-1 Greeting.gif"},
        {{"Untitled-1 Greeting.gif", "Untitled-1 Greeting 1.gif"}, "Untitled-1 Greeting 2.gif"},
    };
    // With no name taken the picture gets the plain name. With the plain name and counter 1 taken
    // it gets counter 2. In both rounds the picture is gone from the data folder once the command
    // returns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        for (const char* name : c.taken)
            std::ofstream(data / name) << "";
        ASSERT_TRUE(Enabled(view, 5850));
        EXPECT_TRUE(view->HandleCommand(5850));
        const auto argv = Arguments();
        ASSERT_EQ(argv.size(), 5u);
        EXPECT_EQ(argv[2], "Email Greeting");
        EXPECT_EQ(std::filesystem::path(argv[4]).filename(), c.sent);
        EXPECT_FALSE(std::filesystem::exists(data / c.sent));
        EXPECT_TRUE(m_messages.empty());
        for (const char* name : c.taken)
            std::filesystem::remove(data / name);
    }

    // A refused hand-over sends nothing and leaves no file.
    std::filesystem::remove(Path("argv"));
    // Refuses every action. Both commands still report themselves as handled, and a refusal shows
    // no message because nothing went wrong.
    const app_ActionPermission previous = app_SetActionPermission([](std::int32_t) { return false; });
    EXPECT_TRUE(view->HandleCommand(5850));
    EXPECT_TRUE(view->HandleCommand(5851));
    // Put back by hand, as no guard object does it here.
    app_SetActionPermission(previous);
    EXPECT_FALSE(std::filesystem::exists(Path("argv")));
    EXPECT_FALSE(std::filesystem::exists(data / "Untitled-1 Greeting.gif"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppProjectCommandsTest, AGreetingThatCannotBeWrittenSays363) {
    auto* document = New(); // nothing on its page to show
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // Fails before anything is sent: the message appears, the mail program is not started and no
    // picture is left in the data folder.
    EXPECT_TRUE(view->HandleCommand(5850));
    EXPECT_TRUE(Shown("Unable to create the greeting."));
    EXPECT_FALSE(std::filesystem::exists(Path("argv")));
    EXPECT_FALSE(std::filesystem::exists(App().GetDataFolder() / "Untitled-1 Greeting.gif"));
}

namespace {

// The send commands with the address book engine registered and a book of three contacts named
// as the machine's database.
class AppSendToContactsTest : public AppProjectCommandsTest {
protected:
    // Registers the address book server, creates an empty book with its own tool, names that book
    // in the registry and fills it through the COM interfaces. The order matters, since the object
    // can be created only once its server is registered, and the book must exist before it is
    // opened.
    AppSendToContactsTest() {
        EXPECT_EQ(testdata::RunProgram(m_folder, {QN_REGSVR, QN_ADDRESSBOOK_SERVER}).exitCode, 0);
        const std::string book = Path("book.db");
        EXPECT_EQ(testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", book}).exitCode, 0);
        registry_Key key;
        EXPECT_EQ(registry_Key::Create(registry_Root::LocalMachine,
                                       "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database",
                                       key),
                  registry_Status::Ok);
        // The terminating null is part of the stored value: path.size() counts it, so the registry
        // data is one byte longer than the visible text.
        const std::string path = book + '\0';
        EXPECT_EQ(key.SetValue("Path", kRegistryTypeString,
                               {reinterpret_cast<const std::uint8_t*>(path.data()), path.size()}),
                  registry_Status::Ok);
        com_Ref<IAddressBook> editor;
        EXPECT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAddressBook, editor.VoidOut()),
                  S_OK);
        // Starts at 0, so a missing editor or a failed open both show up in the check below.
        std::int32_t opened = 0;
        if (editor)
            editor->Open(com_BstrPtr(com_BstrFromUtf8(book)).get(), &opened);
        EXPECT_EQ(opened, 1);
        for (const auto& [first, last, address] :
             {std::array<const char*, 3>{"Ann", "Smith", "ann@example.org"},
              {"Bo", "Zeller", "bo@example.org"},
              {"Cy", "Young", "cy@example.org"}}) {
            com_Ref<IAddressEntry> entry;
            com_Ref<IPropertySet> values;
            // The tests run from left to right and stop at the first failure, so a missing editor
            // or entry is not used by the calls after it.
            if (!editor || editor->NewEntry(entry.Out()) != S_OK ||
                entry->GetProperties(values.Out()) != S_OK) {
                ADD_FAILURE() << "no new entry";
                return;
            }
            for (const auto& [name, text] : {std::pair{"Firstname", first},
                                             {"Lastname", last},
                                             {"EmailAddress", address}}) {
                VARIANT value;
                value.vt = VT_BSTR;
                value.bstrVal = com_BstrFromUtf8(text);
                // The variant object takes over the string made just above, so it is not freed
                // separately here.
                const com_Variant owned = com_Variant::Adopt(value);
                std::int32_t done = 0;
                values->SetProperty(com_BstrPtr(com_BstrFromUtf8(name)).get(), owned.Get(), &done);
            }
            std::int32_t saved = 0;
            // Each entry is saved on its own, and the flag has to come back as 1 for it to count
            // as stored.
            entry->Save(&saved);
            EXPECT_EQ(saved, 1);
        }
    }
};

} // namespace

TEST_F(AppSendToContactsTest, ThePickedContactsGoWithTheMailAndACancelledPickerSendsNothing) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(document->GetCommandController().InsertTitleText2(
        guid_LayerType.GetString(), "Hello", "DejaVu Serif", true, 24, std::nullopt));
    const auto data = App().GetDataFolder();
    const struct {
        std::uint32_t command;
        std::uint32_t button; // in the picker: Send or Cancel
        std::vector<std::string> recipients;
        const char* file; // in the data folder while it is sent
    } cases[] = {
        {5850, 2, {}, "Untitled-1 Greeting.gif"},
        {5851, 2, {}, "Untitled-1 Project.qn"},
        {5850, 1, {"ann@example.org", "bo@example.org"}, "Untitled-1 Greeting.gif"},
        {5851, 1, {"ann@example.org", "bo@example.org"}, "Untitled-1 Project.qn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.button));
        // Each round starts without a record, so the file's presence afterwards speaks for this
        // round alone.
        std::filesystem::remove(Path("argv"));
        std::size_t rows = 0;
        app_test::ModalAnswer<uab_SelectContactsDlg> answer([&](uab_SelectContactsDlg& picker) {
            wxListCtrl* list = picker.GetList();
            rows = static_cast<std::size_t>(list->GetItemCount());
            // The picker lists by last name, Smith, Young, Zeller, and not in the order of entry.
            // Rows 0 and 2 are therefore Ann and Bo, which gives the two addresses expected above.
            list->CheckItem(0, true); // Smith
            list->CheckItem(2, true); // Zeller, after Young
            app_test::PressControl(picker, c.button);
        });
        ASSERT_TRUE(Enabled(view, c.command));
        EXPECT_TRUE(view->HandleCommand(c.command));
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(rows, 3u);
        // Holds for both buttons: the file made for sending is removed whether the picker was
        // accepted or cancelled.
        EXPECT_FALSE(std::filesystem::exists(data / c.file));
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        if (c.button != 1) {
            EXPECT_FALSE(std::filesystem::exists(Path("argv")));
            continue;
        }
        const auto argv = Arguments();
        // The recipients come after the five arguments of a plain send, one argument each, so two
        // contacts make seven.
        ASSERT_EQ(argv.size(), 5 + c.recipients.size());
        EXPECT_EQ(std::filesystem::path(argv[4]).filename(), c.file);
        EXPECT_EQ(std::vector<std::string>(argv.begin() + 5, argv.end()), c.recipients);
    }
}

TEST_F(AppSendToContactsTest, MailMergeFromTheAddressBookPrintsTheMergedPagesAsAReport) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // Printing on one side makes the expected count simple: three contacts give three merged
    // pages.
    ASSERT_TRUE(prs_SetBoolByProxy(document->GetModel()->GetSettingsObject(), pk_isdoublesided,
                                   false));
    ASSERT_TRUE(document->GetCommandController().InsertTitleText2(
        guid_LayerType.GetString(), "Dear <<Last Name>>", "DejaVu Serif", true, 24, std::nullopt));
    std::vector<app_PrintDialogRequest> printed;
    // Records what would be printed and answers with a default result, which cancels, so nothing
    // reaches a printer.
    const aim_SeamGuard print{app_SetPrintDialogHook, [&](const app_PrintDialogRequest& request) {
                                  printed.push_back(request);
                                  return app_PrintDialogResult{}; // Cancel
                              }};
    // Refuses a button that is missing or disabled, since an event sent by hand would reach a
    // disabled one too. The false result lets the caller close the wizard.
    const auto press = [](wxWindow& window, std::uint32_t id) {
        auto* button = dynamic_cast<wxButton*>(window.FindWindow(ui_ToWindowId(id)));
        if (!button || !button->IsEnabled()) {
            ADD_FAILURE() << "no button " << id << " to press";
            return false;
        }
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        return true;
    };
    // The address book, past the matching to the records; Select All; Finish: each click from
    // the wizard's own loop, as a person's clicks come, once the one before has been handled.
    const std::uint32_t clicks[] = {ui_kSheetNext, 25032, ui_kSheetFinish};
    // Held as a std::function because it calls itself by name. It has to outlive the wizard's
    // loop, since the queued calls refer to it.
    std::function<void(wxDialog&, std::size_t)> click = [&](wxDialog& window, std::size_t next) {
        if (!press(window, clicks[next])) {
            // Without this a failed step would leave the wizard open and the test waiting for
            // ever.
            window.EndModal(wxID_CANCEL);
            return;
        }
        // The index is captured by value because the queued call runs after this one has returned.
        if (next + 1 < std::size(clicks))
            wxTheApp->CallAfter([&, next] { click(window, next + 1); });
    };
    app_test::ModalAnswer<wxDialog> wizard([&](wxDialog& window) { click(window, 0); });
    ASSERT_TRUE(App().GetRouter().Update(197).enabled);
    EXPECT_TRUE(App().GetRouter().Send(197));
    ASSERT_TRUE(wizard.Answered());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].printMode, 5) << "merged pages";
    EXPECT_EQ(printed[0].lastPage, 3) << "a page for each contact";
    // Cancelling the print dialog also lets go of the merged report, so the project is not left
    // with one active.
    EXPECT_FALSE(document->IsReportActive());
}

TEST_F(AppProjectCommandsTest, RevertBringsBackTheSavedPagesAfterOk) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(document->GetCommandController().AddPage());
    document->UpdateModifiedMark(true);
    // Revert needs both a saved file to go back to and changes to give up. The three checks on
    // this command cover no file, a file without changes, and a file with changes.
    EXPECT_FALSE(Enabled(view, 196)); // never saved
    m_files.push_back({true, Path("revert.qn"), false});
    ASSERT_TRUE(document->SaveAsDialog());
    EXPECT_FALSE(Enabled(view, 196)); // not modified
    // The project starts with one page; it was saved with two and now has three. The page count
    // alone thus tells whether the revert took place.
    ASSERT_TRUE(document->GetCommandController().AddPage());
    document->UpdateModifiedMark(true);
    ASSERT_TRUE(Enabled(view, 196));
    {
        // Answers Cancel for this block only. The fixture's hook, which answers OK, is back when
        // the block ends and serves the second attempt.
        const aim_SeamGuard cancel{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                       m_messages.push_back(r.text);
                                       return int(ui_kIdCancel);
                                   }};
        EXPECT_TRUE(view->HandleCommand(196));
    }
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Abandon the changes to this project?"}));
    EXPECT_EQ(document->GetPageCount(), 3);
    EXPECT_TRUE(document->IsModified());

    EXPECT_TRUE(view->HandleCommand(196));
    EXPECT_EQ(document->GetPageCount(), 2);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetFilename().utf8_string(), Path("revert.qn"));
    EXPECT_EQ(document->GetTitle(), "revert.qn");
    EXPECT_FALSE(Enabled(view, 196));
    // Draws once more after the pages were replaced, so a view still tied to the abandoned ones
    // would come to light here.
    view->DrawView();
}

TEST_F(AppProjectCommandsTest, TheSendButtonDropsDownTheSendMenu) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    std::vector<std::uint32_t> menus;
    // Records the menu's id in place of showing the menu, which would otherwise wait for a choice.
    const aim_SeamGuard hook{ui_SetPopupMenuHook,
                             [&](std::uint32_t id, wxPoint) { menus.push_back(id); }};
    EXPECT_TRUE(view->HandleCommand(5829));
    EXPECT_EQ(menus, (std::vector<std::uint32_t>{28101}));
}

namespace {

// A copy of the project's model, as a generated document handed to the report copy.
std::unique_ptr<doc_DocDocument> CopyOf(app_BasicDocument& project) {
    // Begins with a default document from the project's own filter and copies the content over, so
    // the project's model stays untouched and the caller owns the result.
    auto copy = project.GetFilterProxy().GetObject()->CreateDefault();
    EXPECT_TRUE(copy->AssignFrom(*project.GetModel()));
    return copy;
}

} // namespace

TEST_F(AppDocumentTest, TheReportCopyIsEachProjectsOwnDataFolderFileUntilItIsLetGo) {
    auto* first = New();
    auto* second = New();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Hands the copy over to the project, which writes it to a file of its own. Both projects do
    // so at once, so a shared file name would show up as equal paths.
    ASSERT_TRUE(first->SetReportDocument(CopyOf(*first), guid_LinkedGraphicsTemplate));
    ASSERT_TRUE(second->SetReportDocument(CopyOf(*second), guid_LinkedGraphicsTemplate));
    const auto a = first->GetReportPath();
    const auto b = second->GetReportPath();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), App().GetDataFolder());
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(first->IsReportActive());
    ASSERT_NE(first->GetReportDocument(), nullptr);
    EXPECT_NE(first->GetReportDocument(), first->GetModel());
    // While a report is active, its print settings point at the report copy and not at the
    // project's own pages.
    EXPECT_EQ(first->GetReportPrintSettings().document, first->GetReportDocument());

    // Saved, the copy is read back from its file on the next request.
    first->SaveReport();
    EXPECT_TRUE(first->IsReportActive());
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_NE(first->GetReportDocument(), nullptr);
    // False keeps the file on disk and true deletes it. After the second call the project has no
    // report document and no active report.
    first->ReleaseReport(false);
    EXPECT_TRUE(std::filesystem::exists(a));
    first->ReleaseReport(true);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(first->IsReportActive());
    EXPECT_EQ(first->GetReportDocument(), nullptr);

    // A project that closes takes its copy along.
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_FALSE(std::filesystem::exists(b));
}

// A missing layout ends in a message and a false result before any file is made, so the report
// path stays empty.
TEST_F(AppDocumentTest, WithoutTheirLayoutTheColourSwatchesSaySoAndMakeNoCopy) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->PrintColorSwatches());
    EXPECT_TRUE(Shown("Could not open the color swatch document."));
    EXPECT_FALSE(document->IsReportActive());
    EXPECT_TRUE(document->GetReportPath().empty());
}

TEST_F(AppDocumentTest, TheColourSwatchLayoutOfTheInstalledContentBecomesTheReportCopy) {
    testdata::InstallStarterContent(QN_CONTENT_DIR);
    // Registering the repository anew makes it take in the content installed just above, which the
    // instance from before that would not have read.
    rep_UnregisterRepository();
    rep_RegisterRepository();
    auto* document = New();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->PrintColorSwatches());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(document->IsReportActive());
    ASSERT_NE(document->GetReportDocument(), nullptr);
    EXPECT_NE(document->GetReportDocument(), document->GetModel());
    // Only the report copy is left in the data folder.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(App().GetDataFolder()))
        if (entry.path().extension() == ".qn")
            files.push_back(entry.path());
    // Comparing the whole list also catches a leftover working file, not just a missing report
    // copy.
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{document->GetReportPath()}));
}

TEST_F(AppProjectCommandsTest, ARefusedPermissionSendsNothing) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    auto* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    std::vector<std::int32_t> asked;
    const aim_SeamGuard refuse{app_SetActionPermission, [&](std::int32_t kind) {
                                   asked.push_back(kind);
                                   return false;
                               }};
    EXPECT_TRUE(view->HandleCommand(5851));
    // Permission is asked for exactly once, with the kind 2 for this command, and before any
    // project file is written or the mail program started.
    EXPECT_EQ(asked, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(std::filesystem::exists(Path("argv")));
    EXPECT_FALSE(std::filesystem::exists(App().GetDataFolder() / "Untitled-1 Project.qn"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppProjectCommandsTest, TheAddressBookWaitsAndTheOtherToolsAreOffered) {
    auto* document = New();
    ASSERT_NE(document, nullptr);
    // The fixture's script makes mail available. Checked first, since both send commands in the
    // second list depend on it.
    ASSERT_TRUE(mai_IsMailAvailable());
    // The address book program; Export Object(s) without a selection.
    for (const std::uint32_t id : {337u, 200u})
        EXPECT_FALSE(App().GetRouter().Update(id).enabled) << id;
    // Export Project, both sends, Spelling without a selection, Customize, Options, Content
    // Packs, the zoom box, and both printed catalogues.
    for (const std::uint32_t id : {318u, 5850u, 5851u, 264u, 145u, 202u, 356u, 5793u, 198u, 199u})
        EXPECT_TRUE(App().GetRouter().Update(id).enabled) << id;
}
