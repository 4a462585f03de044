/*
 * Keeps a view's page, layer and page list in step with one document. Attach stores the document
 * and traversal and calls Reset, which runs the traversal query, replaces the page iterator, puts
 * the old position back in range, looks for an unlocked layer and then notifies. The same path
 * serves Update when the document reports a structural change, and RestoreMemento, which first
 * resets silently. The lookup methods read the iterator and the layer index, so both have to be
 * settled before an event goes out.
 */
#include "document/doc/cursormanager.h"

#include "document/doc/document.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>

namespace {

// Answers -1 both for a missing property and for settings without a broker, so callers that divide
// or compare must allow for a negative count.
std::int16_t SettingsShort(const prs_ObjectProxy& settings, std::string_view name) {
    std::int16_t value = -1;
    if (settings.GetBroker())
        prs_GetShortByProxy(settings, name, value);
    return value;
}

bool SettingsBool(const prs_ObjectProxy& settings, std::string_view name) {
    bool value = false;
    if (settings.GetBroker())
        prs_GetBoolByProxy(settings, name, value);
    return value;
}

} // namespace

doc_CursorManager::~doc_CursorManager() {
    // Set before the event so that observers asking for the reason see Destroying; the document is
    // still attached while they are told.
    m_reason = doc_CursorReason::Destroying;
    DestroyEvent destroyed;
    Notify(&destroyed);
    DetachDocument();
}

void doc_CursorManager::AttachDocument(doc_DocDocument& document) {
    typ_String traversal;
    const auto settings = document.GetSettingsObject();
    if (settings.GetBroker() && xtp_GetStringProperty(settings, pk_doctraversal, traversal))
        Attach(document, typ_GUID(traversal));
}

void doc_CursorManager::Attach(doc_DocDocument& document, const typ_GUID& traversal) {
    // Switching documents clears the old page list and layer index; the same document keeps its
    // position, which Reset then holds in range.
    if (m_document != &document)
        DetachDocument();
    m_document = &document;
    m_traversal = traversal;
    document.Attach(this);
    Reset(doc_CursorReason::Moved, true);
}

void doc_CursorManager::DetachDocument() {
    if (m_document)
        m_document->Detach(this);
    m_document = nullptr;
    // The handles name the document's brokers, which go with it.
    m_pages.GetIterator().RemoveAll();
    m_pageIterator = m_pages.GetIterator();
    m_layerIndex = 0;
}

void doc_CursorManager::Reset(doc_CursorReason reason, bool notify) {
    // Read first, because the query refills the set and the iterator is then replaced, which would
    // lose the current page.
    const std::int16_t page = m_pageIterator.GetIndex();
    if (m_document)
        m_document->ExecuteQuery(m_pages, m_traversal.GetString(), {});
    else
        m_pages.GetIterator().RemoveAll();
    m_pageIterator = m_pages.GetIterator();
    MoveTo(page, m_layerIndex);
    MoveToUnlockedLayer();
    m_reason = reason;
    if (notify)
        Raise(reason);
}

void doc_CursorManager::MoveTo(std::int16_t page, std::int16_t layer) {
    const std::int16_t count = m_pageIterator.GetCount();
    if (count < 1) {
        m_layerIndex = 0;
        return;
    }
    if (page < 0) {
        m_pageIterator.First();
        m_layerIndex = 0;
        return;
    }
    if (page >= count) {
        m_pageIterator.Last();
        m_layerIndex = 0;
        return;
    }
    m_pageIterator.MoveTo(page);
    const std::int16_t layers = LayerCount();
    // The page had to be set first, as LayerCount looks at the current face. Layer 5 on a page
    // with 3 layers becomes 2. The inner max keeps the upper bound at 0 for a page without layers,
    // since std::clamp is undefined when the upper bound lies below the lower.
    m_layerIndex = std::clamp<std::int16_t>(layer, 0, std::max<std::int16_t>(layers - 1, 0));
}

void doc_CursorManager::MoveToUnlockedLayer() {
    const auto face = prs_Resolve(CurrentFace());
    if (!face)
        return;
    auto layers = face->GetChildren();
    const std::int16_t count = layers.GetCount();
    for (std::int16_t step = 0; step < count; ++step) {
        // Starts at the current layer and wraps: from index 2 of 3 the order is 2, 0, 1. A count
        // of 0 never gets here, so the remainder is defined.
        const auto index = static_cast<std::int16_t>((m_layerIndex + step) % count);
        layers.MoveTo(index);
        bool locked = true; // a layer without the property is not editable
        if (const auto layer = prs_Resolve(layers.GetCurrent()))
            prs_GetBool(*layer, pk_locked, locked);
        if (!locked) {
            m_layerIndex = index;
            return;
        }
    }
}

void doc_CursorManager::Raise(doc_CursorReason reason) {
    if (reason == doc_CursorReason::Moved) {
        // The event lives on the stack, so observers may use the pointer only during the call.
        CursorChangedEvent event;
        Notify(&event);
        return;
    }
    RefreshEvent event;
    Notify(&event);
}

prs_ObjectProxy doc_CursorManager::CurrentFace() const {
    const auto entry = m_pageIterator.GetCurrent();
    const auto object = prs_Resolve(entry);
    if (!object)
        return {};
    if (object->GetTypeID() == guid_DocumentType)
        return object->GetChildren().GetCurrent();
    return entry;
}

std::int16_t doc_CursorManager::LayerCount() const {
    const auto face = prs_Resolve(CurrentFace());
    return face ? face->GetChildren().GetCount() : 0;
}

prs_ObjectProxy doc_CursorManager::GetCurrentWithIndex(const typ_GUID& type, std::int16_t& index) {
    if (type == guid_ProjectType)
        return GetSettingsObject();
    const auto entry = m_pageIterator.GetCurrent();
    const auto entryObject = prs_Resolve(entry);
    if (!entryObject)
        return {};
    const std::int16_t page = m_pageIterator.GetIndex();
    const bool entryIsCanvas = entryObject->GetTypeID() == guid_DocumentType;

    if (type == guid_PageType) {
        const auto face = CurrentFace();
        const auto faceObject = prs_Resolve(face);
        if (!faceObject || faceObject->GetTypeID() != guid_PageType)
            return {};
        index = page;
        return face;
    }
    if (type == guid_LayerType) {
        const auto face = prs_Resolve(CurrentFace());
        if (!face)
            return {};
        auto layers = face->GetChildren();
        // A layer index beyond the face's layers gives an empty answer and leaves index alone.
        if (!layers.MoveTo(m_layerIndex) || layers.IsDone())
            return {};
        index = m_layerIndex;
        return layers.GetCurrent();
    }
    if (type == guid_DocumentType) {
        if (entryIsCanvas) {
            index = page;
            return entry;
        }
        if (entryObject->GetTypeID() == guid_PageType) {
            index = 0;
            return entryObject->GetParents().GetCurrent();
        }
    }
    return {};
}

prs_ObjectProxy doc_CursorManager::GetCurrent(const typ_GUID& type) {
    std::int16_t index = 0;
    return GetCurrentWithIndex(type, index);
}

prs_ObjectProxy doc_CursorManager::GetSettingsObject() const {
    return m_document ? m_document->GetSettingsObject() : prs_ObjectProxy();
}

void doc_CursorManager::SetCurrentLayer(const typ_GUID& type, std::int16_t index) {
    if (type != guid_LayerType)
        return;
    // Stored as given, neither clamped nor moved off a locked layer; the next Reset does both.
    m_layerIndex = index;
    m_reason = doc_CursorReason::Moved;
    LayerChangedEvent event;
    Notify(&event);
}

std::unique_ptr<doc_CursorMemento> doc_CursorManager::CreateMemento() const {
    return std::make_unique<doc_CursorMemento>(m_traversal.GetString(), m_pageIterator.GetIndex(),
                                               m_layerIndex);
}

void doc_CursorManager::RestoreMemento(const doc_CursorMemento& memento) {
    // The memento's traversal first, so that its page index counts in its own page list.
    m_traversal = typ_GUID(memento.traversal);
    Reset(doc_CursorReason::Restore, false);
    // Taken after the silent reset, so the comparison below measures only the move to the
    // memento's place; when that changes nothing, the reason stays Restore and no event goes out.
    const std::int16_t page = m_pageIterator.GetIndex();
    const std::int16_t layer = m_layerIndex;
    // Pages or layers may have gone since the memento was made.
    MoveTo(memento.page, memento.layer);
    if (m_pageIterator.GetIndex() == page && m_layerIndex == layer)
        return;
    m_reason = doc_CursorReason::Moved;
    CursorChangedEvent event;
    Notify(&event);
}

bool doc_CursorManager::GetLayers(prs_PersistentObjectSet& layers) {
    // Without a current face the set is left as the caller passed it, and the answer speaks of
    // those contents.
    if (const auto face = prs_Resolve(GetCurrent(guid_PageType)))
        layers.Assign(face->GetChildren());
    return layers.GetIterator().GetCount() > 0;
}

std::int16_t doc_CursorManager::GetCanvasCount() const {
    const auto settings = prs_Resolve(GetSettingsObject());
    return settings ? settings->GetChildren().GetCount() : 0;
}

std::int16_t doc_CursorManager::GetFacesPerCanvas() const {
    return SettingsShort(GetSettingsObject(), pk_numpercanvas);
}

bool doc_CursorManager::CanAddCanvas() const {
    return GetCanvasCount() < SettingsShort(GetSettingsObject(), pk_maxcanvas);
}

bool doc_CursorManager::CanRemoveCanvas() const {
    // A missing minimum reads as -1, below any count, so it does not block removal; a missing
    // maximum blocks adding in CanAddCanvas.
    return SettingsShort(GetSettingsObject(), pk_mincanvas) < GetCanvasCount();
}

std::int32_t doc_CursorManager::GetPrintLayout(std::int16_t& sides) const {
    const auto settings = GetSettingsObject();
    typ_String templateId;
    if (settings.GetBroker() && xtp_GetStringProperty(settings, pk_templateid, templateId) &&
        typ_EqualsGUIDText(templateId, guid_BookletDocType)) {
        sides = 2;
        return 1;
    }
    sides = 1;
    // Two faces across and one down, double-sided, make 4 pages; at 2 per canvas that is 4 / 2 = 2
    // for each sheet, and pk_singleinside lowers it to 1.
    std::int32_t pages = std::int32_t{SettingsShort(settings, pk_numfacedown)} *
                         SettingsShort(settings, pk_numfaceacross);
    if (SettingsBool(settings, pk_isdoublesided)) {
        sides = 2;
        if (pages > 1)
            pages *= 2;
    }
    // Counts from a file may be 0 or missing (-1): callers divide page indexes by the answer.
    const std::int32_t perCanvas =
        std::max<std::int32_t>(SettingsShort(settings, pk_numpercanvas), 1);
    std::int32_t result = pages / perCanvas;
    if (SettingsBool(settings, pk_singleinside))
        --result;
    return std::max<std::int32_t>(result, 1);
}

void doc_CursorManager::Update(typ_Subject* source, typ_AbstractEvent* event) {
    if (auto* dirty = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event)) {
        if (dirty->document != m_document)
            return;
        // Changes to items and placements are taken not to affect the page list, so they cause no
        // rebuild; an event without an object counts as structural.
        const bool isSite = dirty->object && (dirty->object->GetTypeID() == guid_ItemType ||
                                              dirty->object->GetTypeID() == guid_PlacementType);
        if (!isSite)
            Reset(doc_CursorReason::StructureChanged, true);
        return;
    }
    if (auto* destroyed = dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event)) {
        if (destroyed->document == m_document) {
            DetachDocument();
            return;
        }
        // Another document is going: only the tie to the sender is dropped, and the current
        // position stays.
        if (source)
            source->Detach(this);
    }
}
