// The commands that change what the user sees rather than the project: page navigation, going
// to the page of an object, clearing the selection and setting the mouse cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "document/doc/mementocommands.h"

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class vcw_Selection;
class vcw_SelectionMemento;
class vcw_ViewContext;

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

// Where page navigation goes.
enum class doc_NavigateMode : std::int16_t {
    First = 0,
    Last = 1,
    Next = 2,     // stays on the last page
    Previous = 3, // stays on the first page
    Index = 4,    // the page at the given index
};

// Goes to another page of the cursor's page list; the selection is cleared on every run, also
// when the page stays. Never filed on the undo list; Undo serves inside a macro.
class doc_cmdNavigate : public doc_cmdSaveMementos {
public:
    // index is used by doc_NavigateMode::Index only (0 to the page count).
    doc_cmdNavigate(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                    vcw_Selection& selection, doc_NavigateMode mode, std::int16_t index);
    ~doc_cmdNavigate() override;

    void Undo() override;
    void Do() override;
    doc_NavigateMode GetMode() const { return m_mode; }
    std::int16_t GetIndex() const { return m_index; }

private:
    doc_NavigateMode m_mode;
    std::int16_t m_index;
};

// Goes to the page that holds an object, when that is not the current page. Throws when the
// object lies under no page. Never filed on the undo list.
class doc_cmdNavigateToItem : public cmd_AbstractCommand {
public:
    doc_cmdNavigateToItem(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                          vcw_Selection& selection, const prs_ObjectProxy& object);
    ~doc_cmdNavigateToItem() override;

    void Undo() override;
    void Do() override;

private:
    doc_DocDocument& m_document;
    doc_CursorManager& m_cursor;
    vcw_Selection& m_selection;
    prs_ObjectProxy m_object;
    bool m_firstRun = true;
    std::unique_ptr<doc_cmdNavigate> m_navigate; // only when the page changes
};

// What a mouse-cursor kind shows.
struct doc_MouseCursor {
    enum class Source { Keep, Arrow, Wait, Resource, None };
    Source source = Source::None;
    std::int32_t resourceId = 0; // for Source::Resource
};

// Kind 0 keeps the current cursor (the arrow when there is none), 8 the wait cursor, 9 the arrow,
// 1 to 7 and 10 to 17 cursors of the resource library; other kinds load none.
doc_MouseCursor doc_GetMouseCursor(std::int16_t kind);

// The window system's side: shows the cursor (for Keep, sets the current one again or the arrow
// when there is none). Installed by the shell; without one the command changes nothing.
using doc_MouseCursorAction = std::function<void(const doc_MouseCursor& cursor)>;
// Answers the action installed before; an empty one empties the seam.
doc_MouseCursorAction doc_SetMouseCursorAction(doc_MouseCursorAction action);
const doc_MouseCursorAction& doc_GetMouseCursorAction();

// Shows the mouse cursor of a kind. Never filed on the undo list; Undo does nothing.
class doc_cmdMouseCursorChange : public cmd_AbstractCommand {
public:
    // view is not used.
    doc_cmdMouseCursorChange(typ_String name, vcw_ViewContext* view, std::int16_t kind);
    ~doc_cmdMouseCursorChange() override;

    void Do() override;
    std::int16_t GetKind() const { return m_kind; }

private:
    std::int16_t m_kind;
};
