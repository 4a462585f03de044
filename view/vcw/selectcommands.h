// The view's selection commands.
#pragma once

#include <cstdint>
#include <memory>

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"

#include "document/doc/mementocommands.h"

class doc_CursorManager;
class vcw_Selection;
class vcw_ViewContext;

// Steps the selection to the candidate following (direction 0) or preceding (non-zero) the
// current one among the visible top-level objects of the current context's visible, unlocked
// layers: in each layer its items, then its groups, then its raster items. Wraps at both ends; with
// no current object forward starts at the first and backward at the last. Type ctNoChange.
class vcw_cmdSelectByZOrder : public cmd_AbstractCommand {
public:
    vcw_cmdSelectByZOrder(typ_String name, typ_String currentIdText, typ_String typeText,
                          doc_CursorManager& cursor, vcw_Selection& selection,
                          std::uint32_t direction);
    void Do() override;
    // Throws: the command is never kept for undoing.
    void Undo() override;

    // The candidates of a canvas, page or layer, in stepping order.
    static prs_HandleList CollectCandidates(const prs_ObjectProxy& object);

private:
    doc_CursorManager& m_cursor; // not owned
    vcw_Selection& m_selection;  // not owned
    typ_String m_typeText;
    typ_String m_currentIdText;
    std::uint32_t m_direction;
};

// Selects the one object of a GUID text; one the document does not hold leaves the selection
// empty. A redo brings the cursor back to where the first Do found it. Type ctNoChange.
class vcw_cmdSelectObject : public doc_cmdSaveMementos {
public:
    vcw_cmdSelectObject(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                        vcw_Selection& selection, typ_String objectIdText);
    void Do() override;
    void Undo() override;

private:
    typ_String m_objectIdText;
};

// Makes a selection the view's, keeping a copy of the one it replaces for undoing (not for type
// ctNoUndo). The new selection is not owned and outlives the command; without one nothing happens.
class vcw_cmdSetSelection : public cmd_AbstractCommand {
public:
    vcw_cmdSetSelection(vcw_ViewContext& view, const vcw_Selection* next, cmd_CommandType type);
    ~vcw_cmdSetSelection() override;
    void Do() override;
    void Undo() override;

private:
    vcw_ViewContext& m_view;     // not owned
    const vcw_Selection* m_next; // not owned
    std::unique_ptr<vcw_Selection> m_previous;
};

class prs_PersistentObject;
class xtp_PropertyGroup;

// The arc that replaces a rectangle placement: adds to out the centre ("xpos", "ypos"), the
// outer and inner radii ("height", "width") and the sweep ("skewangle", kept within pi/8 of a
// full turn) computed from the object's "xpos", "ypos", "width" and "height".
void vcw_RectToArcGeometry(const prs_PersistentObject& object, xtp_PropertyGroup& out);
