// Visitors over glyph trees: the base, whose visits do nothing, and the visitor that moves a
// glyph (or, passed to Traverse, a whole subtree) by an offset.
#pragma once

#include "core/mat/point.h"

class gly_CharacterGlyph;
class gly_Data;
class gly_Glyph;
class gly_GlyphColumn;
class gly_RowGlyph;

class gly_Visitor {
public:
    virtual ~gly_Visitor() = default;

    virtual void VisitColumn(gly_GlyphColumn&) {}
    virtual void VisitCharacter(gly_CharacterGlyph&) {}
    virtual void VisitRow(gly_RowGlyph&) {}
    // No glyph kind of the tree dispatches here.
    virtual void VisitOther(gly_Glyph&) {}
    virtual void VisitData(gly_Data&) {}

protected:
    gly_Visitor() = default;
};

class gly_VisitorCurPosTranslation : public gly_Visitor {
public:
    gly_VisitorCurPosTranslation(float dx, float dy) : m_offset{dx, dy} {}

    void SetOffset(const Point2<float>& offset) { m_offset = offset; }
    void VisitColumn(gly_GlyphColumn& column) override;
    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    void VisitRow(gly_RowGlyph& row) override;

private:
    void Move(gly_Glyph& glyph) const;

    Point2<float> m_offset;
};
