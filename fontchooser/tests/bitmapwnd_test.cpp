// The preview's scrolling rules and its painting of the shown picture.
#include "fontchooser/bitmapwnd.h"
#include "testfolder.h"

#include "platform/imaging/bitmap.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

using Scroll = CBitmapWnd::Scroll;

class CBitmapWndTest : public ::testing::Test {
protected:
    // The picture of a group, loaded from a BMP of that height whose rows from blackFrom on are
    // black.
    imk_Bitmap Picture(int height, int blackFrom = 1 << 20) {
        const std::string name = "p" + std::to_string(m_count++) + ".bmp";
        // The default blackFrom of 1048576 is cut to the height, which leaves no black row.
        m_folder.WritePicture(name, 40, height, std::min(blackFrom, height));
        return CBitmapWnd::LoadPicture(m_folder.File(name));
    }

    // One instance serves the whole process, so its state outlives a test; tests that scroll or
    // paint set pictures and scrolling again first.
    CBitmapWnd& preview = CBitmapWnd::Get();

private:
    FontGroupFolder m_folder;
    int m_count = 0;
};

TEST_F(CBitmapWndTest, StepsFollowTheFirstPictureOrFallBack) {
    struct Case {
        const char* name;
        std::vector<imk_Bitmap> pictures;
        int step;
        int largest;
    };
    // Both outcomes span 25 steps: 4 * 25 = 100, which is the 300 rows less the window's 200, and
    // 9 * 25 = 225 when the first picture is empty or missing. The 900-row second picture must not
    // count.
    const std::vector<Case> cases = {
        {"300 pixels in 200", {Picture(300), Picture(900)}, 4, 100},
        {"unreadable first", {imk_Bitmap(), Picture(900)}, 9, 225},
        {"no groups", {}, 9, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview.SetPictures(c.pictures);
        preview.SetScrolling(200);
        EXPECT_EQ(preview.GetLineStep(), c.step);
        EXPECT_EQ(preview.GetLargestOffset(), c.largest);
    }
}

TEST_F(CBitmapWndTest, UnreadableOrOversizedPicturesShowNothing) {
    FontGroupFolder folder;
    folder.WriteIni("not a picture");
    EXPECT_TRUE(CBitmapWnd::LoadPicture(folder.File("FontGroup.ini")).IsEmpty());
    EXPECT_TRUE(CBitmapWnd::LoadPicture(folder.File("missing.bmp")).IsEmpty());
    folder.WritePicture("tall.bmp", 40, 300, 300);
    // The 40 x 300 picture breaks the 100 x 100 limit by its height alone. The old limit goes back
    // before the check, as later loads use the same setting.
    const imk_Size limit = imk_GetSizeLimit();
    imk_SetSizeLimit({100, 100});
    const imk_Bitmap oversized = CBitmapWnd::LoadPicture(folder.File("tall.bmp"));
    imk_SetSizeLimit(limit);
    EXPECT_TRUE(oversized.IsEmpty());
}

TEST_F(CBitmapWndTest, ScrollCodesMoveOffsetAndPosition) {
    struct Step {
        Scroll code;
        int thumb;
        int offset;
        int position;
    };
    // The steps run in sequence, each from the state the last one left. Tracking the thumb to 10
    // moves the offset to 30, while releasing it at 12 changes the position alone; line and page
    // moves stop at 0 and 100.
    constexpr Step kSteps[] = {
        {Scroll::LineDown, 0, 4, 4},         {Scroll::LineDown, 0, 8, 8},
        {Scroll::LineUp, 0, 4, 4},           {Scroll::ThumbTrack, 10, 30, 10},
        {Scroll::ThumbPosition, 12, 30, 12}, {Scroll::PageUp, 0, 0, 0},
        {Scroll::LineUp, 0, 0, 0},           {Scroll::PageDown, 0, 100, 100},
        {Scroll::LineDown, 0, 100, 100},     {Scroll::Top, 0, 0, 0},
        {Scroll::Bottom, 0, 100, 100},
    };
    preview.SetPictures({Picture(300)});
    preview.SetScrolling(200);
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE(i);
        preview.OnVScroll(kSteps[i].code, kSteps[i].thumb);
        EXPECT_EQ(preview.GetOffset(), kSteps[i].offset);
        EXPECT_EQ(preview.GetPosition(), kSteps[i].position);
    }
}

TEST_F(CBitmapWndTest, PaintsTheShownPictureFromRowFiftyPlusTheOffset) {
    // Black from row 60: the first ten rows of the window stay white.
    preview.SetPictures({Picture(300, 60), Picture(300, 50)});
    preview.SetScrolling(200);
    // Red byte of a pixel in RGBA rows 50 pixels wide, so it fits just the Render(50, ...) calls
    // here.
    const auto pixel = [](const std::vector<std::uint8_t>& rgba, int x, int y) {
        return int(rgba[(y * 50 + x) * 4]);
    };
    auto painted = preview.Render(50, 200);
    // Window row y shows picture row 50 + offset + y: rows 9 and 10 are 59 and 60, the last white
    // one and the first black one. After a line down of 4 the edge moves up to row 6.
    EXPECT_EQ(pixel(painted, 5, 9), 255);
    EXPECT_EQ(pixel(painted, 5, 10), 0);
    EXPECT_EQ(pixel(painted, 45, 10), 255) << "right of the picture";
    preview.OnVScroll(Scroll::LineDown, 0);
    painted = preview.Render(50, 200);
    EXPECT_EQ(pixel(painted, 5, 5), 255);
    EXPECT_EQ(pixel(painted, 5, 6), 0);
    preview.SetShown(1);
    EXPECT_EQ(pixel(preview.Render(50, 200), 5, 0), 0);
    preview.SetShown(2);
    EXPECT_EQ(pixel(preview.Render(50, 200), 5, 0), 255) << "no such group: white";
}

TEST_F(CBitmapWndTest, WindowIsAChildOfEachDialogWithTheScrollRange) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    wxWindow* window = preview.Create(frame, wxRect(10, 10, 120, 200));
    EXPECT_EQ(preview.GetWindow(), window);
    EXPECT_EQ(window->GetParent(), frame);
    EXPECT_EQ(window->GetLabel(), "Window Name Not Visible");
    // wxWidgets lets a position reach the range less the thumb size, so with a thumb of 1 the
    // extra one makes kScrollMax reachable.
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), CBitmapWnd::kScrollMax + 1);
    preview.SetPictures({Picture(300)});
    preview.SetScrolling(200);
    preview.OnVScroll(Scroll::ThumbTrack, 40);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 40);
    // Deleting the frame destroys its child window, while the preview object lives on and has to
    // forget the pointer.
    delete frame;
    EXPECT_EQ(preview.GetWindow(), nullptr) << "the window went with its parent";
}

} // namespace
