/*
 * Spreads glyphs that are already placed, either across the column's cell width or down its
 * height. Justify stores the target width and sends the justifier through the composite as a
 * visitor; VisitRow turns a row's free width into an amount per gap, which the characters read as
 * they move. That amount and the running count are shared members, valid only for the row being
 * spread. Word spacing reuses this path and changes what counts as a gap.
 */
#include "text/cmpr/justify.h"

#include "text/cmpr/alignment.h"
#include "text/gly/glyph.h"

namespace {

bool HasNoInk(const gly_Glyph& glyph) {
    return glyph.GetMetrics().GetInkWidth() <= 0;
}

} // namespace

void cmpr_JustifyByLetterSpacing::Justify(gly_Glyph& composite) {
    m_width = static_cast<float>(composite.GetMetrics().GetCellWidth());
    composite.Accept(*this);
}

void cmpr_JustifyByLetterSpacing::VisitColumn(gly_GlyphColumn& column) {
    for (const auto& row : *column.GetChildren())
        row->Accept(*this);
}

int cmpr_JustifyByLetterSpacing::CountGaps(const gly_Glyph& row) const {
    const gly_GlyphList* children = row.GetChildren();
    if (!children || children->empty())
        return 0;
    int gaps = static_cast<int>(children->size()) - 1;
    // Trailing blanks take no share, so the last inked glyph lands at the right edge: "AB " gives
    // 2 - 1 = 1. The loop stops before the first child, so a row of blanks gives 0.
    for (auto it = children->rbegin(); it != std::prev(children->rend()) && HasNoInk(**it); ++it)
        --gaps;
    return gaps;
}

void cmpr_JustifyByLetterSpacing::MoveRight(gly_Glyph& glyph, int gaps) const {
    const float dx = m_spacing.GetAmount(nullptr) * static_cast<float>(gaps);
    const Point2<float>& at = glyph.GetPosition();
    glyph.SetPosition({at.x + dx, at.y});
}

void cmpr_JustifyByLetterSpacing::VisitCharacter(gly_CharacterGlyph& glyph) {
    MoveRight(glyph, m_count);
    ++m_count;
}

void cmpr_JustifyByLetterSpacing::VisitRow(gly_RowGlyph& row) {
    const int gaps = CountGaps(row);
    if (gaps < 1)
        return;
    gly_Metrics metrics = row.GetMetrics();
    // With width 1000, a = 20 and b = 880, 100 units are free, or 25 for each of four gaps. A
    // negative a adds no free width.
    float free = m_width - static_cast<float>(metrics.GetABC().b);
    if (metrics.GetABC().a > 0)
        free -= static_cast<float>(metrics.GetABC().a);
    const float saved = m_spacing.GetAmount(nullptr);
    m_spacing.SetAmount(free / static_cast<float>(gaps));
    m_count = 0;
    for (const auto& child : *row.GetChildren())
        child->Accept(*this);
    m_spacing.SetAmount(saved);
    m_count = 0;

    // b and both right edges grow alike, which keeps the metrics in step with the moved glyphs.
    const auto grow = mat_ToCoordinate<std::int32_t>(free);
    gly_ABC abc = metrics.GetABC();
    abc.b += grow;
    metrics.SetABC(abc);
    doc_RectI cell = metrics.GetCellBox();
    cell.right += grow;
    metrics.SetCellBox(cell);
    doc_RectI ink = metrics.GetInkBox();
    ink.right += grow;
    metrics.SetInkBox(ink);
    row.SetMetrics(metrics);
}

bool cmpr_JustifyByWordSpacing::IsGapChar(std::uint8_t character) const {
    return character == m_gapChar || character == '\r';
}

int cmpr_JustifyByWordSpacing::CountGaps(const gly_Glyph& row) const {
    const gly_GlyphList* children = row.GetChildren();
    if (!children || children->empty())
        return 0;
    int gaps = 0;
    for (const auto& child : *children)
        if (IsGapChar(child->GetCharacter()) && !child->GetComposite())
            ++gaps;
    // Trailing spaces were counted above and come off again: "a b c " has 3 - 1 = 2 gaps.
    for (auto it = children->rbegin(); it != children->rend() && IsGapChar((*it)->GetCharacter());
         ++it)
        --gaps;
    return gaps;
}

void cmpr_JustifyByWordSpacing::VisitCharacter(gly_CharacterGlyph& glyph) {
    // Counting before the move shifts a space along with the text after it, so the gap opens on
    // its left.
    if (IsGapChar(glyph.GetCharacter()))
        ++m_count;
    MoveRight(glyph, m_count);
}

void cmpr_JustifyVertByRowSpacing::Justify(gly_Glyph& column) {
    gly_GlyphList* rows = column.GetChildren();
    if (!column.GetComposite() || !rows || rows->size() < 2)
        return;
    const int n = static_cast<int>(rows->size()) - 1;
    gly_Metrics metrics = column.GetMetrics();
    const std::int32_t diff = metrics.GetCellBox().bottom - metrics.GetInkBox().bottom;
    // The division is in whole units: 100 units over four rows give steps of 33, moving the rows
    // by 0, 33, 66 and 99.
    const auto per = static_cast<float>(diff / n);
    int k = 0;
    for (const auto& row : *rows) {
        if (k > 0)
            cmpr_MoveGlyph(*row, 0, per * static_cast<float>(k));
        ++k;
    }
    doc_RectI ink = metrics.GetInkBox();
    ink.bottom += diff;
    metrics.SetInkBox(ink);
    column.SetMetrics(metrics);
}

std::unique_ptr<cmpr_JustifyHorz> cmpr_JustifyFactory::CreateHorz(std::int32_t mode) {
    switch (mode) {
    case 1:
        return std::make_unique<cmpr_JustifyByLetterSpacing>();
    case 2:
        return std::make_unique<cmpr_JustifyByWordSpacing>();
    default:
        return std::make_unique<cmpr_JustifyHorz>();
    }
}

std::unique_ptr<cmpr_JustifyVert> cmpr_JustifyFactory::CreateVert(std::int32_t mode) {
    if (mode == 1)
        return std::make_unique<cmpr_JustifyVertByRowSpacing>();
    return std::make_unique<cmpr_JustifyVert>();
}
