/*
 * Adds a layer to the current page or removes one, using a scratch document to hold the layer's
 * content outside the project. Adding starts from a layer made in the scratch document and brings
 * it into the project on each Do; removing puts a copy there first and brings it back on Undo.
 * Both bracket the page change with BeginEditObject and DirtyObject, and their Undo ends with
 * UnDirtyObject.
 */
#include "document/doc/addlayercommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Never returns null, so callers can use the result at once, even within a constructor's
// initialiser list.
std::unique_ptr<doc_DocDocument> MakeScratch(doc_DocDocument& document, const char* location) {
    auto scratch = doc_CreateDocument(document.GetTemplate());
    if (!scratch)
        throw exc_Exception(-1, "No scratch document keeps the layer", location);
    return scratch;
}

// Gives an empty proxy for a parent without children. Indexes start at 0, so with three children
// it moves to 2.
prs_ObjectProxy LastChild(const prs_ObjectProxy& parent) {
    auto children = parent.GetObject()->GetChildren();
    const auto count = children.GetCount();
    return count > 0 && children.MoveTo(static_cast<std::int16_t>(count - 1))
               ? children.GetCurrent()
               : prs_ObjectProxy();
}

} // namespace

// The scratch layer is created by m_scratch, so m_scratch has to stay declared before
// m_scratchLayer.
tpl_cmdAddLayer::tpl_cmdAddLayer(typ_String name, doc_DocDocument& document,
                                 doc_CursorManager& cursor, vcw_Selection& selection,
                                 const typ_String& layerName)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_scratch(MakeScratch(document, "tpl_cmdAddLayer")),
      m_scratchLayer(m_scratch->CreateObject(guid_LayerType)) {
    prs_SetStringByProxy(m_scratchLayer, pk_name, layerName);
}

tpl_cmdAddLayer::~tpl_cmdAddLayer() = default;

void tpl_cmdAddLayer::Do() {
    doc_cmdSaveMementos::Do();
    RestoreCursor();
    RestoreSelection();
    // Looked up after RestoreCursor, so the page comes from the restored cursor position and not
    // from wherever the user has moved since.
    m_page = m_cursor.GetCurrent(guid_PageType);
    m_document.BeginEditObject(m_page);
    m_layer = m_document.AddExternalObject(m_scratchLayer);
    // Tested before the page's children change, so cancelling the edit is all the clean-up needed
    // before the throw.
    if (!prs_Resolve(m_layer)) {
        m_document.CancelEdit(m_page);
        throw exc_Exception(-1, "The new layer could not be added", "tpl_cmdAddLayer::Do");
    }
    const auto page = m_page.GetObject();
    const auto count = page->GetChildren().GetCount();
    // With four children and a reserved last one, the new layer goes in at index 3 and the
    // reserved layer moves to 4.
    if (const auto last = LastChild(m_page); prs_Resolve(last) && doc_HasReservedSubtype(last))
        page->InsertChild(m_layer, static_cast<std::int16_t>(count - 1));
    else
        page->AddChild(*m_layer.GetObject());
    m_document.DirtyObject(m_page);
}

void tpl_cmdAddLayer::Undo() {
    RestoreCursor();
    m_document.BeginEditObject(m_page);
    // The layer is taken off the page before it is deleted, so the page never lists a deleted
    // object.
    m_page.GetObject()->RemoveChild(m_layer);
    m_document.DeleteObject(m_layer);
    RestoreSelection();
    m_document.UnDirtyObject(m_page);
}

tpl_cmdRemoveLayer::tpl_cmdRemoveLayer(typ_String name, std::int16_t layerIndex,
                                       doc_DocDocument& document, doc_CursorManager& cursor,
                                       vcw_Selection& selection)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_layerIndex(layerIndex) {}

tpl_cmdRemoveLayer::~tpl_cmdRemoveLayer() = default;

void tpl_cmdRemoveLayer::Do() {
    doc_cmdSaveMementos::Do();
    RestoreCursor();
    ClearSelection();
    m_page = m_cursor.GetCurrent(guid_PageType);
    auto children = m_page.GetObject()->GetChildren();
    if (!children.MoveTo(m_layerIndex))
        throw exc_Exception(-1, "No layer at that index", "tpl_cmdRemoveLayer::Do");
    m_layer = children.GetCurrent();
    // The old copy lives in the old scratch document, so it is released before that document is
    // destroyed.
    m_copy = {};
    m_scratch.reset();
    m_scratch = MakeScratch(m_document, "tpl_cmdRemoveLayer::Do");
    // The copy must be taken while the layer still exists in the project, because Undo has no
    // other source for it.
    m_copy = m_scratch->AddExternalObject(m_layer);

    // Read before the edit: the cursor manager holds its index to the remaining layers when the
    // page changes.
    const auto current = m_cursor.GetCurrentLayerIndex();
    m_document.BeginEditObject(m_page);
    m_page.GetObject()->RemoveChild(m_layer);
    m_document.DeleteObject(m_layer);
    m_document.DirtyObject(m_page);
    // Layers above the removed one move down by one. With layer 3 current and layer 1 removed, the
    // same layer is now at index 2; removing a layer above the current one shifts nothing.
    if (m_layerIndex < current)
        m_cursor.SetCurrentLayer(guid_LayerType, static_cast<std::int16_t>(current - 1));
}

void tpl_cmdRemoveLayer::Undo() {
    m_document.BeginEditObject(m_page);
    // The restored layer is a newly added project object, so m_layer is replaced. A later Do finds
    // it again by its index.
    m_layer = m_document.AddExternalObject(m_copy);
    m_page.GetObject()->InsertChild(m_layer, m_layerIndex);
    // The cursor is restored only once the layer is back, so that its layer index counts the full
    // set again.
    RestoreCursor();
    RestoreSelection();
    m_document.UnDirtyObject(m_page);
}
