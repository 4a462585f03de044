/*
 * Adds the stored offset to a glyph's position; the three visits share one helper, so visiting the
 * same glyph twice moves it twice.
 */
#include "text/gly/visitor.h"

#include "text/gly/glyph.h"

void gly_VisitorCurPosTranslation::Move(gly_Glyph& glyph) const {
    const Point2<float>& at = glyph.GetPosition();
    glyph.SetPosition({at.x + m_offset.x, at.y + m_offset.y});
}

void gly_VisitorCurPosTranslation::VisitColumn(gly_GlyphColumn& column) {
    Move(column);
}

void gly_VisitorCurPosTranslation::VisitCharacter(gly_CharacterGlyph& glyph) {
    Move(glyph);
}

void gly_VisitorCurPosTranslation::VisitRow(gly_RowGlyph& row) {
    Move(row);
}
