// The view window's own part: cursor, front image, blits, the pointer window, the busy cursor.
#include "view/vcw/viewwindow.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"

#include <algorithm>

namespace {

// Returns a reference, so the setter and the destructor assign through the same call that the
// getter reads.
vcw_ViewWindow*& PointerWindow() {
    static vcw_ViewWindow* window = nullptr; // not owned; cleared when the window goes
    return window;
}

} // namespace

bool vcw_InputState::IsKeyDown(std::int32_t key) const {
    return std::ranges::find(keysDown, key) != keysDown.end();
}

vcw_ViewWindow::vcw_ViewWindow() = default;

// Without this, GetPointerWindow would go on returning a destroyed window.
vcw_ViewWindow::~vcw_ViewWindow() {
    if (PointerWindow() == this)
        PointerWindow() = nullptr;
}

void vcw_ViewWindow::SetCursor(const doc_MouseCursor& cursor) {
    // Keep is never stored, so GetCursor returns a cursor that can be shown again later.
    if (cursor.source != doc_MouseCursor::Source::Keep)
        m_cursor = cursor;
    ShowCursor(m_cursor);
}

gfx_CairoDevice& vcw_ViewWindow::GetFrontImage() {
    const auto size = GetClientSize();
    // An empty client area still gets an image of 1 by 1, so there is one to return.
    const int width = std::clamp(size.width, 1, 32767);
    const int height = std::clamp(size.height, 1, 32767);
    if (!m_front || m_front->GetWidth() != width || m_front->GetHeight() != height)
        m_front = gfx_CairoDevice::CreateImage(width, height);
    return *m_front;
}

void vcw_ViewWindow::BlitBackBuffer(const vcw_BackBuffer& buffer, const gfx_Rect& rect) {
    const auto changed =
        gfx_CopyPixels(buffer.GetDC(), rect, GetFrontImage(), gfx_Point{rect.left, rect.top});
    // Only the part the copy reports as changed is presented; an empty result presents nothing.
    if (!changed.IsEmpty())
        Present(changed);
}

void vcw_ViewWindow::SetPointerWindow(vcw_ViewWindow* window) {
    PointerWindow() = window;
}

vcw_ViewWindow* vcw_ViewWindow::GetPointerWindow() {
    return PointerWindow();
}

// Copies the current cursor before the body replaces it, so nested busy cursors unwind in order.
vcw_BusyCursor::vcw_BusyCursor(vcw_ViewWindow& window)
    : m_window(window), m_previous(window.GetCursor()) {
    m_window.SetCursor(doc_GetMouseCursor(8));
}

vcw_BusyCursor::~vcw_BusyCursor() {
    m_window.SetCursor(m_previous);
}
