// Snapping to guides.
#include "view/vcw/snaptool.h"

#include <cmath>
#include <cstdlib>

void vcw_SnapTool::Configure(std::span<const std::int32_t> yGuides,
                             std::span<const std::int32_t> xGuides, int xTolerance, int yTolerance,
                             const std::uint8_t* snapSwitch) {
    m_yGuides = yGuides;
    m_xGuides = xGuides;
    m_xTolerance = xTolerance;
    m_yTolerance = yTolerance;
    m_switch = snapSwitch;
}

bool vcw_SnapTool::Snap(Point2<float>& point) const {
    if (!m_switch || *m_switch != 1)
        return false;
    // Both axes are snapped before the results are joined; calling them inside the || would skip y
    // whenever x snapped.
    const bool x = SnapX(point.x);
    const bool y = SnapY(point.y);
    return x || y;
}

bool vcw_SnapTool::SnapTo(float& value, std::span<const std::int32_t> guides, int tolerance) {
    // With a tolerance of 1 and a guide at 11, 12.9 counts as 12 and snaps, while 13.1 counts as
    // 13 and stays. List order decides between guides, not distance.
    const double truncated = std::trunc(value);
    for (const std::int32_t guide : guides) {
        if (std::fabs(guide - truncated) <= tolerance) {
            value = static_cast<float>(guide);
            return true;
        }
    }
    return false;
}
