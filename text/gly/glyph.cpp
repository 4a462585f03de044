/*
 * Implements the ownership, copying and visiting of the glyph tree. Composites move their children
 * in and out of a list of unique pointers, so a glyph handed over belongs to the list until a
 * Remove call passes it back or a Delete call destroys it. Cloning runs from the root down to each
 * character's outline data, and a failed copy at the bottom returns as null through every level.
 * Visitors are dispatched by node type, parents before children. Adding or removing children
 * leaves a composite's metrics as they were.
 */
#include "text/gly/glyph.h"

#include "core/gel/element.h"
#include "text/gly/iterator.h"
#include "text/gly/visitor.h"

// Traversing a tree does not come here: a character hands itself to the visitor, not its data.
void gly_Data::Accept(gly_Visitor& visitor) {
    visitor.VisitData(*this);
}

gly_DataGraphicElement::gly_DataGraphicElement(const gly_Metrics& metrics,
                                               std::unique_ptr<gel_GraphicElement> element)
    : m_metrics(metrics), m_element(std::move(element)) {}

// Defined here because the header only forward-declares gel_GraphicElement, and destroying the
// unique pointer needs the complete type.
gly_DataGraphicElement::~gly_DataGraphicElement() = default;

std::unique_ptr<gly_Data> gly_DataGraphicElement::Clone() const {
    std::unique_ptr<gel_GraphicElement> element;
    if (m_element) {
        element = m_element->Clone();
        // An absent element is a valid state and copies as absent; null here means that an
        // existing element could not be copied.
        if (!element)
            return nullptr;
    }
    return std::make_unique<gly_DataGraphicElement>(m_metrics, std::move(element));
}

// The glyph is taken by value, so it is destroyed on return.
gly_Position gly_Glyph::AddFirst(std::unique_ptr<gly_Glyph>) {
    return std::nullopt;
}

gly_Position gly_Glyph::AddLast(std::unique_ptr<gly_Glyph>) {
    return std::nullopt;
}

gly_Position gly_Glyph::Insert(gly_Position position, std::unique_ptr<gly_Glyph>) {
    return position;
}

// Dereferences GetChildren, so a node without a child list must override this, as
// gly_CharacterGlyph does.
std::unique_ptr<gly_GlyphIterator> gly_Glyph::CreateIterator(int kind) {
    if (kind == gly_kIteratorChildren)
        return std::make_unique<gly_GlyphIteratorChar>(*GetChildren());
    return gly_GlyphIteratorFactory::Instance().CreateIterator(this, kind);
}

// The children are left out because copying them can fail, which a constructor has no result to
// report; CloneChildrenOf does that step.
gly_GlyphComposite::gly_GlyphComposite(const gly_GlyphComposite& other)
    : gly_Glyph(other), m_metrics(other.m_metrics) {}

// On failure the children copied so far stay in this composite; the Clone methods then discard the
// whole copy.
bool gly_GlyphComposite::CloneChildrenOf(const gly_GlyphComposite& other) {
    for (const auto& child : other.m_children) {
        std::unique_ptr<gly_Glyph> copy = child->Clone();
        if (!copy)
            return false;
        m_children.push_back(std::move(copy));
    }
    return true;
}

// The returned position stays valid while other entries come and go, and ends when its own entry
// is erased.
gly_Position gly_GlyphComposite::AddFirst(std::unique_ptr<gly_Glyph> glyph) {
    m_children.push_front(std::move(glyph));
    return m_children.begin();
}

gly_Position gly_GlyphComposite::AddLast(std::unique_ptr<gly_Glyph> glyph) {
    m_children.push_back(std::move(glyph));
    return std::prev(m_children.end());
}

std::unique_ptr<gly_Glyph> gly_GlyphComposite::RemoveFirst() {
    if (m_children.empty())
        return nullptr;
    std::unique_ptr<gly_Glyph> glyph = std::move(m_children.front());
    m_children.pop_front();
    return glyph;
}

std::unique_ptr<gly_Glyph> gly_GlyphComposite::RemoveLast() {
    if (m_children.empty())
        return nullptr;
    std::unique_ptr<gly_Glyph> glyph = std::move(m_children.back());
    m_children.pop_back();
    return glyph;
}

// A position must come from this composite's own list. No position and the end position both
// answer null; after a removal the position must not be used again.
std::unique_ptr<gly_Glyph> gly_GlyphComposite::Remove(gly_Position position) {
    if (!position || *position == m_children.end())
        return nullptr;
    std::unique_ptr<gly_Glyph> glyph = std::move(**position);
    m_children.erase(*position);
    return glyph;
}

// Swapping moves the list nodes without touching the glyphs, so positions of entries taken earlier
// now refer to the returned list.
gly_GlyphList gly_GlyphComposite::RemoveAll() {
    gly_GlyphList children;
    children.swap(m_children);
    return children;
}

void gly_GlyphComposite::DeleteFirst() {
    if (!m_children.empty())
        m_children.pop_front();
}

void gly_GlyphComposite::DeleteLast() {
    if (!m_children.empty())
        m_children.pop_back();
}

void gly_GlyphComposite::Delete(gly_Position position) {
    if (position && *position != m_children.end())
        m_children.erase(*position);
}

gly_Position gly_GlyphComposite::Insert(gly_Position position, std::unique_ptr<gly_Glyph> glyph) {
    return m_children.insert(position ? *position : m_children.end(), std::move(glyph));
}

// A visitor must not remove the child being traversed, since the loop still needs that entry to
// step to the next.
void gly_GlyphComposite::Traverse(gly_Visitor& visitor) {
    Accept(visitor);
    for (const auto& child : m_children)
        child->Traverse(visitor);
}

void gly_RowGlyph::Accept(gly_Visitor& visitor) {
    visitor.VisitRow(*this);
}

std::unique_ptr<gly_Glyph> gly_RowGlyph::Clone() const {
    // Uses new because the copy constructor is private and out of reach of make_unique.
    std::unique_ptr<gly_RowGlyph> copy(new gly_RowGlyph(*this));
    return copy->CloneChildrenOf(*this) ? std::move(copy) : nullptr;
}

void gly_GlyphColumn::Accept(gly_Visitor& visitor) {
    visitor.VisitColumn(*this);
}

std::unique_ptr<gly_Glyph> gly_GlyphColumn::Clone() const {
    std::unique_ptr<gly_GlyphColumn> copy(new gly_GlyphColumn(*this));
    return copy->CloneChildrenOf(*this) ? std::move(copy) : nullptr;
}

gly_CharacterGlyph::gly_CharacterGlyph(std::uint8_t character, std::unique_ptr<gly_Data> data)
    : m_character(character), m_data(std::move(data)) {
    // Tests the member, as the parameter is already moved from. Without data the position keeps
    // its default.
    if (m_data)
        SetPosition(m_data->GetMetrics().GetOrigin());
}

gly_CharacterGlyph::~gly_CharacterGlyph() = default;

// There is no child list to walk, so the children kind gets the base iterator, which is done from
// the start.
std::unique_ptr<gly_GlyphIterator> gly_CharacterGlyph::CreateIterator(int kind) {
    if (kind == gly_kIteratorChildren)
        return std::make_unique<gly_GlyphIterator>();
    return gly_GlyphIteratorFactory::Instance().CreateIterator(this, kind);
}

void gly_CharacterGlyph::Accept(gly_Visitor& visitor) {
    visitor.VisitCharacter(*this);
}

void gly_CharacterGlyph::Traverse(gly_Visitor& visitor) {
    visitor.VisitCharacter(*this);
}

std::unique_ptr<gly_Glyph> gly_CharacterGlyph::Clone() const {
    std::unique_ptr<gly_Data> data;
    if (m_data) {
        data = m_data->Clone();
        if (!data)
            return nullptr;
    }
    auto copy = std::make_unique<gly_CharacterGlyph>(m_character, std::move(data));
    // The constructor put the copy at its data's origin; this restores where the glyph had been
    // moved to.
    copy->SetPosition(GetPosition());
    return copy;
}

const gly_Metrics& gly_CharacterGlyph::GetMetrics() const {
    // Shared by all characters without data, so that the returned reference outlives the call.
    static const gly_Metrics kNone;
    return m_data ? m_data->GetMetrics() : kNone;
}

void gly_CharacterGlyph::SetMetrics(const gly_Metrics& metrics) {
    if (m_data)
        m_data->SetMetrics(metrics);
}

std::unique_ptr<gly_Data> gly_CharacterGlyph::CloneData() const {
    return m_data ? m_data->Clone() : nullptr;
}

// The clone is made before the old data is released, so a glyph's own data may be passed. The
// position is not reset to the new data's origin.
void gly_CharacterGlyph::SetData(const gly_Data& data) {
    m_data = data.Clone();
}
