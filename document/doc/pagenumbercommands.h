// The undoable commands that add, renumber and delete the page-number frames of a project.
#pragma once

#include "document/doc/deletecommands.h"
#include "document/doc/mementocommands.h"
#include "document/doc/propertycommands.h"

// Adds a page-number frame to each numbered page. The frames are made once, in a scratch
// document, and every run inserts them under their pages' first layers.
class tpl_cmdAddPageNumbers : public doc_cmdInsertObjects {
public:
    tpl_cmdAddPageNumbers(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                          vcw_Selection& selection, vcw_ViewContext* view);

    // Throws exc_Exception when no scratch document can be made.
    void Do() override;

private:
    bool m_prepared = false;
};

// Gives the existing page-number frames their numbers and places anew, as the document type
// numbers the pages now; undo brings the old texts and positions back.
class tpl_cmdRenumberPages : public doc_cmdSetProperties {
public:
    // view may be null (nothing to lock).
    tpl_cmdRenumberPages(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                         vcw_Selection& selection, vcw_ViewContext* view);

    void Do() override;

private:
    vcw_ViewContext* m_view; // the view's; may be null
    bool m_collected = false;
};

// Deletes every page-number frame of the project, keeping them for undo; the pages' reserved
// texts get alignment 2.
class tpl_cmdDelPageNumbers : public doc_cmdDeleteObjects {
public:
    tpl_cmdDelPageNumbers(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                          vcw_Selection& selection, vcw_ViewContext* view);

    void Do() override;

private:
    bool m_collected = false;
};
