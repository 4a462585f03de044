// The view's selection commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"
#include "core/xtp/property.h"

#include "document/doc/mementocommands.h"

class doc_CursorManager;
class vcw_Selection;
class vcw_ViewContextImpl;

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
    vcw_cmdSetSelection(vcw_ViewContextImpl& view, const vcw_Selection* next, cmd_CommandType type);
    ~vcw_cmdSetSelection() override;
    void Do() override;
    void Undo() override;

private:
    vcw_ViewContextImpl& m_view; // not owned
    const vcw_Selection* m_next; // not owned
    std::unique_ptr<vcw_Selection> m_previous;
};

// Selects the objects of one kind on the current context: 0 every object, 1 text frames, 2 titles,
// 3 graphics other than basic shapes, symbols and lines, 4 fold and cut lines, 5 basic shapes,
// 6 symbols, 7 objects with the font or graphic of the primary selected one. Without
// includeHidden, invisible objects are left out; an object without "visible" counts as visible.
// Type ctNoChange.
class vcw_cmdSelectAllObjectTypes : public cmd_AbstractCommand {
public:
    vcw_cmdSelectAllObjectTypes(typ_String name, doc_DocDocument& document,
                                doc_CursorManager& cursor, vcw_Selection& selection,
                                std::int32_t kind, bool includeHidden);
    void Do() override;
    // Throws: the command is never kept for undoing.
    void Undo() override;

private:
    // The placed graphics the view finds, each with its content, in the view's order.
    prs_HandleList CollectByType() const;
    // The items and groups of the context whose content shares the primary object's font (a
    // title) or graphic name (a graphic); empty for any other content or an empty selection.
    prs_HandleList SelectSameResource() const;
    prs_HandleList QueryResources() const;
    void SelectSet(const prs_HandleList& objects);

    doc_DocDocument& m_document; // not owned
    doc_CursorManager& m_cursor; // not owned
    vcw_Selection& m_selection;  // not owned
    std::int32_t m_kind;
    bool m_includeHidden;
};

class prs_PersistentObject;

// Gives the selected objects another placement kind (the low four bits of "placementtype"),
// turning a rectangle into the arc it holds and an arc into its bounding rectangle, and re-wraps
// their text. An object without "placementtype" counts as kind 0. Undoable.
class vcw_ChangePlacementType : public doc_cmdSaveMementos {
public:
    // The object and its values before and after the change.
    struct Record {
        prs_ObjectProxy handle;
        xtp_PropertyGroup oldGeometry;
        xtp_PropertyGroup newGeometry;
    };

    vcw_ChangePlacementType(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                            vcw_Selection& selection, std::int32_t placementKind);
    ~vcw_ChangePlacementType() override;
    void Do() override;
    void Undo() override;

    static bool IsRectangularKind(std::int32_t kind) { return kind == 0 || kind == 3 || kind == 4; }

private:
    void CollectRecords();
    void Apply(const Record& record, const xtp_PropertyGroup& group, bool undo);
    void RefreshSelection();

    std::vector<Record> m_records;
    std::int32_t m_kind;
};

// The arc that replaces a rectangle placement: adds to out the centre ("xpos", "ypos"), the
// outer and inner radii ("height", "width") and the sweep ("skewangle", kept within pi/8 of a
// full turn) computed from the object's "xpos", "ypos", "width" and "height".
void vcw_RectToArcGeometry(const prs_PersistentObject& object, xtp_PropertyGroup& out);
// The rectangle that replaces an arc placement: the arc outline's bounding box centred on the
// arc's centre, with "skewangle" 0. Adds nothing for an object without a placement.
void vcw_ArcToRectGeometry(prs_PersistentObject& object, xtp_PropertyGroup& out);
