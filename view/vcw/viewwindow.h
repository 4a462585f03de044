// The window a view context draws in, as the view sees it: its client area, invalidation and
// repainting, the front image shown on screen, cursors, input state, the idle callback and the
// caret. The window classes implement it over wxWidgets; vcw_OffscreenWindow serves tests, tools
// and views without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "view/vcw/backbuffer.h"
#include "view/vcw/caretwindow.h"

#include "document/doc/navigationcommands.h"
#include "platform/gfx/types.h"

class gfx_CairoDevice;
class gfx_DeviceContext;

// The keys and buttons held down. Buttons are the logical ones: the window binding swaps them
// when the system swaps the mouse buttons.
struct vcw_InputState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool leftButton = false;
    bool rightButton = false;
    std::vector<std::int32_t> keysDown; // virtual key codes

    bool IsKeyDown(std::int32_t key) const;
};

// Owned by the window system (or by the test or tool that made an offscreen one); the view
// context holds it by reference while it lives. Nothing draws on the screen outside a paint:
// immediate drawing (caret, rubber bands, outlines, handles, buttons) goes bitwise on the front
// image, which Present then shows.
class vcw_ViewWindow : public vcw_CaretWindow {
public:
    vcw_ViewWindow();
    virtual ~vcw_ViewWindow();
    vcw_ViewWindow(const vcw_ViewWindow&) = delete;
    vcw_ViewWindow& operator=(const vcw_ViewWindow&) = delete;

    virtual vcw_Size GetClientSize() const = 0;
    // Dots per inch of the screen the window is on, x and y.
    virtual vcw_Size GetDpi() const = 0;
    // The application-workspace colour behind pages.
    virtual gfx_Color GetWorkspaceColor() const = 0;
    // Asks for a paint of a client rectangle, or of everything, later.
    virtual void Invalidate(const gfx_Rect& rect) = 0;
    virtual void InvalidateAll() = 0;
    // Paints what is invalid at once.
    virtual void RepaintNow() = 0;
    // Shows the front image's rectangle on the screen.
    virtual void Present(const gfx_Rect& rect) = 0;
    // A device context that measures as the window's does; never drawn on.
    virtual gfx_DeviceContext& GetMeasuringDC() = 0;
    virtual vcw_InputState GetInputState() const = 0;
    // Called whenever the window system has no events left; an empty function removes it. The
    // callback may replace or remove itself while it runs, so windows call a copy.
    virtual void SetIdleCallback(std::function<void()> callback) = 0;

    // Shows the cursor while the pointer is over the window. Keep shows the current one again
    // (the arrow when there is none).
    void SetCursor(const doc_MouseCursor& cursor);
    const doc_MouseCursor& GetCursor() const { return m_cursor; }

    // The image on screen: the last blit of the back buffer plus immediate drawing; the client
    // area's size, made again (blank) when the size changed.
    gfx_CairoDevice& GetFrontImage();
    // Copies the back buffer's rectangle onto the front image and presents it: the paint's blit,
    // and the restoring of a rectangle that immediate drawing covered.
    void BlitBackBuffer(const vcw_BackBuffer& buffer, const gfx_Rect& rect);

    // The window under the pointer, which shows the cursors the document model asks for; none
    // while the pointer is outside every view window.
    static void SetPointerWindow(vcw_ViewWindow* window);
    static vcw_ViewWindow* GetPointerWindow();

protected:
    // The window system's side of SetCursor.
    virtual void ShowCursor(const doc_MouseCursor& cursor) = 0;

private:
    doc_MouseCursor m_cursor{doc_MouseCursor::Source::Arrow, 0};
    std::unique_ptr<gfx_CairoDevice> m_front;
};

// Shows the wait cursor on a window for its lifetime, then the cursor it showed before.
class vcw_BusyCursor {
public:
    explicit vcw_BusyCursor(vcw_ViewWindow& window);
    ~vcw_BusyCursor();
    vcw_BusyCursor(const vcw_BusyCursor&) = delete;
    vcw_BusyCursor& operator=(const vcw_BusyCursor&) = delete;

private:
    vcw_ViewWindow& m_window;
    doc_MouseCursor m_previous;
};
