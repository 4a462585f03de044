// Visitors over graphic elements: the interface, and the visitors that draw an element on a
// render target, count its primitives, measure it, fit it into a rectangle and find its image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/mat/transform.h"

class gel_GraphicElement;
class gel_pcBezierTo;
class gel_pcBitBlt;
class gel_pcCompactPath;
class gel_pcGdiPath;
class gel_pcLineTo;
class gel_pcMoveTo;
class gel_pcPolyFillMode;
class img_ImageFile;
class rta_RenderTarget;
struct gel_ElementRecord;

// Grows the rectangle (left, top, right, bottom) to contain the point.
void gel_ExtendBounds(doc_RectF& rect, const Point2<float>& point);

// Every operation does nothing unless a visitor overrides it.
class gel_Visitor {
public:
    virtual ~gel_Visitor() = default;

    virtual void VisitElement(gel_GraphicElement&) {}
    virtual void VisitRecord(gel_ElementRecord&) {}
    virtual void VisitBezierTo(gel_pcBezierTo&) {}
    virtual void VisitLineTo(gel_pcLineTo&) {}
    virtual void VisitMoveTo(gel_pcMoveTo&) {}
    virtual void VisitGdiPath(gel_pcGdiPath&) {}
    virtual void VisitBitBlt(gel_pcBitBlt&) {}
    virtual void VisitPolyFillMode(gel_pcPolyFillMode&) {}
    virtual void VisitCompactPath(gel_pcCompactPath&) {}

protected:
    gel_Visitor() = default;
};

// Draws on a render target that outlives it. A whole element is drawn with VisitElement: its
// record sets pen and fill (a filled element is drawn as one path, then stroked and filled),
// then its primitives are drawn. The colour set selects which colour pair of the record is
// used; a set the record does not have uses the pair (0, 0).
class gel_RenderVisitor : public gel_Visitor {
public:
    explicit gel_RenderVisitor(rta_RenderTarget& target) : m_target(&target) {}

    void SetColorSet(std::size_t index) { m_colorSet = index; }
    std::size_t GetColorSet() const { return m_colorSet; }
    // On screen, pictures the target shows at half their size or less are decoded at about the
    // size shown. Off by default: printing and export draw from the whole picture.
    void SetReduceBitmaps(bool reduce) { m_reduceBitmaps = reduce; }

    void VisitElement(gel_GraphicElement& element) override;
    void VisitBezierTo(gel_pcBezierTo& primitive) override;
    void VisitLineTo(gel_pcLineTo& primitive) override;
    void VisitMoveTo(gel_pcMoveTo& primitive) override;
    void VisitGdiPath(gel_pcGdiPath& primitive) override;
    // Nothing is drawn when the image cannot be decoded.
    void VisitBitBlt(gel_pcBitBlt& primitive) override;
    void VisitPolyFillMode(gel_pcPolyFillMode& primitive) override;
    // Runs that would pass the end of the points are not drawn.
    void VisitCompactPath(gel_pcCompactPath& primitive) override;

private:
    void ApplyRecord(const gel_ElementRecord& record);
    // Decodes and draws the picture reduced; false, with nothing drawn, when it is not reduced.
    bool DrawReduced(const img_ImageFile& file);

    rta_RenderTarget* m_target; // not owned; never null
    std::size_t m_colorSet = 0;
    bool m_reduceBitmaps = false;
};

// Counts the visits of each primitive operation. Elements, records and compact paths are not
// counted.
class gel_visCounter : public gel_Visitor {
public:
    void VisitBezierTo(gel_pcBezierTo&) override { ++m_bezierTo; }
    void VisitLineTo(gel_pcLineTo&) override { ++m_lineTo; }
    void VisitMoveTo(gel_pcMoveTo&) override { ++m_moveTo; }
    void VisitGdiPath(gel_pcGdiPath&) override { ++m_gdiPath; }
    void VisitBitBlt(gel_pcBitBlt&) override { ++m_bitBlt; }
    void VisitPolyFillMode(gel_pcPolyFillMode&) override { ++m_polyFillMode; }

    std::size_t GetTotal() const {
        return m_bezierTo + m_lineTo + m_moveTo + m_gdiPath + m_bitBlt + m_polyFillMode;
    }
    std::size_t GetBezierToCount() const { return m_bezierTo; }
    std::size_t GetLineToCount() const { return m_lineTo; }
    std::size_t GetMoveToCount() const { return m_moveTo; }
    std::size_t GetGdiPathCount() const { return m_gdiPath; }
    std::size_t GetBitBltCount() const { return m_bitBlt; }
    std::size_t GetPolyFillModeCount() const { return m_polyFillMode; }

private:
    std::size_t m_bezierTo = 0;
    std::size_t m_lineTo = 0;
    std::size_t m_moveTo = 0;
    std::size_t m_gdiPath = 0;
    std::size_t m_bitBlt = 0;
    std::size_t m_polyFillMode = 0;
};

// The bounds of every point of the visited moves, lines, Bezier curves (control points
// included), device paths and compact paths; the first point sets them.
class gel_geBounds : public gel_Visitor {
public:
    void VisitBezierTo(gel_pcBezierTo& primitive) override;
    void VisitLineTo(gel_pcLineTo& primitive) override;
    void VisitMoveTo(gel_pcMoveTo& primitive) override;
    void VisitGdiPath(gel_pcGdiPath& primitive) override;
    void VisitCompactPath(gel_pcCompactPath& primitive) override;

    bool HasPoints() const { return m_hasPoints; }
    const doc_RectF& GetBounds() const { return m_bounds; }

private:
    template <typename Points>
    void Extend(const Points& points);

    doc_RectF m_bounds;
    bool m_hasPoints = false;
};

// Maps an element from a source rectangle onto a target rectangle, per axis: x from left to
// right, y from top to bottom. Pass it to the element's Accept.
class gel_geRemapper : public gel_Visitor, public mat_LinearMap {
public:
    gel_geRemapper(const doc_RectF& source, const doc_RectF& target);

    // Clears the element's cached-bounds flags.
    void VisitElement(gel_GraphicElement& element) override;
    // The pen width becomes the mapped length of a vector of that width along the source
    // rectangle's diagonal, truncated; it is kept when the source rectangle has no extent.
    void VisitRecord(gel_ElementRecord& record) override;
    void VisitBezierTo(gel_pcBezierTo& primitive) override;
    // Moves and lines also drop every point equal to the one kept before it.
    void VisitLineTo(gel_pcLineTo& primitive) override;
    void VisitMoveTo(gel_pcMoveTo& primitive) override;
    void VisitCompactPath(gel_pcCompactPath& primitive) override;

private:
    doc_RectF m_source;
};

// Finds the image file of the first bitmap primitive of an element.
class gel_GetRasterImageData : public gel_Visitor {
public:
    // Forgets any earlier result, visits the element and answers the image found (owned by the
    // element), or null.
    const img_ImageFile* Run(gel_GraphicElement& element);
    void VisitBitBlt(gel_pcBitBlt& primitive) override;
    const img_ImageFile* GetImageFile() const { return m_image; }

private:
    const img_ImageFile* m_image = nullptr; // not owned; the visited element's
};
