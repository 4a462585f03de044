// Snaps dragged points to guide positions. The guide lists and the on/off switch belong to the
// caller (the rulers and the snap-to-guides setting) and must outlive their use here.
#pragma once

#include "core/mat/point.h"

#include <cstdint>
#include <span>

class vcw_SnapTool {
public:
    virtual ~vcw_SnapTool() = default;

    // The switch snaps while the byte it points to is 1; a null switch or list never snaps.
    void Configure(std::span<const std::int32_t> yGuides, std::span<const std::int32_t> xGuides,
                   int xTolerance, int yTolerance, const std::uint8_t* snapSwitch);

    // Both coordinates, each against its own guides; true when either snapped.
    bool Snap(Point2<float>& point) const;
    // The first guide within the tolerance of the value truncated toward zero replaces it.
    bool SnapX(float& x) const { return SnapTo(x, m_xGuides, m_xTolerance); }
    bool SnapY(float& y) const { return SnapTo(y, m_yGuides, m_yTolerance); }

private:
    static bool SnapTo(float& value, std::span<const std::int32_t> guides, int tolerance);

    int m_xTolerance = 1;
    int m_yTolerance = 1;
    std::span<const std::int32_t> m_yGuides;
    std::span<const std::int32_t> m_xGuides;
    const std::uint8_t* m_switch = nullptr; // not owned
};
