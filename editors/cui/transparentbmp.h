// A picture drawn through a mask: where the mask is black the image shows, where it is white
// the background under the control does.
#pragma once

#include <cstdint>

#include <wx/image.h>
#include <wx/window.h>

class ui_Canvas;

// A child window owned by its parent; paints nothing until both bitmaps are set and load.
class cui_CTransparentBmp : public wxWindow {
public:
    cui_CTransparentBmp(wxWindow* parent, wxWindowID id, const wxPoint& position,
                        const wxSize& size);

    // Bitmap ids of the resource chain; 0 unsets one.
    void SetBitmaps(std::uint32_t image, std::uint32_t mask);
    std::uint32_t GetImageId() const { return m_imageId; }
    std::uint32_t GetMaskId() const { return m_maskId; }

    // Combines image and mask with the canvas's pixels at its origin, as the image inverted
    // onto them, masked, and inverted again: ((pixel xor image) and mask) xor image.
    void Draw(ui_Canvas& canvas) const;

private:
    void OnPaint(wxPaintEvent& event);

    std::uint32_t m_imageId = 0;
    std::uint32_t m_maskId = 0;
    wxImage m_image;
    wxImage m_mask;
};
