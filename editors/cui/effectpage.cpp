/*
 * Shows the effect, cutout, outline, flip, rotation and skew values of the selected objects and
 * sends the user's changes to the command controller. Data runs in a circle: UpdateFromSelection
 * reads the selection into the controls, a handler turns a control's new state into a stored
 * value, and the controller applies it. CanEdit also records whether only text frames are
 * selected, and the later updates rely on that. The members for rows and switch states hold what
 * was last shown, so handlers can tell a real change from a repeated event.
 */
#include "editors/cui/effectpage.h"

#include "editors/cui/customstyledlg.h"
#include "editors/cui/listctrlbase.h"
#include "effects/eff/broker.h"
#include "effects/eff/texteffect.h"
#include "effects/eff/tfxdata.h"
#include "platform/os/clock.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/picture.h"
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
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>

namespace {

constexpr std::uint32_t kPresetStrip = 4039;
constexpr int kStripWidth = 12;
constexpr int kStripHeight = 10;
constexpr std::uint32_t kCustomText = 4634;
// In the order horizontal, vertical, matching the loop in OnInitDialog.
constexpr std::uint32_t kFlipIcons[] = {5889, 5890};
constexpr int kFlipIconSize = 16;
constexpr std::uint32_t kRotationLabel = 5507;
constexpr std::uint32_t kSkewLabel = 5511;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr int kSkewLimit = 80; // degrees, pi/2 * 8/9
constexpr int kRotationMax = 359;

// The outline thickness rows: string and value in hundredths of a point.
struct Outline {
    std::uint32_t text;
    std::int16_t value;
};
constexpr Outline kOutlines[] = {{4921, 0},   {4923, 25},  {4922, 50},  {4924, 75},
                                 {4925, 100}, {4926, 200}, {4927, 300}, {4928, 400}};
// Stands in for an object that holds no thickness of its own.
constexpr std::int16_t kDefaultOutline = 100;
// The selection query's answer when every object holds the value.
constexpr std::int32_t kAll = 1;

// The up-down's step after 0, 2 and 5 seconds of holding.
constexpr std::chrono::seconds kStageStart[] = {std::chrono::seconds(0), std::chrono::seconds(2),
                                                std::chrono::seconds(5)};
// Runs parallel to kStageStart: entry i is the step once that time has been held.
constexpr int kStageSteps[] = {1, 5, 15};
constexpr int kFrameStep = 90;
// A step later than this after the previous one starts a new hold.
constexpr std::chrono::milliseconds kHoldGap(500);

// Indexed by variation slot, 0 to 3.
const typ_String* const kVariationKeys[] = {
    &pk_specialeffectvariationzero, &pk_specialeffectvariationone, &pk_specialeffectvariationtwo,
    &pk_specialeffectvariationthree};

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// Reads a number stored as either a short or a long, trying the short first; missing is returned
// when the object has neither.
std::int32_t IntOf(const prs_PersistentObject& object, std::string_view key, std::int32_t missing) {
    std::int16_t shortValue = 0;
    if (prs_GetShort(object, key, shortValue))
        return shortValue;
    std::int32_t longValue = 0;
    if (prs_GetLong(object, key, longValue))
        return longValue;
    return missing;
}

bool BoolOf(const prs_PersistentObject& object, std::string_view key, bool& value) {
    return prs_GetBool(object, key, value);
}

bool IsPlacement(const prs_PersistentObject& object) {
    return object.GetTypeID() == guid_PlacementType ||
           object.GetTypeID() == guid_RasterPlacementType;
}

// Every content child is a graphic of graphic type 4, 5 or 6 or a title text. A missing
// object or child fails and logs the given text.
bool ChildrenPass(const prs_ObjectProxy& handle, const char* nullSite, const char* nullChild) {
    const auto object = prs_Resolve(handle);
    if (!object) {
        Log(nullSite);
        return false;
    }
    // An object with no children passes.
    for (auto children = object->GetChildren(); !children.IsDone(); children.Next()) {
        const auto child = prs_Resolve(children.GetCurrent());
        if (!child) {
            Log(nullChild);
            return false;
        }
        if (child->GetTypeID() == guid_TextType)
            continue;
        // A graphic without a type gets -1, which lies outside 4 to 6 and therefore fails.
        const std::int32_t type = IntOf(*child, pk_graphictype, -1);
        if (child->GetTypeID() != guid_GraphicType || type < 4 || type > 6)
            return false;
    }
    return true;
}

bool AllItemsWithChild(const prs_PrsObjSetQuery& query, const typ_GUID& child) {
    return query.AreAllOfTypeWithChild(guid_ItemType.GetString(), child.GetString());
}

} // namespace

cui_EffectPropertyPage::cui_EffectPropertyPage() : cui_ObjectPropertyPage(kTemplate) {}

cui_EffectPropertyPage::~cui_EffectPropertyPage() = default;

// The stored angle runs the opposite way to the shown one, so it is taken from a full turn: 3/2 pi
// shows as 90. An angle of 0 gives 360, which is out of range and shows as 0, as does an angle
// more than a full turn.
int cui_EffectPropertyPage::RotationDegrees(float angle) {
    const long degrees = std::lround((2.0 * kPi - angle) / kDegree);
    return degrees > kRotationMax || degrees < 0 ? 0 : static_cast<int>(degrees);
}

// The inverse of RotationDegrees, folding typed numbers outside 0 to 359 into one turn: 90 becomes
// 270 degrees in radians, and 450 gives -90, which is raised to the same 270. A shown 0 becomes 2
// pi rather than 0, and RotationDegrees shows that as 0 again.
float cui_EffectPropertyPage::RotationAngle(int degrees) {
    double angle = (360 - degrees) * kDegree;
    while (angle < 0)
        angle += 2.0 * kPi;
    while (angle > 2.0 * kPi)
        angle -= 2.0 * kPi;
    return static_cast<float>(angle);
}

// The stored skew has the opposite sign: an angle of -pi/6 shows as 30.
int cui_EffectPropertyPage::SkewDegrees(float angle) {
    return static_cast<int>(std::lround(-(angle / kDegree)));
}

// Turns shown degrees into the stored angle and holds it within 80 degrees either way. A value
// past the limit stops there, so 100 is stored as -80 degrees and shows as 80. From half a turn on
// it lands on the opposite limit, so 200 is stored as +80 degrees and shows as -80.
float cui_EffectPropertyPage::SkewAngle(int degrees) {
    const double limit = kSkewLimit * kDegree;
    double angle = -degrees * kDegree;
    if (angle > limit)
        angle = angle >= kPi ? -limit : limit;
    else if (angle < -limit)
        angle = angle <= -kPi ? limit : -limit;
    return static_cast<float>(angle);
}

// Text frames turn by quarter turns however long the button is held. Otherwise the last stage
// reached decides: after 3 seconds the step is 5, after 6 seconds it is 15.
int cui_EffectPropertyPage::RotationStep(std::chrono::steady_clock::duration held) const {
    if (m_allTextFrames)
        return kFrameStep;
    int step = kStageSteps[0];
    for (std::size_t i = 0; i < std::size(kStageStart); ++i)
        if (held >= kStageStart[i])
            step = kStageSteps[i];
    return step;
}

cui_ListCtrlBase* cui_EffectPropertyPage::GetEffectList() const {
    return dynamic_cast<cui_ListCtrlBase*>(GetControl(kEffectList));
}

// Both value hooks answer false: the controls are filled by UpdateFromSelection and read by the
// event handlers below.
bool cui_EffectPropertyPage::GetControlValue(std::string_view, xtp_Quantity&, bool) {
    return false;
}

bool cui_EffectPropertyPage::SetControlValue(std::string_view, const xtp_Quantity&) {
    return false;
}

// Answers whether the whole selection is of one kind the page can change; every test asks about
// all objects, so each kind must cover the selection by itself. It also sets m_allTextFrames,
// which RotationStep and the update methods read, so it has to run before them for a new
// selection.
bool cui_EffectPropertyPage::CanEdit(prs_PersistentObjectIterator objects) {
    const prs_PrsObjSetQuery query(objects);
    const typ_String item = guid_ItemType.GetString();
    const typ_String graphic = guid_GraphicType.GetString();
    const auto graphicsOf = [&](std::int32_t subtype) {
        return query.AreAllOfTypeWithChildProperty(item, graphic,
                                                   xtp_Property(pk_subtype, xtp_Quantity(subtype)));
    };
    // Worked out before the return statement, where a match on the text type would skip it.
    m_allTextFrames = AllItemsWithChild(query, guid_PubFrameType);
    return AllItemsWithChild(query, guid_TextType) || m_allTextFrames || graphicsOf(4) ||
           query.AreAllOfType(guid_RasterPlacementType) || graphicsOf(5) || graphicsOf(7);
}

void cui_EffectPropertyPage::OnInitDialog() {
    m_selectedRow = -1;
    FillEffectList();
    FillOutlineList();
    ui_Panel& window = *GetWindow();
    if (auto* spin = dynamic_cast<wxSpinButton*>(window.GetControl(kRotationSpin)))
        spin->SetRange(0, kRotationMax);
    if (auto* spin = dynamic_cast<wxSpinButton*>(window.GetControl(kSkewSpin)))
        spin->SetRange(-kSkewLimit, kSkewLimit);
    for (int i = 0; i < 2; ++i)
        if (auto* button =
                dynamic_cast<wxAnyButton*>(window.GetControl(i ? kVertFlip : kFlipHorz))) {
            const wxImage icon = ui_LoadIcon(kFlipIcons[i], kFlipIconSize);
            // Without a usable icon the button keeps the face the template gave it.
            if (icon.IsOk())
                button->SetBitmap(wxBitmap(icon));
        }
    // The list stays disabled until UpdateCutout finds a selection that can take an effect.
    Enable(kEffectList, false);

    window.Bind(wxEVT_LISTBOX, &cui_EffectPropertyPage::OnRowChanged, this,
                ui_ToWindowId(kEffectList));
    window.Bind(wxEVT_BUTTON, &cui_EffectPropertyPage::OnCustomize, this,
                ui_ToWindowId(kCustomize));
    for (const std::uint32_t id : {kCutout, kKeepInFrame})
        window.Bind(wxEVT_CHECKBOX, &cui_EffectPropertyPage::OnSwitchClicked, this,
                    ui_ToWindowId(id));
    for (const std::uint32_t id : {kFlipHorz, kVertFlip})
        window.Bind(wxEVT_TOGGLEBUTTON, &cui_EffectPropertyPage::OnSwitchClicked, this,
                    ui_ToWindowId(id));
    window.Bind(wxEVT_CHOICE, &cui_EffectPropertyPage::OnOutlineChosen, this,
                ui_ToWindowId(kOutlineList));
    window.Bind(wxEVT_TEXT, &cui_EffectPropertyPage::OnRotationChanged, this,
                ui_ToWindowId(kRotationEdit));
    window.Bind(wxEVT_TEXT, &cui_EffectPropertyPage::OnSkewChanged, this, ui_ToWindowId(kSkewEdit));
    for (const std::uint32_t id : {kRotationSpin, kSkewSpin}) {
        window.Bind(wxEVT_SPIN_UP, &cui_EffectPropertyPage::OnSpin, this, ui_ToWindowId(id));
        window.Bind(wxEVT_SPIN_DOWN, &cui_EffectPropertyPage::OnSpin, this, ui_ToWindowId(id));
    }
    // Mouse events do not travel up to the parent window, so this one is bound on the spin control
    // itself.
    if (wxWindow* spin = window.GetControl(kRotationSpin))
        spin->Bind(wxEVT_LEFT_UP, &cui_EffectPropertyPage::OnSpinReleased, this);
}

// Row 0 "Custom", then every preset of every text effect in the broker's order. Without the
// broker the list stays empty; a class that cannot be made is logged and skipped.
void cui_EffectPropertyPage::FillEffectList() {
    // The presets and the list rows are rebuilt together, because preset i belongs to row i + 1.
    m_presets.clear();
    cui_ListCtrlBase* list = GetEffectList();
    if (!list)
        return;
    list->DeleteAllItems();
    list->SetupList(kPresetStrip, 8, kStripWidth, kStripHeight, *wxWHITE, false, true);
    try {
        auto* broker = dynamic_cast<eff_EffectBroker*>(
            aim_addin::Instance().FindFactory(guid_TextEffectBroker.GetString()));
        if (!broker) {
            Log("cui_EffectPropertyPage: the text effect broker is not registered");
            return;
        }
        // Must be the first row: ShowRecord and ApplyRow treat row 0 as m_custom.
        list->AppendItem(ui_LoadText(kCustomText), 0);
        for (const typ_String& text : broker->ListEffects()) {
            const auto* effect = dynamic_cast<const eff_TextEffect*>(broker->CreateEffect(text));
            if (!effect) {
                Log("cui_EffectPropertyPage: no text effect " + text);
                continue;
            }
            const std::size_t first = m_presets.size();
            for (const auto& preset : effect->GetPresets()) {
                list->AppendItem(preset->GetText(0), preset->GetPresetId());
                m_presets.push_back({text, preset->GetVariations()});
            }
            // Gives the Custom row something to apply before any custom style has been made. The
            // test ensures that front() has an element.
            if (first < m_presets.size())
                m_custom = m_presets.front();
        }
    } catch (const std::exception& error) {
        // Rows added before the failure stay in the list.
        Log(std::string("cui_EffectPropertyPage: the text effects cannot be listed: ") +
            error.what());
    }
}

// The page's own rows replace any items the template gave the list.
void cui_EffectPropertyPage::FillOutlineList() {
    auto* choice = dynamic_cast<wxChoice*>(GetControl(kOutlineList));
    if (!choice)
        return;
    choice->Clear();
    // Rows follow the table's order, so a row number serves directly as an index into kOutlines.
    for (const Outline& row : kOutlines)
        choice->Append(ui_Shown(ui_LoadText(row.text)));
}

void cui_EffectPropertyPage::OnObjectChanged(prs_PersistentObject*) {
    UpdateFromSelection();
}

// Refills every control from the current selection. CanEdit comes before the six updates because
// they depend on m_allTextFrames.
void cui_EffectPropertyPage::UpdateFromSelection() {
    // Without this label the page's controls are not there to be filled.
    if (!GetControl(kOutlineLabel))
        return;
    m_reloading = true;
    prs_PersistentObjectIterator objects;
    GetSelection(objects);
    prs_PrsObjSetQuery selection(objects);
    // For an empty selection CanEdit is not called and m_allTextFrames keeps its former value, so
    // the updates look at editable before they use it.
    const bool editable = selection.IsNotEmpty() && CanEdit(objects);
    UpdateCustomizeButton(selection, editable);
    UpdateCutout(selection, editable);
    UpdateLineSize(selection, editable);
    UpdateControlState(selection, editable);
    UpdateSpinButtonState(selection, editable);
    UpdateEffectList(selection, editable);
    m_reloading = false;
}

void cui_EffectPropertyPage::Enable(std::uint32_t id, bool enable) {
    if (wxWindow* control = GetControl(id))
        control->Enable(enable);
}

// Shows a wxCheckBoxState on either kind of control. A toggle button has only two looks, so the
// undetermined state appears as not pressed.
void cui_EffectPropertyPage::SetCheck(std::uint32_t id, int state) {
    wxWindow* control = GetControl(id);
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        box->Set3StateValue(static_cast<wxCheckBoxState>(state));
    else if (auto* button = dynamic_cast<wxToggleButton*>(control))
        button->SetValue(state == wxCHK_CHECKED);
}

void cui_EffectPropertyPage::UpdateCustomizeButton(prs_PrsObjSetQuery& selection, bool editable) {
    // Customizing works on exactly one object, whose children must all be of the accepted kinds.
    bool enable = editable && selection.GetCount() == 1;
    if (enable)
        enable = ChildrenPass(selection.GetCurrent(),
                              "cui_EffectPropertyPage::UpdateCustomizeButton(...) -- encountered "
                              "a null site",
                              "cui_EffectPropertyPage::UpdateCustomizeButton(...) -- encountered "
                              "a null resource");
    Enable(kCustomize, enable);
}

void cui_EffectPropertyPage::UpdateCutout(prs_PrsObjSetQuery& selection, bool editable) {
    // n counts the objects, j those that hold a cutout value, k those that are cut out, and i
    // those that are cut out or whose children pass.
    int n = 0, j = 0, i = 0, k = 0;
    if (editable) {
        prs_PersistentObjectIterator objects;
        GetSelection(objects);
        for (objects.First(); !objects.IsDone(); objects.Next()) {
            ++n;
            const auto object = prs_Resolve(objects.GetCurrent());
            bool cutout = false;
            if (!object || !BoolOf(*object, pk_cutout, cutout))
                continue;
            ++j;
            if (cutout)
                ++k;
            // An object already cut out counts whatever its children are, so its cutout can still
            // be switched off.
            if (cutout || ChildrenPass(objects.GetCurrent(), "", ""))
                ++i;
        }
    }
    (void)selection;
    // Every object must pass both tests. With three objects that hold the value, one cut out and
    // two with passing children, n, j and i are all 3 and the controls are enabled; a fourth
    // without the value makes n 4 and j 3, which disables them.
    const bool enable = n > 0 && n == j && j == i;
    Enable(kCutout, enable);
    Enable(kEffectList, enable);
    // One object that is cut out is enough to check the box, so a mixed selection shows as
    // checked.
    m_cutout = k > 0 ? wxCHK_CHECKED : wxCHK_UNCHECKED;
    SetCheck(kCutout, m_cutout);
}

// Offers the outline list only when every selected object's children pass, and selects a row only
// when all objects share a thickness found in the table.
void cui_EffectPropertyPage::UpdateLineSize(prs_PrsObjSetQuery& selection, bool editable) {
    bool enable = editable && selection.IsNotEmpty();
    prs_PersistentObjectIterator objects;
    GetSelection(objects);
    for (objects.First(); enable && !objects.IsDone(); objects.Next())
        enable = ChildrenPass(objects.GetCurrent(),
                              " cui_EffectPropertyPage::UpdateLineSize(...) - The selection "
                              "contains a NULL resource, disabling line size",
                              " cui_EffectPropertyPage::UpdateLineSize(...) - The selection "
                              "contains a NULL resource, disabling line size");
    int row = -1;
    if (enable) {
        std::int32_t value = kDefaultOutline;
        std::shared_ptr<prs_PersistentObject> last;
        // The last object supplies the candidate; HasPropertyValue then tells whether the whole
        // selection agrees with it.
        for (objects.First(); !objects.IsDone(); objects.Next())
            last = prs_Resolve(objects.GetCurrent());
        if (last)
            value = IntOf(*last, pk_outlinethickness, kDefaultOutline);
        const xtp_Property shared(pk_outlinethickness,
                                  xtp_Quantity(static_cast<std::int16_t>(value)));
        // A shared 50 selects row 2. A mixed selection, or a shared value outside the table such
        // as 150, leaves row at -1: the list is enabled but shows no choice.
        if (selection.HasPropertyValue(shared) == kAll)
            for (std::size_t r = 0; r < std::size(kOutlines); ++r)
                if (kOutlines[r].value == value)
                    row = static_cast<int>(r);
    }
    // Kept so that OnOutlineChosen can ignore a choice of the row already shown.
    m_outlineRow = row;
    if (auto* choice = dynamic_cast<wxChoice*>(GetControl(kOutlineList)))
        choice->SetSelection(row);
    Enable(kOutlineLabel, enable);
    Enable(kOutlineList, enable);
}

// Sets the two flips and the keep-in-frame switch. For an editable selection a switch is pressed
// only when all objects hold true. A single placement that the page cannot otherwise edit still
// gets its flips.
void cui_EffectPropertyPage::UpdateControlState(prs_PrsObjSetQuery& selection, bool editable) {
    struct Switch {
        std::uint32_t id;
        const typ_String* key;
        int* state;
    };
    const Switch switches[] = {{kFlipHorz, &pk_fliphorz, &m_flipHorz},
                               {kVertFlip, &pk_vertflip, &m_vertFlip},
                               {kKeepInFrame, &pk_keepinframe, &m_keepInFrame}};
    const auto first = prs_Resolve(selection.GetCurrent());
    const bool single = selection.GetCount() == 1;
    for (const Switch& s : switches) {
        bool pressed = false;
        bool enable = false;
        if (editable) {
            pressed = selection.HasPropertyValue(xtp_Property(*s.key, xtp_Quantity(true))) == kAll;
            enable = !m_allTextFrames;
        } else if (s.id != kKeepInFrame && single && first && IsPlacement(*first)) {
            enable = true;
            BoolOf(*first, *s.key, pressed);
        }
        // Replaces the enabling worked out above, so for this switch the current object's children
        // decide and m_allTextFrames plays no part.
        if (s.id == kKeepInFrame)
            enable = editable && ChildrenPass(selection.GetCurrent(),
                                              "cui_EffectPropertyPage::UpdateControlState(..) - "
                                              "Encountered a null site object",
                                              "cui_EffectPropertyPage::UpdateControlState(..) - "
                                              "Encountered a null resource object");
        *s.state = pressed ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        SetCheck(s.id, *s.state);
        Enable(s.id, enable);
    }
    // Both flips are enabled under the same conditions, so the horizontal one speaks for the
    // label.
    const wxWindow* flip = GetControl(kFlipHorz);
    Enable(kFlipLabel, flip && flip->IsEnabled());
}

void cui_EffectPropertyPage::ShowNumber(std::uint32_t editId, std::uint32_t spinId, int value) {
    // ChangeValue raises no text event, whereas SetValue would run OnRotationChanged or
    // OnSkewChanged and send the number straight back to the selection.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(editId)))
        edit->ChangeValue(std::to_string(value));
    if (auto* spin = dynamic_cast<wxSpinButton*>(GetControl(spinId)))
        spin->SetValue(value);
}

// Reads the leading whole number: "45x" gives 45. Empty text or a lone "-" answers false and
// leaves value untouched, so a half-typed entry sends nothing.
bool cui_EffectPropertyPage::EditNumber(std::uint32_t id, int& value) const {
    const auto* edit = dynamic_cast<const wxTextCtrl*>(GetControl(id));
    if (!edit)
        return false;
    const std::string text = edit->GetValue().ToStdString();
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str())
        return false;
    value = static_cast<int>(number);
    return true;
}

// Fills the rotation and skew fields from the current object. A field that does not apply is
// disabled and shows 0.
void cui_EffectPropertyPage::UpdateSpinButtonState(prs_PrsObjSetQuery& selection, bool editable) {
    const auto first = prs_Resolve(selection.GetCurrent());
    bool rotation = false;
    int degrees = 0;
    if (editable || selection.GetCount() == 1) {
        if (!first)
            Log("cui_EffectPropertyPage::UpdateSpinButtonState(..) - Encounter a null focus site "
                "object");
        float angle = 0;
        // A selection that is not editable still shows its rotation when it is a single placement.
        // Without a stored angle the field stays disabled.
        if (first && (editable || IsPlacement(*first)) &&
            prs_GetFloatByProxy(selection.GetCurrent(), pk_rotationangle, angle)) {
            degrees = RotationDegrees(angle);
            rotation = true;
        }
    }
    ShowNumber(kRotationEdit, kRotationSpin, degrees);
    for (const std::uint32_t id : {kRotationLabel, kRotationEdit, kRotationSpin})
        Enable(id, rotation);

    bool skew = editable && !m_allTextFrames;
    const typ_String canSkew = pk_canskew;
    prs_PersistentObjectIterator objects;
    GetSelection(objects);
    // One object that cannot be skewed disables the field for the whole selection.
    for (objects.First(); skew && !objects.IsDone(); objects.Next()) {
        const auto object = prs_Resolve(objects.GetCurrent());
        bool can = false;
        // Only the low four bits of the placement type matter: 0x10 passes and 0x12 does not. A
        // missing type counts as 0 and passes.
        skew = object && BoolOf(*object, canSkew, can) && can &&
               (IntOf(*object, pk_placementtype, 0) & 0xF) == 0;
    }
    int skewDegrees = 0;
    float angle = 0;
    // A missing skew angle leaves 0 showing, but the field stays enabled.
    if (skew && prs_GetFloatByProxy(selection.GetCurrent(), pk_skewangle, angle))
        skewDegrees = SkewDegrees(angle);
    ShowNumber(kSkewEdit, kSkewSpin, skewDegrees);
    for (const std::uint32_t id : {kSkewLabel, kSkewEdit, kSkewSpin})
        Enable(id, skew);
}

// Selects the row for the effect that all objects share, comparing the effect id and then the four
// variations. If any of them differs, or the selection cannot take effects, no row is selected.
void cui_EffectPropertyPage::UpdateEffectList(prs_PrsObjSetQuery& selection, bool editable) {
    cui_ListCtrlBase* list = GetEffectList();
    if (!list)
        return;
    if (editable && !m_allTextFrames) {
        const auto first = prs_Resolve(selection.GetCurrent());
        typ_String id;
        bool shared =
            first && prs_GetString(*first, pk_specialeffectid, id) &&
            selection.HasPropertyValue(xtp_Property(pk_specialeffectid, xtp_Quantity(id))) == kAll;
        Record record{id, {}};
        for (int slot = 0; shared && slot < 4; ++slot) {
            // A missing variation reads as -1, so objects that all lack the slot still agree.
            const std::int32_t value = IntOf(*first, *kVariationKeys[slot], -1);
            record.variations.Set(slot, value);
            prs_PersistentObjectIterator objects;
            GetSelection(objects);
            for (objects.First(); shared && !objects.IsDone(); objects.Next()) {
                const auto object = prs_Resolve(objects.GetCurrent());
                shared = object && IntOf(*object, *kVariationKeys[slot], -1) == value;
            }
        }
        if (shared) {
            // When Custom is the selected row it stays selected, even if the shared effect equals
            // a preset; the record is only stored as the new custom one.
            if (m_selectedRow == 0) {
                m_custom = record;
                list->SelectItem(0);
            } else {
                ShowRecord(record);
            }
            return;
        }
    }
    list->ClearSelection();
    m_selectedRow = -1;
}

// Finds the row for a record: a match at m_presets[4] selects row 5. Without a match the record
// becomes m_custom and row 0 is selected, so that ApplyRow(m_selectedRow) sends this same record
// afterwards.
void cui_EffectPropertyPage::ShowRecord(const Record& record) {
    const typ_GUID id(record.effectId);
    int row = 0;
    // The ids are compared as GUID values rather than as text, and the first matching preset wins.
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (typ_GUID(m_presets[i].effectId) == id && m_presets[i].variations == record.variations) {
            row = static_cast<int>(i) + 1;
            break;
        }
    if (row == 0)
        m_custom = record;
    m_selectedRow = row;
    if (cui_ListCtrlBase* list = GetEffectList())
        list->SelectItem(row);
}

void cui_EffectPropertyPage::ApplyRow(int row) {
    // The row must lie between 0 and the number of presets; at() throws for anything else,
    // including -1.
    const Record& record = row == 0 ? m_custom : m_presets.at(static_cast<std::size_t>(row - 1));
    prs_PersistentObjectIterator objects;
    doc_CommandController* controller = GetCommandController();
    if (GetViewContext() && controller && GetSelection(objects) && objects.GetCount() > 0 &&
        CanEdit(objects))
        controller->SetSpecialEffect(record.effectId, record.variations);
}

void cui_EffectPropertyPage::OnRowChanged(wxCommandEvent& event) {
    const int row = event.GetSelection();
    // A row already selected is ignored, so a repeated event does not send the command twice.
    if (row < 0 || row > static_cast<int>(m_presets.size()) || row == m_selectedRow)
        return;
    // Stored before the command is sent, so that a refresh caused by the change finds the new row.
    m_selectedRow = row;
    const ui_WaitCursor wait;
    ApplyRow(row);
}

// Leaves result untouched unless the dialog ends with OK.
bool cui_EffectPropertyPage::RunCustomizeDialog(Record& result) {
    CCustomStyleDlg dialog(GetViewContext(), GetWindow());
    if (dialog.DoModal() != wxID_OK)
        return false;
    result.effectId = dialog.GetSpecialFxId().GetString();
    result.variations = dialog.GetVariations();
    return true;
}

void cui_EffectPropertyPage::OnCustomize(wxCommandEvent&) {
    prs_PersistentObjectIterator objects;
    if (!GetSelection(objects) || objects.GetCount() == 0 || !CanEdit(objects))
        return;
    Record result;
    if (!RunCustomizeDialog(result))
        return;
    // Has to come before ApplyRow, because it sets both m_selectedRow and, for a style that
    // matches no preset, m_custom.
    ShowRecord(result);
    const ui_WaitCursor wait;
    ApplyRow(m_selectedRow);
}

// One handler for four switches, picked by window id. The new state comes from the stored one, not
// from the control.
void cui_EffectPropertyPage::OnSwitchClicked(wxCommandEvent& event) {
    struct Switch {
        std::uint32_t id;
        const typ_String* key;
        int* state;
        // The controller method that carries out this switch.
        bool (doc_CommandController::*send)(bool);
    };
    const Switch switches[] = {
        {kCutout, &pk_cutout, &m_cutout, &doc_CommandController::SetCutout},
        {kFlipHorz, &pk_fliphorz, &m_flipHorz, &doc_CommandController::SetFlipHorz},
        {kVertFlip, &pk_vertflip, &m_vertFlip, &doc_CommandController::SetVertFlip},
        {kKeepInFrame, &pk_keepinframe, &m_keepInFrame, &doc_CommandController::SetKeepInFrame}};
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    for (const Switch& s : switches) {
        if (s.id != id)
            continue;
        // A box in its third state becomes checked.
        const bool state = *s.state != wxCHK_CHECKED;
        *s.state = state ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        // Writes the stored state back over whatever look the click gave the control.
        SetCheck(id, *s.state);
        doc_CommandController* controller = nullptr;
        // No command is sent when the selection already holds the new state.
        if (GetController(controller) && SelectionDiffers(*s.key, xtp_Quantity(state)))
            (controller->*(s.send))(state);
    }
}

void cui_EffectPropertyPage::OnOutlineChosen(wxCommandEvent& event) {
    const int row = event.GetSelection();
    if (row < 0 || row >= static_cast<int>(std::size(kOutlines)) || row == m_outlineRow)
        return;
    m_outlineRow = row;
    // The range test above makes this index valid, and the value is already in hundredths of a
    // point.
    const std::int16_t value = kOutlines[static_cast<std::size_t>(row)].value;
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_outlinethickness, xtp_Quantity(value)))
        controller->SetOutlineThickness(value);
}

void cui_EffectPropertyPage::SendRotation(int degrees) {
    // The comparison below is made on the stored angle, so the degrees are converted first.
    const float angle = RotationAngle(degrees);
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_rotationangle, xtp_Quantity(angle)))
        controller->SetRotationAngle(angle);
}

// Runs at each change of the text, so typing 120 passes through 1 and 12 on the way.
void cui_EffectPropertyPage::OnRotationChanged(wxCommandEvent&) {
    int degrees = 0;
    doc_CommandController* controller = GetCommandController();
    if (IsUpdating() || !EditNumber(kRotationEdit, degrees) || !controller)
        return;
    bool textMode = false;
    // In text mode the angle goes to the nearest quarter turn: 40 becomes 0, while 45 and 50
    // become 90. The text in the edit is left as typed.
    if (controller->IsTextModeSelection(textMode) && textMode)
        degrees = static_cast<int>(std::lround(degrees / 90.0)) * 90;
    SendRotation(degrees);
}

void cui_EffectPropertyPage::SendSkew(int degrees) {
    prs_PersistentObjectIterator objects;
    if (!GetSelection(objects) || objects.GetCount() == 0 || !CanEdit(objects))
        return;
    bool can = false;
    // The current object must allow skewing; a missing value counts as not allowed.
    if (!prs_GetBoolByProxy(objects.GetCurrent(), pk_canskew, can) || !can)
        return;
    const float angle = SkewAngle(degrees);
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_skewangle, xtp_Quantity(angle)))
        controller->SetSkewAngle(angle);
}

void cui_EffectPropertyPage::OnSkewChanged(wxCommandEvent&) {
    int degrees = 0;
    if (!IsUpdating() && EditNumber(kSkewEdit, degrees))
        SendSkew(degrees);
}

// The up-downs wrap at their limits; the rotation's step grows while it is held. The new
// position is written into the edit and sent.
void cui_EffectPropertyPage::OnSpin(wxSpinEvent& event) {
    // Stops the control from moving by itself, since ShowNumber sets the position worked out here.
    event.Veto();
    const bool rotation = ui_FromWindowId(event.GetId()) == kRotationSpin;
    const std::uint32_t editId = rotation ? kRotationEdit : kSkewEdit;
    const std::uint32_t spinId = rotation ? kRotationSpin : kSkewSpin;
    const int direction = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    int position = 0;
    // The step starts from the number in the edit, which may have been typed; the control's own
    // position serves only when the edit holds no number.
    if (!EditNumber(editId, position))
        if (const auto* spin = dynamic_cast<const wxSpinButton*>(GetControl(spinId)))
            position = spin->GetValue();
    if (rotation) {
        const auto now = os_SteadyNow();
        // The first step of a hold starts the clock, so it has been held for 0 seconds and moves
        // by 1. Later steps measure from that same start for as long as they follow one another
        // within the gap.
        if (!m_lastStep || now - *m_lastStep > kHoldGap || !m_holdStart)
            m_holdStart = now;
        m_lastStep = now;
        const int step = RotationStep(now - *m_holdStart);
        // Adding 360 after the first remainder is needed because % keeps the sign in C++: 0 down
        // by 1 gives -1 and then 359, and 350 up by 15 gives 5.
        position = ((position + direction * step) % 360 + 360) % 360;
    } else {
        position += direction;
        // One step beyond a limit goes to the other end, so 80 up gives -80.
        if (position > kSkewLimit)
            position = -kSkewLimit;
        else if (position < -kSkewLimit)
            position = kSkewLimit;
    }
    // Because this raises no text event, the value has to be sent explicitly below.
    ShowNumber(editId, spinId, position);
    if (rotation)
        SendRotation(position);
    else
        SendSkew(position);
}

// Forgets the hold, so that pressing again at once starts from the smallest step even within the
// gap.
void cui_EffectPropertyPage::OnSpinReleased(wxMouseEvent& event) {
    m_lastStep.reset();
    m_holdStart.reset();
    // Lets the spin control handle the release itself as well.
    event.Skip();
}
