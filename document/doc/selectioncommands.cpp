/*
 * Sets properties on, deletes or duplicates what is selected. Each command reads the selection on
 * its first run and keeps what it found, so a redo works on the same objects even when the
 * selection has changed since. The base classes do the actual changing, deleting and inserting.
 * Duplicating adds a scratch document that keeps the copies, and gives copied text frames stories
 * of their own as the base class reports each inserted frame.
 */
#include "document/doc/selectioncommands.h"

#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/pubobject.h"
#include "text/pub/textrange.h"
#include "view/vcw/selection.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// The types whose copies are shifted when the selection is duplicated; copies of other types keep
// their values.
bool IsPlacedType(const typ_GUID& type) {
    return type == guid_ItemType || type == guid_PlacementType || type == guid_RasterPlacementType;
}

// The story of the publishing container at the frame's "owner_id"; empty when there is none.
prs_ObjectProxy StoryAtOwnerId(doc_DocDocument& document, const prs_ObjectProxy& frame) {
    // Starts at -1, which is refused below, because 0 is a valid place in the container.
    std::int16_t owner = -1;
    prs_GetShortByProxy(frame, pk_owner_id, owner);
    const auto container = prs_Resolve(document.GetPublishingContainer());
    if (!container || owner < 0)
        return {};
    // The "owner_id" is a position among the container's children, not a GUID, so it holds only
    // while their order stands.
    auto stories = container->GetChildren();
    return stories.MoveTo(owner) ? stories.GetCurrent() : prs_ObjectProxy();
}

// The rich text that the frame at the same place of the same story as frame shows (a copy
// still names its source's story and place); empty when there is none.
typ_String ShownText(doc_DocDocument& document, const prs_ObjectProxy& frame) {
    const auto story = prs_Resolve(StoryAtOwnerId(document, frame));
    std::int16_t order = 0;
    prs_GetShortByProxy(frame, pk_order_no, order);
    if (!story || order < 0)
        return {};
    // The story's links are its frames in order, so the frame's "order_no" picks out the source
    // frame.
    auto links = story->GetLinks();
    const auto source = links.MoveTo(order) ? prs_Resolve(links.GetCurrent()) : nullptr;
    if (!source)
        return {};
    IPubContent* content = doc_GetFrameContent(source->GetProxy());
    IPubPresentation* presentation = doc_GetFramePresentation(source->GetProxy());
    auto parents = source->GetParents();
    typ_String text;
    // The text is read from the source frame within its parent; a source without a parent gives
    // empty text.
    if (content && presentation && !parents.IsDone())
        (void)doc_GetRangeText(*content, *presentation, parents.GetCurrent(), text, true);
    return text;
}

// Adds the rich text at the end of the frame's story, before its final mark.
void AppendShownText(const prs_ObjectProxy& frame, const typ_String& text) {
    // The frame must already be linked to the story that is to grow, because the content is
    // reached through the frame.
    IPubContent* content = doc_GetFrameContent(frame);
    pub_TextRange end;
    if (text.empty() || !content || content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return;
    std::u16string wide;
    pub_NarrowToWide(text, wide);
    pub_ContentStatePtr state;
    (void)content->InsertText(end, wide, state);
}

} // namespace

// --- setting properties on the selection ---

doc_cmdSetPropertyForSelection::doc_cmdSetPropertyForSelection(typ_String name,
                                                               doc_DocDocument& document,
                                                               vcw_Selection& selection,
                                                               doc_CursorManager& cursor)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor) {
    // The same group name that SetSingleProperty uses.
    m_group.SetName("x");
}

doc_cmdSetPropertyForSelection::doc_cmdSetPropertyForSelection(typ_String name,
                                                               doc_DocDocument& document,
                                                               vcw_Selection& selection,
                                                               doc_CursorManager& cursor,
                                                               const xtp_Property& property)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    m_group.AddProperty(property);
}

doc_cmdSetPropertyForSelection::doc_cmdSetPropertyForSelection(typ_String name,
                                                               doc_DocDocument& document,
                                                               vcw_Selection& selection,
                                                               doc_CursorManager& cursor,
                                                               const xtp_PropertyGroup& group)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    // The assignment also overwrites the name set by the constructor delegated to, so the name is
    // set again, and the quantity taken over from the caller's group is reset.
    m_group = group;
    m_group.SetName("x");
    m_group.SetQuantity(xtp_Quantity());
}

// Works only before the first Do: after that the targets have their own copies of the group, and
// this one is no longer read.
void doc_cmdSetPropertyForSelection::AddProperty(const xtp_Property& property) {
    m_group.AddProperty(property);
}

// Builds two parallel lists, where groups[i] belongs to target i. Without the search each selected
// object is a target with a copy of the group. With it, the objects the visitor finds from a
// selected object are the targets: if A yields two and B one, there are three targets and B's find
// has index 2.
void doc_cmdSetPropertyForSelection::CollectTargets() {
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (selected.First(); !selected.IsDone(); selected.Next()) {
        const auto object = selected.GetCurrent();
        if (!m_search) {
            targets.GetIterator().Append(object);
            groups.push_back(m_group);
            continue;
        }
        // Set and groups are fresh for each selected object and are then appended together; adding
        // to one list without the other would give later targets the wrong values.
        prs_PersistentObjectSet found;
        std::vector<xtp_PropertyGroup> foundGroups;
        prs_FindByPropertiesVisitor visitor;
        visitor.SetCriteria(found, foundGroups);
        visitor.SetCriteriaGroup(m_group);
        object.GetObject()->Accept(visitor);
        targets.AppendAll(found.GetIterator());
        for (auto& group : foundGroups)
            groups.push_back(std::move(group));
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdSetPropertyForSelection::Do() {
    // After a run the groups hold the values for the next one, so undo and redo must keep them.
    // Collecting again would discard them and follow whatever is selected by then.
    if (!HasTargets())
        CollectTargets();
    doc_cmdSetProperties::Do();
}

// --- deleting the selection ---

void doc_cmdDeleteObjectsForSelection::Do() {
    // Filled only while nothing has been saved yet; a redo deletes the objects of the first run,
    // not the selection of that moment.
    if (!HasMementos()) {
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        GetObjects().AppendAll(selected);
    }
    // The order matters: the objects' state is saved while they still exist, and the selection
    // lets go of them before they are deleted.
    doc_cmdSaveMementos::Do();
    ClearSelection();
    doc_cmdDeleteObjects::Do();
}

// --- duplicating the selection ---

doc_cmdDuplicateObjects::doc_cmdDuplicateObjects(typ_String name, bool select,
                                                 doc_DocDocument& document,
                                                 doc_CursorManager& cursor,
                                                 vcw_Selection& selection, vcw_ViewContext* view,
                                                 typ_String parentTypeText)
    : doc_cmdInsertObjects(std::move(name), select, document, cursor, selection, view),
      m_parentType(std::move(parentTypeText)) {}

doc_cmdDuplicateObjects::~doc_cmdDuplicateObjects() = default;

// Makes the copies once, in a scratch document with the same template. The real document is not
// changed here, and when a copy fails the exception leaves the command unprepared, so nothing is
// handed to the base class.
void doc_cmdDuplicateObjects::Prepare() {
    auto scratch = doc_CreateDocument(m_document.GetTemplate());
    if (!scratch)
        throw exc_Exception(-1, "No scratch document keeps the copies",
                            "doc_cmdDuplicateObjects::Do");
    std::int16_t units = 0;
    prs_GetShortByProxy(m_document.GetSettingsObject(), pk_documentunits, units);
    // A quarter of the units value, in whole numbers: 100 gives 25, 10 gives 2, and anything from
    // 0 to 3 gives no shift.
    const std::int32_t offset = units / 4;

    prs_PersistentObjectSet copies;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (selected.First(); !selected.IsDone(); selected.Next()) {
        const auto copy = scratch->CopyObject(selected.GetCurrent());
        if (!copy.GetBroker())
            throw exc_Exception(-1, "A selected object cannot be copied",
                                "doc_cmdDuplicateObjects::Do");
        // Inserting at 0 turns the order round: A, B, C in the selection become C, B, A in the
        // set.
        copies.GetIterator().InsertAt(copy, 0);
        if (!IsPlacedType(copy.GetObject()->GetTypeID()))
            continue;
        std::int32_t x = 0;
        std::int32_t y = 0;
        prs_GetLongByProxy(copy, pk_xpos, x);
        prs_GetLongByProxy(copy, pk_ypos, y);
        // Only the copy moves: with an offset of 25, an xpos of 40 becomes 65. As this happens
        // once, each redo puts the copies at the same place.
        prs_SetLongByProxy(copy, pk_xpos, x + offset);
        prs_SetLongByProxy(copy, pk_ypos, y + offset);
    }
    // The copies live in the scratch document, so both are handed over together. The flag is set
    // last, after everything that can throw.
    SetContentsAtCurrent(m_parentType, std::move(scratch), std::move(copies));
    m_prepared = true;
}

void doc_cmdDuplicateObjects::Do() {
    if (!m_prepared)
        Prepare();
    // Every run imports the copies afresh, so every run copies their stories afresh.
    m_storyCopies.clear();
    doc_cmdInsertObjects::Do();
}

// Gives an inserted frame a story apart from its source's. For frames 0 and 1 of story S, the
// first call copies S, sets the copy's text to what frame 0 showed and remembers the pair; the
// second finds the copy, links frame 1 to it and appends that frame's text.
void doc_cmdDuplicateObjects::OnFrameInserted(const prs_ObjectProxy& frame) {
    // The copy keeps only the text its source frame showed: the first copied frame of a story
    // replaces the copied story's text by it, later ones of the same story add theirs.
    const typ_String shown = ShownText(m_document, frame);
    // Text and source story are both read before any linking, while the frame's "owner_id" and
    // "order_no" still name the source.
    const auto source = StoryAtOwnerId(m_document, frame);
    const auto known = m_storyCopies.find(source.GetGUID());
    // A frame without a source story has an empty handle. The broker test keeps such frames from
    // being taken for parts of one common story.
    if (source.GetBroker() && known != m_storyCopies.end()) {
        auto story = doc_MakeObjectRef(m_document, known->second, guid_PubTextType);
        std::int16_t order = 0;
        prs_GetShortByProxy(frame, pk_order_no, order);
        // Linked first, since AppendShownText reaches the copied story through the frame.
        doc_LinkTextFrame(m_document, m_view, frame, story, false, order);
        AppendShownText(frame, shown);
        return;
    }
    const auto copy = doc_CopyFrameStory(m_document, m_view, frame);
    if (source.GetBroker())
        m_storyCopies.emplace(source.GetGUID(), copy.GetGUID());
    // When the source showed no text, the copied story keeps its whole text.
    if (IPubContent* content = doc_GetFrameContent(frame); content && !shown.empty())
        (void)doc_SetContentText(*content, shown, true);
}

// The counterpart of OnFrameInserted. The story handle is not kept, because the next Do makes new
// story copies.
void doc_cmdDuplicateObjects::OnFrameRemoved(const prs_ObjectProxy& frame) {
    prs_ObjectProxy story;
    doc_UnlinkTextFrame(m_document, m_view, frame, story, true);
}
