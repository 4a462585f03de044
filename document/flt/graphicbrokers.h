// The graphic brokers of the native project file: graphics kept inside the file, whose drawing
// follows the object stream, and graphics linked to the content repository, whose drawing is
// taken from the repository again when the file is read.
//
// The graphic data block, after the handle lists of an embedded graphic (little-endian):
//   tag 101 (1 byte); the element count (unsigned 16-bit), or 0xFFFF when the extended form
//   follows: the signature GUID 12345678-9012-3456-7890-123456789012 (16 bytes, not checked on
//   reading), the element count (unsigned 16-bit), the colour table's length L (long) and the L
//   bytes of the table as a memory store writes it (long count, 4 bytes per colour); then one
//   graphic-element record per element, in list order.
// The extended form is written whenever the graphic has a colour table, and also for 65535
// elements, whose count would read as the marker (L is then 0: no table). More elements than
// that cannot be stored.
#pragma once

#include <cstdint>
#include <memory>

#include "document/flt/nativebrokers.h"
#include "document/flt/serializer.h"

#include "repository/rep/graphicobject.h"

// The largest colour table a data block may hold: a count and 65535 colours.
constexpr std::int32_t kFltMaxColorTableBytes = 4 + 4 * 65535;
constexpr std::uint8_t kFltGraphicDataTag = 101;

// Writes the data block of the graphic it visits; each failure throws (after logging a line for
// the header fields), so a graphic is never stored half.
class flt_QN6WriteGraphicObjectVisitor : public rep_GraphicObjectVisitor {
public:
    explicit flt_QN6WriteGraphicObjectVisitor(prs_PersistentStore& store) : m_store(store) {}

    // The tag, the counts and the colour table; throws for more than 65535 elements.
    void VisitGraphicObject(rep_GraphicObject& object) override;
    // The element's record.
    void VisitGraphicElement(gel_GraphicElement& element) override;

private:
    prs_PersistentStore& m_store;
};

// Reads a data block into a graphic: the header and colour table when the graphic is visited,
// adding as many empty elements as the block holds, then each record into its element as the
// elements are visited. Elements the graphic had before are left alone.
class flt_QN6ReadGraphicObjectVisitor : public rep_GraphicObjectVisitor {
public:
    explicit flt_QN6ReadGraphicObjectVisitor(prs_PersistentStore& store) : m_store(store) {}

    void VisitGraphicObject(rep_GraphicObject& object) override;
    void VisitGraphicElement(gel_GraphicElement& element) override;

    // Whether the block and every record were read whole.
    bool IsOk() const { return m_ok; }

private:
    bool ReadHeader(rep_GraphicObject& object, std::uint16_t& count);

    prs_PersistentStore& m_store;
    bool m_ok = true;
    std::int32_t m_skip = 0;    // elements of the graphic before the block's
    std::int32_t m_visited = 0; // elements visited so far
};

// The object stream of a graphic; in embedded mode followed by its data block.
class flt_GraphicObjectSerializer : public flt_PersistentObjectSerializer {
public:
    flt_GraphicObjectSerializer(prs_PersistentStore* store, bool embedded)
        : flt_PersistentObjectSerializer(store), m_embedded(embedded) {}

    // In embedded mode an object that is no rep_GraphicObject throws a standard exception.
    bool Write(prs_PersistentObject& object) override;
    bool Read(prs_PersistentObject& object) override;

private:
    bool m_embedded;
};

// Graphics kept inside the project file.
class flt_QN6GraphicObjectBroker : public flt_QN6DocBroker {
public:
    flt_QN6GraphicObjectBroker() : flt_QN6DocBroker(guid_QN6GraphicObjectBroker) {}

    bool HookDematerializeObject(prs_PersistentObject& object) override;
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    prs_SchemaProxy GetSchema() override { return flt_GetDocumentObjectSchema(); }
};

// Graphics linked to the content repository: the file keeps only the object stream.
class flt_QN6LinkedGraphicObjectBroker : public flt_QN6DocBroker {
public:
    flt_QN6LinkedGraphicObjectBroker() : flt_QN6DocBroker(guid_QN6LinkedGraphicObjectBroker) {}

    bool HookDematerializeObject(prs_PersistentObject& object) override;
    // A copy of the repository's graphic of that GUID, or else of the placeholder graphic, under
    // the wanted GUID, with the stored properties and lists read over it ("graphicname" stays the
    // repository's). The repository's objects are never changed. Throws a standard exception when
    // neither graphic is found; null when the copy is no graphic or the stream does not read.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    prs_SchemaProxy GetSchema() override { return flt_GetDocumentObjectSchema(); }
};
