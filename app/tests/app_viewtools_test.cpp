// The commands that open other subsystems' dialogs, each answered as a user would: Options,
// Content Packs, the zoom box's dialog, the exports and the spelling check.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/product.h"
#include "app/app/view.h"
#include "app/cui/toolbars.h"
#include "app/tests/app_modalfixture.h"
#include "app/tests/app_projectsfixture.h"

#include "browsers/cui/pagedialogs.h"
#include "browsers/uic/collectionsmanager.h"
#include "editors/cui/spellcheck.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "testdata/tempfolder.h"

#include "platform/ui/command.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_test::ModalAnswer;

// The pointer is dereferenced unchecked, so the running application must exist before a test or
// fixture here is built.
app_BasicApplication& App() {
    return *app_GetApplication();
}

ui_CommandRouter& Router() {
    return App().GetRouter();
}

// Opens each test with no project and a message box hook in place. The hook is a member, so it is
// set before the constructor body closes the documents and still holds while the destructor body
// closes the projects; a message box raised at either end is answered too.
class AppViewToolsTest : public ::testing::Test {
protected:
    AppViewToolsTest() { App().GetDocManager()->CloseDocuments(true); }
    ~AppViewToolsTest() override {
        app_test::CloseAllProjects();
        // The counter belongs to the application, which outlives the test, so it is put back for
        // the next test to number its untitled projects from the same start.
        App().m_untitledCounter = 1;
    }

    std::vector<std::string> m_messages;
    // Each message box is recorded by its text and answered with OK, so none waits for a user. The
    // hook writes to m_messages and is therefore declared after it: members go in reverse order,
    // and the guard goes first.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          return int(ui_kIdOk);
                                      }};
};

TEST_F(AppViewToolsTest, OptionsShowsTheSheetWithoutApplyAndOffersTheElevenBlankLayouts) {
    const std::vector<typ_GUID> layouts = App().GetMainFrame()->GetBlankLayoutIds();
    ASSERT_EQ(layouts.size(), 11u);
    EXPECT_EQ(layouts.front(), typ_GUID("BC71C833-F0FF-4160-B000-F501C5F4BC5D"));
    EXPECT_EQ(layouts.back(), typ_GUID("5556C280-D190-4AB5-8DE9-3260E11A1BFB"));

    // Filled in while the sheet is up and checked once the command has returned, so the checks
    // don't touch the dialog after it has closed.
    std::string title, buttons;
    wxWindow* parent = nullptr;
    ModalAnswer<wxDialog> answer([&](wxDialog& sheet) {
        title = sheet.GetTitle().utf8_string();
        buttons = app_test::ButtonLabels(sheet);
        parent = sheet.GetParent();
        EXPECT_TRUE(
            ui_WriteScreenPng(QN_APP_TEST_OUTPUT_DIR "/options_sheet.png", &sheet));
        // Pressing Cancel ends the modal loop; until then the Send below does not return.
        EXPECT_TRUE(app_test::PressLabel(sheet, "Cancel"));
    });
    EXPECT_TRUE(Router().Send(202));
    // Stops here if the sheet never appeared: buttons would still be empty, and the check that
    // Apply is absent would pass without having looked at anything.
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(title, "Options");
    EXPECT_NE(buttons.find("OK"), std::string::npos) << buttons;
    EXPECT_NE(buttons.find("Cancel"), std::string::npos) << buttons;
    EXPECT_EQ(buttons.find("Apply"), std::string::npos) << buttons;
    EXPECT_EQ(parent, App().GetMainFrame());
}

TEST_F(AppViewToolsTest, ContentPacksRunsItsDialogWithoutAParent) {
    // Starts false, so a dialog that does open under a parent, or does not open, fails the check
    // at the end.
    bool orphan = false;
    ModalAnswer<uic_CollectionsManager> answer([&](uic_CollectionsManager& dialog) {
        orphan = dialog.GetParent() == nullptr;
        app_test::PressControl(dialog, 2);
    });
    EXPECT_TRUE(Router().Send(356));
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(orphan);
}

TEST_F(AppViewToolsTest, ZoomBoxDialogStartsAtTheZoomAndOkAppliesItWithTheComboUpdated) {
    // The fixture has closed the documents, so the view and its zoom exist only once a project is
    // opened here.
    ASSERT_TRUE(App().NewProject());
    auto* view = dynamic_cast<app_BasicView*>(App().GetActiveDocument()->GetFirstView());
    ASSERT_NE(view, nullptr);
    auto* nav = dynamic_cast<cui_ToolBarNav*>(App().GetMainFrame()->GetBar(59637));
    ASSERT_NE(nav, nullptr);
    // The rows run in order on one view and build on each other: 150 is applied, 300 is typed but
    // cancelled so 150 stays, then 35 replaces it. Reordering them changes the expected values.
    const struct {
        const char* typed;
        std::uint32_t button;
        std::int32_t zoom; // afterwards
    } cases[] = {
        {"150", 1, 150},
        {"300", 2, 150}, // Cancel keeps the zoom
        {"35", 1, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Read afresh on each pass, as the dialog should open with the zoom the previous row left:
        // 150 for both the second and the third row.
        const std::int32_t before = view->GetViewContext()->GetZoom();
        std::string shown;
        ModalAnswer<cui_ZoomLevel> answer([&](cui_ZoomLevel& dialog) {
            // Taken before the typed value overwrites it, since this is the text the dialog opened
            // with.
            shown = dialog.GetEdit()->GetValue().utf8_string();
            dialog.GetEdit()->SetValue(c.typed);
            app_test::PressControl(dialog, c.button);
        });
        EXPECT_TRUE(Router().Send(5793));
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(shown, std::to_string(before));
        EXPECT_EQ(view->GetViewContext()->GetZoom(), c.zoom);
        EXPECT_EQ(nav->GetZoomValue(), c.zoom);
    }
    EXPECT_FALSE(view->IsFitInWindow());
    view->SetZoom(-1);
}

// A project window and answers for its file dialogs.
class AppViewExportTest : public AppViewToolsTest {
protected:
    // An ASSERT can't be used in a constructor, so a failed NewProject leaves m_view null and each
    // test checks it first. The helpers below dereference it unchecked.
    AppViewExportTest() {
        if (App().NewProject())
            m_view = dynamic_cast<app_BasicView*>(App().GetActiveDocument()->GetFirstView());
    }
    doc_CommandController& Controller() { return m_view->GetProject()->GetCommandController(); }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    prs_ObjectProxy Layer() { return Context().GetCursorManager()->GetCurrent(guid_LayerType); }
    // A title text on the current layer, left selected; its site.
    prs_ObjectProxy AddTitle(const typ_String& text) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // one to return.
        EXPECT_TRUE(Controller().InsertTitleText2(guid_LayerType.GetString(), text,
                                                  "DejaVu Serif", true, 24, std::nullopt));
        // The insert does not hand back the site, so it is taken as the last child of the layer;
        // this relies on new objects being appended at the end.
        auto children = prs_Resolve(Layer())->GetChildren();
        children.Last();
        return children.GetCurrent();
    }
    // Builds a fresh selection and replaces the current one with it, so an empty list clears the
    // selection.
    void SelectAll(const std::vector<prs_ObjectProxy>& objects) {
        vcw_Selection next(&Context());
        for (const auto& object : objects)
            next.AddEntry({object, mat_Matrix2d{}});
        Context().SetSelection(next);
    }
    doc_DocDocument& Model() { return *m_view->GetProject()->GetModel(); }
    // A site without content, as a picture's would be.
    prs_ObjectProxy AddSite() { return tpl_CreateSite(Model(), Layer(), {}, -1); }
    // Looks for a part of a message, so a test can name just the words it cares about; with no
    // messages recorded the answer is false.
    bool Shown(const std::string& text) const {
        for (const auto& message : m_messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    app_BasicView* m_view = nullptr;
    testdata::TempFolder m_folder;
    std::deque<std::string> m_paths; // answers to the file dialogs, in turn
    // Each file dialog uses up one path, so a test pushes a path before each command that asks for
    // one. With the queue empty, a default result goes back. The guard follows m_paths because the
    // hook reads it.
    const aim_SeamGuard m_fileHook{ui_SetFileDialogHook, [this](const ui_FileDialogRequest&) {
                                       ui_FileDialogResult answer;
                                       if (!m_paths.empty()) {
                                           answer = {true, m_paths.front(), false};
                                           m_paths.pop_front();
                                       }
                                       return answer;
                                   }};
};

TEST_F(AppViewExportTest, ExportProjectWritesThePageAndItsPictureAndAnUnwritableFolderSays320) {
    ASSERT_NE(m_view, nullptr);
    AddTitle("Party");
    const std::filesystem::path page = m_folder.Path() / "Party.htm";
    m_paths.push_back(page.string());
    EXPECT_TRUE(Router().Send(318));
    EXPECT_TRUE(std::filesystem::exists(page));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "Party.jpg"));
    EXPECT_TRUE(m_messages.empty());

    // The folders "no" and "such" were never created, so the page can't be written. The command
    // still counts as handled, and the failure shows in the message alone.
    m_paths.push_back((m_folder.Path() / "no" / "such" / "Party.htm").string());
    EXPECT_TRUE(Router().Send(318));
    EXPECT_TRUE(Shown("Unable to save project."));
}

TEST_F(AppViewExportTest, ExportObjectsNeedsASelectionAndWritesItToAPicture) {
    ASSERT_NE(m_view, nullptr);
    // A new project has nothing selected. AddTitle leaves its title selected, which is what
    // enables the command two lines on.
    EXPECT_FALSE(Router().Update(200).enabled);
    AddTitle("Hello");
    ASSERT_TRUE(Router().Update(200).enabled);
    const std::filesystem::path picture = m_folder.Path() / "hello.png";
    m_paths.push_back(picture.string());
    EXPECT_TRUE(Router().Send(200));
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
    EXPECT_TRUE(m_messages.empty());

    // Kept as a string because the expected message quotes the whole path.
    const std::string nowhere = (m_folder.Path() / "no" / "hello.png").string();
    m_paths.push_back(nowhere);
    EXPECT_TRUE(Router().Send(200));
    EXPECT_TRUE(Shown("Failed to export the file \"" + nowhere + "\""));
}

TEST_F(AppViewExportTest, ExportObjectsWritesAPngWhenThatTypeIsChosenInTheDialog) {
    ASSERT_NE(m_view, nullptr);
    AddTitle("Hello");
    // Takes the fixture's file hook out for this test, so the real file panel opens and the answer
    // below can work it.
    const aim_SeamGuard shown{ui_SetFileDialogHook, ui_FileDialogHook{}};
    // Without an extension typed, the chosen type alone decides the format.
    const std::filesystem::path picture = m_folder.Path() / "chosen";
    std::string type;
    ModalAnswer<ui_FilePanelDialog> answer([&](ui_FilePanelDialog& dialog) {
        dialog.SelectFilter(2); // PNG, 24 bits (the first type is JPEG)
        type = dialog.GetFilterIndex() == 2 ? "PNG" : "not chosen";
        dialog.SelectPath(picture.string());
        dialog.PressOk();
    });
    EXPECT_TRUE(Router().Send(200));
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(type, "PNG");
    // The front message is read only when the check fails, and then there is at least one.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    // Accepts the file under the name as given or with ".png" added; what matters is the format
    // inside.
    std::filesystem::path written = picture;
    if (!std::filesystem::exists(written))
        written += ".png";
    // Binary mode, because the signature holds line end bytes that text mode may translate.
    std::ifstream file(written, std::ios::binary);
    ASSERT_TRUE(file) << written;
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    // The eight bytes that open any PNG file. A JPEG written under this name would differ from the
    // first byte.
    EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(AppViewExportTest, SpellingOverAGroupChecksEachTitleOnceThenSays160) {
    ASSERT_NE(m_view, nullptr);
    // Two strings no dictionary would hold, so each title gives the check exactly one word to stop
    // at.
    const prs_ObjectProxy first = AddTitle("Qwzxv");
    const prs_ObjectProxy second = AddTitle("Vbnmqk");
    const prs_ObjectProxy group = tpl_CreateObject(Model(), guid_PlacementType);
    ASSERT_TRUE(prs_Resolve(Layer())->AddChild(*prs_Resolve(group)));
    ASSERT_TRUE(prs_Resolve(group)->AddChild(*prs_Resolve(first)));
    ASSERT_TRUE(prs_Resolve(group)->AddChild(*prs_Resolve(second)));

    // A group with a picture only holds no text; with the titles it does.
    SelectAll({AddSite()});
    EXPECT_FALSE(Router().Update(264).enabled);
    // The first title is selected twice over, by itself and through its group, yet its word must
    // come up once.
    SelectAll({group, first});
    EXPECT_TRUE(Router().Update(264).enabled);

    std::vector<std::string> words;
    ModalAnswer<cui_SpellCheck> answer([&](cui_SpellCheck& dialog) {
        // Two turns are expected, one for each title. The bound of six keeps a dialog that never
        // closes from looping forever.
        for (int turn = 0; turn < 6 && dialog.GetReturnCode() == 0; ++turn) {
            words.push_back(
                static_cast<wxTextCtrl*>(dialog.GetControl(5694))->GetValue().utf8_string());
            if (turn == 0) {
                EXPECT_TRUE(
                    ui_WriteScreenPng(QN_APP_TEST_OUTPUT_DIR "/spelling.png", &dialog));
            }
            app_test::PressControl(dialog, 5687); // Ignore
            wxTheApp->ProcessPendingEvents();     // the end of the list closes it afterwards
        }
    });
    EXPECT_TRUE(Router().Send(264));
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(words, (std::vector<std::string>{"Qwzxv", "Vbnmqk"}));
    // Compares the whole list, so a second message or a different one fails as well.
    EXPECT_EQ(m_messages, std::vector<std::string>{"The spelling check is complete"});

    SelectAll({});
    EXPECT_TRUE(Router().Update(264).enabled) << "without a selection every text is checked";
}

TEST_F(AppViewExportTest, MailMergeNeedsAClosedFieldOnTheOneSidedPage) {
    ASSERT_NE(m_view, nullptr);
    prs_ObjectProxy title;
    // The text belongs to the content, not to the site AddTitle returns, so the content is fetched
    // for the loop to change.
    doc_GetSiteContent(AddTitle("Dear"), title);
    ASSERT_TRUE(title.GetBroker());
    const auto settings = Model().GetSettingsObject();
    // The first and fourth rows share their text, so the double-sided page alone turns the command
    // off. The third has both marks but in the wrong order, which makes no field.
    const struct {
        const char* text;
        bool doubleSided;
        bool enabled;
    } cases[] = {
        {"Dear <<Name>>,", false, true},
        {"Dear <<Name,", false, false},
        {"Dear >>Name<<,", false, false},
        {"Dear <<Name>>,", true, false},
        {"Dear", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One title and one settings object serve all rows, so both values are set on each pass;
        // otherwise the fourth row's double-sided page would carry into the fifth.
        ASSERT_TRUE(prs_SetStringByProxy(title, "text", c.text));
        ASSERT_TRUE(prs_SetBoolByProxy(settings, pk_isdoublesided, c.doubleSided));
        EXPECT_EQ(Router().Update(197).enabled, c.enabled);
    }
}

} // namespace
