/*
 * Runs modal dialogs that edit a sheet's size, margins and item layout, writing the edits to a
 * preview document while the real one is read. Opening and Revert both go through
 * InitFromDocument, which builds the preview, reads the lengths and converts them from document
 * units to the user's unit. After that, leaving a field or pressing OK calls Validate, which reads
 * the fields, corrects them, writes them back and passes changes to the preview. m_shown and
 * m_items hold the last accepted values; they are the fallback for unreadable fields and the
 * yardstick for what has changed.
 */
#include "editors/cui/dimensionsdlg.h"

#include "editors/cui/previewpane.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/xtp/keys.h"
#include "document/cui/properties.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "platform/os/beep.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/text.h"

#include <wx/checkbox.h>
#include <wx/statbox.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// These two are used directly as window ids, whereas the template's control numbers below go
// through GetControl or ui_ToWindowId.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr std::uint32_t kRevert = 5311;
constexpr std::uint32_t kPreviewArea = 5636;
constexpr std::uint32_t kResizeBox = 5569;
constexpr std::uint32_t kSizeGroup = 5748;
constexpr std::uint32_t kSizeCaption = 5185; // "Size (%s)"

constexpr std::uint32_t kAcrossLabel = 5302;
constexpr std::uint32_t kDownLabel = 5303;
constexpr std::uint32_t kGroupVerticalLabel = 5301;
constexpr std::uint32_t kGroupHorizontalLabel = 5300;
constexpr std::uint32_t kPerGroupAcrossLabel = 5755;
constexpr std::uint32_t kPerGroupDownLabel = 5754;

// The limit is kept in inches and converted by MaxLength, so it is the same physical length
// whatever unit is shown.
constexpr double kLargestInches = 179;
// Being in the shown unit, this room is a quarter inch when inches are shown but a quarter
// millimetre when millimetres are.
constexpr double kMarginRoom = 0.25; // in the shown unit
// Absorbs the rounding error that builds up when CountFitting adds sizes and spacings, so an item
// ending exactly at the margin still counts.
constexpr double kFitTolerance = 0.00000001;
constexpr const char* kCanvasTraversal = "59485748-dc0d-11d2-a555-4a4553555300";
constexpr typ_RGBA kPrintableBorder{255, 0, 0, 255};
constexpr typ_RGBA kItemBorder{32, 65, 176, 255};

// The number of times units divides by ten before the quotient falls below 1 (4 for 10000).
int DecimalsOf(std::int32_t units) {
    int decimals = 0;
    // Integer division drops the remainder, so 1440 goes 144, 14, 1 and gives 3 decimals. Any
    // value below 10 gives 0.
    for (std::int32_t quotient = units; quotient >= 10; quotient /= 10)
        ++decimals;
    return decimals;
}

// Replaces the target's whole property group, so a property meant to differ in the copy has to be
// set after this call. If either object does not resolve, nothing is written.
void CopyProperties(const prs_ObjectProxy& from, const prs_ObjectProxy& to) {
    const auto source = prs_Resolve(from);
    const auto target = prs_Resolve(to);
    if (source && target)
        target->GetPropertyGroup() = source->GetPropertyGroup();
}

// The position and size are in document units, not in the unit shown in the fields.
void SetBox(const prs_ObjectProxy& face, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height) {
    prs_SetLongByProxy(face, pk_xpos, x);
    prs_SetLongByProxy(face, pk_ypos, y);
    prs_SetLongByProxy(face, pk_width, width);
    prs_SetLongByProxy(face, pk_height, height);
}

void SetBorderColor(const prs_ObjectProxy& face, const typ_RGBA& color) {
    if (const auto object = prs_Resolve(face))
        cui_SetRGBAProperty(*object, pk_bordercolor, color);
}

} // namespace

// --- the base ---

cui_BaseDimensionsDlg::cui_BaseDimensionsDlg(std::uint32_t templateId, doc_DocDocument& document,
                                             prs_ObjectProxy settings, prs_ObjectProxy canvas,
                                             tpl_Templates& type, wxWindow* parent)
    : m_document(document), m_settings(std::move(settings)), m_canvas(std::move(canvas)),
      m_type(type), m_parent(parent), m_templateForCreate(templateId) {
    // A first value only; InitFromDocument replaces it with the unit from the user's options
    // before any length is converted.
    m_unit = uip_OptionsProfile::GetLocaleUnits();
}

cui_BaseDimensionsDlg::~cui_BaseDimensionsDlg() = default;

// The window must exist before handlers are bound, and the handlers must be bound before
// ShowModal, because the init event that fills the controls is sent while the dialog is being
// shown.
bool cui_BaseDimensionsDlg::Build() {
    if (!Create(m_parent, m_templateForCreate))
        return false;
    Bind(wxEVT_INIT_DIALOG, &cui_BaseDimensionsDlg::OnInit, this);
    // The handler does not skip the event, so wxDialog's own treatment of the affirmative button
    // does not run as well; OnOk closes the dialog itself.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRevert(); }, ui_ToWindowId(kRevert));
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

// Gives the caller two outcomes: a template that cannot be made, or any result other than wxID_OK,
// counts as cancel.
int cui_BaseDimensionsDlg::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

// Field events are bound once, here, after the fields are filled. Revert runs InitFromDocument
// again but not this method, so the handlers are not doubled.
void cui_BaseDimensionsDlg::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    InitFromDocument();
    BindFieldEvents();
}

// Leaving any numeric field holds the values to their rules and updates the preview.
void cui_BaseDimensionsDlg::BindFieldEvents() {
    // Looks at the dialog's direct children only; a text control nested in another window would
    // not get the handler.
    for (wxWindow* child : GetChildren())
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                // The native text control needs the focus event as well, so it is passed on before
                // the values are checked.
                event.Skip();
                Validate(true);
            });
}

// Does nothing once the edit is attached, which lets Revert run InitFromDocument again on the same
// controls. A control that the template lacks is left unattached, and ReadField then gives its
// fallback.
void cui_BaseDimensionsDlg::AttachField(cui_NumberPair& pair, std::uint32_t edit,
                                        std::uint32_t spin) {
    if (pair.edit.GetEdit())
        return;
    if (auto* text = dynamic_cast<wxTextCtrl*>(GetControl(edit)))
        pair.edit.Attach(*text);
    if (auto* button = dynamic_cast<wxSpinButton*>(GetControl(spin)))
        pair.spin.Attach(*button);
}

// Prepares the edit and spin button as one pair with the same range and step, then returns the
// position the spin reports. Callers store that value rather than the one passed in, so a later
// comparison is with what the control really holds.
double cui_BaseDimensionsDlg::SetupSpin(cui_NumberPair& pair, double value, double minimum,
                                        double maximum, double step) {
    if (!pair.spin.GetBuddy())
        pair.spin.SetBuddy(&pair.edit);
    pair.edit.m_nDecimals = DecimalsOf(m_documentUnits);
    pair.spin.SetRange(minimum, maximum);
    pair.edit.SetRange(minimum, maximum);
    pair.spin.SetPos(value);
    pair.spin.SetDelta(step);
    pair.edit.SetDelta(step);
    return pair.spin.GetPos();
}

// An IsValid result of 0 means the text is acceptable. With no control or bad text the caller's
// last accepted value is used, so a typing mistake restores the old number.
double cui_BaseDimensionsDlg::ReadField(const cui_NumberPair& pair, double fallback) {
    return pair.edit.GetEdit() && pair.edit.IsValid() == 0 ? pair.edit.GetValue() : fallback;
}

// Reads the value back after writing it, so the result carries the field's own rounding. Storing
// it keeps a later Validate without edits from seeing a difference.
double cui_BaseDimensionsDlg::ShowField(cui_NumberPair& pair, double value) {
    pair.edit.SetValue(value);
    return ReadField(pair, value);
}

// Rounds to the nearest unit: with 10000 units to the inch, 8.5 inches give 85000. m_unitsPerShown
// has to be set first, which InitFromDocument does.
std::int32_t cui_BaseDimensionsDlg::ToUnits(double shown) const {
    return static_cast<std::int32_t>(std::lround(shown * m_unitsPerShown));
}

double cui_BaseDimensionsDlg::ShownPerInch() const {
    return uip_OptionsProfile::UnitsPerInch(m_unit);
}

// Depends on m_unit and m_documentUnits, so InitFromDocument settles both before it asks for a
// range.
double cui_BaseDimensionsDlg::MaxLength() const {
    // Held to the fields' decimals and to single precision, in which the fields read typed text,
    // so that 454.66 centimetres and 4546.6 millimetres lie within the range they name.
    const double scale = std::pow(10.0, DecimalsOf(m_documentUnits));
    return static_cast<float>(std::round(kLargestInches * ShownPerInch() * scale) / scale);
}

// Margins that leave less than kMarginRoom between them are both replaced by an equal share,
// whatever their proportion was. For a length of 8.5 with margins 5 and 4, the sum 9 exceeds 8.25,
// so each becomes 4.125. A length below the room itself gives two zero margins.
void cui_BaseDimensionsDlg::ClampMargins(double length, double& first, double& second) {
    if (first + second > length - kMarginRoom)
        first = second = std::max(0.0, (length - kMarginRoom) / 2);
}

// Ids without a control are passed over, so a list may name controls that the template does not
// have.
void cui_BaseDimensionsDlg::EnableControls(std::initializer_list<std::uint32_t> ids, bool enable) {
    for (const std::uint32_t id : ids)
        if (wxWindow* control = GetControl(id))
            control->Enable(enable);
}

// Top and bottom come before left and right here, while Lengths is filled with left and right
// first. Swapping the two orders would compile and silently exchange the margins.
tpl_CanvasDimensions cui_BaseDimensionsDlg::PageSetupInUnits() const {
    return {ToUnits(m_shown.width),  ToUnits(m_shown.height), ToUnits(m_shown.top),
            ToUnits(m_shown.bottom), ToUnits(m_shown.left),   ToUnits(m_shown.right)};
}

// The order matters: the preview supplies the setup in document units, then the conversion factor
// is worked out, and only then can lengths be converted and ranges set. Derived dialogs run this
// first and then set up width and height, which get no range here.
void cui_BaseDimensionsDlg::InitFromDocument() {
    AttachField(m_widthField, 5549, 5550);
    AttachField(m_heightField, 5551, 5552);
    AttachField(m_leftField, 5553, 5554);
    AttachField(m_rightField, 5555, 5556);
    AttachField(m_topField, 5557, 5558);
    AttachField(m_bottomField, 5559, 5560);

    m_unit = uip_OptionsProfile::GetUnitsOfMeasure();
    if (wxWindow* group = GetControl(kSizeGroup))
        group->SetLabel(ui_Shown(
            typ_Format(ui_LoadText(kSizeCaption), {uip_OptionsProfile::GetUnitsName(m_unit)})));
    tpl_CanvasDimensions setup;
    CreatePreview(setup);

    m_documentUnits = 10000;
    prs_GetShortByProxy(m_settings, pk_documentunits, m_documentUnits);
    // A zero or negative count would make the conversion factor useless, with ToUnits turning
    // every length into zero or reversing its sign, so 10000 takes its place.
    if (m_documentUnits <= 0)
        m_documentUnits = 10000;
    m_unitsPerShown = m_documentUnits * uip_OptionsProfile::InchesPerUnit(m_unit);

    m_shown = {FromUnits(setup.width),      FromUnits(setup.height),
               FromUnits(setup.leftMargin), FromUnits(setup.rightMargin),
               FromUnits(setup.topMargin),  FromUnits(setup.bottomMargin)};
    m_shown.left = SetupSpin(m_leftField, m_shown.left, 0, MaxLength(), 0.1);
    m_shown.right = SetupSpin(m_rightField, m_shown.right, 0, MaxLength(), 0.1);
    m_shown.top = SetupSpin(m_topField, m_shown.top, 0, MaxLength(), 0.1);
    m_shown.bottom = SetupSpin(m_bottomField, m_shown.bottom, 0, MaxLength(), 0.1);
}

// Building and attaching are separate steps so that a derived dialog can add to the preview
// document before the pane shows it.
void cui_BaseDimensionsDlg::CreatePreview(tpl_CanvasDimensions& out) {
    BuildPreview(out);
    AttachPreview();
}

// Starts from the edited document's template, then copies the settings and canvas properties over
// the new objects. The copying has to come before GetCanvasDimensions, which reads from the
// preview and not from the real document. Without a preview the method leaves early and the dialog
// goes on with its fields alone.
void cui_BaseDimensionsDlg::BuildPreview(tpl_CanvasDimensions& out) {
    m_preview = doc_CreateDocument(m_document.GetTemplate());
    if (!m_preview)
        return;
    m_previewSettings = m_preview->GetSettingsObject();
    m_previewCanvas =
        tpl_Templates::AddCanvas(*m_preview, m_previewSettings, &m_previewFace, nullptr);
    CopyProperties(m_settings, m_previewSettings);
    CopyProperties(m_canvas, m_previewCanvas);
    m_type.GetCanvasDimensions(*m_preview, out);
    // The face marks the printable area.
    SetBox(m_previewFace, out.leftMargin, out.topMargin,
           out.width - out.leftMargin - out.rightMargin,
           out.height - out.topMargin - out.bottomMargin);
    SetBorderColor(m_previewFace, kPrintableBorder);
}

// The pane gets a plain pointer to the preview document, so it must be released before m_preview
// is replaced; OnRevert does this.
void cui_BaseDimensionsDlg::AttachPreview() {
    wxWindow* area = GetControl(kPreviewArea);
    if (!area || !m_preview)
        return;
    m_pane = std::make_unique<cui_PreviewPane>(this, area);
    m_pane->SetDocument(m_preview.get(), -1);
}

// Reads the six sheet fields, limits the margins, writes the values back and reports whether any
// differs from the last accepted one. The exact comparison of doubles works because both sides
// have passed through the controls.
bool cui_BaseDimensionsDlg::ValidatePageSetup() {
    Lengths next{ReadField(m_widthField, m_shown.width), ReadField(m_heightField, m_shown.height),
                 ReadField(m_leftField, m_shown.left),   ReadField(m_rightField, m_shown.right),
                 ReadField(m_topField, m_shown.top),     ReadField(m_bottomField, m_shown.bottom)};
    ClampMargins(next.width, next.left, next.right);
    ClampMargins(next.height, next.top, next.bottom);
    const Lengths shown{ShowField(m_widthField, next.width), ShowField(m_heightField, next.height),
                        ShowField(m_leftField, next.left),   ShowField(m_rightField, next.right),
                        ShowField(m_topField, next.top),     ShowField(m_bottomField, next.bottom)};
    const bool changed = shown.width != m_shown.width || shown.height != m_shown.height ||
                         shown.left != m_shown.left || shown.right != m_shown.right ||
                         shown.top != m_shown.top || shown.bottom != m_shown.bottom;
    // Must come before the preview is written, because PageSetupInUnits converts m_shown and not
    // the local values.
    m_shown = shown;
    if (changed && m_preview)
        m_type.SetCanvasDimensions(*m_preview, PageSetupInUnits(), false, false, false, false);
    return changed;
}

void cui_BaseDimensionsDlg::Validate(bool refresh) {
    ValidatePageSetup();
    if (refresh)
        RefreshPreview();
}

// The suppress flag works once: the first call after it is set clears it and draws nothing, and
// later calls draw again.
void cui_BaseDimensionsDlg::RefreshPreview() {
    if (m_suppressRefresh) {
        m_suppressRefresh = false;
        return;
    }
    if (!m_pane)
        return;
    m_pane->ZoomToFit();
    m_pane->Refresh();
}

// Validates again because a field that still has the focus may hold text that no focus event has
// checked. The flag is set just before, so that Validate's refresh is skipped for a dialog about
// to close.
void cui_BaseDimensionsDlg::OnOk() {
    const ui_WaitCursor wait;
    m_suppressRefresh = true;
    Validate(true);
    // Without the check box m_resizeObjects keeps the value it had.
    if (auto* box = dynamic_cast<wxCheckBox*>(GetControl(kResizeBox)))
        m_resizeObjects = box->GetValue() ? 1 : 0;
    EndModal(wxID_OK);
}

// The pane goes first because InitFromDocument replaces the document it shows. The old values come
// back by reading the real settings and canvas again, which the edits have not touched.
void cui_BaseDimensionsDlg::OnRevert() {
    if (m_pane) {
        m_pane->Release();
        m_pane.reset();
    }
    InitFromDocument();
    RefreshPreview();
}

// --- Edit Dimensions ---

cui_CanvasDimensionsDlg::cui_CanvasDimensionsDlg(doc_DocDocument& document,
                                                 prs_ObjectProxy settings, prs_ObjectProxy canvas,
                                                 tpl_Templates& type, wxWindow* parent,
                                                 bool hideResize)
    : cui_CanvasDimensionsDlg(kTemplate, document, std::move(settings), std::move(canvas), type,
                              parent, hideResize) {}

cui_CanvasDimensionsDlg::cui_CanvasDimensionsDlg(std::uint32_t templateId,
                                                 doc_DocDocument& document,
                                                 prs_ObjectProxy settings, prs_ObjectProxy canvas,
                                                 tpl_Templates& type, wxWindow* parent,
                                                 bool hideResize)
    : cui_BaseDimensionsDlg(templateId, document, std::move(settings), std::move(canvas), type,
                            parent),
      m_hideResize(hideResize) {}

void cui_CanvasDimensionsDlg::InitFromDocument() {
    cui_BaseDimensionsDlg::InitFromDocument();
    // A sheet side is at least one inch, expressed in the shown unit: 1 for inches, 25.4 for
    // millimetres.
    m_shown.width = SetupSpin(m_widthField, m_shown.width, ShownPerInch(), MaxLength(), 0.1);
    m_shown.height = SetupSpin(m_heightField, m_shown.height, ShownPerInch(), MaxLength(), 0.1);
    if (m_hideResize)
        if (wxWindow* box = GetControl(kResizeBox))
            box->Hide();
}

// --- Edit Item Dimensions ---

cui_FaceDimensionsDlg::cui_FaceDimensionsDlg(doc_DocDocument& document, prs_ObjectProxy settings,
                                             prs_ObjectProxy canvas, tpl_Templates& type,
                                             wxWindow* parent)
    : cui_CanvasDimensionsDlg(kTemplate, document, std::move(settings), std::move(canvas), type,
                              parent, false) {}

// Fills the preview with a copy of each face on the real canvas before the pane is attached, so
// the pane starts with the full sheet.
void cui_FaceDimensionsDlg::CreatePreview(tpl_CanvasDimensions& out) {
    BuildPreview(out);
    if (!m_preview)
        return;
    // The preview shows the sheet, every item on it: its pages are the canvases.
    prs_SetStringByProxy(m_previewSettings, pk_doctraversal, kCanvasTraversal);
    for (const prs_ObjectProxy& face : prs_GetChildHandles(m_canvas)) {
        const prs_ObjectProxy copy = tpl_Templates::AddFace(*m_preview, m_previewCanvas, nullptr);
        CopyProperties(face, copy);
        // Set after the copy, which would otherwise bring back the face's own border colour.
        SetBorderColor(copy, kItemBorder);
    }
    AttachPreview();
}

// Calls the base version directly and not that of cui_CanvasDimensionsDlg, so width and height get
// their ranges here. m_items and m_countsFixed must both be filled before the closing Validate,
// which falls back on the one and branches on the other.
void cui_FaceDimensionsDlg::InitFromDocument() {
    AttachField(m_itemWidthField, 5579, 5580);
    AttachField(m_itemHeightField, 5581, 5582);
    AttachField(m_horizontalSpacingField, 5567, 5568);
    AttachField(m_verticalSpacingField, 5565, 5566);
    AttachField(m_groupHorizontalField, 5575, 5576);
    AttachField(m_groupVerticalField, 5573, 5574);
    AttachField(m_acrossField, 5561, 5562);
    AttachField(m_downField, 5563, 5564);
    AttachField(m_perGroupAcrossField, 5583, 5584);
    AttachField(m_perGroupDownField, 5577, 5578);
    cui_BaseDimensionsDlg::InitFromDocument();

    tpl_LayoutInfo layout;
    if (m_preview)
        m_type.GetLayoutInfo(*m_preview, layout, true);
    // SetupSpin gives every field the decimals of a length, so a count has to reset them to 0 and
    // write its value again to appear as a whole number.
    const auto count = [this](cui_NumberPair& pair, int value, int minimum) {
        const double shown = SetupSpin(pair, value, minimum, 200, 1);
        pair.edit.m_nDecimals = 0;
        pair.edit.SetValue(shown);
        return static_cast<int>(std::lround(shown));
    };
    m_items.across = count(m_acrossField, layout.facesAcross, 1);
    m_items.down = count(m_downField, layout.facesDown, 1);
    // Zero is allowed here, unlike for the counts above, and means that the items are not grouped.
    m_items.perGroupAcross = count(m_perGroupAcrossField, layout.horizontalPeriod, 0);
    m_items.perGroupDown = count(m_perGroupDownField, layout.verticalPeriod, 0);

    const double inch = ShownPerInch();
    m_shown.width = SetupSpin(m_widthField, m_shown.width, inch, MaxLength(), 0.1);
    m_shown.height = SetupSpin(m_heightField, m_shown.height, inch, MaxLength(), 0.1);
    m_items.itemWidth =
        SetupSpin(m_itemWidthField, FromUnits(layout.faceWidth), inch / 4, MaxLength(), 0.1);
    m_items.itemHeight =
        SetupSpin(m_itemHeightField, FromUnits(layout.faceHeight), inch / 4, MaxLength(), 0.1);
    // The layout stores the pitch from one item to the next, so spacing is pitch less item size:
    // 30000 less 26250 leaves 3750 units, or 0.375 inch at 10000 to the inch. A pitch smaller than
    // the item would be negative and is shown as 0.
    const auto spacing = [this](cui_NumberPair& pair, std::int32_t units) {
        return SetupSpin(pair, std::max(0.0, FromUnits(units)), 0, MaxLength(), 0.1);
    };
    m_items.horizontalSpacing =
        spacing(m_horizontalSpacingField, layout.horizontalPitch - layout.faceWidth);
    m_items.verticalSpacing =
        spacing(m_verticalSpacingField, layout.verticalPitch - layout.faceHeight);
    m_items.groupHorizontalSpacing = spacing(m_groupHorizontalField, layout.horizontalAdjustment);
    m_items.groupVerticalSpacing = spacing(m_groupVerticalField, layout.verticalAdjustment);

    bool editable = true;
    prs_GetBoolByProxy(m_settings, pk_editabledimensions, editable);
    // With fixed counts the user cannot change the number of items, and Validate makes room for
    // all of them instead of lowering the count.
    m_countsFixed = !editable;
    EnableControls({5561, 5562, 5563, 5564, kAcrossLabel, kDownLabel}, !m_countsFixed);
    // Only the preview takes the regular layout; the project changes through the caller alone.
    prs_SetBoolByProxy(m_previewSettings, pk_regularfaces, true);
    // Brings the loaded values under the same rules as typed ones, without drawing; OnRevert
    // refreshes afterwards.
    Validate(false);
}

// The values are listed in the member order of ItemValues, so a new member needs its place here
// and in ShowItemValues. Fields that cannot be read keep their value from m_items.
cui_FaceDimensionsDlg::ItemValues cui_FaceDimensionsDlg::ReadItemFields() const {
    const auto whole = [](const cui_NumberPair& pair, int fallback) {
        return static_cast<int>(std::lround(ReadField(pair, fallback)));
    };
    return {ReadField(m_itemWidthField, m_items.itemWidth),
            ReadField(m_itemHeightField, m_items.itemHeight),
            ReadField(m_horizontalSpacingField, m_items.horizontalSpacing),
            ReadField(m_verticalSpacingField, m_items.verticalSpacing),
            ReadField(m_groupHorizontalField, m_items.groupHorizontalSpacing),
            ReadField(m_groupVerticalField, m_items.groupVerticalSpacing),
            whole(m_acrossField, m_items.across),
            whole(m_downField, m_items.down),
            whole(m_perGroupAcrossField, m_items.perGroupAcross),
            whole(m_perGroupDownField, m_items.perGroupDown)};
}

bool cui_FaceDimensionsDlg::ShowItemValues(const ItemValues& values) {
    const auto whole = [](cui_NumberPair& pair, int value) {
        return static_cast<int>(std::lround(ShowField(pair, value)));
    };
    const ItemValues shown{ShowField(m_itemWidthField, values.itemWidth),
                           ShowField(m_itemHeightField, values.itemHeight),
                           ShowField(m_horizontalSpacingField, values.horizontalSpacing),
                           ShowField(m_verticalSpacingField, values.verticalSpacing),
                           ShowField(m_groupHorizontalField, values.groupHorizontalSpacing),
                           ShowField(m_groupVerticalField, values.groupVerticalSpacing),
                           whole(m_acrossField, values.across),
                           whole(m_downField, values.down),
                           whole(m_perGroupAcrossField, values.perGroupAcross),
                           whole(m_perGroupDownField, values.perGroupDown)};
    // This is a reference to m_items, so the comparison has to be finished before the new values
    // are stored below.
    const ItemValues& old = m_items;
    const bool changed = shown.itemWidth != old.itemWidth || shown.itemHeight != old.itemHeight ||
                         shown.horizontalSpacing != old.horizontalSpacing ||
                         shown.verticalSpacing != old.verticalSpacing ||
                         shown.groupHorizontalSpacing != old.groupHorizontalSpacing ||
                         shown.groupVerticalSpacing != old.groupVerticalSpacing ||
                         shown.across != old.across || shown.down != old.down ||
                         shown.perGroupAcross != old.perGroupAcross ||
                         shown.perGroupDown != old.perGroupDown;
    m_items = shown;
    return changed;
}

// Places items one by one from start and counts those that end by end; a gap after the last item
// needs no room. Take 5 wanted from 0.5 to 8, size 2, spacing 0.5, groups of 2 with 0.5 extra:
// items start at 0.5, 3 and 6, and the next at 8.5 does not fit. Three are placed, and dropping
// the incomplete group returns 2.
int cui_FaceDimensionsDlg::CountFitting(int wanted, double start, double end, double size,
                                        double spacing, int perGroup, double groupSpacing) {
    int placed = 0;
    for (double x = start; placed < wanted;) {
        if (x + size > end + kFitTolerance)
            break;
        ++placed;
        x += size + spacing;
        if (perGroup != 0 && placed % perGroup == 0)
            x += groupSpacing;
    }
    // Holds even when everything wanted fits: 5 wanted in groups of 2 gives at most 4.
    if (perGroup != 0)
        placed -= placed % perGroup;
    return placed;
}

// Works from the outside in: the sheet grows to hold an item, the margins shrink to make room, and
// only then are the counts cut to what fits. Later steps use the results of earlier ones, so the
// order cannot be changed freely.
void cui_FaceDimensionsDlg::Validate(bool refresh) {
    ItemValues items = ReadItemFields();
    Lengths sheet{ReadField(m_widthField, m_shown.width), ReadField(m_heightField, m_shown.height),
                  ReadField(m_leftField, m_shown.left),   ReadField(m_rightField, m_shown.right),
                  ReadField(m_topField, m_shown.top),     ReadField(m_bottomField, m_shown.bottom)};
    bool adjusted = false;
    // The sheet holds at least one item.
    if (items.itemWidth > sheet.width) {
        sheet.width = items.itemWidth;
        adjusted = true;
    }
    if (items.itemHeight > sheet.height) {
        sheet.height = items.itemHeight;
        adjusted = true;
    }
    // The margins leave room for the items the layout needs; they never go below zero.
    const auto makeRoom = [&adjusted](double length, double& first, double& second, double need) {
        const double shortfall = need - (length - first - second);
        if (shortfall <= 0)
            return;
        first = std::max(0.0, first - shortfall / 2);
        second = std::max(0.0, second - shortfall / 2);
        adjusted = true;
    };
    // Fixed counts need the whole row: 3 items of 2 with spacing 0.5 need 7. Otherwise one item
    // and one spacing are enough, since the count can still be lowered.
    const double needWidth = m_countsFixed ? items.horizontalSpacing * (items.across - 1) +
                                                 items.itemWidth * items.across
                                           : items.itemWidth + items.horizontalSpacing;
    const double needHeight =
        m_countsFixed ? items.verticalSpacing * (items.down - 1) + items.itemHeight * items.down
                      : items.itemHeight + items.verticalSpacing;
    makeRoom(sheet.width, sheet.left, sheet.right, needWidth);
    makeRoom(sheet.height, sheet.top, sheet.bottom, needHeight);
    // ValidatePageSetup takes its input from the fields, so the corrected sheet has to be written
    // there first. It may limit the margins further, which is why the fitting below uses m_shown
    // and not sheet.
    ShowField(m_widthField, sheet.width);
    ShowField(m_heightField, sheet.height);
    ShowField(m_leftField, sheet.left);
    ShowField(m_rightField, sheet.right);
    ShowField(m_topField, sheet.top);
    ShowField(m_bottomField, sheet.bottom);
    const bool sheetChanged = ValidatePageSetup();

    // A group larger than the count would make CountFitting drop every item as an incomplete
    // group: 2 wanted in groups of 4 would give 0.
    items.perGroupAcross = std::min(items.perGroupAcross, items.across);
    items.perGroupDown = std::min(items.perGroupDown, items.down);
    const int fitAcross =
        CountFitting(items.across, m_shown.left, m_shown.width - m_shown.right, items.itemWidth,
                     items.horizontalSpacing, items.perGroupAcross, items.groupHorizontalSpacing);
    const int fitDown =
        CountFitting(items.down, m_shown.top, m_shown.height - m_shown.bottom, items.itemHeight,
                     items.verticalSpacing, items.perGroupDown, items.groupVerticalSpacing);
    // A count never drops below one item.
    if (fitDown < items.down) {
        adjusted = true;
        // Fixed counts stay as they are when they do not fit; the user just hears the beep.
        if (!m_countsFixed)
            items.down = std::max(1, fitDown);
    }
    if (fitAcross < items.across) {
        adjusted = true;
        if (!m_countsFixed)
            items.across = std::max(1, fitAcross);
    }
    if (adjusted)
        os_MessageBeep();

    // ShowItemValues must stand first: it also stores m_items, and with the operands swapped a
    // changed sheet would skip it.
    if (ShowItemValues(items) || sheetChanged)
        WriteSheetLayout();
    UpdateEnabling();
    if (refresh)
        RefreshPreview();
}

// Starts from the preview's current layout so that members not set here keep their values. It
// relies on m_items and m_shown, so both must be up to date before the call.
void cui_FaceDimensionsDlg::WriteSheetLayout() {
    if (!m_preview)
        return;
    const ui_WaitCursor wait;
    tpl_LayoutInfo layout;
    m_type.GetLayoutInfo(*m_preview, layout, true);
    layout.regularFaces = true;
    layout.facesAcross = static_cast<std::int16_t>(m_items.across);
    layout.facesDown = static_cast<std::int16_t>(m_items.down);
    layout.facesPerCanvas = 0;
    layout.horizontalPeriod = static_cast<std::int16_t>(m_items.perGroupAcross);
    layout.verticalPeriod = static_cast<std::int16_t>(m_items.perGroupDown);
    // The reverse of the subtraction in InitFromDocument: spacing 0.375 and width 2.625 give a
    // pitch of 3 inches, or 30000 units at 10000 to the inch.
    layout.horizontalPitch = ToUnits(m_items.horizontalSpacing + m_items.itemWidth);
    layout.verticalPitch = ToUnits(m_items.verticalSpacing + m_items.itemHeight);
    layout.horizontalAdjustment = ToUnits(m_items.groupHorizontalSpacing);
    layout.verticalAdjustment = ToUnits(m_items.groupVerticalSpacing);
    layout.faceWidth = ToUnits(m_items.itemWidth);
    layout.faceHeight = ToUnits(m_items.itemHeight);
    layout.canvas = PageSetupInUnits();
    prs_SetBoolByProxy(m_previewSettings, pk_regularfaces, true);
    prs_SetShortByProxy(m_previewSettings, pk_numpercanvas, 0);
    m_type.SetFaceLayout(*m_preview, layout, false, true, false);
}

// Spacing between groups has an effect only while the group size is not zero, and a group size can
// be entered from three items up. A disabled field is still read by ReadField, so its value is
// kept.
void cui_FaceDimensionsDlg::UpdateEnabling() {
    EnableControls({5573, 5574, kGroupVerticalLabel}, m_items.perGroupDown != 0);
    EnableControls({5575, 5576, kGroupHorizontalLabel}, m_items.perGroupAcross != 0);
    EnableControls({5583, 5584, kPerGroupAcrossLabel}, m_items.across > 2);
    EnableControls({5577, 5578, kPerGroupDownLabel}, m_items.down > 2);
}
