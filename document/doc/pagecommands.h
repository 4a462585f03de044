// The undoable commands that add sheets made from the document type's prototypes, delete the
// current sheet with its objects, and duplicate the current sheet with its own stories.
#pragma once

#include <memory>

#include "document/doc/mementocommands.h"
#include "document/doc/selectioncommands.h"

#include "core/prs/persistentobject.h"

class tpl_cmdRenumberPages;

// Appends a copy of every prototype canvas after the last sheet; renumbers the pages when page
// numbers are on.
class tpl_cmdAddPage : public doc_cmdInsertObjects {
public:
    tpl_cmdAddPage(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                   vcw_Selection& selection, vcw_ViewContext* view);
    ~tpl_cmdAddPage() override;

    void Undo() override;
    // Throws exc_Exception when no scratch document can be made.
    void Do() override;

private:
    bool m_prepared = false;
    std::unique_ptr<tpl_cmdRenumberPages> m_renumber; // only with page numbers on
};

// Deletes every object of the current sheet and then the sheet, keeping both for undo.
class tpl_cmdDelPage : public doc_cmdDeleteObjectsForSelection {
public:
    tpl_cmdDelPage(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                   vcw_Selection& selection, vcw_ViewContext* view);
    ~tpl_cmdDelPage() override;

    void Undo() override;
    // Throws exc_Exception when no scratch document keeps the sheet or there is no current sheet.
    void Do() override;

private:
    void SelectAllOnPage();

    vcw_ViewContext* m_view;                       // the view's; may be null
    std::unique_ptr<doc_DocDocument> m_sheetStore; // keeps the deleted sheet
    prs_ObjectProxy m_sheetCopy;                   // in m_sheetStore
    std::int16_t m_sheetIndex = -1;
    std::unique_ptr<tpl_cmdRenumberPages> m_renumber; // made on the first Do
};

// Appends a copy of the current sheet as the last sheet; each chain of text frames on it gets a
// copy of its story. Redraw stays locked for each run, whatever way it ends.
class tpl_cmdDuplicatePage : public doc_cmdSaveMementos {
public:
    tpl_cmdDuplicatePage(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                         vcw_Selection& selection, vcw_ViewContext* view);
    ~tpl_cmdDuplicatePage() override;

    void Undo() override;
    // Throws exc_Exception when no scratch document can be made or there is no current sheet.
    void Do() override;

    // The duplicate in the document after a Do.
    const prs_ObjectProxy& GetDuplicate() const { return m_copy; }

private:
    void GiveFramesNewStories();

    vcw_ViewContext* m_view; // the view's; may be null
    std::unique_ptr<doc_DocDocument> m_scratch;
    prs_ObjectProxy m_scratchCopy; // in m_scratch
    prs_ObjectProxy m_copy;        // in the document between Do and Undo
    std::unique_ptr<tpl_cmdRenumberPages> m_renumber;
};
