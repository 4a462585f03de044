// The editing view's view context as the document model, its commands and the command controller
// call it. The view's own vcw_ViewContext fulfils this interface; its constructor takes (document
// or none, window or none, flags), flags 1 making a context without a window.
#pragma once

#include <cstdint>

#include "core/prs/persistentobject.h"
#include "core/typ/subject.h"

class doc_CursorManager;
class doc_DocDocument;
class gfx_DeviceContext;
class mat_Matrix2d;
class rta_RenderTarget;
class vcw_BackBuffer;
class vcw_ViewWindow;
class vcw_FrameManager;
class vcw_Selection;
struct doc_RectF;

// The state of one document view: its document, cursor manager, selection and frame manager, the
// mapping from page units to the window, and the story editors of the stories it shows. Owned by
// the view that made it; it observes its document and cursor manager.
class vcw_ViewContext : public typ_Subject {
public:
    class Event : public typ_AbstractEvent {};
    // Raised before and after the selection is replaced or cleared with notification.
    class SelectionAboutToBeSet : public Event {};
    class SelectionSet : public Event {};

    ~vcw_ViewContext() override = default;

    // Attaches the view to document (null detaches): reads its "documentunits" (300 when
    // missing), binds the cursor manager and observes the document. False when it cannot.
    virtual bool SetDocument(doc_DocDocument* document) = 0;
    virtual doc_DocDocument* GetDocument() const = 0;
    // Owned by the view context; null while no document is attached.
    virtual doc_CursorManager* GetCursorManager() = 0;
    virtual vcw_Selection& GetSelection() = 0;
    virtual vcw_FrameManager& GetFrameManager() = 0;
    // Page units per inch.
    virtual std::int16_t GetDocumentUnits() const = 0;

    // Empties the selection and the frame manager and repaints; with notify, raises
    // SelectionAboutToBeSet before and SelectionSet after.
    virtual void ClearSelection(bool notify) = 0;
    // Nested redraw suppression: a lock counts up; an unlock counts down (never below 0) and, on
    // reaching 0 with repaint asked for, invalidates the whole view.
    virtual void LockRedraw(bool unlock, bool repaint) = 0;
    // Marks a page-space rectangle of the window for repainting without erasing; null means the
    // whole viewport.
    virtual void InvalidateWorldRect(const doc_RectF* rect, bool transform) = 0;
    // The cursor manager's iterator over its page list, standing on the current page.
    virtual prs_PersistentObjectIterator GetCursorPath() = 0;
    // Gives a newly inserted site its first extent: half the visible page area (inside the
    // margins for the canvas traversal); text is measured in its font.
    virtual void FitNewObjectToView(const prs_ObjectProxy& canvas, const prs_ObjectProxy& site,
                                    const prs_ObjectProxy& content) = 0;
    // Page units to window pixels; null before the view is laid out.
    virtual const mat_Matrix2d* GetWorldToViewMatrix() const = 0;
    // A device context of the view's window for measuring text, or null without a window; the
    // caller gives it back with ReleaseWindowDC.
    virtual gfx_DeviceContext* GetWindowDC() = 0;
    virtual void ReleaseWindowDC(gfx_DeviceContext* dc) = 0;
    // Creates the text editor of a story shown in the view and keeps it under the story's GUID.
    virtual void AddStoryEditor(const prs_ObjectProxy& story) = 0;
    // Drops the editor kept for the story.
    virtual void RemoveStoryEditor(const prs_ObjectProxy& story) = 0;

    // What painting reads and records. A context without a back buffer paints nothing; one
    // without a window renders but shows nothing.
    virtual vcw_BackBuffer* GetBackBuffer() { return nullptr; }
    virtual vcw_ViewWindow* GetWindow() { return nullptr; }
    // Pixels per inch of the surface the view is drawn on.
    virtual void SetResolution(float, float) {}
    // The world-to-view matrix of the last paint, which object bounds, hit tests and frames use;
    // null until something is cached.
    virtual void SetWorldToViewCache(const mat_Matrix2d&) {}
    virtual const mat_Matrix2d* GetWorldToViewCache() const { return nullptr; }
    // Printing mirrors pages left to right while this is set.
    virtual bool GetMirrorImage() const { return false; }
    // False for contexts that render off screen (printing, export).
    virtual bool IsOnScreen() const { return true; }
    // Draws the tracker frames of the selection on the target.
    virtual void DrawTrackers(rta_RenderTarget&) {}
};
