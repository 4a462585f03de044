// The project view's clipboard commands, the answer to a failed paste, drops, and the inserts
// through pickers, the Graphics Grabber and opened pictures, on the running program's view with
// the desktop clipboard held in memory.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"
#include "app/tests/app_modalfixture.h"
#include "app/tests/uis_catalogue.h"
#include "app/tests/app_projectsfixture.h"

#include "browsers/cui/graphicsgrabber.h"
#include "browsers/cui/textgrabberdlg.h"
#include "editors/cui/specialchar.h"
#include "interchange/umm/mailmergedlg.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "interchange/clp/datatransfer.h"
#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/os/codepage.h"
#include "platform/db/database.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/messagebox.h"

#include "testdata/content/content.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "core/xtp/settingsgroup.h"

#include <gtest/gtest.h>

#include <wx/docview.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

namespace {

// The command numbers here reach the view through Enabled, Checked and Run. Other commands in the
// tests are passed as bare numbers in the same way.
constexpr std::uint32_t kCopy = 57634;
constexpr std::uint32_t kCut = 57635;
constexpr std::uint32_t kPaste = 57637;
constexpr std::uint32_t kPasteInto = 266;
constexpr std::uint32_t kGroup = 251;

// The program's string is converted from code page 1252 to UTF-8, so that it can be compared
// directly with the text and caption of a recorded message box.
std::string Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// The desktop clipboard: what the last copy offered is what a paste reads.
class MemoryClipboard : public clp_ClipboardOwner, public clp_DataObject {
public:
    // The source is kept by shared ownership, so a test can take it out of m_data after a copy and
    // hand it to OnDropData as if it had been dragged in.
    bool SetClipboard(std::shared_ptr<clp_DataSource> data) override {
        m_data = std::move(data);
        return true;
    }
    // The handler runs before this returns, so the drop takes place while StartDragOut is still
    // waiting for the effect. With no handler set, the drag ends with effect 0.
    std::int32_t DoDragDrop(std::shared_ptr<clp_DataSource> data, bool allowMove) override {
        return m_drop ? m_drop(*data, allowMove) : 0;
    }
    void Flush() override {}
    bool IsAvailable(std::uint32_t format) override { return m_data && m_data->IsAvailable(format); }
    // With nothing copied yet the answer is an empty optional, just as IsAvailable answers false,
    // so an empty clipboard needs no special care in the tests.
    std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t format) override {
        return m_data ? m_data->GetFileData(format) : std::nullopt;
    }
    // Tests also set this directly, to offer a paste data that no copy of the program would make.
    std::shared_ptr<clp_DataSource> m_data;
    // Where a drag goes: answers its effect.
    std::function<std::int32_t(clp_DataSource&, bool allowMove)> m_drop;
};

// Fixture with one new project open, a clipboard in memory and message boxes answered by a hook.
// The destructor body runs before any member goes, so the clipboard and the hook still serve while
// the projects close. A test acts through Run and the controller and then reads the result from
// the current layer, the undo names and m_asked.
class AppViewEditTest : public ::testing::Test {
protected:
    // One object takes both roles, the owner that receives copies and drags and the data object
    // that pastes read, so whatever is copied comes back on paste. Both are installed before the
    // project opens, and the previous ones are kept for the destructor.
    AppViewEditTest() {
        m_previousOwner = clp_ClipboardOwner::Install(&m_clipboard);
        m_previousClipboard = clp_InstallSystemClipboard(&m_clipboard);
        m_view = app_test::OpenNewProjectView();
    }
    // The projects close while the memory clipboard is still installed. Only then do the previous
    // objects go back, which must happen here because m_clipboard is destroyed with the fixture
    // and would leave dangling pointers behind.
    ~AppViewEditTest() override {
        if (App().IsGraphicsGrabberVisible())
            App().ShowHideGraphicsGrabber(true);
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        app_test::CloseAllProjects();
        clp_InstallSystemClipboard(m_previousClipboard);
        clp_ClipboardOwner::Install(m_previousOwner);
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    doc_CommandController& Controller() { return m_view->GetProject()->GetCommandController(); }
    // The layer is looked up at each call, so LayerCount and LastChild read the layer that is
    // current at that moment.
    prs_ObjectProxy Layer() { return Context().GetCursorManager()->GetCurrent(guid_LayerType); }
    std::int16_t LayerCount() { return prs_Resolve(Layer())->GetChildren().GetCount(); }
    // New objects are expected at the end of the layer's children, so this gives the object just
    // inserted when called right after an insert. If the insert failed, it gives the object that
    // was last before it.
    prs_ObjectProxy LastChild() {
        auto children = prs_Resolve(Layer())->GetChildren();
        children.Last();
        return children.GetCurrent();
    }
    prs_ObjectProxy AddTitle(const typ_String& text) {
        EXPECT_TRUE(Controller().InsertTitleText2(guid_LayerType.GetString(), text, "DejaVu Serif",
                                                  false, 24, std::nullopt));
        return LastChild();
    }
    // The selection is built completely and then set in one call, with an identity matrix for each
    // object. An empty list therefore gives an empty selection, which the mail merge cases use.
    void Select(const std::vector<prs_ObjectProxy>& objects) {
        vcw_Selection next(&Context());
        for (const auto& object : objects)
            next.AddEntry({object, mat_Matrix2d{}});
        Context().SetSelection(next);
    }
    // The view must know the command. One that it does not handle fails the test, instead of
    // passing for a disabled one.
    bool Enabled(std::uint32_t command) {
        ui_CommandUpdate update;
        EXPECT_TRUE(m_view->HandleUpdate(command, update)) << command;
        return update.enabled;
    }
    void Run(std::uint32_t command) { EXPECT_TRUE(m_view->HandleCommand(command)) << command; }
    // A command that sets no check state at all counts as unchecked. Unlike in Enabled, the result
    // of HandleUpdate is not tested here.
    bool Checked(std::uint32_t command) {
        ui_CommandUpdate update;
        m_view->HandleUpdate(command, update);
        return update.check.value_or(0) == 1;
    }
    // A small picture file in the test's own folder, removed with the fixture.
    std::string MakePicture(const std::string& name) {
        std::filesystem::create_directories(m_folder);
        // wxImage can save a PNG only with its handler registered. The handler list lives as long
        // as the process and owns its entries, so the handler is added once and not per test.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage picture(64, 48);
        picture.SetRGB(wxRect(0, 0, 64, 48), 30, 90, 200);
        const std::string path = (m_folder / name).string();
        EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }
    // The Grabber is found by its type among the program's top-level windows; the result is null
    // when there is none.
    static CGraphicsGrabberDlg* Grabber() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* grabber = dynamic_cast<CGraphicsGrabberDlg*>(window))
                return grabber;
        return nullptr;
    }
    // A site whose content is not text gives an empty string, so a comparison with the expected
    // title also fails when the wrong kind of object was inserted.
    static typ_String TitleText(const prs_ObjectProxy& site) {
        prs_ObjectProxy content;
        typ_String text;
        if (doc_GetSiteContent(site, content) == guid_TextType)
            xtp_GetStringProperty(content, pk_text, text);
        return text;
    }
    // The flag is written straight into the project's settings object, because the mail merge
    // command's state depends on it.
    void SetDoubleSided(bool doubleSided) {
        prs_SetBoolByProxy(m_view->GetProject()->GetModel()->GetSettingsObject(), pk_isdoublesided,
                           doubleSided);
    }

    // The process id keeps test programs running at the same time out of each other's folder.
    // Nothing is created on disk until MakePicture is called.
    const std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                           ("qn-viewinsert-" + std::to_string(::getpid()));

    MemoryClipboard m_clipboard;
    clp_ClipboardOwner* m_previousOwner = nullptr;
    clp_DataObject* m_previousClipboard = nullptr;
    QN_View* m_view = nullptr;
    // Requests are added in the order shown and stay until a test clears them, so a test that
    // counts questions after an earlier step clears the list first.
    std::vector<ui_MessageBoxRequest> m_asked;
    int m_answer = ui_kIdOk;
    // Declared last, so it is set up after m_asked and m_answer and removed before them; its
    // function uses both. It also means the hook is in place before the constructor body opens the
    // project.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [this](const ui_MessageBoxRequest& request) {
                                          m_asked.push_back(request);
                                          return m_answer;
                                      }};
};

// Calls AskPasteResult directly for each status and checks four things: whether to try again, the
// raster and vector flags for that attempt, and which message was shown.
TEST_F(AppViewEditTest, ThePasteAnswerDecidesTheSecondAttemptAndItsFlags) {
    // Status 2 with No means another attempt as vector after message 141, while status 3 with No
    // means no further attempt after message 142. Status 1 asks for a raster attempt without any
    // message, so its answer plays no part.
    const struct {
        std::int32_t status;
        int answer;
        bool again, raster, vector;
        std::uint32_t message; // 0: none shown
    } cases[] = {
        {1, ui_kIdOk, true, true, false, 0},      {2, ui_kIdYes, true, true, false, 141},
        {2, ui_kIdNo, true, false, true, 141},    {3, ui_kIdYes, true, true, false, 142},
        {3, ui_kIdNo, false, false, false, 142},  {6, ui_kIdOk, false, false, false, 335},
        {9, ui_kIdOk, false, false, false, 143},  {8, ui_kIdOk, true, false, false, 139},
        {0, ui_kIdOk, true, false, false, 139},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.answer);
        m_asked.clear();
        m_answer = c.answer;
        // Both flags start false for every case, so a true one can only come from this call.
        bool raster = false;
        bool vector = false;
        EXPECT_EQ(app_BasicView::AskPasteResult(c.status, raster, vector, "", nullptr), c.again);
        EXPECT_EQ(raster, c.raster);
        EXPECT_EQ(vector, c.vector);
        // This has to stop the test on a mismatch, since the next check reads the front of the
        // list.
        ASSERT_EQ(m_asked.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(m_asked.front().text, Text(c.message));
        }
    }
    m_asked.clear();
    bool raster = false;
    bool vector = false;
    app_BasicView::AskPasteResult(2, raster, vector, "", nullptr);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().caption, Text(140));
}

// Status 5 always leads to another attempt here. The message names the file and its extension;
// with an empty path, string 400 stands for the name and the extension is empty.
TEST_F(AppViewEditTest, AnUnsupportedFileIsNamedWithItsTypeOrAsUnknown) {
    const struct {
        const char* path;
        std::string file, extension;
    } cases[] = {
        {"/pictures/layers.psd", "/pictures/layers.psd", "psd"},
        {"", Text(400), ""},
    };
    for (const auto& c : cases) {
        m_asked.clear();
        bool raster = false;
        bool vector = false;
        EXPECT_TRUE(app_BasicView::AskPasteResult(5, raster, vector, c.path, nullptr));
        ASSERT_EQ(m_asked.size(), 1u);
        std::string expected = Text(5758);
        expected.replace(expected.find("%s"), 2, c.file);
        // The search for the second placeholder starts behind the inserted name, so nothing inside
        // the name can be taken for it. For the first case the two values are
        // "/pictures/layers.psd" and "psd".
        expected.replace(expected.find("%s", expected.find(c.file) + c.file.size()), 2, c.extension);
        EXPECT_EQ(m_asked.front().text, expected) << c.path;
    }
}

// The count tells the steps apart: after the paste it is count + 1, after the cut of the pasted
// title it is count again, and a single undo brings it back to count + 1.
TEST_F(AppViewEditTest, CopyCutAndPasteGoThroughTheClipboardAsSingleUndoSteps) {
    ASSERT_NE(m_view, nullptr);
    Context().ClearSelection(true);
    EXPECT_FALSE(Enabled(kCopy));
    EXPECT_FALSE(Enabled(kCut));
    const auto title = AddTitle("Hello");
    Select({title});
    ASSERT_TRUE(Enabled(kCopy));
    EXPECT_TRUE(Enabled(kCut));
    const auto count = LayerCount();
    Run(kCopy);
    ASSERT_TRUE(m_clipboard.m_data);
    EXPECT_TRUE(Enabled(kPaste));
    Run(kPaste);
    ASSERT_EQ(LayerCount(), count + 1);
    const auto pasted = LastChild();
    // The paste must have made a new object; without this check a last child that is still the
    // original title would go unnoticed.
    EXPECT_NE(pasted, title);
    EXPECT_EQ(doc_GetSiteContentType(pasted), guid_TextType);
    // The program's own objects are not a file: nothing kept, nothing asked.
    EXPECT_TRUE(m_view->GetTransfer()->GetKeptFilePath().empty());
    EXPECT_TRUE(m_asked.empty());
    Select({pasted});
    Run(kCut);
    EXPECT_EQ(LayerCount(), count);
    Run(57643); // Undo brings the cut object back
    EXPECT_EQ(LayerCount(), count + 1);
}

// The result of the first attempt leads to message 139, which goes with another attempt in the
// table of AskPasteResult cases. That attempt fails too, yet only one question is recorded, and
// neither the layer nor the undo list changes.
TEST_F(AppViewEditTest, AFailedPasteAsksOnceAndASecondFailureIsSilent) {
    ASSERT_NE(m_view, nullptr);
    auto junk = std::make_shared<clp_DataSource>();
    // Eight bytes under the bitmap format are enough to enable Paste, since that looks only at the
    // formats on offer, but they do not make a picture.
    junk->SetData(kClpFormatDIB, {1, 2, 3, 4, 5, 6, 7, 8});
    m_clipboard.m_data = junk;
    ASSERT_TRUE(Enabled(kPaste));
    const auto count = LayerCount();
    const auto undo = Controller().GetUndoNames().size();
    Run(kPaste);
    EXPECT_EQ(LayerCount(), count);
    EXPECT_EQ(Controller().GetUndoNames().size(), undo);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().text, Text(139));
}

// C is copied first, so the clipboard has something to paste throughout and only the selection can
// decide the state. A group alone disables the command, a group together with a title enables it,
// and no selection disables it.
TEST_F(AppViewEditTest, PasteIntoNeedsASelectionThatIsNotOnlyGroups) {
    ASSERT_NE(m_view, nullptr);
    const auto a = AddTitle("A");
    const auto b = AddTitle("B");
    const auto c = AddTitle("C");
    Select({c});
    Run(kCopy);
    Select({a, b});
    Run(kGroup);
    // Grouping leaves the new group as the layer's last child; the type check makes sure of that
    // before the group is used in the selections.
    const auto group = LastChild();
    ASSERT_EQ(prs_Resolve(group)->GetTypeID(), guid_PlacementType);
    Select({group});
    EXPECT_FALSE(Enabled(kPasteInto));
    Select({group, c});
    EXPECT_TRUE(Enabled(kPasteInto));
    Context().ClearSelection(true);
    EXPECT_FALSE(Enabled(kPasteInto));
}

// The drop is made by calling OnDropData with the copied source, outside any drag of this view, so
// it does not count as a drop on itself.
TEST_F(AppViewEditTest, ADropPastesTheDroppedObjectsAndRegistersTheUniverse) {
    ASSERT_NE(m_view, nullptr);
    Select({AddTitle("Dropped")});
    Run(kCopy);
    ASSERT_TRUE(m_clipboard.m_data);
    const auto count = LayerCount();
    EXPECT_TRUE(m_view->OnDropData(*m_clipboard.m_data, 0, wxPoint(100, 120)));
    EXPECT_EQ(LayerCount(), count + 1);
    EXPECT_FALSE(m_view->WasDroppedOnSelf());
    typ_String universe;
    ASSERT_TRUE(xtp_GetStringProperty(m_view->GetProject()->GetModel()->GetSettingsObject(),
                                      pk_universe, universe));
    // The project's universe is stored as a GUID string. The clipboard format named after it must
    // be found in the process-wide format list once the drop is done.
    EXPECT_NE(clp_FormatList::Instance().FindByName(
                  clp_MakeUniverseFormatName(typ_GUID(universe))),
              nullptr);
    // A source with no formats at all is refused: the call returns false and the layer keeps its
    // count.
    auto empty = std::make_shared<clp_DataSource>();
    m_asked.clear();
    EXPECT_FALSE(m_view->OnDropData(*empty, 0, wxPoint(10, 10)));
    EXPECT_EQ(LayerCount(), count + 1);
}

// Three drags run through the fixture's drag handler, which plays the target and returns the
// effect. Effect 2 is the move and 1 the copy; the view must decide from the effect and from where
// the drop landed whether to delete the dragged objects.
TEST_F(AppViewEditTest, AMoveToAnotherViewDeletesTheObjectsAndADropOnItselfAddsCopies) {
    ASSERT_NE(m_view, nullptr);
    const auto title = AddTitle("Dragged");
    Select({title});
    const auto count = LayerCount();
    bool moveAllowed = false;
    // The handler drops onto the very view that started the drag. Although it answers with a move,
    // the original stays and a copy is added, giving count + 1.
    m_clipboard.m_drop = [this, &moveAllowed](clp_DataSource& data, bool allowMove) {
        moveAllowed = allowMove;
        EXPECT_TRUE(m_view->OnDropData(data, 0, wxPoint(50, 60)));
        return 2;
    };
    EXPECT_EQ(m_view->StartDragOut(false), 2);
    EXPECT_TRUE(moveAllowed);
    EXPECT_TRUE(m_view->WasDroppedOnSelf());
    EXPECT_EQ(LayerCount(), count + 1);
    EXPECT_NE(prs_Resolve(title), nullptr);

    const auto copy = LastChild();
    Select({copy});
    // This target takes nothing into the view and answers with a move, so the dragged copy is
    // deleted and the layer goes from count + 1 back to count.
    m_clipboard.m_drop = [](clp_DataSource& data, bool) {
        EXPECT_TRUE(data.IsAvailable(kClpFormatText));
        return 2;
    };
    EXPECT_EQ(m_view->StartDragOut(false), 2);
    EXPECT_FALSE(m_view->WasDroppedOnSelf());
    EXPECT_EQ(LayerCount(), count);

    // A copying drag keeps the objects whatever the target says.
    Select({title});
    m_clipboard.m_drop = [&moveAllowed](clp_DataSource&, bool allowMove) {
        moveAllowed = allowMove;
        return 1;
    };
    EXPECT_EQ(m_view->StartDragOut(true), 1);
    EXPECT_FALSE(moveAllowed);
    EXPECT_EQ(LayerCount(), count);
}

// Of three files the middle one is no picture. The call returns 1, the layer grows by one, and the
// valid third file is not inserted.
TEST_F(AppViewEditTest, SeveralFilesGoInUntilTheFirstFailure) {
    ASSERT_NE(m_view, nullptr);
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qn-viewedit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(8, 6);
    picture.SetRGB(wxRect(0, 0, 8, 6), 200, 30, 30);
    const std::string first = (folder / "first.png").string();
    const std::string second = (folder / "second.png").string();
    const std::string third = (folder / "third.png").string();
    ASSERT_TRUE(picture.SaveFile(first, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(picture.SaveFile(third, wxBITMAP_TYPE_PNG));
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the insert reads it.
    std::ofstream(second) << "not a picture";
    const auto count = LayerCount();
    EXPECT_EQ(m_view->InsertGraphicFiles({first, second, third}), 1u);
    EXPECT_EQ(LayerCount(), count + 1);
    ASSERT_FALSE(Controller().GetUndoNames().empty());
    // The newest undo step belongs to the first file, so the failed second one left no step behind
    // it.
    EXPECT_EQ(Controller().GetUndoNames().back(), "Insert first.png");
    // The unreadable one was reported once and tried once more as asked; the third never.
    EXPECT_EQ(m_asked.size(), 1u);
    std::filesystem::remove_all(folder);
}

// Each case counts the layer anew, because the titles of the earlier cases stay. Command 270 with
// OK must add two objects, and either command with Cancel none.
TEST_F(AppViewEditTest, TheTitlePickersInsertWhatTheirOkGivesAndCancelInsertsNothing) {
    ASSERT_NE(m_view, nullptr);
    const struct {
        std::uint32_t command;
        bool ok;
        std::int16_t added; // a double arc is two titles, on an upper and a lower arc
    } cases[] = {{5801, true, 1}, {270, true, 2}, {5801, false, 0}, {270, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.ok ? " OK" : " Cancel"));
        const auto count = LayerCount();
        // The answer has to be set up before Run, because the command does not return until its
        // modal dialog has been closed. The text is entered for Cancel as well, so that case shows
        // that typed text is dropped.
        app_test::ModalAnswer<CTextGrabberDlg> answer([&](CTextGrabberDlg& picker) {
            picker.GetEdit()->SetValue("Grand\nOpening");
            app_test::PressControl(picker, c.ok ? 1 : 2);
        });
        Run(c.command);
        EXPECT_TRUE(answer.Answered());
        ASSERT_EQ(LayerCount(), count + c.added);
        // After a Cancel the last child is still a title from an earlier case, so its text would
        // prove nothing.
        if (c.ok) {
            EXPECT_EQ(TitleText(LastChild()), "Grand\nOpening");
        }
    }
}

// The command is enabled for no selection, one title or one body text. It is disabled for two
// titles, for a picture, and for any of the tried selections once the project is double-sided.
TEST_F(AppViewEditTest, MailMergeFieldsNeedOneTextOrNothingSelectedInASingleSidedProject) {
    ASSERT_NE(m_view, nullptr);
    // The setting is made explicitly, so the test does not depend on how a new project starts.
    SetDoubleSided(false);
    const auto a = AddTitle("A");
    const auto b = AddTitle("B");
    ASSERT_TRUE(Controller().InsertBodyText({}, {}, -1, std::nullopt, false, false));
    const auto body = LastChild();
    ASSERT_TRUE(m_view->InsertGraphicFile(MakePicture("frame.png")));
    const auto frame = LastChild();
    const struct {
        std::vector<prs_ObjectProxy> selected;
        bool doubleSided;
        bool enabled;
    } cases[] = {{{}, false, true},     {{a}, false, true},     {{body}, false, true},
                 {{a, b}, false, false}, {{frame}, false, false}, {{}, true, false},
                 {{a}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected, double-sided "
                                        << c.doubleSided);
        SetDoubleSided(c.doubleSided);
        Select(c.selected);
        EXPECT_EQ(Enabled(5828), c.enabled);
    }
}

// With a title selected the field is added to its text, so "Dear " becomes "Dear <<Name>>". With
// nothing selected the same command adds one object to the layer, a body text.
TEST_F(AppViewEditTest, AMailMergeFieldGoesIntoTheSelectedTitleOrANewBodyText) {
    ASSERT_NE(m_view, nullptr);
    SetDoubleSided(false);
    // Switches the dialog from the address book to typed names, gives one name and inserts it.
    // Both modes are set, so exactly one of them is on.
    const auto typeField = [](umm_MailMergeDlg& fields) {
        fields.GetBookMode()->SetValue(false);
        fields.GetTypedMode()->SetValue(true);
        fields.GetTypedNames()->SetValue("Name");
        fields.Insert();
    };
    const auto title = AddTitle("Dear ");
    Select({title});
    {
        app_test::ModalAnswer<umm_MailMergeDlg> answer(typeField);
        Run(5828);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(TitleText(title), "Dear <<Name>>");
    Context().ClearSelection(true);
    const auto count = LayerCount();
    {
        app_test::ModalAnswer<umm_MailMergeDlg> answer(typeField);
        Run(5828);
    }
    ASSERT_EQ(LayerCount(), count + 1);
    EXPECT_EQ(doc_GetSiteContentType(LastChild()), guid_PubFrameType);
}

// A selected title leaves the command disabled. InsertBodyText enables it without a Select in
// between, so the test relies on the new body text being selected by the insert.
TEST_F(AppViewEditTest, SpecialCharactersAreTypedIntoTheOneSelectedBodyText) {
    ASSERT_NE(m_view, nullptr);
    const auto title = AddTitle("A");
    Select({title});
    EXPECT_FALSE(Enabled(355));
    ASSERT_TRUE(m_view->InsertBodyText());
    ASSERT_TRUE(Enabled(355));
    const auto undo = Controller().GetUndoNames().size();
    app_test::ModalAnswer<CSpecialCharDlg> answer([](CSpecialCharDlg& dialog) {
        dynamic_cast<wxTextCtrl*>(dialog.GetControl(5304))->SetValue(wxString::FromUTF8("\u00e9"));
        app_test::PressControl(dialog, 1);
    });
    Run(355);
    EXPECT_TRUE(answer.Answered());
    // The character typed through the dialog must arrive as exactly one undo step.
    EXPECT_EQ(Controller().GetUndoNames().size(), undo + 1);
}

// The command needs exactly one selected picture: a title alone or a picture with a title leaves
// it disabled. A replacement keeps the object count but makes a different object, under the undo
// name of string 401.
TEST_F(AppViewEditTest, ReplaceWithPhotoTakesTheOnePicturesPlaceOrSaysWhyNot) {
    ASSERT_NE(m_view, nullptr);
    const auto title = AddTitle("A");
    ASSERT_TRUE(m_view->InsertGraphicFile(MakePicture("old.png")));
    const auto picture = LastChild();
    Select({title});
    EXPECT_FALSE(Enabled(394));
    Select({picture, title});
    EXPECT_FALSE(Enabled(394));
    Select({picture});
    ASSERT_TRUE(Enabled(394));
    const auto count = LayerCount();
    ASSERT_TRUE(m_view->ReplaceWithPhoto(MakePicture("new.png")));
    EXPECT_EQ(LayerCount(), count);
    EXPECT_NE(LastChild(), picture);
    EXPECT_EQ(Controller().GetUndoNames().back(), Text(401));
    EXPECT_TRUE(m_asked.empty());

    // The first picture has been replaced, so the new last child is selected for the failing
    // attempt. That attempt must return false, ask once and add no undo step.
    Select({LastChild()});
    const std::string junk = (m_folder / "junk.png").string();
    std::ofstream(junk) << "not a picture";
    const auto undo = Controller().GetUndoNames().size();
    EXPECT_FALSE(m_view->ReplaceWithPhoto(junk));
    EXPECT_EQ(Controller().GetUndoNames().size(), undo);
    EXPECT_EQ(m_asked.size(), 1u);
}

// Follows the Grabber through its toggle command, a change of selection, minimizing and restoring
// the main window, and the commands that open it for a given graphic type.
TEST_F(AppViewEditTest, TheGrabberTogglesFollowsTheSelectionAndComesBackAfterARestore) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_FALSE(App().IsGraphicsGrabberVisible());
    EXPECT_FALSE(Checked(5798));
    Run(5798);
    ASSERT_TRUE(App().IsGraphicsGrabberVisible());
    EXPECT_TRUE(Checked(5798));
    ASSERT_NE(Grabber(), nullptr);
    EXPECT_EQ(Grabber()->GetGraphicType(), 1);

    // A new primary frame binds the Grabber again: an empty selection makes it insert anew.
    Select({AddTitle("A")});
    // The mode is switched off by hand first, so the later true can only come from the selection
    // having been cleared.
    Grabber()->SetInsertNew(false);
    Context().ClearSelection(true);
    EXPECT_TRUE(Grabber()->IsInsertNew());

    wxWindow* main = App().GetMainFrame();
    // The event is sent straight to the main frame's handlers, so the result does not depend on a
    // window manager that really minimizes windows.
    const auto minimize = [main](bool iconized) {
        wxIconizeEvent event(main->GetId(), iconized);
        event.SetEventObject(main);
        main->ProcessWindowEvent(event);
    };
    minimize(true);
    EXPECT_FALSE(App().IsGraphicsGrabberVisible());
    minimize(false);
    EXPECT_TRUE(App().IsGraphicsGrabberVisible());

    Run(5798);
    EXPECT_FALSE(App().IsGraphicsGrabberVisible());
    EXPECT_FALSE(Checked(5798));
    // The Grabber was closed by its command before this, so a restore must not bring it back; only
    // one that the minimizing hid returns.
    minimize(true);
    minimize(false);
    EXPECT_FALSE(App().IsGraphicsGrabberVisible());

    // These commands do not toggle: the Grabber is already visible from the second one on and
    // stays so, and only its graphic type changes, for example from 3 to 2.
    for (const auto& [command, type] : {std::pair{225, 3}, std::pair{223, 2}, std::pair{5799, 4}}) {
        Run(command);
        EXPECT_TRUE(App().IsGraphicsGrabberVisible());
        EXPECT_EQ(Grabber()->GetGraphicType(), type) << command;
    }
}

// Opening a picture makes no document in either case, so CreateDocument returns null. With a
// project open the picture becomes one more object on its layer; with none, the import dialog is
// shown.
TEST_F(AppViewEditTest, APictureOpenedAsAProjectGoesToTheActiveViewOrTheImportDialog) {
    ASSERT_NE(m_view, nullptr);
    const std::string path = MakePicture("opened.png");
    const auto documents = App().GetDocuments().size();
    const auto count = LayerCount();
    EXPECT_EQ(App().GetDocManager()->CreateDocument(path, wxDOC_SILENT), nullptr);
    EXPECT_EQ(App().GetDocuments().size(), documents);
    EXPECT_EQ(LayerCount(), count + 1);
    EXPECT_TRUE(m_asked.empty());

    // The inserted picture has changed the project. Clearing the modified state first lets the
    // documents close without a question about saving.
    m_view->GetProject()->Modify(false);
    App().GetDocManager()->CloseDocuments(true);
    // The view goes with its document, so the pointer is cleared before anything can use it.
    m_view = nullptr;
    std::vector<ui_FileDialogRequest> shown;
    // The hook records the request and returns a default result, as a dialog left without a
    // choice, so no project is opened afterwards. It refers to the local list and is declared
    // after it, so it is removed first.
    const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest& request) {
                                  shown.push_back(request);
                                  return ui_FileDialogResult{};
                              }};
    EXPECT_EQ(App().GetDocManager()->CreateDocument(path, wxDOC_SILENT), nullptr);
    EXPECT_TRUE(App().GetDocuments().empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().title, Text(4101));
    EXPECT_TRUE(m_asked.empty());
}

// Compares the catalogue's entries before and after two pastes. The program's own title must leave
// them as they were, while a picture must add exactly one, under "Imported Graphics".
TEST_F(AppViewEditTest, APastedPictureIsFiledUnderImportedGraphicsAndOwnObjectsAreNot) {
    ASSERT_NE(m_view, nullptr);
    // The starter content names the user's catalogue, which the repository read again makes.
    const uis_test::CataloguePacks packs({});
    const std::filesystem::path catalogue = App().GetDataFolder() / testdata::kUserCatalogueFile;
    // Opens the database read-only for each call and closes it again, so every list shows what is
    // stored at that moment. Each entry pairs an object's file name with a category it belongs to.
    const auto filed = [&] {
        db_Database db(catalogue, db_OpenMode::ReadOnly);
        auto rows = db.Prepare("SELECT o.FileName AS FileName, c.Name AS Name FROM Objects o "
                               "JOIN ObjectCategories oc ON oc.ObjectGUID = o.GUID "
                               "JOIN Categories c ON c.GUID = oc.CategoryGUID");
        std::vector<std::pair<std::string, std::string>> entries;
        while (rows.Step())
            entries.emplace_back(rows.GetText("FileName"), rows.GetText("Name"));
        return entries;
    };
    const auto before = filed();

    Select({AddTitle("Own")});
    Run(kCopy);
    Run(kPaste);
    EXPECT_EQ(filed(), before);

    // Pictures pasted are kept as files of the import folder, not copied into the project.
    std::ifstream file(MakePicture("pasted.png"), std::ios::binary);
    // Points the import settings at the test's folder for as long as it lives. Its destructor sets
    // the copy flag to true and puts the saved path back, also when a failed ASSERT leaves the
    // test early.
    struct KeptInFolder {
        explicit KeptInFolder(const std::filesystem::path& folder) {
            xtp_SettingsGroup::GetString(xtp_SettingsGroup::kImportPath, previous);
            xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false);
            xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, folder.string());
        }
        ~KeptInFolder() {
            xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, true);
            xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, previous);
        }
        typ_String previous;
    } const keptInFolder(m_folder);
    auto picture = std::make_shared<clp_DataSource>();
    // The bytes of the whole picture file are offered under the bitmap format, and the paste is
    // expected to accept them.
    picture->SetData(kClpFormatDIB,
                     std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {}));
    m_clipboard.m_data = picture;
    const auto count = LayerCount();
    Run(kPaste);
    ASSERT_EQ(LayerCount(), count + 1);
    const typ_String kept = m_view->GetTransfer()->GetKeptFilePath();
    ASSERT_FALSE(kept.empty());
    auto after = filed();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The entry's file name must be the path that the transfer reports as kept, which ties the new
    // row to this paste.
    EXPECT_NE(std::find(after.begin(), after.end(),
                        std::pair<std::string, std::string>{kept, "Imported Graphics"}),
              after.end());
    EXPECT_TRUE(m_asked.empty());
}

// The question for a picture that can go in as a bitmap or as a drawing, as the user sees it over
// the page, for a person to look at; Yes takes the bitmap.
TEST_F(AppViewEditTest, TheBitmapOrDrawingQuestionShowsOverThePage) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(m_view->InsertGraphicFile(MakePicture("behind.png")));
    m_view->DrawView();
    const std::string png = std::string(QN_APP_TEST_OUTPUT_DIR) + "/paste_message.png";
    // An image left by an earlier run is removed, so a file found afterwards comes from this one.
    std::filesystem::remove(png);
    // An empty hook takes the place of the fixture's recorder, so the question appears as a real
    // message box and nothing is added to m_asked.
    const aim_SeamGuard onScreen{ui_SetMessageBoxHook, ui_MessageBoxHook{}};
    bool written = false;
    wxTimer timer;
    // AskPasteResult blocks until the box is closed, so the picture and the answer have to come
    // from a timer that fires in the box's own event loop. The screen is written first, while the
    // box is still open.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        written = ui_WriteScreenPng(png);
        // The list belongs to the caller but the windows in it do not, so only the list is freed.
        // Hidden dialogs are passed over, and just those on the screen get the answer Yes.
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next)
            if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
                gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_YES);
        g_list_free(windows);
    });
    // The timer starts before the question, with a delay that gives the box time to be drawn
    // before the screen is captured.
    timer.StartOnce(1500);
    bool asRaster = false;
    bool asVector = false;
    EXPECT_TRUE(app_BasicView::AskPasteResult(2, asRaster, asVector, {}, m_view->GetWindow()));
    EXPECT_TRUE(written);
    EXPECT_TRUE(asRaster);
    EXPECT_FALSE(asVector);
}

// The clipboard holds a title and the target is the first of two linked body texts, so Paste Into
// has to ask before it changes anything.
TEST_F(AppViewEditTest, PasteIntoALinkedBodyTextAsksAndOnlyBreakLinksPastes) {
    ASSERT_NE(m_view, nullptr);
    const auto addBox = [this] {
        EXPECT_TRUE(Controller().InsertBodyText("text", {}, 12, std::nullopt, false, false));
        return LastChild();
    };
    const auto a = addBox();
    const auto b = addBox();
    ASSERT_TRUE(Controller().LinkObjects(a, b, false, false, false));
    Select({AddTitle("Into")});
    Run(kCopy);
    Select({a});
    ASSERT_TRUE(Enabled(kPasteInto));
    const auto undo = Controller().GetUndoNames().size();
    // Cancel, button 2, comes first because it must leave the link in place for the second
    // question. Break Links, button 1, then pastes and adds one undo step, so the count goes from
    // undo to undo + 1.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button == 1 ? "Break Links" : "Cancel");
        // A new answer is set up in each pass, since each pass opens its own dialog. The button
        // labels are checked before one is pressed, so another dialog would not be answered
        // unnoticed.
        app_test::ModalAnswer<ui_Dialog> answer([button](ui_Dialog& ask) {
            EXPECT_EQ(app_test::ButtonLabels(ask), "Break Links|Cancel");
            // For a person to look at.
            if (button == 2) {
                EXPECT_TRUE(ui_WriteScreenPng(
                    std::string(QN_APP_TEST_OUTPUT_DIR) + "/paste_break_links.png", &ask));
            }
            app_test::PressControl(ask, static_cast<std::uint32_t>(button));
        });
        Run(kPasteInto);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(Controller().GetUndoNames().size(), undo + (button == 1 ? 1 : 0));
    }
}

} // namespace
