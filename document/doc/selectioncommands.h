// The commands that act on whatever the user has selected: setting properties on the selected
// objects (or on the objects below them that carry the properties), deleting the selection and
// duplicating it.
#pragma once

#include <map>

#include "document/doc/deletecommands.h"
#include "document/doc/mementocommands.h"
#include "document/doc/propertycommands.h"

#include "core/typ/guid.h"
#include "core/xtp/property.h"

// Sets a group of properties on the selection. The first run records the targets, later runs
// (redo) work from that record. Undoable.
class doc_cmdSetPropertyForSelection : public doc_cmdSetProperties {
public:
    doc_cmdSetPropertyForSelection(typ_String name, doc_DocDocument& document,
                                   vcw_Selection& selection, doc_CursorManager& cursor);
    doc_cmdSetPropertyForSelection(typ_String name, doc_DocDocument& document,
                                   vcw_Selection& selection, doc_CursorManager& cursor,
                                   const xtp_Property& property);
    doc_cmdSetPropertyForSelection(typ_String name, doc_DocDocument& document,
                                   vcw_Selection& selection, doc_CursorManager& cursor,
                                   const xtp_PropertyGroup& group);

    // Before the first run only.
    void AddProperty(const xtp_Property& property);
    // With search set (the default) the targets are the selected objects and every object below
    // them, outside groups, that carries some of the properties (text frames also those that are
    // text attributes), each with the properties it carries. With it clear, every selected object
    // gets the whole group; an object that lacks a property keeps lacking it.
    void SetSearch(bool search) { m_search = search; }

    void Do() override;

private:
    void CollectTargets();

    xtp_PropertyGroup m_group; // named "x"
    bool m_search = true;
};

// Deletes the selected objects; undo puts them back and reselects them. Undoable.
class doc_cmdDeleteObjectsForSelection : public doc_cmdDeleteObjects {
public:
    using doc_cmdDeleteObjects::doc_cmdDeleteObjects;

    void Do() override;
};

// Inserts copies of the selected objects, a quarter inch right of and below them, under the
// current object of the parent type; copies of linked text frames share one new story per source
// story. Undoable; the scratch document of the copies lives as long as the command.
class doc_cmdDuplicateObjects : public doc_cmdInsertObjects {
public:
    // parentTypeText is the GUID text of an object type, normally the layer type.
    doc_cmdDuplicateObjects(typ_String name, bool select, doc_DocDocument& document,
                            doc_CursorManager& cursor, vcw_Selection& selection,
                            vcw_ViewContext* view, typ_String parentTypeText);
    ~doc_cmdDuplicateObjects() override;

    // Throws exc_Exception, changing nothing, when no scratch document can be made.
    void Do() override;

protected:
    void OnFrameInserted(const prs_ObjectProxy& frame) override;
    void OnFrameRemoved(const prs_ObjectProxy& frame) override;

private:
    void Prepare();

    typ_String m_parentType;
    bool m_prepared = false;
    // Source story to the story copied for it in this run, by object GUID.
    std::map<typ_GUID, typ_GUID> m_storyCopies;
};
