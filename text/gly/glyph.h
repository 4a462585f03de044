// The glyph tree of effect text: columns of rows of character glyphs, each character owning the
// outline of one character as a graphic element with its metrics.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>

#include "core/mat/point.h"
#include "text/gly/metrics.h"

class gel_GraphicElement;
class gly_GlyphComposite;
class gly_GlyphIterator;
class gly_Visitor;
class gly_Glyph;

using gly_GlyphList = std::list<std::unique_ptr<gly_Glyph>>;
// A handle on one entry of a composite's child list; empty where a glyph has no list.
using gly_Position = std::optional<gly_GlyphList::iterator>;

// Iterator kinds of CreateIterator.
inline constexpr int gly_kIteratorChildren = 0;
inline constexpr int gly_kIteratorPreOrder = 1;

// The outline data of a character glyph.
class gly_Data {
public:
    gly_Data() = default;
    gly_Data(const gly_Data&) = delete;
    gly_Data& operator=(const gly_Data&) = delete;
    virtual ~gly_Data() = default;

    virtual const gly_Metrics& GetMetrics() const = 0;
    virtual void SetMetrics(const gly_Metrics& metrics) = 0;
    // Null when copying fails.
    virtual std::unique_ptr<gly_Data> Clone() const = 0;
    // VisitData with this.
    virtual void Accept(gly_Visitor& visitor);
};

// Metrics and an outline element, which may be absent.
class gly_DataGraphicElement : public gly_Data {
public:
    gly_DataGraphicElement() = default;
    gly_DataGraphicElement(const gly_Metrics& metrics, std::unique_ptr<gel_GraphicElement> element);
    ~gly_DataGraphicElement() override;

    const gly_Metrics& GetMetrics() const override { return m_metrics; }
    void SetMetrics(const gly_Metrics& metrics) override { m_metrics = metrics; }
    // Deep-copies the element; null when the element cannot be copied.
    std::unique_ptr<gly_Data> Clone() const override;
    gel_GraphicElement* GetGraphicElement() const { return m_element.get(); }

private:
    gly_Metrics m_metrics;
    std::unique_ptr<gel_GraphicElement> m_element;
};

// A node of the tree. Its position is where the origin of its metrics lies in tree coordinates;
// its metrics stay in its own frame, so moving a glyph never touches them. Operations that only
// composites answer do nothing (or answer none) on characters and the other way round.
class gly_Glyph {
public:
    gly_Glyph() = default;
    gly_Glyph& operator=(const gly_Glyph&) = delete;
    virtual ~gly_Glyph() = default;

    virtual gly_GlyphComposite* GetComposite() { return nullptr; }
    virtual gly_GlyphComposite* IsComposite() { return nullptr; }
    // The list takes ownership; a character drops the glyph and answers no position.
    virtual gly_Position AddFirst(std::unique_ptr<gly_Glyph> glyph);
    virtual gly_Position AddLast(std::unique_ptr<gly_Glyph> glyph);
    // Unlinked children pass to the caller; null when the list is empty.
    virtual std::unique_ptr<gly_Glyph> RemoveFirst() { return nullptr; }
    virtual std::unique_ptr<gly_Glyph> RemoveLast() { return nullptr; }
    virtual std::unique_ptr<gly_Glyph> Remove(gly_Position) { return nullptr; }
    // Hands every child to the caller, in order.
    virtual gly_GlyphList RemoveAll() { return {}; }
    virtual void DeleteFirst() {}
    virtual void DeleteLast() {}
    virtual void Delete(gly_Position) {}
    virtual void DeleteAll() {}
    // Before the position (at the end for no position); a character answers the position given.
    virtual gly_Position Insert(gly_Position position, std::unique_ptr<gly_Glyph> glyph);
    virtual bool IsEmpty() const { return true; }
    virtual gly_GlyphList* GetChildren() { return nullptr; }
    virtual const gly_GlyphList* GetChildren() const { return nullptr; }
    // Kind 0 walks the children (an empty walk for a character), kind 1 the leaves of the whole
    // subtree; null for other kinds.
    virtual std::unique_ptr<gly_GlyphIterator> CreateIterator(int kind);
    virtual void Accept(gly_Visitor& visitor) = 0;
    // Accept, then every child's Traverse in order.
    virtual void Traverse(gly_Visitor& visitor) { Accept(visitor); }
    // Null when the data of a character cannot be copied.
    virtual std::unique_ptr<gly_Glyph> Clone() const = 0;
    virtual const gly_Metrics& GetMetrics() const = 0;
    virtual void SetMetrics(const gly_Metrics& metrics) = 0;
    const Point2<float>& GetPosition() const { return m_position; }
    void SetPosition(const Point2<float>& position) { m_position = position; }
    virtual std::uint8_t GetCharacter() const { return 0; }
    virtual void SetCharacter(std::uint8_t) {}
    virtual std::unique_ptr<gly_Data> CloneData() const { return nullptr; }
    virtual gly_Data* GetData() const { return nullptr; }
    // Keeps a copy of data; without data when copying fails.
    virtual void SetData(const gly_Data&) {}

protected:
    gly_Glyph(const gly_Glyph&) = default;

private:
    Point2<float> m_position;
};

// An ordered list of owned children and metrics of its own, kept by whoever composes it: adding
// and removing children never updates them.
class gly_GlyphComposite : public gly_Glyph {
public:
    ~gly_GlyphComposite() override = default;

    gly_GlyphComposite* GetComposite() override { return this; }
    gly_GlyphComposite* IsComposite() override { return this; }
    gly_Position AddFirst(std::unique_ptr<gly_Glyph> glyph) override;
    gly_Position AddLast(std::unique_ptr<gly_Glyph> glyph) override;
    std::unique_ptr<gly_Glyph> RemoveFirst() override;
    std::unique_ptr<gly_Glyph> RemoveLast() override;
    std::unique_ptr<gly_Glyph> Remove(gly_Position position) override;
    gly_GlyphList RemoveAll() override;
    void DeleteFirst() override;
    void DeleteLast() override;
    void Delete(gly_Position position) override;
    void DeleteAll() override { m_children.clear(); }
    gly_Position Insert(gly_Position position, std::unique_ptr<gly_Glyph> glyph) override;
    bool IsEmpty() const override { return m_children.empty(); }
    gly_GlyphList* GetChildren() override { return &m_children; }
    const gly_GlyphList* GetChildren() const override { return &m_children; }
    void Traverse(gly_Visitor& visitor) override;
    const gly_Metrics& GetMetrics() const override { return m_metrics; }
    void SetMetrics(const gly_Metrics& metrics) override { m_metrics = metrics; }

protected:
    gly_GlyphComposite() = default;
    // Position and metrics of other; the children are left to the caller.
    gly_GlyphComposite(const gly_GlyphComposite& other);
    // Appends a clone of every child of other; false when a child cannot be copied.
    bool CloneChildrenOf(const gly_GlyphComposite& other);

private:
    gly_GlyphList m_children;
    gly_Metrics m_metrics;
};

// Glyphs laid left to right.
class gly_RowGlyph : public gly_GlyphComposite {
public:
    gly_RowGlyph() = default;
    void Accept(gly_Visitor& visitor) override;
    // Same position and metrics, a clone of every child; null when a child cannot be copied.
    std::unique_ptr<gly_Glyph> Clone() const override;

private:
    gly_RowGlyph(const gly_RowGlyph& other) : gly_GlyphComposite(other) {}
};

// Rows laid top to bottom.
class gly_GlyphColumn : public gly_GlyphComposite {
public:
    gly_GlyphColumn() = default;
    void Accept(gly_Visitor& visitor) override;
    std::unique_ptr<gly_Glyph> Clone() const override;

private:
    gly_GlyphColumn(const gly_GlyphColumn& other) : gly_GlyphComposite(other) {}
};

// One 8-bit character and its owned outline data. Its position starts at its data's origin.
class gly_CharacterGlyph : public gly_Glyph {
public:
    gly_CharacterGlyph(std::uint8_t character, std::unique_ptr<gly_Data> data);
    ~gly_CharacterGlyph() override;

    std::unique_ptr<gly_GlyphIterator> CreateIterator(int kind) override;
    void Accept(gly_Visitor& visitor) override;
    void Traverse(gly_Visitor& visitor) override;
    std::unique_ptr<gly_Glyph> Clone() const override;
    // The data's metrics; new metrics without data.
    const gly_Metrics& GetMetrics() const override;
    // Nothing without data.
    void SetMetrics(const gly_Metrics& metrics) override;
    std::uint8_t GetCharacter() const override { return m_character; }
    void SetCharacter(std::uint8_t character) override { m_character = character; }
    std::unique_ptr<gly_Data> CloneData() const override;
    gly_Data* GetData() const override { return m_data.get(); }
    void SetData(const gly_Data& data) override;

private:
    std::uint8_t m_character;
    std::unique_ptr<gly_Data> m_data; // may be null after a failed SetData
};
