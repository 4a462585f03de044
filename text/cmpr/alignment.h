// Alignment of a composed glyph's children within its cell, and of its content as a whole.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mat/point.h"

class gly_Glyph;

// Modes: 0 none, 1 left (top), 2 right (bottom), 3 centre.
class cmpr_Alignment {
public:
    cmpr_Alignment(std::int32_t childHorizontal, std::int32_t childVertical,
                   std::int32_t selfHorizontal, std::int32_t selfVertical)
        : m_childHorizontal(childHorizontal), m_childVertical(childVertical),
          m_selfHorizontal(selfHorizontal), m_selfVertical(selfVertical) {}
    cmpr_Alignment(const cmpr_Alignment&) = delete;
    cmpr_Alignment& operator=(const cmpr_Alignment&) = delete;
    virtual ~cmpr_Alignment() = default;

    // Moves every child by the self offset plus its own offset, then gives the composite the
    // united ink box of its children. Nothing for a composite without children.
    virtual void Align(gly_Glyph& composite);
    // Both from metrics moved to the glyphs' positions.
    virtual Point2<float> ChildOffset(const gly_Glyph& composite, const gly_Glyph& child) const;
    virtual Point2<float> SelfOffset(const gly_Glyph& composite) const;

private:
    std::int32_t m_childHorizontal;
    std::int32_t m_childVertical;
    std::int32_t m_selfHorizontal;
    std::int32_t m_selfVertical;
};

class cmpr_AlignmentFactory {
public:
    static std::unique_ptr<cmpr_Alignment> Create(std::int32_t childHorizontal,
                                                  std::int32_t childVertical,
                                                  std::int32_t selfHorizontal,
                                                  std::int32_t selfVertical);
};

// Moves a glyph and its whole subtree.
void cmpr_MoveGlyph(gly_Glyph& glyph, float dx, float dy);
