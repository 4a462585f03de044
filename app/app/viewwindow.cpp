// The project view's window on the screen and the mapping of wx key codes to virtual keys.
#include "app/app/viewwindow.h"

#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/viewcontext.h"

#include <utility>

#include <wx/caret.h>
#include <wx/dcbuffer.h>
#include <wx/region.h>

#include "app/app/application.h"
#include "app/app/view.h"

#include "platform/gfx/cairodevice.h"
#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"

#include "core/typ/guids.h"

// Letters, digits, F keys and keypad digits are mapped by offset from the start of their range,
// the rest by the switch. Keypad navigation keys get the same code as their main-keyboard twins,
// so a caller can't tell the two Home keys apart.
std::int32_t app_VirtualKey(int wxKeyCode) {
    if ((wxKeyCode >= 'A' && wxKeyCode <= 'Z') || (wxKeyCode >= '0' && wxKeyCode <= '9'))
        return wxKeyCode;
    // Lower-case letters fold onto the capitals, since a key has one code whatever its case: 'c'
    // (99) gives 99 - 97 + 65 = 67, which is 'C'.
    if (wxKeyCode >= 'a' && wxKeyCode <= 'z')
        return wxKeyCode - 'a' + 'A';
    // Relies on the wx F-key codes being consecutive: WXK_F5 gives 0x70 + 4 = 0x74.
    if (wxKeyCode >= WXK_F1 && wxKeyCode <= WXK_F24)
        return 0x70 + (wxKeyCode - WXK_F1);
    // Keypad digits keep a range of their own, unlike the keypad navigation keys below: keypad 7
    // gives 0x67, while the 7 of the top row gives 0x37.
    if (wxKeyCode >= WXK_NUMPAD0 && wxKeyCode <= WXK_NUMPAD9)
        return 0x60 + (wxKeyCode - WXK_NUMPAD0);
    switch (wxKeyCode) {
    case WXK_BACK:
        return 0x08;
    case WXK_TAB:
    case WXK_NUMPAD_TAB:
        return 0x09;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return 0x0D;
    case WXK_SHIFT:
        return 0x10;
    case WXK_CONTROL:
        return 0x11;
    case WXK_ALT:
        return 0x12;
    case WXK_PAUSE:
        return 0x13;
    case WXK_CAPITAL:
        return 0x14;
    case WXK_ESCAPE:
        return 0x1B;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        return 0x20;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return 0x21;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return 0x22;
    case WXK_END:
    case WXK_NUMPAD_END:
        return 0x23;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return 0x24;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return 0x25;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return 0x26;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return 0x27;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return 0x28;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return 0x2D;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return 0x2E;
    case WXK_NUMPAD_MULTIPLY:
        return 0x6A;
    case WXK_NUMPAD_ADD:
        return 0x6B;
    case WXK_NUMPAD_SUBTRACT:
        return 0x6D;
    case WXK_NUMPAD_DECIMAL:
        return 0x6E;
    case WXK_NUMPAD_DIVIDE:
        return 0x6F;
    // OnKey takes 0 as a key to leave out of keysDown and not to pass to the view.
    default:
        return 0;
    }
}

app_ViewWindow::app_ViewWindow(wxWindow* parent, app_BasicView& view, int id)
    // Arrows, Tab and Enter belong to the view (nudges, text editing), not to focus moves.
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_view(view) {
    // The toolkit then doesn't erase the window before a paint, which avoids flicker but leaves
    // OnPaint to cover the whole update region on each of its paths.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &app_ViewWindow::OnPaint, this);
    Bind(wxEVT_IDLE, &app_ViewWindow::OnIdle, this);
    // The view is told the size without the ruler bands: an 800 by 600 window with a band of 20
    // reports 780 by 580. The invalidation makes the next paint draw the view at that size and not
    // just show the old front image.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const vcw_Size client = GetClientSize();
        m_view.OnSize(wxSize(client.width, client.height));
        InvalidateAll();
        event.Skip();
    });
    // A horizontal wheel never reaches the view. A turn the view doesn't take (it returns false)
    // is skipped, so the toolkit goes on handling it.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL ||
            !m_view.OnMouseWheel(event.ControlDown(), event.GetWheelRotation()))
            event.Skip();
    });
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                            wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &app_ViewWindow::OnMouse, this);
    for (const auto type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
        Bind(type, &app_ViewWindow::OnKey, this);
    // Shifted to client points as in OnMouse, so over the ruler bands a coordinate is negative.
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        m_view.OnSetCursor(event.GetX() - GetBand(), event.GetY() - GetBand());
        event.Skip();
    });
    // IsCaretDrawn depends on the focus, so gaining or losing it changes the picture, and the
    // caret's rectangle must be painted again.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_view.OnSetFocus();
        RefreshCaret();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_view.OnKillFocus();
        RefreshCaret();
        event.Skip();
    });
    // The window owns the timer, so its ticks arrive at the handler below. A tick flips the phase
    // and repaints the caret's rectangle; m_redraw stays as it is, so blinking doesn't render the
    // view again.
    m_blink.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_blinkOn = !m_blinkOn;
        RefreshCaret();
    });
    // wx expects a window that captures the mouse to handle this event. The view hears of it here
    // because no button release may follow.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_view.OnCaptureLost(); });
}

// Records the buttons and modifiers in m_state first and calls the view after that, because
// GetInputState hands out m_state to whoever asks during the call. The event is skipped at the
// top, so the toolkit's default handling follows whatever the view does.
void app_ViewWindow::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // Client points: the rulers' bands lie left of and above the client area.
    const auto x = static_cast<std::int32_t>(event.GetX() - GetBand());
    const auto y = static_cast<std::int32_t>(event.GetY() - GetBand());
    const wxEventType type = event.GetEventType();
    // The state as of this event, as the controllers read it while handling it; the toolkit
    // may report the buttons as they were before a press or release.
    m_state.shift = event.ShiftDown();
    m_state.control = event.ControlDown();
    m_state.alt = event.AltDown();
    // The event's type outranks the reported state: a left release counts as up even if LeftIsDown
    // still says true, and a press or double click counts as down even if it says false. For other
    // events, such as motion, the report decides.
    m_state.leftButton = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK ||
                         (type != wxEVT_LEFT_UP && event.LeftIsDown());
    m_state.rightButton =
        type == wxEVT_RIGHT_DOWN || (type != wxEVT_RIGHT_UP && event.RightIsDown());
    if (type == wxEVT_LEFT_DOWN) {
        m_view.OnLButtonDown(x, y);
    } else if (type == wxEVT_LEFT_UP) {
        m_view.OnLButtonUp(x, y);
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_view.OnLButtonDblClk(x, y);
    } else if (type == wxEVT_RIGHT_DOWN) {
        m_view.OnRButtonDown(x, y);
    } else if (type == wxEVT_RIGHT_UP) {
        m_view.OnRButtonUp(x, y);
    } else if (type == wxEVT_MOTION) {
        // Set before the call, so the view's handler already finds this window as the pointer
        // window.
        SetPointerWindow(this);
        m_view.OnMouseMove(x, y);
    } else if (type == wxEVT_ENTER_WINDOW) {
        SetPointerWindow(this);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // Cleared only while it is still this window: if the pointer has already entered another
        // one, that window's entry must survive this late leave.
        if (GetPointerWindow() == this)
            SetPointerWindow(nullptr);
        m_view.OnMouseLeave();
    }
}

// Updates the key state, then applies the drop rule, then passes the event to the view. The state
// comes first so that keysDown stays right while keys are dropped: a key released in that time
// still leaves the list.
void app_ViewWindow::OnKey(wxKeyEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_CHAR) {
        m_state.shift = event.ShiftDown();
        m_state.control = event.ControlDown();
        m_state.alt = event.AltDown();
    }
    // A character event carries a character and not a key, so it gets no virtual key and leaves
    // keysDown alone.
    const std::int32_t key = type == wxEVT_CHAR ? 0 : app_VirtualKey(event.GetKeyCode());
    if (key != 0) {
        // Erasing before adding keeps each held key in the list once, though auto-repeat sends its
        // key down again and again. The key pressed or repeated last stands at the end.
        std::erase(m_state.keysDown, key);
        if (type == wxEVT_KEY_DOWN)
            m_state.keysDown.push_back(key);
    }
    // Keys typed behind an Escape that ended text editing belong to the text: they are dropped
    // (neither the controller nor the window sees them) until the window has no events left.
    if (m_dropKeys)
        return;
    // Key down and up go on to the window's own handling (key down makes the character event).
    // The character event ends here, taken by the view: left unhandled, the toolkit would move
    // the focus to another window on an arrow key or Tab, which ends an arrow-key move.
    if (type == wxEVT_CHAR) {
        // Keys without a character, such as the arrows, give WXK_NONE here: the view gets no
        // OnChar, but the event still ends here.
        const wxChar code = event.GetUnicodeKey();
        if (code != WXK_NONE)
            m_view.OnChar(static_cast<std::int32_t>(code));
        return;
    }
    event.Skip();
    if (key == 0)
        return;
    // Asked before the view gets the key, because Escape can end the editing inside OnKeyDown, and
    // the question would then be answered with no.
    const bool editingText = IsEditingText();
    if (type == wxEVT_KEY_DOWN)
        m_view.OnKeyDown(key);
    else
        m_view.OnKeyUp(key);
    if (type == wxEVT_KEY_DOWN && key == vcw_Key::Escape && editingText)
        m_dropKeys = true;
}

// Text editing is recognised by the class id of the active input controller. Without a view
// context or a controller the answer is no.
bool app_ViewWindow::IsEditingText() const {
    const vcw_ViewContextImpl* context = m_view.GetViewContext();
    const vcw_InputController* input = context ? context->GetInputController() : nullptr;
    return input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
}

// Stops the ticks and withdraws the window as pointer window, so that no pointer to a destroyed
// window stays behind.
app_ViewWindow::~app_ViewWindow() {
    m_blink.Stop();
    if (GetPointerWindow() == this)
        SetPointerWindow(nullptr);
}

int app_ViewWindow::GetBand() const {
    return app_BasicView::GetRulerWidth();
}

// The window's size less the band on each axis; other code in this class that needs the full size
// calls wxWindow::GetClientSize by name. A window narrower than its band gives 0 and not a
// negative width, and OnPaint then fills it with the workspace colour.
vcw_Size app_ViewWindow::GetClientSize() const {
    const wxSize size = wxWindow::GetClientSize();
    return {std::max(0, size.GetWidth() - GetBand()), std::max(0, size.GetHeight() - GetBand())};
}

// Each axis falls back to 96 by itself.
vcw_Size app_ViewWindow::GetDpi() const {
    const wxSize dpi = GetDPI();
    return {dpi.GetWidth() > 0 ? dpi.GetWidth() : 96, dpi.GetHeight() > 0 ? dpi.GetHeight() : 96};
}

// The rectangle limits what is shown again, not what is drawn: m_redraw has the next paint draw
// the view. It comes in client points and is shifted by the band: (10, 5) to (30, 25) with a band
// of 20 becomes a 20 by 20 area at (30, 25).
void app_ViewWindow::Invalidate(const gfx_Rect& rect) {
    m_redraw = true;
    RefreshRect(wxRect(rect.left + GetBand(), rect.top + GetBand(), rect.right - rect.left,
                       rect.bottom - rect.top),
                false);
}

void app_ViewWindow::InvalidateAll() {
    m_redraw = true;
    Refresh(false);
}

// Leaves m_redraw alone, unlike Invalidate: the front image already holds what is to be shown.
void app_ViewWindow::Present(const gfx_Rect& rect) {
    // A paint shows the whole front image when the drawing is done.
    if (!m_painting)
        RefreshRect(wxRect(rect.left + GetBand(), rect.top + GetBand(), rect.right - rect.left,
                           rect.bottom - rect.top),
                    false);
}

// Made at the first call and not replaced afterwards, so the reference holds as long as the window
// does.
gfx_DeviceContext& app_ViewWindow::GetMeasuringDC() {
    if (!m_measuring)
        m_measuring = gfx_CairoDevice::CreateImage(1, 1);
    return *m_measuring;
}

vcw_InputState app_ViewWindow::GetInputState() const {
    return m_state;
}

void app_ViewWindow::SetIdleCallback(std::function<void()> callback) {
    m_idle = std::move(callback);
}

// The old caret's rectangle is refreshed before its data is overwritten, or its pixels would stay
// on the screen. The new caret starts hidden at (0, 0) and needs ShowCaret to appear.
bool app_ViewWindow::CreateCaret(const vcw_CaretBitmap& bitmap) {
    RefreshCaret();
    m_caret = Caret{true, false, {}, bitmap};
    return true;
}

// Refreshes twice, once for the place the caret leaves and once for the place it takes. A caret
// that was not created is ignored.
void app_ViewWindow::MoveCaret(gfx_Point position) {
    if (!m_caret.created)
        return;
    RefreshCaret();
    m_caret.position = position;
    // A moved caret shows at once and blinks from there.
    m_blinkOn = true;
    // Start without an interval reuses the last one and begins it afresh, so the caret stays drawn
    // for a full phase after each move.
    if (m_blink.IsRunning())
        m_blink.Start();
    RefreshCaret();
}

// Does nothing for a caret already shown, so repeated calls don't disturb its blinking.
void app_ViewWindow::ShowCaret() {
    if (!m_caret.created || m_caret.visible)
        return;
    m_caret.visible = true;
    m_blinkOn = true;
    // A blink time of zero or less starts no timer, and the caret stays in its drawn phase.
    const int blink = wxCaret::GetBlinkTime();
    if (blink > 0)
        m_blink.Start(blink);
    RefreshCaret();
}

// The refresh must come before the flag is cleared, because RefreshCaret ignores a hidden caret
// and the last drawn one would stay on the screen. DestroyCaret goes through here for the same
// reason before it forgets the position and size.
void app_ViewWindow::HideCaret() {
    RefreshCaret();
    m_caret.visible = false;
    m_blink.Stop();
}

void app_ViewWindow::DestroyCaret() {
    HideCaret();
    m_caret = Caret{};
}

void app_ViewWindow::FollowViewport() {
    // The editor places the caret through the matrix of the next paint.
    if (m_caret.created)
        m_followViewport = true;
}

// The exchange reads and clears the flag in one step, so several viewport moves before one drawing
// lead to a single placement. CallAfter puts the placement off to the event loop, once the event
// being handled is done.
void app_ViewWindow::AfterDraw() {
    if (std::exchange(m_followViewport, false))
        CallAfter(&app_ViewWindow::PlaceCaretAgain);
}

// Runs later than it was asked for, so the caret may be gone by now and is checked again. The
// controller's OnSetFocus is called for its effect on the caret; the focus itself doesn't change.
void app_ViewWindow::PlaceCaretAgain() {
    if (!m_caret.created)
        return;
    vcw_ViewContextImpl* context = m_view.GetViewContext();
    if (vcw_InputController* input = context ? context->GetInputController() : nullptr)
        input->OnSetFocus();
}

// Doesn't look at the blink phase: the rectangle needs a paint both when the caret appears and
// when it vanishes.
void app_ViewWindow::RefreshCaret() {
    if (!m_caret.created || !m_caret.visible)
        return;
    RefreshRect(wxRect(m_caret.position.x + GetBand(), m_caret.position.y + GetBand(),
                       m_caret.bitmap.width, m_caret.bitmap.height),
                false);
}

// Also guards PaintCaret, which indexes the mask without checks: a 2 by 16 caret needs at least 32
// mask entries.
bool app_ViewWindow::IsCaretDrawn() const {
    const vcw_CaretBitmap& bitmap = m_caret.bitmap;
    return m_caret.created && m_caret.visible && m_blinkOn && HasFocus() && bitmap.width > 0 &&
           bitmap.height > 0 &&
           bitmap.mask.size() >= static_cast<std::size_t>(bitmap.width) * bitmap.height;
}

// Must come after the page is on the paint. The front image is read and not changed, so a later
// paint without the caret restores what was under it.
void app_ViewWindow::PaintCaret(wxDC& dc) {
    if (!IsCaretDrawn())
        return;
    const vcw_CaretBitmap& bitmap = m_caret.bitmap;
    const wxImage screen = ui_DeviceImage(GetFrontImage());
    wxImage caret(bitmap.width, bitmap.height);
    caret.InitAlpha();
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const int sx = m_caret.position.x + x;
            const int sy = m_caret.position.y + y;
            // The mask is stored row by row: with a width of 2, column 1 of row 3 is entry 7.
            // Pixels outside the front image have no colour to invert and stay transparent, as
            // when the caret hangs over the left edge and sx is -1.
            const bool on = bitmap.mask[static_cast<std::size_t>(y) * bitmap.width + x] != 0 &&
                            sx >= 0 && sy >= 0 && sx < screen.GetWidth() &&
                            sy < screen.GetHeight();
            caret.SetAlpha(x, y, on ? wxIMAGE_ALPHA_OPAQUE : wxIMAGE_ALPHA_TRANSPARENT);
            if (on)
                caret.SetRGB(x, y, 255 - screen.GetRed(sx, sy), 255 - screen.GetGreen(sx, sy),
                             255 - screen.GetBlue(sx, sy));
        }
    }
    dc.DrawBitmap(wxBitmap(caret), m_caret.position.x + GetBand(),
                  m_caret.position.y + GetBand(), true);
}

// A resource that fails to load gives the arrow, None hides the pointer behind a blank cursor, and
// any other source returns the window to the toolkit's default.
void app_ViewWindow::ShowCursor(const doc_MouseCursor& cursor) {
    switch (cursor.source) {
    case doc_MouseCursor::Source::Wait:
        wxWindow::SetCursor(wxCursor(wxCURSOR_WAIT));
        break;
    case doc_MouseCursor::Source::Resource: {
        const wxCursor loaded = ui_LoadCursor(static_cast<std::uint32_t>(cursor.resourceId));
        wxWindow::SetCursor(loaded.IsOk() ? loaded : wxCursor(wxCURSOR_ARROW));
        break;
    }
    case doc_MouseCursor::Source::None:
        wxWindow::SetCursor(wxCursor(wxCURSOR_BLANK));
        break;
    default:
        wxWindow::SetCursor(wxNullCursor);
        break;
    }
}

void app_ViewWindow::OnPaint(wxPaintEvent&) {
    // Created before any return: a paint event must be answered with a paint DC, or the area stays
    // invalid and paint events keep coming.
    wxPaintDC dc(this);
    const vcw_ViewContextImpl* context = m_view.GetViewContext();
    const vcw_Size client = GetClientSize();
    // Leaves m_redraw set, so the first paint that has a document and room for it draws the view.
    if (!context || !context->GetDocument() || client.width <= 0 || client.height <= 0) {
        const gfx_Color workspace = GetWorkspaceColor();
        dc.SetBackground(wxBrush(wxColour(workspace.r, workspace.g, workspace.b)));
        dc.Clear();
        return;
    }
    if (m_redraw) {
        // Cleared before the drawing and not after it, so that an invalidation made while drawing
        // survives for the next paint.
        m_redraw = false;
        m_painting = true;
        try {
            m_view.DrawView();
        } catch (const std::exception&) {
            // Shown once the paint is over; the window keeps what it showed.
            if (!m_corruptShown) {
                // Set at once, so later paints that fail as well add no further messages. The box
                // waits for CallAfter because a modal box opened here would run its own event loop
                // inside the paint.
                m_corruptShown = true;
                CallAfter([] {
                    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(322)),
                                  ui_MessageBoxButtons::Ok);
                });
            }
        }
        m_painting = false;
    }
    if (GetBand() > 0) {
        // The rulers around the page, the guides and tracking marks over both.
        const wxSize size = wxWindow::GetClientSize();
        m_view.GetRulers()
            .Paint(GetFrontImage(), size.GetWidth(), size.GetHeight(), true)
            .Paint(dc);
        PaintCaret(dc);
        return;
    }
    // Only the part the paint must show is converted: after a keystroke a few lines of text.
    for (wxRegionIterator area(GetUpdateRegion()); area; ++area) {
        // Without bands, window and front image share their coordinates, so one rectangle serves
        // as both source and target.
        const wxRect rect = area.GetRect();
        const wxImage part = ui_DeviceImage(GetFrontImage(), rect);
        if (part.IsOk())
            dc.DrawBitmap(wxBitmap(part), rect.GetPosition());
    }
    PaintCaret(dc);
}

// An idle event means that the pending events have been handled, which ends the dropping of keys.
void app_ViewWindow::OnIdle(wxIdleEvent& event) {
    event.Skip();
    m_dropKeys = false;
    // What closed last (a project tab, the print preview, a dialog) may leave the focus on no
    // window: the active view takes it back, so its keys and shortcuts work without a click.
    auto* app = app_GetApplication();
    // Of several view windows just the one the router names as its view target takes the focus,
    // and only while it is on screen, so a hidden tab can't grab it.
    if (!wxWindow::FindFocus() && app && IsShownOnScreen() &&
        app->GetRouter().GetTarget(ui_Route::View) == &m_view)
        SetFocus();
    // The callback may replace itself while it runs.
    if (const std::function<void()> idle = m_idle)
        idle();
}
