// The undoable commands that delete objects (keeping them, and the stories their text frames
// took along, in a scratch document until undo puts them back exactly where they were) and that
// give objects the placement of another object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/doc/mementocommands.h"

#include "core/prs/objectset.h"
#include "core/xtp/property.h"

// Removes objects from their parents. Do records parents, indexes and copies anew each time, and
// Undo consumes them. The scratch document has the project's document type and lives as long as
// the command.
class doc_cmdDeleteObjects : public doc_cmdSaveMementos {
public:
    // view may be null (no story editors to update).
    doc_cmdDeleteObjects(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                         vcw_Selection& selection, vcw_ViewContext* view);
    ~doc_cmdDeleteObjects() override;

    void AddObject(const prs_ObjectProxy& object);
    void AddObjects(prs_PersistentObjectSet& objects);

    void Undo() override;
    // Throws exc_Exception, changing nothing, when there is no scratch document or an object to
    // delete is no child of a parent.
    void Do() override;

protected:
    prs_PersistentObjectSet& GetObjects() { return m_objects; }

private:
    void CheckDeletable();

    vcw_ViewContext* m_view; // the view's; may be null
    std::unique_ptr<doc_DocDocument> m_scratch;
    prs_PersistentObjectSet m_objects;
    std::vector<std::int16_t> m_childIndexes;       // one per deleted object, in deletion order
    std::vector<prs_ObjectProxy> m_unlinkedStories; // a stack; empty handles for kept stories
    prs_PersistentObjectSet m_copies;               // in the scratch document
    prs_PersistentObjectSet m_parents;
};

// Gives each selected object the placement of a source object: rotation always, position, size,
// placement kind and skew as far as the two placement kinds are compatible. Each object's change
// is bracketed by the document's edit protocol, so it marks the object modified and raises the
// document's events. Undoable; its name is empty.
class doc_cmdCopyCompatibleProperties : public cmd_AbstractCommand {
public:
    doc_cmdCopyCompatibleProperties(doc_DocDocument& document, vcw_Selection& selection,
                                    const xtp_PropertyGroup& source);
    ~doc_cmdCopyCompatibleProperties() override;

    void Undo() override;
    // Records the replaced values anew; what an object throws passes on after the records made
    // so far were kept.
    void Do() override;

private:
    struct UndoRecord {
        prs_ObjectProxy object;
        xtp_PropertyGroup replaced;
    };

    xtp_PropertyGroup ChangesFor(prs_PersistentObject& object) const;

    doc_DocDocument& m_document;
    vcw_Selection& m_selection;
    xtp_PropertyGroup m_source;
    std::vector<UndoRecord> m_records;
};
