/*
 * Drives a property page with two faces that share one place: title controls for size, spacing,
 * alignment and style, and frame controls for margins and alignment. UpdateFromSelection reads the
 * selection, lets ShowFaces pick the face, then fills its fields from the values the selected
 * objects hold. In the other direction, control events reach the handlers, which parse and limit
 * the input and send it to the command controller, in most cases only if the selection differs
 * from it. m_updating is set while fields are being filled, and m_position, m_sizeMode and
 * m_styles remember what was last shown.
 */
#include "editors/cui/fontpage.h"

#include "text/pub/textformatquery.h"
#include "view/vcw/viewcontextinterface.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/picture.h"

#include "document/doc/commandcontroller.h"

#include "core/dia/context.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <wx/bmpbndl.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Title face.
constexpr std::uint32_t kSizeGroup = 5494;
constexpr std::uint32_t kStretched = 5495;
constexpr std::uint32_t kFixed = 5496;
constexpr std::uint32_t kWidthLabel = 5497;
constexpr std::uint32_t kWidthEdit = 5498;
constexpr std::uint32_t kWidthSpin = 5499;
constexpr std::uint32_t kCharacterEdit = 5709;
constexpr std::uint32_t kCharacterSpin = 5420;
constexpr std::uint32_t kLineEdit = 5710;
constexpr std::uint32_t kLineSpin = 5711;
// The index in this array is the position that ShowAlignment and OnAlignClicked work with, so the
// order must match kAlignmentValues.
constexpr std::uint32_t kTitleAlign[] = {5886, 5887, 5888}; // Top, Center, Bottom
constexpr std::uint32_t kTitleControls[] = {
    5494, 5495, 5884, 5496, 5885, 5497, 5498, 5499, 5262, 5269, 5709, 5420, 5270, 5710, 5711,
    5268, 5886, 5887, 5888, 5490, 5491, 5492, 5493, 5565};
// Frame face.
constexpr std::uint32_t kMarginsGroup = 5853;
// Same order as kTitleAlign, so that one index serves both faces.
constexpr std::uint32_t kFrameAlign[] = {5872, 5873, 5874};
constexpr std::uint32_t kFrameControls[] = {5853, 5855, 5854, 5856, 5857, 5859, 5858, 5860, 5861,
                                            5863, 5862, 5864, 5865, 5867, 5866, 5868, 5869,
                                            5870, 5871, 5872, 5873, 5874};

// The style switches in member order, with their properties and entry points.
struct StyleSwitch {
    std::uint32_t id;
    const char* key;
    bool (doc_CommandController::*send)(bool);
};
// The row index is also the index into m_styles, so UpdateStyles, UpdateFromSelection and
// OnStyleClicked all depend on this order and on there being four rows.
const StyleSwitch kStyles[] = {
    {5491, "tilted", &doc_CommandController::SetTilted},
    {5492, "wacky", &doc_CommandController::SetWacky},
    {5493, "staggered", &doc_CommandController::SetStaggered},
    {5565, "verticalorientation", &doc_CommandController::SetVertical},
};

constexpr std::int16_t kMaxFontWidth = 300;
// Equals 10.00 in the edit, the same upper limit that OnInitDialog gives the two spacing fields.
constexpr std::int16_t kMaxSpacing = 1000; // hundredths
constexpr double kPointsPerInch = 72.0;

// "verticalalignment" values by position (Top, Middle, Bottom).
constexpr std::int16_t kAlignmentValues[] = {1, 3, 2};

// Converts the control's text to Windows-1252. A missing control or one that is not a text control
// gives an empty string.
std::string TextOf(const wxWindow* control) {
    const auto* edit = dynamic_cast<const wxTextCtrl*>(control);
    return edit ? os_Utf8ToCp1252(edit->GetValue().utf8_string()) : std::string();
}

// ChangeValue raises no text event, so writing a field this way does not run the page's own change
// handlers. OnWidthSpin uses SetValue because it needs that event.
void SetText(wxWindow* control, const std::string& text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        edit->ChangeValue(wxString::FromUTF8(os_Cp1252ToUtf8(text)));
}

// Serves both static pictures and buttons. If the icon cannot be loaded, the control keeps the
// look it has.
void SetIconOn(wxWindow* control, std::uint32_t icon, int size) {
    const wxImage image = ui_LoadIcon(icon, size);
    if (!image.IsOk())
        return;
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(control))
        picture->SetBitmap(wxBitmap(image));
    else if (auto* button = dynamic_cast<wxAnyButton*>(control))
        button->SetBitmap(wxBitmap(image));
}

// Formats a stored spacing for its edit, the reverse of SpacingFromText: 125 becomes "1.25" and 5
// becomes "0.05".
std::string Hundredths(std::int16_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", value / 100.0);
    return text;
}

} // namespace

// Each margin row holds its edit id, spin id and property key. The order left, right, top, bottom
// is the one the switch in OnMarginChanged counts on.
cui_FontPropertyPage::cui_FontPropertyPage()
    : cui_ObjectPropertyPage(kTemplate),
      m_margins{{{5856, 5857, "leftmargin"},
                 {5860, 5861, "rightmargin"},
                 {5864, 5865, "topmargin"},
                 {5868, 5869, "bottommargin"}}} {}

// The handlers below send edits straight to the controller, so no key is answered here or in
// SetControlValue.
bool cui_FontPropertyPage::GetControlValue(std::string_view, xtp_Quantity&, bool) {
    return false;
}

bool cui_FontPropertyPage::SetControlValue(std::string_view, const xtp_Quantity&) {
    return false;
}

// Turns typed text into hundredths: "1.25" gives 125, "12" gives 1200 and is cut to 1000, and a
// negative number or text without a number gives 0. The limit is applied while the value is still
// a double, so that a large number is cut before it is narrowed to 16 bits.
std::int16_t cui_FontPropertyPage::SpacingFromText(const std::string& text) {
    const double hundredths = std::round(std::strtod(text.c_str(), nullptr) * 100.0);
    return static_cast<std::int16_t>(std::clamp(hundredths, 0.0, double{kMaxSpacing}));
}

// Reads a whole percentage from the start of the text and limits it to 1 to 300. "150%" gives 150,
// "0" gives 1, and both "450" and "-5" give 300. Text with no leading number returns false and
// leaves percent untouched, which lets the caller tell an empty edit from a width.
bool cui_FontPropertyPage::FontWidthFromText(const std::string& text, std::int16_t& percent) {
    const char* start = text.c_str();
    char* end = nullptr;
    const long long number = std::strtoll(start, &end, 10);
    if (end == start)
        return false;
    // A negative number, taken as unsigned, is beyond the range as well.
    if (number < 0 || number > kMaxFontWidth)
        percent = kMaxFontWidth;
    else
        percent = static_cast<std::int16_t>(std::max<long long>(number, 1));
    return true;
}

void cui_FontPropertyPage::OnInitDialog() {
    ui_Panel& window = *GetWindow();
    // The frame face stands where the title face does.
    if (wxWindow* margins = window.GetControl(kMarginsGroup))
        if (wxWindow* size = window.GetControl(kSizeGroup)) {
            // The whole frame group moves by one distance, so its controls keep their places
            // relative to each other. With the margins group at x 400 and the size group at x 10,
            // each control moves left by 390.
            const int shift = margins->GetPosition().x - size->GetPosition().x;
            for (const std::uint32_t id : kFrameControls)
                if (wxWindow* control = window.GetControl(id))
                    control->Move(control->GetPosition().x - shift, control->GetPosition().y);
        }
    // Ties one edit to its up-down and gives both their limits. The controls must be attached
    // before the range, position and step are set.
    const auto attach = [&](CNumEdit& edit, CNumSpinCtrl& spin, std::uint32_t editId,
                            std::uint32_t spinId, double maximum, double position, double step) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(window.GetControl(editId)))
            edit.Attach(*text);
        if (auto* button = dynamic_cast<wxSpinButton*>(window.GetControl(spinId)))
            spin.Attach(*button);
        // A buddy that the spin control already has after attaching is kept.
        if (!spin.GetBuddy())
            spin.SetBuddy(&edit);
        edit.m_nDecimals = 2;
        spin.SetRange(0, maximum);
        spin.SetPos(position);
        spin.SetDelta(step);
    };
    // Spacings run from 0 to 10 in steps of 0.05, which is 0 to 1000 in the stored hundredths.
    attach(m_characterEdit, m_characterSpin, kCharacterEdit, kCharacterSpin, 10, 0, 0.05);
    attach(m_lineEdit, m_lineSpin, kLineEdit, kLineSpin, 10, 0, 0.05);
    // Margins are shown in inches, 0 to 2 in steps of 0.1, while the properties hold points; the
    // upper limit is therefore 144 points.
    for (Margin& margin : m_margins)
        attach(margin.number, margin.spinner, margin.edit, margin.spin, 2, 0.1, 0.1);
    const std::uint32_t icons[] = {5875, 5876, 5877};
    // Both faces use the same three pictures for their alignment buttons.
    for (int i = 0; i < 3; ++i) {
        SetIconOn(window.GetControl(kTitleAlign[i]), icons[i], 32);
        SetIconOn(window.GetControl(kFrameAlign[i]), icons[i], 32);
    }
    SetIconOn(window.GetControl(5884), 5882, 21);
    SetIconOn(window.GetControl(5885), 5883, 21);
    const std::uint32_t marginIcons[][2] = {{5854, 5878}, {5858, 5879}, {5862, 5880}, {5866, 5881}};
    for (const auto& [id, icon] : marginIcons)
        SetIconOn(window.GetControl(id), icon, 16);
    if (auto* spin = dynamic_cast<wxSpinButton*>(window.GetControl(kWidthSpin)))
        spin->SetRange(1, kMaxFontWidth);

    // The handlers are bound on the panel, which the controls' command events propagate to.
    // Binding comes after the fields have received their starting values, so text events from that
    // setup do not reach the handlers.
    for (const StyleSwitch& style : kStyles)
        window.Bind(wxEVT_CHECKBOX, &cui_FontPropertyPage::OnStyleClicked, this,
                    ui_ToWindowId(style.id));
    for (const std::uint32_t id : {kStretched, kFixed})
        window.Bind(wxEVT_RADIOBUTTON, &cui_FontPropertyPage::OnSizeClicked, this,
                    ui_ToWindowId(id));
    for (int i = 0; i < 3; ++i)
        for (const std::uint32_t id : {kTitleAlign[i], kFrameAlign[i]})
            window.Bind(wxEVT_TOGGLEBUTTON, &cui_FontPropertyPage::OnAlignClicked, this,
                        ui_ToWindowId(id));
    window.Bind(wxEVT_TEXT, &cui_FontPropertyPage::OnWidthChanged, this,
                ui_ToWindowId(kWidthEdit));
    window.Bind(wxEVT_SPIN, &cui_FontPropertyPage::OnWidthSpin, this, ui_ToWindowId(kWidthSpin));
    for (const std::uint32_t id : {kCharacterEdit, kLineEdit})
        window.Bind(wxEVT_TEXT, &cui_FontPropertyPage::OnSpacingChanged, this, ui_ToWindowId(id));
    for (const Margin& margin : m_margins)
        window.Bind(wxEVT_TEXT, &cui_FontPropertyPage::OnMarginChanged, this,
                    ui_ToWindowId(margin.edit));
    // The sheet shows the title face's width only.
    if (wxWindow* size = window.GetControl(kSizeGroup); size && GetSheet()) {
        // Leaves the same space to the right of the group as to its left. A group at x 10 and 200
        // wide has its right edge at 209, so the width asked for is 209 + 1 + 10 = 220.
        const wxRect group = size->GetRect();
        GetSheet()->FitTabsToPage(wxSize(group.GetRight() + 1 + group.x, window.GetSize().y));
    }
    // The page starts with the title face until a selection has been read.
    ShowFaces(true, false);
}

// Whichever object changed, the whole page is read again, since the shown values depend on
// agreement across the selection.
void cui_FontPropertyPage::OnObjectChanged(prs_PersistentObject*) {
    UpdateFromSelection();
}

// Must run before the alignment is shown, because SetButtonPressed presses only enabled buttons.
void cui_FontPropertyPage::ShowFaces(bool title, bool frame) {
    ui_Panel* window = GetWindow();
    // Shows and enables a list of controls together; ids that the panel does not have are skipped.
    const auto set = [&](const auto& ids, bool show, bool enable) {
        for (const std::uint32_t id : ids)
            if (wxWindow* control = window->GetControl(id)) {
                control->Show(show);
                control->Enable(enable);
            }
    };
    if (title == frame) {
        // Neither face (or, impossibly, both): the title face stays as it stands, disabled.
        set(kTitleControls, window->GetControl(kSizeGroup)->IsShown(), false);
        set(kFrameControls, window->GetControl(kMarginsGroup)->IsShown(), false);
        m_position = Position::None;
        m_sizeMode = 0;
        return;
    }
    // The size mode belongs to titles only. For a title face both members are left alone here, as
    // UpdateSize and UpdateSpacing set them later in the same refresh.
    if (frame) {
        m_position = Position::None;
        m_sizeMode = 0;
    }
    set(kTitleControls, title, title);
    set(kFrameControls, frame, frame);
}

// Rebuilds the page from the selection in a fixed order: the face first, then styles and size for
// titles, then alignment with spacings or margins. Without a window it returns before m_updating
// is set, so the flag is not left on.
void cui_FontPropertyPage::UpdateFromSelection() {
    ui_Panel* window = GetWindow();
    if (!window)
        return;
    m_updating = true;
    bool title = false;
    bool frame = false;
    prs_PersistentObjectIterator selection;
    // Without a view context the selection is not asked for, and the page ends up with neither
    // face active.
    const bool selected = GetViewContext() && GetSelection(selection);
    prs_PrsObjSetQuery query(selection);
    if (selected) {
        // A face becomes active only if all selected objects are items with the matching kind of
        // content. A title mixed with a text frame makes both answers false.
        title = query.AreAllOfTypeWithChild(guid_ItemType.GetString(), guid_TextType.GetString());
        frame =
            query.AreAllOfTypeWithChild(guid_ItemType.GetString(), guid_PubFrameType.GetString());
    }
    ShowFaces(title, frame);
    if (title) {
        UpdateStyles(query);
        UpdateSize(query);
    }
    // When the selection is not all titles, the boxes are cleared rather than left showing the
    // last titles' styles.
    for (int i = 0; i < 4; ++i)
        if (auto* box = dynamic_cast<wxCheckBox*>(window->GetControl(kStyles[i].id)))
            box->Set3StateValue(static_cast<wxCheckBoxState>(title ? m_styles[i] : 0));
    if (selected)
        UpdateSpacing(title);
    m_updating = false;
}

void cui_FontPropertyPage::UpdateStyles(const prs_PrsObjSetQuery& titles) {
    const typ_String item = guid_ItemType.GetString();
    const typ_String text = guid_TextType.GetString();
    for (int i = 0; i < 4; ++i) {
        const xtp_Property on(kStyles[i].key, xtp_Quantity(true));
        // All checked, none cleared; some show the third state.
        const std::int32_t answer = titles.CountChildWithValue(item, text, on);
        // Answers other than 1 and 2 leave the box unchecked.
        m_styles[i] = answer == 1 ? wxCHK_CHECKED : answer == 2 ? wxCHK_UNDETERMINED : 0;
    }
}

// Shows the width if all titles share it, then works out the size mode and selects its radio
// button.
void cui_FontPropertyPage::UpdateSize(const prs_PrsObjSetQuery& titles) {
    ui_Panel& window = *GetWindow();
    const typ_String item = guid_ItemType.GetString();
    const typ_String text = guid_TextType.GetString();
    // The first title's width is the candidate, and the count then tells whether the others hold
    // the same one. An answer of 1 means they all do.
    const prs_ObjectProxy first = prs_GetChildAt(titles.GetCurrent(), 0);
    std::int16_t width = 0;
    if (prs_GetShortByProxy(first, pk_fontwidth, width) &&
        titles.CountChildWithValue(item, text, xtp_Property(pk_fontwidth, xtp_Quantity(width))) ==
            1) {
        // Only the shown width is limited here, so a stored 400 appears as 300 and nothing is sent
        // to the document.
        width = std::clamp<std::int16_t>(width, 1, kMaxFontWidth);
        if (auto* spin = dynamic_cast<wxSpinButton*>(window.GetControl(kWidthSpin)))
            spin->SetValue(width);
        SetText(window.GetControl(kWidthEdit), std::to_string(width));
    }
    const std::int32_t stretched =
        titles.CountChildWithValue(item, text, xtp_Property(pk_fitlettertoframe, xtp_Quantity(true)));
    // Mode 2 means all titles are stretched to the frame, 1 means none is, and 0 means they
    // differ. In mode 0 neither radio button is touched.
    m_sizeMode = stretched == 1 ? 2 : stretched == 0 ? 1 : 0;
    if (auto* fixed = dynamic_cast<wxRadioButton*>(window.GetControl(kFixed)); fixed && m_sizeMode == 1)
        fixed->SetValue(true);
    if (auto* fit = dynamic_cast<wxRadioButton*>(window.GetControl(kStretched)); fit && m_sizeMode == 2)
        fit->SetValue(true);
    const auto* fixed = dynamic_cast<wxRadioButton*>(window.GetControl(kFixed));
    // The mode is tested as well as the button, because in a mixed selection the fixed button may
    // still be on from before.
    EnableWidth(fixed && fixed->GetValue() && m_sizeMode == 1);
}

void cui_FontPropertyPage::EnableWidth(bool enable) {
    for (const std::uint32_t id : {kWidthLabel, kWidthEdit, kWidthSpin})
        if (wxWindow* control = GetWindow()->GetControl(id))
            control->Enable(enable);
}

// Fills the alignment buttons and then either the two title spacings or the four frame margins.
// OnSizeClicked also calls it on its own, so it fetches the selection itself.
void cui_FontPropertyPage::UpdateSpacing(bool title) {
    prs_PersistentObjectIterator selection;
    if (!GetSelection(selection))
        return;
    pub_TextFormatQuery format(GetViewContext(), selection);
    const prs_PrsObjSetQuery query(selection);
    const typ_String item = guid_ItemType.GetString();
    const typ_String child = (title ? guid_TextType : guid_PubFrameType).GetString();
    // The answer for a property of the selection: the text-format query's for one text frame
    // where it knows the property, the selection query's over the items' contents otherwise.
    const auto agreement = [&](const xtp_Property& property) {
        if (format.IsValid())
            if (const std::int32_t state = format.GetPropertyState(property, true); state != -1)
                return state;
        return query.CountChildWithValue(item, child, property);
    };
    const prs_ObjectProxy firstObject = query.GetCurrent();
    const auto firstShared = prs_Resolve(firstObject);
    const prs_ObjectProxy first = prs_GetChildAt(firstObject, 0);

    // A position is shown only if the first object is not a placement, its content has an
    // alignment, and the whole selection agrees on it. Otherwise 0 is passed, which is not among
    // kAlignmentValues, so no button is pressed.
    std::int16_t alignment = 0;
    if (firstShared && firstShared->GetTypeID() != guid_PlacementType &&
        prs_GetShortByProxy(first, pk_verticalalignment, alignment) &&
        agreement(xtp_Property(pk_verticalalignment, xtp_Quantity(alignment))) == 1)
        ShowAlignment(alignment, title);
    else
        ShowAlignment(0, title);

    ui_Panel& window = *GetWindow();
    if (title) {
        // Each property key is paired with the edit that shows it; both are stored in hundredths.
        const std::pair<const typ_String*, std::uint32_t> spacings[] = {
            {&pk_extraletterspacing, kCharacterEdit}, {&pk_extralinespacing, kLineEdit}};
        for (const auto& [key, id] : spacings) {
            std::int16_t value = 0;
            // The first title's value shows whatever the others hold.
            if (prs_GetShortByProxy(first, *key, value) &&
                agreement(xtp_Property(*key, xtp_Quantity(value))) != -1)
                SetText(window.GetControl(id),
                        Hundredths(std::clamp<std::int16_t>(value, 0, kMaxSpacing)));
        }
        return;
    }
    const auto object = prs_Resolve(first);
    // Unlike a title's spacing, a margin is shown only when the whole selection agrees on it.
    for (Margin& margin : m_margins) {
        xtp_Quantity value;
        if (object && object->GetQuantity(margin.key, value) &&
            agreement(xtp_Property(margin.key, value)) == 1)
            ShowMargin(margin, value);
    }
}

// Every numeric type is shown the same way, in inches; a value the field cannot show empties it
// rather than leaving another selection's value standing.
void cui_FontPropertyPage::ShowMargin(Margin& margin, const xtp_Quantity& value) {
    // Held as a double so that the division by 72 keeps fractions: 36 points shows as 0.50 and 7
    // points as 0.10.
    double points = 0;
    switch (value.GetType()) {
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t held = 0;
        value.GetLong(held);
        points = held;
        break;
    }
    case xtp_QuantityType::Short: {
        std::int16_t held = 0;
        value.GetShort(held);
        points = held;
        break;
    }
    case xtp_QuantityType::Float: {
        float held = 0;
        value.GetFloat(held);
        points = held;
        break;
    }
    default: {
        const dia_DiagnosticContext context("**ERROR** FontPropertyPageUpDateSpin....()", 2);
        break;
    }
    }
    if (!margin.number.SetValue(points / kPointsPerInch))
        SetText(margin.number.GetEdit(), "");
}

// Turns a stored alignment into a button position by its place in kAlignmentValues. Value 3 is
// found at index 1, so the middle button is pressed and the other two are released. Position's
// numbering must follow the same order.
void cui_FontPropertyPage::ShowAlignment(std::int16_t value, bool title) {
    const auto& ids = title ? kTitleAlign : kFrameAlign;
    const auto found = std::ranges::find(kAlignmentValues, value);
    m_position = found == std::end(kAlignmentValues)
                     ? Position::None
                     : static_cast<Position>(found - std::begin(kAlignmentValues));
    for (int i = 0; i < 3; ++i)
        SetButtonPressed(ids[i], static_cast<int>(m_position) == i);
}

// A disabled button is always shown released, whatever was asked for.
void cui_FontPropertyPage::SetButtonPressed(std::uint32_t id, bool pressed) {
    auto* button = dynamic_cast<wxToggleButton*>(GetWindow()->GetControl(id));
    if (button)
        button->SetValue(pressed && button->IsEnabled());
}

// Works out the new state from m_styles instead of from the box, then writes it back to the box,
// so the page decides what a click on the third state leads to.
void cui_FontPropertyPage::OnStyleClicked(wxCommandEvent& event) {
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    const auto it = std::ranges::find(kStyles, id, &StyleSwitch::id);
    if (it == std::end(kStyles))
        return;
    const std::size_t index = static_cast<std::size_t>(it - std::begin(kStyles));
    // A box in its third state becomes checked.
    const bool state = m_styles[index] != wxCHK_CHECKED;
    m_styles[index] = state ? wxCHK_CHECKED : wxCHK_UNCHECKED;
    if (auto* box = dynamic_cast<wxCheckBox*>(GetWindow()->GetControl(id)))
        box->Set3StateValue(static_cast<wxCheckBoxState>(m_styles[index]));
    doc_CommandController* controller = nullptr;
    // Nothing is sent when the selection already holds the state. Otherwise the table's member
    // pointer picks the controller method for this style.
    if (GetController(controller) && SelectionDiffers(it->key, xtp_Quantity(state)))
        (controller->*(it->send))(state);
}

void cui_FontPropertyPage::OnSizeClicked(wxCommandEvent& event) {
    const bool stretched = ui_FromWindowId(event.GetId()) == kStretched;
    // A width can be typed only for fixed size; stretched letters take theirs from the frame.
    EnableWidth(!stretched);
    doc_CommandController* controller = nullptr;
    if (GetController(controller) &&
        SelectionDiffers(pk_fitlettertoframe, xtp_Quantity(stretched)))
        controller->SetFitLetterToFrame(stretched);
    // The alignment and spacings are read again after the command. The argument is true because
    // the two size buttons stand on the title face.
    m_updating = true;
    UpdateSpacing(true);
    m_updating = false;
}

// Serves the alignment buttons of both faces, since equal positions send the same command.
void cui_FontPropertyPage::OnAlignClicked(wxCommandEvent& event) {
    if (IsUpdating())
        return;
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    int position = 0;
    // Either face's id gives the same index, so the second title button and the second frame
    // button both yield 1.
    for (int i = 0; i < 3; ++i)
        if (id == kTitleAlign[i] || id == kFrameAlign[i])
            position = i;
    doc_CommandController* controller = nullptr;
    if (!GetController(controller) || static_cast<int>(m_position) == position)
        return;
    const ui_WaitCursor wait;
    switch (position) {
    case 0:
        controller->TopPosition();
        break;
    case 1:
        controller->MiddlePosition();
        break;
    default:
        controller->BottomPosition();
        break;
    }
    // Remembered so that another click on the same position sends nothing.
    m_position = static_cast<Position>(position);
}

// Runs on each change of the width text, typed or stepped by the up-down, and sends the limited
// percentage.
void cui_FontPropertyPage::OnWidthChanged(wxCommandEvent&) {
    if (IsUpdating())
        return;
    wxWindow* edit = GetWindow()->GetControl(kWidthEdit);
    const std::string text = TextOf(edit);
    std::int16_t percent = 0;
    // While the edit is empty or does not begin with a number, the titles keep their width, so the
    // user can clear it and type anew.
    if (!FontWidthFromText(text, percent))
        return;
    // The edit is rewritten when the limit or the parsing changed the text: "450" becomes "300"
    // and "050" becomes "50". SetText raises no text event, so this does not call the handler
    // again.
    if (std::to_string(percent) != text)
        SetText(edit, std::to_string(percent));
    doc_CommandController* controller = nullptr;
    if (GetController(controller) && SelectionDiffers(pk_fontwidth, xtp_Quantity(percent)))
        controller->SetFontWidth(percent);
}

// The up-down steps the width edit, as its buddy would.
void cui_FontPropertyPage::OnWidthSpin(wxSpinEvent& event) {
    // SetValue raises a text event, which takes the stepped width through OnWidthChanged to the
    // controller.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetWindow()->GetControl(kWidthEdit)))
        edit->SetValue(std::to_string(event.GetPosition()));
}

// Handles both spacing edits; the event's id decides which edit is read, which property is
// compared and which command is sent.
void cui_FontPropertyPage::OnSpacingChanged(wxCommandEvent& event) {
    if (IsUpdating())
        return;
    const bool character = ui_FromWindowId(event.GetId()) == kCharacterEdit;
    const std::string text = TextOf(GetWindow()->GetControl(character ? kCharacterEdit : kLineEdit));
    const std::int16_t value = SpacingFromText(text);
    const typ_String& key = character ? pk_extraletterspacing : pk_extralinespacing;
    doc_CommandController* controller = nullptr;
    if (!GetController(controller) || !SelectionDiffers(key, xtp_Quantity(value)))
        return;
    if (character)
        controller->SetCharacterSpacing(value);
    else
        controller->SetLineSpacing(value);
}

void cui_FontPropertyPage::OnMarginChanged(wxCommandEvent& event) {
    if (IsUpdating())
        return;
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    // The margin is found by its edit id, and its index then selects the command below.
    const auto it = std::ranges::find(m_margins, id, &Margin::edit);
    // An empty edit is not taken as a margin of 0, so clearing the field sends nothing.
    if (it == m_margins.end() || TextOf(it->number.GetEdit()).empty())
        return;
    // Inches become whole points, rounded to the nearest: 0.5 gives 36, and 0.1 gives 7.2 and so
    // 7.
    const auto points =
        static_cast<std::int32_t>(std::lround(it->number.GetValue() * kPointsPerInch));
    doc_CommandController* controller = nullptr;
    if (!GetController(controller) || !SelectionDiffers(it->key, xtp_Quantity(points)))
        return;
    // The cases follow the order in which the constructor fills m_margins, with bottom as the
    // last.
    switch (it - m_margins.begin()) {
    case 0:
        controller->SetLeftMargin(points);
        break;
    case 1:
        controller->SetRightMargin(points);
        break;
    case 2:
        controller->SetTopMargin(points);
        break;
    default:
        controller->SetBottomMargin(points);
        break;
    }
}
