/*
 * Reads and edits a document's object tree: bounds, parents and children, site contents, colours
 * of imported graphics and the chains that tie text frames to stories. A story is a child of the
 * publishing container and links to its frames; a frame repeats its place in two numbers, owner_id
 * for the story's index in the container and order_no for its position in the chain. Linking and
 * unlinking renumber so that these numbers follow the lists, and navigation relies on them. Edits
 * to document objects run between BeginEditObject and DirtyObject. Two functions move stories to a
 * scratch document and back, using a vector as a stack.
 */
#include "document/doc/treehelpers.h"

#include "document/cui/properties.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/mre/colortable.h"
#include "document/tpl/templates.h"

#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Marks a graphic as imported: doc_SetGraphicInfo writes this value, and
// doc_SetupImportedGraphicColors does nothing for a graphic without it.
constexpr std::int32_t kImportedGraphicSubtype = 7;
constexpr std::size_t kImportedOwnColors = 17; // own colours kept; as many palette colours follow

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// An empty handle is allowed and gives the fallback, so callers can pass on the result of a failed
// lookup without testing it first.
std::int16_t ShortOr(const prs_ObjectProxy& handle, std::string_view name, std::int16_t fallback) {
    std::int16_t value = fallback;
    if (handle.GetBroker())
        prs_GetShortByProxy(handle, name, value);
    return value;
}

std::int32_t LongOr(const prs_ObjectProxy& handle, std::string_view name, std::int32_t fallback) {
    std::int32_t value = fallback;
    if (handle.GetBroker())
        prs_GetLongByProxy(handle, name, value);
    return value;
}

// The position of child among the parent's children; -1 when it is not one of them.
std::int16_t IndexOfChild(const prs_ObjectProxy& parent, const prs_ObjectProxy& child) {
    // Answers -1 for a parent that does not resolve as well. Find leaves the iterator on the
    // match, and its index there is the result.
    const auto object = prs_Resolve(parent);
    if (!object)
        return -1;
    auto children = object->GetChildren();
    return children.Find(child.GetGUID().GetString()) ? children.GetIndex() : -1;
}

bool IsSiteType(const typ_GUID& type) {
    return type == guid_ItemType || type == guid_RasterPlacementType;
}

// The frame shown by a site: its content when that is a text frame; else empty.
prs_ObjectProxy FrameOfSite(const prs_ObjectProxy& site) {
    // An empty result can be passed straight on: StoryOfFrame turns it into an empty story and
    // LinkCount turns that into 0.
    prs_ObjectProxy content;
    return doc_GetSiteContent(site, content) == guid_PubFrameType ? content : prs_ObjectProxy();
}

prs_ObjectProxy StoryOfFrame(const prs_ObjectProxy& frame) {
    // Links run both ways: a frame's current link is its story, while a story's links are its
    // frames in chain order.
    const auto object = prs_Resolve(frame);
    return object ? object->GetLinks().GetCurrent() : prs_ObjectProxy();
}

std::int16_t LinkCount(const prs_ObjectProxy& story) {
    const auto object = prs_Resolve(story);
    return object ? object->GetLinks().GetCount() : 0;
}

// The site of the frame at offset from the site's own frame in its story's chain.
prs_ObjectProxy NeighbourFrameSite(const prs_ObjectProxy& site, int offset) {
    // Uses order_no as an index into the story's links, so it depends on the numbering being up to
    // date. In a chain of three, the frame with order 1 and offset 1 leads to index 2; from order
    // 2 the target 3 is out of range and the answer is empty.
    const auto frame = FrameOfSite(site);
    const auto story = StoryOfFrame(frame);
    const std::int16_t count = LinkCount(story);
    // This also catches a site without a text frame or story, whose count is 0, so the story is
    // known to resolve when it is dereferenced below.
    if (count <= 1)
        return {};
    const int target = ShortOr(frame, pk_order_no, 0) + offset;
    if (target < 0 || target >= count)
        return {};
    auto links = prs_Resolve(story)->GetLinks();
    if (!links.MoveTo(static_cast<std::int16_t>(target)))
        return {};
    // The links name frames, but callers deal in sites, hence the step up to the parent.
    return doc_GetFirstParent(links.GetCurrent());
}

void SetShortInEdit(doc_DocDocument& document, const prs_ObjectProxy& handle, std::string_view name,
                    std::int16_t value) {
    // The fallback differs from the wanted value on purpose: a frame that lacks the property then
    // reads as different and gets written. A frame that already holds the value is not put into
    // the edit or marked dirty.
    if (ShortOr(handle, name, static_cast<std::int16_t>(value + 1)) == value)
        return;
    document.BeginEditObject(handle);
    prs_SetShortByProxy(handle, name, value);
    document.DirtyObject(handle);
}

void NotifyStory(vcw_ViewContext* view, const prs_ObjectProxy& story) {
    if (!view)
        return;
    // The cast gives null for a story that does not resolve or is of another class, and the
    // notification is then skipped.
    if (auto* publishing = dynamic_cast<pub_PublishingObject*>(prs_Resolve(story).get()))
        publishing->NotifyPubObject();
}

// The story at the frame's "owner_id" in the container; empty when the index names none.
prs_ObjectProxy StoryAtOwnerId(const doc_DocDocument& document, const prs_ObjectProxy& frame) {
    // Callers pass the result to doc_LinkTextFrame, which creates a story when the handle is
    // empty; that is the new story the log line speaks of.
    const std::int16_t ownerId = ShortOr(frame, pk_owner_id, -1);
    const auto story = prs_GetChildAt(document.GetPublishingContainer(), ownerId);
    if (!story.GetBroker())
        Log("doc tree - owner_id " + std::to_string(ownerId) +
            " names no story; the frame gets a new story");
    return story;
}

} // namespace

// --- geometry ---

doc_RectF doc_GetObjectBounds(const prs_ObjectProxy& object) {
    // Rotation and skew are not considered. The right and bottom edges are sums: xpos 100 and
    // width 50 give a right edge of 150. The addition is done on integers before the conversion to
    // float.
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    prs_GetLongByProxy(object, pk_xpos, x);
    prs_GetLongByProxy(object, pk_ypos, y);
    prs_GetLongByProxy(object, pk_width, width);
    prs_GetLongByProxy(object, pk_height, height);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
            static_cast<float>(y + height)};
}

doc_RectF doc_GetCanvasInnerBounds(const prs_ObjectProxy& object) {
    auto bounds = doc_GetObjectBounds(object);
    const auto resolved = prs_Resolve(object);
    // Only an object of the document type has its margins taken off; others get their plain
    // bounds. A page 1000 wide at 0 with margins of 100 left and 50 right gives 100 to 950.
    if (!resolved || resolved->GetTypeID() != guid_DocumentType)
        return bounds;
    bounds.left += static_cast<float>(LongOr(object, pk_leftmargin, 0));
    bounds.top += static_cast<float>(LongOr(object, pk_topmargin, 0));
    bounds.right -= static_cast<float>(LongOr(object, pk_rightmargin, 0));
    bounds.bottom -= static_cast<float>(LongOr(object, pk_bottommargin, 0));
    return bounds;
}

// --- navigation ---

prs_ObjectProxy doc_GetFirstChild(const prs_ObjectProxy& object) {
    const auto resolved = prs_Resolve(object);
    return resolved ? resolved->GetChildren().GetCurrent() : prs_ObjectProxy();
}

prs_ObjectProxy doc_GetFirstParent(const prs_ObjectProxy& object) {
    const auto resolved = prs_Resolve(object);
    return resolved ? resolved->GetParents().GetCurrent() : prs_ObjectProxy();
}

prs_ObjectProxy doc_MakeObjectRef(const doc_DocDocument& document, const typ_GUID& objectId,
                                  const typ_GUID& type) {
    prs_BrokerServer* server = document.GetBrokerServer();
    // Pairs the GUID with this document's broker for the type and does not check that such an
    // object exists. Without a broker server the broker is null, so callers test GetBroker.
    return prs_ObjectProxy(objectId, server ? server->FindBroker(type) : nullptr);
}

prs_ObjectProxy doc_FindObject(const doc_DocDocument& document, const prs_ObjectProxy& handle,
                               const typ_GUID& type) {
    // Looks up the handle's GUID through this document's own broker, so a handle from another
    // document is turned into one that belongs here, or into an empty one if the object is not
    // found.
    const auto own = doc_MakeObjectRef(document, handle.GetGUID(), type);
    if (!own.GetBroker() || !own.GetBroker()->GetObject(own))
        return {};
    return own;
}

prs_ObjectProxy doc_FindSameObject(const doc_DocDocument& document, const prs_ObjectProxy& handle) {
    // The type is read from the object itself, so the handle must still resolve in the document it
    // came from.
    const auto object = prs_Resolve(handle);
    return object ? doc_FindObject(document, handle, object->GetTypeID()) : prs_ObjectProxy();
}

prs_ObjectProxy doc_CopyIntoDocument(doc_DocDocument& document, const prs_ObjectProxy& handle) {
    // An object this document already holds under the same GUID is duplicated; one it does not
    // hold is brought in from outside.
    if (const auto own = doc_FindSameObject(document, handle); own.GetBroker())
        return document.CopyObject(own);
    return document.AddExternalObject(handle);
}

bool doc_IsObjectOnCurrentPage(vcw_ViewContext& view, const prs_ObjectProxy& object) {
    const auto page = view.GetCursorPath().GetCurrent();
    const auto pageObject = prs_Resolve(page);
    if (!pageObject)
        return false;
    auto current = object;
    // Climbs from the object through its first parents to the nearest one of the page's type. The
    // object itself is tested first, so the current page counts as being on itself. Reaching the
    // top without meeting that type gives false.
    for (auto resolved = prs_Resolve(current); resolved; resolved = prs_Resolve(current)) {
        // The brokers are compared as well as the handles, which ties the match to the same source
        // of objects.
        if (resolved->GetTypeID() == pageObject->GetTypeID())
            return current == page && current.GetBroker() == page.GetBroker();
        current = resolved->GetParents().GetCurrent();
    }
    return false;
}

void doc_InvalidateWholeView(vcw_ViewContext& view, const prs_ObjectProxy&) {
    view.InvalidateWorldRect(nullptr, true); // renders again: the buffer holds the old image
}

// --- sites and contents ---

typ_GUID doc_GetSiteContent(const prs_ObjectProxy& site, prs_ObjectProxy& content) {
    // Cleared before anything is checked, so the caller never keeps a stale handle when the answer
    // is guid_NoContent.
    content = prs_ObjectProxy();
    const auto object = prs_Resolve(site);
    if (!object || !IsSiteType(object->GetTypeID()))
        return guid_NoContent;
    const auto child = prs_Resolve(object->GetChildren().GetCurrent());
    if (!child)
        return guid_NoContent;
    content = object->GetChildren().GetCurrent();
    return child->GetTypeID();
}

typ_GUID doc_GetSiteContentType(const prs_ObjectProxy& site) {
    prs_ObjectProxy content;
    return doc_GetSiteContent(site, content);
}

bool doc_IsSingleContentOfType(prs_PersistentObjectIterator list, const typ_GUID& type) {
    list.First();
    return list.GetCount() == 1 && doc_GetSiteContentType(list.GetCurrent()) == type;
}

bool doc_IteratorHasTextFrame(prs_PersistentObjectIterator list) {
    for (list.First(); !list.IsDone(); list.Next()) {
        const auto object = prs_Resolve(list.GetCurrent());
        // Raster placements are passed over here, although doc_GetSiteContent accepts them as
        // sites.
        if (object && object->GetTypeID() == guid_ItemType &&
            doc_GetSiteContentType(list.GetCurrent()) == guid_PubFrameType)
            return true;
    }
    return false;
}

bool doc_IsTextFramePlacement3(const prs_ObjectProxy& site) {
    if (doc_GetSiteContentType(site) != guid_PubFrameType)
        return false;
    // The kind sits in the low four bits and the higher bits are ignored: 0x0013 and 0x0003 both
    // count as 3.
    return (ShortOr(site, pk_placementtype, 0) & 0xF) == 3;
}

void doc_SetGraphicInfo(prs_PersistentObject& content, const typ_String& name, bool imported,
                        std::int16_t resolution) {
    // For a graphic that is not imported, resolution and subtype stay as they are; graphic type
    // and name are set in both cases.
    if (imported) {
        prs_SetShort(content, pk_resolution, resolution);
        prs_SetLong(content, pk_subtype, kImportedGraphicSubtype);
    }
    prs_SetShort(content, pk_graphictype, 1);
    prs_SetString(content, pk_graphicname, name);
}

// Builds the site's colour list as its own colours followed by the first palette colours, then
// switches the site to the effect that uses the list. Nothing is written to the site until every
// check has passed.
void doc_SetupImportedGraphicColors(prs_PersistentObject& content, prs_PersistentObject& site) {
    const auto* graphic = dynamic_cast<const rep_GraphicObject*>(&content);
    std::int32_t subtype = 0;
    if (!graphic || !prs_GetLong(content, pk_subtype, subtype) ||
        subtype != kImportedGraphicSubtype)
        return;
    std::vector<std::uint32_t> colors;
    prs_GetColorList(site, pk_customcolortable, colors);
    // A longer list is taken as already extended: 17 own colours and 17 from the palette make 34,
    // so a second run on such a site stops here and does not append again.
    if (colors.size() > kImportedOwnColors)
        return;
    // The graphic's own colours are used as a start only when the site has none, so colours
    // already set on the site win.
    if (colors.empty() && graphic->GetRasterData())
        colors = *graphic->GetRasterData();
    const auto* palette = mre_GetBuiltInPalette();
    if (!palette) {
        Log("doc_SetupImportedGraphicColors - the built-in palette is not available");
        return;
    }
    // Taking the smaller number keeps the loop inside a short palette: one of 16 entries adds 16
    // colours and not 17.
    const auto count = std::min(palette->size(), kImportedOwnColors);
    for (std::size_t i = 0; i < count; ++i)
        colors.push_back((*palette)[i].ToPacked());
    site.SetQuantity(pk_customcolortable, xtp_Quantity(std::move(colors)));
    // The custom colour effect draws a site with its own colour list; the plain one would pass
    // the graphic's colours through and ignore the list just stored.
    prs_SetString(site, pk_coloreffectid, guid_ColorEffect.GetString());
}

// --- reserved layers ---

bool doc_HasReservedSubtype(const prs_ObjectProxy& object) {
    // A missing subtype or an empty handle reads as 0 and so counts as not reserved.
    const std::int32_t subtype = LongOr(object, pk_subtype, 0);
    return subtype == 200 || subtype == 201;
}

bool doc_IsReservedSubtype200(const prs_ObjectProxy& object) {
    return LongOr(object, pk_subtype, 0) == 200;
}

prs_ObjectProxy doc_GetReservedFirstChild(const prs_ObjectProxy& object) {
    // Looks at the first child alone; a reserved layer further down the list is not found.
    const auto child = doc_GetFirstChild(object);
    return doc_HasReservedSubtype(child) ? child : prs_ObjectProxy();
}

prs_ObjectProxy doc_GetReservedFirstChild200(const prs_ObjectProxy& object) {
    const auto child = doc_GetFirstChild(object);
    return doc_IsReservedSubtype200(child) ? child : prs_ObjectProxy();
}

// --- text-frame chains ---

std::shared_ptr<pub_PublishingObject> doc_GetFramePublishingObject(const prs_ObjectProxy& frame) {
    // The cast shares ownership with the resolved object, so the story object lives at least as
    // long as the returned pointer. It is null when there is no story or it is of another class.
    return std::dynamic_pointer_cast<pub_PublishingObject>(prs_Resolve(StoryOfFrame(frame)));
}

IPubObject* doc_GetFramePubObject(const prs_ObjectProxy& frame) {
    // The shared pointer taken here is released on return. The bare pointer handed out keeps
    // nothing alive, so it should not be stored.
    const auto story = doc_GetFramePublishingObject(frame);
    return story ? story->GetPubObject() : nullptr;
}

IPubContent* doc_GetFrameContent(const prs_ObjectProxy& frame) {
    IPubObject* story = doc_GetFramePubObject(frame);
    return story ? story->GetContent() : nullptr;
}

IPubPresentation* doc_GetFramePresentation(const prs_ObjectProxy& frame) {
    IPubObject* story = doc_GetFramePubObject(frame);
    return story ? story->GetPresentation() : nullptr;
}

bool doc_HasPreviousFrame(const prs_ObjectProxy& site) {
    const auto frame = FrameOfSite(site);
    return LinkCount(StoryOfFrame(frame)) >= 1 && ShortOr(frame, pk_order_no, 0) > 0;
}

bool doc_HasNextFrame(const prs_ObjectProxy& site) {
    const auto frame = FrameOfSite(site);
    const std::int16_t count = LinkCount(StoryOfFrame(frame));
    // The last frame has order count - 1: in a chain of three, order 1 has a next frame and order
    // 2 has none.
    return count > 1 && ShortOr(frame, pk_order_no, 0) < count - 1;
}

prs_ObjectProxy doc_GetPreviousFrameSite(const prs_ObjectProxy& site) {
    return NeighbourFrameSite(site, -1);
}

prs_ObjectProxy doc_GetNextFrameSite(const prs_ObjectProxy& site) {
    return NeighbourFrameSite(site, 1);
}

bool doc_SameStory(const prs_ObjectProxy& siteA, const prs_ObjectProxy& siteB) {
    // Compares the stored numbers without following links, so they must be up to date. Two sites
    // whose first children lack owner_id both read -1 and compare as equal.
    return ShortOr(doc_GetFirstChild(siteA), pk_owner_id, -1) ==
           ShortOr(doc_GetFirstChild(siteB), pk_owner_id, -1);
}

bool doc_InSameFramePair(const prs_ObjectProxy& frameA, const prs_ObjectProxy& frameB) {
    const auto storyA = StoryOfFrame(frameA);
    if (!storyA.GetBroker() || !(storyA == StoryOfFrame(frameB)))
        return false;
    // The shift groups the chain in twos: orders 0 and 1 give 0, orders 2 and 3 give 1, so 1 and 2
    // are neighbours but not a pair.
    return (ShortOr(frameA, pk_order_no, 0) >> 1) == (ShortOr(frameB, pk_order_no, 1) >> 1);
}

bool doc_CompareFrames(const prs_ObjectProxy& frameA, const prs_ObjectProxy& frameB) {
    // Sorts by story first and then by place in the chain: owner 1 with order 5 comes before owner
    // 2 with order 0. Equal keys give false both ways, as a sort predicate must.
    const auto keyA = std::pair(ShortOr(frameA, pk_owner_id, 0), ShortOr(frameA, pk_order_no, 0));
    const auto keyB = std::pair(ShortOr(frameB, pk_owner_id, 0), ShortOr(frameB, pk_order_no, 0));
    return keyA < keyB;
}

// Puts the frame into the story's chain, creating the story if the handle is empty and handing it
// back through the parameter. Pass add for an existing story that is not yet in the container,
// such as a fresh copy; for one already there leave it false, or it would be added again.
void doc_LinkTextFrame(doc_DocDocument& document, vcw_ViewContext* view,
                       const prs_ObjectProxy& frame, prs_ObjectProxy& story, bool add,
                       std::int16_t order) {
    // Noted before the handle is filled, because the end of the function still needs to know
    // whether the story was made here.
    const bool created = !story.GetBroker();
    if (created)
        story = document.CreateObject(guid_PubTextType);
    const auto container = document.GetPublishingContainer();
    if (created || add) {
        document.BeginEditObject(container);
        container.GetObject()->AddChild(*story.GetObject());
        document.DirtyObject(container);
    }
    // Read after the story has joined the container, since the frame's owner_id is this index and
    // would be -1 before.
    const std::int16_t index = IndexOfChild(container, story);

    document.BeginEditObject(frame);
    prs_SetShortByProxy(frame, pk_owner_id, index);
    prs_SetShortByProxy(frame, pk_order_no, order);
    document.DirtyObject(frame);

    const auto storyObject = story.GetObject();
    document.BeginEditObject(story);
    // An order beyond the chain appends rather than going before the first frame.
    const auto position = std::clamp<std::int16_t>(order, 0, storyObject->GetLinks().GetCount());
    storyObject->InsertLink(*frame.GetObject(), position);
    // Runs after the insertion because it numbers the links as they now stand. It also corrects
    // the order written above: a frame linked with order 5 to a chain of two lands at position 2
    // and gets order_no 2.
    doc_RenumberFrameOrder(document, index);
    NotifyStory(view, story);
    document.DirtyObject(story);

    if (!created)
        return;
    // The tab settings are copied to the stories found in the container, so the new one must have
    // joined it by now.
    doc_SyncStoryTabs(document);
    if (view)
        view->AddStoryEditor(story);
}

// Takes the frame out of its story and answers true when it was the last one. The frame's own
// owner_id and order_no are left untouched, because it is no longer among the links when the
// renumbering runs; doc_RelinkFrameFromStore relies on both to put it back.
bool doc_UnlinkTextFrame(doc_DocDocument& document, vcw_ViewContext* view,
                         const prs_ObjectProxy& frame, prs_ObjectProxy& story, bool deleteStory) {
    story = StoryOfFrame(frame);
    const auto storyObject = prs_Resolve(story);
    if (!storyObject) {
        story = prs_ObjectProxy();
        return false;
    }
    const auto container = document.GetPublishingContainer();
    // The story's own place in the container, which equals the frame's "owner_id" while the
    // chain is intact; a stale owner_id must not renumber other stories.
    const std::int16_t index = IndexOfChild(container, story);

    document.BeginEditObject(story);
    storyObject->RemoveLink(*frame.GetObject());
    const bool emptied = storyObject->GetLinks().GetCount() == 0;
    if (emptied) {
        if (view)
            view->RemoveStoryEditor(story);
        if (index >= 0) {
            // Must run before RemoveChild, as it expects the leaving story still at index. With
            // stories A, B and C and A leaving, B at 1 gets owner_id 0 and C at 2 gets 1; after
            // the removal B would sit at the index that is skipped.
            doc_RenumberOwnerIds(document, index);
            document.BeginEditObject(container);
            container.GetObject()->RemoveChild(story);
            document.DirtyObject(container);
        }
    } else if (index >= 0) {
        doc_RenumberFrameOrder(document, index);
    }
    NotifyStory(view, story);
    document.DirtyObject(story);

    // Without deleteStory the emptied story is out of the container but still exists, so the
    // caller can save it and must then delete it itself.
    if (emptied && deleteStory)
        document.DeleteObject(story);
    return emptied;
}

prs_ObjectProxy doc_CopyFrameStory(doc_DocDocument& document, vcw_ViewContext* view,
                                   const prs_ObjectProxy& frame) {
    // The source has to be found first, because linking overwrites the owner_id that names it. If
    // there is no source, the empty copy makes doc_LinkTextFrame create a story.
    const auto source = StoryAtOwnerId(document, frame);
    auto copy = source.GetBroker() ? document.CopyObject(source) : prs_ObjectProxy();
    doc_LinkTextFrame(document, view, frame, copy, true, 0);
    return copy;
}

void doc_UnlinkFrameToStore(doc_DocDocument& document, doc_DocDocument& scratch,
                            vcw_ViewContext* view, const prs_ObjectProxy& frame,
                            std::vector<prs_ObjectProxy>& saved) {
    prs_ObjectProxy story;
    if (!doc_UnlinkTextFrame(document, view, frame, story, false)) {
        // Pushes an empty handle when the story stays in the document with other frames or the
        // frame had none. Every call adds exactly one entry, which keeps the vector in step with
        // the frames.
        saved.emplace_back();
        return;
    }
    // The story is saved to the scratch document before it is deleted here; the other way round
    // there would be nothing left to copy.
    const auto kept = scratch.AddExternalObject(story);
    document.DeleteObject(story);
    saved.push_back(kept);
}

void doc_RelinkFrameFromStore(doc_DocDocument& document, doc_DocDocument& scratch,
                              vcw_ViewContext* view, const prs_ObjectProxy& frame,
                              std::vector<prs_ObjectProxy>& saved) {
    if (saved.empty())
        return;
    // Entries come off the end, so frames must be relinked in the reverse order of their unlinking
    // or they would receive each other's stories.
    auto kept = saved.back();
    saved.pop_back();
    if (kept.GetBroker()) {
        // A kept story had lost its last frame, so it returns to the container and the frame
        // becomes its sole link, at position 0.
        auto story = document.AddExternalObject(kept);
        scratch.DeleteObject(kept);
        doc_LinkTextFrame(document, view, frame, story, true, 0);
        return;
    }
    // The story never left, so it is found by the frame's old owner_id and the frame goes back to
    // its old place. A frame taken from position 1 of three left orders 0 and 1 behind; inserting
    // at 1 restores 0, 1 and 2.
    auto story = StoryAtOwnerId(document, frame);
    doc_LinkTextFrame(document, view, frame, story, false, ShortOr(frame, pk_order_no, 0));
}

void doc_RenumberOwnerIds(doc_DocDocument& document, std::int16_t index) {
    const auto container = prs_Resolve(document.GetPublishingContainer());
    if (!container)
        return;
    const auto stories = prs_GetHandles(container->GetChildren());
    // Starts just behind index, the story about to leave, and lowers the owner_id of the frames of
    // the later stories by one.
    for (std::size_t position = static_cast<std::size_t>(std::max<std::int16_t>(index, -1) + 1);
         position < stories.size(); ++position) {
        const auto story = prs_Resolve(stories[position]);
        if (!story)
            continue;
        for (const auto& frame : prs_GetHandles(story->GetLinks()))
            SetShortInEdit(document, frame, pk_owner_id, static_cast<std::int16_t>(position - 1));
    }
}

void doc_RenumberFrameOrder(doc_DocDocument& document, std::int16_t storyIndex) {
    const auto story = prs_Resolve(prs_GetChildAt(document.GetPublishingContainer(), storyIndex));
    if (!story)
        return;
    // The order of the links is the truth and order_no follows it, counting from 0. Frames whose
    // number is already right are not touched.
    std::int16_t position = 0;
    for (const auto& frame : prs_GetHandles(story->GetLinks()))
        SetShortInEdit(document, frame, pk_order_no, position++);
}

void doc_SyncStoryTabs(doc_DocDocument& document) {
    const auto container = document.GetPublishingContainer();
    const auto containerObject = prs_Resolve(container);
    if (!containerObject)
        return;
    std::int32_t repeat = 0;
    // Each setting is copied only if the container has it; otherwise the stories keep their own
    // value.
    const bool hasRepeat = prs_GetLong(*containerObject, pk_tab_repeat, repeat);
    typ_ULongList tabs;
    const bool hasTabs = cui_GetULongListPropertyByProxy(container, pk_tab_list, tabs);
    for (const auto& story : prs_GetHandles(containerObject->GetChildren())) {
        if (!prs_Resolve(story))
            continue;
        document.BeginEditObject(story);
        if (hasRepeat)
            prs_SetLongByProxy(story, pk_tab_repeat, repeat);
        if (hasTabs)
            story.GetObject()->SetQuantity(pk_tab_list, xtp_Quantity(tabs));
        document.DirtyObject(story);
    }
}

std::int16_t doc_GetChildIndex(const prs_ObjectProxy& parent, const prs_ObjectProxy& child) {
    return IndexOfChild(parent, child);
}

// --- scratch documents ---

std::unique_ptr<doc_DocDocument> doc_CreateDocument(const tpl_TemplateProxy& type) {
    // The document comes from the memory filter, reached through the add-in's factory. If the
    // factory, the filter or the document is missing the result is null, which callers must check
    // for.
    const flt_FilterProxy filter(guid_MemoryFilter,
                                 aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()));
    flt_Filters* memory = filter.GetFactory() ? filter.GetObject() : nullptr;
    auto document = memory ? memory->CreateDefault() : nullptr;
    if (!document)
        return nullptr;
    // The template is set first because tpl_InitDocument receives nothing but the document.
    document->SetTemplate(type);
    tpl_InitDocument(*document);
    return document;
}
