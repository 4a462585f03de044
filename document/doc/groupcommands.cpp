/*
 * Turns the selected objects of the current page into one group, and dissolves groups back into
 * their members. Grouping inserts a new group object, moves the members below it and makes their
 * positions relative to its corner; ungrouping works the group's transform into each member, moves
 * the members to the current layer and deletes the group. Both commands gather their objects and
 * values in Prepare, on the first Do only, and a redo uses them again. The steps depend on each
 * other, so each Undo runs them in reverse order.
 */
#include "document/doc/groupcommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/grouptransform.h"
#include "document/doc/propertycommands.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"

#include "core/mat/constants.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint16_t kPlacementKindMask = 0x000F;
// Also the largest value the mask can yield, and above the kinds 0 to 4 that ungrouping
// recalculates.
constexpr std::int16_t kNoPlacement = 15;

// Only the low four bits count: a stored 0x0013 gives kind 3. An object without the property gives
// kNoPlacement.
std::int16_t PlacementKind(const prs_ObjectProxy& object) {
    std::int16_t type = 0;
    if (!prs_GetShortByProxy(object, pk_placementtype, type))
        return kNoPlacement;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(type) & kPlacementKindMask);
}

// The answer of the read is dropped and the value starts at 0, so callers cannot tell a failed
// read from a stored 0.
std::int32_t LongOf(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

float FloatOf(const prs_ObjectProxy& object, std::string_view name) {
    float value = 0.0f;
    prs_GetFloatByProxy(object, name, value);
    return value;
}

// Into [0, 2 pi]; 2 pi itself stays.
double ReduceAngle(double angle) {
    while (angle < 0.0)
        angle += mat_TwoPi;
    while (angle > mat_TwoPi)
        angle -= mat_TwoPi;
    return angle;
}

// Apply changes a range of points in place, so the single point travels in an array of one.
Point2<double> Map(const mat_Matrix2d& m, Point2<double> p) {
    std::array<Point2<double>, 1> points{p};
    m.Apply(points);
    return points[0];
}

// The cast cuts towards zero: 12.9 becomes 12 and -12.9 becomes -12.
void AddLong(xtp_PropertyGroup& group, const typ_String& name, double value) {
    group.AddProperty(xtp_Property(name, xtp_Quantity(static_cast<std::int32_t>(value))));
}

void AddFloat(xtp_PropertyGroup& group, const typ_String& name, double value) {
    group.AddProperty(xtp_Property(name, xtp_Quantity(static_cast<float>(value))));
}

// A property that the object lacks is left out of the group rather than added with a default.
void CopyInto(xtp_PropertyGroup& group, const prs_PersistentObject& object,
              const typ_String& name) {
    xtp_Property property;
    if (object.GetProperty(name, property))
        group.AddProperty(property);
}

} // namespace

// Gives the upright box around the object once it is turned about its own centre. A box from (0,
// 0) to (100, 20) turned by a quarter has its centre at (50, 10) and yields left 40, top -40,
// right 60, bottom 60.
doc_RectF doc_GetPlacedBounds(const prs_ObjectProxy& object) {
    const auto box = doc_GetObjectBounds(object);
    const double angle = FloatOf(object, pk_rotationangle);
    if (angle == 0.0)
        return box;
    mat_Matrix2d rotation;
    rotation.SetIdentity();
    rotation.SetRotationAbout(angle, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    std::array<Point2<double>, 4> corners{{{box.left, box.top},
                                           {box.right, box.top},
                                           {box.right, box.bottom},
                                           {box.left, box.bottom}}};
    rotation.Apply(corners);
    // Starts from a real corner; starting from zeros would stretch the bounds to the origin.
    doc_RectF bounds{static_cast<float>(corners[0].x), static_cast<float>(corners[0].y),
                     static_cast<float>(corners[0].x), static_cast<float>(corners[0].y)};
    for (const auto& corner : corners) {
        bounds.left = std::min(bounds.left, static_cast<float>(corner.x));
        bounds.top = std::min(bounds.top, static_cast<float>(corner.y));
        bounds.right = std::max(bounds.right, static_cast<float>(corner.x));
        bounds.bottom = std::max(bounds.bottom, static_cast<float>(corner.y));
    }
    return bounds;
}

// --- group ---

doc_cmdGroupObjects::doc_cmdGroupObjects(typ_String name, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         vcw_ViewContext* view)
    : doc_cmdInsertObjects(std::move(name), true, document, cursor, selection, view) {}

doc_cmdGroupObjects::~doc_cmdGroupObjects() = default;

// Builds an empty group in a scratch document of the same template, for the base to insert.
// m_documentGroup refers to the same GUID in the real document, where the group exists only after
// the base's Do has run.
void doc_cmdGroupObjects::Prepare() {
    auto scratch = doc_CreateDocument(m_document.GetTemplate());
    m_scratchGroup = scratch->CreateObject(guid_PlacementType);
    m_documentGroup = doc_MakeObjectRef(m_document, m_scratchGroup.GetGUID(), guid_PlacementType);
    prs_PersistentObjectSet sources;
    sources.GetIterator().Append(m_scratchGroup);
    SetContentsAtCurrent(guid_LayerType.GetString(), std::move(scratch), sources);

    // Layer and child order, current page only.
    auto selected = m_selection.GetObjectSet().GetIterator();
    // Walking the page instead of the selection gives the members in the order of the tree, not in
    // the order they were selected. Only direct children of a layer are compared, so a selected
    // object that lies deeper is not taken.
    const auto page = m_cursor.GetCurrent(guid_PageType);
    if (const auto pageObject = prs_Resolve(page)) {
        for (auto layers = pageObject->GetChildren(); !layers.IsDone(); layers.Next()) {
            for (auto children = layers.GetCurrent().GetObject()->GetChildren(); !children.IsDone();
                 children.Next()) {
                const auto child = children.GetCurrent();
                if (selected.Find(child.GetGUID().GetString()))
                    m_members.GetIterator().Append(child);
            }
        }
    }
    m_move =
        std::make_unique<doc_cmdMoveObjects>("", m_document, false, m_members, m_documentGroup);

    // This default stays only when there are no members, since the first member replaces it
    // instead of being united with it. Members at (10, 10, 50, 40) and (30, 20, 90, 80) give left
    // 10, top 10, width 80 and height 70.
    doc_RectF bounds{0.0f, 0.0f, 600.0f, 600.0f};
    bool first = true;
    for (auto list = m_members.GetIterator(); !list.IsDone(); list.Next()) {
        const auto member = doc_GetPlacedBounds(list.GetCurrent());
        if (first)
            bounds = member;
        else
            bounds.Union(member);
        first = false;
    }
    const auto left = static_cast<std::int32_t>(bounds.left);
    const auto top = static_cast<std::int32_t>(bounds.top);
    const auto width = static_cast<std::int32_t>(bounds.right - bounds.left);
    const auto height = static_cast<std::int32_t>(bounds.bottom - bounds.top);
    // The current and the original geometry get equal values, so the group starts out unscaled.
    // They are set on the scratch group because the base inserts it only after Prepare.
    for (const auto* key : {&pk_xpos, &pk_org_xpos})
        prs_SetLongByProxy(m_scratchGroup, *key, left);
    for (const auto* key : {&pk_ypos, &pk_org_ypos})
        prs_SetLongByProxy(m_scratchGroup, *key, top);
    for (const auto* key : {&pk_width, &pk_originalwidth})
        prs_SetLongByProxy(m_scratchGroup, *key, width);
    for (const auto* key : {&pk_height, &pk_originalheight})
        prs_SetLongByProxy(m_scratchGroup, *key, height);
}

// A sign of -1 turns page positions into positions relative to the group, and 1 turns them back.
// With the group at (100, 50), a member at (130, 70) becomes (30, 20). The group's position is
// read from the document, so the group must be there when this runs.
void doc_cmdGroupObjects::OffsetMembers(std::int32_t sign) {
    const std::int32_t dx = sign * LongOf(m_documentGroup, pk_xpos);
    const std::int32_t dy = sign * LongOf(m_documentGroup, pk_ypos);
    for (auto list = m_members.GetIterator(); !list.IsDone(); list.Next()) {
        const auto member = list.GetCurrent();
        prs_SetLongByProxy(member, pk_xpos, LongOf(member, pk_xpos) + dx);
        prs_SetLongByProxy(member, pk_ypos, LongOf(member, pk_ypos) + dy);
    }
}

void doc_cmdGroupObjects::Do() {
    if (!HasMementos())
        Prepare();
    // The insertion comes first: the move needs the group as its target, and OffsetMembers reads
    // the position from it.
    doc_cmdInsertObjects::Do();
    m_move->Do();
    OffsetMembers(-1);
}

void doc_cmdGroupObjects::Undo() {
    // Must precede the base's Undo, which takes away the group whose position is added back here.
    OffsetMembers(1);
    m_move->Undo();
    doc_cmdInsertObjects::Undo();
}

// --- ungroup ---

doc_cmdUngroupObjects::doc_cmdUngroupObjects(typ_String name, doc_DocDocument& document,
                                             doc_CursorManager& cursor, vcw_Selection& selection,
                                             vcw_ViewContext* view)
    : doc_cmdDeleteObjects(std::move(name), document, cursor, selection, view) {}

doc_cmdUngroupObjects::~doc_cmdUngroupObjects() = default;

// Computes the new values of all members while the groups are still intact. Selected objects of
// another type are passed over and stay as they are.
void doc_cmdUngroupObjects::Prepare() {
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (; !selected.IsDone(); selected.Next()) {
        const auto group = selected.GetCurrent();
        const auto groupObject = prs_Resolve(group);
        if (groupObject && groupObject->GetTypeID() == guid_PlacementType) {
            // Hands the group to the base, which deletes it in Do; the members are kept apart in
            // m_groups and m_members.
            AddObject(group);
            m_groups.push_back({group, {}});
        }
    }

    for (auto& record : m_groups) {
        const mat_Matrix2d m = doc_BuildObjectTransform(record.group);
        const double theta = FloatOf(record.group, pk_rotationangle);
        const double sx = m.GetScaleX();
        const double sy = m.GetScaleY();
        for (auto children = record.group.GetObject()->GetChildren(); !children.IsDone();
             children.Next()) {
            const auto member = children.GetCurrent();
            const auto object = member.GetObject();
            m_members.GetIterator().Append(member);
            MemberRecord entry{member, {}, {}};
            const std::int16_t kind = PlacementKind(member);
            for (const auto* key : {&pk_xpos, &pk_ypos, &pk_rotationangle, &pk_skewangle})
                CopyInto(entry.oldValues, *object, *key);
            // The size is saved just for the kinds that receive a new one below.
            if (kind <= 4) {
                CopyInto(entry.oldValues, *object, pk_width);
                CopyInto(entry.oldValues, *object, pk_height);
            }

            const Point2<double> p{static_cast<double>(LongOf(member, pk_xpos)),
                                   static_cast<double>(LongOf(member, pk_ypos))};
            const double w = LongOf(member, pk_width);
            const double h = LongOf(member, pk_height);
            // The group's turn is added to the member's own: 1.5 pi plus pi is 2.5 pi, reduced to
            // 0.5 pi.
            const double rotation = ReduceAngle(FloatOf(member, pk_rotationangle) + theta);
            // Linked text frames (3) and kind 4 are rectangles too: they take the rectangle rule
            // rather than keep positions relative to a group that no longer exists.
            if (kind == 0 || kind == 3 || kind == 4) {
                // The stored corner belongs to the box before its own rotation, so the group's
                // turn has to be taken out of the mapped corner, about the mapped centre. Say m is
                // a half turn about (50, 50) and the member is 30 by 40 at (10, 20). The corner
                // maps to (90, 80) and the centre (25, 40) to (75, 60); turning back gives (60,
                // 40), whose box again has its centre at (75, 60).
                const Point2<double> mapped = Map(m, p);
                const Point2<double> centre = Map(m, {p.x + w / 2, p.y + h / 2});
                mat_Matrix2d back;
                back.SetIdentity();
                back.SetRotationAbout(-theta,
                                      {static_cast<float>(centre.x), static_cast<float>(centre.y)});
                const Point2<double> corner = Map(back, mapped);
                AddLong(entry.newValues, pk_xpos, corner.x);
                AddLong(entry.newValues, pk_ypos, corner.y);
                AddLong(entry.newValues, pk_width, sx * w);
                AddLong(entry.newValues, pk_height, sy * h);
                AddFloat(entry.newValues, pk_rotationangle, rotation);
            } else if (kind == 1 || kind == 2) {
                // For these kinds the mapped point is itself the new position, with no turn back:
                // (90, 80) in the example above.
                const Point2<double> mapped = Map(m, p);
                AddLong(entry.newValues, pk_xpos, mapped.x);
                AddLong(entry.newValues, pk_ypos, mapped.y);
                AddLong(entry.newValues, pk_width, sx * w);
                AddLong(entry.newValues, pk_height, sy * h);
                AddFloat(entry.newValues, pk_rotationangle, rotation);
            }
            record.members.push_back(std::move(entry));
        }
    }
    // One move serves all groups, so the members end up on the current layer whichever layer their
    // group was on.
    m_move = std::make_unique<doc_cmdMoveObjects>("", m_document, false, m_members,
                                                  m_cursor.GetCurrent(guid_LayerType));
}

// Writes the recorded values inside the edit protocol, one bracket for each member. Undo ends the
// bracket with UnDirtyObject, which takes back the modification that DirtyObject counted in Do.
void doc_cmdUngroupObjects::Apply(bool undo) {
    for (auto& record : m_groups) {
        for (auto& entry : record.members) {
            const auto& values = undo ? entry.oldValues : entry.newValues;
            const auto object = entry.member.GetObject();
            m_document.BeginEditObject(entry.member);
            for (auto members = values.GetIterator(); !members.IsDone(); members.Next())
                object->SetQuantity(members.GetCurrent()->GetName(),
                                    members.GetCurrent()->GetQuantity());
            doc_WrapText(*object); // the member's frame has a new size
            if (undo)
                m_document.UnDirtyObject(entry.member);
            else
                m_document.DirtyObject(entry.member);
        }
    }
}

void doc_cmdUngroupObjects::Do() {
    if (!HasMementos())
        Prepare();
    Apply(false);
    // The members must leave the group before it is deleted, because deleting an object takes its
    // subtree along.
    m_move->Do();
    doc_cmdSaveMementos::Do();
    ClearSelection();
    doc_cmdDeleteObjects::Do();
    // The deleted groups can no longer be selected, so their former members take their place.
    m_selection.SelectByIdSet(m_members);
}

// The group has to exist again before the members can move back into it; after that their old
// positions, relative to the group, are restored.
void doc_cmdUngroupObjects::Undo() {
    doc_cmdDeleteObjects::Undo();
    m_move->Undo();
    Apply(true);
}
