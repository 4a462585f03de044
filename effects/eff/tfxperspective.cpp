// The perspective text effect.
#include "effects/eff/tfxperspective.h"

#include "view/vcw/placement.h"
#include "view/vcw/renderstate.h"

#include "core/mat/classifier.h"
#include "core/mat/transform.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"
#include "core/xtp/polygon.h"

#include <cmath>
#include <new>
#include <numbers>

namespace {

// Draws copies of the text's outlines at steps toward a vanishing point, farthest first, and the
// face last. SetUp picks a row of kKinds and the step count, direction and distance. Render and
// GetOutlineRegion each call ComputeVanishingPoint first, because the step methods read the points
// it stores. Step does the moving and turning for both, so the reported region follows the same
// path as the drawing. Step 0 is the face itself, and each step is computed from the original
// outlines, not from the step before.
constexpr double kPi = std::numbers::pi;
constexpr float kRungAngle = 1.9896753472735358f; // 114 degrees
// The counter runs from 8 down to 0 before a rung is due, so a stretch without corners gets one at
// every ninth vertex: 8, 17, 26.
constexpr int kRungSpacing = 8;

struct Kind {
    // The part of the way to the vanishing point that the farthest copy leaves uncovered: 0
    // shrinks it to the point, 0.5 stops it halfway at half size. It must stay below 1, as
    // ComputeVanishingPoint divides by 1 - depth.
    float depth;
    double twist;
    // True turns copies around the vanishing point, so they circle it; false turns each about its
    // own moved centre.
    bool aboutPoint;
    int mode;
    bool rungs;
    bool oneLess; // the steps read count the face
};

// Indexed by variation zero, so the order of rows is part of the format. Rows 12 to 15 repeat rows
// 4 to 7 with rungs added.
constexpr Kind kKinds[] = {
    {0.0f, 0.0, false, 0, false, false},       {0.5f, 0.0, false, 0, false, false},
    {0.5f, kPi / 4, false, 0, false, false},   {0.5f, -3 * kPi / 4, true, 0, false, false},
    {0.0625f, 0.0, false, 1, false, true},     {0.5625f, 0.0, false, 1, false, true},
    {0.5625f, kPi / 4, false, 1, false, true}, {0.25f, -2 * kPi, true, 1, false, true},
    {0.0f, 0.0, false, 2, true, false},        {0.5f, 0.0, false, 2, true, false},
    {0.5f, kPi / 4, false, 2, true, false},    {0.25f, -2 * kPi, true, 2, true, false},
    {0.0625f, 0.0, false, 1, true, true},      {0.5625f, 0.0, false, 1, true, true},
    {0.5625f, kPi / 4, false, 1, true, true},  {0.25f, -2 * kPi, true, 1, true, true},
};

// Codes 9, 10 and 11 give 3, 7 and 19, which SetUp lowers to 2, 6 and 18 for kinds that count the
// face. Any code is accepted with any kind, so code 4 can end as 0 steps, which draws the face
// alone.
std::optional<std::int16_t> DecodeSteps(std::optional<std::int16_t> value) {
    if (!value)
        return std::nullopt;
    switch (*value) {
    case 4:
        return 1;
    case 5:
    case 8:
    case 12:
        return 2;
    case 6:
    case 13:
        return 6;
    case 7:
    case 14:
        return 18;
    case 9:
        return 3;
    case 10:
        return 7;
    case 11:
        return 19;
    default:
        return std::nullopt;
    }
}

Point2<float> Rotated(Point2<float> point, double angle, Point2<float> centre) {
    mat_Matrix2d rotation;
    rotation.SetRotationAbout(angle, centre);
    rotation.Apply(std::span<Point2<float>>(&point, 1));
    return point;
}

Point2<float> Toward(Point2<float> from, Point2<float> to, double t) {
    return {static_cast<float>(from.x + t * (to.x - from.x)),
            static_cast<float>(from.y + t * (to.y - from.y))};
}

} // namespace

eff_tfxPerspective::eff_tfxPerspective()
    : eff_tfxBase(guid_TextEffectPerspective, "eff_tfxPerspective", "Perspective") {
    InitPresets();
}

void eff_tfxPerspective::BuildPresets() {
    struct Row {
        std::uint32_t firstText;
        std::int32_t id;
        std::int32_t zero;
        std::int32_t three;
        const char* name;
    };
    static constexpr Row kRows[] = {
        {21186, 18, 0, 6, "Block Vanishing"},    {21189, 19, 1, 6, "Block Perspective"},
        {21192, 30, 2, 6, "Block Twist"},        {21195, 31, 3, 6, "Block Spiral"},
        {21198, 20, 4, 10, "Layer Vanishing"},   {21201, 21, 5, 10, "Layer Perspective"},
        {21204, 22, 6, 10, "Layer Twist"},       {21207, 23, 7, 10, "Layer Spiral"},
        {21210, 24, 8, 13, "Zoom Vanishing"},    {21213, 25, 9, 13, "Zoom Perspective"},
        {21216, 26, 10, 13, "Zoom Twist"},       {21219, 27, 11, 13, "Zoom Spiral"},
        {21225, 32, 12, 10, "Ladder Vanishing"}, {21222, 28, 13, 10, "Ladder Perspective"},
        {21228, 29, 14, 10, "Ladder Twist"},     {21231, 33, 15, 10, "Ladder Spiral"},
    };
    // Direction 22 is the middle of the bottom edge and 16 is distance 1. All rows come to six
    // steps: 6 and 13 decode to 6, while 10 decodes to 7 and loses one for the face.
    for (const auto& row : kRows)
        AddPreset(row.firstText, row.id, {row.zero, 22, 16, row.three}, row.name);
}

bool eff_tfxPerspective::SetUp(prs_PersistentObject& site) {
    bool valid = true;
    // Read before slot zero, because the kind may take one off the count. A bad slot does not stop
    // the decoding: its member keeps the old value, the other slots are still applied, and the
    // result is false.
    const auto steps = DecodeSteps(eff_GetVariation(site, 3));
    if (steps)
        m_steps = *steps;
    else
        valid = false;
    const auto zero = eff_GetVariation(site, 0);
    if (zero && *zero >= 0 && *zero <= 15) {
        const Kind& kind = kKinds[*zero];
        m_depth = kind.depth;
        m_twist = kind.twist;
        m_twistAboutPoint = kind.aboutPoint;
        m_mode = kind.mode;
        m_rungs = kind.rungs;
        // Starts from the freshly decoded count rather than m_steps, so a count kept from an
        // earlier call is not lowered again.
        if (kind.oneLess && steps)
            m_steps = static_cast<std::int16_t>(*steps - 1);
    } else {
        valid = false;
    }
    const auto one = eff_GetVariation(site, 1);
    if (one && *one >= 17 && *one <= 26)
        m_direction = *one;
    else
        valid = false;
    static constexpr float kDistances[] = {0.0f, 0.5f, 1.0f, 2.0f};
    const auto two = eff_GetVariation(site, 2);
    if (two && *two >= 14 && *two <= 17)
        m_distance = kDistances[*two - 14];
    else
        valid = false;
    // Must follow the one-less correction, since it tests the final count. A spiral of -2 pi over
    // 2 steps becomes -pi, so the copies stand at -pi/2 and -pi; unhalved, the last would be back
    // at the face's angle.
    if (m_twist < 0.0 && m_steps <= 2)
        m_twist /= 2.0;
    if (valid)
        eff_RecomposeTextChildren(site);
    return valid;
}

int eff_tfxPerspective::GetRegionCount() const {
    // Filled layers have a fill and a pen per copy up to 2 steps, then one fill each and a shared
    // pen: 2 steps give 6 regions, 6 steps give 9. Bands need one colour per step beside the
    // face's two.
    if (m_mode == 1)
        return m_steps < 3 ? 2 * m_steps + 2 : m_steps + 3;
    return m_mode == 0 ? m_steps + 2 : m_steps + 3;
}

void eff_tfxPerspective::ComputeVanishingPoint(const vcw_RenderState& state) {
    if (!state.placement)
        return;
    vcw_Placement& placement = *state.placement;
    const mat_Transform& matrix = placement.GetTransform();
    // The frame is handled upright, so that directions refer to the object's own sides; both
    // resulting points are turned by this angle at the end. Without a placement the stored points
    // stay as they were.
    const double a = state.mirrored ? -placement.GetAngle() : placement.GetAngle();
    Point2<float> pivot; // the rotation centre
    doc_RectF box;
    if (placement.GetPlacementType() != 0) {
        Point2<float> origin{0.0f, 0.0f};
        matrix.Apply(std::span<Point2<float>>(&origin, 1));
        pivot = origin;
        xtp_PolygonRgn region;
        placement.GetOutline(region);
        mat_Matrix2d upright;
        upright.SetRotationAbout(-a, origin);
        region.Transform(upright);
        // An outline without bounds collapses to the origin.
        box = region.GetBounds().value_or(doc_RectF{origin.x, origin.y, origin.x, origin.y});
        // Bounds come out ordered left to right, so a mirrored site exchanges the sides here to
        // make the direction pick the opposite one.
        if (state.mirrored)
            std::swap(box.left, box.right);
        m_vanishing = origin;
        m_centre = {(box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f};
    } else {
        // The centre and two opposite corners of the unit square, mapped into place; turning the
        // corners back about the centre gives the upright box.
        Point2<float> points[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
        matrix.Apply(std::span<Point2<float>>(points));
        pivot = points[0];
        const Point2<float> lt = Rotated(points[1], -a, pivot);
        const Point2<float> rb = Rotated(points[2], -a, pivot);
        box = {lt.x, lt.y, rb.x, rb.y};
        m_centre = pivot;
        m_vanishing = pivot;
    }
    const float midX = (box.left + box.right) / 2.0f;
    const float midY = (box.top + box.bottom) / 2.0f;
    // Clockwise from the top left, matching directions 17 to 24.
    const Point2<float> picks[] = {
        {box.left, box.top},     {midX, box.top},    {box.right, box.top},   {box.right, midY},
        {box.right, box.bottom}, {midX, box.bottom}, {box.left, box.bottom}, {box.left, midY}};
    if (m_direction >= 17 && m_direction <= 24) {
        const Point2<float> p = picks[m_direction - 17];
        // Dividing by 1 - depth offsets the shortened path of the farthest copy, so the distance
        // adds the same shift at any depth. With the centre at y 50, the bottom at 100, distance 1
        // and depth 0.5, reach is 2 and the point lies at y 200; the farthest copy's centre stops
        // halfway, at 125.
        const double reach = m_distance / (1.0 - m_depth);
        m_vanishing = {static_cast<float>(p.x + (p.x - m_centre.x) * reach),
                       static_cast<float>(p.y + (p.y - m_centre.y) * reach)};
    } else {
        m_vanishing = m_centre; // 25, and 26, which picks no point
    }
    // The outlines given to StepPolygons are not upright, so both points must be turned back to
    // match them.
    m_vanishing = Rotated(m_vanishing, a, pivot);
    m_centre = Rotated(m_centre, a, pivot);
}

void eff_tfxPerspective::Step(PolygonCollection& polygons, double twist, int n,
                              Point2<float> vanishing, Point2<float> centre) const {
    // Prevents a division by zero below.
    if (m_steps <= 0)
        return;
    // Moving each vertex this fraction of the way also scales the copy by 1 - t. With 6 steps and
    // depth 0.5, step 3 gives t = 0.25 and step 6 gives 0.5.
    const double t = static_cast<double>(n) / m_steps * (1.0 - m_depth);
    for (auto& polygon : polygons) {
        for (auto& vertex : polygon.GetVertices())
            vertex = Toward(vertex, vanishing, t);
    }
    if (twist == 0.0)
        return;
    // The centre is moved by the same t as the vertices, so the pivot stays in the middle of the
    // moved copy.
    const Point2<float> pivot = m_twistAboutPoint ? vanishing : Toward(centre, vanishing, t);
    mat_Matrix2d rotation;
    rotation.SetRotationAbout(n * twist / m_steps, pivot);
    polygons.Transform(rotation);
}

void eff_tfxPerspective::StepPolygons(PolygonCollection& polygons, double twist, int n) const {
    Step(polygons, twist, n, m_vanishing, m_centre);
}

double eff_tfxPerspective::SiteTwist(const vcw_RenderState& state) const {
    return state.mirrored ? -m_twist : m_twist;
}

void eff_tfxPerspective::DrawBands(rta_RenderTarget& target, const vcw_RenderState& state,
                                   const PolygonCollection& polygons, int n) const {
    // Both copies come from the same outlines, so polygon p and vertex i match in each. For n = 1
    // the nearer one is the face, unmoved.
    PolygonCollection nearer = polygons;
    StepPolygons(nearer, SiteTwist(state), n - 1);
    PolygonCollection farther = polygons;
    StepPolygons(farther, SiteTwist(state), n);
    bool orientation = true;
    if (state.placement) {
        const mat_Transform& matrix = state.placement->GetTransform();
        // A flip along just one axis reverses the winding of the outlines, which the side test has
        // to know.
        orientation = (matrix.GetScaleX() >= 0.0) == (matrix.GetScaleY() >= 0.0);
    }
    const typ_RGBA color = eff_RegionColor(state, n + 1);
    target.SetPenColor(color);
    target.SetFillColor(color);
    mat_PointSideClassifier classifier(m_vanishing);
    for (std::size_t p = 0; p < nearer.size(); ++p) {
        const auto& flags = classifier.Classify(nearer[p], orientation);
        const auto& a = nearer[p].GetVertices();
        const auto& b = farther[p].GetVertices();
        for (const auto& run : eff_SplitRuns(nearer[p], flags)) {
            target.BeginPath();
            // Goes along the farther copy, back along the nearer one, and closes. A run of 3, 4, 5
            // visits b3, b4, b5, a5, a4, a3, b3.
            target.MoveTo(b[run.front()]);
            for (std::size_t i = 1; i < run.size(); ++i)
                target.LineTo(b[run[i]]);
            for (std::size_t i = run.size(); i-- > 0;)
                target.LineTo(a[run[i]]);
            target.LineTo(b[run.front()]);
            target.EndPath();
            target.StrokeAndFillPath();
        }
    }
}

void eff_tfxPerspective::DrawLayer(rta_RenderTarget& target, const vcw_RenderState& state,
                                   const PolygonCollection& polygons, int n) const {
    PolygonCollection layer = polygons;
    StepPolygons(layer, SiteTwist(state), n);
    PolygonCollection previous = polygons;
    StepPolygons(previous, SiteTwist(state), n - 1);
    const bool few = m_steps < 3;
    // In mode 2 only the farthest copy is outlined; the nearer ones show just through the ends of
    // their rungs.
    if (m_mode == 1 || (m_mode == 2 && n == m_steps)) {
        const typ_RGBA fill =
            m_mode == 1 ? eff_RegionColor(state, few ? 2 * n : n + 1) : typ_RGBA{};
        typ_RGBA pen = eff_RegionColor(state, few ? 2 * n + 1 : m_steps + 2);
        if (pen.alpha == 0)
            pen = fill;
        DrawPolygons(target, layer, pen, fill);
    }
    if (!m_rungs)
        return;
    // Filled layers use the copy's pen region for the rungs, without falling back to the fill as
    // the outline does; mode 2 gives each step its own colour.
    target.SetPenColor(m_mode == 1 ? eff_RegionColor(state, few ? 2 * n + 1 : m_steps + 2)
                                   : eff_RegionColor(state, n + 1));
    mat_CornerClassifier corners(kRungAngle);
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        // Tested on the unmoved outlines, so each step picks the same vertices and the rungs join
        // into lines running from the face to the farthest copy.
        const auto& flags = corners.Classify(polygons[p]);
        const auto& from = previous[p].GetVertices();
        const auto& to = layer[p].GetVertices();
        int counter = kRungSpacing;
        for (std::size_t i = 0; i < to.size(); ++i) {
            // A corner also restarts the spacing count, which keeps evenly spaced rungs from
            // falling right after it. The size test covers a flag list shorter than the polygon.
            if ((i < flags.size() && flags[i]) || counter == 0) {
                counter = kRungSpacing;
                target.MoveTo(from[i]);
                target.LineTo(to[i]);
            } else {
                --counter;
            }
        }
    }
}

void eff_tfxPerspective::Render(rep_GraphicObject* content, vcw_RenderState& state,
                                rta_RenderTarget* head, rta_RenderTarget* middle,
                                rta_RenderTarget* tail) {
    ComputeVanishingPoint(state);
    AppendTarget(head, middle);
    PolygonCollection outlines;
    eff_CollectOutlines(head, content, &outlines);
    if (!tail)
        return;
    // Without a frame there is no vanishing point: only the face is drawn.
    for (int n = state.placement ? m_steps : 0; n >= 1; --n) {
        if (m_mode == 0)
            DrawBands(*tail, state, outlines, n);
        else
            DrawLayer(*tail, state, outlines, n);
    }
    // Drawn last, so it lies over all the steps.
    DrawPolygons(*tail, outlines, eff_RegionColor(state, 1), eff_RegionColor(state, 0));
}

bool eff_tfxPerspective::GetOutlineRegion(rep_GraphicObject*, vcw_RenderState& state,
                                          doc_RectF& rect) {
    if (!state.placement)
        return true;
    ComputeVanishingPoint(state);
    try {
        vcw_Placement& placement = *state.placement;
        const double a = state.mirrored ? -placement.GetAngle() : placement.GetAngle();
        mat_Matrix2d upright;
        upright.SetRotationAbout(-a, placement.GetCentre());
        xtp_PolygonRgn region;
        placement.GetOutline(region);
        region.Transform(upright);
        // The stored points are in the turned position while the frame here is upright, so they
        // are turned to match before Step uses them.
        Point2<float> points[] = {m_vanishing, m_centre};
        upright.Apply(std::span<Point2<float>>(points));
        // Every step is measured, not just the farthest, because a twisting copy can reach farther
        // out midway.
        for (int n = m_steps; n >= 1; --n) {
            // All the frame's vertices go into one polygon, as only their extent matters, and each
            // step starts from a new copy because Step changes it in place.
            PolygonCollection copy{xtp_Polygon(region.GetVertices())};
            Step(copy, SiteTwist(state), n, points[0], points[1]);
            for (const auto& vertex : copy.front().GetVertices())
                rect.Union({vertex.x, vertex.y, vertex.x, vertex.y});
        }
    } catch (const std::bad_alloc&) {
        // what was computed before the failure stays in rect
    }
    return true;
}
