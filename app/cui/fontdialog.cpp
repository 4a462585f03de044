/*
 * Runs a modal font dialog over the current selection and turns what the user changed into one
 * text format command. DoModal registers the control classes, creates the dialog and binds its
 * events. InitValues loads the selection's format into the value members, keeps a second set of
 * them as the baseline and fills the controls. From then on each control event goes through
 * OnControlChange, which reads the controls back into the members and redraws the sample from
 * them. ApplyChanges works on the members alone: it compares them with the baseline, so it belongs
 * after a DoModal that returned wxID_OK.
 */
#include "app/cui/fontdialog.h"

#include "app/uit/combobuttons.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "document/cui/properties.h"
#include "document/doc/commandcontroller.h"
#include "editors/cui/colorcombo.h"
#include "editors/cui/controls.h"
#include "editors/cui/label.h"
#include "editors/cui/observer.h"
#include "editors/cui/selectcolors.h"
#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/res/resource.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "text/pub/effectcolor.h"
#include "text/pub/textformatquery.h"

#include <wx/checkbox.h>
#include <wx/combo.h>
#include <wx/icon.h>

#include <vector>

namespace {

constexpr int kOk = 1; // the template's OK and Cancel
constexpr int kCancel = 2;
constexpr std::uint32_t kFontList = 5911;
constexpr std::uint32_t kStyleLabel = 5912;
constexpr std::uint32_t kStyleList = 5913;
constexpr std::uint32_t kSizeLabel = 5914;
constexpr std::uint32_t kSizeList = 5915;
constexpr std::uint32_t kEffectsGroup = 5916;
constexpr std::uint32_t kUnderline = 5917;
constexpr std::uint32_t kColorLabel = 5918;
constexpr std::uint32_t kColorList = 5919;
constexpr std::uint32_t kSampleGroup = 5920;
constexpr std::uint32_t kSample = 5921;
constexpr std::uint32_t kCustomizeColor = 5315;
constexpr std::uint32_t kSmallIcon = 5926;
// The texts of these four ids fill the style list, and ReadControls finds bold and italic again by
// searching the chosen text for the kBold and kItalic texts. The kBoldItalic text must therefore
// contain both of them, letter for letter.
constexpr std::uint32_t kRegular = 5922;
constexpr std::uint32_t kItalic = 5923;
constexpr std::uint32_t kBold = 5924;
constexpr std::uint32_t kBoldItalic = 5925;
constexpr std::uint32_t kCustomColor = 4519;

constexpr typ_RGBA kWhite(255, 255, 255, 255);
constexpr typ_RGBA kBlack(0, 0, 0, 255);

// Drops the alpha, so the sample always gets opaque colours.
wxColour ToColour(typ_RGBA colour) {
    return wxColour(colour.red, colour.green, colour.blue);
}

// A combo of the toolbar's kind in a dialog: the dialog's own keys (Enter, Escape, Tab) work as
// in any dialog instead of the toolbar's rules.
class DialogCombo : public uit_ComboBox {
public:
    using uit_ComboBox::uit_ComboBox;
    // False leaves the key unhandled here, so it goes on to the dialog.
    bool PreviewKey(const wxKeyEvent&) override { return false; }
};

} // namespace

void cui_FontDialog::RegisterControlClasses() {
    cui_RegisterControlClasses();
    ui_Dialog::RegisterControlClass(
        "text combo", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            const long style = control.style & res_kControlReadOnly ? wxCB_READONLY : 0;
            // A template id of 0 means the control has no id of its own; wxID_ANY lets the toolkit
            // choose one.
            const int id = control.id == 0 ? wxID_ANY : ui_ToWindowId(control.id);
            auto* combo = new DialogCombo(nullptr, parent, id, at.width, style);
            // The constructor takes only a width, so the position is set afterwards. The
            // template's height is not used.
            combo->Move(at.GetPosition());
            return combo;
        });
}

cui_FontDialog::cui_FontDialog(const typ_String& fontName, std::int16_t pointSize,
                               cui_Observer* observer, wxWindow* parent)
    : CResizeDialog(kTemplate, parent, 0, -1), m_observer(observer), m_fontName(fontName),
      m_textColor(0, 0, 255, 255), m_backgroundColor(kWhite), m_pointSize(pointSize) {}

// The order matters: the template names control classes that must be registered before Create, and
// the controls looked up below exist only after it.
int cui_FontDialog::DoModal() {
    RegisterControlClasses();
    if (!Create())
        return wxID_CANCEL;
    for (const std::uint32_t id : {kFontList, kStyleList, kSizeList, kColorList}) {
        const int windowId = ui_ToWindowId(id);
        Bind(wxEVT_COMBOBOX, &cui_FontDialog::OnControlChange, this, windowId);
        auto* combo = dynamic_cast<wxComboCtrl*>(GetControl(id));
        if (!combo)
            continue;
        // The field inside the combo holds the focus while the user types.
        for (wxWindow* part : {static_cast<wxWindow*>(combo), static_cast<wxWindow*>(combo->GetTextCtrl())})
            if (part)
                part->Bind(wxEVT_KILL_FOCUS, [this, windowId](wxFocusEvent& event) {
                    // Without Skip the control would not get its own focus handling.
                    event.Skip();
                    // Once the focus has moved on, so that the combo's text is final.
                    CallAfter([this, windowId] {
                        // A made-up selection event with the combo's id takes the same path as a
                        // real choice from the list. The id lets OnControlChange tell which field
                        // was left, since the focus is elsewhere by then.
                        wxCommandEvent change(wxEVT_COMBOBOX, windowId);
                        OnControlChange(change);
                    });
                });
    }
    Bind(wxEVT_CHECKBOX, &cui_FontDialog::OnControlChange, this, ui_ToWindowId(kUnderline));
    Bind(wxEVT_BUTTON, &cui_FontDialog::OnCustomizeColor, this, ui_ToWindowId(kCustomizeColor));
    // The template's OK button has id 1, not wxID_OK, so OnOK ends the dialog with wxID_OK itself.
    // DoModal reports any other result as wxID_CANCEL.
    Bind(wxEVT_BUTTON, &cui_FontDialog::OnOK, this, kOk);
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

// This and the getters below give null when the control is missing or of another type, so callers
// that use the result directly have to check it.
uit_ComboBox* cui_FontDialog::GetFontList() const {
    return dynamic_cast<uit_ComboBox*>(GetControl(kFontList));
}
uit_ComboBox* cui_FontDialog::GetStyleList() const {
    return dynamic_cast<uit_ComboBox*>(GetControl(kStyleList));
}
uit_ComboBox* cui_FontDialog::GetSizeList() const {
    return dynamic_cast<uit_ComboBox*>(GetControl(kSizeList));
}
cui_ColorCombo* cui_FontDialog::GetColorList() const {
    return dynamic_cast<cui_ColorCombo*>(GetControl(kColorList));
}
cui_Label* cui_FontDialog::GetSample() const {
    return dynamic_cast<cui_Label*>(GetControl(kSample));
}

bool cui_FontDialog::OnInitDialog() {
    CResizeDialog::OnInitDialog();
    if (const wxImage icon = ui_LoadIcon(kSmallIcon, 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon));
        SetIcon(small);
    }
    for (const std::uint32_t id : {1u, 2u, 57670u})
        AddAnchorPreset(id, 5);
    AddAnchorPreset(kFontList, 2);
    AddAnchorPreset(kStyleLabel, 5);
    AddAnchorPreset(kSizeLabel, 5);
    AddAnchor(kStyleList, 0, 100, 100, 100);
    AddAnchor(kSizeList, 0, 100, 100, 100);
    for (const std::uint32_t id :
         {kEffectsGroup, kUnderline, kColorLabel, kColorList, kCustomizeColor})
        AddAnchorPreset(id, 4);
    AddAnchor(kSampleGroup, 100, 100, 0, 100);
    AddAnchor(kSample, 100, 100, 0, 100);
    InitValues();
    return true;
}

// Lists are filled before anything is selected in them, and the baseline is taken after
// ReadSelection and before the user can change a value. Font name and size are not read from the
// selection: they keep what the constructor was given.
void cui_FontDialog::InitValues() {
    uit_FillFontCombo(GetFontList());
    uit_FillPointSizes(GetSizeList());
    if (uit_ComboBox* styles = GetStyleList())
        for (const std::uint32_t id : {kRegular, kItalic, kBold, kBoldItalic})
            styles->Append(ui_Shown(ui_LoadText(id)));

    // These defaults stay in force when ReadSelection returns early or cannot read a value.
    m_backgroundColor = kWhite;
    m_textColor = typ_RGBA(0, 0, 255, 255);
    m_bold = m_italic = m_underline = false;
    ReadSelection();
    // Keeps the sample legible: white text on white gets a black background, while red text on red
    // gets a white one.
    if (m_textColor == m_backgroundColor)
        m_backgroundColor = m_textColor == kWhite ? kBlack : kWhite;

    m_initialTextColor = m_textColor;
    m_initialPointSize = m_pointSize;
    m_initialFontName = m_fontName;
    m_initialUnderline = m_underline;
    m_initialItalic = m_italic;
    m_initialBold = m_bold;

    if (auto* underline = dynamic_cast<wxCheckBox*>(GetControl(kUnderline)))
        underline->SetValue(m_underline);
    uit_SelectComboString(GetFontList(), ui_Shown(m_fontName), true);
    uit_SelectComboString(GetSizeList(), wxString::Format("%d", m_pointSize), true);
    const std::uint32_t style = m_bold ? (m_italic ? kBoldItalic : kBold)
                                       : (m_italic ? kItalic : kRegular);
    uit_SelectComboString(GetStyleList(), ui_Shown(ui_LoadText(style)), true);
    FillColorList();
    UpdateSample();
}

// Fills in the flags and colours it can read and leaves the others as InitValues set them. The
// flags come from the whole selection, the colours from its first object.
void cui_FontDialog::ReadSelection() {
    prs_PersistentObjectIterator selection;
    if (!m_observer || !m_observer->GetSelection(selection) || selection.GetCount() == 0)
        return;
    pub_TextFormatQuery format(m_observer->GetViewContext(), selection);
    const std::pair<const typ_String*, bool*> flags[] = {
        {&pk_bold, &m_bold}, {&pk_italic, &m_italic}, {&pk_underline, &m_underline}};
    for (const auto& [key, flag] : flags) {
        // Any state other than 1 counts as off. When the query is not valid, the flag is asked for
        // as a property of the selection instead.
        if (format.IsValid()) {
            *flag = format.GetPropertyState(xtp_Property(*key, xtp_Quantity(true)), false) == 1;
            continue;
        }
        prs_ObjectProxy handle;
        xtp_Property property(*key, xtp_Quantity(true));
        bool value = false;
        if (m_observer->GetSelectionProperty(handle, property) &&
            prs_GetBoolByProxy(handle, *key, value))
            *flag = value;
    }

    selection.First();
    const auto first = prs_Resolve(selection.GetCurrent());
    if (!first)
        return;
    typ_String effect;
    bool fillBackground = false;
    prs_GetString(*first, pk_coloreffectid, effect);
    prs_GetBool(*first, pk_fillbackground, fillBackground);
    // With this effect the text colour is the third entry of the object's own colour table; a
    // shorter table leaves the default blue. Any other effect supplies its colours through
    // pub_EffectColor. In both cases the background is taken only if the object is filled.
    if (typ_GUID(effect) == guid_ColorEffect) {
        std::vector<std::uint32_t> table;
        if (prs_GetColorList(*first, pk_customcolortable, table) && table.size() >= 3)
            m_textColor = typ_RGBA::FromPacked(table[2]);
        if (fillBackground)
            cui_GetRGBAProperty(*first, pk_backgroundcolor, m_backgroundColor);
    } else {
        m_textColor = pub_EffectColor(effect, true);
        if (fillBackground)
            m_backgroundColor = pub_EffectColor(effect, false);
    }
}

void cui_FontDialog::FillColorList() {
    cui_ColorCombo* colors = GetColorList();
    if (!colors)
        return;
    colors->Clear();
    cui_FillRegularColors(colors);
    cui_FillPastelColors(colors, cui_ColorPrefix::Palette);
    cui_FillEarthColors(colors, cui_ColorPrefix::Palette);
    cui_FillMiscColors(colors, cui_ColorPrefix::Palette);
    // Takes out the first fully transparent entry, which is no use as a text colour. The loop must
    // stop there, because Delete shifts the items behind it.
    for (unsigned i = 0; i < colors->GetCount(); ++i)
        if (colors->GetItemColor(int(i)).alpha == 0) {
            colors->Delete(i);
            break;
        }
    // A negative result means no item has the colour. It is then added as a custom item, so the
    // list starts out showing the present text colour.
    if (colors->SelectColor(m_textColor) < 0)
        colors->SetSelection(colors->AddColor(ui_LoadText(kCustomColor), m_textColor));
}

// Draws from the members, not from the controls, so the new values must be stored before the call.
void cui_FontDialog::UpdateSample() {
    cui_Label* sample = GetSample();
    if (!sample)
        return;
    sample->SetFontName(m_fontName, false);
    sample->SetFontSize(m_pointSize, false);
    sample->SetFontBold(m_bold, false);
    sample->SetFontUnderline(m_underline, false);
    sample->SetFontItalic(m_italic, false);
    sample->SetBkColor(ToColour(m_backgroundColor), false);
    sample->SetTextColor(ToColour(m_textColor), true);
}

void cui_FontDialog::ReadControls() {
    // Both sides of the search are UTF-8. If the style texts are "Bold", "Italic" and "Bold
    // Italic", choosing the last finds both words and sets both flags, while the regular text
    // finds neither.
    const std::string style = uit_GetComboText(GetStyleList());
    // The combo gives UTF-8, but the member holds Windows-1252, the form the baseline is compared
    // in.
    m_fontName = os_Utf8ToCp1252(uit_GetComboText(GetFontList()));
    m_pointSize = uit_PointSizeValueOf(uit_GetComboText(GetSizeList()));
    // Limits the member, not the box: the sample and the command get the limited size even if the
    // field still shows the typed one.
    uit_ClampPointSize(m_pointSize);
    const cui_ColorCombo* colors = GetColorList();
    // The list is the source of the text colour on every read, so a colour set only in m_textColor
    // would be lost at the next control event.
    m_textColor = colors ? colors->GetSelectedColor() : kBlack;
    m_bold = style.find(os_Cp1252ToUtf8(ui_LoadText(kBold))) != std::string::npos;
    m_italic = style.find(os_Cp1252ToUtf8(ui_LoadText(kItalic))) != std::string::npos;
    const auto* underline = dynamic_cast<wxCheckBox*>(GetControl(kUnderline));
    m_underline = underline && underline->GetValue();
}

void cui_FontDialog::OnControlChange(wxCommandEvent& event) {
    // Text typed into a combo's field selects the first item it begins.
    const wxWindow* focus = wxWindow::FindFocus();
    for (uit_ComboBox* combo : {GetFontList(), GetStyleList(), GetSizeList()}) {
        if (!combo || combo->GetWindowStyle() & wxCB_READONLY)
            continue;
        // The focus is checked as well as the id, so that text still being typed in one field is
        // also settled when another control sends the event.
        const bool typedHere = event.GetId() == combo->GetId() || focus == combo ||
                               (focus && focus == combo->GetTextCtrl());
        // After a choice from the list the text equals the selected item and nothing is done. Only
        // text that differs from the selection, or has none, is looked up.
        const int selected = combo->GetSelection();
        const wxString typed = combo->GetValue();
        if (typedHere && !typed.empty() &&
            (selected == wxNOT_FOUND || combo->GetString(unsigned(selected)) != typed))
            uit_SelectComboString(combo, typed, false);
    }
    // Must follow the loop, so that the completed item's text is read rather than the typed
    // beginning.
    ReadControls();
    UpdateSample();
}

void cui_FontDialog::OnCustomizeColor(wxCommandEvent&) {
    const cui_ColorCombo* colors = GetColorList();
    // The sheet starts from the colour selected in the list. Cancelling it leaves list, member and
    // sample as they were.
    CSelectColors sheet(this, 2, cui_ColorPages::CustomOnly,
                        colors ? colors->GetSelectedColor() : m_textColor);
    if (sheet.DoModal() == wxID_OK)
        ApplyCustomColor(sheet.GetColor());
}

// Puts the colour into the list as well as the member, because ReadControls takes it from the
// list. The first unlisted colour adds a custom item; a second one finds that item by name and
// replaces its colour, so custom items do not pile up.
void cui_FontDialog::ApplyCustomColor(typ_RGBA colour) {
    m_textColor = colour;
    if (cui_ColorCombo* colors = GetColorList(); colors && colors->SelectColor(colour) < 0) {
        if (colors->SelectByName(ui_LoadText(kCustomColor)) >= 0)
            colors->SetSelectedColor(colour, true);
        else
            colors->SetSelection(colors->AddColor(ui_LoadText(kCustomColor), colour));
    }
    UpdateSample();
}

void cui_FontDialog::OnOK(wxCommandEvent&) {
    // Read once more, because Enter can press OK while a field still has the focus and its last
    // text has not been read yet.
    ReadControls();
    EndModal(wxID_OK);
}

void cui_FontDialog::ApplyChanges() {
    // Each flag compares with the value at opening, so a change that was undone again does not
    // count. Going from 12 to 14 points with the rest untouched sets sizeChanged alone.
    const bool colorChanged = m_textColor != m_initialTextColor;
    const bool sizeChanged = m_pointSize != m_initialPointSize;
    const bool nameChanged = m_fontName != m_initialFontName;
    const bool underlineChanged = m_underline != m_initialUnderline;
    const bool italicChanged = m_italic != m_initialItalic;
    const bool boldChanged = m_bold != m_initialBold;
    if (!(colorChanged || sizeChanged || nameChanged || underlineChanged || italicChanged ||
          boldChanged))
        return;
    doc_CommandController* controller = m_observer ? m_observer->GetCommandController() : nullptr;
    if (!controller)
        return;
    // All values are passed, changed or not; the flags tell which of them count. The background
    // colour serves only the sample and is not sent.
    controller->SetTextFormat(m_fontName, m_pointSize, m_bold, m_italic, m_underline,
                              m_textColor.ToPacked(), colorChanged, sizeChanged, nameChanged,
                              underlineChanged, italicChanged, boldChanged);
}
