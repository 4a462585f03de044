// Iterators over glyph trees: the empty iterator, the walk over one composite's children, the
// depth-first walk over the leaves of a tree, and the factory that makes the latter.
#pragma once

#include <deque>
#include <memory>

#include "text/gly/glyph.h"

class gel_GraphicElement;
class mat_Matrix2d;

// As a concrete object, the empty iterator: always done, with no current item.
class gly_GlyphIterator {
public:
    gly_GlyphIterator() = default;
    gly_GlyphIterator(const gly_GlyphIterator&) = delete;
    gly_GlyphIterator& operator=(const gly_GlyphIterator&) = delete;
    virtual ~gly_GlyphIterator() = default;

    virtual void First() {}
    virtual bool IsDone() const { return true; }
    virtual void Next() {}
    // The current glyph's outline element, with matrix set to the translation that moves its
    // metrics' origin onto the glyph's position; null (matrix untouched) when it has none.
    virtual gel_GraphicElement* CurrentOutline(mat_Matrix2d&) const { return nullptr; }
    virtual gly_Glyph* CurrentItem() const { return nullptr; }
};

// The direct children of one composite, in list order; the composite must outlive the walk.
class gly_GlyphIteratorChar : public gly_GlyphIterator {
public:
    explicit gly_GlyphIteratorChar(gly_GlyphList& children);

    void First() override { m_current = m_children->begin(); }
    bool IsDone() const override { return m_current == m_children->end(); }
    void Next() override;
    gel_GraphicElement* CurrentOutline(mat_Matrix2d& matrix) const override;
    gly_Glyph* CurrentItem() const override;

private:
    gly_GlyphList* m_children; // not owned; the composite's list
    gly_GlyphList::iterator m_current;
};

// The leaves of a whole tree, depth first; composites are never items. Done until First.
class gly_GlyphIteratorPreOrder : public gly_GlyphIterator {
public:
    explicit gly_GlyphIteratorPreOrder(gly_Glyph* root) : m_root(root) {}

    void First() override;
    bool IsDone() const override { return m_stack.empty(); }
    void Next() override;
    gel_GraphicElement* CurrentOutline(mat_Matrix2d& matrix) const override;
    gly_Glyph* CurrentItem() const override;

private:
    // From the innermost iterator's current item down to the first leaf, passing over empty
    // composites and popping finished levels; the stack is empty when no leaf remains.
    void Descend();

    gly_Glyph* m_root;                                      // not owned; outlives the walk
    std::deque<std::unique_ptr<gly_GlyphIterator>> m_stack; // one per composite on the path
};

// A stateless process-wide factory.
class gly_GlyphIteratorFactory {
public:
    static gly_GlyphIteratorFactory& Instance();

    // Kind 1: a pre-order walk over root, owned by the caller; null for every other kind.
    std::unique_ptr<gly_GlyphIterator> CreateIterator(gly_Glyph* root, int kind) const;

private:
    gly_GlyphIteratorFactory() = default;
};
