// Grab handles: where a frame's handle lies, what dragging it does, and how it is drawn and hit.
#pragma once

#include <cstdint>

#include "core/mat/point.h"

class rta_RenderTarget;

// What dragging a handle does.
enum class trkr_HandleKind : std::int32_t {
    None = 0,
    Resize = 1,
    Move = 2,
    Rotate = 3,
    Skew = 4,
};

// A plain record filled by the frames; the frame manager keeps the last one hit or selected.
// Handle indices: 0 to 7 the resize handles clockwise from the top-left corner, 8 rotate, 9 skew,
// 10 the body (move); -1 none.
struct trkr_GrabHandle {
    trkr_HandleKind kind = trkr_HandleKind::None;
    Point2<float> position{}; // view pixels: the centre of the handle's box
    Point2<float> anchor{};   // the point of the outline the handle belongs to
    float width = 9.0f;
    float height = 9.0f;
    std::int32_t index = -1;
    std::int32_t cellOverride = -1; // -1: the bitmap cell follows the kind

    // The override, else 1 (disc) for rotate, 2 (diamond) for skew, 0 (square) otherwise.
    std::int32_t GetCell() const;
    // Xors the cell of the handle bitmap (resource 24001) onto the target's device, so drawing
    // twice erases; without the bitmap or a device, the target's rectangle of the box.
    void Draw(rta_RenderTarget& target) const;
    // Inside the box centred on the position, edges included.
    bool HitTest(Point2<float> point) const;
};
