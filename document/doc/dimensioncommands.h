// The commands that hand document-type work to the project's type under a redraw lock: changing
// the canvas dimensions and face layout, and changing the page-number settings.
#pragma once

#include <cstdint>
#include <memory>

#include "document/doc/propertycommands.h"
#include "document/tpl/facelayout.h"

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"

class doc_DocDocument;
class tpl_cmdAddPageNumbers;
class tpl_cmdDelPageNumbers;
class tpl_cmdRenumberPages;

// What the edit-dimensions command needs of the shell's document: the project and a refresh of
// its views after every run.
class tpl_DocumentOwner {
public:
    virtual ~tpl_DocumentOwner() = default;
    virtual doc_DocDocument& GetDocument() = 0;
    virtual void Refresh() = 0;
};

// Applies new canvas dimensions and, unless the sheets are the pages, a new face layout; undo
// applies the old ones read at construction without marking them for saving. Undoable.
class tpl_cmdEditDimensions : public cmd_AbstractCommand {
public:
    // owner outlives the command; bracketed is the object whose edit brackets each run; scale
    // scales the objects with their faces; traversal is the project's page traversal kind.
    tpl_cmdEditDimensions(typ_String name, tpl_DocumentOwner& owner,
                          const prs_ObjectProxy& bracketed, bool scale, const typ_GUID& traversal,
                          const tpl_LayoutInfo& layout, const tpl_CanvasDimensions& dimensions,
                          doc_CursorManager& cursor, vcw_Selection& selection,
                          vcw_ViewContext* view);
    ~tpl_cmdEditDimensions() override;

    void Undo() override;
    void Do() override;

private:
    void Apply(const tpl_LayoutInfo& layout, const tpl_CanvasDimensions& dimensions, bool undo);

    tpl_DocumentOwner& m_owner;
    prs_ObjectProxy m_bracketed;
    bool m_scale;
    typ_GUID m_traversal;
    tpl_LayoutInfo m_layout;
    tpl_CanvasDimensions m_dimensions;
    tpl_LayoutInfo m_oldLayout;
    tpl_CanvasDimensions m_oldDimensions;
    vcw_ViewContext* m_view; // the view's; may be null
    std::unique_ptr<tpl_cmdRenumberPages> m_renumber;
};

// Finishes a new project through its document type under a redraw lock. Not filed for undo.
class tpl_cmdFinalizeDocument : public cmd_AbstractCommand {
public:
    // view may be null.
    tpl_cmdFinalizeDocument(typ_String name, doc_DocDocument& document, vcw_ViewContext* view);

    void Undo() override {}
    void Do() override;

private:
    doc_DocDocument& m_document;
    vcw_ViewContext* m_view; // the view's; may be null
};

// Writes new page-number settings and adds, deletes or renumbers the page-number frames to
// match. Undoable.
class tpl_cmdUpdatePageNumbers : public doc_cmdSetProperties {
public:
    tpl_cmdUpdatePageNumbers(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                             vcw_Selection& selection, vcw_ViewContext* view,
                             std::int16_t alignment, std::int16_t placement);
    ~tpl_cmdUpdatePageNumbers() override;

    void Undo() override;
    void Do() override;
    std::int16_t GetAlignment() const { return m_alignment; }
    std::int16_t GetPlacement() const { return m_placement; }

private:
    void Prepare();
    bool EverySheetHasANumber();

    doc_CursorManager& m_cursorManager;
    vcw_ViewContext* m_view; // the view's; may be null
    std::int16_t m_alignment;
    std::int16_t m_placement;
    bool m_prepared = false;
    std::unique_ptr<tpl_cmdDelPageNumbers> m_delete;
    std::unique_ptr<tpl_cmdAddPageNumbers> m_add;
    std::unique_ptr<tpl_cmdRenumberPages> m_renumber;
};
