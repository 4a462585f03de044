/*
 * Implements the commands that change what is selected in a view, and one that switches selected
 * objects between placement kinds. The selecting commands gather handles by walking the tree,
 * asking the view or running a query, then pass the result to the selection or the view in one
 * step. Those that step through objects or pick by kind have no undo and assert if it is called,
 * while the others restore a saved state. The placement command records old and new geometry per
 * object on its first run, and both directions then replay those records through one routine. Two
 * free functions convert between the properties of a box and those of an arc.
 */
#include "view/vcw/selectcommands.h"

#include "view/vcw/objectadaptor.h"
#include "view/vcw/placement.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/propertycommands.h"
#include "document/doc/query.h"
#include "document/doc/treehelpers.h"

#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/typ/variant.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// A flag that cannot be read counts as false, so an object without "visible" is not a candidate
// for stepping. IsShown below takes the opposite default.
bool ReadFlag(const prs_PersistentObject& object, const char* name) {
    bool value = false;
    return prs_GetBool(object, name, value) && value;
}

void CollectFromLayer(prs_PersistentObject& layer, prs_HandleList& out) {
    // Only the layer's own children can be selected by id, so nested objects are not stepped on.
    const prs_HandleList children = prs_GetHandles(layer.GetChildren());
    // One pass per type makes the stepping order grouped by type, with child order kept only
    // within a group. Children raster, item A, placement, item B come out as item A, item B,
    // placement, raster.
    for (const typ_GUID* type : {&guid_ItemType, &guid_PlacementType, &guid_RasterPlacementType}) {
        for (const auto& child : children) {
            const auto object = prs_Resolve(child);
            if (object && object->GetTypeID() == *type && ReadFlag(*object, "visible"))
                out.push_back(child);
        }
    }
}

void Collect(const prs_ObjectProxy& handle, prs_HandleList& out) {
    const auto object = prs_Resolve(handle);
    if (!object)
        return;
    const typ_GUID& type = object->GetTypeID();
    // A layer that is itself the starting object is taken without looking at its own flags. The
    // locked and visible checks apply only to layers reached through a page. A document repeats
    // the search for each of its children, and any other type adds nothing.
    if (type == guid_LayerType) {
        CollectFromLayer(*object, out);
    } else if (type == guid_PageType) {
        for (const auto& child : prs_GetHandles(object->GetChildren())) {
            const auto layer = prs_Resolve(child);
            if (layer && layer->GetTypeID() == guid_LayerType && !ReadFlag(*layer, "locked") &&
                ReadFlag(*layer, "visible"))
                CollectFromLayer(*layer, out);
        }
    } else if (type == guid_DocumentType) {
        for (const auto& page : prs_GetHandles(object->GetChildren()))
            Collect(page, out);
    }
}

} // namespace

vcw_cmdSelectByZOrder::vcw_cmdSelectByZOrder(typ_String name, typ_String currentIdText,
                                             typ_String typeText, doc_CursorManager& cursor,
                                             vcw_Selection& selection, std::uint32_t direction)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_cursor(cursor),
      m_selection(selection), m_typeText(std::move(typeText)),
      m_currentIdText(std::move(currentIdText)), m_direction(direction) {}

prs_HandleList vcw_cmdSelectByZOrder::CollectCandidates(const prs_ObjectProxy& object) {
    prs_HandleList out;
    Collect(object, out);
    return out;
}

// Picks the neighbour of the current object among the candidates, wrapping at both ends. With four
// candidates, going forward from index 3 gives 4 and wraps to 0; going backward from 0 gives -1
// and wraps to 3. Without a current id, or with one that is not among the candidates, it starts at
// the first going forward and at the last going backward.
void vcw_cmdSelectByZOrder::Do() {
    const prs_HandleList candidates =
        CollectCandidates(m_cursor.GetCurrent(typ_GUID(m_typeText.c_str())));
    prs_PersistentObjectSet chosen;
    if (!candidates.empty()) {
        const auto n = static_cast<std::ptrdiff_t>(candidates.size());
        const bool backward = m_direction != 0;
        std::ptrdiff_t i = backward ? n - 1 : 0;
        if (!m_currentIdText.empty()) {
            const typ_GUID current(m_currentIdText.c_str());
            const auto at = std::ranges::find_if(
                candidates, [&](const prs_ObjectProxy& each) { return each.GetGUID() == current; });
            if (at != candidates.end()) {
                i = (at - candidates.begin()) + (backward ? -1 : 1);
                if (i < 0)
                    i = n - 1;
                else if (i >= n)
                    i = 0;
            }
        }
        chosen.GetIterator().Append(candidates[static_cast<std::size_t>(i)]);
    }
    // This also runs when there are no candidates, so an empty set then takes the place of the old
    // selection.
    m_selection.SelectByIdSet(chosen);
}

void vcw_cmdSelectByZOrder::Undo() {
    assert(false && "vcw_cmdSelectByZOrder changes nothing to undo");
}

// Fills out with the arc form of a box: xpos and ypos become the centre, height the radius and
// skewangle the sweep in radians. The object itself is only read.
void vcw_RectToArcGeometry(const prs_PersistentObject& object, xtp_PropertyGroup& out) {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    prs_GetLong(object, "xpos", x);
    prs_GetLong(object, "ypos", y);
    prs_GetLong(object, "width", w);
    prs_GetLong(object, "height", h);
    constexpr float kPi = std::numbers::pi_v<float>;
    const float height = static_cast<float>(h);
    const float r = static_cast<float>(w) * 0.5f;
    const float cx = static_cast<float>(x) + r, cy = static_cast<float>(y) + height * 0.5f;
    float sweep = 0.0f, radius = 0.0f;
    if (height >= r) {
        // A tall box: a ring of the half width, closing further the taller the box.
        const float d = height - r;
        // Taking the smaller of r and d keeps the argument of asin at 1 or below, and the test on
        // r avoids dividing by zero for a box without width. A box 100 wide and 75 high has r 50
        // and d 25, so the sweep is 2 * asin(0.5) + pi, or 240 degrees, with radius 50.
        sweep = r > 0.0f ? 2.0f * std::asin(std::min(r, d) / r) + kPi : kPi;
        radius = r;
    } else {
        // At height equal to r both branches give a sweep of pi and a radius of r, so the result
        // does not jump where they meet.
        const float theta = std::atan2(r, height);
        sweep = 4.0f * theta;
        radius = std::fabs(r * std::sin(2.0f * theta));
    }
    // The sweep is held between 22.5 and 337.5 degrees, so it neither vanishes nor closes into a
    // full circle. A box at least as tall as it is wide reaches 360 degrees above and is cut back
    // here.
    sweep = std::clamp(sweep, kPi / 8.0f, 2.0f * kPi - kPi / 8.0f);
    // For the box of 100 by 75 this is the smaller of 75 and 37.5, and 37.5 is then stored as 37,
    // because add cuts off the fraction.
    const float inner = std::min(height, 0.75f * radius);
    const auto add = [&out](const char* name, float value) {
        out.AddProperty(xtp_Property(name, xtp_Quantity(static_cast<std::int32_t>(value))));
    };
    add("xpos", cx);
    add("ypos", cy);
    add("height", radius);
    add("width", inner);
    // The sweep bypasses add and stays a float; as an integer it would be cut to whole radians.
    out.AddProperty(xtp_Property("skewangle", xtp_Quantity(sweep)));
}

vcw_cmdSelectObject::vcw_cmdSelectObject(typ_String name, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         typ_String objectIdText)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctNoChange),
      m_objectIdText(std::move(objectIdText)) {}

void vcw_cmdSelectObject::Do() {
    // The base class saves its state first, while the old selection is still in place; Undo
    // depends on that to bring it back.
    doc_cmdSaveMementos::Do();
    ClearSelection();
    RestoreCursor();
    prs_PersistentObjectSet ids;
    // An id that finds no object leaves the set empty, so the command then ends with nothing
    // selected.
    if (const auto object = m_document.FindObjectById(m_objectIdText.c_str()); object.GetBroker())
        ids.GetIterator().Append(object);
    m_selection.SelectByIdSet(ids);
}

void vcw_cmdSelectObject::Undo() {
    ClearSelection();
    RestoreCursor();
    RestoreSelection();
}

vcw_cmdSetSelection::vcw_cmdSetSelection(vcw_ViewContextImpl& view, const vcw_Selection* next,
                                         cmd_CommandType type)
    : cmd_AbstractCommand("", type), m_view(view), m_next(next) {}

vcw_cmdSetSelection::~vcw_cmdSetSelection() = default;

void vcw_cmdSetSelection::Do() {
    // Without a next selection nothing is saved either, so a later Undo has nothing to restore and
    // does nothing.
    if (!m_next)
        return;
    // The copy must be taken before SetSelection replaces the view's selection. A command of type
    // ctNoUndo skips the copy, which turns its Undo into a no-op.
    if (GetType() != cmd_CommandType::ctNoUndo)
        m_previous = m_view.GetSelection().Clone();
    m_view.SetSelection(*m_next);
}

void vcw_cmdSetSelection::Undo() {
    if (m_previous)
        m_view.SetSelection(*m_previous);
}

namespace {

// Compares the object's own id, not its type id: these are two particular graphics, not a class of
// them.
bool IsLineGraphic(const prs_PersistentObject& content) {
    return content.GetID() == guid_FoldLineGraphic || content.GetID() == guid_CutLineGraphic;
}

// Stored as the short value itself: a "graphictype" of another integer kind is no match.
bool HasGraphicType(const prs_PersistentObject& content, std::int16_t type) {
    xtp_Quantity value;
    return content.GetQuantity("graphictype", value) && value == xtp_Quantity(type);
}

// Kinds 3 to 6 split the graphics without overlap. A line graphic belongs to 4 whatever its
// "graphictype" says, types 4 and 5 belong to kinds 5 and 6, and the remainder falls to 3.
bool KeepsGraphic(std::int32_t kind, const prs_PersistentObject& content) {
    const bool line = IsLineGraphic(content);
    switch (kind) {
    case 3:
        return !line && !HasGraphicType(content, 4) && !HasGraphicType(content, 5);
    case 4:
        return line;
    case 5:
        return !line && HasGraphicType(content, 4);
    case 6:
        return !line && HasGraphicType(content, 5);
    default:
        return false;
    }
}

// Copies the handles out, so that a caller can return them after the selection or set that held
// them is gone.
prs_HandleList HandlesOf(prs_PersistentObjectSet& set) {
    prs_HandleList out;
    for (auto list = set.GetIterator(); !list.IsDone(); list.Next())
        out.push_back(list.GetCurrent());
    return out;
}

bool IsShown(const prs_ObjectProxy& handle) {
    // Starts as true, so an object whose flag cannot be read counts as shown.
    bool visible = true;
    prs_GetBoolByProxy(handle, "visible", visible);
    return visible;
}

} // namespace

vcw_cmdSelectAllObjectTypes::vcw_cmdSelectAllObjectTypes(typ_String name, doc_DocDocument& document,
                                                         doc_CursorManager& cursor,
                                                         vcw_Selection& selection,
                                                         std::int32_t kind, bool includeHidden)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_document(document),
      m_cursor(cursor), m_selection(selection), m_kind(kind), m_includeHidden(includeHidden) {}

// Kinds 0 to 2 let the view select by type, 3 to 6 filter the graphics by their content, and 7
// looks for objects that use the same font or graphic as the primary one. Any other kind does
// nothing. When nothing matches, kinds 3 to 6 pass on an empty set, while kind 7 leaves the
// selection as it was.
void vcw_cmdSelectAllObjectTypes::Do() {
    if (m_kind >= 0 && m_kind <= 2) {
        vcw_ViewContextImpl* view = vcw_ViewContextImpl::Of(m_selection.GetViewContext());
        if (!view)
            return;
        const typ_String typeText = m_kind == 0   ? typ_String()
                                    : m_kind == 1 ? guid_PubFrameType.GetString()
                                                  : guid_TextType.GetString();
        // The search fills a separate selection, so the view's own is replaced only once the
        // result is complete.
        vcw_Selection found(view);
        view->SelectObjectsByType(typeText, found, !m_includeHidden);
        view->SetSelection(found);
        return;
    }
    if (m_kind >= 3 && m_kind <= 6) {
        prs_HandleList kept;
        for (const auto& candidate : CollectByType()) {
            // The test looks at the first child, which holds the content, but it is the enclosing
            // candidate that gets selected.
            const auto content = prs_Resolve(doc_GetFirstChild(candidate));
            if (content && KeepsGraphic(m_kind, *content))
                kept.push_back(candidate);
        }
        SelectSet(kept);
        return;
    }
    if (m_kind == 7) {
        // Nothing is selected when there is no primary object to compare with.
        if (m_selection.GetObjectSet().GetIterator().IsDone())
            return;
        const prs_HandleList alike = SelectSameResource();
        if (!alike.empty())
            SelectSet(alike);
    }
}

void vcw_cmdSelectAllObjectTypes::Undo() {
    assert(false && "vcw_cmdSelectAllObjectTypes changes nothing to undo");
}

prs_HandleList vcw_cmdSelectAllObjectTypes::CollectByType() const {
    vcw_ViewContextImpl* view = vcw_ViewContextImpl::Of(m_selection.GetViewContext());
    if (!view)
        return {};
    vcw_Selection found(view);
    view->SelectObjectsByType(guid_GraphicType.GetString(), found, !m_includeHidden);
    return HandlesOf(found.GetObjectSet());
}

prs_HandleList vcw_cmdSelectAllObjectTypes::SelectSameResource() const {
    const auto primary = m_selection.GetObjectSet().GetIterator().GetCurrent();
    const auto reference = prs_Resolve(doc_GetFirstChild(primary));
    if (!reference)
        return {};
    const typ_GUID& type = reference->GetTypeID();
    // The property to compare depends on the content: the font name for text, the graphic name for
    // a graphic. Other content has nothing to compare by, and the empty result keeps the
    // selection.
    const char* key = type == guid_TextType      ? "fontname"
                      : type == guid_GraphicType ? "graphicname"
                                                 : nullptr;
    if (!key)
        return {};
    xtp_Quantity wanted;
    reference->GetQuantity(key, wanted);
    prs_HandleList alike;
    for (const auto& candidate : QueryResources()) {
        const auto content = prs_Resolve(doc_GetFirstChild(candidate));
        xtp_Quantity value;
        // The type is checked before the value, so text and graphics are never matched with each
        // other. The primary object gets no special treatment and is part of the result only if
        // the query returns it.
        if (content && content->GetTypeID() == type && content->GetQuantity(key, value) &&
            value == wanted)
            alike.push_back(candidate);
    }
    return alike;
}

// Searches from the cursor's current object of the selection's type. A missing start object and a
// failed query both give an empty list, which Do treats as no match.
prs_HandleList vcw_cmdSelectAllObjectTypes::QueryResources() const {
    const prs_ObjectProxy context = m_cursor.GetCurrent(m_selection.GetTypeGuid());
    const auto object = prs_Resolve(context);
    if (!object)
        return {};
    doc_QueryParameters parameters;
    parameters.Set("StartObject", typ_Variant(context.GetGUID().GetString()));
    parameters.Set("StartObjectType", typ_Variant(object->GetTypeID().GetString()));
    prs_PersistentObjectSet found;
    if (!m_document.ExecuteQuery(found, doc_QueryResource::kName, parameters))
        return {};
    return HandlesOf(found);
}

void vcw_cmdSelectAllObjectTypes::SelectSet(const prs_HandleList& objects) {
    prs_PersistentObjectSet ids;
    for (const auto& each : objects) {
        // The query behind kind 7 is given no visibility condition, so hidden objects are dropped
        // here. For kinds 3 to 6 the view has already been told whether to leave them out.
        if (m_includeHidden || IsShown(each))
            ids.GetIterator().Append(each);
    }
    m_selection.SelectByIdSet(ids);
}

// Fills out with the box around an arc. When no placement can be made or it has no bounds, out is
// left untouched, and the caller then changes the kind alone.
void vcw_ArcToRectGeometry(prs_PersistentObject& object, xtp_PropertyGroup& out) {
    const std::unique_ptr<vcw_Placement> placement = vcw_CreatePlacementForObject(object);
    if (!placement)
        return;
    doc_RectF bounds{};
    if (!placement->GetBounds(bounds))
        return;
    const float width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    std::int32_t x = 0, y = 0;
    prs_GetLong(object, "xpos", x);
    prs_GetLong(object, "ypos", y);
    const auto add = [&out](const char* name, float value) {
        out.AddProperty(xtp_Property(name, xtp_Quantity(static_cast<std::int32_t>(value))));
    };
    // An arc stores its centre, a box its corner, so half the size is taken off: a centre at 300,
    // 100 with bounds of 200 by 80 gives a corner at 200, 60.
    add("xpos", static_cast<float>(x) - width * 0.5f);
    add("ypos", static_cast<float>(y) - height * 0.5f);
    add("width", width);
    add("height", height);
    out.AddProperty(xtp_Property("skewangle", xtp_Quantity(0.0f)));
}

vcw_ChangePlacementType::vcw_ChangePlacementType(typ_String name, doc_DocDocument& document,
                                                 doc_CursorManager& cursor,
                                                 vcw_Selection& selection,
                                                 std::int32_t placementKind)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_kind(placementKind) {}

vcw_ChangePlacementType::~vcw_ChangePlacementType() = default;

void vcw_ChangePlacementType::Do() {
    // Records are gathered on the first run only. A redo replays the same geometry, and collecting
    // again would append a second record for each object. The check has to come before the base
    // class call, which saves the mementos it tests for.
    if (!HasMementos())
        CollectRecords();
    doc_cmdSaveMementos::Do();
    for (const auto& record : m_records)
        Apply(record, record.newGeometry, false);
    RefreshSelection();
}

void vcw_ChangePlacementType::Undo() {
    // Undo writes back the saved values instead of converting in reverse, since the two
    // conversions round and are not exact inverses.
    for (const auto& record : m_records)
        Apply(record, record.oldGeometry, true);
    RefreshSelection();
}

void vcw_ChangePlacementType::CollectRecords() {
    static constexpr const char* kSaved[] = {"xpos",          "ypos",      "width",        "height",
                                             "rotationangle", "skewangle", "placementtype"};
    prs_PersistentObjectIterator list;
    m_selection.GetIterator(list);
    for (list.First(); !list.IsDone(); list.Next()) {
        Record record{list.GetCurrent(), {}, {}};
        record.oldGeometry.SetName("old");
        record.newGeometry.SetName("new");
        const auto object = prs_Resolve(record.handle);
        if (!object)
            continue;
        // Only properties the object actually has are saved, so Undo never writes a made-up value
        // for one it lacked.
        for (const char* name : kSaved) {
            xtp_Property property;
            if (object->GetProperty(name, property))
                record.oldGeometry.AddProperty(property);
        }
        std::int16_t oldType = 0;
        prs_GetShort(*object, "placementtype", oldType);
        // Only the low four bits hold the kind; the higher bits are carried over. An old value of
        // 0x23 with kind 1 becomes 0x21.
        const auto newType = static_cast<std::int16_t>((oldType & ~0xF) | (m_kind & 0xF));
        record.newGeometry.AddProperty(xtp_Property("placementtype", xtp_Quantity(newType)));
        const int from = oldType & 0xF, to = newType & 0xF;
        // Geometry is converted only when the kind changes and at least one side is not
        // rectangular. Kind 0 is the box side of both conversions; a change between two other
        // kinds alters the type value alone.
        if (from != to && !(IsRectangularKind(from) && IsRectangularKind(to))) {
            try {
                if (from == 0)
                    vcw_RectToArcGeometry(*object, record.newGeometry);
                else if (to == 0)
                    vcw_ArcToRectGeometry(*object, record.newGeometry);
            } catch (const std::exception& e) {
                // The change keeps what was gathered: the kind at least.
                dia_DiagnosticLogger::Instance().Log(
                    std::string("vcw_ChangePlacementType - ") + e.what(), 5);
            }
        }
        m_records.push_back(std::move(record));
    }
}

void vcw_ChangePlacementType::Apply(const Record& record, const xtp_PropertyGroup& group,
                                    bool undo) {
    // Records hold handles, not objects, so each run resolves them anew and passes over one that
    // no longer resolves.
    const auto object = prs_Resolve(record.handle);
    if (!object)
        return;
    m_document.BeginEditObject(record.handle);
    // A property the object lacks, such as the sweep of a new arc, is added.
    for (auto it = group.GetIterator(); !it.IsDone(); it.Next())
        prs_PutQuantity(*object, it.GetCurrent()->GetName(), it.GetCurrent()->GetQuantity());
    // The text is wrapped after the properties are written, so that it works with the new geometry
    // and not the old.
    doc_WrapText(*object);
    if (undo)
        m_document.UnDirtyObject(record.handle);
    else
        m_document.DirtyObject(record.handle);
}

void vcw_ChangePlacementType::RefreshSelection() {
    RestoreCursor();
    vcw_ViewContextImpl* view = vcw_ViewContextImpl::Of(m_selection.GetViewContext());
    if (!view)
        return;
    // Framing the objects again makes the frames of their new kinds.
    const std::unique_ptr<vcw_Selection> copy = m_selection.Clone();
    view->ClearSelection(true);
    view->SetSelection(*copy);
}
