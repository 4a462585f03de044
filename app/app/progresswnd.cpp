/*
 * Shows how far a long operation has come, and lets the user stop it, without a modal loop of its
 * own. The operation keeps control: it sets position and message between steps, calls PumpMessages
 * so that waiting events are handled, and then asks IsCancelled whether to go on. Stop and Escape
 * both end in Cancel, which closes a modal window and so leads through OnClose to DestroyWindow.
 * That method enables the main window again and clears the window pointers, after which further
 * steps do nothing.
 */
#include "app/app/progresswnd.h"

#include "app/app/application.h"
#include "core/reg/profiles.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"
#include "platform/ui/text.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kDefaultTitle = 5208; // "Progress"
constexpr std::uint32_t kFirstLine = 5209;    // "M"
constexpr std::uint32_t kNextLine = 5210;     // "\nM"
constexpr std::uint32_t kCancelText = 4112;   // " Stop "
constexpr std::uint32_t kTitleFormat = 5226;  // "%s [%d%%]"
constexpr int kCancelId = 10;
constexpr int kTextId = 11;
constexpr int kBarId = 12;
constexpr int kWidth = 500;
constexpr int kHeight = 130;
constexpr std::size_t kMessageLimit = 511;
const wxPoint kDefaultPlace(14, 14);

CProgressWnd::StepHook& Hook() {
    static CProgressWnd::StepHook hook;
    return hook;
}

// Without a top window set by the program, the toolkit answers the first top-level window it
// finds, which may be the progress window itself; code that disables, enables or raises the result
// therefore compares it with m_window first.
wxWindow* MainWindow() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The loop's quit flag, which the toolkit keeps to itself: a quit request sets it, and the
// loop ends once control returns to it.
struct LoopPeek : wxEventLoopBase {
    // The member is protected, but a pointer to it formed through the derived class has the base's
    // type, so it can be applied to any loop.
    static bool ShouldExit(const wxEventLoopBase& loop) { return loop.*(&LoopPeek::m_shouldExit); }
};

} // namespace

// Watches the events a pump hands over: Escape (when asked) and a release over Stop cancel.
class ProgressEventFilter : public wxEventFilter {
public:
    ProgressEventFilter(CProgressWnd& window, bool cancelOnEscape)
        : m_window(window), m_cancelOnEscape(cancelOnEscape) {
        // Filters see the application's events ahead of their handlers, so this one is registered
        // only for its own lifetime, that of one pump.
        wxEvtHandler::AddFilter(this);
    }
    ~ProgressEventFilter() override { wxEvtHandler::RemoveFilter(this); }
    ProgressEventFilter(const ProgressEventFilter&) = delete;
    ProgressEventFilter& operator=(const ProgressEventFilter&) = delete;

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN && m_cancelOnEscape &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
            m_window.Cancel();
        else if (type == wxEVT_LEFT_UP && m_window.IsModal() && IsOverStop(event))
            m_window.Cancel();
        return Event_Skip;
    }

private:
    bool IsOverStop(wxEvent& event) const {
        auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxButton* stop = m_window.GetCancelButton();
        if (!source || !stop)
            return false;
        // The position is relative to the window that got the event, which need not be the button,
        // so both are compared in screen coordinates.
        const wxPoint at = source->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
        return stop->GetScreenRect().Contains(at);
    }

    CProgressWnd& m_window;
    bool m_cancelOnEscape;
};

CProgressWnd::CProgressWnd()
    : m_title(app_BasicApplication::LoadString(kDefaultTitle)),
      m_cancelText(app_BasicApplication::LoadString(kCancelText)) {}

CProgressWnd::CProgressWnd(wxWindow* parent, const typ_String& title, bool smooth)
    : CProgressWnd() {
    CreateWindowAndControls(parent, title, smooth);
}

CProgressWnd::~CProgressWnd() {
    DestroyWindow();
}

CProgressWnd::StepHook CProgressWnd::SetStepHook(StepHook hook) {
    std::swap(Hook(), hook);
    return hook;
}

bool CProgressWnd::CreateWindowAndControls(wxWindow* parent, const typ_String& title, bool smooth) {
    m_font = std::make_unique<ui_Font>(ui_FontSpec::Message());
    if (!parent)
        parent = MainWindow();
    m_title = title;
    long style = wxCAPTION | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR;
    if (parent)
        style |= wxFRAME_FLOAT_ON_PARENT;
    auto* window = new wxFrame();
    // Its events are its own: none reaches the main window's command routing.
    window->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!window->Create(parent, wxID_ANY, ui_Shown(title), wxPoint(0, 0), wxSize(kWidth, kHeight),
                        style)) {
        // m_window is still null here, so after a failure the object acts as one without a window.
        delete window;
        return false;
    }
    // Hidden (as made) until placed and filled, then shown without taking the activation.
    m_window = window;
    m_window->SetBackgroundColour(ui_GetSystemColour(ui_SysColour::BtnFace));
    m_window->SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
    const wxPoint provisional(0, 0);
    const wxSize small(10, 10);
    m_text = new wxStaticText(m_window, kTextId, wxString(), provisional, small,
                              wxST_NO_AUTORESIZE | wxALIGN_LEFT);
    m_bar = new wxGauge(m_window, kBarId, 100, provisional, small,
                        wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0));
    m_button = new wxButton(m_window, kCancelId, ui_Shown(m_cancelText), provisional, small);
    m_button->SetFont(m_font->GetWxFont());
    m_text->SetFont(m_font->GetWxFont());
    m_window->Bind(wxEVT_BUTTON, &CProgressWnd::OnStop, this, kCancelId);
    m_window->Bind(wxEVT_CLOSE_WINDOW, &CProgressWnd::OnClose, this);
    Layout(m_lines, kWidth);
    if (m_savePosition)
        RestorePosition();
    else
        m_window->Move(kDefaultPlace);
    ShowWindowNoActivate();
    return true;
}

// Works from the text downwards. With width 500 the text spans 20 to 520, a button 80 wide starts
// at 520 - 80 = 440, and the bar starts at 20 and is 440 - 20 - 20 = 400 wide, which leaves a gap
// of 20. The 60 added to the height are the top margin, the gap under the text and the bottom
// margin.
void CProgressWnd::Layout(std::int32_t lines, std::int32_t width) {
    if (!m_window)
        return;
    const std::int32_t e = ui_GetSystemMetric(ui_Metric::CxEdge);
    const std::int32_t f = ui_GetSystemMetric(ui_Metric::CyEdge);
    // Only the sample's height is used: an M on each of the lines, so the area does not depend on
    // the message.
    typ_String sample = app_BasicApplication::LoadString(kFirstLine);
    const typ_String next = app_BasicApplication::LoadString(kNextLine);
    for (std::int32_t i = 1; i < lines; ++i)
        sample += next;
    // The text area: as high as its lines, as wide as the window's width.
    const wxRect measured = ui_LayOutText(*m_font, sample, wxRect(20, 20, width - 60, 145),
                                          ui_kTextCalcRect | ui_kTextNoPrefix)
                                .bounds;
    const wxRect text(20, 20, width, measured.height);
    const wxSize label = m_font->GetTextExtent(m_cancelText + "  ");
    const int buttonWidth = 4 * e + label.x;
    // The toolkit draws a button no lower than its least height.
    const int buttonHeight = std::max(6 * f + label.y, m_button->GetBestSize().y);
    const wxRect button(text.GetRight() + 1 - buttonWidth, text.GetBottom() + 1 + 20, buttonWidth,
                        buttonHeight);
    const wxRect bar(text.x, button.y + f, button.x - 20 - text.x, buttonHeight - 2 * f);
    m_window->SetClientSize(text.width + 40, text.height + buttonHeight + 60);
    m_bar->SetSize(bar);
    m_button->SetSize(button);
    m_text->SetSize(text);
}

void CProgressWnd::RestorePosition() {
    prf_Point place;
    prf_Size screen;
    prf_GetProgressWindowPosition(place);
    prf_GetProgressWindowScreenSize(screen);
    // A place saved on a screen of another size might lie outside this one.
    const bool sameScreen = screen.cx == ui_GetSystemMetric(ui_Metric::CxScreen) &&
                            screen.cy == ui_GetSystemMetric(ui_Metric::CyScreen);
    m_window->Move(sameScreen ? wxPoint(place.x, place.y) : kDefaultPlace);
}

void CProgressWnd::SavePosition() {
    if (!m_window)
        return;
    const wxPoint corner = m_window->GetPosition();
    prf_SetProgressWindowPosition({corner.x, corner.y});
    prf_SetProgressWindowScreenSize(
        {ui_GetSystemMetric(ui_Metric::CxScreen), ui_GetSystemMetric(ui_Metric::CyScreen)});
}

// Returns at once: modal here means that the main window is disabled while the operation runs. An
// existing window is reused, and title and smooth are then ignored.
bool CProgressWnd::RunModal(const typ_String* title, bool smooth) {
    if (!m_window &&
        !CreateWindowAndControls(
            MainWindow(), title ? *title : app_BasicApplication::LoadString(kDefaultTitle), smooth))
        return false;
    if (wxWindow* main = MainWindow(); main && main != m_window)
        main->Disable();
    m_window->Enable();
    m_modal = true;
    return true;
}

void CProgressWnd::SetProgressRange(std::int32_t lower, std::int32_t upper, std::int32_t step) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    // The gauge counts from zero, so a range of 50 to 250 becomes 0 to 200; a reversed range
    // becomes 0.
    if (m_bar)
        m_bar->SetRange(std::max(upper - lower, 0));
}

// For a range of 50 to 250, position 100 gives 50 * 100 / 200 = 25 percent and a gauge value of
// 50. The stored position is not clamped, so Advance can count past the upper bound while bar and
// percentage stay at their ends.
std::int32_t CProgressWnd::SetProgressPos(std::int32_t position) {
    if (!m_window)
        return m_position;
    ShowWindowNoActivate();
    m_position = position;
    // The share of the range covered, whole percent, from the lower bound.
    std::int32_t percent = 0;
    // An empty or reversed range stays at 0 percent, which also avoids dividing by zero. The
    // product is taken in 64 bits: 30,000,000 * 100 would not fit in 32.
    if (m_lower < m_upper) {
        const std::int64_t done = static_cast<std::int64_t>(position) - m_lower;
        percent = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            done * 100 / (static_cast<std::int64_t>(m_upper) - m_lower), 0, 100));
    }
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_window->SetTitle(
            ui_Shown(typ_Format(app_BasicApplication::LoadString(kTitleFormat), {m_title, percent})));
    }
    const std::int32_t previous = m_lower + m_bar->GetValue();
    m_bar->SetValue(static_cast<int>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(position) - m_lower, 0, m_bar->GetRange())));
    // Runs last, because the hook may cancel and so destroy the window; after it only a local is
    // used.
    if (Hook())
        Hook()(*this);
    return previous;
}

std::int32_t CProgressWnd::Advance() {
    if (!m_window)
        return m_position;
    ShowWindowNoActivate();
    return SetProgressPos(m_position + m_step);
}

bool CProgressWnd::SetMessage(std::string_view format, std::initializer_list<typ_FormatArg> args) {
    if (!m_window)
        return false;
    typ_String text = typ_Format(format, args);
    if (text.size() > kMessageLimit)
        text.resize(kMessageLimit);
    // SetLabelText shows an ampersand as it is, in line with the no-prefix flag used in Layout.
    m_text->SetLabelText(ui_Shown(text));
    return true;
}

bool CProgressWnd::IsQuitRequested() const {
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && LoopPeek::ShouldExit(*loop);
}

// Does not wait for new events. A handler run from here may cancel and destroy the window, so the
// operation has to check IsCancelled after the call.
void CProgressWnd::PumpMessages(bool cancelOnEscape) {
    if (!m_window)
        return;
    if (m_modal) {
        const wxWindow* focus = wxWindow::FindFocus();
        // Keys go to the window with the focus, so it is taken back from other windows; focus
        // already inside this one, such as on Stop, is left alone.
        if (!focus || wxGetTopLevelParent(const_cast<wxWindow*>(focus)) != m_window)
            m_window->SetFocus();
    }
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // A quit request is left for the loop that runs the program; it ends once the operation
    // returns to it.
    if (!loop || IsQuitRequested())
        return;
    const ProgressEventFilter filter(*this, cancelOnEscape);
    // Every event waiting, the program's queued ones too, is handed over once; the toolkit's
    // idle work, which is always waiting, is not.
    loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void CProgressWnd::Cancel() {
    // Nothing here clears the flag again. A window that is not modal is only hidden, and the next
    // SetProgressPos would show it again, so the operation must stop on the flag.
    m_cancelled = true;
    HideWindow();
    if (m_modal && m_window) {
        // Closing the modal window destroys it, which enables the main window again.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, m_window->GetId());
        close.SetEventObject(m_window);
        // Handled at once, not queued: when it returns, OnClose has run and m_window is null.
        m_window->GetEventHandler()->ProcessEvent(close);
    }
    if (wxWindow* main = MainWindow(); main && main != m_window)
        main->Raise();
}

void CProgressWnd::OnStop(wxCommandEvent&) {
    Cancel();
}

// A close request destroys the window, as a plain window's default close does.
void CProgressWnd::OnClose(wxCloseEvent&) {
    DestroyWindow();
}

void CProgressWnd::HideWindow() {
    if (m_window && m_window->IsShown())
        m_window->Hide();
}

void CProgressWnd::ShowWindowNoActivate() {
    if (!m_window || m_window->IsShown())
        return;
    m_window->ShowWithoutActivating();
    m_window->Refresh();
}

// May be called again, as when the destructor follows a modal Cancel: with no window and no modal
// state it does nothing.
void CProgressWnd::DestroyWindow() {
    if (m_window && m_savePosition)
        SavePosition();
    if (m_modal) {
        m_modal = false;
        // Enabled before the progress window is hidden; with the main window still disabled,
        // Windows could activate another program's window instead.
        if (wxWindow* main = MainWindow(); main && main != m_window)
            main->Enable();
    }
    if (!m_window)
        return;
    wxFrame* window = m_window;
    m_window = nullptr;
    m_text = nullptr;
    m_bar = nullptr;
    m_button = nullptr;
    // The window goes at the next idle time; nothing of it may call back into this object.
    window->Unbind(wxEVT_BUTTON, &CProgressWnd::OnStop, this, kCancelId);
    window->Unbind(wxEVT_CLOSE_WINDOW, &CProgressWnd::OnClose, this);
    window->Hide();
    window->Destroy();
}
