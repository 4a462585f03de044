// The project view's window on the screen, and the virtual keys of wx key codes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/timer.h>
#include <wx/window.h>

#include "view/vcw/viewwindow.h"

class app_BasicView;
class gfx_CairoDevice;

// The virtual-key code of a wx key code (letters and digits as themselves, the keys the
// controllers and accelerators know); 0 for a key without one.
std::int32_t app_VirtualKey(int wxKeyCode);

// The view's window on the screen, as the view context sees it. A paint shows the front image;
// it draws the view first when something was invalidated or the size changed, so presenting
// immediate drawing shows it without re-rendering.
class app_ViewWindow : public wxWindow, public vcw_ViewWindow {
public:
    app_ViewWindow(wxWindow* parent, app_BasicView& view, int id = wxID_ANY);
    ~app_ViewWindow() override;

    vcw_Size GetClientSize() const override;
    // The display's resolution as the toolkit reports it; 96 where it reports none.
    vcw_Size GetDpi() const override;
    gfx_Color GetWorkspaceColor() const override { return {171, 171, 171}; }
    void Invalidate(const gfx_Rect& rect) override;
    void InvalidateAll() override;
    void RepaintNow() override { Update(); }
    void Present(const gfx_Rect& rect) override;
    gfx_DeviceContext& GetMeasuringDC() override;
    vcw_InputState GetInputState() const override;
    void SetIdleCallback(std::function<void()> callback) override;
    bool CreateCaret(const vcw_CaretBitmap& bitmap) override;
    void MoveCaret(gfx_Point position) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;

    // The caret as the text engine made it, in client pixels; drawn inverting the screen under
    // its mask while shown, blinking, and only while the window has the focus.
    struct Caret {
        bool created = false;
        bool visible = false;
        gfx_Point position;
        vcw_CaretBitmap bitmap;
    };
    const Caret& GetCaret() const { return m_caret; }
    // Whether a paint now draws the caret: shown, in its blink's drawn phase, with the focus.
    bool IsCaretDrawn() const;
    // After the viewport moved (size, zoom, scroll): the editor places its caret again once
    // the view is drawn (AfterDraw), through the new drawing's matrix.
    void FollowViewport();
    void AfterDraw();

protected:
    void ShowCursor(const doc_MouseCursor& cursor) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    bool IsEditingText() const;
    // Asks for a paint of the caret's rectangle.
    void RefreshCaret();
    // The editor shows its caret again where its text now is.
    void PlaceCaretAgain();
    // Inverts the front image under the caret's mask onto the paint.
    void PaintCaret(wxDC& dc);
    // The width of the ruler bands along the top and left: the client area starts after it.
    int GetBand() const;

    app_BasicView& m_view;
    std::unique_ptr<gfx_CairoDevice> m_measuring;
    std::function<void()> m_idle;
    vcw_InputState m_state;  // from the last mouse or key event
    bool m_redraw = true;    // the view is drawn again at the next paint
    bool m_dropKeys = false; // key events are dropped until idle (typed behind an Escape)
    bool m_painting = false; // inside OnPaint, which shows the front image itself
    bool m_corruptShown = false;
    Caret m_caret;
    wxTimer m_blink;
    bool m_blinkOn = true; // the caret's blink phase: drawn or not
    bool m_followViewport = false; // the caret is placed again after the next paint
};
