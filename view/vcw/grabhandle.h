// The grab handle record: where a frame's handle lies and what dragging it does.
#pragma once

#include <cstdint>

#include "core/mat/point.h"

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
};
