// The small commands with which a macro collects what its steps insert: a selection of its own,
// a copy of the view's selection, the union of two selections, and moving the selected objects
// to one index of their layers. Being commands, they run and are undone in order with the other
// steps of the macro.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"

class doc_DocDocument;
class vcw_Selection;
class vcw_ViewContext;

// Makes an empty selection tied to no view; installed by the view layer when it starts.
using doc_SelectionMaker = std::function<std::unique_ptr<vcw_Selection>()>;
// Answers the maker installed before; an empty one empties the seam.
doc_SelectionMaker doc_SetSelectionMaker(doc_SelectionMaker maker);
const doc_SelectionMaker& doc_GetSelectionMaker();

// Holds a selection of its own for the later steps of a macro, which may name it before anything
// has run; it lives as long as the command. Do and Undo do nothing. Undoable.
class doc_cmdCreateSelection : public cmd_AbstractCommand {
public:
    // out receives the selection at once. Throws exc_Exception when no selection maker is
    // installed or it made none.
    explicit doc_cmdCreateSelection(vcw_Selection*& out);
    ~doc_cmdCreateSelection() override;

    void Do() override {}

private:
    std::unique_ptr<vcw_Selection> m_selection;
};

// Makes the target a copy of the view's selection; undo clears the target. Undoable.
class doc_cmdGetSelection : public cmd_AbstractCommand {
public:
    // Both belong to the caller and outlive the command.
    doc_cmdGetSelection(vcw_ViewContext& view, vcw_Selection& target);

    void Undo() override;
    void Do() override;

private:
    vcw_ViewContext& m_view;
    vcw_Selection& m_target;
};

// Adds to the front of the target each object of the source it does not hold yet, in the
// source's order (so the source's last object ends first); undo restores the target as it was.
// Undoable.
class doc_cmdAppendSelectionToSelection : public cmd_AbstractCommand {
public:
    // Both belong to the caller and outlive the command.
    doc_cmdAppendSelectionToSelection(vcw_Selection& source, vcw_Selection& target);
    ~doc_cmdAppendSelectionToSelection() override;

    void Undo() override;
    void Do() override;

private:
    vcw_Selection& m_source;
    vcw_Selection& m_target;
    std::unique_ptr<vcw_Selection> m_saved; // the target before the last Do
};

// Moves each selected object to one index of its layer's children; an index outside 0 to the
// number of children moves it to the back. Undo moves the objects back in reverse order.
// Undoable.
class doc_cmdSetSelectionLayerZOrder : public cmd_AbstractCommand {
public:
    // Only mode 4 (to the index) moves objects. Document and selection outlive the command.
    doc_cmdSetSelectionLayerZOrder(doc_DocDocument& document, vcw_Selection& selection,
                                   std::int32_t mode, std::int16_t index);

    void Undo() override;
    void Do() override;

private:
    struct MoveRecord {
        prs_ObjectProxy object;
        std::int16_t index; // among its layer's children before the move
    };

    doc_DocDocument& m_document;
    vcw_Selection& m_selection;
    std::int32_t m_mode;
    std::int16_t m_index;
    std::vector<MoveRecord> m_moves; // of the last Do, in the order moved
};
