// The content repository's graphic and title-text classes as the document model calls them. The
// repository's rep_GraphicObject and rep_TextObject fulfil these interfaces and install their
// makers with the document model's object resource (mre_SetClassMaker) when the repository starts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"

class gel_GraphicElement;
class gly_GlyphColumn;
class mat_Matrix2d;
class rep_GraphicObject;

// Walks the drawing of a graphic: the graphic object once, then each of its elements in list
// order. The visits do nothing unless a visitor overrides them.
class rep_GraphicObjectVisitor : public prs_PersistentObjectVisitor {
public:
    ~rep_GraphicObjectVisitor() override = default;

    virtual void VisitGraphicObject(rep_GraphicObject&) {}
    virtual void VisitGraphicElement(gel_GraphicElement&) {}
    // An element drawn through a matrix that places it (the outlines and underlines of text).
    virtual void VisitPlacedElement(gel_GraphicElement&, const mat_Matrix2d&) {}
};

// The persistent object of a graphic (type 8cdb4956-4772-11d2-a9e0-00104b369074): a list of
// graphic elements and an optional colour table of its own.
class rep_GraphicObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_GraphicObject() override = default;

    using prs_PersistentObject::Accept;

    virtual std::int32_t GetElementCount() const = 0;
    // Appends a new empty element, which the object owns, and answers it; null when it cannot.
    virtual gel_GraphicElement* AddElement() = 0;
    // VisitGraphicObject with this object, then VisitGraphicElement with each element in list
    // order; the children are not walked.
    virtual void Accept(rep_GraphicObjectVisitor& visitor) = 0;
    // Replaces the object's own colour table (32-bit colours, red in the lowest byte); an empty
    // optional leaves the object without one.
    virtual void SetRasterData(std::optional<std::vector<std::uint32_t>> table) = 0;
    // The object's own colour table; null when it has none.
    virtual const std::vector<std::uint32_t>* GetRasterData() const = 0;
    // The content pack whose broker server owns the object; the null GUID when its broker is not
    // a content pack's.
    virtual typ_GUID GetContentPackId() const = 0;
    // Whether the object is composed text that fitted its box; false for plain graphics.
    virtual bool GetFitFlag() const { return false; }
    // The flattened copy the view draws in place of the graphic (a text made from it); owned by
    // the object, null when it has none.
    virtual prs_PersistentObject* GetFlattenedCopy() const { return nullptr; }

protected:
    rep_GraphicObject(const rep_GraphicObject& other) = default;
};

// The persistent object of a title text (type 8cdb4957-4772-11d2-a9e0-00104b369074). It keeps
// composed glyphs, built again from its text properties when it is marked for composing.
class rep_TextObject : public rep_GraphicObject {
public:
    using rep_GraphicObject::rep_GraphicObject;
    ~rep_TextObject() override = default;

    // Makes the next Compose (or the next request for the glyphs) compose again.
    virtual void MarkForCompose() = 0;
    // Rebuilds the composed glyphs when marked, and clears the mark.
    virtual void Compose() = 0;
    // The composed glyph tree, composed first when marked; owned by the object, null when it has
    // none.
    virtual gly_GlyphColumn* GetGlyph() = 0;
    // The height of the composed text's ink, in page units; 0 before composing or without text.
    virtual std::int32_t GetComposedExtent() const { return 0; }

protected:
    rep_TextObject(const rep_TextObject& other) = default;
};

// A visitor that takes a text object whole: each visitor decides what the graphic walk's visits
// do, and what it does with a text.
class rep_TextObjectVisitor : public rep_GraphicObjectVisitor {
public:
    void VisitGraphicObject(rep_GraphicObject& object) override = 0;
    void VisitGraphicElement(gel_GraphicElement& element) override = 0;
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& placing) override = 0;
    virtual void VisitText(rep_TextObject& text) = 0;
};
