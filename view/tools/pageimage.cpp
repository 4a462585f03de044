/*
 * Draws a document's page into a back buffer through the view's own renderer. The cursor manager
 * finds the page, the scale sizes the buffer and the matrix, and the image stays in the buffer
 * until the next render.
 */
#include "view/tools/pageimage.h"

#include "view/vcw/objectrender.h"
#include "view/vcw/renderperformer.h"

#include "document/doc/document.h"

#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/xtp/keys.h"
#include "platform/gfx/cairodevice.h"

#include <cmath>

tool_PageImage::tool_PageImage(doc_DocDocument& document) : m_units(xtp_kDefaultDocumentUnits) {
    std::int16_t units = 0;
    // A missing, zero or negative setting leaves the default units in place.
    if (prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, units) && units > 0)
        m_units = units;
    m_cursors.AttachDocument(document);
}

tool_PageImage::~tool_PageImage() { m_cursors.Reset(doc_CursorReason::Destroying, false); }

std::int16_t tool_PageImage::GetPageCount() { return m_cursors.GetPageIterator().GetCount(); }

bool tool_PageImage::Render(std::int16_t index, double scale) {
    m_cursors.GetPageIterator().MoveTo(index);
    // The reset follows the move, so the cursors are set up for the new page before it is read.
    m_cursors.Reset(doc_CursorReason::Moved, false);
    const prs_ObjectProxy page = m_cursors.GetPageIterator().GetCurrent();
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLongByProxy(page, pk_width, width);
    prs_GetLongByProxy(page, pk_height, height);
    const double w = std::ceil(width * scale);
    const double h = std::ceil(height * scale);
    // Written as a negated conjunction so that a NaN size fails too. The sizes were rounded up, so
    // 106.25 pixels take 107.
    if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767))
        return false;
    const vcw_Size size{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    m_buffer.SetBackgroundColor({255, 255, 255});
    m_buffer.Resize(size.width, size.height);
    // Resize returns nothing to check here; a size that differs from the request means it failed.
    if (m_buffer.GetSize() != size)
        return false;
    m_buffer.AddDirtyRect(nullptr, false);
    m_buffer.FillBackground(nullptr);
    mat_Matrix2d matrix;
    matrix.SetScale(scale, scale);
    rta_rtGdiPlus target(&m_buffer.GetDC());
    vcw_GraphicObjectRender renderer(target, matrix, m_units);
    renderer.SetMode(vcw_RenderMode::Screen);
    vcw_RenderPerformer performer;
    performer.Render(page, renderer);
    target.EndDraw();
    m_buffer.ClearDirty();
    return true;
}
