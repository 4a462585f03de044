/*
 * Runs the commands on the current page's layers, and the one that has the project's type update
 * the canvas. A layer is addressed by its position in the list the cursor manager gives, and the
 * same number goes to SetCurrentLayer, so an index holds only until a layer is added or removed.
 * The two commands that move objects between layers plan their work on the first run and replay
 * that plan on redo, when the selection and the current layer may be different.
 */
#include "document/doc/typecommands.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/redrawlock.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "view/vcw/selection.h"

namespace {

// Position 0 is the lowest layer, since going backward subtracts one. An empty list stands for a
// failed lookup as well as for a page without layers; the callers' own checks turn both away.
prs_HandleList Layers(doc_CursorManager& cursor) {
    prs_HandleList layers;
    prs_PersistentObjectSet set;
    if (!cursor.GetLayers(set))
        return layers;
    for (auto list = set.GetIterator(); !list.IsDone(); list.Next())
        layers.push_back(list.GetCurrent());
    return layers;
}

// The flag starts as true, so a layer counts as unlocked only when the read puts false in its
// place. This matters to tpl_cmdMoveToLayer, which empties and removes unlocked layers.
bool IsUnlocked(const prs_ObjectProxy& layer) {
    bool locked = true;
    prs_GetBoolByProxy(layer, pk_locked, locked);
    return !locked;
}

} // namespace

// --- tpl_cmdChangeType ---

tpl_cmdChangeType::tpl_cmdChangeType(typ_String name, doc_CursorManager& cursor,
                                     vcw_Selection& selection, vcw_ViewContext* view)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoUndo), m_cursor(cursor),
      m_selection(selection), m_document(cursor.GetDocument()), m_view(view) {}

void tpl_cmdChangeType::Do() {
    doc_RedrawLock lock(m_view);
    if (!m_document)
        return;
    const auto type = m_document->GetTemplate();
    const auto canvas = m_cursor.GetCurrent(guid_DocumentType);
    // Cleared before the update, because the type may replace the very objects that are selected.
    m_selection.Clear();
    if (tpl_Templates* templates = type.GetObject())
        templates->UpdateCanvas(m_document, canvas, m_view);
}

// --- tpl_cmdChangeToLayer ---

tpl_cmdChangeToLayer::tpl_cmdChangeToLayer(typ_String name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           std::int32_t layerIndex)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_layerIndex(layerIndex) {}

void tpl_cmdChangeToLayer::Do() {
    // Has to run before the switch, so that the mementos hold the layer that was current until
    // now.
    doc_cmdSaveMementos::Do();
    m_cursor.SetCurrentLayer(guid_LayerType, static_cast<std::int16_t>(m_layerIndex));
}

// Do changes no object of the document, so putting back the cursor and the selection is the whole
// undo.
void tpl_cmdChangeToLayer::Undo() {
    RestoreCursor();
    RestoreSelection();
}

// --- tpl_cmdChangeLayerZOrder ---

tpl_cmdChangeLayerZOrder::tpl_cmdChangeLayerZOrder(typ_String name, doc_DocDocument& document,
                                                   doc_CursorManager& cursor,
                                                   vcw_Selection& selection,
                                                   std::int16_t& sourceIndex,
                                                   std::int32_t direction, bool front)
    : doc_cmdMoveObjects(std::move(name), document, front), m_cursor(cursor),
      m_selection(selection), m_direction(direction), m_sourceIndex(sourceIndex) {}

void tpl_cmdChangeLayerZOrder::Do() {
    // The flag turns false only once the moves are recorded, so a run that threw plans afresh when
    // tried again.
    if (m_firstRun) {
        prs_PersistentObjectSet objects;
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        objects.Assign(selected);
        const auto layers = Layers(m_cursor);
        if (objects.GetIterator().GetCount() == 0 || layers.empty())
            throw exc_Exception(-1, "Nothing is selected", "tpl_cmdChangeLayerZOrder::Do");
        if (m_sourceIndex == -1)
            m_cursor.GetCurrentWithIndex(guid_LayerType, m_sourceIndex);
        // A direction other than Backward counts as forward. On a page with three layers, source 2
        // gives target 1 backward; forward it gives 3, which the range check below refuses, as it
        // does the -1 that source 0 gives backward.
        m_targetIndex = static_cast<std::int16_t>(m_direction == Backward ? m_sourceIndex - 1
                                                                          : m_sourceIndex + 1);
        if (m_targetIndex < 0 || m_targetIndex >= static_cast<std::int16_t>(layers.size()))
            throw exc_Exception(-1, "There is no layer in that direction",
                                "tpl_cmdChangeLayerZOrder::Do");
        AddMoves(objects, layers[static_cast<std::size_t>(m_targetIndex)]);
        m_firstRun = false;
    }
    doc_cmdMoveObjects::Do();
    m_cursor.SetCurrentLayer(guid_LayerType, m_targetIndex);
}

// --- tpl_cmdMoveToLayer ---

tpl_cmdMoveToLayer::tpl_cmdMoveToLayer(typ_String name, doc_DocDocument& document,
                                       doc_CursorManager& cursor, vcw_Selection& selection,
                                       const typ_GUID& targetLayer)
    : cmd_AbstractCommand(name, cmd_CommandType::ctUndoable), m_cursor(cursor),
      m_document(document), m_selection(selection), m_targetId(targetLayer),
      m_mementos(name, document, cursor, selection, cmd_CommandType::ctUndoable) {}

tpl_cmdMoveToLayer::~tpl_cmdMoveToLayer() = default;

void tpl_cmdMoveToLayer::Do() {
    m_mementos.Do();
    if (m_firstRun) {
        const auto layers = Layers(m_cursor);
        prs_ObjectProxy target;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // Remembers the position along with the handle: the move needs the layer itself,
            // SetCurrentLayer and the removals need its index.
            if (layers[i].GetGUID() == m_targetId) {
                target = layers[i];
                m_targetIndex = static_cast<std::int16_t>(i);
            }
        }
        if (!target.GetBroker())
            throw exc_Exception(-1, "The layer is not on the current page",
                                "tpl_cmdMoveToLayer::Do");
        // Reserved layers (the copyright notice) are the page's own and are never gathered.
        const auto gathered = [](const prs_ObjectProxy& layer) {
            return IsUnlocked(layer) && !doc_HasReservedSubtype(layer);
        };
        prs_HandleList objects;
        for (const auto& layer : layers) {
            if (!gathered(layer))
                continue;
            for (auto list = layer.GetObject()->GetChildren(); !list.IsDone(); list.Next())
                objects.push_back(list.GetCurrent());
        }
        // Objects already on an unlocked target are in the list too. A page whose only objects lie
        // there therefore passes, and just loses its other unlocked layers.
        if (objects.empty())
            throw exc_Exception(-1, "No unlocked layer holds an object", "tpl_cmdMoveToLayer::Do");
        prs_PersistentObjectSet set;
        set.Assign(prs_PersistentObjectIterator(&objects));
        m_move = std::make_unique<doc_cmdMoveObjects>(typ_String(), m_document, false, set, target);
        // Counts down so that each removal leaves the lower indices valid. With four unlocked
        // layers and target 1, the removals are 3, 2 and 0; starting with 0 would shift the others
        // down by one.
        for (std::size_t i = layers.size(); i-- > 0;) {
            if (static_cast<std::int16_t>(i) == m_targetIndex || !gathered(layers[i]))
                continue;
            m_removals.push_back(std::make_unique<tpl_cmdRemoveLayer>(
                typ_String(), static_cast<std::int16_t>(i), m_document, m_cursor, m_selection));
        }
        m_firstRun = false;
    }
    // The objects must leave their layers before the removals take those layers away.
    m_move->Do();
    // Set while the target's index still holds: once a lower layer is removed, the target sits at
    // a smaller index.
    m_cursor.SetCurrentLayer(guid_LayerType, m_targetIndex);
    for (const auto& removal : m_removals)
        removal->Do();
}

// Goes back in the opposite order. The lowest layer returns first, so each one finds its old index
// again, and the objects move back only when their layers exist. m_move is null when the first run
// threw before planning the move.
void tpl_cmdMoveToLayer::Undo() {
    for (auto removal = m_removals.rbegin(); removal != m_removals.rend(); ++removal)
        (*removal)->Undo();
    if (m_move)
        m_move->Undo();
    m_mementos.RestoreCursor();
    m_mementos.RestoreSelection();
}

// --- tpl_cmdRenameLayer ---

tpl_cmdRenameLayer::tpl_cmdRenameLayer(typ_String name, doc_DocDocument& document,
                                       doc_CursorManager& cursor, vcw_Selection& selection,
                                       std::int32_t layerIndex, typ_String newName)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_layerIndex(layerIndex),
      m_newName(std::move(newName)) {}

void tpl_cmdRenameLayer::Do() {
    // Targets are looked up only while there are none, so redo keeps to the layer found first even
    // if the layer order has changed since.
    if (!HasTargets()) {
        const auto layers = Layers(m_cursor);
        if (m_layerIndex < 0 || m_layerIndex >= static_cast<std::int32_t>(layers.size()))
            return;
        SetSingleProperty(layers[static_cast<std::size_t>(m_layerIndex)],
                          xtp_Property(pk_name, xtp_Quantity(m_newName)));
    }
    doc_cmdSetProperties::Do();
}
