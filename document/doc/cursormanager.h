// The current position of one view in one document: the page list of the document's traversal,
// the current page in it and the current layer of that page, with the events that announce their
// changes and the memento that saves them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "core/typ/subject.h"

class doc_DocDocument;

// Why the cursor last changed; the values are those callers pass and compare.
enum class doc_CursorReason : std::int32_t {
    Restore = 0,          // a memento is being restored
    Destroying = 1,       // the cursor manager is being destroyed
    Moved = 2,            // the page iterator or the layer moved
    StructureChanged = 3, // the document's structure changed (also a refresh of the view)
};

// A saved cursor position; owned by whoever asked for it.
class doc_CursorMemento {
public:
    doc_CursorMemento(typ_String traversalText, std::int16_t pageIndex, std::int16_t layerIndex)
        : traversal(std::move(traversalText)), page(pageIndex), layer(layerIndex) {}
    virtual ~doc_CursorMemento() = default;

    typ_String traversal; // the text form of the traversal GUID
    std::int16_t page;
    std::int16_t layer;
};

// Owned by the view context of one view (or made for a while by output code). It observes its
// document: structural changes rebuild the page list, and it forgets a document being destroyed.
// The current layer is kept on an unlocked layer where there is one. User-interface thread only;
// events are delivered synchronously.
class doc_CursorManager : public typ_Observer, public typ_Subject {
public:
    // The events carry nothing; observers read the cursor manager.
    class CursorChangedEvent : public typ_AbstractEvent {};
    class RefreshEvent : public typ_AbstractEvent {};
    class LayerChangedEvent : public typ_AbstractEvent {};
    // Raised by the destructor before it detaches from the document.
    class DestroyEvent : public typ_AbstractEvent {};

    doc_CursorManager() = default;
    ~doc_CursorManager() override;

    // Attaching and detaching observers of the cursor manager itself.
    using typ_Subject::Attach;
    using typ_Subject::Detach;

    // Attach with the settings object's "doctraversal"; nothing when it has none.
    void AttachDocument(doc_DocDocument& document);
    // Observes the document and resets with a cursor move and notification.
    void Attach(doc_DocDocument& document, const typ_GUID& traversal);
    // Rebuilds the page list and keeps the page and layer in range: a page beyond the list goes to
    // the last page and layer 0; then the first unlocked layer from the current one on, wrapping
    // (a layer without "locked" counts as locked), becomes current; with every layer locked the
    // index stays. With notify, raises CursorChangedEvent for Moved, RefreshEvent otherwise.
    void Reset(doc_CursorReason reason, bool notify);

    // The current object of a type (settings object, canvas, face or layer); empty when there is
    // none. index receives the page index (faces, canvases entered directly), 0 (a face's
    // canvas) or the layer index; it is not set for the settings object or without an answer.
    prs_ObjectProxy GetCurrentWithIndex(const typ_GUID& type, std::int16_t& index);
    prs_ObjectProxy GetCurrent(const typ_GUID& type);
    // Its index is the current page; callers move it and then Reset with Moved.
    prs_PersistentObjectIterator& GetPageIterator() { return m_pageIterator; }
    prs_ObjectProxy GetSettingsObject() const;
    // For the layer type only: the layer index becomes index and LayerChangedEvent is raised.
    void SetCurrentLayer(const typ_GUID& type, std::int16_t index);

    std::unique_ptr<doc_CursorMemento> CreateMemento() const;
    // Moves to the memento's page and layer, each kept in range as Reset keeps them, and raises
    // CursorChangedEvent unless that is where the cursor stands already.
    void RestoreMemento(const doc_CursorMemento& memento);

    // With a current face: the set becomes its layers. Answers whether the set is not empty.
    bool GetLayers(prs_PersistentObjectSet& layers);
    std::int16_t GetCanvasCount() const;
    std::int16_t GetFacesPerCanvas() const; // -1 when missing
    bool CanAddCanvas() const;
    bool CanRemoveCanvas() const;
    // Consecutive pages of the page list that share one printed sheet, at least 1; sides gets 1
    // or 2. A booklet prints one page per side of a sheet.
    std::int32_t GetPrintLayout(std::int16_t& sides) const;

    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    doc_DocDocument* GetDocument() const { return m_document; }
    doc_CursorReason GetChangeReason() const { return m_reason; }
    const typ_GUID& GetTraversal() const { return m_traversal; }
    std::int16_t GetCurrentLayerIndex() const { return m_layerIndex; }

private:
    // The current face: the current entry, or its first child when the entry is a canvas.
    prs_ObjectProxy CurrentFace() const;
    std::int16_t LayerCount() const;
    // Stands on the page, or the first or last page when it lies outside the list (layer 0
    // there); the layer is held to the page's layers.
    void MoveTo(std::int16_t page, std::int16_t layer);
    void MoveToUnlockedLayer();
    void DetachDocument();
    void Raise(doc_CursorReason reason);

    doc_DocDocument* m_document = nullptr; // not owned; forgotten when it is destroyed
    doc_CursorReason m_reason = doc_CursorReason::Restore;
    typ_GUID m_traversal;
    prs_PersistentObjectSet m_pages;
    prs_PersistentObjectIterator m_pageIterator; // walks m_pages
    std::int16_t m_layerIndex = 0;
};
