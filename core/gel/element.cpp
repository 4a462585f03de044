/*
 * Copies, replaces, visits and measures one graphic element, whose list and record may each be
 * absent. Walks go through Accept, which hands the visitor first the element, then the record and
 * list as they stand after that call, so a visitor may replace both in VisitElement. GetBounds
 * sends its visitor to the list alone.
 */
#include "core/gel/element.h"

#include "core/gel/primitives.h"
#include "core/gel/visitor.h"

#include <new>

gel_GraphicElement::gel_GraphicElement() = default;
gel_GraphicElement::~gel_GraphicElement() = default;

std::unique_ptr<gel_GraphicElement> gel_GraphicElement::Clone() const {
    try {
        auto copy = std::make_unique<gel_GraphicElement>();
        copy->m_record = m_record;
        if (m_list) {
            copy->m_list = m_list->Clone();
            if (!copy->m_list)
                return nullptr;
        }
        // Copied directly, since SetPrimitives would clear them.
        copy->m_flags = m_flags;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<gel_PrimitiveCommand>
gel_GraphicElement::SetPrimitives(std::unique_ptr<gel_PrimitiveCommand> list) {
    // The flags describe the old list's bounds, so they go with it.
    m_flags = 0;
    m_list.swap(list);
    return list;
}

std::unique_ptr<gel_ElementRecord>
gel_GraphicElement::SetRecord(std::unique_ptr<gel_ElementRecord> record) {
    std::unique_ptr<gel_ElementRecord> previous;
    // The allocation comes before the move, so a bad_alloc here leaves the current record intact.
    if (m_record)
        previous = std::make_unique<gel_ElementRecord>(std::move(*m_record));
    if (record)
        m_record = std::move(*record);
    else
        m_record.reset();
    return previous;
}

void gel_GraphicElement::Accept(gel_Visitor& visitor) {
    visitor.VisitElement(*this);
    if (m_record)
        visitor.VisitRecord(*m_record);
    if (m_list)
        m_list->Accept(visitor);
}

bool gel_GraphicElement::GetBounds(doc_RectF& out) {
    if (!m_list)
        return false;
    gel_geBounds bounds;
    m_list->Accept(bounds);
    if (!bounds.HasPoints())
        return false;
    out = bounds.GetBounds();
    return true;
}

void gel_PrefetchElements(std::span<const std::unique_ptr<gel_GraphicElement>> elements) {
    for (const auto& element : elements)
        __builtin_prefetch(element.get());
    for (const auto& element : elements) {
        __builtin_prefetch(element->GetPrimitives());
        if (const gel_ElementRecord* record = element->GetRecord())
            __builtin_prefetch(record->colors.data());
    }
    // Depth is the outer loop: all elements request one level before any pointer of that level is
    // followed.
    for (int depth = 1; depth <= 3; ++depth) {
        for (const auto& element : elements) {
            if (const gel_PrimitiveCommand* list = element->GetPrimitives())
                list->Prefetch(depth);
        }
    }
}
