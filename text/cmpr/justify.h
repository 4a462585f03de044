// Justifiers of composed text: rows spread to the column's width by letter or word spacing, and
// rows spread over the column's height.
#pragma once

#include <cstdint>
#include <memory>

#include "text/gly/style.h"
#include "text/gly/visitor.h"

class gly_Glyph;

// The no-op horizontal justifier. The embedded spacing style holds the per-gap amount while a
// row is spread.
class cmpr_JustifyHorz : public gly_Visitor {
public:
    cmpr_JustifyHorz() = default;
    virtual void Justify(gly_Glyph&) {}

protected:
    float m_width = 0;                       // the target width
    gly_StyleExtraSpace m_spacing{0, false}; // the current per-gap amount
    int m_count = 0;                         // children or gaps passed in the row being spread
};

// Spreads the free width of each row evenly over the gaps between its characters; trailing
// characters without ink are no gaps.
class cmpr_JustifyByLetterSpacing : public cmpr_JustifyHorz {
public:
    // The target width becomes the composite's cell width; every row is spread.
    void Justify(gly_Glyph& composite) override;
    void VisitColumn(gly_GlyphColumn& column) override;
    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    void VisitRow(gly_RowGlyph& row) override;
    virtual int CountGaps(const gly_Glyph& row) const;
    virtual bool IsGapChar(std::uint8_t) const { return true; }

protected:
    void MoveRight(gly_Glyph& glyph, int gaps) const;
};

// Spreads the free width over the spaces (and carriage returns) of each row, not counting those
// at its end.
class cmpr_JustifyByWordSpacing : public cmpr_JustifyByLetterSpacing {
public:
    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    int CountGaps(const gly_Glyph& row) const override;
    bool IsGapChar(std::uint8_t character) const override;

private:
    std::uint8_t m_gapChar = ' ';
};

// The no-op vertical justifier.
class cmpr_JustifyVert {
public:
    cmpr_JustifyVert() = default;
    cmpr_JustifyVert(const cmpr_JustifyVert&) = delete;
    cmpr_JustifyVert& operator=(const cmpr_JustifyVert&) = delete;
    virtual ~cmpr_JustifyVert() = default;
    virtual void Justify(gly_Glyph&) {}
};

// Spreads the space below the column's ink evenly between its rows.
class cmpr_JustifyVertByRowSpacing : public cmpr_JustifyVert {
public:
    void Justify(gly_Glyph& column) override;
};

class cmpr_JustifyFactory {
public:
    // 1 letter spacing, 2 word spacing, else none.
    static std::unique_ptr<cmpr_JustifyHorz> CreateHorz(std::int32_t mode);
    // 1 row spacing, else none.
    static std::unique_ptr<cmpr_JustifyVert> CreateVert(std::int32_t mode);
};
