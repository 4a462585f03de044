// The trees with string values and the check tree with disabled items, on real windows.
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

namespace {

class CuiTreeCtrl : public ::testing::Test {
protected:
    CuiTreeCtrl() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "trees", wxPoint(0, 0), wxSize(400, 300));
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(cui_EVT_NOTIFY, [this](wxCommandEvent& e) { notes.push_back(e.GetInt()); });
        m_frame->Show();
    }
    ~CuiTreeCtrl() override { m_frame->Destroy(); }

    // Clicks at the item's state image: the first point left of its text the tree counts so.
    bool ClickStateImage(cui_DisableTreeCtrl& tree, const wxTreeItemId& item) {
        wxRect text;
        tree.GetBoundingRect(item, text, true);
        for (int x = 0; x < text.x; ++x) {
            int flags = 0;
            const wxPoint at(x, text.y + text.height / 2);
            if (tree.HitTest(at, flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
                wxMouseEvent press(wxEVT_LEFT_DOWN);
                press.m_x = at.x;
                press.m_y = at.y;
                tree.ProcessWindowEvent(press);
                return true;
            }
        }
        return false;
    }
    void Space(cui_DisableTreeCtrl& tree) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = WXK_SPACE;
        tree.ProcessWindowEvent(key);
    }

    wxFrame* m_frame;
    wxPanel* m_panel;
    std::vector<int> notes;
};

TEST_F(CuiTreeCtrl, FindsDepthFirstIgnoringCase) {
    auto* tree = new cui_TreeCtrl(true);
    ASSERT_TRUE(tree->Create(m_panel, 5, wxPoint(0, 0), wxSize(200, 200)));
    tree->InsertItem("Serif", "serif", "");
    tree->InsertItem("Times", "times", "serif");
    tree->InsertItem("arial", "arial", "sans"); // no item has "sans": at the root
    tree->InsertItem("Sans", "", "");
    tree->InsertItem("Arimo", "arimo", "serif");

    const wxTreeItemId arial = tree->FindItemByText("ARIAL");
    ASSERT_TRUE(arial.IsOk());
    EXPECT_EQ(tree->GetItemParent(arial), tree->GetRootItem());
    // Sorted: arial, Sans, Serif at the root; under Serif, Arimo before Times.
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->GetFirstChild(tree->GetRootItem(), cookie), arial);
    EXPECT_EQ(tree->FindItemByTextPrefix("Ar"), arial); // arial before Serif's Arimo
    EXPECT_EQ(tree->GetItemText(tree->FindItemByTextPrefix("ari")), "arial");
    EXPECT_EQ(tree->GetItemText(tree->FindItemByTextPrefix("Arim")), "Arimo");
    EXPECT_FALSE(tree->FindItemByTextPrefix("Arialxx").IsOk());
    EXPECT_EQ(tree->GetItemText(tree->FindItemByData("TIMES")), "Times");
    EXPECT_EQ(tree->GetItemDataString(tree->FindItemByText("times")), "times");
    EXPECT_EQ(tree->GetItemDataString(wxTreeItemId()), "");
    EXPECT_EQ(tree->GetItemText(tree->FindItemByData("")), "Sans"); // no value is the empty one
}

TEST_F(CuiTreeCtrl, UnsortedTreeAppendsOrInsertsAfter) {
    auto* tree = new cui_TreeCtrl(false);
    ASSERT_TRUE(tree->Create(m_panel, 5, wxPoint(0, 0), wxSize(200, 200)));
    const wxTreeItemId b = tree->InsertItem("b", "1", "");
    tree->InsertItem("a", "2", "");
    tree->InsertItem("c", "3", "", b);
    wxTreeItemIdValue cookie;
    wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie);
    std::vector<wxString> order;
    for (; child.IsOk(); child = tree->GetNextChild(tree->GetRootItem(), cookie))
        order.push_back(tree->GetItemText(child));
    EXPECT_EQ(order, (std::vector<wxString>{"b", "c", "a"}));
}

TEST_F(CuiTreeCtrl, DisabledItemsKeepTheirCheckAgainstTheUser) {
    auto* tree = new cui_DisableTreeCtrl;
    ASSERT_TRUE(tree->Create(m_panel, 6, wxPoint(0, 0), wxSize(300, 200)));
    ASSERT_TRUE(tree->HasStateImages());
    const wxTreeItemId on = tree->InsertItem("enabled", "e", "");
    const wxTreeItemId off = tree->InsertItem("disabled", "d", "");
    ASSERT_TRUE(tree->EnableItem(off, false));
    m_frame->Layout();
    wxYield();

    // A click on the state image toggles an enabled item and tells the parent.
    ASSERT_TRUE(ClickStateImage(*tree, on));
    EXPECT_TRUE(tree->GetCheck(on));
    EXPECT_EQ(notes, (std::vector<int>{cui_kTreeCheckChanged, cui_kNmClick}));

    notes.clear();
    ASSERT_TRUE(ClickStateImage(*tree, off));
    tree->SetFocusedItem(off);
    Space(*tree);
    EXPECT_FALSE(tree->GetCheck(off));
    EXPECT_TRUE(notes.empty());

    // The program may still check it; it stays disabled.
    tree->SetCheck(off, true);
    EXPECT_TRUE(tree->GetCheck(off));
    EXPECT_EQ(tree->GetItemState(off), cui_DisableTreeCtrl::kCheckedDisabled);
    EXPECT_EQ(notes, (std::vector<int>{cui_kTreeCheckChanged}));
    notes.clear();
    tree->SetCheck(off, true); // no change, no notification
    EXPECT_TRUE(notes.empty());

    tree->SetFocusedItem(on);
    Space(*tree);
    EXPECT_FALSE(tree->GetCheck(on));
}

} // namespace
