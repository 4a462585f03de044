// The stored form of a graphic element: its record and its primitives written as typed values
// into a persistent store, and read back. The native project files hold one such record per
// element, so the layout is a file format:
//
//   short L, the record block's length (0: no record), then the L bytes of the block:
//     pen width (signed 16-bit), flags (bit 0 fill, bit 1 stroke), N (unsigned 16-bit),
//     N pairs of fill and pen colour index (unsigned 16-bit each), all little-endian;
//   binary byte 'p', short K, then K primitive entries, each a binary kind byte and a short n:
//     'm', 'l', 'z': n points, each a binary value of 3 bytes holding x + 4096 y little-endian,
//       x and y truncated toward zero with only their low 12 bits kept;
//     'b': n is the image size cut to 16 bits, then long S and the S bytes of the image file;
//     'f': n is the fill mode, nothing follows.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "core/gel/visitor.h"
#include "core/mat/point.h"

class prs_PersistentStore;

// Writes an element when its VisitElement is called with it; its primitive visits write only
// while that call runs, so passing it to an element's Accept writes the element once. Device
// paths and compact paths have no stored form and are left out. A primitive with more points
// than a short can count is written as several entries of its kind, which read back as one.
class gel_visWriter : public gel_Visitor {
public:
    // The store must outlive the writer.
    explicit gel_visWriter(prs_PersistentStore& store) : m_store(store) {}

    // Writes nothing and fails when the record has more colour pairs or the list more entries
    // than the stored counts can hold.
    void VisitElement(gel_GraphicElement& element) override;
    void VisitBezierTo(gel_pcBezierTo& primitive) override;
    void VisitLineTo(gel_pcLineTo& primitive) override;
    void VisitMoveTo(gel_pcMoveTo& primitive) override;
    // A bitmap without image bytes is left out.
    void VisitBitBlt(gel_pcBitBlt& primitive) override;
    void VisitPolyFillMode(gel_pcPolyFillMode& primitive) override;

    // Whether the last element was written whole.
    bool IsOk() const { return m_ok; }

private:
    void WriteShort(std::int32_t value);
    void WriteLong(std::int32_t value);
    void WriteBytes(const void* bytes, std::size_t size);
    void WriteVector(std::uint8_t kind, const std::vector<Point2<float>>& points,
                     std::size_t perSegment);

    prs_PersistentStore& m_store;
    bool m_active = false; // inside VisitElement
    bool m_ok = true;
};

// Reads one stored element into the element given to VisitElement, replacing its record and its
// primitives. Consecutive stored entries of the same kind become one primitive, and a move keeps
// only its last point. Every count and size is checked against what the record and the store
// hold: a cut or inconsistent record fails, and the element is then left as it was.
class gel_visReader : public gel_Visitor {
public:
    // The store must outlive the reader.
    explicit gel_visReader(prs_PersistentStore& store) : m_store(store) {}

    void VisitElement(gel_GraphicElement& element) override;

    // Whether the last element was read whole; after a failure the store's read position lies
    // somewhere inside that element.
    bool IsOk() const { return m_ok; }

private:
    bool ReadElement(gel_GraphicElement& element);

    prs_PersistentStore& m_store;
    bool m_ok = true;
};

// The packed form of a point, and back.
void gel_PackPoint(const Point2<float>& point, std::uint8_t (&bytes)[3]);
Point2<float> gel_UnpackPoint(const std::uint8_t (&bytes)[3]);
