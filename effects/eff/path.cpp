// The outline sources of the band fill and the shadows.
#include "effects/eff/path.h"

#include "effects/eff/texteffect.h"

#include "repository/rep/graphicobject.h"

#include "core/gel/element.h"
#include "core/rta/rendertarget.h"

// Turns polygons, single elements and whole graphic objects into drawing calls on a render target;
// an object is walked by a visitor that draws each placed element through a short-lived element
// path.
void PolygonCollectionPath::Draw(rta_RenderTarget& target) {
    for (const auto& polygon : m_polygons) {
        // Must come before front(), which needs at least one vertex.
        if (!polygon.IsValid())
            continue;
        const auto& vertices = polygon.GetVertices();
        target.MoveTo(vertices.front());
        for (const auto& vertex : vertices)
            target.LineTo(vertex);
    }
}

void GraphicElementPath::Draw(rta_RenderTarget& target) {
    eff_DrawElementPrimitives(target, m_element, &m_matrix);
}

void GraphicObjectPath::Draw(rta_RenderTarget& target) {
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        // Each element gets the whole object's bounds, which drawing does not read.
        if (matrix)
            GraphicElementPath(element, *matrix, m_bounds).Draw(target);
    });
    m_object.Accept(visitor);
}
