/*
 * Applies property groups to document objects and takes them back by swapping values, and holds
 * the replaceable action that doc_WrapText runs on a site. SetTargets pairs objects with groups by
 * position; Do and Undo both go through Apply, which leaves the replaced values in the groups for
 * the next call. Properties that a text frame lacks can become a text command, made on the first
 * run and replayed afterwards. SetTargets therefore belongs before the first Do, as those commands
 * are not rebuilt for new targets.
 */
#include "document/doc/propertycommands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/textcommands.h"

#include "core/aim/seam.h"
#include "core/prs/textservices.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <utility>

namespace {

// A static inside a function is made on first use, so the action can be set even while other
// statics are still being initialised.
doc_TextWrapAction& WrapAction() {
    static doc_TextWrapAction action;
    return action;
}

// The story a target shows: a text frame's, a story itself, or that of a site's text frame.
std::shared_ptr<pub_PublishingObject> StoryOf(const prs_ObjectProxy& target,
                                              const std::shared_ptr<prs_PersistentObject>& object) {
    const typ_GUID& type = object->GetTypeID();
    if (type == guid_PubFrameType)
        return doc_GetFramePublishingObject(target);
    if (type == guid_PubTextType)
        return std::dynamic_pointer_cast<pub_PublishingObject>(object);
    // A site counts only when its content is a text frame. Other sites and other types end in
    // nullptr, and Apply then opens no text session for them.
    if (type == guid_ItemType) {
        prs_ObjectProxy content;
        if (doc_GetSiteContent(target, content) == guid_PubFrameType)
            return doc_GetFramePublishingObject(content);
    }
    return nullptr;
}

bool IsSizeName(const typ_String& name) {
    return name == pk_width || name == pk_height;
}

} // namespace

// Returns the action it replaces, so a caller can put that one back later. After an empty action
// is set, doc_WrapText only logs.
doc_TextWrapAction doc_SetTextWrapAction(doc_TextWrapAction action) {
    return std::exchange(WrapAction(), std::move(action));
}

const doc_TextWrapAction& doc_GetTextWrapAction() {
    return WrapAction();
}

void doc_WrapText(prs_PersistentObject& site) {
    const auto& wrap = WrapAction();
    if (!wrap) {
        aim_LogEmptySeam("doc_SetTextWrapAction"); // the site's texts keep their wrapping
        return;
    }
    wrap(site);
}

doc_cmdSetProperties::doc_cmdSetProperties(typ_String name, doc_DocDocument& document,
                                           vcw_Selection& selection, doc_CursorManager& cursor)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable) {}

doc_cmdSetProperties::doc_cmdSetProperties(typ_String name, doc_DocDocument& document,
                                           vcw_Selection& selection, doc_CursorManager& cursor,
                                           const prs_ObjectProxy& object,
                                           const xtp_Property& property)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor) {
    SetSingleProperty(object, property);
}

doc_cmdSetProperties::~doc_cmdSetProperties() = default;

// Copies the object set but takes over the groups, because Apply overwrites their values. Group i
// belongs to the i-th object.
void doc_cmdSetProperties::SetTargets(prs_PersistentObjectSet& objects,
                                      std::vector<xtp_PropertyGroup> groups) {
    m_targets = std::make_unique<prs_PersistentObjectSet>(objects);
    m_groups = std::move(groups);
}

void doc_cmdSetProperties::SetSingleProperty(const prs_ObjectProxy& object,
                                             const xtp_Property& property) {
    prs_PersistentObjectSet objects;
    objects.GetIterator().Append(object);
    xtp_PropertyGroup group;
    group.SetName("x");
    group.AddProperty(property);
    SetTargets(objects, {std::move(group)});
}

void doc_cmdSetProperties::Do() {
    doc_cmdSaveMementos::Do();
    Apply(false);
    RestoreCursor();
    RestoreSelection();
}

// Needs no separate store of old property values: after Do the groups hold them, so a second swap
// puts them back.
void doc_cmdSetProperties::Undo() {
    Apply(true);
    RestoreCursor();
    RestoreSelection();
}

void doc_cmdSetProperties::Apply(bool undo) {
    if (!m_targets || m_groups.empty())
        return;
    // Text commands are built on the first forward run only; an undo never builds them.
    const bool firstRun = !m_textPrepared && !undo;
    pub_TextCommandFactory* factory = pub_TextCommandFactory::Get();
    const prs_TextServices* text = prs_TextServices::Get();
    std::unique_ptr<pub_QNContext> context; // made for the first target with a story
    if (firstRun)
        m_textChanges.resize(m_groups.size());

    // Steps through targets and groups together and stops at the shorter: 3 targets with 1 group
    // change only the first target.
    std::size_t index = 0;
    for (auto list = m_targets->GetIterator(); !list.IsDone() && index < m_groups.size();
         list.Next(), ++index) {
        const auto target = list.GetCurrent();
        const auto object = target.GetObject();
        std::shared_ptr<pub_SessionToken> session; // held until the target is done
        const auto story = StoryOf(target, object);
        if (story && !factory)
            aim_LogEmptySeam("pub_TextCommandFactory"); // the story's text is not re-formatted
        if (story && factory) {
            if (!context)
                context = factory->MakeContext(m_selection);
            session = factory->OpenSession(*story, *context);
        }

        m_document.BeginEditObject(target);
        xtp_PropertyGroup& group = m_groups[index];
        const bool isFrame = object->GetTypeID() == guid_PubFrameType;
        if (isFrame && firstRun && !text)
            aim_LogEmptySeam("prs_TextServices"); // no property becomes a text attribute
        bool sized = false;
        std::vector<xtp_Property> attributes;
        for (auto members = group.GetIterator(); !members.IsDone(); members.Next()) {
            // A copy, so that writing the old value into the group below does not lose the new
            // one. If the object has width 300 and the group 450, Do leaves 450 in the object and
            // 300 in the group; Undo swaps them back.
            const xtp_Property member = *members.GetCurrent();
            const typ_String& name = member.GetName();
            sized = sized || IsSizeName(name);
            if (object->HasProperty(name)) {
                xtp_Quantity old;
                object->GetQuantity(name, old);
                group.SetQuantity(name, old);
                object->SetQuantity(name, member.GetQuantity());
            } else if (isFrame && firstRun && text &&
                       text->PropertyToAttribute(name, member.GetQuantity())) {
                attributes.push_back(member);
            }
        }

        const typ_GUID& type = object->GetTypeID();
        // A width or height in the group makes a site or placement wrap its text again, after the
        // new values are in. Otherwise a text object is marked for composing.
        if (sized && (type == guid_ItemType || type == guid_PlacementType)) {
            doc_WrapText(*object);
        } else if (auto* textObject = dynamic_cast<rep_TextObject*>(object.get())) {
            textObject->MarkForCompose();
        }
        // The context exists only once a target with a story has been met, so attributes without
        // one make no command.
        if (!attributes.empty() && factory && context)
            m_textChanges[index] =
                factory->MakeSetAttributes(std::move(attributes), target, *context);
        // The first run also goes through Redo, right after the command is made. The size check
        // covers an Undo before any Do, when m_textChanges is still empty.
        if (index < m_textChanges.size() && m_textChanges[index]) {
            if (undo)
                m_textChanges[index]->Undo();
            else
                m_textChanges[index]->Redo();
        }
        if (undo)
            m_document.UnDirtyObject(target);
        else
            m_document.DirtyObject(target);
    }
    // Set after the whole pass, because the loop relies on firstRun for every target.
    if (firstRun)
        m_textPrepared = true;
}
