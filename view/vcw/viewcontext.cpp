/*
 * Ties a document, its cursor, a selection with its frames and a back buffer to a window. Points
 * go from page units to scroll pixels centred in the scroll bounds, then through the zoom to view
 * pixels; hit tests invert that mapping and walk the current page with a query. Viewport, zoom and
 * selection changes mark areas for repainting and notify observers. Button, document and cursor
 * events arrive in Update: an edit event files an object's old bounds, and the dirty event that
 * follows repaints old and new, unless redrawing is locked.
 */
#include "view/vcw/viewcontext.h"

#include "view/vcw/button.h"
#include "view/vcw/hittest.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/placement.h"
#include "view/vcw/rectframe.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/rta/gditarget.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"
#include "core/xtp/quantity.h"
#include "platform/fonts/linebreak.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/types.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace {

// Zoom limits in percent. A large page can lower the upper one, see GetMaxZoom.
constexpr std::int32_t kMinZoom = 5;
constexpr std::int32_t kMaxZoom = 400;

float Width(const doc_RectF& r) {
    return r.right - r.left;
}

float Height(const doc_RectF& r) {
    return r.bottom - r.top;
}

// Both ends count as inside, so a viewport that exactly fills the scroll bounds is accepted.
bool Inside(float value, float low, float high) {
    return value >= low && value <= high;
}

// A special effect other than the plain one may draw anywhere in the view.
bool HasSpecialEffect(const prs_PersistentObject& object) {
    typ_String effect;
    return prs_GetString(object, "specialeffectid", effect) &&
           !typ_EqualsGUIDText(effect.c_str(), guid_TextEffectPlain);
}

// Collects the objects below the group that carry the property, then tests each value, because
// carrying it is not enough: the value may be the plain effect. The group itself is passed over.
bool AnyDescendantHasSpecialEffect(prs_PersistentObject& group) {
    prs_PersistentObjectSet found;
    prs_FindObjectVisitor finder;
    finder.SetSearchSet(found);
    finder.FindByPropertyName("specialeffectid");
    group.Accept(finder);
    for (auto list = found.GetIterator(); !list.IsDone(); list.Next()) {
        const auto object = prs_Resolve(list.GetCurrent());
        if (object && object.get() != &group && HasSpecialEffect(*object))
            return true;
    }
    return false;
}

} // namespace

// --- construction ---

vcw_ViewContextImpl::InputScope::InputScope(vcw_ViewContextImpl& view) : m_view(view) {
    // Scopes may nest when handling one event leads to another; only the end of the outermost one
    // destroys the retired controllers.
    ++m_view.m_inputDepth;
}

vcw_ViewContextImpl::InputScope::~InputScope() {
    m_view.EndInputScope();
}

vcw_ViewContextImpl::vcw_ViewContextImpl(doc_DocDocument* document, vcw_ViewWindow* window,
                                         std::int32_t onScreen)
    : m_backBuffer(std::make_unique<vcw_BackBuffer>(window)), m_window(window),
      m_onScreen(onScreen) {
    // Without a window the back buffer's resolution serves, so that the conversions between units
    // and pixels still have a value.
    const vcw_Size dpi = window ? window->GetDpi() : m_backBuffer->GetResolution();
    m_resolution = {static_cast<float>(dpi.width), static_cast<float>(dpi.height)};
    SetDocument(document);
    try {
        SetInputController(kVcwStandardInputCtrlrId);
    } catch (const exc_Exception&) {
        // Without the controller broker (output code, tests) the view takes no input.
    }
    // The selection needs the view to select by ids and to restore a memento through SetSelection.
    m_selection.SetViewContext(this);
    m_frames.Attach(this);
}

// Leaves the frame manager, the document and the cursor while the members still exist, so that
// none of them sends an event to a view that is being destroyed.
vcw_ViewContextImpl::~vcw_ViewContextImpl() {
    m_frames.Detach(this);
    DetachDocument();
    m_cursor.Detach(this);
    m_editBounds.clear();
}

// --- document ---

void vcw_ViewContextImpl::DetachDocument() {
    if (m_document)
        m_document->Detach(this);
    m_document = nullptr;
}

// Leaves the old document first, then reads the new one's units and binds the cursor before the
// view starts to observe either. Null only detaches: the units keep their last value.
bool vcw_ViewContextImpl::SetDocument(doc_DocDocument* document) {
    DetachDocument();
    m_document = document;
    if (!document)
        return true;
    // Stays 0 when there is no settings object, which selects the default below.
    std::int16_t units = 0;
    if (const auto settings = prs_Resolve(document->GetSettingsObject()))
        prs_GetShort(*settings, pk_documentunits, units);
    // Every scale divides by the units.
    m_documentUnits = units > 0 ? units : xtp_kDefaultDocumentUnits;
    m_cursor.AttachDocument(*document);
    m_cursor.Attach(this);
    document->Attach(this);
    return true;
}

// The cursor is a member and exists without a document, but callers get it only while one is
// attached.
doc_CursorManager* vcw_ViewContextImpl::GetCursorManager() {
    return m_document ? &m_cursor : nullptr;
}

prs_PersistentObjectIterator vcw_ViewContextImpl::GetCursorPath() {
    return m_cursor.GetPageIterator();
}

// The current page's rectangle in document units. Without a current page it is empty, so code that
// divides by its extent has to check for 0.
doc_RectF vcw_ViewContextImpl::GetPageRect() {
    const auto& pages = m_cursor.GetPageIterator();
    if (pages.IsDone())
        return {};
    const prs_ObjectProxy page = pages.GetCurrent();
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    prs_GetLongByProxy(page, "xpos", x);
    prs_GetLongByProxy(page, "ypos", y);
    prs_GetLongByProxy(page, "width", width);
    prs_GetLongByProxy(page, "height", height);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
            static_cast<float>(y + height)};
}

// --- geometry and zoom ---

void vcw_ViewContextImpl::SetViewport(const doc_RectF& viewport) {
    // The viewport is taken only when all four edges lie within the scroll bounds; otherwise the
    // previous one stays in force.
    const doc_RectF& b = m_scrollBounds;
    const bool inside =
        Inside(viewport.left, b.left, b.right) && Inside(viewport.right, b.left, b.right) &&
        Inside(viewport.top, b.top, b.bottom) && Inside(viewport.bottom, b.top, b.bottom);
    if (inside) {
        m_viewport = viewport;
        if (ResizeBackBuffer(Width(viewport), Height(viewport)))
            InvalidateWorldRect(nullptr, true);
    }
    // Sent for a refused viewport too, so observers cannot take the event as proof of a change.
    ClientViewportChanged changed(*this);
    Notify(&changed);
}

// Answers whether the buffer is dirty after the resize. That can also come from an earlier
// invalidation, so true does not mean that the size changed.
bool vcw_ViewContextImpl::ResizeBackBuffer(float width, float height) {
    if (!m_backBuffer)
        return false;
    m_backBuffer->Resize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    return m_backBuffer->IsDirty();
}

Point2<float> vcw_ViewContextImpl::GetViewportCentre() const {
    return {(m_viewport.left + m_viewport.right) * 0.5f,
            (m_viewport.top + m_viewport.bottom) * 0.5f};
}

doc_RectF vcw_ViewContextImpl::GetClientRect() const {
    return {0.0f, 0.0f, Width(m_viewport), Height(m_viewport)};
}

void vcw_ViewContextImpl::SetZoom(std::int32_t percent) {
    const std::int32_t old = m_zoom;
    // -1 asks for the zoom that fits the page into the viewport.
    if (percent == -1)
        percent = GetFitZoom(m_viewport);
    // The lower limit is applied last and wins: 2 becomes 5, and 500 becomes 400 or the page's
    // smaller maximum.
    m_zoom = std::max(std::min(percent, GetMaxZoom()), kMinZoom);
    if (m_zoom == old)
        return;
    InvalidateWorldRect(nullptr, true);
    ClientViewportChanged changed(*this);
    Notify(&changed);
}

// Compares the viewport with the page's size in pixels plus 5 percent and takes the tighter
// direction. With 1000 units per inch and 100 dpi, a page of 8000 by 10000 units needs 840 by 1050
// pixels; a viewport of 840 by 530 gives 1.0 across and about 0.505 down, so the answer is 50. The
// limits are left to SetZoom.
std::int32_t vcw_ViewContextImpl::GetFitZoom(const doc_RectF& viewport) {
    const doc_RectF page = GetPageRect();
    const float units = m_documentUnits;
    const double across = Width(page) * m_resolution.x * 1.05;
    const double down = Height(page) * m_resolution.y * 1.05;
    if (across <= 0.0 || down <= 0.0)
        return kMinZoom; // an empty page has nothing to fit
    const double zx = units * Width(viewport) / across;
    const double zy = units * Height(viewport) / down;
    return std::max(static_cast<std::int32_t>(std::min(zx, zy) * 100.0), 0);
}

std::int32_t vcw_ViewContextImpl::GetMaxZoom() {
    // No zoom may draw the page beyond the largest device coordinate; an extent of 0 (or no
    // page) limits nothing.
    const doc_RectF page = GetPageRect();
    const double across = static_cast<std::int32_t>(m_resolution.x) * double(Width(page));
    const double down = static_cast<std::int32_t>(m_resolution.y) * double(Height(page));
    // At a given zoom the page is across / units * zoom / 100 pixels wide. Solved for the zoom at
    // the device limit, that is largest / across, and likewise for the height.
    const double largest = double(gfx_kMaxDeviceCoordinate) * m_documentUnits * 100.0;
    double zoom = kMaxZoom;
    if (across > 0.0)
        zoom = std::min(zoom, largest / across);
    if (down > 0.0)
        zoom = std::min(zoom, largest / down);
    // A page whose limit falls below 5 percent still gets 5, so the range SetZoom clamps to is
    // never empty.
    return std::max(static_cast<std::int32_t>(zoom), kMinZoom);
}

// Maps page units to pixels at 100 percent and puts the page's centre on the centre of the scroll
// bounds. With 1000 units per inch and 100 dpi, a page 8000 units wide takes 800 pixels; in bounds
// from 0 to 2000 the translation is 1000 - 400 = 600, so the page runs from 600 to 1400.
void vcw_ViewContextImpl::GetWorldToScrollMatrix(mat_Matrix2d& out) {
    const double sx = m_resolution.x / m_documentUnits;
    const double sy = m_resolution.y / m_documentUnits;
    // Page units count from the page's own corner: its position does not move the view.
    const doc_RectF page = GetPageRect();
    const double pcx = Width(page) * 0.5 * sx;
    const double pcy = Height(page) * 0.5 * sy;
    const double bcx = (m_scrollBounds.left + m_scrollBounds.right) * 0.5;
    const double bcy = (m_scrollBounds.top + m_scrollBounds.bottom) * 0.5;
    out.SetIdentity();
    out.SetScale(sx, sy);
    out.SetTranslation(bcx - pcx, bcy - pcy);
}

// Scales about the viewport's centre, which lands in the middle of the client area at any zoom.
// For a viewport from 100 to 500 at 200 percent the centre is 300 and the translation 200 - 600 =
// -400, so 300 maps to 600 - 400 = 200.
void vcw_ViewContextImpl::GetZoomMatrix(mat_Matrix2d& out) const {
    const double s = m_zoom * 0.01;
    const Point2<float> v = GetViewportCentre();
    out.SetIdentity();
    out.SetScale(s, s);
    out.SetTranslation(Width(m_viewport) * 0.5 - v.x * s, Height(m_viewport) * 0.5 - v.y * s);
}

void vcw_ViewContextImpl::GetWorldToViewMatrix(mat_Matrix2d& out) {
    mat_Matrix2d toScroll;
    GetWorldToScrollMatrix(toScroll);
    GetZoomMatrix(out);
    // The scroll matrix stands on the right and so acts on a point first. The zoom matrix expects
    // scroll pixels, so the order cannot be swapped.
    out *= toScroll;
}

void vcw_ViewContextImpl::GetUnitsToInchMatrix(mat_Matrix2d& out) const {
    out.SetIdentity();
    out.SetScale(1.0 / m_documentUnits, 1.0 / m_documentUnits);
}

// From here on the const GetWorldToViewMatrix answers this matrix instead of computing one from
// the current zoom and viewport. Hit tests and frames therefore follow what was stored last.
void vcw_ViewContextImpl::SetWorldToViewCache(const mat_Matrix2d& matrix) {
    m_cachedMatrix = matrix;
    m_paintCached = true;
}

// The pointer leads to a member that a later call may overwrite, so use it at once or copy the
// matrix.
const mat_Matrix2d* vcw_ViewContextImpl::GetWorldToViewMatrix() const {
    if (m_paintCached)
        return &m_cachedMatrix;
    // Before the first paint the view is mapped as it stands, never as the identity.
    const_cast<vcw_ViewContextImpl*>(this)->GetWorldToViewMatrix(m_computedMatrix);
    return &m_computedMatrix;
}

doc_RectF vcw_ViewContextImpl::GetVisibleWorldRect() {
    mat_Matrix2d toView;
    // This overload computes the mapping from the current zoom and viewport and ignores the cached
    // matrix.
    GetWorldToViewMatrix(toView);
    mat_Matrix2d toWorld = toView;
    static_cast<void>(toView.Invert(toWorld)); // a singular matrix maps through itself
    // Two opposite corners are enough because this mapping only scales and moves; it does not
    // rotate.
    Point2<float> corners[] = {{0.0f, 0.0f}, {Width(m_viewport), Height(m_viewport)}};
    toWorld.Apply(corners);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// --- repainting ---

void vcw_ViewContextImpl::InvalidateWorldRect(const doc_RectF* viewRect, bool redrawBuffer) {
    // The rectangle is in view pixels, whatever the method's name suggests; null stands for the
    // whole client area.
    const doc_RectF rect = viewRect ? *viewRect : GetClientRect();
    // Selection and frame changes pass false: the page image in the buffer still holds, and only
    // the window has to be painted again.
    if (redrawBuffer)
        m_backBuffer->AddDirtyRect(&rect, false);
    if (m_window)
        m_window->Invalidate(
            {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
             static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)});
}

void vcw_ViewContextImpl::InvalidateObject(const prs_ObjectProxy& object) {
    doc_RectF bounds;
    if (GetObjectViewBounds(object, bounds))
        InvalidateWorldRect(&bounds, true);
}

// Finds the area in view pixels to repaint for an object. Pages, layers, the document and objects
// with a special effect take the whole client area, while others get the bounds of their
// placement. False means that there is no area to give, for example for an object that cannot be
// resolved or is not found on the current page.
bool vcw_ViewContextImpl::GetObjectViewBounds(const prs_ObjectProxy& handle, doc_RectF& out) {
    auto object = prs_Resolve(handle);
    if (!object)
        return false;
    const typ_GUID type = object->GetTypeID();
    if (type == guid_PageType || type == guid_LayerType || type == guid_DocumentType) {
        out = GetClientRect();
        return true;
    }
    if (type != guid_ItemType && type != guid_PlacementType && type != guid_PubFrameType &&
        type != guid_TextType && type != guid_RasterPlacementType)
        return false;
    prs_ObjectProxy placed = handle;
    // A text or frame is measured through its first parent, which holds the position and size.
    if (type == guid_PubFrameType || type == guid_TextType) {
        placed = doc_GetFirstParent(handle);
        object = prs_Resolve(placed);
        if (!object)
            return false;
    }

    // The bounds need the matrix of the object's ancestors, which a selection entry carries. A
    // selected object already has its entry; for another one the page is searched, hidden objects
    // included, and exactly one hit is accepted.
    const vcw_SelectionEntry* entry = m_selection.FindEntry(placed.GetGUID());
    // Declared outside the branch because entry may point into it until the bounds are computed.
    vcw_Selection found;
    if (!entry) {
        SelectObjectsById(placed.GetGUID().GetString(), found, false);
        if (found.GetCount() != 1)
            return false;
        entry = &found.GetEntries().front();
    }

    const typ_GUID placedType = object->GetTypeID();
    if (placedType == guid_ItemType) {
        typ_String effect;
        if (!prs_GetString(*object, "specialeffectid", effect))
            return false;
        if (HasSpecialEffect(*object)) {
            out = GetClientRect();
            return true;
        }
    } else if (placedType == guid_PlacementType && AnyDescendantHasSpecialEffect(*object)) {
        out = GetClientRect();
        return true;
    }
    GetEntryViewBounds(*entry, out);
    // The rectangle is later cut to whole pixels. A right edge of 100.7 grows to 101.7 and is cut
    // to 101, so the partly covered pixel 100 is still repainted.
    out.Inflate(1.0f, 1.0f);
    return true;
}

// Moves the object to its own position, then through its ancestors, then through matrix. The
// caller thus picks the target space: the view mapping gives view pixels, the identity gives page
// units. False when the object cannot be resolved or has no placement or bounds.
bool vcw_ViewContextImpl::GetPlacedBounds(const vcw_SelectionEntry& entry,
                                          const mat_Matrix2d& matrix, doc_RectF& out) {
    const auto object = prs_Resolve(entry.handle);
    if (!object)
        return false;
    const vcw_prsObjectAdaptor adaptor(*object);
    Point2<float> position{};
    adaptor.GetPosition(position);
    mat_Matrix2d translation;
    translation.SetTranslation(position.x, position.y);
    const auto placement = vcw_CreatePlacement(adaptor, matrix * entry.matrix * translation);
    return placement && placement->GetBounds(out);
}

bool vcw_ViewContextImpl::GetEntryViewBounds(const vcw_SelectionEntry& entry, doc_RectF& out) {
    return GetPlacedBounds(entry, *GetWorldToViewMatrix(), out);
}

bool vcw_ViewContextImpl::GetObjectPageBounds(const vcw_SelectionEntry& entry, doc_RectF& out) {
    return GetPlacedBounds(entry, mat_Matrix2d{}, out);
}

// Locks nest, so each one needs its own unlock; a surplus unlock is ignored and the count never
// becomes negative. Edit and dirty events are dropped while the count is above 0.
void vcw_ViewContextImpl::LockRedraw(bool unlock, bool repaint) {
    if (!unlock)
        ++m_lockCount;
    else if (m_lockCount > 0)
        --m_lockCount;
    // Everything is repainted, because the events dropped during the lock left no record of the
    // areas they touched.
    if (repaint && m_lockCount == 0)
        InvalidateWorldRect(nullptr, true);
}

void vcw_ViewContextImpl::RestoreFromBackBuffer(gfx_Point origin, vcw_Size size) {
    if (m_window)
        m_window->BlitBackBuffer(
            *m_backBuffer, {origin.x, origin.y, origin.x + size.width, origin.y + size.height});
}

void vcw_ViewContextImpl::DrawTrackers(rta_RenderTarget& target) {
    if (m_selection.GetCount() < 1)
        return;
    m_frames.PrepareDraw(target);
    // The frames get the same mapping that ClientToPage inverts, so that handles are drawn where
    // hit tests look for the objects.
    m_frames.SetWorldToView(*GetWorldToViewMatrix());
    m_frames.Draw(target);
}

// --- selection ---

void vcw_ViewContextImpl::ClearSelection(bool notify) {
    // SetSelection passes false, since it sends its own pair of events and observers would
    // otherwise hear of an empty selection in between.
    if (notify) {
        const vcw_Selection empty(this);
        SelectionAboutToBeSet aboutToBeSet(*this, empty);
        Notify(&aboutToBeSet);
    }
    m_selection.Clear();
    m_frames.RemoveAll();
    InvalidateWorldRect(nullptr, false);
    if (notify) {
        SelectionSet set(*this);
        Notify(&set);
    }
}

void vcw_ViewContextImpl::SetSelection(const vcw_Selection& next) {
    SelectionAboutToBeSet aboutToBeSet(*this, next);
    Notify(&aboutToBeSet);
    // next may be this view's own selection or a copy an observer holds: copy it first.
    const vcw_Selection taken(next);
    ClearSelection(false);
    // Assign also takes over the type GUID. The view keeps its own, because it decides which
    // context object RunSelectionQuery searches.
    const typ_GUID type = m_selection.GetTypeGuid();
    m_selection.Assign(taken);
    m_selection.SetTypeGuid(type);
    m_selection.SetViewContext(this);
    const auto& entries = m_selection.GetEntries();
    try {
        m_frames.AddRange(entries.begin(), entries.end());
    } catch (...) {
        // No frames were made: the view is left with nothing selected rather than unframed.
        m_selection.Clear();
        InvalidateWorldRect(nullptr, false);
        // The caller gets the exception, and observers hear no SelectionSet for a change that
        // failed.
        throw;
    }
    InvalidateWorldRect(nullptr, false);
    SelectionSet set(*this);
    Notify(&set);
}

// Builds the frames anew from the stored entries. The selection itself stays, no selection events
// are sent, and the entries keep the ancestor matrices they were found with.
void vcw_ViewContextImpl::RefreshFrames() {
    m_frames.RemoveAll();
    const auto& entries = m_selection.GetEntries();
    m_frames.AddRange(entries.begin(), entries.end());
    InvalidateWorldRect(nullptr, false);
}

// The common frame of the hit tests: the current page is walked down to the context object of
// the selection's type, whose top-level objects the query tests.
void vcw_ViewContextImpl::RunSelectionQuery(vcw_SelectionQuery& query, bool visibleOnly) {
    const auto& pages = m_cursor.GetPageIterator();
    if (pages.IsDone())
        return;
    const prs_ObjectProxy root = pages.GetCurrent();
    const prs_ObjectProxy context = m_cursor.GetCurrent(m_selection.GetTypeGuid());
    // A handle without a broker leads to no object, so there would be nothing to walk or no
    // context to search.
    if (root.GetBroker() == nullptr || context.GetBroker() == nullptr)
        return;
    query.SetContextId(context.GetGUID());
    query.SetContextSearch(true);
    query.SetVisibleOnly(visibleOnly);
    vcw_RenderPerformer performer;
    // The query takes part in an ordinary render walk of the page and puts its hits into the
    // selection given to its constructor.
    performer.Render(root, query);
}

// Converts view pixels to page units in place. When the matrix has no inverse the points stay as
// they are and the caller must not use them.
bool vcw_ViewContextImpl::ClientToPage(std::span<Point2<float>> points) const {
    mat_Matrix2d inverse;
    if (!GetWorldToViewMatrix()->Invert(inverse))
        return false;
    inverse.Apply(points);
    return true;
}

void vcw_ViewContextImpl::SelectObjectsAtPoint(Point2<float> point, vcw_Selection& out,
                                               bool visibleOnly) {
    if (!ClientToPage({&point, 1}))
        return;
    // Starting from the identity, the entries found carry matrices that end in page units;
    // GetPlacedBounds multiplies the view mapping in later.
    vcw_SelectObjectByPoint query(out, mat_Matrix2d{}, m_documentUnits);
    query.SetPoint(point);
    RunSelectionQuery(query, visibleOnly);
}

void vcw_ViewContextImpl::SelectObjectsInRect(const doc_RectF& rect, vcw_Selection& out,
                                              bool visibleOnly) {
    Point2<float> corners[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    if (!ClientToPage(corners))
        return;
    vcw_SelectObjectByRect query(out, mat_Matrix2d{}, m_documentUnits);
    query.SetRect({corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    RunSelectionQuery(query, visibleOnly);
}

void vcw_ViewContextImpl::SelectObjectsById(const typ_String& idText, vcw_Selection& out,
                                            bool visibleOnly) {
    // An id needs no coordinates, so unlike the point and rectangle tests this one works without
    // an invertible view matrix.
    vcw_SelectObjectById query(out, mat_Matrix2d{}, m_documentUnits);
    query.SetTarget(typ_GUID(idText.c_str()));
    RunSelectionQuery(query, visibleOnly);
}

void vcw_ViewContextImpl::SelectObjectsByType(const typ_String& typeText, vcw_Selection& out,
                                              bool visibleOnly) {
    vcw_SelectObjectByType query(out, mat_Matrix2d{}, m_documentUnits);
    query.SetType(typeText.empty() ? typ_GUID() : typ_GUID(typeText.c_str()), typeText.empty());
    RunSelectionQuery(query, visibleOnly);
}

// --- input ---

void vcw_ViewContextImpl::SetInputController(const typ_String& guidText) {
    // A missing broker is an error and throws, while an id that yields no controller is only
    // logged. In both cases the present controller stays in place.
    aim_factorybase* broker = aim_addin::Instance().FindFactory(kVcwInputControllerBrokerId);
    if (!broker)
        throw exc_Exception(-1, "The input-controller broker is not registered",
                            "vcw_ViewContext::SetInputController");
    std::unique_ptr<aim_base> product(broker->Create(typ_GUID(guidText.c_str()).GetString()));
    auto* controller = dynamic_cast<vcw_InputController*>(product.get());
    if (!controller) {
        dia_DiagnosticLogger::Instance().Log(
            "vcw_ViewContext::SetInputController - no controller " + std::string(guidText.c_str()),
            5);
        return;
    }
    // Until the cast has succeeded the smart pointer owns the product, so one of another type is
    // destroyed on the return above.
    product.release();
    // A controller may replace itself while it handles an event: it lives until the event ends.
    if (m_input)
        m_retired.push_back(std::move(m_input));
    m_input.reset(controller);
    // Outside an event the old controller can go at once; during one, EndInputScope destroys it
    // later.
    if (m_inputDepth == 0)
        m_retired.clear();
    m_input->Attach(*this);
    InputControllerSet set(*this);
    Notify(&set);
}

void vcw_ViewContextImpl::EndInputScope() {
    if (--m_inputDepth == 0)
        m_retired.clear();
}

// --- per-object state ---

namespace {

// The "doctraversal" setting under which FitNewObjectToView takes the canvas margins into account.
constexpr std::string_view kCanvasTraversal = "59485748-dc0d-11d2-a555-4a4553555300";

// Reads a property as T, or answers fallback when the object does not have it. The conversions
// write into fallback, which is a copy and doubles as the result. A type other than the three
// tested is read as a string.
template <typename T>
T Read(const prs_PersistentObject& object, std::string_view name, T fallback) {
    xtp_Quantity value;
    if (!object.GetQuantity(name, value))
        return fallback;
    if constexpr (std::is_same_v<T, std::int32_t>)
        value.GetLong(fallback);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        value.GetShort(fallback);
    else if constexpr (std::is_same_v<T, bool>)
        value.GetBool(fallback);
    else
        value.GetString(fallback);
    return fallback;
}

} // namespace

void vcw_ViewContextImpl::FitNewObjectToView(const prs_ObjectProxy& canvas,
                                             const prs_ObjectProxy& site,
                                             const prs_ObjectProxy& content) {
    // Centres a new object in the visible part of the page. The limits start at half the available
    // area, the content may tighten them, and the site then receives the resulting rectangle.
    const auto item = prs_Resolve(site);
    if (!item)
        return;
    const doc_RectF visible = GetVisibleWorldRect();
    const Point2<float> middle{(visible.left + visible.right) * 0.5f,
                               (visible.top + visible.bottom) * 0.5f};
    const float units = m_documentUnits;
    doc_RectF page = GetPageRect();
    Point2<float> origin{};
    typ_String traversal;
    if (m_document) {
        if (const auto settings = prs_Resolve(m_document->GetSettingsObject()))
            traversal = Read(*settings, "doctraversal", typ_String());
    }
    if (traversal == kCanvasTraversal) {
        if (const auto margins = prs_Resolve(canvas)) {
            const auto left = static_cast<float>(Read(*margins, "leftmargin", std::int32_t{0}));
            const auto top = static_cast<float>(Read(*margins, "topmargin", std::int32_t{0}));
            page.left += left;
            page.top += top;
            page.right -= static_cast<float>(Read(*margins, "rightmargin", std::int32_t{0}));
            page.bottom -= static_cast<float>(Read(*margins, "bottommargin", std::int32_t{0}));
            // On such a canvas the site's position counts from the margins, so they are subtracted
            // at the end: with a left margin of 500, a left edge at 1500 is stored as 1000.
            origin = {left, top};
        }
    }
    // Half the smaller of the visible area and the page. With 6000 units visible and a page of
    // 8000 less two margins of 500, the width limit is min(6000, 7000) / 2 = 3000.
    float maxW = std::min(visible.right - visible.left, page.right - page.left) * 0.5f;
    float maxH = std::min(visible.bottom - visible.top, page.bottom - page.top) * 0.5f;

    // Text is measured and a graphic is scaled from its pixel size; other content keeps the limits
    // as they are.
    if (const auto object = prs_Resolve(content)) {
        if (object->GetTypeID() == guid_TextType)
            FitText(*object, units, maxW, maxH);
        else if (object->GetTypeID() == guid_GraphicType)
            FitGraphic(*object, units, maxW, maxH);
    }
    const float left = middle.x - maxW * 0.5f, top = middle.y - maxH * 0.5f;
    const float right = middle.x + maxW * 0.5f, bottom = middle.y + maxH * 0.5f;
    prs_PutQuantity(*item, "xpos", xtp_Quantity(static_cast<std::int32_t>(left - origin.x)));
    prs_PutQuantity(*item, "ypos", xtp_Quantity(static_cast<std::int32_t>(top - origin.y)));
    prs_PutQuantity(*item, "width", xtp_Quantity(static_cast<std::int32_t>(right - left)));
    prs_PutQuantity(*item, "height", xtp_Quantity(static_cast<std::int32_t>(bottom - top)));
}

void vcw_ViewContextImpl::FitText(prs_PersistentObject& text, float units, float& maxW,
                                  float& maxH) const {
    const bool fitToFrame = Read(text, "fitlettertoframe", false);
    // Text fitted to its frame is measured at 72 points, one inch, instead of its stored size.
    const std::int16_t size = fitToFrame ? 72 : Read(text, "pointsize", std::int16_t{0});
    prs_PutQuantity(text, "wordwrap", xtp_Quantity(true));
    const float rx = m_resolution.x, ry = m_resolution.y;
    fnt_LogicalFont request;
    // A point is 1/72 inch: 12 points at 96 dpi are 16 pixels, passed as -16.
    request.height = -static_cast<std::int32_t>(std::lround(size * ry / 72.0));
    request.faceName = Read(text, "fontname", typ_String()); // empty: the default face
    // Without a face nothing is measured, and the unchanged limits become the wrapping size below.
    if (const auto face = fnt_Face::Create(request)) {
        // The limits are in page units but the measuring is in pixels. With 1000 units per inch
        // and 100 dpi, a limit of 3000 units wraps at 300 pixels, and a measured width of 120
        // pixels comes back as 1200 units. The result can only shrink the limits, so longer text
        // keeps them.
        const fnt_Extent measured = fnt_MeasureWrappedText(*face, Read(text, "text", typ_String()),
                                                           static_cast<int>(maxW * rx / units));
        maxW = std::min(maxW, static_cast<float>(measured.width) * units / rx);
        maxH = std::min(maxH, static_cast<float>(measured.height) * units / ry);
    }
    prs_PutQuantity(text, "horizontalwrappingwidth", xtp_Quantity(static_cast<std::int32_t>(maxW)));
    prs_PutQuantity(text, "verticalwrappingheight", xtp_Quantity(static_cast<std::int32_t>(maxH)));
}

void vcw_ViewContextImpl::FitGraphic(const prs_PersistentObject& graphic, float units, float& maxW,
                                     float& maxH) const {
    // Every graphic gives its pixel size in "originalwidth" and "originalheight"; one without
    // a size keeps the half-view limits.
    const auto ow = static_cast<float>(Read(graphic, "originalwidth", std::int32_t{0}));
    const auto oh = static_cast<float>(Read(graphic, "originalheight", std::int32_t{0}));
    // This also keeps the ratio below from dividing by 0.
    if (ow <= 0.0f || oh <= 0.0f)
        return;
    // Four times the pixel size at screen resolution, shrunk to the limits with the aspect kept.
    const float r = oh / ow;
    // A graphic of 100 by 50 pixels at 100 dpi and 1000 units per inch asks for 4000 by 2000
    // units. Limits of 3000 by 3000 cut that to 3000 by 2000, and the longer side then sets the
    // height to 3000 * 0.5 = 1500.
    float w = std::min(4.0f * ow * units / m_resolution.x, maxW);
    float h = std::min(4.0f * oh * units / m_resolution.y, maxH);
    if (r >= 1.0f)
        w = h / r;
    else
        h = w * r;
    // The side derived from the ratio can exceed its own limit. If the height limit in that
    // example were 1000, the height of 1500 would be cut to 1000 and the width reduced to 1000 /
    // 0.5 = 2000.
    if (h > maxH) {
        h = maxH;
        w = maxH / r;
    }
    // The same for a tall graphic: with a ratio of 2 and limits of 400 by 3000, a width of 1500 is
    // cut to 400 and the height becomes 800.
    if (w > maxW) {
        w = maxW;
        h = r * maxW;
    }
    maxW = w;
    maxH = h;
}

gfx_DeviceContext* vcw_ViewContextImpl::GetWindowDC() {
    return m_window ? &m_window->GetMeasuringDC() : nullptr;
}

// GetWindowDC lends a context that the window keeps, so there is nothing to give back.
void vcw_ViewContextImpl::ReleaseWindowDC(gfx_DeviceContext*) {}

void vcw_ViewContextImpl::AddStoryEditor(const prs_ObjectProxy& story) {
    m_editors.emplace(story.GetGUID(), story);
}

void vcw_ViewContextImpl::RemoveStoryEditor(const prs_ObjectProxy& story) {
    // Editors are not counted: one removal ends the state however often the story was added.
    m_editors.erase(story.GetGUID());
}

bool vcw_ViewContextImpl::HasObjectViewState(const prs_ObjectProxy& object) const {
    return m_editors.contains(object.GetGUID());
}

// --- observer ---

void vcw_ViewContextImpl::Update(typ_Subject* source, typ_AbstractEvent* event) {
    // Button and frame manager events are recognised by their type, whatever their source;
    // document and cursor events by their source. The first match ends the routing, and an event
    // that matches none is ignored.
    if (dynamic_cast<trkr_Button::Event*>(event)) {
        OnButtonEvent(event);
        return;
    }
    if (dynamic_cast<vcw_FrameManagerImpl::Event*>(event)) {
        OnFrameManagerEvent(event);
        return;
    }
    if (m_document && source == m_document) {
        OnDocumentEvent(event);
        return;
    }
    if (source == &m_cursor)
        OnCursorEvent(event);
}

void vcw_ViewContextImpl::OnButtonEvent(typ_AbstractEvent* event) {
    if (auto* click = dynamic_cast<trkr_Button::Click*>(event)) {
        // A button whose id has no frame button ids raises no command.
        if (const auto ids = trkr_GetFrameButtonIds(click->button->GetId())) {
            FrameButtonCommand command(*this, ids->command);
            Notify(&command);
        }
        return;
    }
    // The tooltip follows the button's enabling and its moves.
    const auto* state = dynamic_cast<trkr_Button::ButtonEnabledState*>(event);
    const auto* moved = dynamic_cast<trkr_Button::RectChanged*>(event);
    if (state || moved) {
        // Update has already checked that this is a button event, so the static cast holds.
        trkr_Button& button = *static_cast<trkr_Button::Event*>(event)->button;
        if (const auto ids = trkr_GetFrameButtonIds(button.GetId())) {
            FrameButtonTooltip tooltip(*this, ids->tooltip, button.GetRect(),
                                       state ? state->enabled : button.IsEnabled());
            Notify(&tooltip);
        }
        return;
    }
    // Commands and tooltips above need no window; drawing and erasing below do.
    if (!m_window)
        return;
    if (auto* draw = dynamic_cast<trkr_Button::DrawRequest*>(event)) {
        // The button is drawn on the front image only. The back buffer keeps the page without it,
        // which is what the Invalidate branch relies on.
        rta_rtGDI target(&m_window->GetFrontImage());
        draw->button->Draw(target);
        // Drawing is ended before the image is presented, so that the window gets the finished
        // button.
        target.EndDraw();
        const doc_RectF& r = draw->button->GetRect();
        m_window->Present({static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                           static_cast<std::int32_t>(r.right),
                           static_cast<std::int32_t>(r.bottom)});
    } else if (auto* invalidate = dynamic_cast<trkr_Button::Invalidate*>(event)) {
        const doc_RectF& r = invalidate->rect;
        // Copying the page image back over the rectangle removes the button without rendering the
        // page again.
        RestoreFromBackBuffer({static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top)},
                              {static_cast<std::int32_t>(r.right - r.left),
                               static_cast<std::int32_t>(r.bottom - r.top)});
    }
}

void vcw_ViewContextImpl::OnFrameManagerEvent(typ_AbstractEvent*) {}

void vcw_ViewContextImpl::OnCursorEvent(typ_AbstractEvent*) {
    switch (m_cursor.GetChangeReason()) {
    case doc_CursorReason::Destroying:
        m_cursor.Detach(this);
        break;
    case doc_CursorReason::Moved:
        // Another position of the cursor can mean another page, so the buffered image has to be
        // redrawn as well.
        InvalidateWorldRect(nullptr, true);
        break;
    default:
        // Other reasons repaint the window without marking the back buffer dirty.
        if (m_window)
            m_window->InvalidateAll();
        break;
    }
}

void vcw_ViewContextImpl::OnDocumentEvent(typ_AbstractEvent* event) {
    if (auto* edit = dynamic_cast<doc_DocDocument::EditObject*>(event))
        OnEditObject(*edit->object);
    else if (auto* dirty = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event))
        OnDirtyObject(*dirty->object);
    else if (auto* cancel = dynamic_cast<doc_DocDocument::CancelEditObject*>(event))
        OnCancelEditObject(*cancel->object);
    else if (dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event))
        OnDocumentDestroyed();
}

// Runs before the object changes and files the area it covers now, because that area can no longer
// be computed after the edit.
void vcw_ViewContextImpl::OnEditObject(prs_PersistentObject& object) {
    if (m_lockCount > 0 || m_editBounds.contains(object.GetID()))
        return; // nested edits keep the bounds of the first
    doc_RectF bounds;
    if (GetObjectViewBounds(object.GetProxy(), bounds))
        m_editBounds.emplace(object.GetID(), EditRecord{object.GetProxy(), bounds});
}

// Runs after a change and repaints the filed old area as well as the new one. An object moved from
// 0..100 to 200..300 thus leaves no image behind at 0..100.
void vcw_ViewContextImpl::OnDirtyObject(prs_PersistentObject& object) {
    if (m_lockCount > 0)
        return;
    if (const auto filed = m_editBounds.find(object.GetID()); filed != m_editBounds.end()) {
        // Copied because the erase destroys the record. Erasing it lets the next edit file fresh
        // bounds.
        const doc_RectF old = filed->second.bounds;
        m_editBounds.erase(filed);
        InvalidateWorldRect(&old, true);
    }
    // The handles follow a moved, sized, undone or redone object.
    m_frames.RefreshFrames(object.GetProxy());
    InvalidateObject(object.GetProxy());
}

// Without this the next edit of the object would find the old record and keep its outdated bounds.
void vcw_ViewContextImpl::OnCancelEditObject(prs_PersistentObject& object) {
    if (m_lockCount == 0)
        m_editBounds.erase(object.GetID());
}

// Clears the document pointer, after which GetCursorManager answers null and document events are
// no longer routed.
void vcw_ViewContextImpl::OnDocumentDestroyed() {
    DetachDocument();
}
