// The Saved Projects page in the product's dialog over a folder of real project files: what it
// lists, the counter, the preview, Open Project with its validity test and "Open a copy", and
// Browse through the file-dialog hook.
#include "app/uis/savedpage.h"

#include "app/app/application.h"
#include "app/tests/uis_fixture.h"
#include "app/uis/customsettings.h"
#include "editors/cui/label.h"
#include "editors/cui/previewpane.h"

#include "core/aim/seam.h"
#include "core/reg/profiles.h"
#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/system.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Strings come from the resources in code page 1252, while boxes and file dialogs are given UTF-8.
std::string Utf8String(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// A folder with two projects, "B.QN", a truncated project, a hidden project, a folder "d.qn"
// and a text file, remembered as the last saved location.
class UisSaved : public ::testing::Test {
protected:
    void SetUp() override {
        ui_PinSystemSettings(true);
        m_projects = m_temp.Path() / "projects";
        // Also makes the projects folder above it, which the files below need. A folder with a
        // project's ending tells whether the list looks at the type and not just the name.
        std::filesystem::create_directories(m_projects / "d.qn");
        ASSERT_TRUE(uis_test::SaveProject(m_projects / "a.qn", 3));
        ASSERT_TRUE(uis_test::SaveProject(m_projects / "c.qn", 1));
        // The copies need a.qn to be written first. The capitals test both the match of the ending
        // and the sort order.
        std::filesystem::copy_file(m_projects / "a.qn", m_projects / "B.QN");
        std::filesystem::copy_file(m_projects / "a.qn", m_projects / ".hidden.qn");
        std::filesystem::copy_file(m_projects / "a.qn", m_projects / "bad.qn");
        // Cut to half its length, the file still lists like any project but can no longer be read
        // as one.
        std::filesystem::resize_file(m_projects / "bad.qn",
                                     std::filesystem::file_size(m_projects / "a.qn") / 2);
        std::ofstream(m_projects / "note.txt") << "not a project";
        // Comes last, once the folder is complete; each dialog opened after this starts from it.
        ASSERT_TRUE(prf_SetSaveAndOpenFolder(m_projects.string()));
    }
    void TearDown() override {
        // The folder goes away with m_temp, so the setting must not go on naming it in later
        // tests.
        prf_SetSaveAndOpenFolder("");
        ui_PinSystemSettings(false);
    }

    // The product's dialog, made but not run, and its Saved Projects page.
    struct Opened {
        // The dialog is held by pointer so that it stays at its address when Opened is returned.
        // It owns the page, so the page pointer is good only as long as the dialog lives.
        std::unique_ptr<QN_SelectProjectDialog> dialog = std::make_unique<QN_SelectProjectDialog>();
        uis_Saved* page = nullptr;
    };
    static Opened Open() {
        Opened opened;
        // Has to be set before OnInitDialog, as the page has already filled its list by the time
        // that returns.
        opened.dialog->SetExtensionList(&app_GetApplication()->GetProjectExtensions());
        EXPECT_TRUE(opened.dialog->OnInitDialog());
        opened.page = uis_test::FindSavedPage(*opened.dialog);
        // An ASSERT is possible only in a function that returns void, so a missing page is
        // reported here but does not stop the test.
        EXPECT_NE(opened.page, nullptr);
        return opened;
    }

    static wxListBox* List(const uis_Saved& page) {
        return dynamic_cast<wxListBox*>(page.GetControl(uis_Saved::kList));
    }
    static std::vector<std::string> Entries(const uis_Saved& page) {
        std::vector<std::string> entries;
        for (const wxString& entry : List(page)->GetStrings())
            entries.push_back(entry.utf8_string());
        return entries;
    }
    static std::string LabelText(const uis_Saved& page, std::uint32_t id) {
        auto* label = dynamic_cast<cui_Label*>(page.GetControl(id));
        // A missing label gives a text of its own, so it cannot pass for an empty one in the
        // checks against "".
        return label ? label->GetText() : "(no label)";
    }
    // The user picks an entry: the list's own selection event.
    static void Select(uis_Saved& page, const std::string& name) {
        wxListBox* list = List(page);
        const int index = list->FindString(wxString::FromUTF8(name), true);
        // A failure here leaves only this helper; the test that called it goes on.
        ASSERT_NE(index, wxNOT_FOUND) << name;
        // Setting the selection from code sends no event in wxWidgets, so the event a user's click
        // would cause is built and sent by hand.
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->ProcessWindowEvent(event);
    }
    static void SetOpenCopy(uis_Saved& page, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(page.GetControl(uis_Saved::kOpenCopy));
        ASSERT_NE(box, nullptr);
        // SetValue sends no event either, so the page learns of the change only through the one
        // sent below.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    // Sends an event that carries no value, such as a button press or a double click, through the
    // control itself, so it takes the same way as a real one. The page has to have a control with
    // that id.
    static void Command(uis_Saved& page, wxEventType type, std::uint32_t id) {
        wxWindow* control = page.GetControl(id);
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    std::string Path(const std::string& name) const { return (m_projects / name).string(); }

    testdata::TempFolder m_temp;
    std::filesystem::path m_projects;
    std::vector<ui_MessageBoxRequest> m_boxes;
    // Without the hook a warning would wait for a user. It refers to m_boxes and is therefore
    // declared after it.
    const aim_SeamGuard m_boxHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& box) {
                                      m_boxes.push_back(box);
                                      return int(ui_kIdOk);
                                  }};
};

} // namespace

TEST_F(UisSaved, ListsTheProjectFilesOfTheLastFolderSortedAndCountsThem) {
    const Opened opened = Open();
    uis_Saved& page = *opened.page;
    std::vector<std::string> entries = Entries(page);
    std::vector<std::string> expected = {"a.qn", "B.QN", "bad.qn", "c.qn"};
    // The order ignores case: by plain character codes B.QN would come before a.qn. It still comes
    // before bad.qn, because the dot sorts before the a.
    std::ranges::sort(expected, [](const std::string& a, const std::string& b) {
        return wxString(a).CmpNoCase(b) < 0;
    });
    EXPECT_EQ(entries, expected) << "no hidden file, folder or other type";
    EXPECT_EQ(LabelText(page, uis_Saved::kPathLabel), m_projects.string());
    // Nothing is selected yet, so the position is 0; the blank at the end is part of the text. The
    // button below is enabled all the same, as it depends on the list having entries.
    EXPECT_EQ(LabelText(page, uis_Saved::kCounter), "Project 0 of 4 ");
    EXPECT_TRUE(page.GetControl(uis_Saved::kOpenProject)->IsEnabled());
    EXPECT_EQ(page.GetPreviewDocument(), nullptr);
}

TEST_F(UisSaved, WithoutAFolderToListNothingIsListedOrOpened) {
    struct Case {
        const char* name;
        std::filesystem::path folder;
        bool shown; // the folder shows in the path label
    };
    const std::filesystem::path empty = m_temp.Path() / "empty";
    std::filesystem::create_directories(empty);
    // The label shows only a folder that exists, even an empty one. An unset folder, one that is
    // gone and a file in its place leave it blank.
    const Case kCases[] = {
        {"unset", "", false},
        {"gone", m_temp.Path() / "gone", false},
        {"a file", m_projects / "note.txt", false},
        {"empty", empty, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Replaces the folder from SetUp and has to come before Open, which fills the list.
        ASSERT_TRUE(prf_SetSaveAndOpenFolder(c.folder.string()));
        const Opened opened = Open();
        uis_Saved& page = *opened.page;
        EXPECT_TRUE(Entries(page).empty());
        EXPECT_EQ(LabelText(page, uis_Saved::kPathLabel), c.shown ? c.folder.string() : "");
        EXPECT_EQ(LabelText(page, uis_Saved::kCounter), "Project 0 of 0 ");
        EXPECT_FALSE(page.GetControl(uis_Saved::kOpenProject)->IsEnabled());
        // Called directly, because the button is disabled; the handler itself also has to do
        // nothing, without a result and without a box.
        page.OnOpenProject();
        bool copy = true;
        EXPECT_EQ(opened.dialog->GetFileResult(copy), "");
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(UisSaved, ASelectedProjectIsPreviewedOnceAndItsPositionCounted) {
    const Opened opened = Open();
    uis_Saved& page = *opened.page;
    Select(page, "c.qn");
    // Positions count from 1, so the last of the four sorted entries shows 4.
    EXPECT_EQ(LabelText(page, uis_Saved::kCounter), "Project 4 of 4 ");
    // Kept to compare addresses later: the same pointer after a second selection means the
    // document was not loaded anew.
    doc_DocDocument* preview = page.GetPreviewDocument();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(page.GetPreviewPane()->GetWindow(), nullptr);
    EXPECT_TRUE(page.GetPreviewPane()->GetWindow()->IsShown());
    EXPECT_TRUE(page.GetErrorText().empty());

    // Selected again after the file went: still the preview it had, not a failed new one.
    std::filesystem::remove(m_projects / "c.qn");
    Select(page, "c.qn");
    EXPECT_EQ(page.GetPreviewDocument(), preview);
    EXPECT_TRUE(page.GetErrorText().empty());

    Select(page, "a.qn");
    EXPECT_EQ(LabelText(page, uis_Saved::kCounter), "Project 1 of 4 ");
    EXPECT_NE(page.GetPreviewDocument(), nullptr);
}

TEST_F(UisSaved, ADamagedProjectShowsTheErrorInThePreviewAndAWarningOnOpen) {
    const Opened opened = Open();
    uis_Saved& page = *opened.page;
    // A good project comes first, so that there is a preview which the damaged one has to close.
    Select(page, "a.qn");
    Select(page, "bad.qn");
    EXPECT_EQ(page.GetPreviewDocument(), nullptr) << "the previous preview is closed";
    EXPECT_FALSE(page.GetPreviewPane()->GetWindow()->IsShown());
    // The page keeps the text as LoadString gives it, unlike the box below, whose text is compared
    // in UTF-8.
    EXPECT_EQ(page.GetErrorText(), app_BasicApplication::LoadString(4744));

    // The preview area: its background with the text in the middle line.
    const wxRect area(0, 0, 300, 60);
    // Drawing into a canvas in memory lets the pixels be read back without showing the dialog.
    ui_Canvas canvas(area.width, area.height);
    page.DrawPreviewArea(canvas, area);
    const gfx_Color background = app_GetApplication()->GetCustomSettings().GetPreviewBackground();
    const gfx_CairoDevice& image = canvas.GetImage();
    const auto isBackground = [&](int x, int y) {
        const gfx_Pixel p = image.GetPixel(x, y);
        return p.r == background.r && p.g == background.g && p.b == background.b;
    };
    EXPECT_TRUE(isBackground(0, 0));
    EXPECT_TRUE(isBackground(area.width - 1, area.height - 1));
    int text = 0;
    // Counts the pixels of row 30, the middle of 60, that differ from the background; at least one
    // has to belong to the text.
    for (int x = 0; x < area.width; ++x)
        text += isBackground(x, area.height / 2) ? 0 : 1;
    EXPECT_GT(text, 0) << "the error text crosses the middle line";
    EXPECT_TRUE(isBackground(5, area.height / 2)) << "centred, not at the left edge";

    // No new selection is made, so the warning concerns the damaged project that is still
    // selected.
    Command(page, wxEVT_BUTTON, uis_Saved::kOpenProject);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, Utf8String(4744));
    EXPECT_EQ(m_boxes[0].caption, Utf8String(4743));
    EXPECT_EQ(m_boxes[0].icon, ui_MessageBoxIcon::Warning);
    bool copy = true;
    // An empty path means the dialog was given no result, so its caller cannot open the damaged
    // file.
    EXPECT_EQ(opened.dialog->GetFileResult(copy), "");
    EXPECT_NE(opened.dialog->GetReturnCode(), uis_kIdOk) << "the dialog stays";
}

TEST_F(UisSaved, OpenProjectHandsThePathAndTheCopyChoiceToTheDialog) {
    struct Case {
        const char* name;
        wxEventType how;
        std::uint32_t control;
        bool copy;
    };
    // The double click goes to the list and not to the button, yet has to give the same result,
    // with the copy choice included.
    const Case kCases[] = {
        {"button", wxEVT_BUTTON, uis_Saved::kOpenProject, false},
        {"button, a copy", wxEVT_BUTTON, uis_Saved::kOpenProject, true},
        {"double click, a copy", wxEVT_LISTBOX_DCLICK, uis_Saved::kList, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, since a successful open ends the dialog with OK and leaves
        // its result in it.
        const Opened opened = Open();
        uis_Saved& page = *opened.page;
        SetOpenCopy(page, c.copy);
        EXPECT_EQ(page.IsOpenCopyChecked(), c.copy);
        Select(page, "B.QN");
        ASSERT_NE(page.GetPreviewDocument(), nullptr);
        Command(page, c.how, c.control);
        EXPECT_EQ(page.GetPreviewDocument(), nullptr) << "closed before the result goes";
        // Starts as the opposite of what is expected, so the check fails if GetFileResult leaves
        // the argument alone.
        bool copy = !c.copy;
        EXPECT_EQ(opened.dialog->GetFileResult(copy), Path("B.QN"));
        EXPECT_EQ(copy, c.copy);
        EXPECT_FALSE(opened.dialog->IsLayoutResult());
        EXPECT_EQ(opened.dialog->GetReturnCode(), uis_kIdOk);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(UisSaved, BrowseTakesTheOpenDialogsChoiceAndItsCopyOption) {
    struct Case {
        bool pageCopy; // the page's box before browsing
        bool dialogCopy;
    };
    // In both cases the page's box is the opposite of the file dialog's, so the right answer
    // cannot come from the page's old state.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.dialogCopy);
        const Opened opened = Open();
        uis_Saved& page = *opened.page;
        SetOpenCopy(page, c.pageCopy);
        std::vector<ui_FileDialogRequest> asked;
        // Stands for a user who accepts c.qn. It refers to the list above and to the loop's
        // variable, so it is made anew in each pass and ends with it.
        const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest& request) {
                                      asked.push_back(request);
                                      return ui_FileDialogResult{true, Path("c.qn"), c.dialogCopy};
                                  }};
        Command(page, wxEVT_BUTTON, uis_Saved::kBrowse);
        ASSERT_EQ(asked.size(), 1u);
        // The request has to ask for opening and not for saving, and to start in the folder whose
        // projects are listed.
        EXPECT_FALSE(asked[0].save);
        EXPECT_EQ(asked[0].filter, Utf8String(96));
        EXPECT_EQ(asked[0].folder, m_projects.string());
        bool copy = !c.dialogCopy;
        EXPECT_EQ(opened.dialog->GetFileResult(copy), Path("c.qn"));
        EXPECT_EQ(copy, c.dialogCopy);
        // The file dialog's choice is carried back to the page, both to its own state and to the
        // box the user sees.
        EXPECT_EQ(page.IsOpenCopyChecked(), c.dialogCopy);
        EXPECT_EQ(dynamic_cast<wxCheckBox*>(page.GetControl(uis_Saved::kOpenCopy))->GetValue(),
                  c.dialogCopy);
    }
    // Cancelled: no result.
    const Opened opened = Open();
    const aim_SeamGuard files{ui_SetFileDialogHook,
                              [](const ui_FileDialogRequest&) { return ui_FileDialogResult{}; }};
    Command(*opened.page, wxEVT_BUTTON, uis_Saved::kBrowse);
    bool copy = false;
    EXPECT_EQ(opened.dialog->GetFileResult(copy), "");
}

TEST_F(UisSaved, ThePreviewFollowsItsPlaceAsTheDialogGrows) {
    const Opened opened = Open();
    uis_Saved& page = *opened.page;
    // FindSavedPage gives the page but not its index, so the index is looked up here; the page has
    // to be the active one to be laid out and seen.
    for (int i = 0; i < opened.dialog->GetSheet()->GetPageCount(); ++i)
        if (opened.dialog->GetSheet()->GetPage(i) == &page)
            opened.dialog->GetSheet()->SetActivePage(i);
    opened.dialog->Show();
    Select(page, "a.qn");
    // Lets the pending show and size events run before the places are measured.
    uis_test::Pump();
    wxWindow* placeholder = page.GetControl(uis_Saved::kPreview);
    // A copy of the rectangle before the growth, as the placeholder's own one changes below.
    const wxRect before = placeholder->GetRect();
    EXPECT_EQ(page.GetPreviewPane()->GetWindow()->GetRect(), before);
    const wxSize client = opened.dialog->GetClientSize();
    opened.dialog->SetClientSize(client + wxSize(200, 100));
    opened.dialog->GetSheet()->ResizeToDialog(client.x + 200, client.y + 100);
    uis_test::Pump();
    // The placeholder takes the whole growth, 200 by 100, unlike a centred control, which would
    // move by half of it.
    EXPECT_EQ(placeholder->GetSize(), before.GetSize() + wxSize(200, 100));
    // The preview is a window of its own over the placeholder, so it has to be moved along with
    // it; a missed update would leave it at the old size.
    EXPECT_EQ(page.GetPreviewPane()->GetWindow()->GetRect(), placeholder->GetRect());
    opened.dialog->Hide();
}
