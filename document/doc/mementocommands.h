// The base commands of the editing layer: the command that brings the view back to where the user
// was, the insertion of objects kept in a scratch document (and of catalogue contents wrapped
// into new sites), and the move of objects from one parent to another.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class doc_CursorManager;
class doc_CursorMemento;
class doc_DocDocument;
class vcw_Selection;
class vcw_SelectionMemento;
class vcw_ViewContext;

// Remembers the cursor position and the selection the first time it runs, so that undo and redo
// of a subclass bring the view back there. Document, cursor manager and selection belong to the
// view and outlive the command.
class doc_cmdSaveMementos : public cmd_AbstractCommand {
public:
    doc_cmdSaveMementos(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                        vcw_Selection& selection, cmd_CommandType type);
    ~doc_cmdSaveMementos() override;

    void Undo() override {}
    // Saves both mementos when there are none yet; later calls do nothing.
    void Do() override;

    // Both need the mementos of a Do before them.
    void RestoreCursor();
    void RestoreSelection();
    // Through the selection's view context (with its events) when it has one, else directly.
    void ClearSelection();

    bool HasMementos() const { return m_selectionMemento && m_cursorMemento; }

protected:
    doc_DocDocument& m_document;
    doc_CursorManager& m_cursor;
    vcw_Selection& m_selection;

private:
    std::unique_ptr<vcw_SelectionMemento> m_selectionMemento;
    std::unique_ptr<doc_CursorMemento> m_cursorMemento;
};

// Where one source object goes: its parent and its index there; a negative index appends.
struct doc_InsertPlacement {
    prs_ObjectProxy parent;
    std::int16_t position = -1;
};

// Inserts copies of objects kept in a source document into chosen parents, and takes them out
// again on undo. Every Do imports the sources again, so the copies keep the sources' GUIDs and
// redo puts the same objects back. Undoable.
class doc_cmdInsertObjects : public doc_cmdSaveMementos {
public:
    // view may be null (no placing at a point, no story editors).
    doc_cmdInsertObjects(typ_String name, bool select, doc_DocDocument& document,
                         doc_CursorManager& cursor, vcw_Selection& selection,
                         vcw_ViewContext* view);
    ~doc_cmdInsertObjects() override;

    // One placement per source object, in the set's order. Takes the holder of the sources.
    void SetContents(std::vector<doc_InsertPlacement> placements,
                     std::unique_ptr<doc_DocDocument> holder, prs_PersistentObjectSet sources);
    // Every source goes to the end of the cursor manager's current object of the kind (the GUID
    // text of an object type, e.g. the layer type).
    void SetContentsAtCurrent(const typ_String& kindText, std::unique_ptr<doc_DocDocument> holder,
                              prs_PersistentObjectSet sources);
    // Places objects at a point of the view (window pixels): without keepLayout each is centred
    // on the point and further ones cascade a quarter inch right and down; with it the objects
    // move together so that their average top-left lands on the point. Nothing happens while the
    // view has no invertible world-to-view mapping.
    void PlaceAtPoint(Point2<float> point, prs_PersistentObjectSet& objects, bool keepLayout);

    void Undo() override;
    // Throws exc_Exception when a source cannot be imported or has no placement; the copies
    // inserted before stay in the document and are listed for Undo.
    void Do() override;

    // The copies made by the last Do, in insertion order.
    prs_PersistentObjectSet& GetInserted() { return m_inserted; }

protected:
    virtual void OnObjectInserted(const prs_ObjectProxy& object);
    virtual void OnObjectRemoved(const prs_ObjectProxy& object);
    virtual void OnFrameInserted(const prs_ObjectProxy&) {}
    virtual void OnFrameRemoved(const prs_ObjectProxy&) {}

    vcw_ViewContext* m_view; // the view's; may be null

private:
    bool m_select;
    std::unique_ptr<doc_DocDocument> m_holder; // owns the source objects
    prs_PersistentObjectSet m_sources;
    prs_PersistentObjectSet m_inserted;
    std::vector<doc_InsertPlacement> m_placements;
};

// Wraps catalogue contents (graphics, texts) into new sites of a scratch document and inserts
// them under the current object of a kind. Each subclass makes and sets up its kind of site.
class doc_cmdInsertResource : public doc_cmdInsertObjects {
public:
    using doc_cmdInsertObjects::doc_cmdInsertObjects;

    // For each content in order: a new site (MakeSite), a copy of the content in the scratch
    // document as its child, without a point its extent from the view (PlaceOnCanvas),
    // SetupSite, and with a point the sites so far placed there. Then
    // the sites are inserted under the current object of the kind; scratch becomes their holder.
    virtual void Prepare(const typ_String& kindText, prs_PersistentObjectSet& contents,
                         std::unique_ptr<doc_DocDocument> scratch,
                         std::optional<Point2<float>> point);
    void PrepareOne(const typ_String& kindText, const prs_ObjectProxy& content,
                    std::unique_ptr<doc_DocDocument> scratch, std::optional<Point2<float>> point);
    // Gives the site its first extent in the current canvas through the view.
    void PlaceOnCanvas(const prs_ObjectProxy& site, const prs_ObjectProxy& content);

protected:
    // A new site in the scratch document for the content.
    virtual prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) = 0;
    // index is the content's place in the set.
    virtual void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                           std::int16_t index) = 0;
};

// Moves objects from their parent to another parent (another layer) and back. Undoable.
class doc_cmdMoveObjects : public cmd_AbstractCommand {
public:
    // front: moved objects go to index 0 of the new parent, else to its end.
    doc_cmdMoveObjects(typ_String name, doc_DocDocument& document, bool front);
    doc_cmdMoveObjects(typ_String name, doc_DocDocument& document, bool front,
                       prs_PersistentObjectSet& objects, const prs_ObjectProxy& newParent);

    void Undo() override;
    void Do() override;

    void ClearMoves() { m_moves.clear(); }
    // Records a move for each object with exactly one parent; others are left out.
    virtual void AddMoves(prs_PersistentObjectSet& objects, const prs_ObjectProxy& newParent);

private:
    struct MoveRecord {
        std::int16_t objectPosition; // among the old parent's children
        std::int16_t parentPosition; // the old parent's among its own first parent's children
        prs_ObjectProxy oldParent;
        prs_ObjectProxy newParent;
        prs_ObjectProxy object;
    };

    void BeginEdits(const MoveRecord& record);
    void DirtyAll(const MoveRecord& record);

    doc_DocDocument& m_document;
    // Keyed by parent position * 65536 + object position, so that undo puts the objects back
    // into each old parent in ascending position order.
    std::multimap<std::uint32_t, MoveRecord> m_moves;
    bool m_front;
};
