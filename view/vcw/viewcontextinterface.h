// The view context as the document model, the text engine and their commands call it: the
// document and cursor of one view, its selection and frames, its geometry and repainting. The
// view's vcw_ViewContextImpl fulfils it; test doubles of the lower libraries derive from it.
#pragma once

#include <cstdint>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class doc_CommandController;
class doc_CursorManager;
class doc_DocDocument;
class gfx_DeviceContext;
class mat_Matrix2d;
class vcw_CaretWindow;
class vcw_FrameManager;
class typ_Subject;
class vcw_Selection;

class vcw_ViewContext {
public:
    // --- document ---

    // Attaches the view to document (null detaches): reads its "documentunits"
    // (xtp_kDefaultDocumentUnits when missing or not positive), binds the cursor manager and
    // observes the document.
    virtual bool SetDocument(doc_DocDocument* document) = 0;
    virtual doc_DocDocument* GetDocument() const = 0;
    // Null while no document is attached.
    virtual doc_CursorManager* GetCursorManager() = 0;
    virtual vcw_Selection& GetSelection() = 0;
    virtual vcw_FrameManager& GetFrameManager() = 0;
    // Page units per inch.
    virtual std::int16_t GetDocumentUnits() const = 0;
    // The cursor manager's iterator over its page list, standing on the current page.
    virtual prs_PersistentObjectIterator GetCursorPath() = 0;
    // The window's caret; null off screen.
    virtual vcw_CaretWindow* GetWindow() const = 0;
    virtual doc_CommandController* GetCommandController() const = 0;
    // The subject that tells the view's observers of its events and of its destruction.
    virtual typ_Subject& GetSubject() = 0;

    // --- geometry ---

    // The client-sized rectangle of scroll space the window shows.
    virtual const doc_RectF& GetViewport() const = 0;
    // Page units to client pixels as the last paint drew, or as the view now stands before any
    // paint. Never null.
    virtual const mat_Matrix2d* GetWorldToViewMatrix() const = 0;

    // --- repainting ---

    // Marks a client rectangle (null: the whole client area) for repainting; with redrawBuffer
    // the back buffer renders it again, otherwise the window is refreshed from the buffer.
    virtual void InvalidateWorldRect(const doc_RectF* viewRect, bool redrawBuffer) = 0;
    // Nested redraw suppression: a lock counts up; an unlock counts down (never below 0) and, on
    // reaching 0 with repaint asked for, repaints the whole view. Document edits repaint nothing
    // while locked.
    virtual void LockRedraw(bool unlock, bool repaint) = 0;

    // --- selection ---

    // Empties the selection and the frames and refreshes the window from the back buffer; with
    // notify, raises SelectionAboutToBeSet (with an empty selection) before and SelectionSet
    // after.
    virtual void ClearSelection(bool notify) = 0;
    // Takes over next's entries (keeping this view's selection type) and frames them.
    virtual void SetSelection(const vcw_Selection& next) = 0;
    // Frames the selection's entries afresh (their placement may have changed), without events.
    virtual void RefreshFrames() = 0;
    // Adds the top-level objects with that id text to out, leaving the view's selection alone.
    virtual void SelectObjectsById(const typ_String& idText, vcw_Selection& out,
                                   bool visibleOnly) = 0;

    // --- per-object state ---

    // Gives a newly inserted site its first extent: centred on the visible area, at most half of
    // it and of the page (within the margins on a canvas). A title is measured in its font and
    // gets word wrapping at that size; a graphic starts at four times its pixel size at screen
    // resolution, its aspect kept.
    virtual void FitNewObjectToView(const prs_ObjectProxy& canvas, const prs_ObjectProxy& site,
                                    const prs_ObjectProxy& content) = 0;
    // A device context of the window for measuring text, or null without a window; the caller
    // gives it back with ReleaseWindowDC.
    virtual gfx_DeviceContext* GetWindowDC() = 0;
    virtual void ReleaseWindowDC(gfx_DeviceContext* dc) = 0;
    // Files an editor entry for a story shown in the view, and drops it when the story goes.
    virtual void AddStoryEditor(const prs_ObjectProxy& story) = 0;
    virtual void RemoveStoryEditor(const prs_ObjectProxy& story) = 0;

protected:
    ~vcw_ViewContext() = default; // owned as the view it is
};
