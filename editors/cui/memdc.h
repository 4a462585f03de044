// An off-screen drawing surface for flicker-free painting: drawing goes to an image of the
// target's clip box in the target's coordinates, and is copied to the target in one block when
// the surface goes. A printer, or a target that is no image, is drawn on directly.
#pragma once

#include <memory>

class gfx_CairoDevice;
class gfx_DeviceContext;

// Lives for one paint; the target outlives it.
class CMemDC {
public:
    explicit CMemDC(gfx_DeviceContext& target);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // Where to draw: the off-screen image, or the target itself.
    gfx_DeviceContext& GetDC();
    bool IsOffScreen() const { return m_offScreen != nullptr; }

private:
    gfx_DeviceContext& m_target;
    gfx_CairoDevice* m_targetImage = nullptr; // the target as an image device; owned by the caller
    std::unique_ptr<gfx_CairoDevice> m_offScreen;
    int m_left = 0; // the clip box's top left on the target
    int m_top = 0;
};
