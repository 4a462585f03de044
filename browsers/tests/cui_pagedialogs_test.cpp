// The page dialogs on projects made through the document model: page-number settings, the zoom
// level, and adding, deleting and finding pages.
#include "browsers/cui/pagedialogs.h"
#include "browsers/tests/modaltest.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "editors/cui/navlistctrl.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "testdata/editorsworld.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

using namespace browserstest;

// The value is narrowed to 16 bits before it is stored. A failed assertion leaves this helper but
// not the calling test, which goes on with the old setting.
void SetShort(doc_DocDocument& document, const typ_String& name, int value) {
    ASSERT_TRUE(
        prs_SetShortByProxy(document.GetSettingsObject(), name, static_cast<std::int16_t>(value)));
}

// Answers every message box with OK and keeps the texts.
class Messages {
public:
    // The hook captures this object, so the object must stay in place until its destructor puts
    // the previous hook back.
    Messages() {
        m_previous = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            texts.push_back(request.text);
            return ui_kIdOk;
        });
    }
    ~Messages() { ui_SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    ui_MessageBoxHook m_previous;
};

std::vector<std::string> Items(const wxChoice& choice) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < choice.GetCount(); ++i)
        items.push_back(choice.GetString(i).utf8_string());
    return items;
}

// The user's click on a row of the page list (Ctrl held for several rows), as the list reports it.
void ClickRow(cui_NavListCtrl& list, int row, bool add) {
    // The selection is changed first and the event sent afterwards, so the dialog's handler finds
    // the list as a real click would leave it and can still take the selection back.
    if (!list.HasMultipleSelection())
        list.SetSelection(row);
    else {
        // Without Ctrl the old selection goes first and the row ends up as the sole one. With Ctrl
        // the row is toggled, so a second click on it would deselect it.
        if (!add)
            list.DeselectAll();
        list.Select(row, !list.IsSelected(row));
    }
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(row);
    list.ProcessWindowEvent(event);
}

// Sends the double-click event alone, with no single-click event before it.
void DoubleClickRow(cui_NavListCtrl& list, int row) {
    list.SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(row);
    list.ProcessWindowEvent(event);
}

// The manager is reached through the world's view, so the world has to outlive the reference and
// the dialogs built on it.
doc_CursorManager& Cursors(testdata::EditorsWorld& world) {
    return *world.GetView().GetCursorManager();
}

TEST(CuiPageNumberSettings, ReadsThePlacementAndOkWritesTheChoiceBack) {
    // Placement 0 leaves the box clear and the vertical list on row 0. From 1 to 3 the row is the
    // placement minus one, so 2 selects row 1, while an alignment is itself the row. Placement 7
    // would need row 6, which the list lacks, but the box is still set because the value is not 0.
    const struct {
        int placement, alignment;
        bool box;
        int vertical, horizontal;
    } cases[] = {{0, 0, false, 0, 0},
                 {1, 2, true, 0, 2},
                 {2, 1, true, 1, 1},
                 {3, 3, true, 2, 3},
                 // Stored values the lists do not hold select nothing.
                 {7, 4, true, wxNOT_FOUND, wxNOT_FOUND},
                 {-1, -1, true, wxNOT_FOUND, wxNOT_FOUND}};
    for (const auto& c : cases) {
        testdata::EditorsWorld world;
        SetShort(world.GetDocument(), pk_pagenumplacement, c.placement);
        SetShort(world.GetDocument(), pk_pagenumalignment, c.alignment);
        cui_PageNumberSettings dialog(world.GetDocument(), nullptr);
        // Build() creates the controls without a modal loop, so the state read from the settings
        // can be checked straight away.
        ASSERT_TRUE(dialog.Build());
        EXPECT_EQ(dialog.GetDisplayBox()->GetValue(), c.box) << c.placement;
        EXPECT_EQ(dialog.GetVertical()->GetSelection(), c.vertical) << c.placement;
        EXPECT_EQ(dialog.GetHorizontal()->GetSelection(), c.horizontal) << c.placement;
    }

    testdata::EditorsWorld world;
    SetShort(world.GetDocument(), pk_pagenumplacement, 0);
    SetShort(world.GetDocument(), pk_pagenumalignment, 2);
    cui_PageNumberSettings dialog(world.GetDocument(), nullptr);
    // The first function opens the dialog and blocks until it ends; the second acts on it while it
    // is open. Button 1 is OK and button 2 cancels, and the results carry the same numbers.
    int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            EXPECT_EQ(Items(*dialog.GetVertical()),
                      (std::vector<std::string>{"Top of page (Header)", "Bottom of page (Footer)",
                                                "Alternate"}));
            EXPECT_EQ(Items(*dialog.GetHorizontal()),
                      (std::vector<std::string>{"Left", "Center", "Right", "Alternate"}));
            EXPECT_EQ(dialog.GetVertical()->GetStringSelection(), "Top of page (Header)");
            // A box left clear gives none, whatever the vertical choice.
            dialog.GetVertical()->SetSelection(2);
            Press(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    // Row 2 would mean placement 3, but the clear box overrides it. The alignment is reported all
    // the same.
    EXPECT_EQ(dialog.GetPlacement(), 0);
    EXPECT_EQ(dialog.GetAlignment(), 2);

    // The same dialog object runs a second time, now with the box set, which makes a choice in
    // both lists necessary.
    result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            dialog.GetDisplayBox()->SetValue(true);
            dialog.GetVertical()->SetSelection(1);
            dialog.GetHorizontal()->SetSelection(wxNOT_FOUND);
            Press(dialog, 1); // no alignment: stays open
            EXPECT_TRUE(dialog.IsModal());
            dialog.GetHorizontal()->SetSelection(3);
            Press(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    // Row 1 plus one gives placement 2.
    EXPECT_EQ(dialog.GetPlacement(), 2);
    EXPECT_EQ(dialog.GetAlignment(), 3);
    // The dialog only reports: the project keeps its settings.
    std::int16_t stored = -1;
    // The variable starts at -1, so a read that fails cannot pass for the expected 0.
    prs_GetShortByProxy(world.GetDocument().GetSettingsObject(), pk_pagenumplacement, stored);
    EXPECT_EQ(stored, 0);
}

TEST(CuiZoomLevel, TakesWholeNumbersFromFiveToTheMaximum) {
    // Both ends of the range are accepted, as are blanks around a number. A fraction, a sign that
    // leads below 5, an empty text and letters are refused.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"4", false}, {"5", true},     {"400", true},  {"401", false}, {"-5", false},
                 {"", false},  {"12.5", false}, {"abc", false}, {" 75 ", true}};
    // Kept outside the loop so that the refusals of the whole table add up.
    Messages messages;
    for (const auto& c : cases) {
        cui_ZoomLevel dialog(100, 400, nullptr);
        bool open = false;
        const int result = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                EXPECT_EQ(dialog.GetSpin()->GetMin(), 5);
                EXPECT_EQ(dialog.GetSpin()->GetMax(), 400);
                EXPECT_EQ(dialog.GetEdit()->GetValue(), "100");
                dialog.GetEdit()->SetValue(c.text);
                Press(dialog, 1);
                // Read before the cancel below, because a refused text keeps the dialog open and
                // DoModal() would not return without that second press.
                open = dialog.IsModal();
                if (open)
                    Press(dialog, 2);
            });
        EXPECT_EQ(result, c.taken ? 1 : 2) << c.text;
        EXPECT_EQ(open, !c.taken) << c.text;
        // After a refusal and a cancel the zoom is still the starting 100. For " 75 " std::stoi
        // skips the leading blank and stops at the trailing one, which gives 75.
        EXPECT_EQ(dialog.GetZoom(), c.taken ? std::stoi(c.text) : 100) << c.text;
    }
    // Six of the nine texts are refused: 4, 401, -5, the empty one, 12.5 and abc.
    EXPECT_EQ(messages.texts.size(), 6u);
    EXPECT_EQ(messages.texts.front(), "Please enter an integer between 5 and 400.");
}

TEST(CuiNavAddPages, AtTheLimitAnyPositiveNumberIsTooMany) {
    testdata::EditorsWorld world(3);
    // Setting the maximum to the present canvas count leaves room for 0 more pages, while the
    // minimum of 1 set below lies above that and inverts the spin's range.
    SetShort(world.GetDocument(), pk_maxcanvas, Cursors(world).GetCanvasCount());
    SetShort(world.GetDocument(), pk_mincanvas, 1);
    Messages messages;
    cui_NavAddPages dialog(Cursors(world), nullptr);
    const int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            EXPECT_EQ(dialog.GetMayAdd(), 0);
            // The inverted range starts at its smaller end.
            EXPECT_EQ(dialog.GetSpin()->GetMin(), 0);
            EXPECT_EQ(dialog.GetSpin()->GetMax(), 0);
            for (const char* text : {"1", "7"}) {
                dialog.GetEdit()->SetValue(text);
                Press(dialog, 1);
                EXPECT_TRUE(dialog.IsModal()) << text;
            }
            Press(dialog, 2);
        });
    EXPECT_EQ(result, 2);
    // The number in the message is one more than what may be added, here 0 + 1, and it does not
    // depend on what was typed.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Please enter a number less than 1",
                                                        "Please enter a number less than 1"}));
}

TEST(CuiNavAddPages, TheSpinRunsFromTheMinimumToWhatMayBeAdded) {
    // The high end is the maximum less the existing pages: 10 - 2 = 8, while 5000 - 1 = 4999 is
    // cut to 1000. The low end is the stored minimum unless the high end is smaller: a minimum of
    // 3 against 4 - 2 = 2 gives 2.
    const struct {
        int pages, maxcanvas, mincanvas, low, high;
    } cases[] = {{2, 4, 3, 2, 2}, {2, 10, 1, 1, 8}, {1, 5000, 1, 1, 1000}};
    for (const auto& c : cases) {
        testdata::EditorsWorld world(c.pages);
        SetShort(world.GetDocument(), pk_maxcanvas, c.maxcanvas);
        SetShort(world.GetDocument(), pk_mincanvas, c.mincanvas);
        cui_NavAddPages dialog(Cursors(world), nullptr);
        ASSERT_TRUE(dialog.Build());
        EXPECT_EQ(dialog.GetSpin()->GetMin(), c.low) << c.maxcanvas;
        EXPECT_EQ(dialog.GetSpin()->GetMax(), c.high) << c.maxcanvas;
        EXPECT_EQ(dialog.GetList()->GetItemCount(), c.pages);
    }
}

TEST(CuiNavAddPages, DuplicatesEnableTheListAndMoveTheCurrentPage) {
    testdata::EditorsWorld world(4);
    // A maximum of 20 against four pages leaves ample room for the three pages asked for below.
    SetShort(world.GetDocument(), pk_maxcanvas, 20);
    SetShort(world.GetDocument(), pk_mincanvas, 1);
    doc_CursorManager& cursors = Cursors(world);
    cui_NavAddPages dialog(cursors, nullptr);
    int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            // Choice 0 stands for blank pages and 1 for duplicates. The list is disabled at first
            // but already shows the current page.
            EXPECT_EQ(dialog.GetChoice(), 0);
            EXPECT_FALSE(dialog.GetList()->IsEnabled());
            EXPECT_EQ(dialog.GetList()->GetSelectedIndex(), cursors.GetPageIterator().GetIndex());
            auto* blank = dynamic_cast<wxRadioButton*>(dialog.GetControl(5650));
            auto* duplicates = dynamic_cast<wxRadioButton*>(dialog.GetControl(5651));
            ASSERT_TRUE(blank && duplicates);
            EXPECT_TRUE(blank->GetValue());
            // One call has to keep three things in step: both radio buttons and the enabled state
            // of the list.
            dialog.SetChoice(1);
            EXPECT_TRUE(duplicates->GetValue());
            EXPECT_FALSE(blank->GetValue());
            EXPECT_TRUE(dialog.GetList()->IsEnabled());
            dialog.GetList()->SelectItem(2);
            dialog.GetEdit()->SetValue("3");
            for (int i = 0; i < 15; ++i) { // the toolkit animates the radio buttons
                wxMilliSleep(20);
                wxYield();
            }
            // Checks that the picture could be written; its content is not compared with anything.
            EXPECT_TRUE(
                ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/page_dialogs.png", &dialog));
            Press(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.GetCount(), 3);
    EXPECT_EQ(dialog.GetChoice(), 1);
    // OK with duplicates chosen has moved the current page to the selected row, counted from 0.
    EXPECT_EQ(cursors.GetPageIterator().GetIndex(), 2);

    // A non-positive number keeps the dialog open; a double click moves and closes.
    cui_NavAddPages again(cursors, nullptr);
    result = RunModal(
        again, [&] { return again.DoModal(); },
        [&] {
            again.GetEdit()->SetValue("0");
            Press(again, 1);
            EXPECT_TRUE(again.IsModal());
            again.SetChoice(1);
            // No new number is entered after the refused "0", so the double click ends the dialog
            // with OK on its own account and makes row 3 the current page.
            DoubleClickRow(*again.GetList(), 3);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(cursors.GetPageIterator().GetIndex(), 3);
}

TEST(CuiNavDelPages, LeavesAtLeastTheMinimumUnselectedAndSortsTheIndexes) {
    // The limit is the page count less the minimum: 5 - 3 = 2. A minimum of 0 lets all five pages
    // be selected.
    const struct { int pages, mincanvas, most; } cases[] = {{5, 1, 4}, {5, 3, 2}, {5, 0, 5}};
    for (const auto& c : cases) {
        testdata::EditorsWorld world(c.pages);
        SetShort(world.GetDocument(), pk_mincanvas, c.mincanvas);
        cui_NavDelPages dialog(Cursors(world), nullptr);
        const int result = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                cui_NavListCtrl& list = *dialog.GetList();
                // This plain click replaces whatever was selected when the dialog opened; the
                // clicks after it add to the selection.
                ClickRow(list, 4, false);
                for (const int row : {1, 3, 0, 2})
                    ClickRow(list, row, true);
                Press(dialog, 1);
            });
        EXPECT_EQ(result, 1);
        // Rebuilds the result from the click order: rows are taken until the limit is reached and
        // later ones are refused. With a limit of 2, rows 4 and 1 stay, and sorting gives 1, 4.
        std::vector<std::int16_t> expected;
        for (const int row : {4, 1, 3, 0, 2})
            if (static_cast<int>(expected.size()) < c.most)
                expected.push_back(static_cast<std::int16_t>(row));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dialog.GetPages(), expected) << c.mincanvas;
    }
}

TEST(CuiNavDelPages, AProjectAtItsMinimumStartsWithNothingSelected) {
    testdata::EditorsWorld world(2);
    SetShort(world.GetDocument(), pk_mincanvas, 2);
    cui_NavDelPages dialog(Cursors(world), nullptr);
    ASSERT_TRUE(dialog.Build());
    EXPECT_EQ(dialog.GetList()->GetSelectedCount(), 0u);
    // ClickRow selects the row before it sends the event, so the count of 0 below shows that the
    // dialog's handler took the selection back.
    ClickRow(*dialog.GetList(), 1, true);
    EXPECT_EQ(dialog.GetList()->GetSelectedCount(), 0u);
}

TEST(CuiNavGotoPage, OkNeedsASelection) {
    testdata::EditorsWorld world(3);
    doc_CursorManager& cursors = Cursors(world);
    cui_NavGotoPage dialog(cursors, nullptr);
    int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            // With the selection removed, OK must leave the dialog open; the same button works
            // once a row is clicked.
            dialog.GetList()->ClearSelection();
            Press(dialog, 1);
            EXPECT_TRUE(dialog.IsModal());
            ClickRow(*dialog.GetList(), 2, false);
            Press(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.GetPage(), 2);

    cui_NavGotoPage twice(cursors, nullptr);
    result = RunModal(
        twice, [&] { return twice.DoModal(); }, [&] { DoubleClickRow(*twice.GetList(), 1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(twice.GetPage(), 1);
    // Unlike the dialog for adding pages, a double click here reports the page and leaves the
    // current one where it was.
    EXPECT_EQ(cursors.GetPageIterator().GetIndex(), 0); // going there is the command's
}

} // namespace
