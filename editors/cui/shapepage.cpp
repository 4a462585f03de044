/*
 * Fills a list with the registered shape effects and keeps it and three frame-shape buttons in
 * step with the selected items. A change of selection enables or disables the controls and then
 * reads the values to show from the selection; a click goes the other way, through the command
 * controller. Control values travel by property key: the shape as GUID text looked up by row
 * number in m_shapeIds, the frame shape as an index from 0 to 2. The list rows and m_shapeIds must
 * therefore be filled together and in the same order.
 */
#include "editors/cui/shapepage.h"

#include "editors/cui/listctrlbase.h"
#include "effects/eff/broker.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/picture.h"

#include "document/doc/commandcontroller.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <wx/tglbtn.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kFrameGroup = 5490;
// The frame-shape buttons in radio order: rectangle, clockwise arc, counter-clockwise arc.
constexpr std::uint32_t kFrameButtons[] = {5522, 5520, 5519};
// Matched by position with kFrameButtons: OnInitDialog puts icon i on button i, so both arrays
// must change together.
constexpr std::uint32_t kFrameIcons[] = {5932, 5934, 5933};
constexpr int kFrameIconWidth = 58; // the icons' own size is 58 x 30
constexpr int kButtonPadding = 20;  // the toolkit's border and padding around a button's picture

constexpr std::uint32_t kShapeStrip = 4038;
constexpr int kStripWidth = 11;
constexpr int kStripHeight = 8;

// Pictures of the shape effects by the first group of their GUID; the rest of every shape GUID
// is kShapeGuidTail.
constexpr const char* kShapeGuidTail = "-c1a5-11d2-b40d-00105a272d2a";
struct ShapePicture {
    std::uint32_t first;
    int picture;
};
// The picture can't be worked out from the GUID by subtraction: 0x6571ff62 has picture 20 but
// 0x6571ff63 has 22, and 0x6571ff65 and 0x6571ff66 take 25 and 24.
constexpr ShapePicture kShapePictures[] = {
    {0x6571ff4e, 0},  {0x6571ff4f, 1},  {0x6571ff50, 2},  {0x6571ff51, 3},  {0x6571ff52, 4},
    {0x6571ff53, 5},  {0x6571ff54, 6},  {0x6571ff55, 7},  {0x6571ff56, 8},  {0x6571ff57, 9},
    {0x6571ff58, 10}, {0x6571ff59, 11}, {0x6571ff5a, 12}, {0x6571ff5b, 13}, {0x6571ff5c, 14},
    {0x6571ff5d, 15}, {0x6571ff5e, 16}, {0x6571ff5f, 17}, {0x6571ff60, 18}, {0x6571ff61, 19},
    {0x6571ff62, 20}, {0x6571ff63, 22}, {0x6571ff64, 23}, {0x6571ff65, 25}, {0x6571ff66, 24},
    {0x6571ff67, 27}, {0x6571ff68, 28}, {0x6571ff69, 29}, {0x6571ff6a, 30}, {0x6571ff6b, 31},
    {0x6571ff6c, 32}, {0x6571ff6d, 33}, {0x6571ff6e, 34},
};

// Negative as a 16-bit value, so it widens to int with the upper bits set. The & test still holds:
// a placement with bit 15 set gives a nonzero result and one without it gives 0.
constexpr std::int16_t kPlacementLocked = static_cast<std::int16_t>(0x8000); // bit 15
constexpr std::int16_t kPlacementBit12 = 0x1000;
constexpr std::int32_t kRasterSubtype = 4;

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

eff_EffectBroker* ShapeBroker() {
    return dynamic_cast<eff_EffectBroker*>(
        aim_addin::Instance().FindFactory(guid_ShapeEffectBroker.GetString()));
}

bool IsEditableItem(const prs_ObjectProxy& handle) {
    const auto item = prs_Resolve(handle);
    if (!item || item->GetTypeID() != guid_ItemType)
        return false;
    std::int16_t placement = 0;
    // Bit 12 lifts the lock of bit 15: a placement of 0x8001 is refused, while 0x9001 goes on to
    // the content tests. An item whose placement can't be read counts as not locked.
    if (prs_GetShort(*item, pk_placementtype, placement) && (placement & kPlacementLocked) &&
        !(placement & kPlacementBit12))
        return false;
    const auto content = prs_Resolve(prs_GetChildAt(handle, 0));
    // An item without content has nothing that could rule it out.
    if (!content)
        return true;
    if (content->GetTypeID() == guid_PubFrameType)
        return false;
    std::int32_t subtype = 0;
    // A graphic whose subtype can't be read stays editable; only a subtype read as 4 refuses it.
    return !(content->GetTypeID() == guid_GraphicType &&
             prs_GetLong(*content, pk_subtype, subtype) && subtype == kRasterSubtype);
}

} // namespace

cui_ShapePropertyPage::cui_ShapePropertyPage() : cui_ObjectPropertyPage(kTemplate) {}

cui_ShapePropertyPage::~cui_ShapePropertyPage() = default;

int cui_ShapePropertyPage::GetShapePicture(std::string_view guidText) {
    const typ_GUID id(guidText);
    for (const ShapePicture& entry : kShapePictures) {
        // Eight hex digits and the 28 characters of the tail make 36, so 40 bytes hold the text
        // and its terminator.
        char text[40];
        std::snprintf(text, sizeof text, "%08x%s", entry.first, kShapeGuidTail);
        if (typ_GUID(text) == id)
            return entry.picture;
    }
    // This is also the picture of the table's first shape, so the result alone doesn't tell a
    // caller that the GUID was unknown.
    return 0;
}

cui_ListCtrlBase* cui_ShapePropertyPage::GetShapeList() const {
    return dynamic_cast<cui_ListCtrlBase*>(GetControl(kShapeList));
}

bool cui_ShapePropertyPage::CanEdit(prs_PersistentObjectIterator objects) {
    if (objects.GetCount() == 0)
        return false;
    // One refused item makes the whole selection uneditable, because a command applies to the
    // selection as a whole.
    for (objects.First(); !objects.IsDone(); objects.Next())
        if (!IsEditableItem(objects.GetCurrent()))
            return false;
    return true;
}

// Reads the buttons into m_frameShape. With no button down the loop changes nothing and the index
// last shown or read is returned.
std::int16_t cui_ShapePropertyPage::GetFrameShape() {
    for (std::int16_t i = 0; i < 3; ++i)
        if (const auto* button = dynamic_cast<wxToggleButton*>(GetControl(kFrameButtons[i]));
            button && button->GetValue())
            m_frameShape = i;
    return m_frameShape;
}

// An index outside 0 to 2 raises all three buttons but is still stored, so GetFrameShape can
// return it later.
void cui_ShapePropertyPage::ShowFrameShape(std::int16_t index) {
    m_frameShape = index;
    for (std::int16_t i = 0; i < 3; ++i)
        if (auto* button = dynamic_cast<wxToggleButton*>(GetControl(kFrameButtons[i])))
            button->SetValue(i == index);
}

// The result tells whether the key belongs to this page, not whether a value was found: with no
// row selected the shape is an empty string and the result is still true.
bool cui_ShapePropertyPage::GetControlValue(std::string_view key, xtp_Quantity& value, bool) {
    if (key == pk_shapeeffectid) {
        const cui_ListCtrlBase* list = GetShapeList();
        const int row = list ? list->GetSelectedIndex() : -1;
        value = xtp_Quantity(row >= 0 && row < static_cast<int>(m_shapeIds.size())
                                 ? m_shapeIds[static_cast<std::size_t>(row)]
                                 : typ_String());
        return true;
    }
    if (key == pk_placementtype) {
        value = xtp_Quantity(GetFrameShape());
        return true;
    }
    return false;
}

bool cui_ShapePropertyPage::SetControlValue(std::string_view key, const xtp_Quantity& value) {
    if (key == pk_shapeeffectid) {
        cui_ListCtrlBase* list = GetShapeList();
        if (!list)
            return true;
        typ_String text;
        value.GetString(text);
        const typ_GUID id(text);
        // The texts are parsed before comparing, so the property's text need not match the list's
        // character for character.
        const auto row = std::ranges::find_if(
            m_shapeIds, [&](const typ_String& shape) { return typ_GUID(shape) == id; });
        if (row == m_shapeIds.end()) {
            // Project data may name a shape no registered effect has.
            if (!text.empty())
                Log("cui_ShapePropertyPage: no shape effect " + text);
            list->ClearSelection();
        } else {
            list->SelectItem(static_cast<int>(row - m_shapeIds.begin()));
        }
        return true;
    }
    if (key == pk_placementtype) {
        std::int16_t index = 0;
        value.GetShort(index);
        ShowFrameShape(index);
        return true;
    }
    return false;
}

void cui_ShapePropertyPage::OnInitDialog() {
    FillList();
    ui_Panel& window = *GetWindow();
    for (int i = 0; i < 3; ++i)
        if (auto* button = dynamic_cast<wxAnyButton*>(window.GetControl(kFrameButtons[i]))) {
            wxImage icon = ui_LoadIcon(kFrameIcons[i], kFrameIconWidth);
            // The picture fits the button, keeping its proportions.
            const int width = std::min(kFrameIconWidth, button->GetSize().x - kButtonPadding);
            // Icons are only made smaller. A button 60 wide leaves 60 - 20 = 40, so an icon of 58
            // x 30 becomes 40 x 20 (30 * 40 / 58, rounded down). Multiplying before dividing keeps
            // the integer ratio from dropping to 0.
            if (icon.IsOk() && width > 0 && width < icon.GetWidth())
                icon.Rescale(width, icon.GetHeight() * width / icon.GetWidth(),
                             wxIMAGE_QUALITY_HIGH);
            if (icon.IsOk())
                button->SetBitmap(wxBitmap(icon));
            // Command events travel up from the button to the panel, so the handler is bound there
            // and limited to this button's id.
            window.Bind(wxEVT_TOGGLEBUTTON, &cui_ShapePropertyPage::OnFrameShapeClicked, this,
                        button->GetId());
        }
    window.Bind(wxEVT_LISTBOX, &cui_ShapePropertyPage::OnRowSelected, this,
                ui_ToWindowId(kShapeList));
}

// One row per shape effect in the broker's order. Without the broker the list stays empty.
void cui_ShapePropertyPage::FillList() {
    // Cleared before the check for the list, so no ids are left without rows.
    m_shapeIds.clear();
    cui_ListCtrlBase* list = GetShapeList();
    if (!list)
        return;
    list->DeleteAllItems();
    list->SetupList(kShapeStrip, 8, kStripWidth, kStripHeight, *wxWHITE, false, true);
    // The list stays disabled until UpdateFromSelection finds an editable selection.
    list->Disable();
    eff_EffectBroker* broker = ShapeBroker();
    if (!broker) {
        Log("cui_ShapePropertyPage: the shape effect broker is not registered");
        return;
    }
    for (const typ_String& text : broker->ListEffects()) {
        const aim_base* effect = broker->CreateEffect(text);
        if (!effect) {
            Log("cui_ShapePropertyPage: no shape effect " + text);
            // A skipped effect adds neither an id nor a row, which keeps row n at m_shapeIds[n].
            continue;
        }
        m_shapeIds.push_back(effect->GetId().GetString());
        list->AppendItem(effect->GetName(), GetShapePicture(text));
    }
}

void cui_ShapePropertyPage::UpdateFromSelection() {
    // Without the frame group on the page there is nothing to update.
    if (!GetControl(kFrameGroup))
        return;
    prs_PersistentObjectIterator selection;
    const bool enable = GetSelection(selection) && CanEdit(selection);
    for (const std::uint32_t id : {kShapeList, kFrameGroup, kFrameButtons[0], kFrameButtons[1],
                                   kFrameButtons[2]})
        if (wxWindow* control = GetControl(id))
            control->Enable(enable);
    // The argument is ignored there; the values are read from the selection again, so null will
    // do.
    OnObjectChanged(nullptr);
}

void cui_ShapePropertyPage::OnObjectChanged(prs_PersistentObject*) {
    prs_PrsObjSetQuery query;
    if (!GetEditableSelection(query))
        return;
    const typ_String item = guid_ItemType.GetString();
    const auto first = prs_Resolve(query.GetCurrent());
    xtp_Quantity shape;
    // The first object's shape is shown only when the count for that value is exactly 1; otherwise
    // no row is selected.
    if (first && first->GetQuantity(pk_shapeeffectid, shape) &&
        query.CountTypeWithValue(item, xtp_Property(pk_shapeeffectid, shape)) == 1)
        RefreshControl(pk_shapeeffectid, shape);
    else if (cui_ListCtrlBase* list = GetShapeList())
        list->ClearSelection();
    std::int16_t placement = 0;
    // The count uses the whole placement, flags included, but the buttons get only its low four
    // bits: 0x9001 & 0xF is 1, the clockwise arc. If the test fails, the buttons keep their state.
    if (first && prs_GetShort(*first, pk_placementtype, placement) &&
        query.CountTypeWithValue(item,
                                 xtp_Property(pk_placementtype, xtp_Quantity(placement))) == 1)
        RefreshControl(pk_placementtype, xtp_Quantity(static_cast<std::int16_t>(placement & 0xF)));
}

void cui_ShapePropertyPage::OnRowSelected(wxCommandEvent& event) {
    const int row = event.GetSelection();
    if (row < 0 || row >= static_cast<int>(m_shapeIds.size()))
        return;
    const ui_WaitCursor wait;
    const typ_String& text = m_shapeIds[static_cast<std::size_t>(row)];
    doc_CommandController* controller = nullptr;
    // Choosing a row makes a command only if SelectionDiffers reports a difference, so no command
    // is made for a shape already in place.
    if (GetController(controller) && SelectionDiffers(pk_shapeeffectid, xtp_Quantity(text)))
        controller->SetShapeEffect(text);
}

// Every click makes the command, the chosen shape clicked again too.
void cui_ShapePropertyPage::OnFrameShapeClicked(wxCommandEvent&) {
    const std::int16_t index = GetFrameShape();
    // m_frameShape may hold a low placement value above 2 from ShowFrameShape; without this check
    // it would index past kFrameButtons.
    if (index < 0 || index > 2)
        return;
    if (doc_CommandController* controller = GetCommandController())
        controller->ChangePlacementType(index);
    if (wxWindow* button = GetControl(kFrameButtons[index]))
        button->SetFocus();
}
