/*
 * Implements the element list, colour table and pack lookup shared by graphics and texts, plus two
 * visitors that read elements. Accept drives the visitors: it presents the object first and then
 * its elements in list order, and a visitor gathers its result in its own members as the walk goes
 * on. The template bodies live here, so the two instantiations below are the ones other files can
 * link against.
 */
#include "repository/rep/graphic.h"

#include <algorithm>
#include <new>

#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "repository/rep/brokerserver.h"

template <class Base>
rep_GraphicBody<Base>::rep_GraphicBody(const typ_GUID& typeId, bool autoId)
    : Base(typeId, autoId) {}

// The flattened copy isn't in the initialiser list, so the new object starts without one. If a
// clone comes back null the constructor throws, and the elements copied so far are released with
// the vector.
template <class Base>
rep_GraphicBody<Base>::rep_GraphicBody(const rep_GraphicBody& other)
    : Base(other), m_table(other.m_table) {
    m_elements.reserve(other.m_elements.size());
    for (const auto& element : other.m_elements) {
        auto copy = element->Clone();
        if (!copy)
            throw std::bad_alloc();
        m_elements.push_back(std::move(copy));
    }
}

template <class Base>
rep_GraphicBody<Base>::~rep_GraphicBody() = default;

template <class Base>
void rep_GraphicBody<Base>::Accept(prs_PersistentObjectVisitor& visitor) {
    // The visitor's run-time type picks the walk. The fallback names its base class explicitly,
    // which bypasses virtual dispatch and so can't come back into this override.
    if (auto* graphicVisitor = dynamic_cast<rep_GraphicObjectVisitor*>(&visitor))
        Accept(*graphicVisitor);
    else
        this->prs_PersistentObject::Accept(visitor);
}

template <class Base>
void rep_GraphicBody<Base>::Accept(rep_GraphicObjectVisitor& visitor) {
    visitor.VisitGraphicObject(*this);
    // The elements' blocks are fetched a few elements at a time, few enough that they are still
    // in the cache when their turn comes.
    constexpr std::size_t kPrefetched = 16;
    const std::span<const std::unique_ptr<gel_GraphicElement>> elements(m_elements);
    // With 40 elements the windows start at 0, 16 and 32 and hold 16, 16 and 8; std::min keeps the
    // last one inside the span. The span looks directly into m_elements, so a visitor must not add
    // or clear elements during the walk.
    for (std::size_t first = 0; first < elements.size(); first += kPrefetched) {
        const auto window = elements.subspan(first, std::min(kPrefetched, elements.size() - first));
        gel_PrefetchElements(window);
        for (const auto& element : window)
            visitor.VisitGraphicElement(*element);
    }
}

template <class Base>
std::int32_t rep_GraphicBody<Base>::GetElementCount() const {
    return static_cast<std::int32_t>(m_elements.size());
}

template <class Base>
gel_GraphicElement* rep_GraphicBody<Base>::AddElement() {
    return AddElement(std::unique_ptr<gel_PrimitiveCommand>(), nullptr);
}

template <class Base>
gel_GraphicElement*
rep_GraphicBody<Base>::AddElement(std::unique_ptr<gel_PrimitiveCommand> geometry,
                                  std::unique_ptr<gel_ElementRecord> record) {
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::move(geometry));
    element->SetRecord(std::move(record));
    m_elements.push_back(std::move(element));
    // The pointer survives later additions, because a growing vector moves the unique_ptrs and not
    // the elements. It ends with ClearElements or the object.
    return m_elements.back().get();
}

template <class Base>
gel_GraphicElement* rep_GraphicBody<Base>::GetElement(std::int32_t index) const {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)].get();
}

template <class Base>
void rep_GraphicBody<Base>::ClearElements() {
    m_elements.clear();
}

template <class Base>
void rep_GraphicBody<Base>::SetRasterData(std::optional<std::vector<std::uint32_t>> table) {
    m_table = std::move(table);
}

template <class Base>
const std::vector<std::uint32_t>* rep_GraphicBody<Base>::GetRasterData() const {
    // A table that is present but empty still gives a non-null pointer; null means no table at
    // all.
    return m_table ? &*m_table : nullptr;
}

template <class Base>
void rep_GraphicBody<Base>::SetFlattenedCopy(std::unique_ptr<prs_PersistentObject> copy) {
    m_flattened = std::move(copy);
}

template <class Base>
typ_GUID rep_GraphicBody<Base>::GetContentPackId() const {
    // A missing broker, a server of another kind or a server without a pack each leads to the null
    // GUID.
    const prs_Broker* broker = this->GetBroker();
    const auto* server =
        broker ? dynamic_cast<const rep_BrokerServer*>(broker->GetServer()) : nullptr;
    const rep_ContentPackScope* pack = server ? server->GetContentPack() : nullptr;
    return pack ? pack->GetPackId() : typ_GUID();
}

template class rep_GraphicBody<rep_GraphicObject>;
template class rep_GraphicBody<rep_TextObject>;

std::unique_ptr<prs_PersistentObject> rep_GraphicObjectImpl::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new rep_GraphicObjectImpl(*this));
}

const img_ImageFile* rep_GetRasterImageData::Extract(rep_GraphicObject& graphic) {
    // Clears the last result so that one visitor can be used for several graphics.
    m_image = nullptr;
    graphic.Accept(*this);
    return m_image;
}

void rep_GetRasterImageData::VisitGraphicElement(gel_GraphicElement& element) {
    // The walk can't be stopped early, so elements after the first hit are still visited but not
    // searched.
    if (!m_image)
        m_image = gel_GetRasterImageData().Run(element);
}

void rep_ReadUniqueColorVisitor::VisitGraphicElement(gel_GraphicElement& element) {
    const gel_ElementRecord* record = element.GetRecord();
    if (!record)
        return;
    // Pairs (fill 3, pen 1) and (fill 1, pen 7) give 3, 1, 7. The list isn't cleared between
    // walks, so one visitor can gather indices over several graphics.
    for (const gel_ColorPair& pair : record->colors) {
        AddIndex(pair.fillIndex);
        AddIndex(pair.penIndex);
    }
}

void rep_ReadUniqueColorVisitor::AddIndex(std::uint16_t index) {
    // A linear search keeps the first-seen order, which sorting would lose.
    if (std::find(m_indices.begin(), m_indices.end(), index) == m_indices.end())
        m_indices.push_back(index);
}
