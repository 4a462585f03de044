/*
 * Redirects one paint into a temporary image and copies it back at the end. The constructor
 * decides whether to buffer, GetDC hands out the chosen surface, and the destructor does the copy.
 * A null m_offScreen marks direct drawing throughout.
 */
#include "editors/cui/memdc.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"

CMemDC::CMemDC(gfx_DeviceContext& target) : m_target(target) {
    if (target.GetTechnology() == gfx_Technology::RasterPrinter)
        return;
    auto* image = dynamic_cast<gfx_CairoDevice*>(&target);
    if (!image || !image->IsImage())
        return;
    const gfx_Rect clip = target.GetClipBox();
    if (clip.IsEmpty())
        return;
    m_targetImage = image;
    m_left = clip.left;
    m_top = clip.top;
    m_offScreen = gfx_CairoDevice::CreateImage(clip.right - clip.left, clip.bottom - clip.top,
                                               target.GetTechnology(), target.GetDpiX());
    // Keeps the caller's coordinates valid: with a clip box starting at (40, 30), a point drawn at
    // (45, 32) lands on pixel (5, 2).
    gfx_Transform shift;
    shift.dx = -clip.left;
    shift.dy = -clip.top;
    m_offScreen->SetWorldTransform(shift);
}

CMemDC::~CMemDC() {
    if (!m_offScreen)
        return;
    gfx_CopyPixels(*m_offScreen,
                   gfx_Rect{0, 0, m_offScreen->GetWidth(), m_offScreen->GetHeight()},
                   *m_targetImage, gfx_Point{m_left, m_top});
}

gfx_DeviceContext& CMemDC::GetDC() {
    if (m_offScreen)
        return *m_offScreen;
    return m_target;
}
