// The painter of a view: renders the dirty part of the back buffer, shows the buffer in the
// window with the tracker frames on top, and renders a page for printing and export.
#pragma once

#include "view/vcw/objectrender.h"

#include "core/prs/persistentobject.h"

class doc_CursorManager;
class rta_RenderTarget;
class vcw_ViewContextImpl;

// Made on the stack for one paint, print or export; owns nothing.
class vcw_RenderTargetBinding {
public:
    explicit vcw_RenderTargetBinding(vcw_ViewContextImpl& view);
    // Renders the pages of cursors (a page renderer's own) instead of the view's.
    vcw_RenderTargetBinding(vcw_ViewContextImpl& view, doc_CursorManager& cursors);

    // RenderToBackBuffer, then BlitBackBuffer.
    void PaintView();
    // Re-renders the dirty region of the back buffer, if any, and marks it clean.
    void RenderToBackBuffer();
    // Copies the whole back buffer to the window's front image, draws the trackers there and
    // shows it.
    void BlitBackBuffer();
    // Renders the current page (or canvas, for a canvas target) with the view's cached matrix,
    // in the mode printing asks for.
    void RenderForPrint(rta_RenderTarget& target);
    void RenderToTarget(rta_RenderTarget& target, vcw_RenderMode mode);
    // The cursor manager's current canvas, or the current entry of its page list; an empty
    // handle when there is none.
    prs_ObjectProxy GetPageToRender(bool canvas) const;

private:
    vcw_ViewContextImpl& m_view;
    doc_CursorManager* m_cursors; // the view's or the caller's; null while the view has no document
};

// Paints the view: nothing without a window, else the back buffer is brought up to date and
// shown. The entry point of the view's draw command and of the window's paint.
void vcw_DrawView(vcw_ViewContextImpl& view);
