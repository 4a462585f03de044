// The text-effect framework.
#include "effects/eff/texteffect.h"

#include "effects/eff/path.h"

#include "view/vcw/placement.h"
#include "view/vcw/renderstate.h"

#include "text/gly/glyph.h"
#include "text/gly/iterator.h"

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/mat/constants.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/rta/polycollect.h"
#include "core/rta/proxies.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Supplies what text effects share: running an effect through a chain of render targets,
// collecting drawn outlines as polygons, painting polygons or colour bands, and decoding the
// numbers stored at a site. Set-up comes first: a site's variations are read by index and looked
// up in small tables, giving angles, depths and counts for the drawing that follows. To collect
// outlines, a temporary collector is hung behind the last target, the elements are drawn into the
// head, and the polygons that arrive are copied out before the collector is unlinked.
constexpr double kPi = std::numbers::pi;

// The position in this array is the variation index, so the order must stay zero to three. The
// range check in eff_GetVariation relies on there being four entries.
const typ_String* const kVariationKeys[] = {
    &pk_specialeffectvariationzero,
    &pk_specialeffectvariationone,
    &pk_specialeffectvariationtwo,
    &pk_specialeffectvariationthree,
};

// Band rectangles of a fill kind and mode over r; none for an unknown kind or mode.
std::optional<std::vector<doc_RectF>> BandRects(const doc_RectF& r, int kind, int mode, int n) {
    // The kinds run from 16 to 18 without a gap, which is why a range test is enough. A new kind
    // outside that run would be refused here.
    if (kind < eff_kBandsHorizontal || kind > eff_kBandsBox)
        return std::nullopt;
    if (mode != eff_kBandsFromEdge && mode != eff_kBandsCentred)
        return std::nullopt;
    std::vector<doc_RectF> bands;
    // No bands is a valid request with an empty answer, unlike an unknown kind or mode. Returning
    // here also keeps zero out of the divisions below.
    if (n <= 0)
        return bands;
    const float count = static_cast<float>(n);
    const float w = (r.right - r.left) / count;
    const float h = (r.bottom - r.top) / count;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        doc_RectF band = r;
        if (mode == eff_kBandsFromEdge) {
            // The last band ends on the rectangle's own edge instead of a computed one, so
            // rounding cannot leave a thin gap there.
            const bool last = i == n - 1;
            if (kind == eff_kBandsHorizontal) {
                band.top = r.top + fi * h;
                band.bottom = last ? r.bottom : r.top + (fi + 1.0f) * h;
            } else if (kind == eff_kBandsVertical) {
                band.left = r.left + fi * w;
                band.right = last ? r.right : r.left + (fi + 1.0f) * w;
            } else {
                // Box bands move only their left and top sides and share the bottom right corner.
                // In a 100 by 100 box at the origin with n = 4, band 2 runs from (50, 50) to (100,
                // 100) and covers part of bands 0 and 1.
                band.left = r.left + fi * w;
                band.top = r.top + fi * h;
            }
        } else {
            // Centred bands shrink by half a step on each side, so they nest. With width 100 and n
            // = 4 the step is 25: band 1 spans 12.5 to 87.5 and band 3 spans 37.5 to 62.5.
            // Horizontal bands keep the full width and vertical ones the full height.
            const float dx = kind == eff_kBandsHorizontal ? 0.0f : fi * w / 2.0f;
            const float dy = kind == eff_kBandsVertical ? 0.0f : fi * h / 2.0f;
            band = {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
        }
        bands.push_back(band);
    }
    return bands;
}

} // namespace

eff_TextEffect::eff_TextEffect(const typ_GUID& id, std::string_view name,
                               std::string_view description)
    : aim_effect(id, typ_String(name), typ_String(description), "eff_TextEffect") {}

eff_TextEffect::~eff_TextEffect() {
    // In a destructor this virtual call reaches the version of this class, not an override,
    // because the derived part is already gone.
    ClearPresets();
}

// This has to be called from the constructor of a concrete effect. BuildPresets is pure virtual
// here, so it cannot be reached from this class's own constructor.
void eff_TextEffect::InitPresets() {
    try {
        BuildPresets();
    } catch (...) {
        // Presets added before the failure are dropped, so the list is not left half built while
        // the exception travels on.
        ClearPresets();
        throw;
    }
}

// The three text ids are consecutive: 300 stands for 300, 301 and 302. Presets are listed in the
// order of these calls.
void eff_TextEffect::AddPreset(std::uint32_t firstTextId, std::int32_t presetId,
                               const eff_Variations& values, std::string_view fallback) {
    m_presets.push_back(std::make_unique<eff_tfxData>(
        GetId(), std::array{firstTextId, firstTextId + 1, firstTextId + 2}, presetId, values,
        fallback));
}

void eff_TextEffect::Render(rep_GraphicObject* content, vcw_RenderState& state,
                            rta_RenderTarget* head, rta_RenderTarget* middle,
                            rta_RenderTarget* tail) {
    // The middle must be linked before the tail. The second call then finds the end of the
    // middle's chain and puts the tail behind it; with no middle, the tail goes directly behind
    // the head's chain.
    AppendTarget(head, middle);
    AppendTarget(head, tail);
    Draw(head, content, state);
}

void eff_TextEffect::Prepare(rep_GraphicObject*) {}

void eff_TextEffect::SetBounds(const doc_RectF&) {}

bool eff_TextEffect::GetOutlineRegion(rep_GraphicObject*, vcw_RenderState&, doc_RectF&) {
    return false;
}

int eff_TextEffect::GetRegionCount() const {
    return 2;
}

void eff_TextEffect::AppendTarget(rta_RenderTarget* head, rta_RenderTarget* target) {
    if (!head)
        return;
    // If the target is already the last one, linking it would make it its own inner target, and
    // the next walk along the chain would not end. Only the last target is compared, so the new
    // one must not stand earlier in the chain.
    rta_RenderTarget* last = eff_InnermostTarget(head);
    if (last != target)
        last->SetTarget(target);
}

void eff_tfxBase::Draw(rta_RenderTarget*, rep_GraphicObject*, vcw_RenderState&) {}

void eff_tfxBase::DrawPolygons(rta_RenderTarget& target, const PolygonCollection& polygons,
                               const typ_RGBA& pen, const typ_RGBA& fill) {
    const bool stroke = pen.alpha != 0;
    const bool paint = fill.alpha != 0;
    if (!stroke && !paint)
        return; // an unpainted path is never built
    // All polygons go into one path, so that inner contours are filled together with the outer
    // ones instead of being painted over them.
    target.BeginPath();
    for (const auto& polygon : polygons) {
        const auto& vertices = polygon.GetVertices();
        // An empty polygon has no first vertex to move to, so it must be skipped before front is
        // called.
        if (vertices.empty())
            continue;
        target.MoveTo(vertices.front());
        for (std::size_t i = 1; i < vertices.size(); ++i)
            target.LineTo(vertices[i]);
        // The figure is closed by an explicit line back to its first vertex, so the stroke covers
        // the closing edge too.
        target.LineTo(vertices.front());
    }
    target.EndPath();
    if (stroke)
        target.SetPenColor(pen);
    if (paint)
        target.SetFillColor(fill);
    if (stroke && paint)
        target.StrokeAndFillPath();
    else if (stroke)
        target.StrokePath();
    else
        target.FillPath();
}

void eff_tfxCallbackVisitor::VisitGraphicElement(gel_GraphicElement& element) {
    m_callback(element, nullptr);
}

void eff_tfxCallbackVisitor::VisitPlacedElement(gel_GraphicElement& element,
                                                const mat_Matrix2d& matrix) {
    // The address of the visitor's own argument is passed on, so a callback should use the matrix
    // during the call and not keep the pointer.
    m_callback(element, &matrix);
}

rta_RenderTarget* eff_InnermostTarget(rta_RenderTarget* target) {
    if (!target)
        return nullptr;
    // The walk stops at the first target with no inner one. It relies on the chain having no loop.
    while (rta_RenderTarget* inner = target->GetTarget())
        target = inner;
    return target;
}

void eff_DrawElementPrimitives(rta_RenderTarget& target, gel_GraphicElement& element,
                               const mat_Matrix2d* matrix) {
    gel_PrimitiveCommand* primitives = element.GetPrimitives();
    if (!primitives)
        return;
    if (!matrix) {
        gel_RenderVisitor renderer(target);
        primitives->Accept(renderer);
        return;
    }
    // A placed element is drawn through a local transform put in front of the target. It is popped
    // and detached again before it goes out of scope, since the target belongs to the caller.
    rta_rtTransform placed(&target);
    placed.PushTransform(matrix);
    gel_RenderVisitor renderer(placed);
    primitives->Accept(renderer);
    placed.PopTransform();
    placed.DetachTarget();
}

namespace {

// Links a polygon collector behind the chain's last target while it lives.
class CollectorLink {
public:
    // The last target is looked up before the collector is linked; afterwards the search would
    // find the collector itself.
    explicit CollectorLink(rta_RenderTarget& head)
        : m_collector(eff_kCollectFlatness), m_last(eff_InnermostTarget(&head)) {
        m_collector.Reset();
        m_last->SetTarget(&m_collector);
    }
    // Setting null restores the earlier state, because the target found had no inner one. The
    // destructor body runs before the members are destroyed, so the chain never points to a dead
    // collector.
    ~CollectorLink() { m_last->SetTarget(nullptr); }
    CollectorLink(const CollectorLink&) = delete;
    CollectorLink& operator=(const CollectorLink&) = delete;

    // Adds to what out already holds, so outlines from several calls can be gathered in one
    // collection.
    void AppendTo(PolygonCollection& out) {
        auto& polygons = m_collector.GetPolygons();
        out.insert(out.end(), polygons.begin(), polygons.end());
    }

private:
    rta_rtPolyCollect m_collector;
    rta_RenderTarget* m_last; // not owned; the caller's chain
};

} // namespace

void eff_CollectOutlines(rta_RenderTarget* head, rep_GraphicObject* content,
                         PolygonCollection* out) {
    if (!head || !content || !out)
        return;
    // The link must exist before the first element is drawn. If drawing throws, its destructor
    // still unlinks the collector, and out is unchanged because polygons are appended only at the
    // end.
    CollectorLink link(*head);
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        eff_DrawElementPrimitives(*head, element, matrix);
    });
    content->Accept(visitor);
    link.AppendTo(*out);
}

void eff_CollectElementOutlines(rta_RenderTarget* head, gel_GraphicElement& element,
                                const mat_Matrix2d* matrix, PolygonCollection* out) {
    if (!head || !out)
        return;
    CollectorLink link(*head);
    eff_DrawElementPrimitives(*head, element, matrix);
    link.AppendTo(*out);
}

float eff_PlacementHeight(vcw_Placement& placement) {
    Point2<float> points[] = {{0.0f, 0.0f}, {0.0f, 1.0f}};
    placement.GetTransform().Apply(std::span<Point2<float>>(points));
    // Taking the difference of the two mapped points removes any shift. Points mapped to (5, 7)
    // and (5, 19) give 12, and turning the frame does not change the result.
    return std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
}

bool eff_FillBands(rta_RenderTarget& target, Path& path, int kind, int mode, int n, bool outline,
                   std::span<const typ_RGBA> colors, std::size_t outlineEntry,
                   std::size_t firstEntry) {
    target.PushClip();
    target.BeginPath();
    path.Draw(target);
    target.EndPath();
    target.ClipToCurrentPath(rta_ClipMode::Intersect);
    const doc_RectF* bounds = path.GetBounds();
    bool drawn = false;
    // A negative n counts as zero here. With firstEntry 2 and n = 4 the list needs 6 entries,
    // since entries 2 to 5 are read.
    const std::size_t needed = firstEntry + static_cast<std::size_t>(std::max(n, 0));
    if (bounds && colors.size() >= needed) {
        if (const auto bands = BandRects(*bounds, kind, mode, n)) {
            // Bands are painted in ascending order, so with the nested kinds each later band lies
            // on top of the earlier ones.
            for (std::size_t i = 0; i < bands->size(); ++i) {
                const typ_RGBA color = colors[firstEntry + i];
                target.SetPenColor(color);
                target.SetFillColor(color);
                target.Rectangle((*bands)[i]);
            }
            // This is also reached with an empty band list, so n = 0 with a known kind and mode
            // counts as drawn.
            drawn = true;
        }
    }
    // The clip is restored before the outline is stroked; otherwise the part of the line lying
    // outside the path would be cut off.
    target.PopClip();
    if (outline && outlineEntry < colors.size() && colors[outlineEntry].alpha != 0) {
        target.SetPenColor(colors[outlineEntry]);
        path.Draw(target);
    }
    return drawn;
}

std::vector<std::vector<std::size_t>> eff_SplitRuns(const xtp_Polygon& polygon,
                                                    std::span<const std::uint8_t> flags) {
    const std::size_t n = polygon.GetVertices().size();
    std::vector<std::vector<std::size_t>> runs;
    if (n < 2 || flags.size() < n)
        return runs;
    std::size_t start = 0; // an unflagged edge, so that no chain is cut at the scan's start
    while (start < n && flags[start])
        ++start;
    // With every edge flagged there is no place to start a chain, so the whole ring is returned.
    // Three vertices give 0, 1, 2, 0.
    if (start == n) {
        std::vector<std::size_t> ring(n + 1);
        for (std::size_t i = 0; i <= n; ++i)
            ring[i] = i % n;
        runs.push_back(std::move(ring));
        return runs;
    }
    std::vector<std::size_t> chain;
    // The scan begins after the unflagged edge and comes back to it last, which closes any open
    // chain. With five edges flagged 1, 0, 0, 1, 1 the start is 1, the edges visited are 2, 3, 4,
    // 0, 1, and the result is the single chain 3, 4, 0, 1.
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t edge = (start + k) % n;
        if (flags[edge]) {
            if (chain.empty())
                chain.push_back(edge);
            chain.push_back((edge + 1) % n);
        } else if (!chain.empty()) {
            runs.push_back(std::move(chain));
            // A moved-from vector has an unspecified content, so it is cleared before the next
            // chain is gathered.
            chain.clear();
        }
    }
    if (!chain.empty())
        runs.push_back(std::move(chain));
    return runs;
}

typ_RGBA eff_ListColor(std::span<const typ_RGBA> colors, std::size_t entry) {
    return entry < colors.size() ? colors[entry] : typ_RGBA{};
}

typ_RGBA eff_RegionColor(const vcw_RenderState& state, int region) {
    // Without this test region -1 would wrap around in the unsigned sum and read entry 1 of the
    // list.
    if (region < 0)
        return {};
    return eff_ListColor(state.colourList, static_cast<std::size_t>(region) + 2);
}

void eff_RecomposeTextChildren(prs_PersistentObject& site) {
    // The cursor reads the live list by index, so a composition that changed it would end or
    // shorten the walk, never overrun it; no copy of the list is made for every site drawn.
    for (auto children = site.GetChildren(); !children.IsDone(); children.Next()) {
        const auto child = prs_Resolve(children.GetCurrent());
        if (auto* text = dynamic_cast<rep_TextObject*>(child.get()))
            text->Compose();
    }
}

std::optional<std::int16_t> eff_GetVariation(const prs_PersistentObject& site, int index) {
    std::int16_t value = 0;
    // The index is tested before the key array is read; the order of these conditions keeps the
    // access inside the array.
    if (index < 0 || index > 3 || !prs_GetShort(site, *kVariationKeys[index], value))
        return std::nullopt;
    return value;
}

std::optional<double> eff_DecodeDirection(std::optional<std::int16_t> value) {
    // Eight directions, 45 degrees apart: 17 gives 225 degrees, 18 gives -90, 20 gives 0 and 24
    // gives 180.
    static constexpr double kAngles[] = {5.0 * kPi / 4.0, -kPi / 2.0, -kPi / 4.0,  0.0,
                                         kPi / 4.0,       kPi / 2.0,  3 * kPi / 4, kPi};
    if (!value || *value < 17 || *value > 24)
        return std::nullopt;
    return kAngles[*value - 17];
}

std::optional<float> eff_DecodeDepth(std::optional<std::int16_t> value) {
    // Each step doubles the depth, so 16 gives 0.46875. The value 17 is valid here and in the
    // direction table, so only the variation's index tells which table applies.
    static constexpr float kDepths[] = {0.1171875f, 0.234375f, 0.46875f, 0.9375f};
    if (!value || *value < 14 || *value > 17)
        return std::nullopt;
    return kDepths[*value - 14];
}

std::optional<double> eff_DecodeShadowDirection(std::optional<std::int16_t> value) {
    // In degrees the values 9 to 16 give -60, -30, 30, 60, 120, 150, 210 and 240.
    static constexpr double kAngles[] = {-kPi / 3.0,      -kPi / 6.0,        kPi / 6.0,
                                         kPi / 3.0,       kPi / 2 + kPi / 6, kPi / 2 + kPi / 3,
                                         7.0 * kPi / 6.0, 4.0 * kPi / 3.0};
    if (!value || *value < 9 || *value > 16)
        return std::nullopt;
    return kAngles[*value - 9];
}

std::optional<float> eff_DecodeShadowLength(std::optional<std::int16_t> value) {
    static constexpr float kLengths[] = {0.34375f, 0.5625f, 0.78125f, 1.0f};
    if (!value || *value < 10 || *value > 13)
        return std::nullopt;
    return kLengths[*value - 10];
}

std::optional<std::int16_t> eff_DecodeShadeCount(std::optional<std::int16_t> value,
                                                 std::int16_t first) {
    static constexpr std::int16_t kCounts[] = {1, 2, 6, 18};
    // The same four counts are used from different starting values: 6 gives 6 when first is 4, and
    // 10 gives 6 when first is 8.
    if (!value || *value < first || *value > first + 3)
        return std::nullopt;
    return kCounts[*value - first];
}

bool eff_SetUpExtrusion(prs_PersistentObject& site, std::int16_t first, double& direction,
                        float& depth, std::int16_t& count) {
    const auto decodedDirection = eff_DecodeDirection(eff_GetVariation(site, 1));
    if (!decodedDirection)
        return false;
    direction = *decodedDirection;
    const auto decodedDepth = eff_DecodeDepth(eff_GetVariation(site, 2));
    if (!decodedDepth)
        return false;
    depth = *decodedDepth;
    const auto decodedCount = eff_DecodeShadeCount(eff_GetVariation(site, 3), first);
    if (!decodedCount)
        return false;
    count = *decodedCount;
    // The text is composed only after all three values are decoded, so a refused site does not
    // have its children composed.
    eff_RecomposeTextChildren(site);
    return true;
}

eff_ShadowParameters eff_DecodeShadow(const prs_PersistentObject& site, double fallbackAngle) {
    const auto angle = eff_DecodeShadowDirection(eff_GetVariation(site, 1));
    const auto length = eff_DecodeShadowLength(eff_GetVariation(site, 2));
    eff_ShadowParameters shadow;
    shadow.shades = eff_DecodeShadeCount(eff_GetVariation(site, 3), 4);
    // Unlike eff_SetUpExtrusion, this goes on with substitutes when a value is bad, and the valid
    // flag tells the caller that it did.
    const double a = angle.value_or(fallbackAngle);
    const double l = length.value_or(1.0f);
    // For variation values 11 and 13 the angle is 30 degrees and the length 1, giving a shear of
    // 0.5 and a scale of about 0.866.
    shadow.shear = std::cos(kPi / 2.0 - a) * l;
    shadow.scale = std::sin(kPi / 2.0 - a) * l;
    shadow.valid = angle && length && shadow.shades;
    return shadow;
}

float eff_TallestGlyph(rep_GraphicObject* content, bool withLeading) {
    auto* text = dynamic_cast<rep_TextObject*>(content);
    gly_Glyph* root = text ? text->GetGlyph() : nullptr;
    if (!root)
        return 0.0f;
    float tallest = 0.0f;
    gly_GlyphIteratorPreOrder leaves(root);
    for (leaves.First(); !leaves.IsDone(); leaves.Next()) {
        const gly_Metrics& metrics = leaves.CurrentItem()->GetMetrics();
        const float top = static_cast<float>(metrics.GetCellBox().top) +
                          (withLeading ? static_cast<float>(metrics.GetInternalLeading()) : 0.0f);
        // With cell top -10, internal leading 2 and ink bottom 3, the height is 13, or 11 when the
        // leading is left out. Starting from zero means the result is never negative.
        tallest = std::max(tallest, static_cast<float>(metrics.GetInkBox().bottom) - top);
    }
    return tallest;
}

Point2<float> eff_ExtrusionOffset(const vcw_RenderState& state, const doc_RectF& bounds,
                                  float glyphHeight, float depth, double angle) {
    const float height = bounds.bottom - bounds.top;
    // The height is a divisor below, so bounds of zero height must return first.
    if (!state.placement || height == 0.0f)
        return {};
    // Converts the glyph height from the units of the bounds to those of the frame. With a frame
    // height of 20, bounds 100 high and a glyph of 50, u is 10; depth 0.46875 at angle 0 then
    // gives the offset (4.6875, 0).
    const double u = eff_PlacementHeight(*state.placement) / height * glyphHeight;
    return {static_cast<float>(std::cos(angle) * depth * u),
            static_cast<float>(std::sin(angle) * depth * u)};
}
