/*
 * Shifts the children of a composed glyph so that their edges or centres meet those of the
 * composite's cell. Align adds two offsets for each child: SelfOffset, one shift for the content
 * as a block, and ChildOffset, worked out child by child. The moves go through cmpr_MoveGlyph, and
 * the composite then receives the new united ink box, so that a second alignment measures the
 * content where it now stands.
 */
#include "text/cmpr/alignment.h"

#include "text/gly/glyph.h"
#include "text/gly/visitor.h"

namespace {

// A copy of the metrics with the origin at the glyph's position, which lets boxes of parent and
// child be subtracted; the glyph keeps its own.
gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

float F(std::int32_t v) {
    return static_cast<float>(v);
}

// Working in float keeps the half unit: top 10 and height 5 give 12.5.
float MiddleY(std::int32_t top, std::int32_t height) {
    return F(top) + F(height) * 0.5f;
}

} // namespace

void cmpr_MoveGlyph(gly_Glyph& glyph, float dx, float dy) {
    gly_VisitorCurPosTranslation move(dx, dy);
    glyph.Traverse(move);
}

Point2<float> cmpr_Alignment::SelfOffset(const gly_Glyph& composite) const {
    const gly_Metrics m = Placed(composite);
    const doc_RectI& cell = m.GetCellBox();
    const doc_RectI& ink = m.GetInkBox();
    Point2<float> offset;
    // Each case is the wanted edge minus the present one: cell.left 0 and ink.left 5 give -5, a
    // move to the left.
    switch (m_selfHorizontal) {
    case 1:
        offset.x = F(cell.left - ink.left);
        break;
    case 2:
        offset.x = F(cell.right - ink.right);
        break;
    case 3:
        offset.x = m.GetCellCenter().x - m.GetInkCenter().x;
        break;
    default:
        break;
    }
    switch (m_selfVertical) {
    case 1:
        offset.y = F(cell.top - ink.top);
        break;
    case 2:
        offset.y = F(cell.bottom - ink.bottom);
        break;
    case 3:
        offset.y = MiddleY(cell.top, m.GetCellHeight()) - MiddleY(ink.top, m.GetInkHeight());
        break;
    default:
        break;
    }
    return offset;
}

Point2<float> cmpr_Alignment::ChildOffset(const gly_Glyph& composite,
                                          const gly_Glyph& child) const {
    const gly_Metrics parent = Placed(composite);
    const gly_Metrics own = Placed(child);
    const doc_RectI& cell = parent.GetCellBox();
    Point2<float> offset;
    switch (m_childHorizontal) {
    case 1:
        offset.x = F(cell.left - own.GetInkBox().left);
        break;
    case 2:
        offset.x = F(cell.right - own.GetInkBox().right);
        break;
    case 3:
        offset.x = parent.GetCellCenter().x - own.GetInkCenter().x;
        break;
    default:
        break;
    }
    // The edge modes match the child's cell here, whereas the horizontal ones match its ink; only
    // the centred mode goes by the ink.
    switch (m_childVertical) {
    case 1:
        offset.y = F(cell.top - own.GetCellBox().top);
        break;
    case 2:
        offset.y = F(cell.bottom - own.GetCellBox().bottom);
        break;
    case 3:
        offset.y = MiddleY(cell.top, parent.GetCellHeight()) -
                   MiddleY(own.GetInkBox().top, own.GetInkHeight());
        break;
    default:
        break;
    }
    return offset;
}

void cmpr_Alignment::Align(gly_Glyph& composite) {
    gly_GlyphList* children = composite.GetChildren();
    if (!children || children->empty())
        return;
    // Taken once, before a child moves, so that all children get the same block shift.
    const Point2<float> self = SelfOffset(composite);
    for (const auto& child : *children) {
        const Point2<float> own = ChildOffset(composite, *child);
        const float dx = self.x + own.x;
        const float dy = self.y + own.y;
        if (dx != 0.0f || dy != 0.0f)
            cmpr_MoveGlyph(*child, dx, dy);
    }
    // The children's ink in the composite's own frame, which is the tree's when the composite
    // stands at its metrics' origin.
    gly_Metrics metrics = composite.GetMetrics();
    const Point2<float> origin = metrics.GetOrigin();
    const Point2<float>& at = composite.GetPosition();
    bool first = true;
    doc_RectI ink;
    for (const auto& child : *children) {
        gly_Metrics placed = Placed(*child);
        // Takes the child's box from the composite's position back to its metrics' origin: origin
        // (0, 0) and position (30, 40) shift it by (-30, -40).
        placed.Translate(origin.x - at.x, origin.y - at.y);
        // The first box is copied, since a union with the initial rectangle could stretch the
        // result towards it.
        if (first)
            ink = placed.GetInkBox();
        else
            metrics.UnionBox(ink, placed.GetInkBox());
        first = false;
    }
    // The cell box stays as it was, being the frame that the offsets are measured against.
    metrics.SetInkBox(ink);
    composite.SetMetrics(metrics);
}

std::unique_ptr<cmpr_Alignment> cmpr_AlignmentFactory::Create(std::int32_t childHorizontal,
                                                              std::int32_t childVertical,
                                                              std::int32_t selfHorizontal,
                                                              std::int32_t selfVertical) {
    return std::make_unique<cmpr_Alignment>(childHorizontal, childVertical, selfHorizontal,
                                            selfVertical);
}
