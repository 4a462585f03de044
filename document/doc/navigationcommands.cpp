#include "document/doc/navigationcommands.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

doc_cmdClearSelection::doc_cmdClearSelection(typ_String name, vcw_Selection& selection,
                                             cmd_CommandType type)
    : cmd_AbstractCommand(std::move(name), type), m_selection(selection) {}

doc_cmdClearSelection::~doc_cmdClearSelection() = default;

void doc_cmdClearSelection::Do() {
    if (!m_memento)
        m_memento = m_selection.CreateMemento();
    if (auto* view = m_selection.GetViewContext())
        view->ClearSelection(true);
    else
        m_selection.Clear();
}

void doc_cmdClearSelection::Undo() {
    if (m_memento)
        m_selection.RestoreMemento(*m_memento);
}
