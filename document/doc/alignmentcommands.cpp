// The alignment, justification, tab-stop and original-size commands.

#include "document/doc/alignmentcommands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <utility>

namespace {

// The common starting point for the groups built here: a fixed name and an empty quantity, to
// which the callers add their properties.
xtp_PropertyGroup NewGroup() {
    xtp_PropertyGroup group;
    group.SetName("x");
    group.SetQuantity(xtp_Quantity());
    return group;
}

// The two properties a justification code sets; false for a code that sets none.
bool JustifyProperties(std::int32_t code, xtp_PropertyGroup& group) {
    struct Row {
        const typ_String* alignment;
        const typ_String* justified;
        std::int16_t alignmentValue;
        std::int16_t justifiedValue;
    };
    // The row number is the justification code, so the order must follow doc_Justification. Center
    // is 2 and picks the row that sets horizontal alignment 3 and justified 0; Letter is 3 and
    // sets alignment 0 and justified 1. Each row writes both properties, so that going from Word
    // to Left also puts the justified value back from 2 to 0.
    const Row rows[] = {
        {&pk_horizontalalignment, &pk_horizontaljustified, 1, 0},
        {&pk_horizontalalignment, &pk_horizontaljustified, 2, 0},
        {&pk_horizontalalignment, &pk_horizontaljustified, 3, 0},
        {&pk_horizontalalignment, &pk_horizontaljustified, 0, 1},
        {&pk_horizontalalignment, &pk_horizontaljustified, 0, 2},
        {&pk_verticalalignment, &pk_verticaljustified, 1, 0},
        {&pk_verticalalignment, &pk_verticaljustified, 2, 0},
        {&pk_verticalalignment, &pk_verticaljustified, 3, 0},
        {&pk_verticalalignment, &pk_verticaljustified, 0, 1},
    };
    // An enum can carry a value outside its named codes through a cast, so the range is tested
    // before the table is indexed. The group is still untouched when this returns false.
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(rows)))
        return false;
    const Row& row = rows[code];
    group.AddProperty(xtp_Property(*row.alignment, xtp_Quantity(row.alignmentValue)));
    group.AddProperty(xtp_Property(*row.justified, xtp_Quantity(row.justifiedValue)));
    return true;
}

} // namespace

doc_cmdAlignObject::doc_cmdAlignObject(typ_String name, doc_DocDocument& document,
                                       doc_CursorManager& cursor, vcw_Selection& selection,
                                       doc_AlignMode mode)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_mode(mode) {}

// Works out one new position for each selected object from the centre of the first. Only the
// position along one axis is changed: ypos, with height as the size, for Horizontally, and xpos,
// with width, for Vertically.
void doc_cmdAlignObject::Prepare() {
    const bool across = m_mode == doc_AlignMode::Horizontally;
    const auto& position = across ? pk_ypos : pk_xpos;
    const auto& size = across ? pk_height : pk_width;
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    selected.First();
    if (!selected.IsDone()) {
        std::int32_t referencePosition = 0;
        std::int32_t referenceSize = 0;
        prs_GetLongByProxy(selected.GetCurrent(), position, referencePosition);
        prs_GetLongByProxy(selected.GetCurrent(), size, referenceSize);
        // A first object at 100 with size 50 gives centre 125, so an object of size 20 is placed
        // at 115. Both halves are rounded the same way, so the first object keeps its place even
        // with an odd size: 51 gives 100 + 25, then 125 - 25.
        const std::int32_t centre = referencePosition + referenceSize / 2;
        // The iterator still stands on the first object, so the reference is a target as well.
        for (; !selected.IsDone(); selected.Next()) {
            const auto object = selected.GetCurrent();
            std::int32_t objectSize = 0;
            prs_GetLongByProxy(object, size, objectSize);
            auto group = NewGroup();
            group.AddProperty(xtp_Property(position, xtp_Quantity(centre - objectSize / 2)));
            // Targets and groups grow in step: the group at a given place belongs to the target at
            // the same place.
            targets.GetIterator().Append(object);
            groups.push_back(std::move(group));
        }
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdAlignObject::Do() {
    // Targets are worked out only while none are held. A redo therefore applies the stored objects
    // and values again and does not depend on what is selected by then.
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}

doc_cmdSetJustify::doc_cmdSetJustify(typ_String name, doc_DocDocument& document,
                                     doc_CursorManager& cursor, vcw_Selection& selection,
                                     doc_Justification justification)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor),
      m_justification(justification) {}

// Looks inside each selected object for the objects to change, since the text may lie below the
// selected object itself. A code without a row leaves both lists empty.
void doc_cmdSetJustify::Prepare() {
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    auto criteria = NewGroup();
    if (JustifyProperties(static_cast<std::int32_t>(m_justification), criteria)) {
        prs_PersistentObjectIterator selected;
        m_selection.GetIterator(selected);
        for (selected.First(); !selected.IsDone(); selected.Next()) {
            // The visitor fills these two lists during Accept. They are new for each selected
            // object and are then appended to the totals, which keeps objects and groups in the
            // same order.
            prs_PersistentObjectSet found;
            std::vector<xtp_PropertyGroup> foundGroups;
            prs_FindByPropertiesVisitor visitor;
            visitor.SetCriteria(found, foundGroups);
            visitor.SetCriteriaGroup(criteria);
            selected.GetCurrent().GetObject()->Accept(visitor);
            targets.AppendAll(found.GetIterator());
            for (auto& group : foundGroups)
                groups.push_back(std::move(group));
        }
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdSetJustify::Do() {
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}

doc_cmdSetTabStops::doc_cmdSetTabStops(typ_String name, vcw_ViewContext* view,
                                       doc_DocDocument& document, vcw_Selection& selection,
                                       doc_CursorManager& cursor, std::int32_t tabRepeat,
                                       typ_ULongList tabList)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_view(view),
      m_tabRepeat(tabRepeat), m_tabList(std::move(tabList)) {}

// Takes its targets from the document's publishing container and not from the selection. The
// container comes first, followed by its children of the text type; without a container the lists
// stay empty.
void doc_cmdSetTabStops::Prepare() {
    auto group = NewGroup();
    group.AddProperty(xtp_Property(pk_tab_repeat, xtp_Quantity(m_tabRepeat)));
    group.AddProperty(xtp_Property(pk_tab_list, xtp_Quantity(m_tabList)));
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    const auto container = m_document.GetPublishingContainer();
    if (const auto containerObject = container.GetObject()) {
        targets.GetIterator().Append(container);
        // Copied, not moved, because the same group is used again for every story below.
        groups.push_back(group);
        for (auto stories = containerObject->GetChildren(); !stories.IsDone(); stories.Next()) {
            const auto story = stories.GetCurrent();
            const auto storyObject = story.GetObject();
            // Children that do not resolve or are of another type are passed over, so they get no
            // tab properties.
            if (!storyObject || storyObject->GetTypeID() != guid_PubTextType)
                continue;
            targets.GetIterator().Append(story);
            groups.push_back(group);
            if (m_view)
                doc_InvalidateWholeView(*m_view, story);
        }
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdSetTabStops::Do() {
    // The stories are gathered once, so a redo with targets held sets those same stories and does
    // not search the container again.
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}

doc_cmdMakeOriginalSize::doc_cmdMakeOriginalSize(typ_String name, doc_DocDocument& document,
                                                 doc_CursorManager& cursor,
                                                 vcw_Selection& selection)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor) {}

// Reads the original measurements from the graphic but sets the size on the site that shows it.
// Position is not among the properties, so xpos and ypos are left alone.
void doc_cmdMakeOriginalSize::Prepare() {
    std::int16_t units = 0;
    prs_GetShortByProxy(m_document.GetSettingsObject(), pk_documentunits, units);
    prs_PersistentObjectSet targets;
    std::vector<xtp_PropertyGroup> groups;
    prs_PersistentObjectIterator selected;
    m_selection.GetIterator(selected);
    for (selected.First(); !selected.IsDone(); selected.Next()) {
        const auto site = selected.GetCurrent();
        const auto siteObject = site.GetObject();
        prs_ObjectProxy content;
        // The order of the tests matters: the type is read only from a resolved site, and content
        // is used only after doc_GetSiteContent has reported a graphic.
        if (!siteObject || siteObject->GetTypeID() != guid_ItemType ||
            doc_GetSiteContent(site, content) != guid_GraphicType)
            continue;
        std::int32_t subtype = 0;
        prs_GetLongByProxy(content, pk_subtype, subtype);
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int16_t resolution = 0;
        prs_GetLongByProxy(content, pk_originalwidth, width);
        prs_GetLongByProxy(content, pk_originalheight, height);
        prs_GetShortByProxy(content, pk_resolution, resolution);
        // The resolution comes from the file; without a usable one the size stays as it is.
        if (subtype != 4 || resolution <= 0)
            continue;
        // Converts pixels to document units. With 1200 units and a resolution of 300 the factor is
        // 4, so 600 pixels become 2400. The division is done in float because integers would lose
        // the fraction: 1200 by 500 is 2.4, not 2. The final cast to an integer drops any
        // remaining fraction.
        const float factor = static_cast<float>(units) / static_cast<float>(resolution);
        auto group = NewGroup();
        group.AddProperty(xtp_Property(
            pk_width, xtp_Quantity(static_cast<std::int32_t>(static_cast<float>(width) * factor))));
        group.AddProperty(xtp_Property(pk_height, xtp_Quantity(static_cast<std::int32_t>(
                                                      static_cast<float>(height) * factor))));
        targets.GetIterator().Append(site);
        groups.push_back(std::move(group));
    }
    SetTargets(targets, std::move(groups));
}

void doc_cmdMakeOriginalSize::Do() {
    // The sizes are fixed when the targets are gathered, so a redo uses them as they are and does
    // not read the graphics again.
    if (!HasTargets())
        Prepare();
    doc_cmdSetProperties::Do();
}
