// The stacking-order and move-into-parent commands.

#include "document/doc/arrangecommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"

#include "core/exc/exception.h"
#include "core/typ/guid.h"

#include <utility>

// Both commands here change where objects stand in the tree by rewriting child lists. The stacking
// command follows one path in Do and Undo: Locate restores the saved cursor and selection, opens
// the parent's edit and finds the object's index, and then the object is taken out and inserted
// again. Do records the old index that Undo needs, so Undo is only meaningful after a Do. Either
// the parent is reported with DirtyObject or UnDirtyObject, or its edit is cancelled before the
// exception leaves. The move command only gathers its moves on the first run and leaves the moving
// to its base class.
doc_cmdChangeObjectZOrder::doc_cmdChangeObjectZOrder(typ_String name, doc_DocDocument& document,
                                                     doc_CursorManager& cursor,
                                                     typ_String parentTypeText,
                                                     vcw_Selection& selection, std::int32_t mode,
                                                     std::int16_t targetIndex)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_parentType(std::move(parentTypeText)), m_mode(mode), m_requestedIndex(targetIndex),
      m_targetIndex(targetIndex) {}

// The cursor has to be restored before the parent is asked for, and the selection before it is
// iterated, because both may have moved on since the command was made. A missing parent throws
// before any edit is open, so callers have nothing to cancel in that case.
std::int16_t doc_cmdChangeObjectZOrder::Locate(prs_ObjectProxy& parent, prs_ObjectProxy& object) {
    RestoreCursor();
    parent = m_cursor.GetCurrent(typ_GUID(m_parentType));
    if (!parent.GetObject())
        throw exc_Exception(-1, "There is no object whose stacking order changes",
                            "doc_cmdChangeObjectZOrder");
    // From here the edit is open, even when the answer is -1; the caller must then cancel it.
    m_document.BeginEditObject(parent);
    RestoreSelection();
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    selected.First();
    object = selected.GetCurrent();
    if (!object.GetBroker())
        return -1;
    return doc_GetChildIndex(parent, object);
}

void doc_cmdChangeObjectZOrder::Do() {
    doc_cmdSaveMementos::Do();
    prs_ObjectProxy parent;
    prs_ObjectProxy object;
    const auto index = Locate(parent, object);
    if (index >= 0) {
        const auto parentObject = parent.GetObject();
        auto children = parentObject->GetChildren();
        m_oldIndex = index;
        children.MoveTo(index);
        // The object leaves the list before the new index is worked out, so the count below covers
        // its siblings only. With four children and the object at 2, the count becomes 3: ToFront
        // inserts at 3, the end, and OneForward gets 2 + 1 = 3.
        children.RemoveCurrent();
        std::int16_t newIndex = m_requestedIndex;
        switch (m_mode) {
        case ToBack:
            newIndex = 0;
            break;
        case ToFront:
            newIndex = children.GetCount();
            break;
        case OneBack:
            newIndex = index > 0 ? static_cast<std::int16_t>(index - 1) : 0;
            break;
        case OneForward:
            // The count after the removal: an object that was last stays last.
            newIndex = index < children.GetCount() ? static_cast<std::int16_t>(index + 1) : index;
            break;
        // ToIndex arrives here and keeps the requested index as given.
        default:
            break;
        }
        children.InsertAt(object, newIndex);
        m_targetIndex = newIndex;
    }
    // The object is looked up again rather than assumed to be in place. A negative index skips the
    // lookup, as nothing was moved then.
    if (index < 0 || doc_GetChildIndex(parent, object) != m_targetIndex) {
        m_document.CancelEdit(parent);
        throw exc_Exception(-1, "The object did not move to its new place in the stacking order",
                            "doc_cmdChangeObjectZOrder::Do");
    }
    m_document.DirtyObject(parent);
}

void doc_cmdChangeObjectZOrder::Undo() {
    prs_ObjectProxy parent;
    prs_ObjectProxy object;
    const auto index = Locate(parent, object);
    if (index < 0) {
        m_document.CancelEdit(parent);
        throw exc_Exception(-1, "The object to put back in the stacking order is gone",
                            "doc_cmdChangeObjectZOrder::Undo");
    }
    const auto parentObject = parent.GetObject();
    auto children = parentObject->GetChildren();
    children.MoveTo(index);
    children.RemoveCurrent();
    // The old index was taken with the object still in the list, yet it fits the list without it:
    // B moved from 1 to 3 in A B C D gives A C D B; taking B out and inserting at 1 restores A B C
    // D.
    children.InsertAt(object, m_oldIndex);
    m_targetIndex = m_oldIndex;
    m_document.UnDirtyObject(parent);
}

doc_cmdMoveObjectsInSelection::doc_cmdMoveObjectsInSelection(typ_String name,
                                                             doc_DocDocument& document, bool front,
                                                             vcw_Selection& selection,
                                                             const prs_ObjectProxy& target)
    : doc_cmdMoveObjects(std::move(name), document, front), m_selection(selection),
      m_target(target) {}

void doc_cmdMoveObjectsInSelection::Do() {
    // Redo must not read the selection again, since it may hold other objects by then. An empty
    // selection leaves the flag set, so a later run can still record moves.
    if (m_firstRun && m_selection.GetCount() > 0) {
        ClearMoves();
        AddMoves(m_selection.GetObjectSet(), m_target);
        m_firstRun = false;
    }
    doc_cmdMoveObjects::Do();
}
