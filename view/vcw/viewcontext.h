// The view context: the state of one view of one document (its page, viewport, zoom and
// resolution, selection and frames, input controller, back buffer) and the repainting it decides.
// It fulfils vcw_ViewContext, through which the lower libraries call it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "view/vcw/backbuffer.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/cursormanager.h"

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/subject.h"
#include "core/xtp/keys.h"

class doc_CommandController;
class doc_DocDocument;
class gfx_DeviceContext;
class rta_RenderTarget;
class vcw_InputController;
class vcw_SelectionQuery;
class vcw_ViewWindow;

// Made by the application shell for each document window (on screen) and by output code for a
// while without a window (off screen). It observes its document, its cursor manager and its frame
// manager, and owns selection, frames, controller and back buffer.
//
// Spaces: page units (the document's units); scroll space (pixels at 100 %, the page centred on
// the scroll bounds); the viewport, a client-sized rectangle of scroll space; view space (client
// pixels), scroll space zoomed about the viewport centre.
class vcw_ViewContextImpl : public vcw_ViewContext, public typ_Observer, public typ_Subject {
public:
    class Event : public typ_AbstractEvent {
    public:
        explicit Event(vcw_ViewContextImpl& sender) : view(&sender) {}
        vcw_ViewContextImpl* view;
    };
    class ClientViewportChanged : public Event {
        using Event::Event;
    };
    class InputControllerSet : public Event {
        using Event::Event;
    };
    // Raised before the selection is replaced or cleared with notification; selection is the one
    // about to become current.
    class SelectionAboutToBeSet : public Event {
    public:
        SelectionAboutToBeSet(vcw_ViewContextImpl& sender, const vcw_Selection& next)
            : Event(sender), selection(&next) {}
        const vcw_Selection* selection;
    };
    class SelectionSet : public Event {
        using Event::Event;
    };
    // A text-frame button was clicked: the window posts the view command.
    class FrameButtonCommand : public Event {
    public:
        FrameButtonCommand(vcw_ViewContextImpl& sender, std::uint32_t command)
            : Event(sender), commandId(command) {}
        std::uint32_t commandId;
    };
    // A text-frame button was enabled or disabled: the window shows the tooltip of that string
    // id over the rectangle (client pixels) while the button is enabled.
    class FrameButtonTooltip : public Event {
    public:
        FrameButtonTooltip(vcw_ViewContextImpl& sender, std::uint32_t text, const doc_RectF& area,
                           bool on)
            : Event(sender), textId(text), rect(area), enabled(on) {}
        std::uint32_t textId;
        doc_RectF rect;
        bool enabled;
    };

    // Keeps an input event's controller alive while it is handled: a controller replaced during
    // the event is deleted when the outermost scope ends. The window opens one around every
    // message it forwards to the controller.
    class InputScope {
    public:
        explicit InputScope(vcw_ViewContextImpl& view);
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        vcw_ViewContextImpl& m_view;
    };

    // onScreen is 1 for views shown in window, 0 for off-screen rendering. The resolution comes
    // from the window, or from the back buffer without one.
    explicit vcw_ViewContextImpl(doc_DocDocument* document = nullptr,
                                 vcw_ViewWindow* window = nullptr, std::int32_t onScreen = 0);
    ~vcw_ViewContextImpl() override;
    // The view context that the lower libraries hand back through the interface: in the view and
    // the shell, every one is of this class.
    static vcw_ViewContextImpl& Of(vcw_ViewContext& view) {
        return static_cast<vcw_ViewContextImpl&>(view);
    }
    static vcw_ViewContextImpl* Of(vcw_ViewContext* view) {
        return static_cast<vcw_ViewContextImpl*>(view);
    }
    vcw_ViewContextImpl(const vcw_ViewContextImpl&) = delete;
    vcw_ViewContextImpl& operator=(const vcw_ViewContextImpl&) = delete;

    // --- document ---

    // Attaches the view to document (null detaches): reads its "documentunits"
    // (xtp_kDefaultDocumentUnits when missing or not positive), binds the cursor manager and
    // observes the document.
    bool SetDocument(doc_DocDocument* document) override;
    doc_DocDocument* GetDocument() const override { return m_document; }
    // Null while no document is attached.
    doc_CursorManager* GetCursorManager() override;
    vcw_Selection& GetSelection() override { return m_selection; }
    vcw_FrameManagerImpl& GetFrameManager() override { return m_frames; }
    // Page units per inch.
    std::int16_t GetDocumentUnits() const override { return m_documentUnits; }
    // The cursor manager's iterator over its page list, standing on the current page.
    prs_PersistentObjectIterator GetCursorPath() override;
    // The current page's (xpos, ypos, xpos + width, ypos + height); empty without pages.
    doc_RectF GetPageRect();

    vcw_ViewWindow* GetWindow() const override { return m_window; }
    std::int32_t GetOnScreen() const { return m_onScreen; }
    vcw_BackBuffer& GetBackBuffer() { return *m_backBuffer; }
    doc_CommandController* GetCommandController() const override { return m_controller; }
    void SetCommandController(doc_CommandController* controller) { m_controller = controller; }
    typ_Subject& GetSubject() override { return *this; }
    bool GetViewAllLayers() const { return m_viewAllLayers; }
    void SetViewAllLayers(bool on) { m_viewAllLayers = on; }
    bool GetMirrorImage() const { return m_mirrorImage; }
    void SetMirrorImage(bool on) { m_mirrorImage = on; }

    // --- geometry and zoom ---

    // Accepted only inside the scroll bounds (edges included); resizes the back buffer.
    // ClientViewportChanged is raised either way.
    void SetViewport(const doc_RectF& viewport);
    const doc_RectF& GetViewport() const override { return m_viewport; }
    void SetScrollBounds(const doc_RectF& bounds) { m_scrollBounds = bounds; }
    const doc_RectF& GetScrollBounds() const { return m_scrollBounds; }
    Point2<float> GetViewportCentre() const;
    // (0, 0, viewport width, viewport height).
    doc_RectF GetClientRect() const;
    // Percent, -1 fitting the page; clamped to [5, GetMaxZoom()]. A change repaints and raises
    // ClientViewportChanged.
    void SetZoom(std::int32_t percent);
    std::int32_t GetZoom() const { return m_zoom; }
    // The zoom that shows the whole page with 5 % room in the viewport; 5 for an empty page.
    std::int32_t GetFitZoom(const doc_RectF& viewport);
    // 400, lower when the zoomed page would reach beyond the largest device coordinate (at 96
    // dots per inch a page over 21,845 inches wide); at least 5.
    std::int32_t GetMaxZoom();
    void SetResolution(float x, float y) { m_resolution = {x, y}; }
    Point2<float> GetResolution() const { return m_resolution; }

    void GetWorldToScrollMatrix(mat_Matrix2d& out);
    void GetZoomMatrix(mat_Matrix2d& out) const;
    // Computed afresh: the zoom after the world-to-scroll mapping.
    void GetWorldToViewMatrix(mat_Matrix2d& out);
    void GetUnitsToInchMatrix(mat_Matrix2d& out) const;
    // Each paint stores the matrix it drew with; bounds, hit tests and frames use it.
    void SetWorldToViewCache(const mat_Matrix2d& matrix);
    // Page units to client pixels as the last paint drew, or as the view now stands before any
    // paint. Never null.
    const mat_Matrix2d* GetWorldToViewMatrix() const override;
    // The page-unit rectangle the client area shows.
    doc_RectF GetVisibleWorldRect();

    // --- repainting ---

    // Marks a client rectangle (null: the whole client area) for repainting; with redrawBuffer
    // the back buffer renders it again, otherwise the window is refreshed from the buffer.
    void InvalidateWorldRect(const doc_RectF* viewRect, bool redrawBuffer) override;
    void InvalidateObject(const prs_ObjectProxy& object);
    // The client rectangle to repaint when the object changes; false when there is none.
    bool GetObjectViewBounds(const prs_ObjectProxy& object, doc_RectF& out);
    // Nested redraw suppression: a lock counts up; an unlock counts down (never below 0) and, on
    // reaching 0 with repaint asked for, repaints the whole view. Document edits repaint nothing
    // while locked.
    void LockRedraw(bool unlock, bool repaint) override;
    std::int16_t GetRedrawLockCount() const { return m_lockCount; }
    // Copies client pixels from the back buffer to the window.
    void RestoreFromBackBuffer(gfx_Point origin, vcw_Size size);
    // The frames' outlines and handles, inverting, with the cached matrix.
    void DrawTrackers(rta_RenderTarget& target);

    // --- selection ---

    // Empties the selection and the frames and refreshes the window from the back buffer; with
    // notify, raises SelectionAboutToBeSet (with an empty selection) before and SelectionSet
    // after.
    void ClearSelection(bool notify) override;
    // Takes over next's entries (keeping this view's selection type) and frames them.
    void SetSelection(const vcw_Selection& next) override;
    // Frames the selection's entries afresh (their placement may have changed), without events.
    void RefreshFrames() override;
    // The hit tests add what they find to out, topmost first, and leave the view's selection
    // alone. Candidates are the top-level objects (children of layers) of the context object of
    // the selection's type, on its visible, unlocked layers; with visibleOnly invisible objects
    // never match. A point or rectangle is in client pixels, mapped through the inverse of the
    // cached world-to-view matrix; nothing is found when it does not invert.
    void SelectObjectsAtPoint(Point2<float> point, vcw_Selection& out, bool visibleOnly);
    // Objects whose bounds lie wholly inside the rectangle; its corners are not reordered.
    void SelectObjectsInRect(const doc_RectF& rect, vcw_Selection& out, bool visibleOnly);
    void SelectObjectsById(const typ_String& idText, vcw_Selection& out, bool visibleOnly) override;
    // Objects with a child of that type GUID text; an empty text matches every candidate.
    void SelectObjectsByType(const typ_String& typeText, vcw_Selection& out, bool visibleOnly);

    // Bounds of an entry's placed outline in client pixels or in page units; out is unchanged
    // and the answer false when the object has no placement.
    bool GetEntryViewBounds(const vcw_SelectionEntry& entry, doc_RectF& out);
    bool GetObjectPageBounds(const vcw_SelectionEntry& entry, doc_RectF& out);

    // --- input ---

    // Makes the controller of that GUID text (either case, braces or not) current and raises
    // InputControllerSet. An unknown GUID keeps the current controller and is logged. Throws
    // exc_Exception when the input-controller broker is not registered.
    void SetInputController(const typ_String& guidText);
    vcw_InputController* GetInputController() const { return m_input.get(); }

    // --- per-object state ---

    // Gives a newly inserted site its first extent: centred on the visible area, at most half of
    // it and of the page (within the margins on a canvas). A title is measured in its font and
    // gets word wrapping at that size; a graphic starts at four times its pixel size at screen
    // resolution, its aspect kept.
    void FitNewObjectToView(const prs_ObjectProxy& canvas, const prs_ObjectProxy& site,
                            const prs_ObjectProxy& content) override;
    // A device context of the window for measuring text, or null without a window; the caller
    // gives it back with ReleaseWindowDC.
    gfx_DeviceContext* GetWindowDC() override;
    void ReleaseWindowDC(gfx_DeviceContext* dc) override;
    // Files an editor entry for a story shown in the view, and drops it when the story goes.
    void AddStoryEditor(const prs_ObjectProxy& story) override;
    void RemoveStoryEditor(const prs_ObjectProxy& story) override;
    bool HasObjectViewState(const prs_ObjectProxy& object) const;

    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

protected:
    // A button asking to be drawn is drawn on the window's front image; one whose area is to be
    // repainted gets it back from the back buffer. A text-frame button's click and enabling are
    // passed on to the window as FrameButtonCommand and FrameButtonTooltip.
    virtual void OnButtonEvent(typ_AbstractEvent* event);
    virtual void OnFrameManagerEvent(typ_AbstractEvent* event);
    virtual void OnCursorEvent(typ_AbstractEvent* event);
    virtual void OnDocumentEvent(typ_AbstractEvent* event);
    virtual void OnEditObject(prs_PersistentObject& object);
    virtual void OnDirtyObject(prs_PersistentObject& object);
    virtual void OnCancelEditObject(prs_PersistentObject& object);
    virtual void OnDocumentDestroyed();

private:
    struct EditRecord {
        prs_ObjectProxy object;
        doc_RectF bounds; // client pixels, when the edit began
    };

    void DetachDocument();
    // Narrow the limits (page units) to the measured title or the graphic's first size.
    void FitText(prs_PersistentObject& text, float units, float& maxW, float& maxH) const;
    void FitGraphic(const prs_PersistentObject& graphic, float units, float& maxW,
                    float& maxH) const;
    void RunSelectionQuery(vcw_SelectionQuery& query, bool visibleOnly);
    // Client pixels to page units; false when the cached matrix does not invert.
    bool ClientToPage(std::span<Point2<float>> points) const;
    bool ResizeBackBuffer(float width, float height);
    bool GetPlacedBounds(const vcw_SelectionEntry& entry, const mat_Matrix2d& matrix,
                         doc_RectF& out);
    void EndInputScope();

    std::map<typ_GUID, EditRecord> m_editBounds;
    std::unique_ptr<vcw_BackBuffer> m_backBuffer;
    std::int16_t m_lockCount = 0;
    vcw_ViewWindow* m_window; // not owned; null off screen
    std::int32_t m_onScreen;
    doc_CommandController* m_controller = nullptr; // not owned; set by the shell
    doc_CursorManager m_cursor;
    std::int16_t m_documentUnits = xtp_kDefaultDocumentUnits;
    bool m_viewAllLayers = false;
    vcw_Selection m_selection;
    vcw_FrameManagerImpl m_frames;
    doc_DocDocument* m_document = nullptr; // not owned; forgotten when it is destroyed
    std::unique_ptr<vcw_InputController> m_input;
    // Controllers replaced while an input event was handled; deleted when it returns.
    std::vector<std::unique_ptr<vcw_InputController>> m_retired;
    std::int32_t m_inputDepth = 0;
    bool m_mirrorImage = false;
    doc_RectF m_viewport{};
    doc_RectF m_scrollBounds{0.0f, 0.0f, 32767.0f, 32767.0f};
    Point2<float> m_resolution{1.0f, 1.0f};
    std::int32_t m_zoom = 100;
    std::map<typ_GUID, prs_ObjectProxy> m_editors; // the stories edited in this view
    mat_Matrix2d m_cachedMatrix;
    bool m_paintCached = false;            // m_cachedMatrix comes from a paint
    mutable mat_Matrix2d m_computedMatrix; // before the first paint
};
