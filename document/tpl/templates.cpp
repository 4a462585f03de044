/*
 * Builds and edits the object tree of a project and numbers its pages. The settings object under
 * the root holds canvases, a canvas holds faces, a face layers, a layer sites, and a site its
 * content. Canvases come from AddCanvas or as copies of the prototypes, which FindFreeFace
 * requests when it runs out of faces. Numbering goes from NumberPages to MakePageNumber, which
 * makes detached frames or fills a collector for existing ones. The root's children must exist
 * first, in their fixed order, because they are found by position.
 */
#include "document/tpl/templates.h"

#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "repository/rep/repository.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"

#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t kPageNumberFrameSubtype = 1;
constexpr std::int32_t kRasterContentSubtype = 4;
constexpr std::int16_t kAlternate = 3; // "pagenumalignment" and "pagenumplacement"
constexpr std::int16_t kAtBottom = 2;  // placement
constexpr std::int16_t kAtTop = 1;     // placement
constexpr std::int16_t kLeft = 0;      // alignment
constexpr std::int16_t kCentre = 1;    // alignment
constexpr std::int16_t kRight = 2;     // alignment

struct NamedObject {
    std::string_view name;
    const typ_GUID* id; // null: recognised but bound to no object
};

// A name listed here takes its id from the table; tpl_CreateNamedObject reads other names as the
// text of an id.
const NamedObject kNamedObjects[] = {
    {"foldline", &guid_FoldLineGraphic},
    {"cutline", &guid_CutLineGraphic},
    {"circle", &guid_CircleGraphic},
    {"rectangle", &guid_RectangleGraphic},
    {"triangle", nullptr},
};

// An unresolved parent counts as having no children.
std::int16_t ChildCount(const prs_ObjectProxy& parent) {
    const auto object = prs_Resolve(parent);
    return object ? object->GetChildren().GetCount() : 0;
}

// Both handles must resolve, since neither is checked here.
void Append(const prs_ObjectProxy& parent, const prs_ObjectProxy& child) {
    parent.GetObject()->AddChild(*child.GetObject());
}

// Gives 0 when the read stores nothing, so a caller cannot tell a missing value from a stored 0.
std::int32_t LongOf(const prs_ObjectProxy& handle, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(handle, name, value);
    return value;
}

// A face is free when its layers, reserved ones aside, hold nothing; a face with no such layer
// gets one.
bool IsFreeFace(doc_DocDocument& document, const prs_ObjectProxy& face) {
    const auto object = face.GetObject();
    if (!object)
        throw exc_Exception(-11, "the face does not resolve", "tpl_Templates::FindFreeFace");
    bool hasLayer = false;
    for (const auto& layer : prs_GetHandles(object->GetChildren())) {
        // Reserved layers do not count as layers either: a face that has nothing else still gets a
        // new one below.
        if (doc_HasReservedSubtype(layer))
            continue;
        hasLayer = true;
        if (ChildCount(layer) > 0)
            return false;
    }
    // The test changes the tree here, so that a face reported as free has a layer to put content
    // in.
    if (!hasLayer)
        tpl_Templates::AddLayer(document, face);
    return true;
}

// An empty parent handle leaves the site detached, for the caller to attach later, and an empty
// content handle leaves it without content. Index -1 appends; another index inserts at that
// position.
prs_ObjectProxy CreateSiteOfType(doc_DocDocument& document, const typ_GUID& type,
                                 const prs_ObjectProxy& parent, const prs_ObjectProxy& content,
                                 std::int16_t index) {
    const auto site = document.CreateObject(type);
    if (parent.GetBroker()) {
        if (index == -1)
            Append(parent, site);
        else
            parent.GetObject()->InsertChild(site, index);
    }
    if (content.GetBroker())
        Append(site, content);
    return site;
}

void AddTo(xtp_PropertyGroup& group, std::string_view name, xtp_Quantity value) {
    group.AddProperty(xtp_Property(typ_String(name), std::move(value)));
}

} // namespace

// --- tpl_Data ---

void tpl_Data::SetDates(const typ_DateTime& start, const typ_DateTime& end) {
    m_start = start;
    m_end = end;
    // Until this is set, GetDates fails and ApplyTemplateData does not call SetTemplateData.
    m_set = true;
}

bool tpl_Data::GetDates(typ_DateTime& start, typ_DateTime& end) const {
    // The caller's values stay as they were when no dates have been set.
    if (!m_set)
        return false;
    start = m_start;
    end = m_end;
    return true;
}

// --- tpl_Templates: operations a type may change ---

tpl_Templates::tpl_Templates(const typ_GUID& id, typ_String name, typ_String description)
    : aim_docTmpl(id, std::move(name), std::move(description), "template") {}

bool tpl_Templates::CreatePageNumbers(doc_DocDocument& document, doc_DocDocument& target,
                                      prs_HandleList& frames, prs_HandleList& parents,
                                      tpl_PropertyCollector* collector) {
    // Running numbers count the collected pages 1, 2, 3 and so on, whatever the pages themselves
    // store.
    return NumberPages(document, target, frames, parents, collector, Numbering::Running);
}

// Returns true even when the settings object does not resolve, and then leaves both values
// untouched, so callers must initialise them.
bool tpl_Templates::GetPageNumberSettings(doc_DocDocument& document, std::int16_t& alignment,
                                          std::int16_t& placement) {
    if (const auto settings = prs_Resolve(document.GetSettingsObject())) {
        prs_GetShort(*settings, pk_pagenumalignment, alignment);
        prs_GetShort(*settings, pk_pagenumplacement, placement);
    }
    return true;
}

bool tpl_Templates::SetTemplateData(doc_DocDocument&, const tpl_Data&) {
    return true;
}

bool tpl_Templates::GetTemplateData(doc_DocDocument&, tpl_Data&) {
    return true;
}

bool tpl_Templates::ApplyTemplateData(doc_DocDocument& document, const tpl_Data* data) {
    // Having no data, or data without dates, is a success that changes nothing.
    if (data && data->IsSet())
        return SetTemplateData(document, *data);
    return true;
}

bool tpl_Templates::UpdateCanvas(doc_DocDocument* document, const prs_ObjectProxy&,
                                 vcw_ViewContext*) {
    return document != nullptr;
}

bool tpl_Templates::AddDefaultTextFrame(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                                        bool addFrame, const prs_ObjectProxy&) {
    // Without a frame to add, the canvas is not looked at and only a null document fails.
    if (!addFrame)
        return document != nullptr;
    const auto face = FindNumberedFace(canvas);
    const auto layer = doc_GetFirstChild(face);
    // Checked before anything is created, so a failure leaves no stray text object in the
    // document.
    if (!document || !layer.GetBroker())
        return false;
    const auto text = tpl_CreateNamedObject(*document, "text");
    const auto site = tpl_CreateSite(*document, layer, text, -1);
    // The frame gets the page-number subtype. FindPageNumberSites therefore finds it, and
    // FinalizePageNumbers then adds no numbers of its own.
    SetUpTextFrame(site, text, {}, {0, 0, 100, 100}, kPageNumberFrameSubtype, 3, 1, false, nullptr);
    return true;
}

bool tpl_Templates::OnCanvasesAdded(doc_DocDocument&) {
    return true;
}

bool tpl_Templates::RebuildCalendar(doc_DocDocument&, std::int32_t) {
    return true;
}

// Both indices are input and output: the search starts at them and leaves them at the face it
// returns. With one canvas of two full faces, a start at 0, 0 tries face 1, reaches faceIndex 2,
// moves to canvasIndex 1, adds the prototype canvases and goes on at canvas 1, face 0.
prs_ObjectProxy tpl_Templates::FindFreeFace(doc_DocDocument& document, std::int16_t& canvasIndex,
                                            std::int16_t& faceIndex) {
    const auto settings = tpl_GetRootChild(document, tpl_RootChildKind::Settings);
    auto canvas = prs_GetChildAt(settings, canvasIndex);
    auto face = prs_GetChildAt(canvas, faceIndex);
    bool added = false;
    while (!IsFreeFace(document, face)) {
        ++faceIndex;
        // The remaining faces of this canvas come first; the next canvas is taken when they run
        // out.
        if (faceIndex < ChildCount(canvas)) {
            face = prs_GetChildAt(canvas, faceIndex);
            continue;
        }
        ++canvasIndex;
        if (canvasIndex == ChildCount(settings)) {
            // Every batch of prototype canvases is the same: when one batch held no free face,
            // the next would not either, and the walk would add canvases for ever.
            if (added)
                throw exc_Exception(-11, "the prototype canvases hold no free face",
                                    "tpl_Templates::FindFreeFace");
            // The new canvases are appended to the settings, so canvasIndex, which was one past
            // the end, now points at the first of them.
            AddPrototypeCanvases(document, nullptr);
            added = true;
        }
        canvas = prs_GetChildAt(settings, canvasIndex);
        canvas.GetObject(); // throws when no canvas is there
        faceIndex = 0;
        face = doc_GetFirstChild(canvas);
    }
    return face;
}

void tpl_Templates::CaptureLayout(doc_DocDocument&) {}

// Goes down three levels by first child, which from the settings object means canvas, face and
// layer. The layer itself stays; its children are deleted.
void tpl_Templates::ClearFirstLayer(doc_DocDocument& document, const prs_ObjectProxy& object) {
    const auto layer = doc_GetFirstChild(doc_GetFirstChild(doc_GetFirstChild(object)));
    document.DeleteChildren(layer);
}

bool tpl_Templates::CollectNumberedPages(doc_DocDocument& document, const prs_ObjectProxy& settings,
                                         prs_PersistentObjectSet& pages, std::int16_t& alignment,
                                         std::int16_t& placement) {
    // Comes before the check below, so the caller gets both values even when this returns false.
    GetPageNumberSettings(document, alignment, placement);
    const auto object = prs_Resolve(settings);
    if (!object)
        return false;
    auto out = pages.GetIterator();
    for (const auto& canvas : prs_GetHandles(object->GetChildren())) {
        // A canvas gives at most one page, and one without a numbered face is skipped without
        // using up a number. If the second of three canvases has none, the other two become 1 and
        // 2.
        if (const auto face = FindNumberedFace(canvas); face.GetBroker())
            out.Append(face);
    }
    return true;
}

// --- tree building ---

prs_ObjectProxy tpl_Templates::GetPublishingContainer(const doc_DocDocument& document) {
    return tpl_GetRootChild(document, tpl_RootChildKind::PublishingContainer);
}

// One failed prototype does not stop the rest: the result turns false, the others are still
// copied, and out lists just the canvases that were added.
bool tpl_Templates::AddPrototypeCanvases(doc_DocDocument& document, prs_HandleList* out) {
    if (out)
        out->clear();
    bool result = true;
    const auto settings = tpl_GetRootChild(document, tpl_RootChildKind::Settings);
    const auto holder = tpl_GetRootChild(document, tpl_RootChildKind::PrototypeHolder);
    // Paired with DirtyObject at the end, so that the additions to the settings form one edit.
    document.BeginEditObject(settings);
    for (const auto& prototype : prs_GetHandles(holder.GetObject()->GetChildren())) {
        const auto copy = document.CopyObject(prototype);
        if (!copy.GetBroker()) {
            dia_DiagnosticLogger::Instance().Log(
                "tpl_Templates::AddPrototypeCanvases - a prototype canvas could not be copied", 5);
            result = false;
            continue;
        }
        // The call stands before "&& result" so that it still runs after an earlier failure. It
        // gets the copy before the copy has a parent.
        result = AddDefaultTextFrame(&document, copy, false, {}) && result;
        Append(settings, copy);
        if (out)
            out->push_back(copy);
    }
    // Called once for the whole batch, and also when some copies failed.
    result = OnCanvasesAdded(document) && result;
    document.DirtyObject(settings);
    return result;
}

// Makes a canvas with one face and one layer, ready for content. Both output pointers may be null;
// parent must resolve.
prs_ObjectProxy tpl_Templates::AddCanvas(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                         prs_ObjectProxy* face, prs_ObjectProxy* layer) {
    const auto canvas = document.CreateObject(guid_DocumentType);
    Append(parent, canvas);
    const auto newFace = AddFace(document, canvas, layer);
    if (face)
        *face = newFace;
    return canvas;
}

// A new face gets a layer at once, because content goes into layers, not straight into the face.
prs_ObjectProxy tpl_Templates::AddFace(doc_DocDocument& document, const prs_ObjectProxy& canvas,
                                       prs_ObjectProxy* layer) {
    const auto face = document.CreateObject(guid_PageType);
    Append(canvas, face);
    const auto newLayer = AddLayer(document, face);
    if (layer)
        *layer = newLayer;
    return face;
}

prs_ObjectProxy tpl_Templates::AddLayer(doc_DocDocument& document, const prs_ObjectProxy& face) {
    const auto layer = document.CreateObject(guid_LayerType);
    Append(face, layer);
    return layer;
}

bool tpl_Templates::PlaceMergeItem(doc_DocDocument* document, const prs_ObjectProxy& layer,
                                   const prs_ObjectProxy& modelSite, const prs_ObjectProxy& content,
                                   const typ_GUID& contentType, const typ_String& text, bool rich) {
    const auto model = prs_Resolve(modelSite);
    // All three checks come before the first object is made, so a failure leaves the document
    // unchanged.
    if (!document || !prs_Resolve(layer) || !model)
        return false;
    // Each placed item gets its own copy, so setting its text leaves the source content as it was.
    const auto copy = document->CopyObject(content);
    const auto site = tpl_CreateSite(*document, layer, copy, -1);
    // Replaces the whole property group of the new site, so position, size and subtype come from
    // the model and nothing set earlier on the site remains.
    if (const auto placed = prs_Resolve(site))
        placed->GetPropertyGroup() = model->GetPropertyGroup();
    // Empty text leaves the copied wording in place rather than blanking it.
    if (contentType == guid_TextType && !text.empty()) {
        prs_SetStringByProxy(copy, pk_text, text);
    } else if (contentType == guid_PubFrameType) {
        prs_ObjectProxy story;
        // The frame is linked before its content is fetched below. The story handle is needed for
        // the call and not used afterwards.
        doc_LinkTextFrame(*document, nullptr, copy, story, false, 0);
        if (IPubContent* shown = doc_GetFrameContent(copy); shown && !text.empty())
            (void)doc_SetContentText(*shown, text, rich);
    }
    return true;
}

// With deleteAll the direct children go and the predicate is not asked. Otherwise a child goes
// when the predicate accepts it, and the children that stay are searched in the same way. With
// neither, nothing is deleted, but the objects visited are still marked as changed.
void tpl_Templates::PruneChildren(
    doc_DocDocument& document, const prs_ObjectProxy& object, bool deleteAll,
    const std::function<bool(const prs_PersistentObject&)>& predicate) {
    const auto parent = object.GetObject();
    document.BeginEditObject(object);
    for (auto child : prs_GetHandles(parent->GetChildren())) {
        const auto resolved = prs_Resolve(child);
        if (!resolved)
            continue;
        if (deleteAll || (predicate && predicate(*resolved))) {
            // Detached first and deleted second, so the parent does not list a deleted child.
            parent->RemoveChild(child);
            document.DeleteObject(child);
            continue;
        }
        // Reached only for a child that stays, so the predicate does not see what lies below a
        // deleted one.
        PruneChildren(document, child, false, predicate);
    }
    document.DirtyObject(object);
}

// --- page numbers ---

prs_ObjectProxy tpl_Templates::FindNumberedFace(const prs_ObjectProxy& canvas) {
    const auto object = prs_Resolve(canvas);
    if (!object)
        return {};
    for (const auto& child : prs_GetHandles(object->GetChildren())) {
        const auto resolved = prs_Resolve(child);
        std::int32_t resourceId = -1;
        if (!resolved || !prs_GetLong(*resolved, pk_resourceid, resourceId) || resourceId != 0)
            continue;
        // The first child with resource id 0 settles the search: if it is not a page the result is
        // empty, and later children are not tried. Children without a resource id have been passed
        // over.
        return resolved->GetTypeID() == guid_PageType ? child : prs_ObjectProxy();
    }
    return {};
}

// One sixth of the units, rounded to the nearest whole number: 600 gives 100, and 1000 gives 167.
std::int32_t tpl_Templates::GetNumberCharWidth(std::int32_t units) {
    return static_cast<std::int32_t>(std::lround(12.0 * units / 72.0));
}

// Runs before each page is placed, so the starting value is turned once before it is used. A start
// at 3 gives bottom, top, bottom for placement and left, right, left for alignment. A setting
// other than alternate stays unchanged.
void tpl_Templates::AlternatePageNumberSides(std::int16_t placement, std::int16_t alignment,
                                             std::int16_t& currentPlacement,
                                             std::int16_t& currentAlignment) {
    if (placement == kAlternate)
        currentPlacement = currentPlacement == kAtBottom ? kAtTop : kAtBottom;
    if (alignment == kAlternate)
        currentAlignment = currentAlignment == kLeft ? kRight : kLeft;
}

typ_String tpl_Templates::FormatPageNumber(std::int32_t number) {
    typ_String format;
    // Without a name format the plain digits are used.
    if (!doc_GetPageNameFormat(format))
        return std::to_string(number);
    return typ_Format(format, {number});
}

// Expects sides already resolved by AlternatePageNumberSides. For units 1200, a page of 10200 by
// 13200 and a text width of 400, the margin is 75 and the box is 400 by 300. At the bottom right
// it lies at x = 10200 - 75 - 400 = 9725 and y = 13200 - 75 - 300 = 12825.
tpl_Templates::FrameBox tpl_Templates::PlacePageNumber(const prs_ObjectProxy& page,
                                                       std::int32_t units, std::int16_t placement,
                                                       std::int16_t alignment,
                                                       std::int32_t textWidth) {
    const std::int32_t margin = units / 16;
    const std::int32_t pageWidth = LongOf(page, pk_width);
    const std::int32_t pageHeight = LongOf(page, pk_height);
    FrameBox box{0, 0, std::min(pageWidth, textWidth), 0};
    if (alignment == kLeft)
        box.x = margin;
    else if (alignment == kCentre)
        box.x = (pageWidth - textWidth) / 2;
    else if (alignment == kRight)
        box.x = pageWidth - margin - textWidth;
    // At most a quarter of the units, and for short numbers three quarters of the width: at units
    // 1200 a width of 200 gives a height of 150, not 300.
    box.height = std::min(units / 4, static_cast<std::int32_t>(0.75 * box.width));
    if (placement == kAtTop)
        box.y = margin;
    else if (placement == kAtBottom)
        box.y = pageHeight - margin - box.height;
    return box;
}

// Describes the frame as two property groups and then takes one of two ways: a collector receives
// the groups and the objects stay untouched, or the values are written to site and text directly.
void tpl_Templates::SetUpTextFrame(const prs_ObjectProxy& site, const prs_ObjectProxy& text,
                                   const typ_String& value, const FrameBox& box,
                                   std::int32_t subtype, std::int16_t verticalAlignment,
                                   std::int16_t horizontalAlignment, bool bold,
                                   tpl_PropertyCollector* collector) {
    xtp_PropertyGroup siteGroup;
    AddTo(siteGroup, pk_subtype, xtp_Quantity(subtype));
    AddTo(siteGroup, pk_xpos, xtp_Quantity(box.x));
    AddTo(siteGroup, pk_ypos, xtp_Quantity(box.y));
    AddTo(siteGroup, pk_width, xtp_Quantity(box.width));
    AddTo(siteGroup, pk_height, xtp_Quantity(box.height));
    xtp_PropertyGroup textGroup;
    AddTo(textGroup, pk_text, xtp_Quantity(value));
    AddTo(textGroup, pk_bold, xtp_Quantity(bold));
    AddTo(textGroup, pk_horizontalalignment, xtp_Quantity(horizontalAlignment));
    AddTo(textGroup, pk_verticalalignment, xtp_Quantity(verticalAlignment));
    AddTo(textGroup, pk_wordwrap, xtp_Quantity(false));
    AddTo(textGroup, pk_fitlettertoframe, xtp_Quantity(true));
    if (collector) {
        // Site first, text second, the order in which MakePageNumber lists the two handles in
        // frames; a reader of the collector can match them by position.
        collector->push_back(std::move(siteGroup));
        collector->push_back(std::move(textGroup));
        return;
    }
    const auto apply = [](const prs_ObjectProxy& handle, const xtp_PropertyGroup& group) {
        const auto object = handle.GetObject();
        // Sets property by property, so values the object holds under other names survive.
        for (auto members = group.GetIterator(); !members.IsDone(); members.Next())
            object->SetQuantity(members.GetCurrent()->GetName(),
                                members.GetCurrent()->GetQuantity());
    };
    apply(site, siteGroup);
    apply(text, textGroup);
}

void tpl_Templates::AlignReservedText(doc_DocDocument& document, const prs_ObjectProxy& page,
                                      std::int16_t placement, std::int16_t alignment) {
    const auto reservedLayer = doc_GetReservedFirstChild200(page);
    const auto text = doc_GetFirstChild(doc_GetFirstChild(reservedLayer));
    if (!text.GetBroker())
        return;
    // A number at the bottom right gives 1, every other position 2. With alternating sides the
    // value can therefore change from page to page.
    const std::int16_t value = placement == kAtBottom && alignment == kRight ? 1 : 2;
    document.BeginEditObject(text);
    prs_SetShortByProxy(text, pk_horizontalalignment, value);
    document.DirtyObject(text);
}

// Shared by both ways of numbering. The caller's document supplies settings and pages, while new
// objects are made in target.
bool tpl_Templates::NumberPages(doc_DocDocument& document, doc_DocDocument& target,
                                prs_HandleList& frames, prs_HandleList& parents,
                                tpl_PropertyCollector* collector, Numbering numbering) {
    const auto settings = document.GetSettingsObject();
    prs_PersistentObjectSet pages;
    std::int16_t alignment = 0;
    std::int16_t placement = 0;
    // The result is not looked at: a failed collection leaves no pages, and the return value below
    // reports that.
    CollectNumberedPages(document, settings, pages, alignment, placement);
    std::int16_t units = 0;
    prs_GetShortByProxy(settings, pk_documentunits, units);

    // These two carry the side from one page to the next, since MakePageNumber changes them by
    // reference; placement and alignment keep the settings as stored.
    std::int16_t currentPlacement = placement;
    std::int16_t currentAlignment = alignment;
    if (numbering == Numbering::TravId && alignment == kAlternate)
        currentAlignment = kLeft; // so that the first page gets its number on the right
    std::int32_t number = 0;
    for (const auto& page : prs_GetHandles(pages.GetIterator())) {
        // A travid number comes from the page itself, so the sequence may have gaps or run in
        // another order than the pages are visited.
        if (numbering == Numbering::TravId)
            number = LongOf(page, pk_travid);
        else
            ++number;
        MakePageNumber(document, target, page, number, units, currentPlacement, currentAlignment,
                       placement, alignment, frames, parents, collector);
    }
    // Tells whether there were pages to number, not whether each of them got a frame.
    return pages.GetIterator().GetCount() > 0;
}

void tpl_Templates::MakePageNumber(doc_DocDocument& document, doc_DocDocument& target,
                                   const prs_ObjectProxy& page, std::int32_t number,
                                   std::int32_t units, std::int16_t& currentPlacement,
                                   std::int16_t& currentAlignment, std::int16_t placement,
                                   std::int16_t alignment, prs_HandleList& frames,
                                   prs_HandleList& parents, tpl_PropertyCollector* collector) {
    const std::int32_t charWidth = GetNumberCharWidth(units);
    // Comes before the early return below, so a page that is skipped still takes its turn in the
    // alternation.
    AlternatePageNumberSides(placement, alignment, currentPlacement, currentAlignment);
    const auto value = FormatPageNumber(number);
    // An estimate that gives every character the same width: "12" at units 600 is 2 * 100 = 200
    // wide.
    const auto textWidth = static_cast<std::int32_t>(value.size()) * charWidth;
    const auto box = PlacePageNumber(page, units, currentPlacement, currentAlignment, textWidth);
    const auto layer = doc_GetFirstChild(page);

    prs_ObjectProxy site;
    prs_ObjectProxy text;
    // Without a collector a new frame is made with no parent, and its layer is noted at the same
    // index in parents. Attaching it is left to the caller, as in FinalizePageNumbers.
    if (!collector) {
        text = tpl_CreateNamedObject(target, "text");
        site = tpl_CreateSite(target, {}, text, -1);
        parents.push_back(layer);
        frames.push_back(site);
    } else {
        // With a collector the page must already have a page-number frame showing text in its
        // first layer. Otherwise the page is skipped before anything is appended, which keeps
        // frames and collector in step at two entries per page.
        if (!tpl_FindChildByLong(pk_subtype, kPageNumberFrameSubtype, layer, site) ||
            doc_GetSiteContent(site, text) != guid_TextType)
            return;
        frames.push_back(site);
        frames.push_back(text);
    }
    SetUpTextFrame(site, text, value, box, kPageNumberFrameSubtype, 3, 1, false, collector);
    // Edits the reserved text in the document itself, also when the frame's own properties only go
    // to the collector.
    AlignReservedText(document, page, currentPlacement, currentAlignment);
}

// --- building a new project ---

void tpl_InitDocument(doc_DocDocument& document) {
    // The root must be set before its children are made, because tpl_CreateRootChildren asks the
    // document for it.
    document.SetRootObject(tpl_CreateObjectWithId(document, guid_RootObjectId, guid_RootObjectId));
    tpl_CreateRootChildren(document);
}

// The order of the two arrays is a rule: entry i of each describes the same child, and
// tpl_GetRootChild later finds the children by position, not by subtype.
void tpl_CreateRootChildren(doc_DocDocument& document) {
    const auto root = document.GetRootObject();
    constexpr std::int32_t kSubtypes[] = {100, 101, 102};
    const typ_GUID* const types[] = {&guid_ProjectType, &guid_ProjectType, &guid_TabSettingsType};
    for (std::size_t i = 0; i < std::size(kSubtypes); ++i) {
        const auto child = tpl_CreateObject(document, *types[i]);
        prs_SetLongByProxy(child, pk_subtype, kSubtypes[i]);
        Append(root, child);
    }
}

prs_ObjectProxy tpl_GetRootChild(const doc_DocDocument& document, tpl_RootChildKind kind) {
    // Kinds count from 1 and positions from 0, so kind 1 is the first child.
    return prs_GetChildAt(document.GetRootObject(), static_cast<std::int16_t>(kind) - 1);
}

// Makes a child like the third one of tpl_CreateRootChildren and appends it at the end of the
// root. Its position there decides whether tpl_GetRootChild finds it.
prs_ObjectProxy tpl_CreatePublishingContainer(doc_DocDocument& document) {
    const auto container = tpl_CreateObject(document, guid_TabSettingsType);
    prs_SetLongByProxy(container, pk_subtype, 102);
    Append(document.GetRootObject(), container);
    return container;
}

prs_ObjectProxy tpl_CreateObject(doc_DocDocument& document, const typ_GUID& type) {
    return document.CreateObject(type);
}

prs_ObjectProxy tpl_CreateObjectWithId(doc_DocDocument& document, const typ_GUID& type,
                                       const typ_GUID& id) {
    return document.CreateObjectWithId(type, id);
}

// "text" makes a new object; other names look up an existing graphic, first in the document's own
// graphics broker and then in the repository. An empty handle means that nothing was found.
prs_ObjectProxy tpl_CreateNamedObject(doc_DocDocument& document, std::string_view name) {
    if (name == "text") {
        const auto text = tpl_CreateObject(document, guid_TextType);
        // Without a default font the text object is returned with no font name set here.
        if (typ_String font; document.GetDefaultFontName(font))
            prs_SetStringByProxy(text, pk_fontname, font);
        return text;
    }
    typ_GUID id(name);
    const auto named = std::ranges::find(kNamedObjects, name, &NamedObject::name);
    // A table entry overrides the id read from the name. The null entry for "triangle" gives a
    // null id and so an empty result below.
    if (named != std::end(kNamedObjects))
        id = named->id ? *named->id : typ_GUID();
    prs_BrokerServer* server = document.GetBrokerServer();
    prs_Broker* graphics = server ? server->FindBroker(guid_GraphicType) : nullptr;
    const prs_ObjectProxy handle(id, graphics);
    if (id.IsNull())
        return {};
    // The handle alone does not prove that the graphic exists, so the broker is asked. A hit saves
    // the repository lookup.
    if (graphics && graphics->GetObject(handle))
        return handle;
    rep_Repository* repository = rep_Repository::Get();
    if (!repository) {
        aim_LogEmptySeam("rep_Repository");
        return {};
    }
    const auto located = repository->LocateObject(guid_GraphicType.GetString(), id.GetString());
    if (!located.GetBroker())
        return {};
    // A graphic from the repository has to be added to the document as an external object, and the
    // handle returned is the one the document gives.
    return document.AddExternalObject(located);
}

prs_ObjectProxy tpl_CreateSite(doc_DocDocument& document, const prs_ObjectProxy& parent,
                               const prs_ObjectProxy& content, std::int16_t index) {
    // This is the type FindPageNumberSites searches for, so page-number frames must be made here
    // and not as raster sites.
    return CreateSiteOfType(document, guid_ItemType, parent, content, index);
}

prs_ObjectProxy tpl_CreateRasterSite(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                     const prs_ObjectProxy& content, std::int16_t index) {
    return CreateSiteOfType(document, guid_RasterPlacementType, parent, content, index);
}

prs_ObjectProxy tpl_CreateSiteForContent(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                         const prs_ObjectProxy& content, std::int16_t index) {
    // Unresolved content gives no site at all, whereas tpl_CreateSite makes an empty one for an
    // empty handle.
    if (!prs_Resolve(content))
        return {};
    if (LongOf(content, pk_subtype) == kRasterContentSubtype)
        return tpl_CreateRasterSite(document, parent, content, index);
    return tpl_CreateSite(document, parent, content, index);
}

void tpl_SetSitePlacement(const prs_ObjectProxy& site, bool flag) {
    const auto object = site.GetObject();
    const bool raster = object->GetTypeID() == guid_RasterPlacementType;
    // Skewing is allowed only for a site that is not a raster site and has the flag off. This is
    // written even when the placement type is missing and the function ends below.
    prs_SetBool(*object, pk_canskew, !raster && !flag);
    std::int16_t placement = 0;
    if (!prs_GetShort(*object, pk_placementtype, placement))
        return;
    // Going through the unsigned type keeps a negative value from spreading its sign into the
    // upper bits of the int.
    const int value = static_cast<std::uint16_t>(placement);
    int result = 0;
    // Bits 4 to 10 and bit 15 are kept and bits 0 to 3 and 11 are cleared in both cases. The flag
    // sets bit 14 and clears 12 and 13; without it bit 14 is cleared and bit 13 set, with bit 12
    // as well unless the site is raster. So 0x3125 becomes 0x4120 with the flag, and 0x4125
    // becomes 0x3120 without it on a site that is not raster.
    if (flag)
        result = (value & 0xC7F0) | 0x4000;
    else
        result = (value & 0xA7F0) | (raster ? 0x2000 : 0x3000);
    prs_SetShort(*object, pk_placementtype, static_cast<std::int16_t>(result));
}

// Looks at direct children only and takes the first match. The output handle is left alone when
// there is none.
bool tpl_FindChildByLong(std::string_view key, std::int32_t value, const prs_ObjectProxy& parent,
                         prs_ObjectProxy& child) {
    const auto object = prs_Resolve(parent);
    if (!object)
        return false;
    for (const auto& handle : prs_GetHandles(object->GetChildren())) {
        const auto resolved = prs_Resolve(handle);
        std::int32_t found = 0;
        // A child without the property does not match, even when the value sought is 0.
        if (resolved && prs_GetLong(*resolved, key, found) && found == value) {
            child = handle;
            return true;
        }
    }
    return false;
}
