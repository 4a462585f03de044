// The thumbnail grid on a real window: layout, scrolling, lazy loading, keys, mouse and its
// notifications, and its picture.
#include "editors/cui/notify.h"
#include "editors/cui/thumbnailctrl.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <set>
#include <vector>

namespace {

// Hands out a 40 × 20 red picture per item and records which items were asked for.
class Pictures : public cui_IThumbnailCallback {
public:
    bool GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap, std::string& name,
                 std::string& id, std::string& file, std::uint8_t& kind) override {
        // Recorded before the refusal below, so a refused item also counts as asked for.
        asked.insert(index);
        if (index == refused)
            return false;
        bitmap = std::make_unique<imk_Bitmap>(40, 20, imk_Color{255, 0, 0, 255});
        name = "item " + std::to_string(index);
        id = std::to_string(index);
        file = "f" + id;
        kind = 1;
        return true;
    }
    std::set<std::int32_t> asked;
    // Matches no item index, so nothing is refused unless a test sets it.
    std::int32_t refused = -1;
};

class CuiThumbnailCtrl : public ::testing::Test {
protected:
    // Three small columns and two rows without captions.
    static wxSize GridSize() {
        // A small cell is 90 wide and 86 high. The spare 40 in each direction is less than another
        // cell, so exactly three columns and two rows fit.
        return {ui_GetSystemMetric(ui_Metric::CyHScroll) + 20 + 3 * 90 + 40, 12 + 2 * 86 + 40};
    }

    CuiThumbnailCtrl() {
        // Pinned before GridSize reads the scroll bar width for the grid's size.
        ui_PinSystemSettings(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(600, 500));
        m_grid = new CThumbnailCtrl(0);
        // The frame would stretch a sole child: the grid sits on a panel.
        auto* panel = new wxPanel(m_frame);
        // The grid notifies its parent, with the code in the event's integer. Binding before
        // Create catches notifications from the very start.
        panel->Bind(cui_EVT_NOTIFY, [this](wxCommandEvent& e) { notes.push_back(e.GetInt()); });
        m_grid->Create(0, 0, 45, wxRect(wxPoint(0, 0), GridSize()), panel, 77);
        m_grid->SetSmallThumbnails(true);
        m_frame->Show();
    }
    ~CuiThumbnailCtrl() override {
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    // The event goes straight to the grid and is handled before this returns, so a test can check
    // the outcome at once without running the event loop.
    void Key(int code, bool ctrl = false) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(m_grid);
        m_grid->ProcessWindowEvent(key);
    }
    void Mouse(wxEventType type, int x, int y) {
        wxMouseEvent mouse(type);
        mouse.m_x = x;
        mouse.m_y = y;
        mouse.SetEventObject(m_grid);
        m_grid->ProcessWindowEvent(mouse);
    }
    // The tests call this while the grid stands at the top, where slot and item index are the
    // same.
    gfx_Point CellCentre(int slot) const {
        const gfx_Rect cell = m_grid->GetCellRect(slot);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

    wxFrame* m_frame;
    CThumbnailCtrl* m_grid;
    Pictures pictures;
    std::vector<int> notes;
};

TEST_F(CuiThumbnailCtrl, ScrollsByRowsWithinItsRange) {
    m_grid->SetItemCount(&pictures, 10);
    ASSERT_EQ(m_grid->GetColumns(), 3);
    ASSERT_EQ(m_grid->GetVisibleRows(), 2);
    EXPECT_EQ(m_grid->GetScrollMax(), 4);
    struct Case {
        int index, top;
    };
    // Ten items in three columns make four rows, of which two are visible, so the last possible
    // top row begins with item 6. Index 5 lies in the row that begins with 3; 9 and 10 are held at
    // 6, and -3 at 0.
    for (const Case& c : {Case{0, 0}, Case{4, 3}, Case{5, 3}, Case{6, 6}, Case{9, 6},
                          Case{10, 6}, Case{-3, 0}}) {
        m_grid->ScrollToIndex(c.index);
        EXPECT_EQ(m_grid->GetTopIndex(), c.top) << c.index;
    }
    // Thumb positions 0 and 1 both show the first row.
    for (int position : {1, 0}) {
        m_grid->ScrollToIndex(6);
        wxScrollWinEvent track(wxEVT_SCROLLWIN_THUMBTRACK, position, wxVERTICAL);
        m_grid->ProcessWindowEvent(track);
        EXPECT_EQ(m_grid->GetTopIndex(), 0) << position;
    }
    // Few items: no scroll range.
    m_grid->SetItemCount(&pictures, 6);
    // Six items fill the two visible rows exactly.
    EXPECT_EQ(m_grid->GetScrollMax(), 0);
}

TEST_F(CuiThumbnailCtrl, AsksOnlyForTheVisibleItemsAndARowMore) {
    m_grid->SetItemCount(&pictures, 10000);
    // Two visible rows and one more, three items each: 0 to 8.
    EXPECT_EQ(pictures.asked, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m_grid->GetItemName(5000), "item 5000"); // reading a text loads the item
    // The valid indexes end at 9999. An index outside the range gives null or an empty text.
    EXPECT_EQ(m_grid->GetBitmap(10000, true), nullptr);
    EXPECT_EQ(m_grid->GetItemFile(-1), "");
    m_grid->FreeInvisibleItems();
    // With false the grid does not load a missing picture, so null shows that item 5000 was freed.
    // Item 8 is kept because it lies in the extra row below the visible ones.
    EXPECT_EQ(m_grid->GetBitmap(5000, false), nullptr);
    EXPECT_NE(m_grid->GetBitmap(8, false), nullptr);

    // A refused item stops the loading of the rest.
    pictures.asked.clear();
    pictures.refused = 1;
    m_grid->SetItemCount(&pictures, 10);
    EXPECT_EQ(pictures.asked, (std::set<std::int32_t>{0, 1}));
    // Without a callback the count becomes 0, whatever number is passed.
    EXPECT_EQ(m_grid->SetItemCount(nullptr, 5), 0);
    EXPECT_EQ(m_grid->GetItemCount(), 0);
}

TEST_F(CuiThumbnailCtrl, KeysMoveTheSelectionAndNotify) {
    // Home on an empty grid: notification 1, then a click, and nothing selected.
    Key(WXK_HOME);
    EXPECT_EQ(notes, (std::vector<int>{cui_kThumbSelChanged, cui_kNmClick}));
    EXPECT_EQ(m_grid->GetSelectedIndex(), -1);

    m_grid->SetItemCount(&pictures, 10);
    notes.clear();
    Key(WXK_END);
    EXPECT_EQ(m_grid->GetSelectedIndex(), 9);
    // The selection is scrolled into view: item 9 is in the last row, which is the lower one when
    // item 6 is at the top.
    EXPECT_EQ(m_grid->GetTopIndex(), 6);
    Key(WXK_HOME);
    notes.clear();
    Key(WXK_HOME); // item 0 is selected already: only the click
    EXPECT_EQ(notes, (std::vector<int>{cui_kNmClick}));

    struct Case {
        int key;
        bool ctrl;
        int selected, top;
    };
    // The cases build on each other, starting from item 0. Page Down from 4 would reach 10 and is
    // held at 9. Ctrl+Up scrolls one row, from 6 to 3, and leaves the selection alone. Left to 8
    // needs no scrolling, and Page Up goes back six items to 2.
    for (const Case& c : {Case{WXK_DOWN, false, 3, 0}, Case{WXK_RIGHT, false, 4, 0},
                          Case{WXK_PAGEDOWN, false, 9, 6}, Case{WXK_UP, true, 9, 3},
                          Case{WXK_LEFT, false, 8, 3}, Case{WXK_PAGEUP, false, 2, 0}}) {
        Key(c.key, c.ctrl);
        EXPECT_EQ(m_grid->GetSelectedIndex(), c.selected) << c.key;
        EXPECT_EQ(m_grid->GetTopIndex(), c.top) << c.key;
    }
    notes.clear();
    Key(WXK_RETURN);
    Key('A');
    // Return reports a double click; a letter key reports nothing.
    EXPECT_EQ(notes, (std::vector<int>{cui_kNmDblClk}));
}

TEST_F(CuiThumbnailCtrl, DragStartsAfterMoreThanFivePixels) {
    m_grid->SetItemCount(&pictures, 10);
    const gfx_Point at = CellCentre(1);
    Mouse(wxEVT_LEFT_DOWN, at.x, at.y);
    EXPECT_EQ(m_grid->GetSelectedIndex(), 1);
    EXPECT_EQ(notes, (std::vector<int>{cui_kThumbSelChanged, cui_kNmClick}));
    notes.clear();
    // Five pixels on both axes are about seven along the diagonal and still no drag: each axis is
    // compared on its own.
    Mouse(wxEVT_MOTION, at.x + 5, at.y - 5);
    EXPECT_TRUE(notes.empty());
    Mouse(wxEVT_MOTION, at.x + 6, at.y);
    EXPECT_EQ(notes, (std::vector<int>{cui_kThumbBeginDrag}));
    // The capture has to be given up once the drag is reported.
    EXPECT_FALSE(m_grid->HasCapture());

    // A press between cells selects nothing; a right press selects and notifies.
    notes.clear();
    Mouse(wxEVT_LEFT_DOWN, 0, 0);
    Mouse(wxEVT_LEFT_UP, 0, 0);
    EXPECT_EQ(m_grid->GetSelectedIndex(), 1);
    EXPECT_TRUE(notes.empty());
    const gfx_Point other = CellCentre(4);
    Mouse(wxEVT_RIGHT_DOWN, other.x, other.y);
    EXPECT_EQ(m_grid->GetSelectedIndex(), 4);
    EXPECT_EQ(notes, (std::vector<int>{cui_kThumbSelChanged, cui_kNmRClick}));
}

TEST_F(CuiThumbnailCtrl, LargeThumbnailsGiveFewerColumns) {
    m_grid->SetItemCount(&pictures, 10);
    ASSERT_EQ(m_grid->GetColumns(), 3);
    m_grid->SetSmallThumbnails(false);
    // Large cells are wider, so the same window holds one column less.
    EXPECT_EQ(m_grid->GetColumns(), 2);
}

// The picture is scaled by the cell's share of the nominal width and centred in its area.
TEST_F(CuiThumbnailCtrl, DrawsScaledCentredPictures) {
    m_grid->SetItemCount(&pictures, 10);
    const wxSize client = m_grid->GetClientSize();
    ui_Canvas canvas(client.x, client.y);
    m_grid->Draw(canvas);
    const gfx_Rect cell = m_grid->GetCellRect(0);
    // Area x0..x1 is 80 wide: scale 1, so 40 × 20 centred in it.
    const int x0 = cell.left + 5, x1 = cell.right - 5;
    const int y0 = cell.top + 3, y1 = cell.bottom - 3;
    // The spare width is 80 - 40 = 40, so the picture starts 20 pixels into the area. It covers
    // offsets 0 to 39, which makes left - 1 and left + 40 the nearest pixels outside it.
    const int left = x0 + (x1 - x0 - 40) / 2, top = y0 + (y1 - y0 - 20) / 2;
    const gfx_CairoDevice& image = canvas.GetImage();
    const auto red = [&](int x, int y) {
        const gfx_Pixel p = image.GetPixel(x, y);
        return p.r == 255 && p.g == 0 && p.b == 0;
    };
    EXPECT_TRUE(red(left, top));
    EXPECT_TRUE(red(left + 39, top + 19));
    EXPECT_FALSE(red(left - 1, top));
    EXPECT_FALSE(red(left + 40, top + 19));
}

} // namespace
