// The undoable commands that put selected objects under a new group and dissolve groups again,
// carrying each member's placement between the group's frame and the page.
#pragma once

#include <memory>
#include <vector>

#include "document/doc/deletecommands.h"
#include "document/doc/mementocommands.h"

#include "core/mat/rect.h"
#include "core/prs/objectset.h"
#include "core/xtp/property.h"

// The box of an object's placed outline on its parent: "xpos", "ypos", "width", "height" turned
// by "rotationangle" about their centre, as its bounding rectangle.
doc_RectF doc_GetPlacedBounds(const prs_ObjectProxy& object);

// Puts the selected objects of the current page, in layer and child order, under a new group on
// the current layer and selects the group. The group covers their placed bounds (600 x 600 at the
// origin without members); the members' positions become relative to it.
class doc_cmdGroupObjects : public doc_cmdInsertObjects {
public:
    // view may be null.
    doc_cmdGroupObjects(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                        vcw_Selection& selection, vcw_ViewContext* view);
    ~doc_cmdGroupObjects() override;

    void Undo() override;
    void Do() override;

private:
    void Prepare();
    void OffsetMembers(std::int32_t sign);

    std::unique_ptr<doc_cmdMoveObjects> m_move;
    prs_PersistentObjectSet m_members;
    prs_ObjectProxy m_scratchGroup;  // in the scratch document the insert base holds
    prs_ObjectProxy m_documentGroup; // the same object in the document
};

// Dissolves the selected groups: every member gets the position, size and rotation the group's
// transform gave it and moves to the current layer; the emptied groups are deleted and the
// members selected.
class doc_cmdUngroupObjects : public doc_cmdDeleteObjects {
public:
    // view may be null.
    doc_cmdUngroupObjects(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                          vcw_Selection& selection, vcw_ViewContext* view);
    ~doc_cmdUngroupObjects() override;

    void Undo() override;
    void Do() override;

private:
    struct MemberRecord {
        prs_ObjectProxy member;
        xtp_PropertyGroup newValues; // given on Do
        xtp_PropertyGroup oldValues; // restored on Undo
    };
    struct GroupRecord {
        prs_ObjectProxy group;
        std::vector<MemberRecord> members;
    };

    void Prepare();
    void Apply(bool undo);

    std::vector<GroupRecord> m_groups;
    std::unique_ptr<doc_cmdMoveObjects> m_move;
    prs_PersistentObjectSet m_members;
};
