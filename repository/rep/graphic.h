// The repository's graphic object (a list of drawings and an optional colour table) and the
// visitors that read its elements.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/gel/element.h"
#include "repository/rep/graphicobject.h"

class gel_PrimitiveCommand;
class img_ImageFile;

// The body shared by graphics and texts (Base is rep_GraphicObject or rep_TextObject): it owns its
// elements, its colour table and the flattened copy the view draws. Copies are deep: every
// element is cloned and the colour table copied; the flattened copy stays behind.
template <class Base>
class rep_GraphicBody : public Base {
public:
    rep_GraphicBody(const typ_GUID& typeId, bool autoId);
    rep_GraphicBody(const rep_GraphicBody& other);
    rep_GraphicBody& operator=(const rep_GraphicBody&) = delete;
    ~rep_GraphicBody() override;

    // A rep_GraphicObjectVisitor gets the graphic's own walk; any other visitor the walk of a
    // persistent object.
    void Accept(prs_PersistentObjectVisitor& visitor) override;
    void Accept(rep_GraphicObjectVisitor& visitor) override;

    std::int32_t GetElementCount() const override;
    gel_GraphicElement* AddElement() override;
    // Appends an element that takes the geometry and the record (either may be null).
    gel_GraphicElement* AddElement(std::unique_ptr<gel_PrimitiveCommand> geometry,
                                   std::unique_ptr<gel_ElementRecord> record);
    // Null outside 0 .. count - 1.
    gel_GraphicElement* GetElement(std::int32_t index) const;
    void ClearElements();

    void SetRasterData(std::optional<std::vector<std::uint32_t>> table) override;
    const std::vector<std::uint32_t>* GetRasterData() const override;
    void FreeRasterData() { m_table.reset(); }

    // Replaces the flattened copy; the object owns it.
    void SetFlattenedCopy(std::unique_ptr<prs_PersistentObject> copy);
    prs_PersistentObject* GetFlattenedCopy() const override { return m_flattened.get(); }

    typ_GUID GetContentPackId() const override;
    bool GetFitFlag() const override { return false; }

private:
    std::vector<std::unique_ptr<gel_GraphicElement>> m_elements;
    std::optional<std::vector<std::uint32_t>> m_table;
    std::unique_ptr<prs_PersistentObject> m_flattened;
};

extern template class rep_GraphicBody<rep_GraphicObject>;
extern template class rep_GraphicBody<rep_TextObject>;

class rep_GraphicObjectImpl : public rep_GraphicBody<rep_GraphicObject> {
public:
    using rep_GraphicBody::rep_GraphicBody;
    std::unique_ptr<prs_PersistentObject> Clone() const override;
};

// Finds the first raster image among a graphic's elements.
class rep_GetRasterImageData : public rep_GraphicObjectVisitor {
public:
    // The image (owned by its element), or null when no element holds one.
    const img_ImageFile* Extract(rep_GraphicObject& graphic);
    void VisitGraphicElement(gel_GraphicElement& element) override;

private:
    const img_ImageFile* m_image = nullptr;
};

// Collects the distinct colour indices that the element records name, in first-seen order (the
// fill index of a pair before its pen index).
class rep_ReadUniqueColorVisitor : public rep_GraphicObjectVisitor {
public:
    void VisitGraphicElement(gel_GraphicElement& element) override;
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d&) override {
        VisitGraphicElement(element);
    }
    const std::vector<std::uint16_t>& GetIndices() const { return m_indices; }

private:
    void AddIndex(std::uint16_t index);

    std::vector<std::uint16_t> m_indices;
};
