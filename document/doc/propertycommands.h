// The undoable command that changes named properties of document objects, applying to text
// frames and stories as text attributes what they do not hold as properties.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "document/doc/mementocommands.h"

#include "core/prs/objectset.h"
#include "core/xtp/property.h"

class pub_SetAttributes;
class prs_PersistentObject;

// The action that gives the title texts inside a site or group site the wrapping size of its
// placement (the repository's rep_TextSetWrapWidthAndHeight); installed by the repository when it
// starts. Without one, sites are not re-wrapped.
using doc_TextWrapAction = std::function<void(prs_PersistentObject& site)>;
// Answers the action installed before; an empty one empties the seam.
doc_TextWrapAction doc_SetTextWrapAction(doc_TextWrapAction action);
const doc_TextWrapAction& doc_GetTextWrapAction();
// Re-wraps the text of a site after its size changed; nothing while no action is installed.
void doc_WrapText(prs_PersistentObject& site);

// One group of new values per target. Running it swaps each target's values with its group's,
// so one operation serves for do, undo and redo. Undoable.
class doc_cmdSetProperties : public doc_cmdSaveMementos {
public:
    doc_cmdSetProperties(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                         doc_CursorManager& cursor);
    doc_cmdSetProperties(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                         doc_CursorManager& cursor, const prs_ObjectProxy& object,
                         const xtp_Property& property);
    ~doc_cmdSetProperties() override;

    // groups[i] holds the values for the i-th object of objects. Subclasses call it before this
    // class's Do.
    void SetTargets(prs_PersistentObjectSet& objects, std::vector<xtp_PropertyGroup> groups);
    // One target with one group (named "x") holding the property.
    void SetSingleProperty(const prs_ObjectProxy& object, const xtp_Property& property);

    void Undo() override;
    void Do() override;

protected:
    bool HasTargets() const { return m_targets != nullptr; }

private:
    void Apply(bool undo);

    std::unique_ptr<prs_PersistentObjectSet> m_targets;
    // Between runs each group holds the values the next run writes.
    std::vector<xtp_PropertyGroup> m_groups;
    // Indexed like the targets: the text-attribute command of a target that needed one, else
    // null. Made on the first run, replayed by every later one.
    std::vector<std::unique_ptr<pub_SetAttributes>> m_textChanges;
    bool m_textPrepared = false;
};
