#include "repository/rep/graphic.h"

#include <algorithm>
#include <new>

#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "repository/rep/brokerserver.h"

rep_GraphicObjectImpl::rep_GraphicObjectImpl(const typ_GUID& typeId, bool autoId)
    : rep_GraphicObject(typeId, autoId) {}

rep_GraphicObjectImpl::rep_GraphicObjectImpl(const rep_GraphicObjectImpl& other)
    : rep_GraphicObject(other), m_table(other.m_table) {
    m_elements.reserve(other.m_elements.size());
    for (const auto& element : other.m_elements) {
        auto copy = element->Clone();
        if (!copy)
            throw std::bad_alloc();
        m_elements.push_back(std::move(copy));
    }
}

rep_GraphicObjectImpl::~rep_GraphicObjectImpl() = default;

std::unique_ptr<prs_PersistentObject> rep_GraphicObjectImpl::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new rep_GraphicObjectImpl(*this));
}

void rep_GraphicObjectImpl::Accept(prs_PersistentObjectVisitor& visitor) {
    if (auto* graphicVisitor = dynamic_cast<rep_GraphicObjectVisitor*>(&visitor))
        Accept(*graphicVisitor);
    else
        prs_PersistentObject::Accept(visitor);
}

void rep_GraphicObjectImpl::Accept(rep_GraphicObjectVisitor& visitor) {
    visitor.VisitGraphicObject(*this);
    for (const auto& element : m_elements)
        visitor.VisitGraphicElement(*element);
}

std::int32_t rep_GraphicObjectImpl::GetElementCount() const {
    return static_cast<std::int32_t>(m_elements.size());
}

gel_GraphicElement* rep_GraphicObjectImpl::AddElement() {
    return AddElement(nullptr, nullptr);
}

gel_GraphicElement*
rep_GraphicObjectImpl::AddElement(std::unique_ptr<gel_PrimitiveCommand> geometry,
                                  std::unique_ptr<gel_ElementRecord> record) {
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::move(geometry));
    element->SetRecord(std::move(record));
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

gel_GraphicElement* rep_GraphicObjectImpl::GetElement(std::int32_t index) const {
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)].get();
}

void rep_GraphicObjectImpl::ClearElements() {
    m_elements.clear();
}

void rep_GraphicObjectImpl::SetRasterData(std::optional<std::vector<std::uint32_t>> table) {
    m_table = std::move(table);
}

const std::vector<std::uint32_t>* rep_GraphicObjectImpl::GetRasterData() const {
    return m_table ? &*m_table : nullptr;
}

void rep_GraphicObjectImpl::SetFlattenedCopy(std::unique_ptr<prs_PersistentObject> copy) {
    m_flattened = std::move(copy);
}

typ_GUID rep_GraphicObjectImpl::GetContentPackId() const {
    const prs_Broker* broker = GetBroker();
    const auto* server =
        broker ? dynamic_cast<const rep_BrokerServer*>(broker->GetServer()) : nullptr;
    const rep_ContentPackScope* pack = server ? server->GetContentPack() : nullptr;
    return pack ? pack->GetPackId() : typ_GUID();
}

const img_ImageFile* rep_GetRasterImageData::Extract(rep_GraphicObject& graphic) {
    m_image = nullptr;
    graphic.Accept(*this);
    return m_image;
}

void rep_GetRasterImageData::VisitGraphicElement(gel_GraphicElement& element) {
    if (!m_image)
        m_image = gel_GetRasterImageData().Run(element);
}

void rep_ReadUniqueColorVisitor::VisitGraphicElement(gel_GraphicElement& element) {
    const gel_ElementRecord* record = element.GetRecord();
    if (!record)
        return;
    for (const gel_ColorPair& pair : record->colors) {
        AddIndex(pair.fillIndex);
        AddIndex(pair.penIndex);
    }
}

void rep_ReadUniqueColorVisitor::AddIndex(std::uint16_t index) {
    if (std::find(m_indices.begin(), m_indices.end(), index) == m_indices.end())
        m_indices.push_back(index);
}
