// The face layout of a canvas design and the canvas dimensions that the dimension dialogs and
// the edit-dimensions command exchange with the document types.
#pragma once

#include <cstdint>

// The six canvas dimensions, in document units, of the first canvas of a project.
struct tpl_CanvasDimensions {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t topMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;

    bool operator==(const tpl_CanvasDimensions&) const = default;
};

// How the faces of every canvas lie. A pitch runs from one face's origin to the next; an
// adjustment is an extra distance after every n-th face, n the period (0: never).
struct tpl_LayoutInfo {
    bool regularFaces = false;
    std::int16_t facesAcross = 1;
    std::int16_t facesDown = 1;
    std::int16_t facesPerCanvas = 1;
    std::int16_t horizontalPeriod = 0;
    std::int16_t verticalPeriod = 0;
    std::int32_t verticalPitch = 0;
    std::int32_t horizontalPitch = 0;
    std::int32_t horizontalAdjustment = 0;
    std::int32_t verticalAdjustment = 0;
    std::int32_t faceWidth = 0;
    std::int32_t faceHeight = 0;
    tpl_CanvasDimensions canvas;

    bool operator==(const tpl_LayoutInfo&) const = default;
};
