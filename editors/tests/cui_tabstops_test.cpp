// The Tabs dialog on the world's publishing container, run modally and driven from inside its
// own loop.
#include "editors/cui/tabstops.h"

#include "core/prs/accessors.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "testdata/editorsworld.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

// Units per inch: 1.5 inches are stored as 15000.
constexpr std::int16_t kUnits = 10000;

class CuiTabStops : public ::testing::Test {
protected:
    prs_ObjectProxy Container() { return m_world.GetDocument().GetPublishingContainer(); }

    // The step is queued before DoModal starts and so runs inside the modal loop. If it closes the
    // dialog itself, IsModal is false afterwards and the code it closed with is what Run returns;
    // wxID_ABORT therefore means that the step did not get as far as closing.
    int Run(cui_TabStopsDialog& dialog, std::function<void()> step) {
        dialog.CallAfter([&dialog, step = std::move(step)] {
            step();
            if (dialog.IsModal()) // a step that failed half-way must not leave the test waiting
                dialog.EndModal(wxID_ABORT);
        });
        return dialog.DoModal();
    }

    // The event is handled before Press returns, so the caller can check the result on the next
    // line. The assertion for a null button leaves only this function; the calling step carries
    // on.
    static void Press(wxWindow* button) {
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Enter in a field presses the dialog's default button.
    static void Enter(ui_Dialog& dialog) { Press(dialog.GetDefaultItem()); }

    // Control numbers used in these tests: 5840 is the position field, 5831 the default distance,
    // 5833 sets the typed position, 5834 clears the selected row, 5835 clears all, 1 is OK and 2
    // is Cancel.
    static wxTextCtrl& Position(ui_Dialog& dialog) {
        return *dynamic_cast<wxTextCtrl*>(dialog.GetControl(5840));
    }
    static wxTextCtrl& Default(ui_Dialog& dialog) {
        return *dynamic_cast<wxTextCtrl*>(dialog.GetControl(5831));
    }
    static std::vector<wxString> Rows(cui_TabStopsDialog& dialog) {
        std::vector<wxString> rows;
        for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i)
            rows.push_back(dialog.GetList()->GetString(i));
        return rows;
    }

    testdata::EditorsWorld m_world;
};

TEST(CuiTabStopsUnits, InchesAreRoundedToTheNearestUnit) {
    const struct {
        double inches;
        std::int32_t units;
    } cases[] = {{0.5, 5000}, {1.25, 12500}, {1.15, 11500}, {0.29, 2900}, {0, 0}, {179, 1790000}};
    // 1.15 and 0.29 have no exact binary form, so the product with 10000 must be rounded and not
    // cut off, or a result could fall one unit short.
    for (const auto& c : cases)
        EXPECT_EQ(cui_TabStopsDialog::ToUnits(c.inches, kUnits), c.units) << c.inches;
}

TEST_F(CuiTabStops, EnterSetsATypedStopAndThenClosesWithOk) {
    cui_TabStopsDialog dialog(&m_world.GetController(), Container(), kUnits);
    EXPECT_EQ(Run(dialog,
                  [&] {
                      EXPECT_EQ(Default(dialog).GetValue(), "0.50") << "no tab_repeat";
                      EXPECT_TRUE(Rows(dialog).empty());
                      // OK stays disabled until something has changed.
                      EXPECT_FALSE(dialog.GetControl(1)->IsEnabled());
                      EXPECT_FALSE(dialog.GetControl(5833)->IsEnabled()) << "Set without text";
                      EXPECT_FALSE(dialog.GetControl(5835)->IsEnabled()) << "Clear All, no rows";
                      // SetValue sends a text event, as typing does, and the dialog answers it by
                      // making Set the default button. Once the stop is set and the field is empty
                      // again, OK becomes the default, which is why the second Enter closes the
                      // dialog.
                      Position(dialog).SetValue("1.5");
                      EXPECT_EQ(dialog.GetDefaultItem(), dialog.GetControl(5833));
                      Enter(dialog);
                      EXPECT_EQ(Rows(dialog), std::vector<wxString>{"1.50"});
                      EXPECT_EQ(Position(dialog).GetValue(), "");
                      EXPECT_TRUE(dialog.GetControl(1)->IsEnabled());
                      EXPECT_TRUE(dialog.GetControl(5835)->IsEnabled());
                      EXPECT_EQ(dialog.GetDefaultItem(), dialog.GetControl(1));
                      Enter(dialog);
                  }),
              wxID_OK);
    typ_ULongList stops;
    ASSERT_TRUE(prs_GetULongListByProxy(Container(), "tab_list", stops));
    EXPECT_EQ(stops, typ_ULongList{15000});
    std::int32_t repeat = 0;
    ASSERT_TRUE(prs_GetLongByProxy(Container(), "tab_repeat", repeat));
    // The default distance was neither stored before nor edited; OK writes the 0.50 that the field
    // showed.
    EXPECT_EQ(repeat, 5000);
}

TEST_F(CuiTabStops, StopsStandAndGoInAscendingOrderEachValueOnce) {
    // Stored in descending order on purpose: the dialog has to sort the rows when it loads them.
    Container().GetObject()->SetQuantity("tab_list", xtp_Quantity(typ_ULongList{100000, 20000}));
    Container().GetObject()->SetQuantity("tab_repeat", xtp_Quantity(std::int32_t{2500}));
    cui_TabStopsDialog dialog(&m_world.GetController(), Container(), kUnits);
    EXPECT_EQ(Run(dialog,
                  [&] {
                      EXPECT_EQ(Default(dialog).GetValue(), "0.25");
                      EXPECT_EQ(Rows(dialog), (std::vector<wxString>{"2.00", "10.00"}));
                      // Already listed (as typed or as written another way), not a number, or
                      // before the start: the list stays and the field keeps its text.
                      for (const char* typed : {"2", "10.00", "abc", "-1"}) {
                          // ChangeValue sends no text event, so the handler of the Set button
                          // meets each entry by itself and must refuse it.
                          Position(dialog).ChangeValue(typed);
                          Press(dialog.GetControl(5833));
                          EXPECT_EQ(Rows(dialog), (std::vector<wxString>{"2.00", "10.00"}))
                              << typed;
                      }
                      // Refused entries do not count as a change.
                      EXPECT_FALSE(dialog.GetControl(1)->IsEnabled());
                      Position(dialog).SetValue("3.333");
                      Press(dialog.GetControl(5833));
                      EXPECT_EQ(Rows(dialog), (std::vector<wxString>{"2.00", "3.33", "10.00"}));
                      dialog.GetList()->SetSelection(0);
                      Press(dialog.GetControl(5834));
                      EXPECT_EQ(Rows(dialog), (std::vector<wxString>{"3.33", "10.00"}));
                      Press(dialog.GetControl(1));
                  }),
              wxID_OK);
    typ_ULongList stops;
    ASSERT_TRUE(prs_GetULongListByProxy(Container(), "tab_list", stops));
    // 3.333 is stored as 33300 and not 33330: the stop keeps the two decimals shown in its row.
    // 20000 is gone because row 0 was cleared.
    EXPECT_EQ(stops, (typ_ULongList{33300, 100000}));
}

TEST_F(CuiTabStops, ClearAllSubmitsAnEmptyListAndCancelChangesNothing) {
    Container().GetObject()->SetQuantity("tab_list", xtp_Quantity(typ_ULongList{5000}));
    {
        // The scope destroys the cancelled dialog before a second one is opened on the same
        // container.
        cui_TabStopsDialog dialog(&m_world.GetController(), Container(), kUnits);
        EXPECT_EQ(Run(dialog,
                      [&] {
                          Press(dialog.GetControl(5835));
                          EXPECT_TRUE(Rows(dialog).empty());
                          Press(dialog.GetControl(2));
                      }),
                  wxID_CANCEL);
    }
    typ_ULongList stops;
    ASSERT_TRUE(prs_GetULongListByProxy(Container(), "tab_list", stops));
    EXPECT_EQ(stops, typ_ULongList{5000});
    cui_TabStopsDialog dialog(&m_world.GetController(), Container(), kUnits);
    Run(dialog, [&] {
        Press(dialog.GetControl(5835));
        // Clearing the rows is a change, so OK is enabled even though the list is now empty.
        EXPECT_TRUE(dialog.GetControl(1)->IsEnabled());
        EXPECT_FALSE(dialog.GetControl(5835)->IsEnabled());
        Press(dialog.GetControl(1));
    });
    // stops still holds the 5000 read above; the read has to succeed and replace it with an empty
    // list.
    ASSERT_TRUE(prs_GetULongListByProxy(Container(), "tab_list", stops));
    EXPECT_TRUE(stops.empty());
}

} // namespace
