// The slanted caret of a text frame, and the transform from a frame's own coordinates to the
// client pixels of a view.
#pragma once

#include <cstdint>
#include <vector>

#include "text/pub/content.h"

#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"

class vcw_ViewContext;
struct vcw_CaretBitmap;

// A 1-bit image: rows of an even number of bytes, the most significant bit leftmost.
struct pub_CaretBits {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0; // bytes per row
    std::vector<std::uint8_t> bits;

    bool Get(std::int32_t x, std::int32_t y) const;
    void Set(std::int32_t x, std::int32_t y);
    // One byte per pixel, as the view window takes it.
    vcw_CaretBitmap ToMask() const;
};

// A caret the editing context made for one frame; the presentation hands it back to the context
// when it hides it.
class pub_Caret {
public:
    virtual ~pub_Caret() = default;

    bool visible = false;
    pub_CaretBits bitmap;
    std::int32_t hotX = 0; // the pixel of the bitmap that stands on the caret's point
    std::int32_t hotY = 0;
};

// A line of the caret's height leaning by the slant, as thick as the caret's width, both
// measured in the frame and drawn in client pixels.
class pub_Win32Caret final : public pub_Caret {
public:
    // slant in radians; the result is pub_Ok, or pub_Failed when no bitmap could be made.
    pub_Win32Caret(vcw_ViewContext& view, const prs_ObjectProxy& item, float height, float width,
                   float slant);
    // From a frame transform already computed.
    pub_Win32Caret(const mat_Matrix2d& frameToView, float height, float width, float slant);

    pub_Result GetResult() const { return m_result; }

private:
    void Build(const mat_Matrix2d& frameToView, float height, float width, float slant);

    pub_Result m_result = pub_Failed;
};

// The matrix from the item's own coordinates (origin at its top-left corner) to client pixels:
// world-to-view, the item's placement in its parent, its rotation about its centre and its
// position. Answers whether the item's outline meets the viewport; false with the identity when
// the item has no placement in the view.
bool pub_ComputeFrameTransform(vcw_ViewContext& view, const prs_ObjectProxy& item,
                               mat_Matrix2d& out);
// The inverse, from client pixels to the item's coordinates; false also when it does not invert.
bool pub_GetFrameTransform(vcw_ViewContext& view, const prs_ObjectProxy& item, mat_Matrix2d& out);
