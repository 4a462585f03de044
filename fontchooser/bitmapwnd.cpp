/*
 * Shows one picture out of a set in a small scrolling window. The pictures, the shown index and
 * the scrolling live in one object kept for the process, while the window comes and goes with its
 * dialog. Scroll events go from the window to OnVScroll, which changes the state and asks for a
 * repaint; the repaint calls back into Render for the pixels. SetScrolling measures the first
 * picture, so it has to follow SetPictures.
 */
#include "fontchooser/bitmapwnd.h"

#include "platform/gfx/cairodevice.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/window.h>

#include <exception>

namespace {

// The preview's window: paints what CBitmapWnd renders and hands it its scroll bar's events.
class PreviewWindow : public wxWindow {
public:
    PreviewWindow(wxWindow* parent, const wxRect& rect, CBitmapWnd& preview)
        : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                   wxBORDER_SIMPLE | wxVSCROLL),
          m_preview(preview) {
        SetLabel("Window Name Not Visible");
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // With a thumb of 1 the highest position is the range less 1, so a range of kScrollMax + 1
        // lets the bar reach kScrollMax itself.
        SetScrollbar(wxVERTICAL, 0, 1, CBitmapWnd::kScrollMax + 1);
        Bind(wxEVT_PAINT, &PreviewWindow::OnPaint, this);
        for (const auto type :
             {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
              wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM,
              wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
            Bind(type, &PreviewWindow::OnScroll, this);
    }

private:
    void OnPaint(wxPaintEvent&) {
        // Made before the early return, since wx requires a paint handler to create its paint DC
        // even when it draws nothing.
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        const std::vector<std::uint8_t> rgba = m_preview.Render(size.x, size.y);
        if (rgba.empty())
            return;
        // The image starts uninitialised, which is enough because the loop sets each of its bytes.
        // It drops every fourth source byte: pixel 2 goes from bytes 8 to 10 into bytes 6 to 8.
        wxImage image(size.x, size.y, false);
        unsigned char* rgb = image.GetData();
        for (int i = 0; i < size.x * size.y; ++i)
            for (int k = 0; k < 3; ++k)
                rgb[3 * i + k] = rgba[4 * i + k];
        dc.DrawBitmap(wxBitmap(image), 0, 0);
    }

    void OnScroll(wxScrollWinEvent& event) {
        const wxEventType type = event.GetEventType();
        using Scroll = CBitmapWnd::Scroll;
        // The last branch stands for the release of the thumb, the one bound event not tested by
        // name. The position passed on matters just for the two thumb codes.
        const Scroll code = type == wxEVT_SCROLLWIN_LINEUP       ? Scroll::LineUp
                            : type == wxEVT_SCROLLWIN_LINEDOWN   ? Scroll::LineDown
                            : type == wxEVT_SCROLLWIN_PAGEUP     ? Scroll::PageUp
                            : type == wxEVT_SCROLLWIN_PAGEDOWN   ? Scroll::PageDown
                            : type == wxEVT_SCROLLWIN_TOP        ? Scroll::Top
                            : type == wxEVT_SCROLLWIN_BOTTOM     ? Scroll::Bottom
                            : type == wxEVT_SCROLLWIN_THUMBTRACK ? Scroll::ThumbTrack
                                                                 : Scroll::ThumbPosition;
        m_preview.OnVScroll(code, event.GetPosition());
    }

    CBitmapWnd& m_preview;
};

} // namespace

CBitmapWnd& CBitmapWnd::Get() {
    static CBitmapWnd preview;
    return preview;
}

wxWindow* CBitmapWnd::Create(wxWindow* parent, const wxRect& rect) {
    auto* window = new PreviewWindow(parent, rect, *this);
    window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& event) {
        event.Skip();
        // A new window may have taken over m_window before the old one is destroyed; the test
        // keeps the late event from clearing the newer pointer.
        if (m_window == window)
            m_window = nullptr;
    });
    m_window = window;
    return window;
}

imk_Bitmap CBitmapWnd::LoadPicture(const std::filesystem::path& file) {
    try {
        return imk_DecodeFile(file);
    } catch (const std::exception&) {
        return imk_Bitmap(); // an unreadable picture shows nothing
    }
}

void CBitmapWnd::SetPictures(std::vector<imk_Bitmap> pictures) {
    m_pictures = std::move(pictures);
    m_shown = 0;
    m_offset = 0;
    m_position = 0;
    Redraw();
}

void CBitmapWnd::SetScrolling(int windowHeight) {
    if (m_pictures.empty() || m_pictures.front().IsEmpty()) {
        m_lineStep = 9;
        m_largestOffset = 225;
        return;
    }
    // Pictures share the scrolling of the first one. A picture 710 high in a window of 200 gives
    // 510 / 25 = 20 per line, rounded down, and a largest offset of 500.
    m_lineStep = (m_pictures.front().Height() - windowHeight) / kLineSteps;
    m_largestOffset = kLineSteps * m_lineStep;
}

void CBitmapWnd::SetShown(int group) {
    // The offset is kept, so the next picture appears at the same scroll place. The index is not
    // checked here; Render shows plain white for one out of range.
    m_shown = group;
    Redraw();
}

// Moves the bar position and the pixel offset side by side. One line is 100 / 25 = 4 positions, so
// with a step of 9 the 25th LineDown from the top reaches position 100 and offset 225; a 26th
// gives 104 and is brought back to those ends.
void CBitmapWnd::OnVScroll(Scroll code, int thumb) {
    constexpr int kLine = kScrollMax / kLineSteps;
    int position = m_position;
    switch (code) {
    case Scroll::LineUp:
        m_offset -= m_lineStep;
        position -= kLine;
        break;
    case Scroll::LineDown:
        m_offset += m_lineStep;
        position += kLine;
        break;
    case Scroll::ThumbTrack:
        m_offset = kThumbScale * thumb;
        position = thumb;
        break;
    case Scroll::ThumbPosition:
        // The offset is left alone, as the tracking events before the release have already set it.
        position = thumb;
        break;
    case Scroll::PageUp:
    case Scroll::Top:
        // A position just outside the range makes the checks below set both the offset and the
        // position to the end.
        position = -1;
        break;
    case Scroll::PageDown:
    case Scroll::Bottom:
        position = kScrollMax + 1;
        break;
    }
    if (position < 0) {
        m_offset = 0;
        position = 0;
    } else if (position > kScrollMax) {
        m_offset = m_largestOffset;
        position = kScrollMax;
    }
    m_position = position;
    if (m_window)
        m_window->SetScrollPos(wxVERTICAL, m_position);
    Redraw();
}

std::vector<std::uint8_t> CBitmapWnd::Render(int width, int height) const {
    if (width < 1 || height < 1)
        return {};
    const auto device = gfx_CairoDevice::CreateImage(width, height);
    device->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    device->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {255, 255, 255}, {}});
    device->Rectangle({-1, -1, width + 1, height + 1});
    if (m_shown >= 0 && m_shown < int(m_pictures.size()) && !m_pictures[m_shown].IsEmpty()) {
        const imk_Bitmap& picture = m_pictures[m_shown];
        const gfx_PixelView view{picture.Width(), picture.Height(), picture.Width() * 4,
                                 picture.Pixels().data()};
        // The picture is moved up rather than cut: at offset 27 it is drawn from y = -77, so the
        // top row shows picture row 77. Anding with the white ground leaves its colours as they
        // are.
        device->StretchBitmap({0, -(kTopOffset + m_offset)}, picture.Width(), picture.Height(),
                              view, gfx_BlitOp::SrcAnd);
    }
    return device->ReadRgba();
}

void CBitmapWnd::Redraw() {
    // No erasing is needed, because Render covers the whole client area.
    if (m_window)
        m_window->Refresh(false);
}
