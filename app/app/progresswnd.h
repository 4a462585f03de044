// The small window that long operations of the view show while they run: a line of text, a
// progress bar and a Stop button, with the percentage in the title.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "core/typ/format.h"
#include "core/typ/string.h"

class ui_Font;
class wxButton;
class wxCloseEvent;
class wxCommandEvent;
class wxFrame;
class wxGauge;
class wxStaticText;
class wxWindow;

// Made by the operation that needs it, on the user-interface thread, and destroyed with it. The
// operation runs on that thread and calls the window between its steps: PumpMessages keeps the
// program responsive, and IsCancelled tells the operation to stop. While modal the main window
// is disabled; destroying the window (also by unwinding) enables it again. Operations that touch
// the window do nothing while it does not exist.
class CProgressWnd {
public:
    // Called at each step (SetProgressPos and Advance) with the window; for tests.
    using StepHook = std::function<void(CProgressWnd&)>;

    // Without a window; RunModal makes it.
    CProgressWnd();
    // Makes the window at once over parent (the main window when null).
    CProgressWnd(wxWindow* parent, const typ_String& title, bool smooth);
    ~CProgressWnd();
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    // Makes the window over the main window when it does not exist (titled "Progress" without a
    // title) and makes it modal: the main window is disabled. False when it cannot be made.
    bool RunModal(const typ_String* title = nullptr, bool smooth = false);
    // The bar's range (held to 16 bits) and step.
    void SetProgressRange(std::int32_t lower, std::int32_t upper, std::int32_t step);
    // Shows the window, moves the bar and, when the whole percentage changed, the title; answers
    // the bar's previous position (the stored one without a window).
    std::int32_t SetProgressPos(std::int32_t position);
    // One step on.
    std::int32_t Advance();
    // The text line, filled by the system's formatter and cut to 511 characters; false without
    // a window.
    bool SetMessage(std::string_view format, std::initializer_list<typ_FormatArg> args = {});
    // Handles the events waiting. Escape cancels when cancelOnEscape; Stop cancels always. A
    // quit request ends the pumping and stays pending for the program's own loop.
    void PumpMessages(bool cancelOnEscape);
    // The user's stop: the flag is set and the window hidden; a modal window is closed, which
    // destroys it.
    void Cancel();
    void HideWindow();
    void ShowWindowNoActivate();
    // Saves the position, ends the modal state and destroys the window.
    void DestroyWindow();

    bool IsCancelled() const { return m_cancelled; }
    bool IsModal() const { return m_modal; }
    // The top-level window; null when it does not exist.
    wxFrame* GetWindow() const { return m_window; }
    wxStaticText* GetTextControl() const { return m_text; }
    wxGauge* GetProgressBar() const { return m_bar; }
    wxButton* GetCancelButton() const { return m_button; }

    // Installs the hook (empty for none) and answers the previous one.
    static StepHook SetStepHook(StepHook hook);

private:
    bool CreateWindowAndControls(wxWindow* parent, const typ_String& title, bool smooth);
    void Layout(std::int32_t lines, std::int32_t width);
    void RestorePosition();
    void SavePosition();
    bool IsQuitRequested() const;
    void OnStop(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    bool m_cancelled = false;
    bool m_modal = false;
    bool m_savePosition = true; // restored at creation, saved at destruction
    std::int32_t m_position = 0;
    std::int32_t m_lastPercent = 0;
    std::int32_t m_step = 1;
    std::int32_t m_upper = 100;
    std::int32_t m_lower = 0;
    std::int32_t m_lines = 3; // the height of the text area in lines
    // The window and its children belong to the window system; null while there is none.
    wxFrame* m_window = nullptr;
    wxStaticText* m_text = nullptr;
    wxGauge* m_bar = nullptr;
    wxButton* m_button = nullptr;
    typ_String m_title;      // Windows-1252
    typ_String m_cancelText; // Windows-1252
    std::unique_ptr<ui_Font> m_font;
};
