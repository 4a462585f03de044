// The small widgets on real windows and their pictures: gradient progress, masked bitmaps,
// the character tip, labels, bitmap buttons and the folder chooser.
#include "editors/cui/bitmapbutton.h"
#include "editors/cui/folderdialog.h"
#include "editors/cui/gradientprogress.h"
#include "editors/cui/label.h"
#include "editors/cui/memdc.h"
#include "editors/cui/popupchar.h"
#include "editors/cui/progresspaint.h"
#include "editors/cui/transparentbmp.h"
#include "platform/gfx/cairodevice.h"
#include "platform/print/printerdevice.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/mstream.h>

#include <string>

namespace {

void Fill(ui_Canvas& canvas, gfx_Color colour) {
    gfx_CairoDevice& image = canvas.GetImage();
    // Without a pen the rectangle has no outline, so the brush colour alone covers the canvas.
    image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, colour, {}});
    image.Rectangle(gfx_Rect{0, 0, image.GetWidth(), image.GetHeight()});
}

gfx_Color Pixel(const ui_Canvas& canvas, int x, int y) {
    // GetImage is not const; the cast is only for reading. The alpha value is dropped.
    const gfx_Pixel pixel = const_cast<ui_Canvas&>(canvas).GetImage().GetPixel(x, y);
    return gfx_Color{pixel.r, pixel.g, pixel.b};
}

// A PNG of one colour, or of two: the left half `left`, the right half `right`.
res_Image Png(int width, int height, const wxColour& left, const wxColour& right) {
    // wxImage cannot save a PNG before its handler is registered, and registering it once is
    // enough.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For a width of 8, columns 0 to 3 are left and 4 to 7 right.
            const wxColour& c = x < width / 2 ? left : right;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // The vector gets its full length here because CopyTo writes into memory that must already
    // exist.
    res_Image png{width, height, 24, std::vector<std::uint8_t>(out.GetLength())};
    out.CopyTo(png.png.data(), png.png.size());
    return png;
}

class CuiWidgets : public ::testing::Test {
protected:
    CuiWidgets() {
        ui_PinSystemSettings(true);
        // Registered before a test creates its widgets, which look the pictures up by number or
        // name. 9101 is the image; 9102 is a mask that is black all over, and 9103 one that is
        // black on the left and white on the right.
        m_module.AddBitmap(9101, Png(8, 8, wxColour(10, 200, 30), wxColour(10, 200, 30)));
        m_module.AddBitmap(9102, Png(8, 8, *wxBLACK, *wxBLACK));
        m_module.AddBitmap(9103, Png(8, 8, *wxBLACK, *wxWHITE));
        m_module.AddBitmap("TESTPICU", Png(20, 20, *wxRED, *wxRED));
        m_module.AddBitmap("TESTPICX", Png(20, 20, *wxLIGHT_GREY, *wxLIGHT_GREY));
        m_frame = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(0, 0), wxSize(300, 200));
    }
    ~CuiWidgets() override {
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    res_Module m_module{"widget tests", res_ModuleKind::Program};
    wxFrame* m_frame;
};

// The grey expected wherever a bar is not filled or a label has no colour of its own.
constexpr gfx_Color kFace{192, 192, 192};

TEST_F(CuiWidgets, GradientFillsTheReachedShareInBands) {
    auto* bar = new CGradientProgressCtrl(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 20));
    EXPECT_EQ(bar->GetUpper(), 100);
    EXPECT_EQ(bar->GetStep(), 10);
    bar->SetPos(50);
    ui_Canvas canvas(300, 20);
    bar->Draw(canvas);
    EXPECT_EQ(Pixel(canvas, 0, 10), (gfx_Color{255, 0, 0}));
    // Band 128 (x 150..151) is the first whose right edge passes 150; the face follows it.
    EXPECT_EQ(Pixel(canvas, 150, 10), (gfx_Color{127, 0, 128}));
    // A band is 300 / 256 wide. Band 128 begins at 128 * 300 / 256 = 150 and ends at 129 * 300 /
    // 256, cut to 151, so 151 is the first pixel of the face. Its colour has moved 128 steps from
    // red to blue: 255 - 128 = 127 red and 128 blue.
    EXPECT_EQ(Pixel(canvas, 151, 10), kFace);
    EXPECT_EQ(Pixel(canvas, 299, 19), kFace);

    const struct {
        const char* name;
        int lower, upper, position;
    } kFaceOnly[] = {{"at the lower bound", 0, 100, 0},
                     {"an empty range", 0, 0, 0},
                     {"above the upper bound", 0, 100, 101}};
    // A position above the upper bound leaves the bar empty; it is not held at full.
    for (const auto& c : kFaceOnly) {
        SCOPED_TRACE(c.name);
        bar->SetRange(c.lower, c.upper);
        bar->SetPos(c.position);
        ui_Canvas blank(300, 20);
        bar->Draw(blank);
        EXPECT_EQ(Pixel(blank, 0, 0), kFace);
        EXPECT_EQ(Pixel(blank, 299, 19), kFace);
    }
    // The lower bound counts: 60 of 20..120 reaches 40 % of the width.
    EXPECT_EQ(cui_GradientFilledWidth(300, 20, 120, 60), 120);
}

TEST_F(CuiWidgets, MemDcDrawsOffScreenOrOnAPrinterDirectly) {
    auto target = gfx_CairoDevice::CreateImage(40, 40);
    const gfx_Pixel before = target->GetPixel(0, 0);
    {
        // The surface is copied to the target when this object is destroyed, hence the inner
        // scope.
        CMemDC off(*target);
        EXPECT_TRUE(off.IsOffScreen());
        cui_PaintGradientProgress(off.GetDC(), 40, 40, 0, 100, 100, kFace);
        // Nothing reaches the target before the surface goes.
        EXPECT_EQ(target->GetPixel(0, 0).r, before.r);
        EXPECT_EQ(target->GetPixel(0, 0).g, before.g);
        EXPECT_EQ(target->GetPixel(0, 0).b, before.b);
    }
    // 256 bands share 40 pixels here, so one pixel column takes in several of them. Limits are
    // checked because the exact colour depends on which band is painted last.
    EXPECT_GT(target->GetPixel(0, 0).r, 200);
    EXPECT_LT(target->GetPixel(0, 0).b, 50);
    EXPECT_GT(target->GetPixel(39, 39).b, 200); // the whole width is reached

    auto printer = prn_PrinterDevice::CreateImages(prn_Paper{}, 72);
    ASSERT_TRUE(printer->StartPage());
    CMemDC direct(*printer->GetDC());
    EXPECT_FALSE(direct.IsOffScreen());
    // On a printer the drawing goes to the printer's own device, with no surface between.
    EXPECT_EQ(&direct.GetDC(), printer->GetDC());
}

TEST_F(CuiWidgets, MaskedBitmapShowsTheImageWhereTheMaskIsBlack) {
    auto* picture = new cui_CTransparentBmp(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(8, 8));
    const gfx_Color under{0, 0, 255};
    const gfx_Color image{10, 200, 30};
    const struct {
        const char* name;
        std::uint32_t mask;
        gfx_Color left, right;
    } kCases[] = {{"black mask", 9102, image, image}, {"half white", 9103, image, under},
                  {"no mask", 0, under, under}};
    // The same widget is given new bitmaps each time, and each canvas starts out blue, so blue
    // marks what was not painted. With mask number 0 nothing is drawn at all.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        picture->SetBitmaps(9101, c.mask);
        ui_Canvas canvas(8, 8);
        Fill(canvas, under);
        picture->Draw(canvas);
        // (1, 1) lies in the left half of the mask and (6, 6) in the right half.
        EXPECT_EQ(Pixel(canvas, 1, 1), c.left);
        EXPECT_EQ(Pixel(canvas, 6, 6), c.right);
    }
}

TEST_F(CuiWidgets, CharacterTipShowsTheCodePadded) {
    auto* tip = new CPopupChar("Arial");
    ASSERT_TRUE(tip->Create(65, wxRect(10, 10, 60, 70), m_frame));
    EXPECT_EQ(tip->GetId(), 1);
    EXPECT_TRUE(tip->IsShown());
    // The code is padded with blanks to three places, so 65 gets one blank and 233 none.
    EXPECT_EQ(tip->GetCodeText(), "Alt- 65");
    ui_Canvas canvas(60, 70);
    tip->Draw(canvas);
    // The corner belongs to the black border; (2, 2) is already inside it.
    EXPECT_EQ(Pixel(canvas, 0, 0), (gfx_Color{0, 0, 0}));
    EXPECT_EQ(Pixel(canvas, 2, 2), (gfx_Color{255, 255, 255}));
    // Counts dark pixels in the upper half, inside the border. A minimum is enough, since the
    // exact shape of the letter depends on the installed fonts.
    int dark = 0;
    for (int y = 2; y < 35; ++y)
        for (int x = 2; x < 58; ++x)
            dark += Pixel(canvas, x, y).r < 128;
    EXPECT_GT(dark, 20); // the large "A"

    auto* other = new CPopupChar("Arial");
    ASSERT_TRUE(other->Create(233, wxRect(80, 10, 60, 70), m_frame));
    EXPECT_EQ(other->GetCodeText(), "Alt-233");
    // Without a parent window Create fails.
    EXPECT_FALSE(CPopupChar("Arial").Create(66, wxRect(0, 0, 10, 10), nullptr));
}

TEST_F(CuiWidgets, LabelPaintsItsBackgroundUnlessTransparent) {
    auto* label = new cui_Label(m_frame, wxID_ANY, "Sample", wxPoint(0, 0), wxSize(120, 30));
    label->SetBkColor(*wxRED, false);
    ui_Canvas canvas(120, 30);
    Fill(canvas, gfx_Color{0, 255, 0});
    label->Draw(canvas);
    // The corner is far from the text, so it shows only the background.
    EXPECT_EQ(Pixel(canvas, 119, 29), (gfx_Color{255, 0, 0}));
    label->SetTransparent(true, false);
    // Filled again, or the red from the first drawing would still be there.
    Fill(canvas, gfx_Color{0, 255, 0});
    label->Draw(canvas);
    EXPECT_EQ(Pixel(canvas, 119, 29), (gfx_Color{0, 255, 0}));

    const ui_FontSpec before = label->GetFontSpec();
    label->SetFontSize(0);
    // A size of 0 is ignored and the font stays as it was.
    EXPECT_EQ(label->GetFontSpec(), before);
    label->SetFontSize(12);
    // 12 points are 12 * 96 / 72 = 16 pixels at 96 dots per inch; a negative height measures the
    // characters without their leading.
    EXPECT_EQ(label->GetFontSpec().height, -16);
    label->SetFontBold(true);
    EXPECT_EQ(label->GetFontSpec().weight, 700);
    label->SetFontName("Courier New");
    EXPECT_EQ(label->GetFontSpec().face, "Courier New");
    EXPECT_EQ(label->GetFontSpec().height, -16);
}

TEST_F(CuiWidgets, LabelChangesShowAtTheNextPaint) {
    auto* label = new cui_Label(m_frame, wxID_ANY, "", wxPoint(0, 0), wxSize(50, 20));
    m_frame->Show();
    label->Refresh();
    label->Update();
    wxTheApp->Yield();
    // The label must have been painted once before its picture can be compared.
    ASSERT_NE(label->GetPainted(), nullptr);
    EXPECT_EQ(Pixel(*label->GetPainted(), 5, 5), kFace);
    label->SetBkColor(*wxBLUE, false);
    wxTheApp->Yield();
    // With false the colour is stored but not painted yet, so the last picture still shows the
    // face.
    EXPECT_EQ(Pixel(*label->GetPainted(), 5, 5), kFace);
    // The same colour again, now with true: the repaint must happen although the value has not
    // changed.
    label->SetBkColor(*wxBLUE, true);
    wxTheApp->Yield();
    EXPECT_EQ(Pixel(*label->GetPainted(), 5, 5), (gfx_Color{0, 0, 255}));
}

TEST_F(CuiWidgets, BitmapButtonTakesThePicturesNamedAfterItsCaption) {
    new wxButton(m_frame, 200, "TESTPIC", wxPoint(0, 0), wxSize(30, 30));
    new wxButton(m_frame, 201, "NOPICTURES", wxPoint(40, 0), wxSize(30, 30));
    // The object attaches to the button already in the frame under this number. The caption
    // TESTPIC leads to TESTPICU and TESTPICX, registered by the fixture.
    const cui_BitmapButton pictured(200, m_frame, true);
    ASSERT_NE(pictured.GetButton(), nullptr);
    EXPECT_TRUE(pictured.HasPictures());
    EXPECT_EQ(pictured.GetCaption(), "TESTPIC");
    EXPECT_TRUE(pictured.GetButton()->GetBitmapLabel().IsOk());
    EXPECT_TRUE(pictured.GetButton()->GetBitmapDisabled().IsOk());
    const cui_BitmapButton plain(201, m_frame, false);
    EXPECT_FALSE(plain.HasPictures());
    // Without pictures of that name the button keeps its text.
    EXPECT_EQ(plain.GetButton()->GetLabel(), "NOPICTURES");
    const cui_BitmapButton missing(999, m_frame, false);
    // A number that no child of the frame has leaves the object without a button.
    EXPECT_EQ(missing.GetButton(), nullptr);
}

TEST_F(CuiWidgets, FolderDialogAsksForAFolderAndKeepsTheInitialOneOnCancel) {
    ui_FileDialogRequest asked;
    // The hook holds this by reference, so setting it to false below turns the same hook into a
    // user who cancels.
    bool accept = true;
    const ui_FileDialogHook previous =
        ui_SetFileDialogHook([&](const ui_FileDialogRequest& request) {
            asked = request;
            return ui_FileDialogResult{accept, accept ? "/tmp/chosen" : "", false};
        });
    TFolderDialog dialog("/tmp/start", nullptr, 0x10, m_frame);
    EXPECT_EQ(dialog.GetTitle(), "Current Selection");
    // The constructor adds 0x5 to the 0x10 passed in.
    EXPECT_EQ(dialog.GetFlags(), 0x15u);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_folder, "/tmp/chosen");
    EXPECT_TRUE(asked.chooseFolder);
    EXPECT_EQ(asked.folder, "/tmp/start");
    EXPECT_EQ(asked.title, "Current Selection");
    accept = false;
    EXPECT_EQ(dialog.DoModal(), 2);
    // Cancel brings back the folder given to the constructor, not the one chosen in the first run.
    EXPECT_EQ(dialog.m_folder, "/tmp/start");
    // The earlier hook is put back because this one refers to local variables of the test.
    ui_SetFileDialogHook(previous);
}

} // namespace
