/*
 * Reorders the current page's layers, flips their flags, reveals hidden objects and switches the
 * selection's scope. The two property commands work out targets and values while no mementos are
 * held, then leave the change to doc_cmdSetProperties, so a redo applies the stored values instead
 * of deciding again. The layer move carries its state in its two indexes, which swap after each
 * run, so Do and Undo must alternate. The scope switch likewise fixes its direction on its first
 * run.
 */
#include "document/doc/layercommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// The two built-in line graphics.
const typ_GUID s_lineGraphicA("7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E");
const typ_GUID s_lineGraphicB("6a18f851-d0f7-11d2-a547-00105aaa114d");

// Visible leaves the switch for the final return, so a value outside the enumerators also yields a
// key.
const typ_String& FlagKey(doc_LayerProperty property) {
    switch (property) {
    case doc_LayerProperty::Printable:
        return pk_printable;
    case doc_LayerProperty::Locked:
        return pk_locked;
    case doc_LayerProperty::Visible:
        break;
    }
    return pk_visible;
}

} // namespace

// --- move layer ---

doc_cmdMoveLayer::doc_cmdMoveLayer(typ_String name, std::int16_t source, std::int16_t target,
                                   doc_DocDocument& document, doc_CursorManager& cursor,
                                   vcw_Selection& selection)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_target(target), m_source(source) {}

doc_cmdMoveLayer::~doc_cmdMoveLayer() = default;

// Do and Undo share this step; the direction comes only from the current order of the two indexes.
// The handle to the layer is taken before the removal, because its old index means nothing
// afterwards.
void doc_cmdMoveLayer::MoveLayer(const prs_ObjectProxy& page) {
    if (m_source == m_target)
        return;
    auto object = page.GetObject();
    const auto layer = prs_GetChildAt(page, m_source);
    // With the layer taken out, its target index is where it lands in both directions.
    object->RemoveChild(layer);
    // With layers A B C D, source 0 and target 2, the removal leaves B C D and the insertion gives
    // B C A D. After the swap, source 2 and target 0 restore A B C D.
    object->InsertChild(layer, m_target);
}

// The base call saves the cursor and selection on the first run only. Restoring them straight
// after changes nothing then, but on a redo it brings back the page that was current the first
// time, before the page is looked up.
void doc_cmdMoveLayer::Do() {
    doc_cmdSaveMementos::Do();
    RestoreCursor();
    RestoreSelection();
    const auto page = m_cursor.GetCurrent(guid_PageType);
    m_document.BeginEditObject(page);
    MoveLayer(page);
    // From here the pair describes the way back, so GetSource and GetTarget also return swapped
    // values until the next run.
    std::swap(m_source, m_target);
    m_document.DirtyObject(page);
}

void doc_cmdMoveLayer::Undo() {
    const auto page = m_cursor.GetCurrent(guid_PageType);
    m_document.BeginEditObject(page);
    MoveLayer(page);
    std::swap(m_source, m_target);
    RestoreCursor();
    RestoreSelection();
    // Balances the DirtyObject call made by Do.
    m_document.UnDirtyObject(page);
}

// --- toggle layer property ---

doc_cmdToggleLayerProperty::doc_cmdToggleLayerProperty(typ_String name, doc_DocDocument& document,
                                                       vcw_Selection& selection,
                                                       doc_CursorManager& cursor,
                                                       std::int16_t layerIndex,
                                                       doc_LayerProperty property)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_layerIndex(layerIndex),
      m_property(property) {}

doc_cmdToggleLayerProperty::~doc_cmdToggleLayerProperty() = default;

void doc_cmdToggleLayerProperty::Do() {
    // The flag is read only while there are no mementos. What gets stored is the resulting value,
    // not the act of negating, so a redo sets the same value even if the flag has changed in the
    // meantime.
    if (!HasMementos()) {
        const auto layer = prs_GetChildAt(m_cursor.GetCurrent(guid_PageType), m_layerIndex);
        bool value = false;
        prs_GetBoolByProxy(layer, FlagKey(m_property), value);
        const bool newValue = !value;
        SetSingleProperty(layer, xtp_Property(FlagKey(m_property), xtp_Quantity(newValue)));
        // Kept in a member because a redo skips this block but must clear the selection too.
        // Showing, unlocking or changing the printable flag leaves the selection alone.
        m_clearSelection = (m_property == doc_LayerProperty::Visible && !newValue) ||
                           (m_property == doc_LayerProperty::Locked && newValue);
    }
    if (m_clearSelection)
        ClearSelection();
    doc_cmdSetProperties::Do();
}

// --- toggle edit all layers ---

doc_cmdToggleEditAllLayers::doc_cmdToggleEditAllLayers(typ_String name, vcw_Selection& selection)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_selection(selection) {}

doc_cmdToggleEditAllLayers::~doc_cmdToggleEditAllLayers() = default;

void doc_cmdToggleEditAllLayers::Do() {
    // The direction is chosen once: from the page type to the layer type, and from any other type
    // to the page type. A redo repeats that direction instead of switching back.
    if (m_firstRun) {
        m_firstRun = false;
        m_previousType = m_selection.GetTypeGuid();
        m_clearSelection = m_previousType == guid_PageType;
        m_newType = m_clearSelection ? guid_LayerType : guid_PageType;
    }
    if (m_clearSelection) {
        if (auto* view = m_selection.GetViewContext())
            view->ClearSelection(true);
        else
            m_selection.Clear();
    }
    m_selection.SetTypeGuid(m_newType);
}

// Only the type is put back; a selection cleared by Do stays cleared.
void doc_cmdToggleEditAllLayers::Undo() {
    m_selection.SetTypeGuid(m_previousType);
}

// --- show all ---

doc_cmdShowAll::doc_cmdShowAll(typ_String name, doc_DocDocument& document,
                               doc_CursorManager& cursor, vcw_Selection& selection,
                               doc_ShowAllMode mode)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_mode(mode) {}

doc_cmdShowAll::~doc_cmdShowAll() = default;

// Outside the All mode a child without contents doesn't match, and contents that do not resolve
// are skipped without changing the verdict so far.
bool doc_cmdShowAll::Matches(prs_PersistentObject& child) const {
    if (m_mode == doc_ShowAllMode::All)
        return true;
    // The last content examined decides.
    bool matches = false;
    for (auto contents = child.GetChildren(); !contents.IsDone(); contents.Next()) {
        const auto content = contents.GetCurrent();
        const auto object = prs_Resolve(content);
        if (!object)
            continue;
        const typ_GUID& type = object->GetTypeID();
        if (type == guid_PubFrameType) {
            matches = m_mode == doc_ShowAllMode::TextFrames;
        } else if (type == guid_TextType) {
            matches = m_mode == doc_ShowAllMode::TitleTexts;
        } else if (type == guid_GraphicType) {
            std::int16_t graphicType = 0;
            prs_GetShort(*object, pk_graphictype, graphicType);
            // Lines are recognised by the graphic's own GUID, not by its graphic type, so a line
            // graphic of type 1 matches in the Graphics mode as well.
            const bool line =
                content.GetGUID() == s_lineGraphicA || content.GetGUID() == s_lineGraphicB;
            matches =
                (m_mode == doc_ShowAllMode::Graphics && graphicType == 1) ||
                (m_mode == doc_ShowAllMode::Shapes && (graphicType == 4 || graphicType == 5)) ||
                (m_mode == doc_ShowAllMode::Lines && line);
        } else {
            matches = false;
        }
    }
    return matches;
}

void doc_cmdShowAll::Do() {
    if (!HasMementos()) {
        prs_PersistentObjectSet targets;
        std::vector<xtp_PropertyGroup> groups;
        const auto page = m_cursor.GetCurrent(guid_PageType);
        // Only direct children of the layers are visited. A group is a candidate itself, but its
        // members are not looked up.
        for (auto layers = page.GetObject()->GetChildren(); !layers.IsDone(); layers.Next()) {
            const auto layer = layers.GetCurrent().GetObject();
            for (auto children = layer->GetChildren(); !children.IsDone(); children.Next()) {
                const auto handle = children.GetCurrent();
                const auto child = handle.GetObject();
                const typ_GUID& type = child->GetTypeID();
                if (type != guid_ItemType && type != guid_PlacementType &&
                    type != guid_RasterPlacementType)
                    continue;
                if (!Matches(*child))
                    continue;
                // Objects already visible are taken too. The targets and groups grow together, so
                // the group at an index belongs to the target at that index.
                targets.GetIterator().Append(handle);
                xtp_PropertyGroup group;
                group.AddProperty(xtp_Property(pk_visible, xtp_Quantity(true)));
                groups.push_back(std::move(group));
            }
        }
        SetTargets(targets, std::move(groups));
    }
    doc_cmdSetProperties::Do();
}
