/*
 * Draws a grid with one row per metafile: the left panel shows the file rendered to a bitmap, the
 * right one the same file converted to graphic elements and rendered from those. Both helpers draw
 * into one shared Cairo image at the panel position they are given, and each reports whether it
 * produced anything. The image is written as a PNG only after the last row has been drawn.
 */
#include "interchange/tools/metafilepicture.h"

#include <algorithm>

#include "core/rta/gditarget.h"
#include "core/typ/rgba.h"
#include "core/xtp/property.h"
#include "interchange/flt/wmfconverter.h"
#include "interchange/wmf/file.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/bitmap.h"
#include "repository/rep/graphic.h"
#include "view/vcw/elementrender.h"

namespace {

// Pixels around and between the panels. One row of 400-pixel panels makes an image 2 * 400 + 3 * 8
// = 824 wide and 400 + 2 * 8 = 416 high.
constexpr int kGap = 8;

// A missing property reads as 0, which DrawConverted refuses as a box without size.
std::int32_t Long(const prs_PersistentObject& object, const char* name) {
    xtp_Property property;
    std::int32_t value = 0;
    if (object.GetProperty(name, property))
        property.GetQuantity().GetLong(value);
    return value;
}

// The played picture, centred in its panel.
bool DrawPlayed(const wmf_File& file, gfx_CairoDevice& dc, int x, int y, int size) {
    imk_Bitmap bitmap;
    if (!flt_WMFConverter::RenderToBitmap(file, bitmap, size, size))
        return false;
    const gfx_PixelView view{bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                             bitmap.Pixels().data()};
    return dc.DrawBitmap({x + (size - bitmap.Width()) / 2, y + (size - bitmap.Height()) / 2}, view);
}

// The converted elements, their box scaled into the panel.
bool DrawConverted(const wmf_File& file, gfx_CairoDevice& dc, int x, int y, int size) {
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    flt_WMFConverter().ConvertMetafile(file, graphic);
    const double width = Long(graphic, "originalwidth");
    const double height = Long(graphic, "originalheight");
    // Also keeps the division for the scale below away from zero.
    if (graphic.GetElementCount() == 0 || width <= 0 || height <= 0)
        return false;
    std::vector<typ_RGBA> table;
    if (const auto* colors = graphic.GetRasterData()) {
        // Unpacks from the low byte up: 0x80302010 becomes 0x10, 0x20, 0x30, 0x80.
        for (std::uint32_t c : *colors)
            table.emplace_back(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF, c >> 24);
    }
    // The longer side fills the panel and the shorter is centred. A 2000 by 1000 box in a
    // 400-pixel panel gets scale 0.2, so it is 400 by 200 and starts 100 pixels down.
    const double scale = size / std::max(width, height);
    dc.SaveDC();
    dc.SetWorldTransform({scale, 0, 0, scale, x + (size - width * scale) / 2,
                          y + (size - height * scale) / 2});
    rta_rtGDI target(&dc);
    // The target is handed the table's address, so the table is declared first and outlives it.
    target.SetColorTable(&table);
    vcw_ElementRender().Render(target, &graphic);
    target.EndDraw();
    dc.RestoreDC(-1);
    return true;
}

} // namespace

bool qn_WriteMetafileComparison(const std::vector<const wmf_File*>& files, int size,
                                const std::string& pngPath) {
    if (files.empty() || size < 1)
        return false;
    const int rows = static_cast<int>(files.size());
    const auto dc = gfx_CairoDevice::CreateImage(2 * size + 3 * kGap, rows * (size + kGap) + kGap);
    // Grey between the panels, white inside them.
    dc->SelectPen({gfx_PenStyle::Null, 0, {}});
    dc->SelectBrush({gfx_BrushStyle::Solid, {160, 160, 160}, gfx_HatchStyle::Horizontal});
    dc->Rectangle({0, 0, dc->GetWidth() + 1, dc->GetHeight() + 1});
    dc->SelectBrush({gfx_BrushStyle::Solid, {255, 255, 255}, gfx_HatchStyle::Horizontal});
    for (int row = 0; row < rows; ++row) {
        const int y = kGap + row * (size + kGap);
        dc->Rectangle({kGap, y, kGap + size + 1, y + size + 1});
        dc->Rectangle({2 * kGap + size, y, 2 * kGap + 2 * size + 1, y + size + 1});
        // Both panels are drawn before either result is tested, so one that fails stays blank
        // beside the other.
        const bool played = DrawPlayed(*files[row], *dc, kGap, y, size);
        const bool converted = DrawConverted(*files[row], *dc, 2 * kGap + size, y, size);
        if (!played && !converted)
            return false;
    }
    return dc->WritePng(pngPath);
}
