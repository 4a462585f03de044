// The view's back buffer over an ARGB32 image device.
#include "view/vcw/backbuffer.h"

#include "view/vcw/viewwindow.h"

#include "core/dia/logger.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/region.h"

#include <stdexcept>
#include <string>

vcw_BackBuffer::vcw_BackBuffer(const vcw_ViewWindow* window) {
    if (window)
        m_background = window->GetWorkspaceColor();
    // Starts at 1 x 1 pixel. CreateImage is called directly, so a refusal here leaves the
    // constructor as an exception.
    m_device = gfx_CairoDevice::CreateImage(m_width, m_height);
    AddDirtyRect(nullptr, false);
}

// Defined here because the unique_ptr needs the complete gfx_CairoDevice, which the header only
// declares.
vcw_BackBuffer::~vcw_BackBuffer() = default;

vcw_Size vcw_BackBuffer::GetResolution() const {
    return {m_device->GetDpiX(), m_device->GetDpiY()};
}

bool vcw_BackBuffer::CreateBitmap() {
    try {
        // If this throws, the assignment never happens and the old image stays in place.
        m_device = gfx_CairoDevice::CreateImage(m_width, m_height);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void vcw_BackBuffer::Resize(std::int32_t width, std::int32_t height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_width && height == m_height)
        return;
    const auto previous = GetSize();
    // CreateBitmap reads the members, so they change first and are put back on refusal, to keep
    // matching the image that was kept.
    m_width = width;
    m_height = height;
    if (!CreateBitmap()) {
        dia_DiagnosticLogger::Instance().Log(
            "vcw_BackBuffer: the device refuses a buffer of " + std::to_string(width) + " x " +
                std::to_string(height) + "; the previous one is kept",
            5);
        m_width = previous.width;
        m_height = previous.height;
        return;
    }
    // Set directly, as AddDirtyRect raises the flag only when the device reports a clip region
    // that is not empty.
    m_dirty = true;
    AddDirtyRect(nullptr, false);
}

gfx_Rect vcw_BackBuffer::AreaOf(const doc_RectF* rect) const {
    if (!rect)
        return {0, 0, m_width, m_height};
    return {static_cast<std::int32_t>(rect->left), static_cast<std::int32_t>(rect->top),
            static_cast<std::int32_t>(rect->right), static_cast<std::int32_t>(rect->bottom)};
}

void vcw_BackBuffer::FillBackground(const doc_RectF* rect, const std::optional<gfx_Rect>& covered) {
    auto& dc = *m_device;
    std::optional<gfx_Region> dirty;
    if (covered) {
        // The region is saved before the hole is cut and put back at the end, so the covered
        // pixels stay dirty for the caller to paint.
        dirty = dc.GetClipRegion();
        const auto hole = gfx_Region::FromRect(*covered);
        dc.ExtSelectClipRegion(&hole, gfx_CombineMode::Diff);
    }
    // The null pen leaves the rectangle without an outline. Each select returns the previous
    // setting, restored below.
    const auto pen = dc.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, m_background});
    const auto brush = dc.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, m_background});
    const auto rop = dc.SetROP2(gfx_Rop2::CopyPen);
    dc.Rectangle(AreaOf(rect));
    dc.SetROP2(rop);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
    if (covered)
        dc.ExtSelectClipRegion(dirty ? &*dirty : nullptr, gfx_CombineMode::Copy);
}

void vcw_BackBuffer::AddDirtyRect(const doc_RectF* rect, bool fill) {
    const auto area = gfx_Region::FromRect(AreaOf(rect));
    // Widening comes before the fill, which would otherwise be clipped away.
    m_device->ExtSelectClipRegion(&area, gfx_CombineMode::Or);
    if (fill)
        FillBackground(rect);
    if (const auto clip = m_device->GetClipRegion(); clip && !clip->IsEmpty())
        m_dirty = true;
}

void vcw_BackBuffer::ClearDirty() {
    const gfx_Region empty;
    m_device->ExtSelectClipRegion(&empty, gfx_CombineMode::Copy);
    m_dirty = false;
}
