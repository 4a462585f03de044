// The commands that change where objects stand in the object tree: the stacking order of the
// first selected object within its layer, and the move of the selected objects into another
// parent.
#pragma once

#include <cstdint>

#include "document/doc/mementocommands.h"

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

// Moves the first selected object within the children of the cursor's current object of the
// parent type (index 0 is drawn first, at the back). Undoable.
class doc_cmdChangeObjectZOrder : public doc_cmdSaveMementos {
public:
    enum Mode : std::int32_t {
        ToBack = 0,
        ToFront = 1,
        OneBack = 2,
        OneForward = 3,
        ToIndex = 4,
    };

    // parentTypeText is the GUID text of an object type, normally the layer type; targetIndex is
    // used by ToIndex only (-1 for the other modes).
    doc_cmdChangeObjectZOrder(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                              typ_String parentTypeText, vcw_Selection& selection,
                              std::int32_t mode, std::int16_t targetIndex);

    // Throws exc_Exception, after cancelling the parent's edit, when the object is not a child of
    // the parent or does not end at the computed index.
    void Do() override;
    // Throws exc_Exception when the object is no longer a child of the parent.
    void Undo() override;

private:
    // Restores cursor and selection and begins the parent's edit. The object's index among the
    // parent's children, or -1 when it is not found.
    std::int16_t Locate(prs_ObjectProxy& parent, prs_ObjectProxy& object);

    typ_String m_parentType;
    std::int32_t m_mode;
    // Kept apart from the target index, which undo sets to the old index, so that redo of
    // ToIndex moves to the index asked for again.
    std::int16_t m_requestedIndex;
    std::int16_t m_targetIndex; // after Do the index moved to, after Undo the old index
    std::int16_t m_oldIndex = -1;
};

// Moves the selected objects under another parent, each to index 0 there in the order of the
// selection, so the last one ends backmost. Undoable; redo repeats the moves recorded first.
class doc_cmdMoveObjectsInSelection : public doc_cmdMoveObjects {
public:
    doc_cmdMoveObjectsInSelection(typ_String name, doc_DocDocument& document, bool front,
                                  vcw_Selection& selection, const prs_ObjectProxy& target);

    // With an empty selection nothing is recorded or moved.
    void Do() override;

private:
    bool m_firstRun = true;
    vcw_Selection& m_selection;
    prs_ObjectProxy m_target;
};
