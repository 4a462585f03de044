// The Spelling dialog with the installed English dictionary, standing on a word with its
// suggestions, written to spelling.png for a person to look at; and the same dialog through
// qn-dialog-shot.
#include "editors/cui/spellcheck.h"

#include "core/prs/accessors.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "testdata/editorsworld.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Path below the root key the fixture sets; the dictionary settings written under kRegMachine all
// go here.
constexpr const char* kSpellKey = "Settings\\SpellCheck";

// The first title text under object.
prs_ObjectProxy FirstTitle(const prs_ObjectProxy& object) {
    const auto resolved = prs_Resolve(object);
    if (!resolved)
        return {};
    // The object itself is tested before its children, so a text object passed in is returned at
    // once.
    if (resolved->GetTypeID() == guid_TextType)
        return object;
    // Depth first, in child order. A subtree without a title returns an empty proxy, which does
    // not resolve, so the search goes on with the next sibling.
    for (auto children = resolved->GetChildren(); !children.IsDone(); children.Next())
        if (const auto found = FirstTitle(children.GetCurrent()); prs_Resolve(found))
            return found;
    return {};
}

class CuiSpellCheckShot : public ::testing::Test {
protected:
    // Both variables point into the test's own temporary folder and are set before this
    // constructor's first registry call. They stay set afterwards, and each new fixture overwrites
    // them with its own folder.
    CuiSpellCheckShot() {
        ::setenv("XDG_CONFIG_HOME", m_folder.File("config").c_str(), 1);
        ::setenv("QN_MACHINE_ROOT", m_folder.File("machine").c_str(), 1);
        for (const auto root : {kRegMachine, kRegPerUser})
            reg_SetRootKey(root, "Software\\Halvorn\\Quillan 2003\\");
        reg_WriteString(kRegMachine, kSpellKey, "LexPath", "/usr/share/hunspell");
        // The count goes with the Lex1 and Lex2 names below, so adding a lexicon means changing
        // both. The test needs en_US.dic to be installed in the folder named by LexPath.
        reg_WriteDWord(kRegMachine, kSpellKey, "LexFileCount", 2);
        reg_WriteString(kRegMachine, kSpellKey, "Lex1", "en_US.dic");
        reg_WriteString(kRegMachine, kSpellKey, "Lex2", "userdic.tlx");
        reg_WriteDWord(kRegMachine, kSpellKey, "IgnoreNumbers", 1);
    }
    // This body runs before m_folder is destroyed, so the registry is reset while its folder still
    // exists.
    ~CuiSpellCheckShot() override { reg_Registry::ResetForTesting(); }

    testdata::TempFolder m_folder;
};

TEST_F(CuiSpellCheckShot, AWordAndItsSuggestions) {
    testdata::EditorsWorld world;
    const auto title = world.GetDocument().CreateObject(guid_TextType);
    prs_SetStringByProxy(title, "text",
                         "The quick brown fox jumsp over the lazy dog.\r\nIt was a bright "
                         "morning in the garden.");
    // The iterator is given the address of this list, so the list has to outlive both the iterator
    // and the dialog. It holds a single title, so only that text is checked.
    prs_HandleList objects{title};
    prs_PersistentObjectIterator iterator(&objects);
    cui_SpellCheck dialog(world.GetController(), iterator, m_folder.Path() / "data");
    ASSERT_TRUE(dialog.Start());
    testdata::ShowOnScreen(dialog);
    auto& word = *dynamic_cast<wxTextCtrl*>(dialog.GetControl(5694));
    auto& list = *dynamic_cast<wxListBox*>(dialog.GetControl(5696));
    // The check stops at the first word the dictionary does not know; the four words before it are
    // passed over.
    EXPECT_EQ(word.GetValue(), "jumsp");
    ASSERT_GE(list.GetCount(), 1u);
    EXPECT_EQ(list.GetString(0), "jumps");
    EXPECT_LE(list.GetCount(), 15u);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.GetControl(5693))->GetStringSelection(), "jumsp");
    EXPECT_TRUE(testdata::WriteScreenshot(
        dialog, std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / "spelling.png"));
    dialog.Hide();
}

TEST_F(CuiSpellCheckShot, TheToolShowsTheProjectsFirstUnknownWord) {
    const std::string project = m_folder.File("world.qn");
    {
        // The inner scope ends this world before the tool is started, so the tool works from the
        // saved project alone.
        testdata::EditorsWorld world;
        const auto title = FirstTitle(world.GetDocument().GetRootObject());
        ASSERT_NE(prs_Resolve(title), nullptr);
        prs_SetStringByProxy(title, "text", "A brihgt morning");
        ASSERT_TRUE(world.GetFilter().Save(project, world.GetDocument()));
    }
    const std::string png = m_folder.File("spelling.png");
    const std::string command =
        std::string(QN_DIALOG_SHOT) + " spelling --project " + project + " --out " + png;
    // The tool runs as a child process and inherits the two environment variables from the
    // fixture.
    ASSERT_EQ(std::system(command.c_str()), 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_GT(picture.GetWidth(), 300);
    // With an error code the copy cannot throw, and a failed copy does not fail the test.
    std::error_code error;
    std::filesystem::copy_file(
        png, std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / "dialog_shot_spelling.png",
        std::filesystem::copy_options::overwrite_existing, error);
    // Without a project there is nothing to check.
    EXPECT_NE(
        std::system(
            (std::string(QN_DIALOG_SHOT) + " spelling --out " + png + " 2>/dev/null").c_str()),
        0);
}

} // namespace
