// The list dialog over objects of the world's document.
#include "editors/cui/listboxdialog.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "document/doc/document.h"
#include "testdata/editorsworld.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t kMoveToLayerTitle = 4719;

class CuiListBoxDialog : public ::testing::Test {
protected:
    // Objects with these names in this order (none: no "name" at all).
    prs_PersistentObjectSet Objects(const std::vector<std::optional<typ_String>>& names) {
        // Every object is appended, named or not, so an object's place in the set equals its index
        // in names. The expected answers rely on that.
        prs_PersistentObjectSet set;
        for (const auto& name : names) {
            // Layers hold a name; a text object has none.
            const prs_ObjectProxy object =
                m_world.GetDocument().CreateObject(name ? guid_LayerType : guid_TextType);
            if (name) {
                EXPECT_TRUE(prs_SetStringByProxy(object, "name", *name));
            }
            set.GetIterator().Append(object);
        }
        return set;
    }

    // Runs the dialog over the set, chooses the row (none: -1) and presses OK.
    std::int16_t Choose(prs_PersistentObjectSet set, int row, std::vector<wxString>* rows) {
        cui_ListBoxDialog dialog(kMoveToLayerTitle, nullptr);
        dialog.SetObjects(set.GetIterator());
        // DoModal blocks, so the steps are queued before it and run from its event loop while the
        // dialog is up. The lambda captures by reference, which holds because it runs before
        // Choose returns.
        dialog.CallAfter([&] {
            wxListBox* list = dialog.GetList();
            if (list) {
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    rows->push_back(list->GetString(i));
                if (row >= 0)
                    list->SetSelection(row);
                wxCommandEvent ok(wxEVT_BUTTON, dialog.GetControl(1)->GetId());
                ok.SetEventObject(dialog.GetControl(1));
                dialog.GetControl(1)->GetEventHandler()->ProcessEvent(ok);
            }
            // If the button did not end the dialog, or there was no list, the loop is ended with
            // wxID_ABORT. The test then fails on the wxID_OK check instead of hanging.
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        EXPECT_EQ(dialog.DoModal(), wxID_OK);
        return dialog.GetSelectedIndex();
    }

    testdata::EditorsWorld m_world;
};

TEST_F(CuiListBoxDialog, RowsAreSortedAndAnswerTheirObjectsPlaceInTheSet) {
    // The answer is the place in the set, not the row. Zeta and Alpha go in as 0 and 1 and are
    // shown as Alpha, Zeta, so row 0 answers 1. A nameless object gets an empty row that sorts
    // first, and with no row chosen the answer is -1.
    const struct {
        std::vector<std::optional<typ_String>> names;
        int row;
        std::vector<wxString> rows;
        std::int16_t answer;
    } cases[] = {
        {{"Zeta", "Alpha"}, 0, {"Alpha", "Zeta"}, 1},
        {{"Zeta", "Alpha"}, 1, {"Alpha", "Zeta"}, 0},
        {{"Zeta", "Alpha"}, -1, {"Alpha", "Zeta"}, -1},
        {{"Beta", std::nullopt}, 0, {"", "Beta"}, 1},
        {{}, -1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<wxString> rows;
        EXPECT_EQ(Choose(Objects(c.names), c.row, &rows), c.answer);
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
