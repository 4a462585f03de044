// The Edit Your Categories dialog over the real user catalogue: the names typed into the text
// entry dialog and the answers to the message boxes come from the test.
#include "editors/cui/editcategories.h"

#include "cui_catalogueworld.h"

#include "core/aim/seam.h"
#include "platform/ui/messagebox.h"
#include "repository/rep/repository.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using cuitest::ModalSteps;
using cuitest::Press;

// Drives the category dialog from start to end against the catalogue, with the nested text entry
// answered by scripted steps and message boxes by a hook. Run lines the steps up before the modal
// loop starts: the first acts on the category dialog, and pressing Add or Rename there opens the
// entry that the next step fills in. The tests then compare the list, the recorded messages and
// the m_changed flag. That flag reports changes to the catalogue, which take effect at once and so
// survive Cancel.
constexpr std::uint32_t kAdd = 5722;
constexpr std::uint32_t kRemove = 5723;
constexpr std::uint32_t kRename = 5724;
constexpr std::uint32_t kTextEntry = 4175;

// Keeps the order of the list, so the comparisons check positions as well as names.
std::vector<std::string> Entries(cui_EditCategories& dialog) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i)
        entries.push_back(dialog.GetList()->GetString(i).utf8_string());
    return entries;
}

// Remove and Rename work on the selected entry, so losing the selection has to disable both; a
// list without selection but with a live button fails here.
bool NothingSelected(cui_EditCategories& dialog) {
    return dialog.GetList()->GetSelection() == wxNOT_FOUND &&
           !dialog.GetControl(kRemove)->IsEnabled() && !dialog.GetControl(kRename)->IsEnabled();
}

// Types the text into the text entry dialog and presses OK.
ModalSteps::Step Answer(const std::string& text) {
    // The text is captured by value because the step runs later, when the caller's string may be
    // gone.
    return {kTextEntry, [text](ui_Dialog& entry) {
                auto* edit = dynamic_cast<wxTextCtrl*>(entry.GetControl(5721));
                // Selecting everything first makes WriteText replace whatever the entry already
                // holds instead of adding to it.
                edit->SelectAll();
                edit->WriteText(wxString::FromUTF8(text));
                Press(entry, 1);
            }};
}

// Starts each test with two categories, the smallest number for which the dialog opens with a
// selection. A fatal failure in SetUp makes the test framework skip the test body.
class CuiEditCategories : public cuitest::CatalogueWorld {
protected:
    void SetUp() override {
        CatalogueWorld::SetUp();
        for (const char* name : {"Alpha", "Beta"})
            ASSERT_EQ(rep_Repository::Get()->CreateCategory(name), rep_Repository::eNewName);
    }

    // Runs the dialog: first acts on it once it is up, then on the dialogs it opens.
    int Run(cui_EditCategories& dialog, const std::function<void(cui_EditCategories&)>& act,
            std::vector<ModalSteps::Step> nested = {}) {
        std::vector<ModalSteps::Step> steps{
            {cui_EditCategories::kTemplate, [&](ui_Dialog&) { act(dialog); }}};
        steps.insert(steps.end(), nested.begin(), nested.end());
        // The driver has to exist before DoModal, which returns only when the dialog closes. Done
        // is checked afterwards, so a nested dialog that was expected but did not open fails the
        // test.
        ModalSteps driver(std::move(steps));
        const int answer = dialog.DoModal();
        EXPECT_TRUE(driver.Done());
        return answer;
    }

    std::vector<std::string> m_messages;
    int m_answer = ui_kIdOk;
    // Stands in for the real message boxes, which would block the run. The hook reads m_answer at
    // each call, so a test can change the reply while the dialog is up. It is declared after the
    // two members it uses and is therefore destroyed before them.
    const aim_SeamGuard m_boxes{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& request) {
                                    m_messages.push_back(request.text);
                                    return m_answer;
                                }};
};

TEST_F(CuiEditCategories, OpensOnTheSecondEntryAndAddsATrimmedName) {
    cui_EditCategories dialog(nullptr);
    const int answer =
        Run(dialog,
            [&](cui_EditCategories& shown) {
                EXPECT_EQ(Entries(shown), (std::vector<std::string>{"Alpha", "Beta"}));
                EXPECT_EQ(shown.GetList()->GetSelection(), 1);
                EXPECT_TRUE(shown.GetControl(kRemove)->IsEnabled());
                EXPECT_TRUE(shown.GetControl(kRename)->IsEnabled());
                Press(shown, kAdd);
                EXPECT_EQ(Entries(shown), (std::vector<std::string>{"Alpha", "Beta", "Birds"}));
                EXPECT_TRUE(NothingSelected(shown)) << "after a change nothing is selected";
                Press(shown, 2);
            },
            {Answer("  Birds  ")});
    // The answer is the number of the button pressed, here Cancel.
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(dialog.m_changed) << "Cancel undoes nothing";
    EXPECT_TRUE(m_messages.empty());
}

// Case is ignored, so alpha collides with Alpha. Keywords block a category name too, with a
// message of their own. Holidays is refused although the dialog does not list it: the list holds
// just Alpha and Beta.
TEST_F(CuiEditCategories, ANameInUseIsRefusedWithItsMessage) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"alpha", "A category with this name already exists."},
        {"red", "A keyword with this name already exists."},
        {"Holidays", "A category with this name already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages gather over the whole test, so they are cleared to leave one per case.
        m_messages.clear();
        cui_EditCategories dialog(nullptr);
        Run(dialog,
            [&](cui_EditCategories& shown) {
                Press(shown, kAdd);
                Press(shown, 1);
            },
            {Answer(c.typed)});
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(dialog.m_changed);
    }
}

// Unlike adding, which turns "  Birds  " into "Birds", renaming stores the text with its outer
// blanks.
TEST_F(CuiEditCategories, ARenameKeepsTheBlanksTyped) {
    cui_EditCategories dialog(nullptr);
    Run(dialog,
        [&](cui_EditCategories& shown) {
            // The dialog opens on the second entry, so the first has to be chosen explicitly.
            shown.GetList()->SetSelection(0);
            Press(shown, kRename);
            EXPECT_EQ(Entries(shown), (std::vector<std::string>{" Gamma ", "Beta"}));
            EXPECT_TRUE(NothingSelected(shown));
            Press(shown, 1);
        },
        {Answer(" Gamma ")});
    EXPECT_TRUE(dialog.m_changed);
}

// Refusing leaves the list, the flag and the selection alone, which is why the second press works
// on Beta again without selecting it. The question is asked both times, hence two messages.
TEST_F(CuiEditCategories, ARemovalHappensOnlyOnceConfirmed) {
    cui_EditCategories dialog(nullptr);
    Run(dialog, [&](cui_EditCategories& shown) {
        m_answer = ui_kIdCancel;
        Press(shown, kRemove);
        EXPECT_EQ(Entries(shown), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_FALSE(shown.m_changed);
        m_answer = ui_kIdOk;
        Press(shown, kRemove);
        EXPECT_EQ(Entries(shown), std::vector<std::string>{"Alpha"});
        EXPECT_TRUE(NothingSelected(shown));
        Press(shown, 1);
    });
    EXPECT_TRUE(dialog.m_changed);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Graphics associated with this category will not be deleted.\nPress "
                             "OK to delete this category.");
}

TEST_F(CuiEditCategories, OneCategoryOpensWithNothingSelected) {
    // Deleted before the dialog is built. With one category left there is no second entry to open
    // on, so the dialog starts without a selection.
    ASSERT_TRUE(rep_Repository::Get()->DeleteCategory("Beta"));
    cui_EditCategories dialog(nullptr);
    Run(dialog, [&](cui_EditCategories& shown) {
        EXPECT_EQ(Entries(shown), std::vector<std::string>{"Alpha"});
        EXPECT_TRUE(NothingSelected(shown));
        Press(shown, kRemove); // without a selection nothing is asked
        Press(shown, 1);
    });
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(dialog.m_changed);
}

} // namespace
