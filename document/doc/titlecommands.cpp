// The title text, centre, maximise and strata commands.

#include "document/doc/titlecommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <cmath>
#include <utility>

namespace {

// The slot is a function-local static, so it is built on the first call and is ready even for code
// that runs during static initialisation. The setter, the getter and the centring command share
// this one slot.
doc_PlacementBoundsAction& PlacementBoundsAction() {
    static doc_PlacementBoundsAction action;
    return action;
}

// A group as these commands hand them to the property command: named "x", no value of its own.
xtp_PropertyGroup NewGroup(typ_String name = "x") {
    xtp_PropertyGroup group;
    group.SetName(std::move(name));
    group.SetQuantity(xtp_Quantity());
    return group;
}

// Both sizes start at 0, so a page that yields no value counts as a page of size 0 and not as
// uninitialised memory.
void PageSize(doc_CursorManager& cursor, std::int32_t& width, std::int32_t& height) {
    const auto page = cursor.GetCurrent(guid_PageType);
    width = 0;
    height = 0;
    prs_GetLongByProxy(page, pk_width, width);
    prs_GetLongByProxy(page, pk_height, height);
}

} // namespace

doc_PlacementBoundsAction doc_SetPlacementBoundsAction(doc_PlacementBoundsAction action) {
    // The exchange hands back the action that was in place, so a caller can install its own for a
    // while and put the former one back afterwards.
    return std::exchange(PlacementBoundsAction(), std::move(action));
}

const doc_PlacementBoundsAction& doc_GetPlacementBoundsAction() {
    return PlacementBoundsAction();
}

doc_cmdEditText::doc_cmdEditText(typ_String name, doc_DocDocument& document,
                                 doc_CursorManager& cursor, vcw_Selection& selection,
                                 typ_String text)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_text(std::move(text)) {}

// Targets are collected while the command has none; a redo goes straight to the base class with
// the recorded ones. What is recorded is the text below the selected site, not the site itself,
// because the text property is written on that child.
void doc_cmdEditText::Do() {
    if (!HasTargets()) {
        auto group = NewGroup("");
        group.AddProperty(xtp_Property(pk_text, xtp_Quantity(m_text)));
        prs_PersistentObjectSet targets;
        std::vector<xtp_PropertyGroup> groups;
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        for (selected.First(); !selected.IsDone(); selected.Next()) {
            const auto site = selected.GetCurrent().GetObject();
            // Selected objects of another type are passed over, and so are item sites whose first
            // child is not a text object. The rest of the selection is still handled.
            if (!site || site->GetTypeID() != guid_ItemType)
                continue;
            const auto child = doc_GetFirstChild(selected.GetCurrent());
            const auto title = child.GetObject();
            if (title && title->GetTypeID() == guid_TextType) {
                // The set and the vector grow together: the group at position i belongs to the
                // target at position i. Appending to one without the other would give objects
                // their neighbour's values.
                targets.GetIterator().Append(child);
                groups.push_back(group);
            }
        }
        SetTargets(targets, std::move(groups));
    }
    doc_cmdSetProperties::Do();
}

doc_cmdObjectCenter::doc_cmdObjectCenter(typ_String name, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         vcw_ViewContext* view, doc_CenterMode mode)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_view(view),
      m_mode(mode) {}

// Works out how far the centre of the placed box lies from the page centre and adds that shift to
// the stored position. With a page width of 12000, a box from 1000 to 3000 and xpos 1000, pageX is
// 6000, the box centre 2000, dx 4000 and the new xpos 5000.
void doc_cmdObjectCenter::Prepare() {
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    // With nothing selected or no view the loop is skipped and empty lists reach SetTargets.
    if (m_selection.GetCount() > 0 && m_view) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        PageSize(m_cursor, width, height);
        // Dividing as float keeps the half unit: a width of 101 gives 50.5, where integer division
        // would give 50.
        const float pageX = (0.0f + static_cast<float>(width)) / 2.0f;
        const float pageY = (0.0f + static_cast<float>(height)) / 2.0f;
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        for (selected.First(); !selected.IsDone(); selected.Next()) {
            const auto object = selected.GetCurrent();
            const auto& bounds = PlacementBoundsAction();
            if (!bounds)
                aim_LogEmptySeam("doc_SetPlacementBoundsAction"); // the plain rectangle stands in
            const doc_RectF box = bounds ? bounds(*m_view, object) : doc_GetObjectBounds(object);
            // The shift is measured on the box but applied to xpos and ypos. The left edge of a
            // rotated object's box need not equal its xpos, so writing a position taken from the
            // box would misplace it.
            const float dx = pageX - (box.left + box.right) / 2.0f;
            const float dy = pageY - (box.top + box.bottom) / 2.0f;
            auto group = NewGroup();
            // An axis the mode leaves out gets no property in the group, so this command does not
            // write that coordinate. Both enters this block and the next.
            if (m_mode == doc_CenterMode::Horizontally || m_mode == doc_CenterMode::Both) {
                std::int32_t x = 0;
                prs_GetLongByProxy(object, pk_xpos, x);
                // The cast back to an integer drops the fraction towards zero: 5000.5 becomes 5000
                // and -0.5 becomes 0.
                group.AddProperty(xtp_Property(
                    pk_xpos, xtp_Quantity(static_cast<std::int32_t>(static_cast<float>(x) + dx))));
            }
            if (m_mode == doc_CenterMode::Vertically || m_mode == doc_CenterMode::Both) {
                std::int32_t y = 0;
                prs_GetLongByProxy(object, pk_ypos, y);
                group.AddProperty(xtp_Property(
                    pk_ypos, xtp_Quantity(static_cast<std::int32_t>(static_cast<float>(y) + dy))));
            }
            targets.GetIterator().Append(object);
            groups.push_back(std::move(group));
        }
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdObjectCenter::Do() {
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}

doc_cmdObjectMaximize::doc_cmdObjectMaximize(typ_String name, doc_DocDocument& document,
                                             vcw_Selection& selection, doc_CursorManager& cursor)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor) {}

// Reads the page size once and builds one group per selected object. The groups differ in the
// placement value alone, since its upper bits come from the object itself.
void doc_cmdObjectMaximize::Prepare() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PageSize(m_cursor, width, height);
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (selected.First(); !selected.IsDone(); selected.Next()) {
        const auto object = selected.GetCurrent();
        std::int16_t placement = 0;
        prs_GetShortByProxy(object, pk_placementtype, placement);
        auto group = NewGroup();
        group.AddProperty(xtp_Property(pk_xpos, xtp_Quantity(std::int32_t{0})));
        group.AddProperty(xtp_Property(pk_ypos, xtp_Quantity(std::int32_t{0})));
        group.AddProperty(xtp_Property(pk_width, xtp_Quantity(width)));
        group.AddProperty(xtp_Property(pk_height, xtp_Quantity(height)));
        group.AddProperty(xtp_Property(pk_rotationangle, xtp_Quantity(0.0f)));
        group.AddProperty(xtp_Property(pk_skewangle, xtp_Quantity(0.0f)));
        // The mask clears the low four bits, which hold the placement kind, and keeps the bits
        // above them: 0x0013 becomes 0x0010.
        group.AddProperty(xtp_Property(
            pk_placementtype, xtp_Quantity(static_cast<std::int16_t>(placement & 0xFFF0))));
        targets.GetIterator().Append(object);
        groups.push_back(std::move(group));
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdObjectMaximize::Do() {
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}

// The properties are added in the constructor because the group must be complete before the first
// run. The base class then finds the targets, with its search left on.
doc_cmdStrataEffect::doc_cmdStrataEffect(typ_String name, doc_DocDocument& document,
                                         vcw_Selection& selection, doc_CursorManager& cursor)
    : doc_cmdSetPropertyForSelection(std::move(name), document, selection, cursor) {
    static const typ_GUID strataEffect("e87a0fc2-18e4-11d3-b40d-00105a272d2a");
    // The effect is stored as GUID text, so the quantity is built from the string and not from the
    // typ_GUID.
    AddProperty(xtp_Property(pk_specialeffectid, xtp_Quantity(strataEffect.GetString())));
    // The braces fix the type at 16 bits; a bare 16 would be an int and could make a quantity of
    // another type.
    AddProperty(xtp_Property(pk_specialeffectvariationzero, xtp_Quantity(std::int16_t{16})));
    AddProperty(xtp_Property(pk_specialeffectvariationone, xtp_Quantity(std::int16_t{8})));
    AddProperty(xtp_Property(pk_specialeffectvariationtwo, xtp_Quantity(std::int16_t{8})));
    AddProperty(xtp_Property(pk_specialeffectvariationthree, xtp_Quantity(std::int16_t{3})));
}
