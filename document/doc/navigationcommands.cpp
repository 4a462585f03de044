/*
 * Moves the view between pages, empties the selection and shows mouse cursors, without editing the
 * document's objects. Page navigation saves cursor and selection on its first run, clears the
 * selection, moves the cursor manager's page iterator and resets the cursor; undo restores the two
 * saved states. Navigation to an object climbs the object's parents to a page and leaves the move
 * to a page navigation command, built when that page differs from the current one. The mouse
 * cursor command turns a kind number into a cursor description and passes it to one action shared
 * by the whole process.
 */
#include "document/doc/navigationcommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"

#include <array>
#include <utility>

doc_cmdClearSelection::doc_cmdClearSelection(typ_String name, vcw_Selection& selection,
                                             cmd_CommandType type)
    : cmd_AbstractCommand(std::move(name), type), m_selection(selection) {}

doc_cmdClearSelection::~doc_cmdClearSelection() = default;

void doc_cmdClearSelection::Do() {
    // Saved once: on redo the memento must still hold the selection from before the first run, not
    // what is selected by then.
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

// --- page navigation ---

doc_cmdNavigate::doc_cmdNavigate(typ_String name, doc_DocDocument& document,
                                 doc_CursorManager& cursor, vcw_Selection& selection,
                                 doc_NavigateMode mode, std::int16_t index)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctNoChange),
      m_mode(mode), m_index(index) {}

doc_cmdNavigate::~doc_cmdNavigate() = default;

void doc_cmdNavigate::Do() {
    // Must come before the clearing, or the memento would remember an empty selection.
    doc_cmdSaveMementos::Do();
    ClearSelection();
    // A reference, so the moves below shift the cursor manager's own iterator.
    auto& pages = m_cursor.GetPageIterator();
    switch (m_mode) {
    case doc_NavigateMode::First:
        pages.First();
        break;
    case doc_NavigateMode::Last:
        pages.Last();
        break;
    case doc_NavigateMode::Next:
        if (!pages.IsLast())
            pages.Next();
        break;
    case doc_NavigateMode::Previous:
        if (!pages.IsFirst())
            pages.Prev();
        break;
    case doc_NavigateMode::Index:
        pages.MoveTo(m_index);
        break;
    }
    m_cursor.Reset(doc_CursorReason::Moved, true);
}

void doc_cmdNavigate::Undo() {
    RestoreCursor();
    RestoreSelection();
}

// --- navigation to an object ---

doc_cmdNavigateToItem::doc_cmdNavigateToItem(typ_String name, doc_DocDocument& document,
                                             doc_CursorManager& cursor, vcw_Selection& selection,
                                             const prs_ObjectProxy& object)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_document(document),
      m_cursor(cursor), m_selection(selection), m_object(object) {}

doc_cmdNavigateToItem::~doc_cmdNavigateToItem() = default;

void doc_cmdNavigateToItem::Do() {
    // The search runs once; redo reuses m_navigate, or does nothing when the object was already on
    // the current page.
    if (m_firstRun) {
        m_firstRun = false;
        // A copy, unlike in doc_cmdNavigate: the searches below leave the cursor's own page alone
        // until m_navigate runs.
        auto pages = m_cursor.GetPageIterator();
        const std::int16_t current = pages.GetIndex();
        pages.First();
        // The first page serves as the sample: the climb below ends at the first ancestor, or the
        // object itself, with the same type id.
        const typ_GUID pageType = pages.GetCurrent().GetObject()->GetTypeID();
        auto* server = m_document.GetBrokerServer();
        auto object = server ? server->GetObject(m_object) : m_object.GetObject();
        prs_ObjectProxy handle = m_object;
        // An object without parents gives the empty handle, which does not resolve.
        while (true) {
            if (!object)
                throw exc_Exception(-1, "The object lies on no page", "doc_cmdNavigateToItem::Do");
            if (object->GetTypeID() == pageType)
                break;
            handle = object->GetParents().GetCurrent();
            object = handle.GetObject();
        }
        // An unknown page leaves the index at the end; the reset keeps it in range.
        pages.First();
        while (!pages.IsDone() && !(pages.GetCurrent() == handle))
            pages.Next();
        // With page 0 current and the object's page at index 2, a navigation to index 2 is built;
        // with equal indexes m_navigate stays null and the selection is not cleared.
        if (pages.GetIndex() != current)
            m_navigate =
                std::make_unique<doc_cmdNavigate>("test", m_document, m_cursor, m_selection,
                                                  doc_NavigateMode::Index, pages.GetIndex());
    }
    if (m_navigate)
        m_navigate->Do();
}

void doc_cmdNavigateToItem::Undo() {
    if (m_navigate)
        m_navigate->Undo();
}

// --- mouse cursor ---

namespace {

// A function-local static is built on first use, so installing an action does not depend on the
// initialization order of other source files.
doc_MouseCursorAction& MouseCursorAction() {
    static doc_MouseCursorAction action;
    return action;
}

} // namespace

doc_MouseCursor doc_GetMouseCursor(std::int16_t kind) {
    using Source = doc_MouseCursor::Source;
    // Read at kind - 1: kind 1 gives 20189 and kind 7 gives 20003.
    static constexpr std::array<std::int32_t, 7> s_resources{20189, 20187, 20190, 20188,
                                                             20006, 20002, 20003};
    if (kind == 0)
        return {Source::Keep, 0};
    if (kind >= 1 && kind <= 7)
        return {Source::Resource, s_resources[static_cast<std::size_t>(kind - 1)]};
    if (kind == 8)
        return {Source::Wait, 0};
    if (kind == 9)
        return {Source::Arrow, 0};
    // Consecutive ids: kind 10 gives 20179, kind 17 gives 20186.
    if (kind >= 10 && kind <= 17)
        return {Source::Resource, 20179 + (kind - 10)};
    return {Source::None, 0};
}

doc_MouseCursorAction doc_SetMouseCursorAction(doc_MouseCursorAction action) {
    return std::exchange(MouseCursorAction(), std::move(action));
}

const doc_MouseCursorAction& doc_GetMouseCursorAction() {
    return MouseCursorAction();
}

doc_cmdMouseCursorChange::doc_cmdMouseCursorChange(typ_String name, vcw_ViewContext*,
                                                   std::int16_t kind)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_kind(kind) {}

doc_cmdMouseCursorChange::~doc_cmdMouseCursorChange() = default;

void doc_cmdMouseCursorChange::Do() {
    const auto cursor = doc_GetMouseCursor(m_kind);
    // A kind outside 0 to 17 ends here, before the action is looked at, so nothing is logged for
    // it.
    if (cursor.source == doc_MouseCursor::Source::None)
        return;
    const auto& action = MouseCursorAction();
    if (!action) {
        aim_LogEmptySeam("doc_SetMouseCursorAction"); // the cursor stays as it is
        return;
    }
    action(cursor);
}
