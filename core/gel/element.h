// A graphic element: the device-independent drawing of one part of a clip-art picture or of a
// glyph outline, as a list of primitives plus an optional record that says how it is painted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/mat/rect.h"

class gel_PrimitiveCommand;
class gel_Visitor;

// The colour-table entries of one colour set of an element.
struct gel_ColorPair {
    std::uint16_t fillIndex = 0;
    std::uint16_t penIndex = 0;

    friend bool operator==(const gel_ColorPair&, const gel_ColorPair&) = default;
};

// How an element is painted; the indices refer to the colour table of the object that owns the
// element. A new record has width 1, both flags clear and one pair (0, 0).
struct gel_ElementRecord {
    std::int16_t penWidth = 1;
    std::uint8_t fill = 0;   // non-zero: the element is filled
    std::uint8_t stroke = 0; // non-zero: the element is outlined
    std::vector<gel_ColorPair> colors{gel_ColorPair{}};

    friend bool operator==(const gel_ElementRecord&, const gel_ElementRecord&) = default;
};

// Owns its primitive list (a gel_pcComplex, or the single primitive when only one was built)
// and its record; either may be absent.
class gel_GraphicElement {
public:
    gel_GraphicElement();
    gel_GraphicElement(const gel_GraphicElement&) = delete;
    gel_GraphicElement& operator=(const gel_GraphicElement&) = delete;
    virtual ~gel_GraphicElement();

    // A deep copy of record and list; null when memory runs out.
    virtual std::unique_ptr<gel_GraphicElement> Clone() const;

    // Both answer the previous value, which the caller now owns.
    std::unique_ptr<gel_PrimitiveCommand> SetPrimitives(std::unique_ptr<gel_PrimitiveCommand> list);
    std::unique_ptr<gel_ElementRecord> SetRecord(std::unique_ptr<gel_ElementRecord> record);

    // VisitElement with the element, VisitRecord with the record when there is one, then the
    // visitor is passed to the list.
    void Accept(gel_Visitor& visitor);
    // The bounds of every point of the list (Bezier control points included); false, with out
    // unchanged, when the list holds no point.
    bool GetBounds(doc_RectF& out);

    gel_PrimitiveCommand* GetPrimitives() { return m_list.get(); }
    const gel_PrimitiveCommand* GetPrimitives() const { return m_list.get(); }
    gel_ElementRecord* GetRecord() { return m_record ? &*m_record : nullptr; }
    const gel_ElementRecord* GetRecord() const { return m_record ? &*m_record : nullptr; }

    // A byte for cached bounds; cleared whenever the list is replaced or the element remapped.
    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }

private:
    std::unique_ptr<gel_PrimitiveCommand> m_list;
    std::optional<gel_ElementRecord> m_record; // held in place: a repaint reads it per element
    std::uint8_t m_flags = 0;
};

// Asks the memory, without waiting, for the blocks a walk of the elements reads (each element,
// its record's colours, its primitives and their points), one level of pointers at a time: the
// blocks of a level arrive together, where the walk itself would wait for them one by one.
void gel_PrefetchElements(std::span<const std::unique_ptr<gel_GraphicElement>> elements);
