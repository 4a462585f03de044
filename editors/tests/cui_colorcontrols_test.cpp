// The colour well, the saturation picture and the hue bar on real windows: layout, scrolling,
// hits, pictures and the notifications their parent receives.
#include "core/dia/capturelog.h"
#include "core/dia/invalidparameterexception.h"
#include "editors/cui/colorcombo.h"
#include "editors/cui/colorcontrols.h"
#include "editors/cui/hslcolor.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialog.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

namespace {

// Reads one pixel and keeps only red, green and blue, so alpha never takes part in a comparison.
// The const_cast is there because GetImage is called on a canvas held by const reference; the
// image is only read.
gfx_Color Pixel(const ui_Canvas& canvas, int x, int y) {
    const gfx_Pixel pixel = const_cast<ui_Canvas&>(canvas).GetImage().GetPixel(x, y);
    return gfx_Color{pixel.r, pixel.g, pixel.b};
}

// Halves are rounded down, so a 20-pixel cell at (0, 20) gives (10, 30).
wxPoint Centre(const wxRect& rect) {
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// A shown frame that records the codes its colour controls notify.
class CuiColorControls : public ::testing::Test {
protected:
    // Settings are pinned before the frame exists and released in the destructor. The pixel tests
    // compare exact face and selection colours, such as (192, 192, 192) and (0, 0, 128), and would
    // otherwise depend on the desktop the tests run on.
    CuiColorControls() {
        ui_PinSystemSettings(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(0, 0), wxSize(400, 300));
        // One notification adds one entry to each of codes, ids and hits, so equal positions in
        // the three describe the same event. A test that clears only codes loses that match and
        // can then rely only on back().
        m_frame->Bind(cui_EVT_COLOR_NOTIFY, [this](wxCommandEvent& event) {
            codes.push_back(event.GetInt());
            ids.push_back(event.GetId());
            hits.push_back(event.GetExtraLong());
        });
        m_frame->Show();
    }
    ~CuiColorControls() override {
        // The controls are created with this frame as their parent and go with it, which is why
        // the tests never delete what they allocate.
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    // Makes a well with control id 300, the id expected back in notifications. The check is an
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    cui_ColorWellControl* MakeWell(wxSize size) {
        auto* well = new cui_ColorWellControl;
        EXPECT_TRUE(well->Create(0, wxRect(wxPoint(10, 10), size), m_frame, 300));
        return well;
    }

    // Hands the event straight to the window's handlers, which run before ProcessEvent returns, so
    // codes can be checked on the next line. The real pointer does not move. leftDown matters for
    // motion events, where it tells a drag from a plain move.
    static void Mouse(wxWindow& window, wxEventType type, wxPoint at, bool leftDown = false) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(leftDown);
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }

    // The position is given only for thumb tracking; the line, page, top and bottom events leave
    // it at 0.
    static void Scroll(cui_ColorWellControl& well, wxEventType type, int position = 0) {
        wxScrollWinEvent event(type, position, wxVERTICAL);
        event.SetEventObject(&well);
        well.GetEventHandler()->ProcessEvent(event);
    }

    std::vector<int> codes;
    std::vector<int> ids;
    std::vector<long> hits; // the cell a well's click notification names
    wxFrame* m_frame;
};

// Distinct opaque colours, so that a pixel tells which index a cell shows.
std::vector<typ_RGBA> Numbered(int count) {
    // Red counts the index and green rises by 40 after every 256 entries. Index 43 is (43, 100, 7)
    // and index 299 is (43, 140, 7), so the two stay distinct although red has wrapped.
    std::vector<typ_RGBA> colours;
    for (int i = 0; i < count; ++i)
        colours.emplace_back(std::uint8_t(i % 256), std::uint8_t(i / 256 * 40 + 100), 7, 255);
    return colours;
}

TEST_F(CuiColorControls, WellThatFitsHasNoScrollRangeAndNotifiesOnlyRealChanges) {
    cui_ColorWellControl* well = MakeWell(wxSize(120, 80));
    const int rows = well->GetRows(), columns = well->GetColumns();
    // Rows and columns are asked of the control rather than fixed here. At least two of each are
    // needed for the cells used below to exist.
    ASSERT_GE(rows, 2);
    ASSERT_GE(columns, 2);
    // One colour fewer than there are cells leaves exactly one empty cell, the bottom one of the
    // last column, because colours fill each column downwards.
    const int count = rows * columns - 1;
    well->SetColors(Numbered(count));
    EXPECT_EQ(well->GetScroll(), (cui_WellScroll{1, columns, 0}));

    EXPECT_TRUE(well->SetSelection(count - 1));
    EXPECT_EQ(well->GetFirstVisible(), 0);
    // Choosing the index already selected returns false and sends nothing, so the two calls leave
    // a single code.
    EXPECT_FALSE(well->SetSelection(count - 1));
    EXPECT_EQ(codes, std::vector<int>{cui_kColorSelChange});
    EXPECT_EQ(ids, std::vector<int>{300});

    // A press on the empty last cell still tells the parent, and keeps the selection.
    codes.clear();
    // The rectangle is worked out from the 20-pixel grid because no colour index names this cell.
    const wxRect empty = wxRect((columns - 1) * 20, (rows - 1) * 20, 20, 20);
    EXPECT_EQ(well->HitTest(Centre(empty)), -1);
    Mouse(*well, wxEVT_LEFT_DOWN, Centre(empty));
    Mouse(*well, wxEVT_LEFT_UP, Centre(empty));
    EXPECT_EQ(codes, std::vector<int>{cui_kColorClick});
    EXPECT_EQ(hits.back(), -1);
    EXPECT_EQ(well->GetSelection(), count - 1);

    // A press on a cell selects it first; right and double clicks select too.
    codes.clear();
    // Cleared together with codes so that hits[1] below belongs to codes[1], the click on cell 1.
    hits.clear();
    Mouse(*well, wxEVT_LEFT_DOWN, Centre(well->GetCellRect(1)));
    Mouse(*well, wxEVT_LEFT_UP, Centre(well->GetCellRect(1)));
    Mouse(*well, wxEVT_RIGHT_DOWN, Centre(well->GetCellRect(2)));
    Mouse(*well, wxEVT_LEFT_DCLICK, Centre(well->GetCellRect(2)));
    // The left press on cell 1 gives a selection change and then the click, and its release adds
    // nothing. The right press on cell 2 gives a change and its own code. The double click lands
    // on cell 2, which is selected by then, so only the double-click code follows.
    EXPECT_EQ(codes, (std::vector<int>{cui_kColorSelChange, cui_kColorClick, cui_kColorSelChange,
                                       cui_kColorRClick, cui_kColorDblClick}));
    EXPECT_EQ(well->GetSelection(), 2);
    EXPECT_EQ(hits[1], 1);
    EXPECT_EQ(hits.back(), 2);
}

TEST_F(CuiColorControls, OverflowingWellScrollsByColumnsAndDrawsAndHitsTheColoursShown) {
    cui_ColorWellControl* well = MakeWell(wxSize(120, 80));
    well->SetColors(Numbered(300));
    const int rows = well->GetRows(), columns = well->GetColumns();
    ASSERT_GE(rows, 2);
    // The maximum is the number of columns needed, rounded up: with 4 rows, 299 / 4 + 1 = 75, and
    // with 3 rows, 299 / 3 + 1 = 100.
    EXPECT_EQ(well->GetScroll().maximum, 299 / rows + 1);
    EXPECT_EQ(well->GetScroll().page, columns);

    Scroll(*well, wxEVT_SCROLLWIN_BOTTOM);
    const int whole = 300 / rows;
    // The first index shown when the view is scrolled to its end. With 4 rows and 6 columns, 300 /
    // 4 = 75 full columns, so it is (75 - 6) * 4 = 276, and 276 + 24 reaches 300. When the
    // division leaves a remainder, the partly filled column takes one place in the view, hence the
    // + 1.
    const int last = (300 % rows ? whole - columns + 1 : whole - columns) * rows;
    EXPECT_EQ(well->GetFirstVisible(), last);
    EXPECT_EQ(well->GetFirstVisible() % rows, 0);
    // Scroll positions count columns from 1 while indexes count from 0: first index 276 with 4
    // rows is position 276 / 4 + 1 = 70.
    EXPECT_EQ(well->GetScroll().position, last / rows + 1);

    const wxSize client = well->GetClientSize();
    // The canvas has the size of the client area, so a pixel on it and a mouse position in the
    // window mean the same spot.
    ui_Canvas canvas(client.x, client.y);
    well->Draw(canvas);
    const std::vector<typ_RGBA>& colours = well->GetColors();
    int shown = 0;
    for (int index = last; index < 300 && index < last + rows * columns; ++index) {
        SCOPED_TRACE(index);
        const wxRect cell = well->GetCellRect(index);
        // Column first, then row: with 4 rows, the fifth index after the first visible one is in
        // column 1, row 1, at (20, 20).
        EXPECT_EQ(cell.x, (index - last) / rows * 20);
        EXPECT_EQ(cell.y, (index - last) % rows * 20);
        EXPECT_EQ(well->HitTest(Centre(cell)), index);
        const wxPoint centre = Centre(cell);
        EXPECT_EQ(Pixel(canvas, centre.x, centre.y),
                  (gfx_Color{colours[index].red, colours[index].green, colours[index].blue}));
        ++shown;
    }
    // Without this check the loop could run zero times and the test would still pass.
    EXPECT_GT(shown, 0);
    EXPECT_GE(last + rows * columns, 300); // the last colour is in view

    Mouse(*well, wxEVT_LEFT_DOWN, Centre(well->GetCellRect(299)));
    // Released over another cell on purpose: the selection must stay with the cell that was
    // pressed.
    Mouse(*well, wxEVT_LEFT_UP, wxPoint(0, 0));
    EXPECT_EQ(well->GetSelection(), 299);

    // One line is one column, so the first visible index falls by the number of rows.
    Scroll(*well, wxEVT_SCROLLWIN_LINEUP);
    EXPECT_EQ(well->GetFirstVisible(), last - rows);
    // Track positions start at 1 as well, so 1 shows index 0 and 3 skips two columns.
    Scroll(*well, wxEVT_SCROLLWIN_THUMBTRACK, 1);
    EXPECT_EQ(well->GetFirstVisible(), 0);
    Scroll(*well, wxEVT_SCROLLWIN_THUMBTRACK, 3);
    EXPECT_EQ(well->GetFirstVisible(), 2 * rows);
    Scroll(*well, wxEVT_SCROLLWIN_PAGEDOWN);
    // A page is the number of whole columns in view, stopped at the last possible start. With 4
    // rows and 6 columns this is min(8 + 24, 276) = 32.
    EXPECT_EQ(well->GetFirstVisible(), std::min(2 * rows + rows * columns, last));
    Scroll(*well, wxEVT_SCROLLWIN_TOP);
    EXPECT_EQ(well->GetFirstVisible(), 0);

    // Selecting a colour out of view brings its column into view.
    EXPECT_TRUE(well->SetSelection(150));
    EXPECT_LE(well->GetFirstVisible(), 150);
    EXPECT_GT(well->GetFirstVisible() + rows * columns, 150);
    EXPECT_EQ(well->GetFirstVisible() % rows, 0);
}

TEST_F(CuiColorControls, WellRefusesBadIndexesWithTheRangeError) {
    cui_ColorWellControl* well = MakeWell(wxSize(120, 80));
    well->SetColors(Numbered(5));
    auto capture = std::make_unique<dia_CaptureLog>(9);
    // The reference is taken before the pointer is moved into the logger, which owns the sink from
    // then on. It must not be used after Reset at the end of the test.
    const dia_CaptureLog& log = *capture;
    dia_DiagnosticLogger::Instance().AddSink(std::move(capture));
    EXPECT_THROW(well->GetColorAt(5), dia_InvalidParameterException);
    EXPECT_THROW(well->GetColorAt(-1), dia_InvalidParameterException);
    EXPECT_THROW(well->SetSelection(-1), dia_InvalidParameterException);
    EXPECT_THROW(well->GetCellRect(99), dia_InvalidParameterException);
    // Four refused calls, four equal lines: both ends of the range in GetColorAt, then
    // SetSelection and GetCellRect, all report the same message.
    EXPECT_EQ(log.GetLines(), std::vector<dia_CaptureLog::Line>(
                                  4, dia_CaptureLog::Line{"Invalid Parameter Range Value", 5}));
    // The refused SetSelection left nothing selected, which is reported as -1.
    EXPECT_EQ(well->GetSelection(), -1);
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(CuiColorControls, WellCellsHaveSunkenEdgesCrossesForNoColourAndFramesWhenSelected) {
    cui_ColorWellControl* well = MakeWell(wxSize(120, 80));
    // Both colours are white and differ only in alpha, so the cross on the first cell can come
    // only from alpha 0.
    well->SetColors({typ_RGBA(255, 255, 255, 0), typ_RGBA(255, 255, 255, 255)});
    ui_Canvas canvas(120, 80);
    well->Draw(canvas);
    const gfx_Color black{0, 0, 0}, white{255, 255, 255}, face{192, 192, 192};
    // Cell 0 at (0, 0), cell 1 below it: the same spots of each.
    EXPECT_EQ(Pixel(canvas, 10, 10), black); // on the cross
    // The same spot as in cell 0, 20 pixels lower, since the second colour fills the next row and
    // not the next column.
    EXPECT_EQ(Pixel(canvas, 10, 30), white);
    EXPECT_EQ(Pixel(canvas, 5, 12), white);                     // beside the cross
    EXPECT_EQ(Pixel(canvas, 0, 0), face);                       // the outer ring
    EXPECT_EQ(Pixel(canvas, 1, 5), (gfx_Color{128, 128, 128})); // the edge's shadow line
    EXPECT_EQ(Pixel(canvas, 2, 5), black);
    EXPECT_EQ(Pixel(canvas, 18, 5), white); // the highlight line on the right
    EXPECT_EQ(Pixel(canvas, 50, 50), face); // no colour there

    well->SetSelection(1);
    well->Draw(canvas);
    // Selection recolours the outer ring of the cell: (0, 25) is five pixels down the left edge of
    // cell 1, and the matching spot of cell 0 at (0, 5) stays plain.
    EXPECT_EQ(Pixel(canvas, 0, 25), (gfx_Color{0, 0, 128}));
    EXPECT_EQ(Pixel(canvas, 0, 5), face);
    // The cell under the mouse is framed too, until the mouse leaves.
    Mouse(*well, wxEVT_MOTION, wxPoint(10, 10));
    well->Draw(canvas);
    EXPECT_EQ(Pixel(canvas, 0, 5), (gfx_Color{0, 0, 128}));
    Mouse(*well, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
    well->Draw(canvas);
    EXPECT_EQ(Pixel(canvas, 0, 5), face);
    // Only the mouse frame goes away on leaving; the selected cell keeps its own.
    EXPECT_EQ(Pixel(canvas, 0, 25), (gfx_Color{0, 0, 128}));
}

TEST_F(CuiColorControls, TemplatesNameTheColourControlsByTheirClasses) {
    res_Module module("colour control classes", res_ModuleKind::Program);
    res_DialogTemplate layout;
    layout.width = 200;
    layout.height = 120;
    // The second string of each entry is the class name from which the dialog has to make the
    // control, and the four numbers after the text are its place in dialog units.
    layout.controls = {{5317, "QN ColorWell", "", 7, 7, 60, 60, 0},
                       {5333, "QN SaturationLux", "", 70, 7, 60, 60, 0},
                       {5334, "QN Hue", "", 135, 7, 10, 60, 0},
                       {5316, "color combo", "", 7, 70, 100, 14, 0},
                       {5313, "named color list box", "", 110, 70, 80, 40, 0}};
    // The dialog is given only the number 9210, so the template has to be in the module before
    // Create looks for it.
    module.AddDialog(9210, layout);
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(m_frame, 9210));
    // A cast that succeeds proves that the class name produced the specific control and not a
    // plain window in its place.
    EXPECT_NE(dynamic_cast<cui_ColorWellControl*>(dialog.GetControl(5317)), nullptr);
    EXPECT_NE(dynamic_cast<cui_SaturationLuxControl*>(dialog.GetControl(5333)), nullptr);
    EXPECT_NE(dynamic_cast<cui_HueControl*>(dialog.GetControl(5334)), nullptr);
    EXPECT_NE(dynamic_cast<cui_ColorCombo*>(dialog.GetControl(5316)), nullptr);
    EXPECT_NE(dynamic_cast<cui_NamedColorListBox*>(dialog.GetControl(5313)), nullptr);
    EXPECT_EQ(dialog.GetControl(5317)->GetRect(), dialog.DialogToPixels(wxRect(7, 7, 60, 60)));
}

TEST_F(CuiColorControls, HueBarTopRowGives359AndBarFallsFromRed) {
    auto* bar = new cui_HueControl;
    ASSERT_TRUE(bar->Create(0, wxRect(10, 10, 24, 184), m_frame, 5334));
    const int height = bar->GetClientSize().y;
    Mouse(*bar, wxEVT_LEFT_DOWN, wxPoint(3, 0));
    // Row 0 would give 360 by the formula used below, but hue stops at 359.
    EXPECT_EQ(bar->GetHue(), 359);
    Mouse(*bar, wxEVT_MOTION, wxPoint(3, height / 2), true);
    // Hue falls from top to bottom. In a bar 180 pixels high, row 90 gives 360 - 90 * 360 / 180 =
    // 180.
    EXPECT_EQ(bar->GetHue(), 360 - (height / 2) * 360 / height);
    Mouse(*bar, wxEVT_LEFT_UP, wxPoint(3, height / 2));
    // The press and the held move each notify once, and the release adds nothing.
    EXPECT_EQ(codes, (std::vector<int>{cui_kColorClick, cui_kColorClick}));
    Mouse(*bar, wxEVT_LEFT_DCLICK, wxPoint(3, height - 1));
    EXPECT_EQ(codes.back(), cui_kColorDblClick);

    bar->SetHue(400);
    // Values past the end are held at 359 and do not wrap round to 40.
    EXPECT_EQ(bar->GetHue(), 359);
    bar->SetHue(180);
    const std::unique_ptr<ui_Canvas> shown = bar->Render();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Pixel(*shown, 5, 0), (gfx_Color{255, 0, 0}));
    // The row that marks hue 180, counted from the top: half way down, or 90 in a bar 180 pixels
    // high.
    const int row = 180 * height / 360;
    const gfx_Color below = Pixel(*shown, 5, row + 5); // hue a little under 180: cyan
    const gfx_Color marked = Pixel(*shown, 5, row - 2);
    // Hues just above 180 have no red, so row - 3 reads 0 and the inverted outline one row lower
    // must read 255.
    EXPECT_EQ(marked.r, 255 - Pixel(*shown, 5, row - 3).r); // the band's outline is inverted
    EXPECT_EQ(below.r, 0);
}

TEST_F(CuiColorControls, SaturationPictureGivesTheColourUnderTheMouseAndFollowsItsHue) {
    auto* picture = new cui_SaturationLuxControl;
    ASSERT_TRUE(picture->Create(0, wxRect(10, 10, 104, 84), m_frame, 5333));
    const wxSize size = picture->GetClientSize();
    picture->SetHue(240);
    Mouse(*picture, wxEVT_LEFT_DOWN, wxPoint(size.x / 2, size.y / 2));
    typ_RGBA expected =
        cui_HSLColor(240, double(size.x / 2) / size.x, 1 - double(size.y / 2) / size.y).ToRGB();
    // The comparison includes alpha, and the control reports its colours as opaque.
    expected.alpha = 255;
    EXPECT_EQ(picture->GetColor(), expected);
    EXPECT_EQ(codes, std::vector<int>{cui_kColorClick});

    // Dragged outside while held, the marker stays on the picture's edge.
    Mouse(*picture, wxEVT_MOTION, wxPoint(size.x + 50, -30), true);
    // The marker stops at the last column and the top row. Lightness is 1 in the top row, which
    // makes the colour white whatever the hue and saturation.
    EXPECT_EQ(picture->GetMarker(), wxPoint(size.x - 1, 0));
    EXPECT_EQ(picture->GetColor(), typ_RGBA(255, 255, 255, 255));
    Mouse(*picture, wxEVT_LEFT_UP, wxPoint(0, 0));
    Mouse(*picture, wxEVT_MOTION, wxPoint(5, 5)); // not held: nothing
    // Still the press and the one held move: neither the release nor the free move has notified.
    EXPECT_EQ(codes.size(), 2u);

    picture->SetColor(typ_RGBA(0, 0, 255, 255));
    // Pure blue has saturation 1 and lightness 0.5. A marker placed from a colour can therefore
    // stand at size.x, one past the last column, while one placed by the mouse ends at size.x - 1.
    EXPECT_EQ(picture->GetMarker(), wxPoint(size.x, size.y / 2));
    EXPECT_EQ(picture->GetHue(), 240);
    picture->SetHue(120);
    // Changing the hue keeps the marker where it is, so full saturation at middle lightness turns
    // from blue into a strong green.
    EXPECT_GT(picture->GetColor().green, 200);
    EXPECT_EQ(picture->GetColor().alpha, 255);

    // The picture: white along the top, black along the bottom, the hue at full saturation.
    const std::unique_ptr<ui_Canvas> shown = picture->Render();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Pixel(*shown, 0, 0), (gfx_Color{255, 255, 255}));
    // One point is in the bottom row and one well inside on the right. Both are away from the
    // marker, which stands on the right edge half way down and would change the pixels under it.
    for (const wxPoint at : {wxPoint(size.x / 2, size.y - 1), wxPoint(size.x - 20, size.y / 3)}) {
        const typ_RGBA colour =
            cui_HSLColor(120, double(at.x) / size.x, 1 - double(at.y) / size.y).ToRGB();
        EXPECT_EQ(Pixel(*shown, at.x, at.y), (gfx_Color{colour.red, colour.green, colour.blue}));
    }
}

} // namespace
