// One dialog made from a template with every control of the editors, driven as a dialog would,
// written to widgets.png for a person to look at.
#include "editors/cui/bitmapbutton.h"
#include "editors/cui/colorcontrols.h"
#include "editors/cui/gradientprogress.h"
#include "editors/cui/label.h"
#include "editors/cui/numedit.h"
#include "editors/cui/popupchar.h"
#include "editors/cui/resizelayout.h"
#include "editors/cui/selectcolors.h"
#include "editors/cui/textlistbox.h"
#include "editors/cui/transparentbmp.h"
#include "platform/res/module.h"
#include "platform/ui/dialog.h"
#include "platform/ui/screenshot.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/mstream.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

namespace {

// Shows real windows and saves pictures of them as PNG files; the assertions cover only a few
// values and that each file was written. The first test puts two bitmaps and a dialog template
// into a module in memory, creates the dialog by its id and sets up the controls one by one. It
// then grows the window so that the resize layout has work to do. The second walks the colour
// sheet through its three pages. Events are pumped before each picture, since windows paint only
// when their events are handled.
void Pump() {
    // Several rounds, because handling one event can queue others.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

res_Image Png(const wxImage& image) {
    // SaveFile needs a PNG handler, and wxImage takes ownership of the one added. The check avoids
    // registering it twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // The byte buffer gets the stream's length here, so the copy below fills it exactly.
    res_Image png{image.GetWidth(), image.GetHeight(), 24,
                  std::vector<std::uint8_t>(out.GetLength())};
    out.CopyTo(png.png.data(), png.png.size());
    return png;
}

// A striped picture and a mask that is black inside a circle.
void AddMaskedPicture(res_Module& module) {
    wxImage image(40, 40), mask(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Red changes every 5 pixels across and blue every 5 down, which makes a shift or a
            // wrong scale easy to see.
            image.SetRGB(x, y, (x / 5) % 2 ? 200 : 30, 60, (y / 5) % 2 ? 220 : 40);
            // The radius is 18 around (20, 20), and the edge itself is outside: (20, 3) gives 289
            // < 324, but (20, 2) gives 324.
            const bool inside = (x - 20) * (x - 20) + (y - 20) * (y - 20) < 18 * 18;
            mask.SetRGB(x, y, inside ? 0 : 255, inside ? 0 : 255, inside ? 0 : 255);
        }
    module.AddBitmap(9201, Png(image));
    module.AddBitmap(9202, Png(mask));
}

TEST(CuiScreenshot, EveryWidgetInOneDialog) {
    const testdata::LocaleScope locale;
    // Declared before the dialog, so the module outlives the controls made from its template and
    // bitmaps.
    res_Module module("screenshot", res_ModuleKind::Program);
    AddMaskedPicture(module);
    res_DialogTemplate layout;
    layout.caption = "Shared Controls";
    layout.kind = res_DialogKind::Resizable;
    layout.width = 300;
    layout.height = 190;
    layout.controls = {
        {100, "label", "A label in its own colours", 7, 7, 140, 14, 0},
        {101, "static", "Size:", 7, 28, 30, 8, 0},
        {102, "edit", "", 40, 26, 50, 12, 0},
        {103, "up-down", "", 90, 26, 10, 12, 0},
        {104, "text list box", "", 7, 44, 140, 80, 0},
        {105, "quote list box", "", 153, 44, 140, 80, 0},
        {106, "gradient progress bar", "", 7, 130, 140, 10, 0},
        {107, "transparent bitmap", "", 153, 7, 30, 30, 0},
        {108, "button", "SHAPE_01", 190, 7, 20, 20, 0},
        {1, "default button", "OK", 153, 150, 50, 14, 0},
        {57670, "button", "&Help", 210, 150, 50, 14, 0},
    };
    module.AddDialog(9200, layout);

    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9200));
    auto* label = dynamic_cast<cui_Label*>(dialog.GetControl(100));
    auto* texts = dynamic_cast<cui_TextListBox*>(dialog.GetControl(104));
    auto* progress = dynamic_cast<CGradientProgressCtrl*>(dialog.GetControl(106));
    auto* picture = dynamic_cast<cui_CTransparentBmp*>(dialog.GetControl(107));
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(102));
    auto* spin = dynamic_cast<wxSpinButton*>(dialog.GetControl(103));
    // A cast gives null when the template's class name produced another kind of control; stopping
    // here protects the uses below.
    ASSERT_TRUE(label && texts && progress && picture && edit && spin);

    label->SetBkColor(wxColour(255, 255, 200), false);
    label->SetTextColor(wxColour(0, 0, 160), false);
    label->SetFontBold(true, false);
    label->SetFontSize(10);
    CNumEdit number;
    number.Attach(*edit);
    CNumSpinCtrl arrows;
    arrows.Attach(*spin);
    // The buddy, range, position and step are all set before ChangeBy. Two steps of 0.25 from 8.5
    // give the "9.00" expected in the edit.
    arrows.SetBuddy(&number);
    arrows.SetRange(0, 179);
    arrows.SetPos(8.5);
    arrows.SetDelta(0.25);
    number.ChangeBy(2, false);
    EXPECT_EQ(edit->GetValue(), "9.00");
    texts->AddString("A short item.");
    texts->AddString("A longer item whose text does not fit on one line, so it is wrapped at the "
                     "last blank before the list's edge.");
    texts->AddString("Two lines:\nbroken at the line feed.");
    texts->SetSelection(1);
    progress->SetPos(60);
    picture->SetBitmaps(9201, 9202);
    const cui_BitmapButton shape(108, &dialog, true);
    EXPECT_TRUE(shape.HasPictures());
    // Made once the template's controls exist and before the window grows, as the growth is
    // measured from the size at this point.
    cui_ResizeLayout resize(dialog, 26727, -1);
    for (const std::uint32_t id : {104u, 105u})
        EXPECT_TRUE(resize.AddControlByType(id, 3));
    for (const std::uint32_t id : {1u, 57670u})
        EXPECT_TRUE(resize.AddControlByType(id, 4));
    auto* tip = new CPopupChar("Times New Roman");
    // The rectangle is in dialog units and is converted to pixels. Its left edge, 215, lies just
    // right of button 108, which ends at 190 + 20 = 210.
    ASSERT_TRUE(tip->Create(233, wxRect(dialog.DialogToPixels(wxRect(215, 7, 40, 34))), &dialog));

    dialog.SetPosition(wxPoint(0, 0));
    dialog.Show();
    Pump();
    // Only the height grows, so the lists and buttons show their vertical share alone.
    dialog.SetClientSize(dialog.GetClientSize() + wxSize(0, 40));
    Pump();
    EXPECT_EQ(resize.GetGrip()->GetRect().GetBottomRight(),
              wxPoint(dialog.GetClientSize().x - 1, dialog.GetClientSize().y - 1));
    const std::filesystem::path png =
        std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / "widgets.png";
    EXPECT_TRUE(ui_WriteScreenPng(png.string(), &dialog));
    // A wxWidgets window is ended with Destroy, not delete; it stays until the picture is taken so
    // that it appears there.
    tip->Destroy();
}

// The colour sheet on each of its pages, for a person to look at.
TEST(CuiScreenshot, ColourSheetPages) {
    CSelectColors sheet(nullptr, 0, cui_ColorPages::All, typ_RGBA(0, 0, 0, 255));
    ASSERT_TRUE(sheet.Create());
    sheet.GetWindow()->SetPosition(wxPoint(0, 0));
    Pump();
    // The names and the colours below share one index, which is also the page number: regular,
    // special, custom.
    const char* const files[] = {"colour_sheet_regular.png", "colour_sheet_special.png",
                                 "colour_sheet_custom.png"};
    const typ_RGBA shown[] = {typ_RGBA(0x1B, 0x0F, 0x67, 255), typ_RGBA(0xEF, 0xB8, 0x70, 255),
                              typ_RGBA(40, 160, 90, 255)};
    for (std::size_t page = 0; page < std::size(files); ++page) {
        SCOPED_TRACE(files[page]);
        // The page is turned before the colour is set, because SetColor may itself turn to a
        // palette page that offers the colour, though it stays on the Custom page. Each colour
        // here fits its page, so the picture matches its file name.
        sheet.SetActivePage(page);
        sheet.SetColor(shown[page]);
        // Only the regular page gets a cell chosen in its well; with 198 colours there, index 132
        // is in range.
        if (page == 0)
            sheet.GetRegularPage().GetWell(0)->SetSelection(132);
        Pump();
        const std::filesystem::path png =
            std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / files[page];
        EXPECT_TRUE(ui_WriteScreenPng(png.string(), sheet.GetWindow()));
    }
}

} // namespace
