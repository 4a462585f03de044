/*
 * Lets the user set colour effects on the selected objects through one property page with two
 * faces, one for ordinary colour effects and one for raster adjustments. GetColorMode checks the
 * selection and picks the face; UpdateFromSelection shows and enables it, and OnObjectChanged then
 * loads the values from the selection. User events go the other way: a handler checks the
 * selection again, compares the new value with it and calls a doc_CommandController setter only
 * when they differ. The constant tables drive both lists, and m_colorIds and m_rasterIds hold the
 * GUID text of each row, so a list row, its table entry and its id must share one index.
 */
#include "editors/cui/colorpage.h"

#include "editors/cui/customcolordlg.h"
#include "editors/cui/listctrlbase.h"
#include "effects/eff/broker.h"
#include "effects/eff/coloreffect.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/text.h"

#include "document/doc/commandcontroller.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <tuple>

namespace {

// Colour effects in list order: name string, first group of the GUID, picture in strip 4037.
// Every GUID but the custom one's ends in kColorGuidTail.
constexpr const char* kColorGuidTail = "-c1a5-11d2-b40d-00105a272d2a";
constexpr int kCustomRow = 1;
// The picture is stored because it does not follow the row: row 2 shows picture 19, for instance.
struct ColorRow {
    std::uint32_t name;
    std::uint32_t first;
    int picture;
};
constexpr ColorRow kColorRows[] = {
    {4633, 0x6571ff21, 0},  {4634, 0xb21086e2, 1},  {4635, 0x6571ff34, 19},
    {4636, 0x6571ff32, 17}, {4637, 0x6571ff26, 6},  {4638, 0x6571ff27, 7},
    {4639, 0x6571ff31, 16}, {4640, 0x6571ff3b, 26}, {4641, 0x6571ff40, 32},
    {4642, 0x6571ff2b, 10}, {4643, 0x6571ff48, 40}, {4644, 0x6571ff43, 35},
    {4645, 0x6571ff2c, 11}, {4646, 0x6571ff25, 5},  {4647, 0x6571ff24, 4},
    {4648, 0x6571ff23, 3},  {4649, 0x6571ff46, 38}, {4650, 0x6571ff42, 34},
    {4651, 0x6571ff33, 18}, {4652, 0x6571ff2f, 14}, {4653, 0x6571ff3d, 29},
    {4654, 0x6571ff3a, 25}, {4655, 0x6571ff2e, 13}, {4656, 0x6571ff36, 21},
    {4657, 0x6571ff2a, 9},  {4658, 0x6571ff35, 20}, {4659, 0x6571ff37, 22},
    {4660, 0x6571ff4a, 42}, {4661, 0x6571ff4c, 44}, {4662, 0x6571ff4b, 43},
    {4663, 0x6571ff4d, 45}, {4664, 0x6571ff47, 39}, {4665, 0x6571ff3e, 30},
    {4666, 0x6571ff3c, 28}, {4667, 0x6571ff3f, 31}, {4668, 0x6571ff30, 15},
    {4669, 0x6571ff41, 33}, {4670, 0x6571ff22, 2},  {4671, 0x6571ff2d, 12},
};

// Raster adjustments in list order; row i's GUID is 2B85A16i-2B55-11d3-84B0-00105A0A7029 and
// its picture is i in strip 4040.
using RasterSetter = bool (doc_CommandController::*)(std::int16_t);
// One adjustment as the first slider edits it: key is the property read and compared, send the
// setter that writes the same property, so the two must match. low, high and tick shape the
// slider, and label is the string id of the text beside it.
struct RasterRow {
    std::uint32_t name;
    const typ_String* key;
    int low;
    int high;
    int tick;
    std::uint32_t label;
    RasterSetter send;
};
// The index of a row has meaning beyond list order: it supplies the last digit of the GUID and the
// picture, and it is compared with kIntensityRow and kGammaRow, so moving a row changes all of
// these. Rows 0 to 9 use up the single digit; a row 10 would print a first group of nine
// characters instead of eight.
const RasterRow kRasterRows[] = {
    {4882, &pk_rasterbrightness, -100, 100, 20, 4977, &doc_CommandController::SetRasterBrightness},
    {4883, &pk_rastercontrast, -100, 100, 20, 4977, &doc_CommandController::SetRasterContrast},
    {4884, &pk_rasterhue, -355, 355, 50, 4978, &doc_CommandController::SetRasterHue},
    {4885, &pk_rastersaturation, -100, 100, 20, 4977,
     &doc_CommandController::SetRasterSaturation},
    {4886, &pk_rastergammacorrect, 1, 499, 50, 4979, &doc_CommandController::SetRasterGamma},
    {4887, &pk_rasterlowintensitydetect, 0, 255, 20, 4980,
     &doc_CommandController::SetRasterLowIntensity},
    {4888, &pk_rasterhistocontrast, -100, 100, 20, 4982,
     &doc_CommandController::SetRasterHistoContrast},
    {4889, &pk_rastersolarize, 0, 255, 20, 4983, &doc_CommandController::SetRasterSolarize},
    {4890, &pk_rasterposterize, 0, 64, 10, 4984, &doc_CommandController::SetRasterPosterize},
    {4891, &pk_rastermosaic, 0, 64, 10, 4982, &doc_CommandController::SetRasterMosaic},
};
// The second parameter of intensity detection.
constexpr int kHighLow = 0, kHighHigh = 255, kHighTick = 20;
constexpr std::uint32_t kHighLabel = 4981;

constexpr std::uint32_t kColorStrip = 4037;
constexpr std::uint32_t kRasterStrip = 4040;
// Used for the lightness slider of the colour face, and for the first raster slider until a row
// gives it a range of its own.
constexpr int kLightnessLow = -100, kLightnessHigh = 100, kLightnessTick = 10;

// As a 16-bit value this is -32768. Both operands of the & in CanEdit widen to int with their
// sign, so the test is still nonzero exactly when bit 15 of the placement is set.
constexpr std::int16_t kPlacementLocked = static_cast<std::int16_t>(0x8000); // bit 15
// Lifts the refusal that bit 15 causes; see the last test in CanEdit.
constexpr std::int16_t kPlacementBit13 = 0x2000;

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// The custom row takes its GUID from guid_ColorEffect since it does not share the tail. For the
// others 0x6571ff21 gives "6571ff21-c1a5-11d2-b40d-00105a272d2a", 36 characters and a terminator
// in the 40 available. Both ways end in GetString, so the ids have the form that typ_GUID writes.
typ_String ColorGuid(const ColorRow& row) {
    if (row.first == 0xb21086e2)
        return guid_ColorEffect.GetString();
    char text[40];
    std::snprintf(text, sizeof text, "%08x%s", row.first, kColorGuidTail);
    return typ_GUID(text).GetString();
}

// Row 3 gives "2B85A163-2B55-11d3-84B0-00105A0A7029". The row must be a single digit.
typ_String RasterGuid(int row) {
    char text[40];
    std::snprintf(text, sizeof text, "2B85A16%d-2B55-11d3-84B0-00105A0A7029", row);
    return typ_GUID(text).GetString();
}

// The content of an object of that type whose first child is of the child type, or null.
std::shared_ptr<prs_PersistentObject> ContentOf(const prs_ObjectProxy& handle, const typ_GUID& type,
                                  const typ_GUID& childType) {
    const auto object = prs_Resolve(handle);
    if (!object || object->GetTypeID() != type)
        return nullptr;
    // Only child 0 is looked at; an object whose matching content comes later counts as having
    // none.
    auto content = prs_Resolve(prs_GetChildAt(handle, 0));
    return content && content->GetTypeID() == childType ? content : nullptr;
}

// False too when the graphic has no readable subtype, so an unknown graphic is never taken for a
// colourable one.
bool IsGraphicOf(const prs_ObjectProxy& handle, const typ_GUID& type, std::int32_t subtype) {
    const auto graphic = ContentOf(handle, type, guid_GraphicType);
    std::int32_t value = 0;
    return graphic && prs_GetLong(*graphic, pk_subtype, value) && value == subtype;
}

template <class Test>
bool All(prs_PersistentObjectIterator objects, Test test) {
    // Stops at the first object that fails. An empty set passes every test, which is why CanEdit
    // turns away an empty selection before it gets here.
    for (objects.First(); !objects.IsDone(); objects.Next())
        if (!test(objects.GetCurrent()))
            return false;
    return true;
}

// Null in two cases: the broker is not registered, which is logged, or what it creates is not an
// eff_ColorEffect, which is not. GetColorMode treats either as a selection without a colour face.
eff_ColorEffect* CustomColorEffect() {
    auto* broker = dynamic_cast<eff_EffectBroker*>(
        aim_addin::Instance().FindFactory(guid_ColorEffectBroker.GetString()));
    if (!broker) {
        Log("cui_ColorPropertyPage: the colour effect broker is not registered");
        return nullptr;
    }
    return dynamic_cast<eff_ColorEffect*>(broker->CreateEffect(guid_ColorEffect.GetString()));
}

// The row whose GUID equals the text; row 0 for a GUID the list does not have.
int RowOf(const std::vector<typ_String>& ids, const typ_String& text) {
    // Compares parsed GUIDs and not their text, so the spelling stored in the document need not
    // match that of the list.
    const typ_GUID id(text);
    const auto row =
        std::ranges::find_if(ids, [&](const typ_String& other) { return typ_GUID(other) == id; });
    if (row == ids.end()) {
        Log("cui_ColorPropertyPage: no effect " + text + ", the first row is selected");
        return 0;
    }
    return static_cast<int>(row - ids.begin());
}

} // namespace

cui_ColorPropertyPage::cui_ColorPropertyPage() : cui_ObjectPropertyPage(kTemplate) {}

cui_ColorPropertyPage::~cui_ColorPropertyPage() = default;

// Null when the control does not exist or is of another class; the callers test for it.
cui_ListCtrlBase* cui_ColorPropertyPage::GetColorList() const {
    return dynamic_cast<cui_ListCtrlBase*>(GetControl(kColorList));
}

cui_ListCtrlBase* cui_ColorPropertyPage::GetRasterList() const {
    return dynamic_cast<cui_ListCtrlBase*>(GetControl(kRasterList));
}

// True when the whole selection is of one colourable kind and no object is locked. Each kind must
// hold for every object, so a text item together with a graphic of subtype 4 is refused although
// either alone would pass. As a side effect it sets m_allTextFrames, which EnableColorFace reads
// later.
bool cui_ColorPropertyPage::CanEdit(prs_PersistentObjectIterator objects) {
    // Cleared before the early return, so an empty selection does not keep the answer of the one
    // before.
    m_allTextFrames = false;
    if (objects.GetCount() == 0)
        return false;
    // The predicate holds the GUID by reference, as the one below does, so the GUID has to outlive
    // the call of All.
    const auto itemOf = [](const typ_GUID& child) {
        return [&child](const prs_ObjectProxy& handle) {
            return ContentOf(handle, guid_ItemType, child) != nullptr;
        };
    };
    const auto graphicOf = [](const typ_GUID& type, std::int32_t subtype) {
        return [&type, subtype](const prs_ObjectProxy& handle) {
            return IsGraphicOf(handle, type, subtype);
        };
    };
    m_allTextFrames = All(objects, itemOf(guid_PubFrameType));
    const bool colourable = All(objects, itemOf(guid_TextType)) ||
                            All(objects, graphicOf(guid_ItemType, 4)) ||
                            All(objects, graphicOf(guid_RasterPlacementType, 4)) ||
                            All(objects, graphicOf(guid_ItemType, 5)) ||
                            All(objects, graphicOf(guid_ItemType, 7)) || m_allTextFrames;
    // An object without a readable placement type passes. A placement of 0x8000 is refused, while
    // 0xA000 passes because bit 13 is set as well.
    return colourable && All(objects, [](const prs_ObjectProxy& handle) {
               std::int16_t placement = 0;
               return !prs_GetShortByProxy(handle, pk_placementtype, placement) ||
                      !(placement & kPlacementLocked) || (placement & kPlacementBit13);
           });
}

// On false no face applies and raster has not been set. Only the first object is asked, which is
// enough because CanEdit has just made sure that all are of one kind.
bool cui_ColorPropertyPage::GetColorMode(bool& raster) {
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection) || !CanEdit(selection))
        return false;
    eff_ColorEffect* custom = CustomColorEffect();
    selection.First();
    const auto first = prs_Resolve(selection.GetCurrent());
    if (!custom || !first)
        return false;
    // The custom effect leaves raster placements and raster graphics inactive: their colours are
    // the picture's own.
    custom->BindToSite(*first);
    raster = custom->IsInactive();
    return true;
}

// False means the key is not one of this page's. The check boxes are answered from m_reversed and
// m_background and not from the controls, since a click alters a box before the page has accepted
// it.
bool cui_ColorPropertyPage::GetControlValue(std::string_view key, xtp_Quantity& value,
                                            bool invert) {
    if (key == pk_reversecolors || key == pk_fillbackground) {
        const int state = key == pk_reversecolors ? m_reversed : m_background;
        // Only wxCHK_CHECKED counts as on. With invert the answer is the opposite: a checked box
        // gives false, an unchecked one true.
        value = xtp_Quantity((state == wxCHK_CHECKED) != invert);
        return true;
    }
    if (key == pk_colorlightness) {
        const auto* slider = dynamic_cast<wxSlider*>(GetControl(kLightness));
        value = xtp_Quantity(static_cast<std::int16_t>(slider ? slider->GetValue() : 0));
        return true;
    }
    if (key == pk_coloreffectid || key == pk_rastereffectid) {
        const bool color = key == pk_coloreffectid;
        const cui_ListCtrlBase* list = color ? GetColorList() : GetRasterList();
        const auto& ids = color ? m_colorIds : m_rasterIds;
        // Without a list or a selected row the value is an empty string.
        const int row = list ? list->GetSelectedIndex() : -1;
        value = xtp_Quantity(row >= 0 && row < static_cast<int>(ids.size())
                                 ? ids[static_cast<std::size_t>(row)]
                                 : typ_String());
        return true;
    }
    return false;
}

// Changes the page alone; nothing is sent to the document. Setting a wxCheckBox or wxSlider from
// code raises no event, so this does not come back through the click and scroll handlers.
bool cui_ColorPropertyPage::SetControlValue(std::string_view key, const xtp_Quantity& value) {
    if (key == pk_reversecolors || key == pk_fillbackground) {
        bool state = false;
        value.GetBool(state);
        const bool reversed = key == pk_reversecolors;
        (reversed ? m_reversed : m_background) = state ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        if (auto* box = dynamic_cast<wxCheckBox*>(GetControl(reversed ? kReversed : kBackground)))
            box->Set3StateValue(state ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        return true;
    }
    if (key == pk_colorlightness) {
        std::int16_t lightness = 0;
        value.GetShort(lightness);
        if (auto* slider = dynamic_cast<wxSlider*>(GetControl(kLightness)))
            slider->SetValue(lightness);
        return true;
    }
    if (key == pk_coloreffectid || key == pk_rastereffectid) {
        const bool color = key == pk_coloreffectid;
        typ_String text;
        value.GetString(text);
        // RowOf never returns -1, so a GUID missing from the list selects the first row; clearing
        // the selection is left to OnObjectChanged.
        if (cui_ListCtrlBase* list = color ? GetColorList() : GetRasterList())
            list->SelectItem(RowOf(color ? m_colorIds : m_rasterIds, text));
        return true;
    }
    return false;
}

// Fills the lists, then starts on the colour face with its list disabled until UpdateFromSelection
// finds objects that can be coloured. The handlers can be bound on the panel because these events
// are command events, which wxWidgets passes up to the parent.
void cui_ColorPropertyPage::OnInitDialog() {
    FillLists();
    ShowFace(true, false);
    if (cui_ListCtrlBase* list = GetColorList())
        list->Disable();
    ui_Panel& window = *GetWindow();
    window.Bind(wxEVT_BUTTON, &cui_ColorPropertyPage::OnCustomize, this, ui_ToWindowId(kCustomize));
    window.Bind(wxEVT_BUTTON, &cui_ColorPropertyPage::OnResetClicked, this,
                ui_ToWindowId(kReset));
    for (const std::uint32_t id : {kBackground, kReversed})
        window.Bind(wxEVT_CHECKBOX, &cui_ColorPropertyPage::OnCheckClicked, this,
                    ui_ToWindowId(id));
    window.Bind(wxEVT_LISTBOX, &cui_ColorPropertyPage::OnColorRow, this, ui_ToWindowId(kColorList));
    window.Bind(wxEVT_LISTBOX, &cui_ColorPropertyPage::OnRasterRow, this,
                ui_ToWindowId(kRasterList));
    // All three sliders share OnScroll, which tells them apart by id. One gesture can raise
    // several of these events, such as a thumb release followed by a change, so OnScroll compares
    // with the selection before each send.
    for (const std::uint32_t id : {kLightness, kSlider1, kSlider2})
        for (const wxEventType type :
             {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
              wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
              wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
            window.Bind(wxEventTypeTag<wxScrollEvent>(type), &cui_ColorPropertyPage::OnScroll,
                        this, ui_ToWindowId(id));
    for (const std::uint32_t id : {kLightness, kSlider1, kSlider2})
        if (auto* slider = dynamic_cast<wxSlider*>(GetControl(id))) {
            slider->SetLineSize(1);
            slider->SetPageSize(10);
        }
}

// Clears the ids along with the rows so that a second call cannot leave them out of step. When a
// list control is missing its ids stay empty, and the range checks on the ids then fail for every
// row.
void cui_ColorPropertyPage::FillLists() {
    m_colorIds.clear();
    m_rasterIds.clear();
    if (cui_ListCtrlBase* list = GetRasterList()) {
        list->DeleteAllItems();
        list->SetupList(kRasterStrip, 8, 12, 12, *wxWHITE, false, false);
        for (int row = 0; row < static_cast<int>(std::size(kRasterRows)); ++row) {
            list->AppendItem(ui_LoadText(kRasterRows[row].name), row);
            m_rasterIds.push_back(RasterGuid(row));
        }
    }
    if (cui_ListCtrlBase* list = GetColorList()) {
        list->DeleteAllItems();
        list->SetupList(kColorStrip, 8, 11, 8, *wxWHITE, false, false);
        for (const ColorRow& row : kColorRows) {
            list->AppendItem(ui_LoadText(row.name), row.picture);
            m_colorIds.push_back(ColorGuid(row));
        }
    }
}

// Only shows and hides; enabling is separate. Turning the raster face on also shows the second
// parameter row, so ShowSecondRow has to be called afterwards to hide it.
void cui_ColorPropertyPage::ShowFace(bool color, bool raster) {
    for (const std::uint32_t id : {kColorList, kCustomize, kBackground, kReversed, kLighter,
                                   kDarker, kLightness, kLightnessEdit})
        if (wxWindow* control = GetControl(id))
            control->Show(color);
    for (const std::uint32_t id :
         {kRasterList, kLabel1, kSlider1, kEdit1, kLabel2, kSlider2, kEdit2, kReset})
        if (wxWindow* control = GetControl(id))
            control->Show(raster);
}

// The second row serves intensity detection alone, the one adjustment with two values.
void cui_ColorPropertyPage::ShowSecondRow(bool show) {
    for (const std::uint32_t id : {kLabel2, kSlider2, kEdit2})
        if (wxWindow* control = GetControl(id))
            control->Show(show);
}

// Relies on m_allTextFrames from the latest CanEdit, so GetColorMode must have run for the current
// selection first.
void cui_ColorPropertyPage::EnableColorFace(bool enable) {
    const auto set = [this](std::uint32_t id, bool on) {
        if (wxWindow* control = GetControl(id))
            control->Enable(on);
    };
    set(kColorList, enable);
    set(kBackground, enable);
    // Text frames keep the effect list and the background box but get neither reversal nor
    // lightness.
    for (const std::uint32_t id : {kReversed, kLightness, kLighter, kDarker})
        set(id, enable && !m_allTextFrames);
    set(kLightnessEdit, false);
    // Customizing needs exactly one selected object, while the other controls work on several.
    prs_PersistentObjectIterator selection;
    set(kCustomize, enable && GetSelection(selection) && selection.GetCount() == 1);
}

void cui_ColorPropertyPage::EnableRasterFace(bool enable) {
    for (const std::uint32_t id : {kRasterList, kSlider1, kSlider2, kLabel1, kLabel2, kReset})
        if (wxWindow* control = GetControl(id))
            control->Enable(enable);
    // The edits only display what SetText writes, so they stay disabled even while the face is
    // enabled.
    for (const std::uint32_t id : {kEdit1, kEdit2})
        if (wxWindow* control = GetControl(id))
            control->Disable();
}

// Without the colour list there are no controls to update. When the selection cannot be coloured,
// both faces are disabled but the visible one stays, still showing its last values, because
// OnObjectChanged returns early too.
void cui_ColorPropertyPage::UpdateFromSelection() {
    if (!GetControl(kColorList))
        return;
    bool raster = false;
    const bool colourable = GetColorMode(raster);
    if (wxWindow* options = GetControl(kOptions))
        options->Enable(colourable);
    if (colourable) {
        ShowFace(!raster, raster);
        EnableColorFace(!raster);
        EnableRasterFace(raster);
    } else {
        EnableColorFace(false);
        EnableRasterFace(false);
    }
    // Comes after ShowFace, which has just shown the second parameter row; this call hides it
    // again unless intensity detection is selected.
    OnObjectChanged(nullptr);
}

// Takes UTF-8 and serves edits and labels alike; an id that is neither is ignored. ChangeValue,
// unlike SetValue, raises no text event.
void cui_ColorPropertyPage::SetText(std::uint32_t id, const std::string& text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(id)))
        edit->ChangeValue(wxString::FromUTF8(text));
    else if (auto* label = dynamic_cast<wxStaticText*>(GetControl(id)))
        label->SetLabel(wxString::FromUTF8(text));
}

void cui_ColorPropertyPage::SetSlider(std::uint32_t slider, std::uint32_t edit, int low, int high,
                                      int tick, int value) {
    if (auto* control = dynamic_cast<wxSlider*>(GetControl(slider))) {
        // The range goes first because a value set under the old range could be cut to it: going
        // from 0..64 to 1..499, a value of 100 would stop at 64.
        control->SetRange(low, high);
        control->SetTickFreq(tick);
        control->SetValue(value);
    }
    SetText(edit, std::to_string(value));
}

// Leaves the slider and edit as they are unless the query answers exactly 1 for the property and
// the current object's value can be read.
void cui_ColorPropertyPage::ShowLightness(std::uint32_t slider, std::uint32_t edit) {
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection))
        return;
    const prs_PrsObjSetQuery query(selection);
    std::int16_t value = 0;
    if (query.HasProperty(pk_colorlightness) == 1 &&
        prs_GetShortByProxy(query.GetCurrent(), pk_colorlightness, value))
        SetSlider(slider, edit, kLightnessLow, kLightnessHigh, kLightnessTick, value);
}

// The argument is ignored and the whole selection is read again, which is why UpdateFromSelection
// can pass null.
void cui_ColorPropertyPage::OnObjectChanged(prs_PersistentObject*) {
    bool raster = false;
    prs_PersistentObjectIterator selection;
    if (!GetColorMode(raster) || !GetSelection(selection))
        return;
    const prs_PrsObjSetQuery query(selection);
    const typ_String& idKey = raster ? pk_rastereffectid : pk_coloreffectid;
    xtp_Quantity id;
    const auto first = prs_Resolve(query.GetCurrent());
    // True only when the objects agree on the effect and the first one yields its id; otherwise
    // the list selection is cleared so that no row speaks for a mixed selection.
    const bool uniform = query.IsPropertyUniform(idKey) == 1 && first &&
                         first->GetQuantity(idKey, id);
    // Blanks the raster parameters beforehand because SetUpParameters returns without touching
    // them when no row is selected.
    if (raster) {
        ShowSecondRow(false);
        SetText(kLabel1, "");
    }
    if (uniform)
        RefreshControl(idKey, id);
    else if (cui_ListCtrlBase* list = raster ? GetRasterList() : GetColorList())
        list->ClearSelection();
    if (raster) {
        // The order matters: the first slider gets the lightness to begin with, and
        // SetUpParameters overwrites it with the adjustment's own range and value when a row is
        // selected.
        ShowLightness(kSlider1, kEdit1);
        SetUpParameters();
        return;
    }
    ShowLightness(kLightness, kLightnessEdit);
    // A box is checked only when the query answers exactly 1 for the value true; any other answer
    // leaves it unchecked.
    for (const typ_String* key : {&pk_fillbackground, &pk_reversecolors})
        SetControlValue(*key, xtp_Quantity(query.HasPropertyValue(
                                               xtp_Property(*key, xtp_Quantity(true))) == 1));
}

// Fits the sliders to the selected raster row. The values come from the first object, so with
// differing objects the sliders show that one's. Needs the list selection to be in place already.
void cui_ColorPropertyPage::SetUpParameters() {
    prs_PersistentObjectIterator selection;
    const cui_ListCtrlBase* list = GetRasterList();
    const int row = list ? list->GetSelectedIndex() : -1;
    if (!GetViewContext() || !GetSelection(selection) || !CanEdit(selection) || row < 0 ||
        row >= static_cast<int>(std::size(kRasterRows)))
        return;
    // Hidden first because the row selected before may have been intensity detection.
    ShowSecondRow(false);
    selection.First();
    const prs_ObjectProxy first = selection.GetCurrent();
    const RasterRow& entry = kRasterRows[row];
    std::int16_t value = 0;
    prs_GetShortByProxy(first, *entry.key, value);
    SetSlider(kSlider1, kEdit1, entry.low, entry.high, entry.tick, value);
    SetText(kLabel1, ui_LoadText(entry.label));
    if (row != kIntensityRow)
        return;
    ShowSecondRow(true);
    std::int16_t high = 0;
    prs_GetShortByProxy(first, pk_rasterhighintensitydetect, high);
    SetSlider(kSlider2, kEdit2, kHighLow, kHighHigh, kHighTick, high);
    SetText(kLabel2, ui_LoadText(kHighLabel));
}

void cui_ColorPropertyPage::OnCheckClicked(wxCommandEvent& event) {
    const bool reversed = ui_FromWindowId(event.GetId()) == kReversed;
    const typ_String& key = reversed ? pk_reversecolors : pk_fillbackground;
    // The box does not change by itself: it shows the page's state until the page turns it.
    if (auto* box = dynamic_cast<wxCheckBox*>(GetControl(reversed ? kReversed : kBackground)))
        box->Set3StateValue(static_cast<wxCheckBoxState>(reversed ? m_reversed : m_background));
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection) || !CanEdit(selection))
        return;
    xtp_Quantity state;
    // Hands back the new value in state. As the box was put back above, a selection that cannot be
    // edited leaves it as it was before the click.
    ToggleControlValue(key, state);
    bool value = false;
    state.GetBool(value);
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(key, state)) {
        if (reversed)
            controller->SetReverseColors(value);
        else
            controller->SetFillBackground(value);
    }
}

// Turns the row into its GUID text and sends that. A list box can report -1 when nothing is
// selected, hence the lower bound.
void cui_ColorPropertyPage::OnColorRow(wxCommandEvent& event) {
    const int row = event.GetSelection();
    prs_PersistentObjectIterator selection;
    if (row < 0 || row >= static_cast<int>(m_colorIds.size()) || !GetSelection(selection) ||
        !CanEdit(selection))
        return;
    // Stays in force until the handler returns, so it covers the command as well.
    const ui_WaitCursor wait;
    const typ_String& text = m_colorIds[static_cast<std::size_t>(row)];
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_coloreffectid, xtp_Quantity(text)))
        controller->SetColorEffect(text);
}

void cui_ColorPropertyPage::OnRasterRow(wxCommandEvent& event) {
    const int row = event.GetSelection();
    prs_PersistentObjectIterator selection;
    if (row < 0 || row >= static_cast<int>(m_rasterIds.size()) || !GetSelection(selection) ||
        !CanEdit(selection))
        return;
    const ui_WaitCursor wait;
    // Done before the effect is sent, and even if it is not sent because the selection has it
    // already: the sliders must take on the range and label of the row just chosen.
    SetUpParameters();
    const typ_String& text = m_rasterIds[static_cast<std::size_t>(row)];
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_rastereffectid, xtp_Quantity(text)))
        controller->SetRasterEffect(text);
}

// Edits follow the thumb; values are sent when it is released or the track is clicked.
void cui_ColorPropertyPage::OnScroll(wxScrollEvent& event) {
    // Lets the slider's further handling of the event go on.
    event.Skip();
    bool raster = false;
    if (!GetColorMode(raster))
        return;
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    const auto* slider = dynamic_cast<wxSlider*>(GetControl(id));
    if (!slider)
        return;
    // Fits 16 bits: the widest ranges in use are -355..355 and 1..499.
    const auto position = static_cast<std::int16_t>(slider->GetValue());
    const bool tracking = event.GetEventType() == wxEVT_SCROLL_THUMBTRACK;
    doc_CommandController* controller = nullptr;
    // While the thumb is dragged nothing is sent, so a drag does not produce a command for each
    // step. The setter is a member pointer, which lets the table rows and the fixed keys share
    // this path.
    const auto send = [&](const typ_String& key, RasterSetter setter) {
        if (!tracking && GetController(controller) &&
            SelectionDiffers(key, xtp_Quantity(position)))
            (controller->*setter)(position);
    };
    if (!raster) {
        if (id != kLightness)
            return;
        SetText(kLightnessEdit, std::to_string(position));
        send(pk_colorlightness, &doc_CommandController::SetColorLightness);
        return;
    }
    const cui_ListCtrlBase* list = GetRasterList();
    const int row = list ? list->GetSelectedIndex() : -1;
    // Example: with the gamma row selected and the thumb released at 150, the edit shows 150 and
    // SetRasterGamma(150) is called if the selection has another value. Without a selected row
    // only the edit changes.
    if (id == kSlider1) {
        SetText(kEdit1, std::to_string(position));
        if (row >= 0 && row < static_cast<int>(std::size(kRasterRows)))
            send(*kRasterRows[row].key, kRasterRows[row].send);
    } else if (id == kSlider2) {
        SetText(kEdit2, std::to_string(position));
        // The second slider has a property behind it only for intensity detection; for another row
        // the number is shown but not sent.
        if (row == kIntensityRow)
            send(pk_rasterhighintensitydetect, &doc_CommandController::SetRasterHighIntensity);
    }
}

// Resets the document through the controller, then sets the sliders and edits directly instead of
// reading the values back. Setting the sliders raises no scroll event, so OnScroll sends nothing
// further.
void cui_ColorPropertyPage::OnReset() {
    doc_CommandController* controller = nullptr;
    if (!GetController(controller))
        return;
    controller->ResetRasterSettings();
    const cui_ListCtrlBase* list = GetRasterList();
    // Gamma goes to 100 because its range begins at 1, so 0 would lie outside it.
    const int first = list && list->GetSelectedIndex() == kGammaRow ? 100 : 0;
    for (const auto& [slider, edit, value] :
         {std::tuple{kSlider1, kEdit1, first}, std::tuple{kSlider2, kEdit2, 0}}) {
        if (auto* control = dynamic_cast<wxSlider*>(GetControl(slider))) {
            control->SetValue(value);
            control->Refresh();
        }
        SetText(edit, std::to_string(value));
    }
}

void cui_ColorPropertyPage::OnResetClicked(wxCommandEvent&) {
    OnReset();
}

// The view is checked first because the dialog takes it by reference.
void cui_ColorPropertyPage::OnCustomize(wxCommandEvent&) {
    prs_PersistentObjectIterator selection;
    vcw_ViewContext* view = GetViewContext();
    if (!view || !GetSelection(selection) || !CanEdit(selection))
        return;
    {
        // The inner block destroys the dialog before the page is refreshed. The result of DoModal
        // is not used, so the page reads the selection again however the dialog was closed.
        CCustomColorDlg dialog(*view, GetWindow());
        dialog.DoModal();
    }
    UpdateFromSelection();
}
