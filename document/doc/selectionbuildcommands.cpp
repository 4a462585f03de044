// The selection-building commands of the replace and paste-into macros.

#include "document/doc/selectionbuildcommands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/exc/exception.h"

#include <utility>

namespace {

// The one place that holds the maker, shared by the setter, the getter and the command. As a local
// static it is built on first use, so it can be installed at any time during start-up.
doc_SelectionMaker& SelectionMaker() {
    static doc_SelectionMaker maker;
    return maker;
}

// The one mode in which Do moves anything. In any other mode Do records no moves, so Undo has
// nothing to take back.
constexpr std::int32_t kMoveToIndex = 4;

} // namespace

// The old maker is handed back so that a caller can put it back later.
doc_SelectionMaker doc_SetSelectionMaker(doc_SelectionMaker maker) {
    return std::exchange(SelectionMaker(), std::move(maker));
}

const doc_SelectionMaker& doc_GetSelectionMaker() {
    return SelectionMaker();
}

// The selection is made here and not in Do, because later steps of the macro are built with a
// reference to it before anything runs. When this throws, out has not been written.
doc_cmdCreateSelection::doc_cmdCreateSelection(vcw_Selection*& out)
    : cmd_AbstractCommand("", cmd_CommandType::ctUndoable) {
    if (SelectionMaker())
        m_selection = SelectionMaker()();
    if (!m_selection)
        throw exc_Exception(-1, "No selection can be made", "doc_cmdCreateSelection");
    out = m_selection.get();
}

doc_cmdCreateSelection::~doc_cmdCreateSelection() = default;

doc_cmdGetSelection::doc_cmdGetSelection(vcw_ViewContext& view, vcw_Selection& target)
    : cmd_AbstractCommand("", cmd_CommandType::ctUndoable), m_view(view), m_target(target) {}

// Each run copies what the view has selected at that time, so a redo may give the target other
// objects than the first run did.
void doc_cmdGetSelection::Do() {
    m_target.Assign(m_view.GetSelection());
}

void doc_cmdGetSelection::Undo() {
    m_target.Clear();
}

doc_cmdAppendSelectionToSelection::doc_cmdAppendSelectionToSelection(vcw_Selection& source,
                                                                     vcw_Selection& target)
    : cmd_AbstractCommand("", cmd_CommandType::ctUndoable), m_source(source), m_target(target) {}

doc_cmdAppendSelectionToSelection::~doc_cmdAppendSelectionToSelection() = default;

// The copy is taken before the first addition and anew on each run. With A, B in the source and B,
// C in the target, A goes in front and B is skipped, which gives A, B, C.
void doc_cmdAppendSelectionToSelection::Do() {
    m_saved = m_target.Clone();
    prs_PersistentObjectIterator source;
    m_source.GetIterator(source);
    for (source.First(); !source.IsDone(); source.Next()) {
        const auto object = source.GetCurrent();
        if (!m_target.Find(object))
            m_target.Add(object);
    }
}

void doc_cmdAppendSelectionToSelection::Undo() {
    if (m_saved)
        m_target.Assign(*m_saved);
}

doc_cmdSetSelectionLayerZOrder::doc_cmdSetSelectionLayerZOrder(doc_DocDocument& document,
                                                               vcw_Selection& selection,
                                                               std::int32_t mode,
                                                               std::int16_t index)
    : cmd_AbstractCommand("", cmd_CommandType::ctUndoable), m_document(document),
      m_selection(selection), m_mode(mode), m_index(index) {}

// Objects are moved one after the other, and each index is recorded just before its own move, with
// the earlier moves already made. Moving R and S of P, Q, R, S to index 0 records 2 for R, giving
// R, P, Q, S, and then 3 for S, giving S, R, P, Q.
void doc_cmdSetSelectionLayerZOrder::Do() {
    m_moves.clear();
    if (m_mode != kMoveToIndex)
        return;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (selected.First(); !selected.IsDone(); selected.Next()) {
        const auto object = selected.GetCurrent();
        const auto layer = doc_GetFirstParent(object);
        const auto index = doc_GetChildIndex(layer, object);
        // An object that is not among its parent's children is left alone and gets no record, so
        // Undo does not meet it.
        if (index < 0)
            continue;
        m_document.BeginEditObject(layer);
        m_moves.push_back({object, index});
        const auto layerObject = layer.GetObject();
        auto children = layerObject->GetChildren();
        const auto count = children.GetCount();
        // In a layer of four children, 4 is still accepted, while 5 and -1 become 0.
        const std::int16_t newIndex = m_index >= 0 && m_index <= count ? m_index : 0;
        children.MoveTo(index);
        children.RemoveCurrent();
        // The count was taken before the removal: an index equal to it lies beyond the shortened
        // list, so the object goes back where the cursor stands, its old index.
        children.InsertAt(object, newIndex);
        m_document.DirtyObject(layer);
    }
}

// The last move is taken back first, because each recorded index fits only the list as it stood
// just before that move. From S, R, P, Q, S returns to 3 and then R to 2, which gives P, Q, R, S
// again.
void doc_cmdSetSelectionLayerZOrder::Undo() {
    for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move) {
        const auto layer = doc_GetFirstParent(move->object);
        // The present index is searched for anew; the recorded one is where the object goes, not
        // where it is.
        const auto index = doc_GetChildIndex(layer, move->object);
        if (index < 0)
            continue;
        m_document.BeginEditObject(layer);
        const auto layerObject = layer.GetObject();
        auto children = layerObject->GetChildren();
        children.MoveTo(index);
        children.RemoveCurrent();
        children.InsertAt(move->object, move->index);
        m_document.UnDirtyObject(layer);
    }
    // With the records gone, a second Undo does nothing until Do has filled them again.
    m_moves.clear();
}
