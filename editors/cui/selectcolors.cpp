/*
 * Runs a colour sheet of two palette pages and a custom page that report to one owner. A pick on a
 * page updates that page's m_color and goes to the owner's ColorChosen, if there is an owner;
 * SetColor works the other way and shows a given colour on the pages. Page controls are made on a
 * page's first activation, so SetColor and the palette pages test IsActivated before they touch
 * them. On the custom page m_values holds the six numbers: typing changes them after a delay,
 * picks in the picture or hue bar at once.
 */
#include "editors/cui/selectcolors.h"

#include "editors/cui/colorcombo.h"
#include "editors/cui/colorcontrols.h"
#include "editors/cui/hslcolor.h"
#include "platform/res/module.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/timer.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kCaption = 4520;    // "Select Colors"
constexpr std::uint32_t kCustomName = 4519; // "Custom Color"
constexpr std::uint32_t kCombo = 5316;
constexpr std::uint32_t kFirstEdit = 5321; // edits 5321, 5323, ... each with its up-down after it
constexpr std::uint32_t kPicture = 5333;
constexpr std::uint32_t kHueBar = 5334;
constexpr int kFieldTimeoutMs = 1500;
// Indexed by CCustomColors::Field, so the order must stay red, green, blue, hue, saturation,
// luminosity.
constexpr unsigned kFieldMaximum[] = {255, 255, 255, 359, 100, 100};
constexpr int kButtonGap = 8; // pixels between OK and Cancel of the narrowed sheet

// Makes the control in the placeholder's place, size, id and Tab position, and hides the
// placeholder. Null (the placeholder left as it is) when the control cannot be made.
template <typename Control>
Control* MakeOver(wxWindow* placeholder, long style) {
    if (!placeholder)
        return nullptr;
    auto* control = new Control;
    if (!control->Create(style, placeholder->GetRect(), placeholder->GetParent(),
                         placeholder->GetId())) {
        delete control;
        return nullptr;
    }
    control->MoveAfterInTabOrder(placeholder);
    placeholder->Hide();
    return control;
}

// The edit's text as a signed number; text that is none reads as 0, and a number too large for
// an int as the nearest one.
long ReadNumber(const wxTextCtrl& edit) {
    const std::string text = edit.GetValue().utf8_string();
    // strtol stops at the first character that does not belong to the number, so "12a" reads as 12
    // and an empty field as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return std::clamp(value, long{INT_MIN}, long{INT_MAX});
}

struct Hsl {
    unsigned hue, saturation, luminosity; // whole degrees and percent, truncated
};

Hsl WholeHsl(typ_RGBA colour) {
    cui_HSLColor hsl;
    hsl.FromRGB(colour);
    // Truncation loses a little: a lightness of 0.498 reads as 49. Numbers the user typed as hue,
    // saturation or luminosity are therefore not recomputed from the RGB colour in OnFieldTimer.
    return Hsl{static_cast<unsigned>(hsl.GetHue()),
               static_cast<unsigned>(hsl.GetSaturation() * 100),
               static_cast<unsigned>(hsl.GetLightness() * 100)};
}

} // namespace

// cui_PalettePage

cui_PalettePage::cui_PalettePage(CSelectColors& sheet, std::uint32_t templateId,
                                 std::vector<Well> wells)
    : ui_PropertyPage(templateId), m_sheet(sheet), m_wells(std::move(wells)) {}

cui_ColorCombo* cui_PalettePage::GetCombo() const {
    return dynamic_cast<cui_ColorCombo*>(GetControl(kCombo));
}

cui_ColorWellControl* cui_PalettePage::GetWell(std::size_t index) const {
    return index < m_made.size() ? m_made[index].get() : nullptr;
}

void cui_PalettePage::OnFirstActivate() {
    m_made.clear();
    for (const Well& well : m_wells) {
        auto* made = MakeOver<cui_ColorWellControl>(GetControl(well.placeholder), 0);
        if (made)
            made->SetCellSize(well.cellSize, well.cellSize);
        // A null entry is kept for a well that could not be made, so the indices of m_made still
        // match those of m_wells, which Fill relies on.
        m_made.emplace_back(made);
    }
    Fill();
    if (cui_ColorCombo* combo = GetCombo()) {
        // Read after Fill, which gives the combo its entries. The handler is bound afterwards, so
        // filling cannot report a colour to the owner.
        m_color = combo->GetSelectedColor();
        combo->Bind(wxEVT_COMBOBOX, &cui_PalettePage::OnComboSelected, this);
    }
    GetWindow()->Bind(cui_EVT_COLOR_NOTIFY, &cui_PalettePage::OnWellNotify, this);
}

void cui_PalettePage::OnActivate() {
    CCustomColors& custom = m_sheet.GetCustomPage();
    // The custom page's fields follow the palette colour, but ShowColor leaves the colour returned
    // by that page's GetColor unchanged.
    if (custom.IsActivated())
        custom.ShowColor(m_color);
}

void cui_PalettePage::OnWellNotify(wxCommandEvent& event) {
    // A press beside the cells leaves the page and the owner as they are.
    auto* well = dynamic_cast<cui_ColorWellControl*>(event.GetEventObject());
    if (!well || event.GetInt() != cui_kColorClick || event.GetExtraLong() < 0 ||
        well->GetSelection() < 0)
        return;
    m_color = well->GetColorAt(well->GetSelection());
    if (cui_ColorCombo* combo = GetCombo())
        combo->SelectColor(m_color);
    if (cui_ColorOwner* owner = m_sheet.GetOwner())
        owner->ColorChosen(m_color);
}

void cui_PalettePage::OnComboSelected(wxCommandEvent& event) {
    event.Skip();
    const cui_ColorCombo* combo = GetCombo();
    if (!combo)
        return;
    m_color = combo->GetSelectedColor();
    if (cui_ColorOwner* owner = m_sheet.GetOwner())
        owner->ColorChosen(m_color);
}

// CRegularColors

CRegularColors::CRegularColors(CSelectColors& sheet) : cui_PalettePage(sheet, 4146, {{5317, 18}}) {}

void CRegularColors::Fill() {
    if (cui_ColorWellControl* well = GetWell(0))
        cui_FillWell(*well, cui_Palette::Regular);
    cui_FillRegularColors(GetCombo());
}

// CSpecialColors

CSpecialColors::CSpecialColors(CSelectColors& sheet)
    : cui_PalettePage(sheet, 4147, {{5318, 20}, {5319, 20}, {5320, 20}}) {}

void CSpecialColors::Fill() {
    // Same order as the placeholders 5318, 5319 and 5320 in the constructor, since the index picks
    // both the well and its palette.
    constexpr cui_Palette kWells[] = {cui_Palette::Pastel, cui_Palette::Earth, cui_Palette::Misc};
    for (std::size_t i = 0; i < std::size(kWells); ++i)
        if (cui_ColorWellControl* well = GetWell(i))
            cui_FillWell(*well, kWells[i]);
    cui_ColorCombo* combo = GetCombo();
    cui_FillPastelColors(combo, cui_ColorPrefix::None);
    cui_FillEarthColors(combo, cui_ColorPrefix::None);
    cui_FillMiscColors(combo, cui_ColorPrefix::None);
}

// CCustomColors

CCustomColors::CCustomColors(CSelectColors& sheet) : ui_PropertyPage(4148), m_sheet(sheet) {}

CCustomColors::~CCustomColors() {
    // The timer callbacks capture this, so none may be left running when the page goes.
    StopTimers();
}

cui_ColorCombo* CCustomColors::GetCombo() const {
    return dynamic_cast<cui_ColorCombo*>(GetControl(kCombo));
}

// Edits have the odd ids and up-downs the even ones after them: field 3, the hue, has edit 5327
// and up-down 5328.
wxTextCtrl* CCustomColors::Edit(int field) const {
    return dynamic_cast<wxTextCtrl*>(
        GetControl(kFirstEdit + 2 * static_cast<std::uint32_t>(field)));
}

void CCustomColors::OnFirstActivate() {
    m_picture = MakeOver<cui_SaturationLuxControl>(GetControl(kPicture), wxBORDER_SIMPLE);
    m_hueBar = MakeOver<cui_HueControl>(GetControl(kHueBar), wxBORDER_SIMPLE);
    for (int field = 0; field < kFieldCount; ++field) {
        if (wxTextCtrl* edit = Edit(field))
            edit->Bind(wxEVT_TEXT, &CCustomColors::OnEditChanged, this);
        const std::uint32_t spinId = kFirstEdit + 2 * static_cast<std::uint32_t>(field) + 1;
        if (auto* spin = dynamic_cast<wxSpinButton*>(GetControl(spinId))) {
            // The range only bounds the button's own position; a typed number is checked in
            // OnFieldTimer.
            spin->SetRange(0, static_cast<int>(kFieldMaximum[field]));
            spin->Bind(wxEVT_SPIN_UP, &CCustomColors::OnSpin, this);
            spin->Bind(wxEVT_SPIN_DOWN, &CCustomColors::OnSpin, this);
        }
    }
    GetWindow()->Bind(cui_EVT_COLOR_NOTIFY, &CCustomColors::OnPictureNotify, this);
    GetWindow()->Bind(wxEVT_DESTROY, &CCustomColors::OnWindowDestroy, this);
    // Comes last because it needs the picture, the bar and the edits. It shows the colour given to
    // SetTo before the controls existed, or else the initial white.
    SetTo(m_color);
}

void CCustomColors::SetValuesFromRGB(typ_RGBA colour) {
    m_values[Red] = colour.red;
    m_values[Green] = colour.green;
    m_values[Blue] = colour.blue;
    const Hsl hsl = WholeHsl(colour);
    m_values[Hue] = hsl.hue;
    m_values[Saturation] = hsl.saturation;
    m_values[Luminosity] = hsl.luminosity;
}

void CCustomColors::ShowColor(typ_RGBA colour) {
    SetValuesFromRGB(colour);
    const int hue = static_cast<int>(m_values[Hue]);
    // OnPictureNotify clears both flags while it hands on a pick, so a call back from the owner
    // does not move the controls the user is dragging.
    if (m_moveHueBar && m_hueBar)
        m_hueBar->SetHue(hue);
    if (m_movePicture && m_picture) {
        m_picture->SetHue(hue);
        m_picture->SetColor(colour);
    }
    UpdateEdits();
}

void CCustomColors::SetTo(typ_RGBA colour) {
    m_color = colour;
    ShowColor(colour);
    cui_ColorCombo* combo = GetCombo();
    if (!combo)
        return;
    std::string name;
    res_FindString(kCustomName, name);
    // The first call adds the item and later calls recolour it, so the combo does not gain an
    // entry per colour. SetColor counts on this item being at index 0.
    if (combo->SelectByName(name) < 0) {
        combo->AddColor(name, colour);
        combo->SetSelection(0);
    } else {
        combo->SetSelectedColor(colour, true);
    }
}

void CCustomColors::UpdateEdits() {
    // ChangeValue sends no change event: only typing starts a field's timer. A field whose
    // timer runs keeps its typed text for that timer to read.
    for (int field = 0; field < kFieldCount; ++field) {
        if (m_timers[field])
            continue;
        const int value = static_cast<int>(m_values[field]);
        if (wxTextCtrl* edit = Edit(field))
            edit->ChangeValue(std::to_string(value));
        const std::uint32_t spinId = kFirstEdit + 2 * static_cast<std::uint32_t>(field) + 1;
        if (auto* spin = dynamic_cast<wxSpinButton*>(GetControl(spinId)))
            spin->SetValue(value);
    }
}

void CCustomColors::Deliver(typ_RGBA colour) {
    if (cui_ColorOwner* owner = m_sheet.GetOwner()) {
        owner->ColorChosen(colour);
        return;
    }
    if (cui_ColorCombo* combo = GetCombo())
        combo->SetSelectedColor(colour, true);
}

void CCustomColors::StopTimers() {
    for (int& timer : m_timers)
        if (timer) {
            ui_GetTimerService().Stop(timer);
            timer = 0;
        }
}

void CCustomColors::OnEditChanged(wxCommandEvent& event) {
    event.Skip();
    // Reverses the id arithmetic of Edit: 5327 gives (5327 - 5321) / 2 = 3, the hue.
    const int field = (static_cast<int>(ui_FromWindowId(event.GetId())) - int(kFirstEdit)) / 2;
    const wxTextCtrl* edit = Edit(field);
    if (field < 0 || field >= kFieldCount || !edit || !edit->IsShown())
        return;
    ui_TimerService& timers = ui_GetTimerService();
    // Replacing the running timer means half-typed numbers are not used: 2, 5, 5 typed quickly is
    // read once as 255, not as 2, 25 and 255.
    if (m_timers[field])
        timers.Stop(m_timers[field]);
    m_timers[field] = timers.Start(kFieldTimeoutMs, [this, field] { OnFieldTimer(field); });
}

void CCustomColors::OnSpin(wxSpinEvent& event) {
    // The up-down steps the number in its edit, as typing would change it.
    event.Veto();
    const int field = (static_cast<int>(ui_FromWindowId(event.GetId())) - int(kFirstEdit) - 1) / 2;
    wxTextCtrl* edit = Edit(field);
    if (field < 0 || field >= kFieldCount || !edit)
        return;
    const long step = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    // The value stops at the ends and does not wrap: a step up from hue 359 stays at 359. An edit
    // holding 999 in a colour field goes to 255.
    const long value =
        std::clamp(ReadNumber(*edit) + step, 0L, static_cast<long>(kFieldMaximum[field]));
    // SetValue, unlike ChangeValue, sends a text event, so a step starts the field's timer in
    // OnEditChanged just as typing does.
    edit->SetValue(std::to_string(value));
    if (auto* spin = dynamic_cast<wxSpinButton*>(event.GetEventObject()))
        spin->SetValue(static_cast<int>(value));
}

void CCustomColors::OnFieldTimer(int field) {
    // The timer is cleared first because UpdateEdits skips a field whose timer is set, and this
    // field has to be rewritten below.
    ui_GetTimerService().Stop(m_timers[field]);
    m_timers[field] = 0;
    wxTextCtrl* edit = Edit(field);
    if (!edit)
        return;
    const long maximum = kFieldMaximum[field];
    long value = ReadNumber(*edit);
    // A negative number also becomes the maximum, not 0: -5 in the red field turns into 255.
    // ChangeValue then corrects the text without starting another timer.
    if (value > maximum || value < 0) {
        value = maximum;
        edit->ChangeValue(std::to_string(value));
    }
    m_values[field] = static_cast<unsigned>(value);
    typ_RGBA colour;
    // The three fields that were not the source are derived from the three that were. A typed red,
    // green or blue renews hue, saturation and luminosity; a typed hue, saturation or luminosity
    // renews red, green and blue and leaves the typed percentages as they are.
    if (field <= Blue) {
        colour = typ_RGBA(static_cast<std::uint8_t>(m_values[Red]),
                          static_cast<std::uint8_t>(m_values[Green]),
                          static_cast<std::uint8_t>(m_values[Blue]), 255);
        SetValuesFromRGB(colour);
    } else {
        colour =
            cui_HSLColor(m_values[Hue], m_values[Saturation] / 100.0, m_values[Luminosity] / 100.0)
                .ToRGB();
        colour.alpha = 255;
        m_values[Red] = colour.red;
        m_values[Green] = colour.green;
        m_values[Blue] = colour.blue;
    }
    UpdateEdits();
    m_color = colour;
    Deliver(colour);
}

void CCustomColors::OnPictureNotify(wxCommandEvent& event) {
    const wxObject* from = event.GetEventObject();
    if (!m_picture || !m_hueBar || (from != m_picture.get() && from != m_hueBar.get()))
        return;
    // A new hue goes to the picture before its colour is read, so the colour below already has
    // that hue.
    if (from == m_hueBar.get())
        m_picture->SetHue(m_hueBar->GetHue());
    const typ_RGBA colour = m_picture->GetColor();
    m_color = colour;
    SetValuesFromRGB(colour);
    // The bar's hue replaces the one derived from the colour, because a grey has no hue of its own
    // and the field would lose the bar's position.
    m_values[Hue] = static_cast<unsigned>(m_hueBar->GetHue());
    // The owner may show the colour in the sheet again; the picture and bar stay as picked.
    m_moveHueBar = m_movePicture = false;
    UpdateEdits();
    Deliver(colour);
    // Restored after Deliver returns, so the flags cover a SetColor that the owner makes from
    // within ColorChosen.
    m_moveHueBar = m_movePicture = true;
}

void CCustomColors::OnWindowDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events of child windows also travel up to this handler; the timers stop only when
    // the page's own window goes. The page object can outlive that window, so the destructor alone
    // would be too late.
    if (event.GetEventObject() == GetWindow())
        StopTimers();
}

// CSelectColors

CSelectColors::CSelectColors(wxWindow* parent, std::size_t firstPage, cui_ColorPages pages,
                             typ_RGBA colour)
    : ui_PropertySheet(kCaption, parent, firstPage), m_owner(dynamic_cast<cui_ColorOwner*>(parent)),
      m_regular(*this), m_special(*this), m_custom(*this),
      m_customOnly(pages == cui_ColorPages::CustomOnly), m_color(colour) {
    // The palette pages are constructed in either case, but in the custom-only sheet they are not
    // added and so are never shown.
    if (!m_customOnly) {
        AddPage(m_regular);
        AddPage(m_special);
    }
    AddPage(m_custom);
}

int CSelectColors::DoModal() {
    const int result = ui_PropertySheet::DoModal();
    // Taken whatever the result, so after a cancel GetColor returns the custom page's colour too;
    // callers have to look at the result first.
    m_color = m_custom.GetColor();
    return result;
}

cui_ColorOwner* CSelectColors::GetOwner() const {
    return m_owner;
}

void CSelectColors::OnInitDialog() {
    if (!m_customOnly)
        return;
    // Needs the hue bar, which the custom page makes on its first activation; without it the sheet
    // keeps its full width.
    NarrowToCustomPage();
    m_custom.SetTo(m_color);
}

void CSelectColors::NarrowToCustomPage() {
    wxWindow* window = GetWindow();
    const wxWindow* page = m_custom.GetWindow();
    const wxWindow* bar = m_custom.GetHueBar();
    if (!window || !page || !bar)
        return;
    // The width beyond the hue bar shrinks to 8 pixels; the tab control shrinks with it.
    const int gap = page->GetClientSize().x - bar->GetRect().GetRight() - 1;
    // GetRight is the last pixel inside the bar, hence the extra 1 in the gap. With a page 400
    // wide and the bar's right at 299 the gap is 100, and the sheet loses 92 pixels.
    const int narrower = gap - 8;
    window->SetSize(window->GetSize().x - narrower, window->GetSize().y);
    if (wxNotebook* tabs = GetTabControl())
        tabs->SetSize(tabs->GetSize().x - narrower, tabs->GetSize().y);

    if (wxButton* apply = GetButton(ui_kSheetApply))
        apply->Hide();
    wxButton* ok = GetButton(ui_kSheetOk);
    wxButton* cancel = GetButton(ui_kSheetCancel);
    const wxWindow* combo = m_custom.GetCombo();
    if (!ok || !cancel || !combo)
        return;
    // The combo's position is relative to the page, but the buttons are placed in the sheet's
    // window, so it is converted through screen coordinates.
    const wxRect span(window->ScreenToClient(combo->GetScreenPosition()), combo->GetSize());
    const int pair = ok->GetSize().x + kButtonGap + cancel->GetSize().x;
    // Centres the two buttons under the combo. For a combo at 10 with width 200 and buttons 75
    // wide, the pair takes 158, OK goes to 31 and Cancel to 114.
    const int left = span.x + (span.width - pair) / 2;
    ok->Move(left, ok->GetPosition().y);
    cancel->Move(left + ok->GetSize().x + kButtonGap, cancel->GetPosition().y);
}

bool CSelectColors::ShowOnPalettePage(cui_PalettePage& page, typ_RGBA colour) {
    cui_ColorCombo* combo = page.GetCombo();
    // SelectColor both searches and selects, so a match has already changed the combo. A page not
    // yet activated counts as not holding the colour.
    if (!page.IsActivated() || !combo || combo->SelectColor(colour) < 0)
        return false;
    // A user working on the custom page is not taken away from it, though the palette page still
    // gets the colour for its next activation.
    if (GetActivePage() != &m_custom)
        SetActivePage(page);
    page.SetColor(colour);
    return true;
}

void CSelectColors::SetColor(typ_RGBA colour) {
    // The regular page is tried first, and a match there leaves the special page untouched. If
    // neither matches, the sheet turns to the custom page.
    if (!m_customOnly && !ShowOnPalettePage(m_regular, colour) &&
        !ShowOnPalettePage(m_special, colour))
        SetActivePage(m_custom);
    m_color = colour;
    // Until its first activation the Custom page has no "Custom Color" item to take the colour.
    if (!m_custom.IsActivated())
        return;
    if (cui_ColorCombo* combo = m_custom.GetCombo(); combo && combo->GetCount() > 0) {
        // SetSelectedColor recolours the selected item, so the custom item at index 0 has to be
        // selected first.
        combo->SetSelection(0);
        combo->SetSelectedColor(colour, true);
        combo->SelectColor(colour);
    }
    // Not SetTo, so the fields follow while the custom page keeps its own m_color, which DoModal
    // reads.
    m_custom.ShowColor(colour);
}
