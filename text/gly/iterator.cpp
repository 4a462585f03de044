/*
 * Walks glyph trees without owning them, either along one composite's children or over the leaves
 * of a whole tree. The leaf walk keeps a stack of child iterators, one per composite on the
 * current path; First and Next change it and then let Descend settle on a leaf. Outline requests
 * go to the innermost iterator, which pairs the element with the translation that places it.
 */
#include "text/gly/iterator.h"

#include "core/mat/transform.h"
#include "text/gly/glyph.h"

namespace {

// The outline of a glyph placed at its position: the element of graphic-element data, with the
// translation from the data's origin to the position.
gel_GraphicElement* OutlineOf(gly_Glyph& glyph, mat_Matrix2d& matrix) {
    // Covers a glyph without data too, since casting a null pointer gives null.
    auto* data = dynamic_cast<gly_DataGraphicElement*>(glyph.GetData());
    if (!data)
        return nullptr;
    const Point2<float> origin = data->GetMetrics().GetOrigin();
    const Point2<float>& position = glyph.GetPosition();
    matrix.SetIdentity();
    // With the origin at (2, 20) and the position at (12, 30), the translation is (10, 10).
    matrix.SetTranslation(position.x - origin.x, position.y - origin.y);
    return data->GetGraphicElement();
}

} // namespace

gly_GlyphIteratorChar::gly_GlyphIteratorChar(gly_GlyphList& children)
    : m_children(&children), m_current(children.begin()) {}

void gly_GlyphIteratorChar::Next() {
    // Incrementing a list's end iterator is undefined, so a finished walk stays at the end.
    if (m_current != m_children->end())
        ++m_current;
}

gel_GraphicElement* gly_GlyphIteratorChar::CurrentOutline(mat_Matrix2d& matrix) const {
    gly_Glyph* item = CurrentItem();
    return item ? OutlineOf(*item, matrix) : nullptr;
}

gly_Glyph* gly_GlyphIteratorChar::CurrentItem() const {
    return IsDone() ? nullptr : m_current->get();
}

void gly_GlyphIteratorPreOrder::First() {
    // Dropping the old path lets a walk restart at any point.
    m_stack.clear();
    if (!m_root)
        return;
    std::unique_ptr<gly_GlyphIterator> top = m_root->CreateIterator(gly_kIteratorChildren);
    top->First();
    // An empty composite ends here, and so does a character as root: the root itself is never an
    // item.
    if (top->IsDone())
        return;
    m_stack.push_back(std::move(top));
    Descend();
}

void gly_GlyphIteratorPreOrder::Next() {
    if (m_stack.empty())
        return;
    m_stack.back()->Next();
    Descend();
}

// For a column of rows [a, b], [] and [c], stepping past b pops the first row and advances the
// column; the empty row is pushed, found done and popped; then the third row is pushed and the
// loop stops on c.
void gly_GlyphIteratorPreOrder::Descend() {
    while (!m_stack.empty()) {
        gly_GlyphIterator& top = *m_stack.back();
        if (top.IsDone()) {
            m_stack.pop_back();
            // Without this step the parent would still point at the finished composite and enter
            // it again.
            if (!m_stack.empty())
                m_stack.back()->Next(); // past the composite just finished
            continue;
        }
        gly_Glyph* item = top.CurrentItem();
        if (!item->IsComposite())
            return;
        std::unique_ptr<gly_GlyphIterator> inner = item->CreateIterator(gly_kIteratorChildren);
        inner->First();
        m_stack.push_back(std::move(inner));
    }
}

gel_GraphicElement* gly_GlyphIteratorPreOrder::CurrentOutline(mat_Matrix2d& matrix) const {
    return m_stack.empty() ? nullptr : m_stack.back()->CurrentOutline(matrix);
}

gly_Glyph* gly_GlyphIteratorPreOrder::CurrentItem() const {
    return m_stack.empty() ? nullptr : m_stack.back()->CurrentItem();
}

gly_GlyphIteratorFactory& gly_GlyphIteratorFactory::Instance() {
    static gly_GlyphIteratorFactory factory;
    return factory;
}

// The children kind gets null here as well; glyphs answer it themselves before asking the factory.
std::unique_ptr<gly_GlyphIterator> gly_GlyphIteratorFactory::CreateIterator(gly_Glyph* root,
                                                                            int kind) const {
    if (kind == gly_kIteratorPreOrder)
        return std::make_unique<gly_GlyphIteratorPreOrder>(root);
    return nullptr;
}
