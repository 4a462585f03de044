// The commands that change what the user sees rather than the project: clearing the selection.
#pragma once

#include <memory>

#include "core/cmd/command.h"
#include "core/typ/string.h"

class vcw_Selection;
class vcw_SelectionMemento;

// Clears the selection; undo brings the same objects back. The selection belongs to the view and
// outlives the command.
class doc_cmdClearSelection : public cmd_AbstractCommand {
public:
    doc_cmdClearSelection(typ_String name, vcw_Selection& selection, cmd_CommandType type);
    ~doc_cmdClearSelection() override;

    void Undo() override;
    // The first run saves the selection. Clears through the selection's view context (with its
    // events) when it has one, else directly.
    void Do() override;

private:
    vcw_Selection& m_selection;
    std::unique_ptr<vcw_SelectionMemento> m_memento;
};
