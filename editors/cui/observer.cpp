/*
 * Keeps an observer registered with one view's document, the view itself and its cursor manager,
 * and turns their events into virtual hooks. UpdateView decides whether the attachment changes;
 * SetViewContext carries it out and stores the view's controller and selection as borrowed
 * pointers. Update works from those pointers and drops the selection between the event that
 * announces a new one and the event that it is set. The selection queries use the same pointer, so
 * they answer false in that interval. A separate helper turns an object's stored size into inches.
 */
#include "editors/cui/observer.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "text/pub/editor.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/dia/context.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"

namespace {

// Depth first, each object before its children.
bool HasOtherValue(const prs_ObjectProxy& handle, std::string_view name,
                   const xtp_Quantity& value) {
    const auto object = prs_Resolve(handle);
    if (!object)
        return false;
    xtp_Quantity held;
    // An object without the property does not count as different, but its children are still
    // searched: looking for 12, a parent that lacks the property above a child holding 14 gives
    // true.
    if (object->GetQuantity(name, held) && held != value)
        return true;
    for (prs_PersistentObjectIterator children = object->GetChildren(); !children.IsDone();
         children.Next())
        if (HasOtherValue(children.GetCurrent(), name, value))
            return true;
    return false;
}

} // namespace

// The attached view must still exist here, because detaching goes through it. Skipping the detach
// would leave its subjects holding a pointer to a destroyed observer.
cui_Observer::~cui_Observer() {
    DetachSubjects();
}

// Needs a view in m_viewContext; a missing document or cursor manager is skipped.
void cui_Observer::AttachSubjects() {
    if (doc_DocDocument* document = m_viewContext->GetDocument())
        document->Attach(this);
    m_viewContext->GetSubject().Attach(this);
    if (doc_CursorManager* cursors = m_viewContext->GetCursorManager())
        cursors->Attach(this);
}

void cui_Observer::DetachSubjects() {
    if (!m_viewContext)
        return;
    if (doc_DocDocument* document = m_viewContext->GetDocument())
        document->Detach(this);
    m_viewContext->GetSubject().Detach(this);
    if (doc_CursorManager* cursors = m_viewContext->GetCursorManager())
        cursors->Detach(this);
}

void cui_Observer::SetViewContext(vcw_ViewContext* view) {
    // Detaching reaches the old subjects through m_viewContext, so it must come before the new
    // pointer is stored.
    DetachSubjects();
    m_viewContext = view;
    if (!view) {
        m_commandController = nullptr;
        m_selection = nullptr;
        return;
    }
    m_commandController = view->GetCommandController();
    m_selection = &view->GetSelection();
    AttachSubjects();
}

bool cui_Observer::UpdateView(vcw_ViewContext* view, bool detach) {
    const dia_DiagnosticContext context("cui_Observer::UpdateView", 5);
    bool changed = view != m_viewContext;
    if (detach) {
        if (m_viewContext) {
            SetViewContext(nullptr);
            // When the caller passes the attached view itself, the comparison above gave false, so
            // letting go has to set the answer.
            changed = true;
        }
    } else if (changed) {
        SetViewContext(view);
    }
    return changed;
}

void cui_Observer::Update(typ_Subject* source, typ_AbstractEvent* event) {
    const dia_DiagnosticContext context("cui_Observer::Update", 5);
    if (!m_viewContext || !m_commandController || !event)
        return;
    if (auto* dirty = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event)) {
        if (dirty->object)
            OnDirtyObject(*dirty->object);
    } else if (dynamic_cast<pub_Editor::PubSelectionSet*>(event)) {
        OnPubSelectionSet();
    } else if (dynamic_cast<vcw_ViewContextImpl::SelectionSet*>(event)) {
        m_selection = &m_viewContext->GetSelection();
        OnSelectionSet();
    } else if (dynamic_cast<vcw_ViewContextImpl::SelectionAboutToBeSet*>(event)) {
        // Until SelectionSet fetches the new selection, the queries find none rather than one that
        // is being replaced.
        m_selection = nullptr;
    } else if (dynamic_cast<doc_CursorManager::CursorChangedEvent*>(event)) {
        OnCursorChanged();
    } else if (dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event)) {
        // Only the registration with the sender is dropped; those with the view and the cursor
        // manager stay.
        if (source)
            source->Detach(this);
    }
}

bool cui_Observer::GetController(doc_CommandController*& controller) const {
    controller = m_commandController;
    return m_commandController && m_viewContext && m_selection && m_selection->GetCount() > 0;
}

bool cui_Observer::GetSelection(prs_PersistentObjectIterator& out) const {
    if (!m_selection)
        return false;
    m_selection->GetIterator(out);
    return out.GetCount() > 0;
}

bool cui_Observer::GetSelectionProperty(prs_ObjectProxy& handle, xtp_Property& property) const {
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection))
        return false;
    const prs_PrsObjSetQuery query(selection);
    handle = query.GetCurrent();
    const typ_String item = guid_ItemType.GetString();
    const typ_String text = guid_TextType.GetString();
    if (!prs_PrsObjSetQuery::ObjectHasChildProperty(handle, item, text, property))
        return false;
    // The handle moves from the title item to its first child, the object the value is read from.
    // It has been written even when a later step answers false.
    handle = prs_GetChildAt(handle, 0);
    const auto object = prs_Resolve(handle);
    xtp_Property read;
    if (!object || !object->GetProperty(property.GetName(), read))
        return false;
    property.SetQuantity(read.GetQuantity());
    return query.CountChildWithValue(item, text, property) == 1;
}

bool cui_Observer::SelectionHasOtherValue(std::string_view name, const xtp_Quantity& value) const {
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection))
        return false;
    for (selection.First(); !selection.IsDone(); selection.Next())
        if (HasOtherValue(selection.GetCurrent(), name, value))
            return true;
    return false;
}

cui_PageExtent::cui_PageExtent(const prs_PersistentObjectIterator& objects,
                               std::int16_t unitsPerInchValue)
    : unitsPerInch(unitsPerInchValue) {
    const prs_ObjectProxy current = objects.GetCurrent();
    std::int32_t value = 0;
    if (!prs_GetLongByProxy(current, pk_width, value))
        throw exc_NoProperty();
    // The cast keeps the fraction: 12240 units at 1440 per inch give 8.5, where integer division
    // would give 8. The units per inch must not be zero.
    width = static_cast<double>(value) / unitsPerInch;
    if (!prs_GetLongByProxy(current, pk_height, value))
        throw exc_NoProperty();
    height = static_cast<double>(value) / unitsPerInch;
}
