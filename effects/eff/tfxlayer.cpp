// The layer text effect.
#include "effects/eff/tfxlayer.h"

#include "view/vcw/placement.h"
#include "view/vcw/renderstate.h"

#include "core/mat/transform.h"
#include "core/typ/guids.h"

#include <numbers>

namespace {

// Moves every vertex by the offset.
void Move(PolygonCollection& polygons, Point2<float> offset) {
    for (auto& polygon : polygons) {
        for (auto& vertex : polygon.GetVertices()) {
            vertex.x += offset.x;
            vertex.y += offset.y;
        }
    }
}

} // namespace

eff_tfxLayer::eff_tfxLayer() : eff_tfxBase(guid_TextEffectLayer, "eff_tfxLayer", "Layer") {
    InitPresets();
}

void eff_tfxLayer::BuildPresets() {
    // The last value counts only the copies behind the face: 8, 9 and 10 give 1, 2 and 6, one less
    // than the number in the name.
    AddPreset(21165, 11, {-1, 23, 15, 8}, "2 Layers");
    AddPreset(21168, 12, {-1, 23, 15, 9}, "3 Layers");
    AddPreset(21171, 13, {-1, 23, 15, 10}, "7 Layers");
}

bool eff_tfxLayer::SetUp(prs_PersistentObject& site) {
    return eff_SetUpExtrusion(site, 8, m_direction, m_depth, m_layers);
}

int eff_tfxLayer::GetRegionCount() const {
    // Up to two layers have a fill and a pen each, beside the face's two regions: 2 layers give 6.
    // Beyond that all copies share one pen, so 6 layers give 9: fills in 2 to 7, the pen in 8.
    return m_layers > 2 ? m_layers + 3 : 2 * m_layers + 2;
}

float eff_tfxLayer::GlyphHeight(rep_GraphicObject* text) {
    return eff_TallestGlyph(text, false);
}

typ_RGBA eff_tfxLayer::LayerFill(const vcw_RenderState& state, int k) const {
    return eff_RegionColor(state, m_layers < 3 ? 2 * k : k + 1);
}

typ_RGBA eff_tfxLayer::LayerPen(const vcw_RenderState& state, int k) const {
    const typ_RGBA pen = eff_RegionColor(state, m_layers < 3 ? 2 * k + 1 : m_layers + 2);
    return pen.alpha == 0 ? LayerFill(state, k) : pen;
}

Point2<float> eff_tfxLayer::Offset(rep_GraphicObject* content, const vcw_RenderState& state,
                                   bool withRotation) const {
    const double rotation =
        withRotation && state.placement ? state.placement->GetTransform().GetRotation() : 0.0;
    // Mirroring reflects the direction left to right, so 0 becomes pi, and reverses the sense of
    // the rotation. GetOutlineRegion leaves the rotation out; Render includes it.
    const double angle =
        state.mirrored ? (std::numbers::pi - m_direction) - rotation : m_direction + rotation;
    return eff_ExtrusionOffset(state, m_bounds, GlyphHeight(content), m_depth, angle);
}

bool eff_tfxLayer::GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                                    doc_RectF& rect) {
    // Only the side the copies move toward grows: an offset of (5, -3) moves right by 5 and top by
    // -3. Nearer copies lie between the face and this farthest one.
    const Point2<float> d = Offset(content, state, false);
    (d.x > 0 ? rect.right : rect.left) += d.x;
    (d.y > 0 ? rect.bottom : rect.top) += d.y;
    return true;
}

void eff_tfxLayer::Render(rep_GraphicObject* content, vcw_RenderState& state,
                          rta_RenderTarget* head, rta_RenderTarget* middle,
                          rta_RenderTarget* tail) {
    AppendTarget(head, middle);
    PolygonCollection copy;
    eff_CollectOutlines(head, content, &copy);
    if (!tail)
        return;
    // Kept before Move changes the vertices in place.
    const PolygonCollection face = copy;
    const Point2<float> d = Offset(content, state, true);
    const float layers = static_cast<float>(m_layers);
    Move(copy, d);
    // Each pass steps back by one layers-th. With 6 layers, five passes leave copy 1 at a sixth of
    // the offset, drawn after the loop; with 1 layer the loop is skipped and that copy stays at
    // the full offset.
    for (int k = m_layers; k >= 2; --k) {
        DrawPolygons(*tail, copy, LayerPen(state, k), LayerFill(state, k));
        Move(copy, {-d.x / layers, -d.y / layers});
    }
    DrawPolygons(*tail, copy, LayerPen(state, 1), LayerFill(state, 1));
    DrawPolygons(*tail, face, eff_RegionColor(state, 1), eff_RegionColor(state, 0));
}
