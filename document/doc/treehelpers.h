// The helpers through which commands, views and dialogs read the shape of a document's object
// tree: bounds, navigation, the content of sites, reserved layers, and the chains of text frames
// that show one story, whose numbering ("owner_id", "order_no") the native file relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/mat/rect.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "core/typ/virtualproxy.h"

class IPubContent;
class IPubObject;
class IPubPresentation;
class aim_factorybase;
class doc_DocDocument;
class pub_PublishingObject;
class tpl_Templates;
class vcw_ViewContext;

using tpl_TemplateProxy = chm_virtualproxy<tpl_Templates, aim_factorybase>;

// Handles stand for objects; an empty handle (no broker) is "none". Functions that read a
// property leave their default when the property is missing.

// --- geometry (document units, 1/10000 inch) ---

// "xpos", "ypos", "width", "height" as left, top, right and bottom. Throws a standard exception
// for a handle without a broker.
doc_RectF doc_GetObjectBounds(const prs_ObjectProxy& object);
// The bounds, and for a canvas reduced by its four margins.
doc_RectF doc_GetCanvasInnerBounds(const prs_ObjectProxy& object);

// --- navigation ---

// Empty when the object has none or does not resolve.
prs_ObjectProxy doc_GetFirstChild(const prs_ObjectProxy& object);
prs_ObjectProxy doc_GetFirstParent(const prs_ObjectProxy& object);
// A handle on the document server's broker for the type; no broker when the document has none.
prs_ObjectProxy doc_MakeObjectRef(const doc_DocDocument& document, const typ_GUID& objectId,
                                  const typ_GUID& type);
// This document's handle of that GUID when its broker for the type knows the object; else empty.
prs_ObjectProxy doc_FindObject(const doc_DocDocument& document, const prs_ObjectProxy& handle,
                               const typ_GUID& type);
// This document's object with the GUID and type of an object of any store; else empty.
prs_ObjectProxy doc_FindSameObject(const doc_DocDocument& document, const prs_ObjectProxy& handle);
// A copy within the document when it holds the object already, else an import of the foreign
// object keeping its GUIDs.
prs_ObjectProxy doc_CopyIntoDocument(doc_DocDocument& document, const prs_ObjectProxy& handle);
// Whether climbing first parents from the object reaches the view's current page.
bool doc_IsObjectOnCurrentPage(vcw_ViewContext& view, const prs_ObjectProxy& object);
// Renders the whole viewport again; the object is not used.
void doc_InvalidateWholeView(vcw_ViewContext& view, const prs_ObjectProxy& object);

// --- sites and contents ---

// For a site or raster site with a child: the type of its first child, which goes to content.
// Otherwise guid_NoContent and an empty content.
typ_GUID doc_GetSiteContent(const prs_ObjectProxy& site, prs_ObjectProxy& content);
typ_GUID doc_GetSiteContentType(const prs_ObjectProxy& site);
// Exactly one object in the list, whose content is of the type.
bool doc_IsSingleContentOfType(prs_PersistentObjectIterator list, const typ_GUID& type);
// Some site of the list (other kinds are not looked at) shows a text frame.
bool doc_IteratorHasTextFrame(prs_PersistentObjectIterator list);
// The site shows a text frame and its placement kind (low four bits of "placementtype") is 3.
bool doc_IsTextFramePlacement3(const prs_ObjectProxy& site);
// Imported: "resolution" := resolution and "subtype" := 7; always "graphictype" := 1 and
// "graphicname" := name.
void doc_SetGraphicInfo(prs_PersistentObject& content, const typ_String& name, bool imported,
                        std::int16_t resolution);
// For an imported graphic (subtype 7): gives the site a custom colour table of at most 17 own
// colours followed by the first 17 of the built-in palette, and the plain colour effect. A site
// with more than 17 custom colours, and any site while the palette is not available, stays as it
// is.
void doc_SetupImportedGraphicColors(prs_PersistentObject& content, prs_PersistentObject& site);

// --- reserved layers ("subtype" 200 or 201) ---

bool doc_HasReservedSubtype(const prs_ObjectProxy& object);
bool doc_IsReservedSubtype200(const prs_ObjectProxy& object);
// The first child when it is reserved; else empty.
prs_ObjectProxy doc_GetReservedFirstChild(const prs_ObjectProxy& object);
prs_ObjectProxy doc_GetReservedFirstChild200(const prs_ObjectProxy& object);

// --- text-frame chains ---
// A frame is the text-frame content of a site; its story is its first link. A story is a child
// of the publishing container whose index is the "owner_id" of each of its frames; its links hold
// the frames in reading order, each frame's "order_no" being its position. Every change to a
// frame, story or container goes through the document's edit protocol.

// The frame's story; null when the frame has no link or the linked object is not a story.
std::shared_ptr<pub_PublishingObject> doc_GetFramePublishingObject(const prs_ObjectProxy& frame);
IPubObject* doc_GetFramePubObject(const prs_ObjectProxy& frame);
IPubContent* doc_GetFrameContent(const prs_ObjectProxy& frame);
IPubPresentation* doc_GetFramePresentation(const prs_ObjectProxy& frame);
bool doc_HasPreviousFrame(const prs_ObjectProxy& site);
bool doc_HasNextFrame(const prs_ObjectProxy& site);
// The site of the frame before or after the site's frame in its story; empty at either end.
prs_ObjectProxy doc_GetPreviousFrameSite(const prs_ObjectProxy& site);
prs_ObjectProxy doc_GetNextFrameSite(const prs_ObjectProxy& site);
// Both sites' contents carry the same "owner_id" (-1 when missing).
bool doc_SameStory(const prs_ObjectProxy& siteA, const prs_ObjectProxy& siteB);
// Both frames link the same story and their "order_no" differ at most in the lowest bit; a
// missing order counts as 0 for a and 1 for b.
bool doc_InSameFramePair(const prs_ObjectProxy& frameA, const prs_ObjectProxy& frameB);
// Sort predicate by "owner_id", then "order_no".
bool doc_CompareFrames(const prs_ObjectProxy& frameA, const prs_ObjectProxy& frameB);

// Links the frame into story at position order (beyond the last frame appends). Without a story
// one is created and handed back through story; a created story, or any with add set, is
// appended to the publishing container. The story's frames are renumbered; with a view the story
// rebuilds its frame list, and a created story gets its story editor.
void doc_LinkTextFrame(doc_DocDocument& document, vcw_ViewContext* view,
                       const prs_ObjectProxy& frame, prs_ObjectProxy& story, bool add,
                       std::int16_t order);
// Takes the frame out of its story, which goes to story. A story left without frames leaves the
// container (later stories' frames renumbered) and, with deleteStory, is deleted (story emptied).
// Answers whether the story was left without frames; false, story empty, for an unlinked frame.
bool doc_UnlinkTextFrame(doc_DocDocument& document, vcw_ViewContext* view,
                         const prs_ObjectProxy& frame, prs_ObjectProxy& story, bool deleteStory);
// Gives the frame a copy of the story at its "owner_id" as a new story of its own; an owner_id
// that names no story gives it a new empty story. Answers the new story.
prs_ObjectProxy doc_CopyFrameStory(doc_DocDocument& document, vcw_ViewContext* view,
                                   const prs_ObjectProxy& frame);
// Unlinks the frame; a story left empty moves into the scratch document and its scratch handle
// is appended to saved, else an empty handle is.
void doc_UnlinkFrameToStore(doc_DocDocument& document, doc_DocDocument& scratch,
                            vcw_ViewContext* view, const prs_ObjectProxy& frame,
                            std::vector<prs_ObjectProxy>& saved);
// The reverse, taking the last entry of saved: a saved story comes back as the frame's new story;
// an empty entry links the frame again to the story at its "owner_id" at its "order_no".
void doc_RelinkFrameFromStore(doc_DocDocument& document, doc_DocDocument& scratch,
                              vcw_ViewContext* view, const prs_ObjectProxy& frame,
                              std::vector<prs_ObjectProxy>& saved);
// Gives the frames of every story after index the "owner_id" of their story's position minus 1;
// called before the story at index leaves the container.
void doc_RenumberOwnerIds(doc_DocDocument& document, std::int16_t index);
// Sets each frame of the story at storyIndex to its position in the story's links.
void doc_RenumberFrameOrder(doc_DocDocument& document, std::int16_t storyIndex);
// Copies the container's "tab_repeat" and "tab_list" to every story.
void doc_SyncStoryTabs(doc_DocDocument& document);

// The child's index among the parent's children, found by its GUID; -1 when it is not a child or
// the parent does not resolve.
std::int16_t doc_GetChildIndex(const prs_ObjectProxy& parent, const prs_ObjectProxy& child);

// --- scratch documents ---

// A new in-memory document of the document type with its initial tree, made by the memory filter
// of the add-in registry's filter factory, for commands that keep deleted or copied objects; null
// when the registry has no such filter or it made no document.
std::unique_ptr<doc_DocDocument> doc_CreateDocument(const tpl_TemplateProxy& type);
