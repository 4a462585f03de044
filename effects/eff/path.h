// Outline sources that the band fill and the shadows draw from: collected polygons, one placed
// graphic element, or every element of a graphic object. None owns what it refers to.
#pragma once

#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "core/xtp/polygon.h"

class gel_GraphicElement;
class rep_GraphicObject;
class rta_RenderTarget;

class Path {
public:
    virtual ~Path() = default;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Emits the outline's figures into the target.
    virtual void Draw(rta_RenderTarget& target) = 0;
    // The rectangle the source was built with.
    virtual const doc_RectF* GetBounds() const = 0;

protected:
    Path() = default;
};

// Each valid polygon (3 vertices or more) as a move to its first vertex and lines to every
// vertex, the figure left for the target to close. The polygons must outlive the path.
class PolygonCollectionPath : public Path {
public:
    PolygonCollectionPath(const PolygonCollection& polygons, const doc_RectF& bounds)
        : m_polygons(polygons), m_bounds(bounds) {}

    void Draw(rta_RenderTarget& target) override;
    const doc_RectF* GetBounds() const override { return &m_bounds; }

private:
    const PolygonCollection& m_polygons;
    doc_RectF m_bounds;
};

// The element's primitives drawn through its matrix. The element must outlive the path.
class GraphicElementPath : public Path {
public:
    GraphicElementPath(gel_GraphicElement& element, const mat_Matrix2d& matrix,
                       const doc_RectF& bounds)
        : m_element(element), m_matrix(matrix), m_bounds(bounds) {}

    void Draw(rta_RenderTarget& target) override;
    const doc_RectF* GetBounds() const override { return &m_bounds; }

private:
    gel_GraphicElement& m_element;
    mat_Matrix2d m_matrix;
    doc_RectF m_bounds;
};

// Every element of the object that has a placing matrix, drawn as a GraphicElementPath.
class GraphicObjectPath : public Path {
public:
    GraphicObjectPath(rep_GraphicObject& object, const doc_RectF& bounds)
        : m_object(object), m_bounds(bounds) {}

    void Draw(rta_RenderTarget& target) override;
    const doc_RectF* GetBounds() const override { return &m_bounds; }

private:
    rep_GraphicObject& m_object;
    doc_RectF m_bounds;
};
