// The block text effect.
#include "effects/eff/tfxblock.h"

#include "view/vcw/placement.h"
#include "view/vcw/renderstate.h"

#include "core/mat/classifier.h"
#include "core/mat/transform.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Extrudes text outlines in one direction and paints the sides as shaded strips under the face.
// Render collects the outlines, turns a copy so that the extrusion points along +y, and cuts and
// orders the runs on that copy. The same vertex indices then pick the runs from the unturned
// outlines, which are the ones drawn. Painting order does all the hiding: each run's strips and
// corner edges go down before the next run, and the face comes last.
constexpr double kPi = std::numbers::pi;
constexpr float kRungAngle = 2.478367567062378f; // 142 degrees
constexpr double kSmallestTurn = 0.001;

Point2<float> Plus(Point2<float> p, Point2<float> d, float times = 1.0f) {
    return {p.x + d.x * times, p.y + d.y * times};
}

// -1 when the run passes below the point at the point's x (larger y), else +1.
int Test(Point2<float> point, const eff_tfxBlock::Run& run) {
    // Since x decreases along a run, the first vertex left of the point ends the segment to
    // interpolate; failing that, the last segment serves. The run needs at least two vertices. For
    // the point (5, 0) and a segment from (10, 0) to (0, 10), y is 5, which is larger than 0, so
    // the result is -1.
    std::size_t far = run.size() - 1;
    for (std::size_t j = 1; j < run.size(); ++j) {
        if (run[j].x < point.x) {
            far = j;
            break;
        }
    }
    const Point2<float> a = run[far - 1];
    const Point2<float> b = run[far];
    const float dx = b.x - a.x;
    const float y = dx == 0.0f ? a.y : a.y + (point.x - a.x) / dx * (b.y - a.y);
    return y > point.y ? -1 : 1;
}

// Positive when b passes at the smaller y and must be painted before a, negative when b has the
// larger y, and 0 when their x ranges do not overlap. The end that is probed lies within the other
// run's x range: with a over 0 to 10 and b over 4 to 8, b's front at x = 8 is tested against a.
int Compare(const eff_tfxBlock::Run& a, const eff_tfxBlock::Run& b) {
    const float minA = a.back().x, maxA = a.front().x;
    const float minB = b.back().x, maxB = b.front().x;
    if (minA > maxB)
        return 0;
    if (minA <= minB) {
        if (minB >= maxA)
            return 0;
        if (maxA > maxB)
            return -Test(b.front(), a);
        return Test(a.front(), b);
    }
    return Test(a.back(), b);
}

// Orders the runs by a depth-first walk that appends a run only after the runs found to precede
// it. Good for one call, as Run moves the result out.
class RunOrder {
public:
    explicit RunOrder(std::span<const eff_tfxBlock::Run> runs)
        : m_runs(runs), m_visited(runs.size(), false), m_rejected(runs.size(), false) {}

    std::vector<std::size_t> Run() {
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            if (m_visited[i])
                continue;
            m_visited[i] = true;
            // Rejections hold for one starting run only; a run put off here can still be reached
            // later or start its own walk.
            m_rejected.assign(m_runs.size(), false);
            Visit(i);
        }
        return std::move(m_order);
    }

private:
    void Visit(std::size_t i) {
        // With runs 0, 1 and 2 over the same x range at y = 5, 2 and 9, run 0 visits run 1, which
        // rejects run 2 and is appended. Run 0 follows, then run 2 from its own start, giving 1,
        // 0, 2.
        for (std::size_t j = 0; j < m_runs.size(); ++j) {
            if (m_visited[j] || m_rejected[j])
                continue;
            const int r = Compare(m_runs[i], m_runs[j]);
            if (r < 0) {
                m_rejected[j] = true;
            } else if (r > 0) {
                m_visited[j] = true;
                Visit(j);
            }
        }
        m_order.push_back(i);
    }

    std::span<const eff_tfxBlock::Run> m_runs;
    std::vector<bool> m_visited;
    std::vector<bool> m_rejected;
    std::vector<std::size_t> m_order;
};

eff_tfxBlock::Run Pick(const xtp_Polygon& polygon, const std::vector<std::size_t>& indices) {
    eff_tfxBlock::Run run;
    for (const auto i : indices)
        run.push_back(polygon.GetVertices()[i]);
    return run;
}

} // namespace

eff_tfxBlock::eff_tfxBlock() : eff_tfxBase(guid_TextEffectBlock, "eff_tfxBlock", "Block") {
    InitPresets();
}

void eff_tfxBlock::BuildPresets() {
    AddPreset(21174, 14, {-1, 17, 15, 4}, "Block");
    AddPreset(21177, 15, {-1, 17, 15, 5}, "Block, 2 Shades");
    AddPreset(21180, 16, {-1, 17, 15, 6}, "Block, 6 Shades");
    AddPreset(21183, 17, {-1, 17, 15, 7}, "Block, 18 Shades");
}

bool eff_tfxBlock::SetUp(prs_PersistentObject& site) {
    return eff_SetUpExtrusion(site, 4, m_direction, m_depth, m_shades);
}

float eff_tfxBlock::GlyphHeight(rep_GraphicObject* text) {
    return eff_TallestGlyph(text, true);
}

double eff_tfxBlock::Angle(const vcw_RenderState& state, bool withRotation) const {
    const double rotation =
        withRotation && state.placement ? state.placement->GetTransform().GetRotation() : 0.0;
    // Mirroring reflects the direction left to right and reverses the sense of the rotation:
    // direction 0 with rotation 0.2 becomes pi - 0.2. Without a placement the rotation is 0.
    return state.mirrored ? (kPi - m_direction) - rotation : m_direction + rotation;
}

bool eff_tfxBlock::GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                                    doc_RectF& rect) {
    // Only the sides the offset points to move: an offset of (6, -3) adds 6 to the right and takes
    // 3 from the top.
    const Point2<float> d =
        eff_ExtrusionOffset(state, m_bounds, GlyphHeight(content), m_depth, Angle(state, false));
    (d.x > 0 ? rect.right : rect.left) += d.x;
    (d.y > 0 ? rect.bottom : rect.top) += d.y;
    return true;
}

std::vector<std::vector<std::size_t>> eff_tfxBlock::SplitRuns(const xtp_Polygon& polygon,
                                                              std::span<const std::uint8_t> flags) {
    return eff_SplitRuns(polygon, flags);
}

std::vector<std::size_t> eff_tfxBlock::OrderRuns(std::span<const Run> runs) {
    return RunOrder(runs).Run();
}

void eff_tfxBlock::DrawRun(rta_RenderTarget& target, const Run& run,
                           std::span<const typ_RGBA> colors, Point2<float> offset) const {
    if (run.size() < 2)
        return;
    const int k = m_shades;
    const Point2<float> step{offset.x / static_cast<float>(k), offset.y / static_cast<float>(k)};
    // Fills the band between two shifted copies of the run, going out along the far copy and back
    // along the near one. The near shift is counted in steps.
    const auto strip = [&](float nearSteps, Point2<float> farShift, std::size_t entry) {
        target.BeginPath();
        target.MoveTo(Plus(run.front(), farShift));
        for (std::size_t j = 1; j < run.size(); ++j)
            target.LineTo(Plus(run[j], farShift));
        for (std::size_t j = run.size(); j-- > 0;)
            target.LineTo(Plus(run[j], step, nearSteps));
        target.LineTo(Plus(run.front(), farShift));
        target.EndPath();
        const typ_RGBA color = eff_ListColor(colors, entry);
        target.SetFillColor(color);
        target.SetPenColor(color);
        target.StrokeAndFillPath();
    };
    // With two shades and offset (6, 4), entry 4 fills from the run to (3, 2) and entry 5 from
    // there to (6, 4). With one shade the loop is skipped. The last strip takes the full offset
    // itself, so rounding in the steps cannot part it from the far edge.
    for (int i = 0; i <= k - 2; ++i) {
        const float fi = static_cast<float>(i);
        strip(fi, {step.x * (fi + 1.0f), step.y * (fi + 1.0f)}, static_cast<std::size_t>(i) + 4);
    }
    strip(static_cast<float>(k - 1), offset, static_cast<std::size_t>(k) + 3);

    target.SetPenColor(eff_ListColor(colors, static_cast<std::size_t>(k) + 4));
    target.MoveTo(Plus(run.front(), offset));
    for (std::size_t j = 1; j < run.size(); ++j)
        target.LineTo(Plus(run[j], offset));
    // An opaque face leaves only the two side edges to add, so the pen jumps from the run's back
    // to its front instead of tracing the near edge.
    if (eff_ListColor(colors, 2).alpha == 255) {
        target.LineTo(run.back());
        target.MoveTo(run.front());
    } else {
        for (std::size_t j = run.size(); j-- > 0;)
            target.LineTo(run[j]);
    }
    target.LineTo(Plus(run.front(), offset));
}

void eff_tfxBlock::Render(rep_GraphicObject* content, vcw_RenderState& state,
                          rta_RenderTarget* head, rta_RenderTarget* middle,
                          rta_RenderTarget* tail) {
    AppendTarget(head, middle);
    PolygonCollection outlines;
    eff_CollectOutlines(head, content, &outlines);
    if (!tail)
        return;
    const double angle = Angle(state, true);
    const Point2<float> d =
        eff_ExtrusionOffset(state, m_bounds, GlyphHeight(content), m_depth, angle);

    // A frame mirrored on exactly one axis gets an extra half turn, and the painting order is
    // reversed below to match.
    const mat_Transform* frame = state.placement ? &state.placement->GetTransform() : nullptr;
    const bool mirroredFrame = frame && (frame->GetScaleX() >= 0.0) != (frame->GetScaleY() >= 0.0);
    double turn = kPi / 2.0 - angle;
    if (mirroredFrame)
        turn += kPi;
    PolygonCollection turned = outlines;
    if (std::abs(turn) > kSmallestTurn) {
        mat_Matrix2d rotation;
        rotation.SetRotation(turn);
        turned.Transform(rotation);
    }

    mat_DirectionClassifier classifier(static_cast<float>(kPi / 2.0));
    std::vector<Run> turnedRuns;
    std::vector<Run> runs;
    for (std::size_t p = 0; p < turned.size(); ++p) {
        const auto& flags = classifier.Classify(turned[p]);
        for (const auto& indices : SplitRuns(turned[p], flags)) {
            turnedRuns.push_back(Pick(turned[p], indices));
            runs.push_back(Pick(outlines[p], indices));
        }
    }
    std::vector<std::size_t> order = OrderRuns(turnedRuns);
    if (mirroredFrame)
        std::ranges::reverse(order);

    const std::span<const typ_RGBA> colors = state.colourList;
    mat_CornerClassifier corners(kRungAngle);
    for (const auto r : order) {
        const Run& run = runs[r];
        // The corner edges are drawn straight after their own run, so that runs painted later can
        // cover them.
        DrawRun(*tail, run, colors, d);
        const auto& flags = corners.ClassifyOpen(xtp_PolyLine(run));
        tail->SetPenColor(eff_ListColor(colors, static_cast<std::size_t>(m_shades) + 4));
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (!flags[i])
                continue;
            tail->MoveTo(run[i]);
            tail->LineTo(Plus(run[i], d));
        }
    }
    DrawPolygons(*tail, outlines, eff_RegionColor(state, 1), eff_RegionColor(state, 0));
}
