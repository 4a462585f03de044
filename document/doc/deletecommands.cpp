/*
 * Holds two undoable commands on a document's objects. Deletion first checks the whole list, then
 * copies each object to a scratch document, takes it out of its parent and deletes it; undo walks
 * the parallel lists of copies, parents and child indexes from the back and puts the objects in
 * again. Property copying asks ChangesFor which of the source's properties suit each selected
 * object, applies them and records the replaced values for undo. Both pair BeginEditObject with
 * DirtyObject when doing and with UnDirtyObject when undoing.
 */
#include "document/doc/deletecommands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// The low four bits of pk_placementtype hold the kind and the flags sit above them: 0xD001 is kind
// 1 with all three flags below set.
constexpr std::uint16_t kPlacementKindMask = 0x000F;
constexpr std::uint16_t kPlacedBit = 0x8000;
constexpr std::uint16_t kGroupBit = 0x4000;
constexpr std::uint16_t kSquareArcBit = 0x1000; // a rectangle that takes an arc's size as it is

// The text frame of a site that shows one; empty otherwise.
prs_ObjectProxy LinkedFrameOf(const prs_ObjectProxy& object) {
    if (object.GetObject()->GetTypeID() != guid_ItemType)
        return {};
    prs_ObjectProxy content;
    return doc_GetSiteContent(object, content) == guid_PubFrameType ? content : prs_ObjectProxy();
}

prs_ObjectProxy FirstParentOf(const prs_ObjectProxy& object) {
    return object.GetObject()->GetParents().GetCurrent();
}

std::int16_t PopIndex(std::vector<std::int16_t>& indexes) {
    // The list must not be empty, as back() is then undefined; Undo's loop condition sees to that.
    const std::int16_t index = indexes.back();
    indexes.pop_back();
    return index;
}

bool IsArcKind(std::uint16_t kind) {
    return kind == 1 || kind == 2;
}

} // namespace

// --- deleting ---

doc_cmdDeleteObjects::doc_cmdDeleteObjects(typ_String name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_view(view), m_scratch(doc_CreateDocument(document.GetTemplate())) {}

doc_cmdDeleteObjects::~doc_cmdDeleteObjects() = default;

void doc_cmdDeleteObjects::AddObject(const prs_ObjectProxy& object) {
    m_objects.GetIterator().Append(object);
}

void doc_cmdDeleteObjects::AddObjects(prs_PersistentObjectSet& objects) {
    m_objects.AppendAll(objects.GetIterator());
}

void doc_cmdDeleteObjects::CheckDeletable() {
    if (!m_scratch)
        throw exc_Exception(-1, "No scratch document keeps the deleted objects",
                            "doc_cmdDeleteObjects::Do");
    // Checked before anything changes: a failure half-way would lose what was deleted so far.
    for (auto list = m_objects.GetIterator(); !list.IsDone(); list.Next()) {
        const auto object = list.GetCurrent();
        const auto parent = FirstParentOf(object);
        // The parent's list has to contain the object too, because Undo needs an index to insert
        // it at.
        if (!parent.GetBroker() || doc_GetChildIndex(parent, object) < 0)
            throw exc_Exception(-1, "An object to delete has no parent",
                                "doc_cmdDeleteObjects::Do");
    }
}

void doc_cmdDeleteObjects::Do() {
    CheckDeletable();
    doc_cmdSaveMementos::Do();
    // A redo starts with empty lists, so entries of the earlier run cannot pair up wrongly with
    // new ones.
    m_copies.GetIterator().RemoveAll();
    m_parents.GetIterator().RemoveAll();
    m_childIndexes.clear();
    for (auto list = m_objects.GetIterator(); !list.IsDone(); list.Next()) {
        auto object = list.GetCurrent();
        const auto parent = FirstParentOf(object);
        // Measured after the earlier objects have gone: deleting B and C from A, B, C, D records 1
        // for B and then 1 for C. Undo puts C back at 1 and then B at 1, which gives the old
        // order; going forwards would give A, C, B, D.
        m_childIndexes.push_back(doc_GetChildIndex(parent, object));
        m_document.BeginEditObject(parent);
        // Copied before the object is removed and deleted, as the copy is what Undo brings back.
        m_copies.GetIterator().Append(m_scratch->AddExternalObject(object));
        m_parents.GetIterator().Append(parent);
        parent.GetObject()->RemoveChild(object);
        if (const auto frame = LinkedFrameOf(object); frame.GetBroker())
            doc_UnlinkFrameToStore(m_document, *m_scratch, m_view, frame, m_unlinkedStories);
        m_document.DeleteObject(object);
        m_document.DirtyObject(parent);
    }
}

void doc_cmdDeleteObjects::Undo() {
    auto copies = m_copies.GetIterator();
    auto parents = m_parents.GetIterator();
    // No step expression: each pass removes the last copy and parent and pops the last index, so
    // the three lists shrink together and Last() finds the next pair.
    for (copies.Last(), parents.Last(); copies.GetCount() > 0 && !m_childIndexes.empty();) {
        auto copy = copies.GetCurrent();
        const auto parent = parents.GetCurrent();
        m_document.BeginEditObject(parent);
        const auto object = m_document.AddExternalObject(copy);
        parent.GetObject()->InsertChild(object, PopIndex(m_childIndexes));
        if (const auto frame = LinkedFrameOf(object); frame.GetBroker())
            doc_RelinkFrameFromStore(m_document, *m_scratch, m_view, frame, m_unlinkedStories);
        // The copy goes only after the object is back in its parent and a linked frame has been
        // relinked from the scratch document.
        m_scratch->DeleteObject(copy);
        m_document.UnDirtyObject(parent);
        copies.RemoveCurrent();
        parents.RemoveCurrent();
        copies.Last();
        parents.Last();
    }
    RestoreCursor();
    RestoreSelection();
}

// --- copying compatible properties ---

doc_cmdCopyCompatibleProperties::doc_cmdCopyCompatibleProperties(doc_DocDocument& document,
                                                                 vcw_Selection& selection,
                                                                 const xtp_PropertyGroup& source)
    : cmd_AbstractCommand("", cmd_CommandType::ctUndoable), m_document(document),
      m_selection(selection), m_source(source) {}

doc_cmdCopyCompatibleProperties::~doc_cmdCopyCompatibleProperties() = default;

// Works out the changes without touching the object, so Do can save old values first. Kinds that
// are neither equal nor a mix of rectangle (0) and arc (1 or 2) take over the rotation alone.
xtp_PropertyGroup doc_cmdCopyCompatibleProperties::ChangesFor(prs_PersistentObject& object) const {
    xtp_PropertyGroup changes;
    const auto copy = [&](std::string_view name) {
        xtp_Property property;
        if (m_source.GetProperty(name, property))
            changes.AddProperty(property);
    };
    const auto sourceLong = [&](std::string_view name) {
        xtp_Property property;
        std::int32_t value = 0;
        if (m_source.GetProperty(name, property))
            property.GetQuantity().GetLong(value);
        return value;
    };
    const auto copyPositionSizeAndKind = [&](std::uint16_t target, std::uint16_t sourceKind) {
        copy(pk_xpos);
        copy(pk_ypos);
        // Keeps the target's flags and replaces its kind: 0x9000 with source kind 2 becomes
        // 0x9002. The cast to a signed short keeps the bits though the value turns negative.
        const auto kind = static_cast<std::int16_t>((target & ~kPlacementKindMask) | sourceKind);
        changes.AddProperty(xtp_Property(pk_placementtype, xtp_Quantity(kind)));
        copy(pk_width);
        copy(pk_height);
    };

    copy(pk_rotationangle);
    xtp_Property sourceType;
    std::int16_t objectType = 0;
    if (!m_source.GetProperty(pk_placementtype, sourceType) ||
        !prs_GetShort(object, pk_placementtype, objectType))
        return changes;
    std::int16_t sourceValue = 0;
    sourceType.GetQuantity().GetShort(sourceValue);
    const auto s = static_cast<std::uint16_t>(sourceValue);
    const auto t = static_cast<std::uint16_t>(objectType);
    const std::uint16_t sourceKind = s & kPlacementKindMask;
    const std::uint16_t targetKind = t & kPlacementKindMask;
    bool canSkew = false;
    prs_GetBool(object, pk_canskew, canSkew);

    bool skew = false;
    if (sourceKind == targetKind) {
        copy(pk_xpos);
        copy(pk_ypos);
        if (targetKind == 0) {
            skew = canSkew;
            // Only a target with both bits set keeps its size: 0xC000 does, while 0x8000 or 0x4000
            // alone takes the source's width and height.
            if ((t & (kPlacedBit | kGroupBit)) != (kPlacedBit | kGroupBit)) {
                copy(pk_width);
                copy(pk_height);
            }
        } else if (IsArcKind(targetKind)) {
            skew = true;
            copy(pk_width);
            copy(pk_height);
        }
    } else if (IsArcKind(sourceKind) && IsArcKind(targetKind)) {
        copyPositionSizeAndKind(t, sourceKind);
        skew = true;
    } else if (sourceKind == 0 && IsArcKind(targetKind)) {
        copyPositionSizeAndKind(t, sourceKind);
        // The target becomes a rectangle here, so its own pk_canskew decides, as between two
        // rectangles.
        skew = canSkew;
    } else if (IsArcKind(sourceKind) && targetKind == 0) {
        if ((t & kPlacedBit) && (t & kSquareArcBit)) {
            copyPositionSizeAndKind(t, sourceKind);
            skew = true;
        } else {
            // The square around the arc: its height is the radius about the reference point.
            const std::int32_t h = sourceLong(pk_height);
            const std::int32_t x = sourceLong(pk_xpos);
            const std::int32_t y = sourceLong(pk_ypos);
            // An arc at (2000, 1500) with height 500 gives a box of 1000 by 1000 at (1500, 1000).
            // The kind stays 0 and no skew angle is copied.
            changes.AddProperty(xtp_Property(pk_width, xtp_Quantity(2 * h)));
            changes.AddProperty(xtp_Property(pk_height, xtp_Quantity(2 * h)));
            changes.AddProperty(xtp_Property(pk_xpos, xtp_Quantity(x - h)));
            changes.AddProperty(xtp_Property(pk_ypos, xtp_Quantity(y - h)));
        }
    }
    if (skew)
        copy(pk_skewangle);
    return changes;
}

void doc_cmdCopyCompatibleProperties::Do() {
    m_records.clear();
    prs_PersistentObjectIterator list;
    m_selection.GetIterator(list);
    for (list.First(); !list.IsDone(); list.Next()) {
        const auto handle = list.GetCurrent();
        auto& record = m_records.emplace_back(UndoRecord{handle, {}});
        const auto object = handle.GetObject();
        const xtp_PropertyGroup changes = ChangesFor(*object);
        m_document.BeginEditObject(handle);
        for (auto members = changes.GetIterator(); !members.IsDone(); members.Next()) {
            const xtp_Property& change = *members.GetCurrent();
            xtp_Property current;
            // Read before SetQuantity overwrites it, as Undo has no other source for the old
            // value.
            if (object->GetProperty(change.GetName(), current))
                record.replaced.AddProperty(current);
            object->SetQuantity(change.GetName(), change.GetQuantity());
        }
        m_document.DirtyObject(handle);
    }
}

void doc_cmdCopyCompatibleProperties::Undo() {
    // Newest first, so an object selected twice ends with the values it had before the first
    // change.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        const auto object = record->object.GetObject();
        m_document.BeginEditObject(record->object);
        for (auto members = record->replaced.GetIterator(); !members.IsDone(); members.Next())
            object->SetQuantity(members.GetCurrent()->GetName(),
                                members.GetCurrent()->GetQuantity());
        m_document.UnDirtyObject(record->object);
    }
}
