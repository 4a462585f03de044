/*
 * Shows a picture through a mask by mixing it, bit by bit, with the pixels already on the canvas.
 * SetBitmaps loads both pictures and asks for a repaint; OnPaint lays down the background and Draw
 * then combines the three sources.
 */
#include "editors/cui/transparentbmp.h"

#include "editors/cui/paint.h"
#include "platform/gfx/pixelcopy.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture.h"

#include <algorithm>

namespace {

// An id of 0 or one not found gives an invalid image, which makes Draw leave the canvas alone.
wxImage Load(std::uint32_t id) {
    if (id == 0 || !res_FindBitmap(id))
        return wxImage();
    return ui_LoadImage(id);
}

} // namespace

cui_CTransparentBmp::cui_CTransparentBmp(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &cui_CTransparentBmp::OnPaint, this);
}

void cui_CTransparentBmp::SetBitmaps(std::uint32_t image, std::uint32_t mask) {
    m_imageId = image;
    m_maskId = mask;
    m_image = Load(image);
    m_mask = Load(mask);
    Refresh();
}

void cui_CTransparentBmp::Draw(ui_Canvas& canvas) const {
    if (!m_image.IsOk() || !m_mask.IsOk())
        return;
    gfx_CairoDevice& device = canvas.GetImage();
    // Only the area common to image, mask and canvas is combined, so no read goes past an edge.
    const int width = std::min({m_image.GetWidth(), m_mask.GetWidth(), device.GetWidth()});
    const int height = std::min({m_image.GetHeight(), m_mask.GetHeight(), device.GetHeight()});
    if (width <= 0 || height <= 0)
        return;
    const gfx_PixelBlock under = gfx_ReadPixels(device, gfx_Rect{0, 0, width, height});
    wxImage result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &under.rgba[(std::size_t(y) * width + x) * 4];
            const unsigned char image[] = {m_image.GetRed(x, y), m_image.GetGreen(x, y),
                                           m_image.GetBlue(x, y)};
            const unsigned char mask[] = {m_mask.GetRed(x, y), m_mask.GetGreen(x, y),
                                          m_mask.GetBlue(x, y)};
            unsigned char out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>(((pixel[c] ^ image[c]) & mask[c]) ^ image[c]);
            result.SetRGB(x, y, out[0], out[1], out[2]);
        }
    canvas.DrawImage(result, gfx_Point{0, 0});
    canvas.ResetOverlay();
}

void cui_CTransparentBmp::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) {
        // The fill must come first, because Draw reads the canvas back as its background.
        cui_FillCanvas(canvas, GetParent()->GetBackgroundColour());
        Draw(canvas);
    });
}
