// The view's back buffer: the off-screen image of the viewport into which the page is rendered,
// whose clip region is the dirty region still to be rendered.
#pragma once

#include <memory>
#include <optional>

#include "core/mat/rect.h"
#include "platform/gfx/types.h"

class gfx_CairoDevice;
class vcw_ViewWindow;

struct vcw_Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const vcw_Size&, const vcw_Size&) = default;
};

// Owned by its view context. Drawing on GetDC touches only the dirty region; ClearDirty after a
// paint closes it, so later drawing changes nothing until a rectangle is added again.
class vcw_BackBuffer {
public:
    // The background is the window's workspace colour, or grey (171, 171, 171) without a window.
    explicit vcw_BackBuffer(const vcw_ViewWindow* window = nullptr);
    ~vcw_BackBuffer();
    vcw_BackBuffer(const vcw_BackBuffer&) = delete;
    vcw_BackBuffer& operator=(const vcw_BackBuffer&) = delete;

    // Sizes below 1 become 1; a new size recreates the image and dirties all of it. A size the
    // device refuses keeps the previous image and is logged.
    void Resize(std::int32_t width, std::int32_t height);
    void SetBackgroundColor(gfx_Color color) { m_background = color; }
    // Fills rect (truncated), or the whole buffer, with the background, inside the dirty region;
    // pixels inside covered are left out: the caller paints them over opaquely next.
    void FillBackground(const doc_RectF* rect, const std::optional<gfx_Rect>& covered = {});
    // Adds rect (truncated), or the whole buffer, to the dirty region; with fill, the area is
    // painted with the background once it is part of the region.
    void AddDirtyRect(const doc_RectF* rect, bool fill);
    // Empties the dirty region.
    void ClearDirty();

    vcw_Size GetSize() const { return {m_width, m_height}; }
    // Dots per inch, x and y, of the image device.
    vcw_Size GetResolution() const;
    gfx_Color GetBackgroundColor() const { return m_background; }
    bool IsDirty() const { return m_dirty; }
    gfx_CairoDevice& GetDC() { return *m_device; }
    const gfx_CairoDevice& GetDC() const { return *m_device; }

private:
    bool CreateBitmap();
    gfx_Rect AreaOf(const doc_RectF* rect) const;

    std::unique_ptr<gfx_CairoDevice> m_device; // ARGB32; its clip region is the dirty region
    bool m_dirty = true;
    std::int32_t m_width = 1;
    std::int32_t m_height = 1;
    gfx_Color m_background{171, 171, 171};
};
