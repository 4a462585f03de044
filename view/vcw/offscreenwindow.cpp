// The offscreen view window.
#include "view/vcw/offscreenwindow.h"

#include "platform/gfx/cairodevice.h"

#include <algorithm>

namespace {

// Empty input is left out, so its corners cannot stretch the result. {10, 10, 20, 20} and {30, 5,
// 40, 15} give {10, 5, 40, 20}, gap included.
gfx_Rect Union(const gfx_Rect& a, const gfx_Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

vcw_OffscreenWindow::vcw_OffscreenWindow(std::int32_t width, std::int32_t height, std::int32_t dpi)
    : m_size{width, height}, m_dpi(dpi) {}

vcw_OffscreenWindow::~vcw_OffscreenWindow() = default;

void vcw_OffscreenWindow::Invalidate(const gfx_Rect& rect) {
    m_invalid.push_back(rect);
    m_pending = Union(m_pending, rect);
}

// Replaces the pending area with the full window and leaves m_invalid as it is; the call shows
// only in the counter.
void vcw_OffscreenWindow::InvalidateAll() {
    ++m_invalidAll;
    m_pending = {0, 0, m_size.width, m_size.height};
}

void vcw_OffscreenWindow::RepaintNow() {
    if (m_pending.IsEmpty())
        return;
    ++m_repaints;
    const auto rect = m_pending;
    // Cleared before the callback runs, so whatever m_paint invalidates stays pending for the next
    // RepaintNow.
    m_pending = {};
    m_invalid.clear();
    if (m_paint)
        m_paint(rect);
}

gfx_DeviceContext& vcw_OffscreenWindow::GetMeasuringDC() {
    // Created on first use at the window's dpi, then kept for later calls.
    if (!m_measuring)
        m_measuring = gfx_CairoDevice::CreateImage(1, 1, gfx_Technology::RasterDisplay, m_dpi);
    return *m_measuring;
}

bool vcw_OffscreenWindow::CreateCaret(const vcw_CaretBitmap& bitmap) {
    // Replaces an earlier caret; the new one stays hidden until ShowCaret.
    m_caret = Caret{true, false, {}, bitmap};
    return true;
}

void vcw_OffscreenWindow::MoveCaret(gfx_Point position) {
    if (m_caret.created)
        m_caret.position = position;
}

void vcw_OffscreenWindow::ShowCaret() {
    if (m_caret.created)
        m_caret.visible = true;
}

void vcw_OffscreenWindow::HideCaret() {
    m_caret.visible = false;
}

void vcw_OffscreenWindow::DestroyCaret() {
    m_caret = Caret{};
}

// True means a callback ran, not that more work remains.
bool vcw_OffscreenWindow::RunIdle() {
    if (!m_idle)
        return false;
    // A copy runs: the callback may replace or remove itself.
    const std::function<void()> idle = m_idle;
    idle();
    return true;
}

bool vcw_OffscreenWindow::WritePng(const std::string& path) {
    return GetFrontImage().WritePng(path);
}
