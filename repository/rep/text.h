// The repository's title-text object, its flattened copy for drawing, and the wrapping of the
// texts of a site.
#pragma once

#include <cstdint>
#include <memory>

#include "repository/rep/graphic.h"

class gly_GlyphColumn;

// A text laid out into a glyph column: from its text properties by the text composer, or, when
// it is made of outlines, from its first element. Composes again after any change of a property
// other than "originalwidth" and "originalheight", which composing itself sets.
class rep_TextObjectImpl : public rep_GraphicBody<rep_TextObject> {
public:
    rep_TextObjectImpl(const typ_GUID& typeId, bool autoId);
    // Deep, with a fresh glyph column and to be composed.
    rep_TextObjectImpl(const rep_TextObjectImpl& other);
    ~rep_TextObjectImpl() override;

    std::unique_ptr<prs_PersistentObject> Clone() const override;
    // A rep_GraphicObjectVisitor visits the object, then renders the glyph into the visitor;
    // elements are not walked.
    void Accept(prs_PersistentObjectVisitor& visitor) override;
    void Accept(rep_GraphicObjectVisitor& visitor) override;

    bool SetQuantity(std::string_view name, const xtp_Quantity& quantity) override;
    bool SetProperty(std::string_view name, const xtp_Property& property) override;
    // "originalwidth" and "originalheight" are read after composing.
    bool GetQuantity(std::string_view name, xtp_Quantity& out) const override;
    bool GetProperty(std::string_view name, xtp_Property& out) const override;

    void MarkForCompose() override { m_dirty = true; }
    // Only when marked.
    void Compose() override;
    bool IsDirty() const { return m_dirty; }
    // Composed first when marked; null when there is none.
    gly_GlyphColumn* GetGlyph();
    bool GetFitFlag() const override { return m_fit; }
    virtual std::int32_t GetKind() const { return 200; }
    std::int32_t GetComposedExtent() const override { return m_extent; }

private:
    std::unique_ptr<gly_GlyphColumn> m_glyph;
    bool m_dirty = true;
    bool m_fit = false;
    std::int32_t m_extent = 0;
};

// A new text object holding the source's drawings as one element (the first element's record,
// every geometry in order) with its position, original size and its parent's "cutout"; null when
// it cannot be made.
std::unique_ptr<rep_TextObjectImpl> rep_MakeFlattenedTextCopy(rep_GraphicObject& source);

// Sets the wrapping size of the texts of a site from the site's placement.
class rep_TextSetWrapWidthAndHeight {
public:
    // Every text child gets the wrap size of one placement, made for the first of them.
    void DoSite(prs_PersistentObject& site);

private:
    std::int32_t m_reserved = 0;
};
