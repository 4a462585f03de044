/*
 * Composes and inverts affine transforms, and turns stock object indexes into pen and brush
 * values. A point is treated as a row vector, so the left operand of a product acts first. The two
 * lookups share one index range: an index answered by one gets nullopt from the other, and fonts
 * and the palette get it from both.
 */
#include "platform/gfx/types.h"

// This offset passes through next's matrix before next's own is added, so order matters: shift 3
// then scale 2 gives dx 6, scale 2 then shift 3 gives dx 3.
gfx_Transform gfx_Transform::Then(const gfx_Transform& next) const {
    return {m11 * next.m11 + m12 * next.m21,         m11 * next.m12 + m12 * next.m22,
            m21 * next.m11 + m22 * next.m21,         m21 * next.m12 + m22 * next.m22,
            dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
}

gfx_Transform gfx_Transform::Inverse() const {
    const double det = Determinant();
    const double i11 = m22 / det;
    const double i12 = -m12 / det;
    const double i21 = -m21 / det;
    const double i22 = m11 / det;
    return {i11, i12, i21, i22, -(dx * i11 + dy * i21), -(dx * i12 + dy * i22)};
}

// The device-context brush and pen start white and black.
std::optional<gfx_Brush> gfx_GetStockBrush(gfx_StockObject object) {
    const auto solid = [](std::uint8_t grey) {
        return gfx_Brush{gfx_BrushStyle::Solid, {grey, grey, grey}, gfx_HatchStyle::Horizontal};
    };
    switch (object) {
    case gfx_StockObject::WhiteBrush: case gfx_StockObject::DcBrush: return solid(255);
    case gfx_StockObject::LtGrayBrush: return solid(0xC0);
    case gfx_StockObject::GrayBrush: return solid(0x80);
    case gfx_StockObject::DkGrayBrush: return solid(0x40);
    case gfx_StockObject::BlackBrush: return solid(0);
    case gfx_StockObject::NullBrush:
        return gfx_Brush{gfx_BrushStyle::Null, {}, gfx_HatchStyle::Horizontal};
    default: return std::nullopt;
    }
}

std::optional<gfx_Pen> gfx_GetStockPen(gfx_StockObject object) {
    switch (object) {
    case gfx_StockObject::WhitePen: return gfx_Pen{gfx_PenStyle::Solid, 1, {255, 255, 255}};
    case gfx_StockObject::BlackPen: case gfx_StockObject::DcPen:
        return gfx_Pen{gfx_PenStyle::Solid, 1, {0, 0, 0}};
    case gfx_StockObject::NullPen: return gfx_Pen{gfx_PenStyle::Null, 1, {}};
    default: return std::nullopt;
    }
}
