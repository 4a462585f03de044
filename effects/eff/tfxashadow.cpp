// The anchored shadow text effect.
#include "effects/eff/tfxashadow.h"

#include "effects/eff/path.h"

#include "view/vcw/renderstate.h"

#include "text/gly/glyph.h"
#include "text/gly/iterator.h"

#include "core/rta/proxies.h"
#include "core/typ/guids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Draws text whose rows each cast a sheared, squashed shadow from their own baseline, with the
// face painted on top. SetUp turns the site's parameters into shear, scale and shade count.
// Prepare measures the glyph tree and, for a negative scale, moves the rows apart. Draw shrinks
// the result into the bounds, walks the rows for their shadows and then paints the face. FitMatrix
// and the shadow visitor read the heights Prepare leaves behind, so it has to run after SetUp and
// before Draw.
constexpr std::size_t kFirstShade = 4;

gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

doc_RectF ToFloat(const doc_RectI& r) {
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
            static_cast<float>(r.bottom)};
}

void MoveDown(gly_Glyph& glyph, std::int32_t offset) {
    Point2<float> position = glyph.GetPosition();
    position.y += static_cast<float>(offset);
    glyph.SetPosition(position);
}

} // namespace

// Each row overwrites the last ascent, while the maximum accumulates. Ink reaching further below
// the cell top than the ascent, as descenders do, raises the maximum.
void eff_tfxAShadowCalcExtraRowSpacing::VisitRow(gly_RowGlyph& row) {
    const gly_Metrics& metrics = row.GetMetrics();
    m_lastAscent = metrics.GetAscent();
    m_maximum =
        std::max({m_maximum, m_lastAscent, metrics.GetInkBox().bottom - metrics.GetCellBox().top});
}

void eff_tfxAShadowAdjustRowSpacing::VisitColumn(gly_GlyphColumn& column) {
    const auto rows = static_cast<std::int32_t>(column.GetChildren()->size());
    if (rows < 2)
        return;
    gly_Metrics metrics = column.GetMetrics();
    doc_RectI cell = metrics.GetCellBox();
    doc_RectI ink = metrics.GetInkBox();
    // One step fewer than there are rows: three rows with a step of 20 lengthen both boxes by 40.
    cell.bottom += m_step * (rows - 1);
    ink.bottom += m_step * (rows - 1);
    metrics.SetCellBox(cell);
    metrics.SetInkBox(ink);
    column.SetMetrics(metrics);
}

void eff_tfxAShadowAdjustRowSpacing::VisitRow(gly_RowGlyph& row) {
    // The index starts at -1, so the first row gets offset 0 and stays put. Characters take the
    // offset of the row counted last, which relies on the walk reaching a row before its
    // characters.
    ++m_rowIndex;
    const std::int32_t offset = GetOffset();
    if (offset == 0)
        return;
    MoveDown(row, offset);
    gly_Metrics metrics = row.GetMetrics();
    metrics.MoveOriginTo(row.GetPosition());
    row.SetMetrics(metrics);
}

void eff_tfxAShadowAdjustRowSpacing::VisitCharacter(gly_CharacterGlyph& glyph) {
    const std::int32_t offset = GetOffset();
    if (offset != 0)
        MoveDown(glyph, offset);
}

eff_tfxAShadowDrawVisitor::eff_tfxAShadowDrawVisitor(std::int32_t rowHeight,
                                                     rta_RenderTarget& target,
                                                     std::span<const typ_RGBA> colors,
                                                     std::int16_t shades, double scale,
                                                     double shear)
    : m_rowHeight(rowHeight), m_target(target), m_colors(colors.begin(), colors.end()),
      m_shades(shades), m_scale(scale), m_shear(shear) {
    // With three shades, entries 4, 5 and 6 become 6, 5 and 4. A list too short to hold them all
    // keeps its order.
    const std::size_t last = kFirstShade + static_cast<std::size_t>(std::max<int>(shades, 0));
    if (m_colors.size() >= last)
        std::reverse(m_colors.begin() + kFirstShade, m_colors.begin() + last);
}

void eff_tfxAShadowDrawVisitor::VisitRow(gly_RowGlyph& row) {
    m_target.PushClip();
    const gly_Metrics metrics = Placed(row);
    const double e = metrics.GetCellBox().top + m_rowHeight; // the row's baseline
    // Points on the baseline map to themselves; others move in proportion to their distance from
    // it. With e = 100, scale 0.5 and shear 0.3, a point at y = 60 lands at y = 80 and 12 to the
    // right. A negative scale flips the shadow below the baseline.
    mat_Matrix2d shadow;
    shadow(0, 1) = -m_shear;
    shadow(0, 2) = m_shear * e;
    shadow(1, 1) = m_scale;
    shadow(1, 2) = (1.0 - m_scale) * e;
    rta_rtTransform slanted(&m_target);
    slanted.PushTransform(&shadow);
    // An upright shadow would still show squashed descenders, so the ink from one unit below the
    // baseline down is clipped out. The path goes through the slanted target and so is given in
    // the row's own coordinates; the PushClip above confines the exclusion to this row.
    if (m_scale > 0.0) {
        const doc_RectI& ink = metrics.GetInkBox();
        const float below = static_cast<float>(e + 1.0);
        slanted.BeginPath();
        slanted.MoveTo({static_cast<float>(ink.left), below});
        slanted.LineTo({static_cast<float>(ink.right), below});
        slanted.LineTo({static_cast<float>(ink.right), static_cast<float>(ink.bottom)});
        slanted.LineTo({static_cast<float>(ink.left), static_cast<float>(ink.bottom)});
        slanted.CloseFigure();
        slanted.EndPath();
        slanted.ClipToCurrentPath(rta_ClipMode::Exclude);
    }
    gly_GlyphIteratorPreOrder leaves(&row);
    for (leaves.First(); !leaves.IsDone(); leaves.Next()) {
        mat_Matrix2d matrix;
        gel_GraphicElement* element = leaves.CurrentOutline(matrix);
        if (!element)
            continue;
        GraphicElementPath path(*element, matrix,
                                ToFloat(Placed(*leaves.CurrentItem()).GetInkBox()));
        eff_FillBands(slanted, path, eff_kBandsHorizontal, eff_kBandsFromEdge, m_shades, false,
                      m_colors, 0, kFirstShade);
    }
    slanted.PopTransform();
    slanted.DetachTarget();
    m_target.PopClip();
}

eff_tfxAShadow::eff_tfxAShadow()
    : eff_tfxBase(guid_TextEffectAnchoredShadow, "eff_tfxAShadow", "Anchored Shadow") {
    InitPresets();
}

void eff_tfxAShadow::BuildPresets() {
    AddPreset(21150, 6, {-1, 9, 12, 4}, "Anchored Shadow");
}

bool eff_tfxAShadow::SetUp(prs_PersistentObject& site) {
    const eff_ShadowParameters shadow = eff_DecodeShadow(site, 0.0);
    m_shear = shadow.shear;
    m_scale = shadow.scale;
    if (shadow.shades)
        m_shades = *shadow.shades;
    return shadow.valid;
}

void eff_tfxAShadow::Prepare(rep_GraphicObject* content) {
    auto* text = dynamic_cast<rep_TextObject*>(content);
    if (!text)
        return;
    text->MarkForCompose();
    gly_Glyph* root = text->GetGlyph();
    if (!root)
        return;
    // The adjusting walk below moves glyphs in place, so measuring must come first and offsets
    // would add up if one layout were prepared twice.
    eff_tfxAShadowCalcExtraRowSpacing measure;
    root->Traverse(measure);
    m_extraHeight = 0;
    if (m_scale >= 0.0) {
        m_rowHeight = measure.GetLastAscent();
        return;
    }
    m_rowHeight = measure.GetMaximum();
    const auto step = static_cast<std::int32_t>(-m_scale * m_rowHeight);
    eff_tfxAShadowAdjustRowSpacing adjust(step);
    root->Traverse(adjust);
    // The last row's shift plus one step for its own shadow: a step of 20 and three rows give 20 +
    // 40 = 60.
    if (adjust.GetOffset() != 0)
        m_extraHeight = step + adjust.GetOffset();
}

std::optional<mat_Matrix2d> eff_tfxAShadow::FitMatrix() const {
    const double b = m_rowHeight * m_shear; // the shadow's horizontal reach
    const double w = m_bounds.right - m_bounds.left;
    const double h = m_bounds.bottom - m_bounds.top;
    const double wide = std::abs(b) + w;
    const double high = m_extraHeight + h;
    if (wide == 0.0 || high == 0.0)
        return std::nullopt;
    // The smaller ratio keeps the proportions. For bounds 200 by 100, a reach of 50 and no extra
    // height, s = min(200 / 250, 1) = 0.8, and the spare 20 of height is split evenly above and
    // below.
    const double s = std::min(w / wide, h / high);
    mat_Matrix2d centre;
    centre.SetTranslation((w - s * wide) / 2.0, (h - s * high) / 2.0);
    mat_Matrix2d scale;
    scale.SetScale(s, s);
    mat_Matrix2d fit = centre * scale;
    // A negative reach leans the shadow past the left edge, so the drawing is first moved right by
    // that amount, in unscaled units.
    if (b < 0.0) {
        mat_Matrix2d shift;
        shift.SetTranslation(-b, 0.0);
        fit = fit * shift;
    }
    return fit;
}

void eff_tfxAShadow::Draw(rta_RenderTarget* head, rep_GraphicObject* content,
                          vcw_RenderState& state) {
    auto* text = dynamic_cast<rep_TextObject*>(content);
    gly_Glyph* root = text ? text->GetGlyph() : nullptr;
    const auto fit = FitMatrix();
    if (!head || !root || !fit)
        return;
    rta_rtTransform fitted(head);
    fitted.PushTransform(&*fit);
    // The shadows go through the fitted target before the face does, so the face covers them where
    // they meet.
    eff_tfxAShadowDrawVisitor shadows(m_rowHeight, fitted, state.colourList, m_shades, m_scale,
                                      m_shear);
    root->Traverse(shadows);

    const typ_RGBA fill = eff_RegionColor(state, 0);
    const typ_RGBA pen = eff_RegionColor(state, 1);
    if (fill.alpha != 0 || pen.alpha != 0) {
        fitted.BeginPath();
        GraphicObjectPath(*content, m_bounds).Draw(fitted);
        fitted.EndPath();
        fitted.SetFillColor(fill);
        fitted.SetPenColor(pen);
        fitted.StrokeAndFillPath();
    }
    fitted.PopTransform();
    fitted.DetachTarget();
}
