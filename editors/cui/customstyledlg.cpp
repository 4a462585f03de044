/*
 * Runs a dialog that picks a text effect by family and by up to four numbered variations, and
 * shows it on a copy of the selected object in a document of its own. A static table describes the
 * option controls; filling them, reading them, selecting in them and handling their events all go
 * through it. CreateWindow builds the copy, fills the controls and then syncs them to the copy's
 * effect. From then on a change of family or option is written to the copy, recomposed and
 * repainted, while m_effectId and m_variations mirror what was written. Revert copies the effect
 * of the real object over the preview's and syncs again.
 */
#include "editors/cui/customstyledlg.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "editors/cui/previewpane.h"
#include "editors/cui/transparentbmp.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/text.h"
#include "repository/rep/graphicobject.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Level passed with each log message and diagnostic context below.
constexpr std::int32_t kLevel = 5;

// The text-effect classes the families write.
const typ_GUID kPlainFx("fb9d28e1-18e3-11d3-b40d-00105a272d2a");
const typ_GUID kOutlineFx("e87a0fc1-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kStrataFx("e87a0fc2-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kBalloonFx("e87a0fc3-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kAnchoredShadowFx("e87a0fc4-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kFloatingShadowFx("e87a0fc5-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kLayerFx("e87a0fc6-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kBlockFx("e87a0fc7-18e4-11d3-b40d-00105a272d2a");
const typ_GUID kPerspectiveFx("e87a0fc8-18e4-11d3-b40d-00105a272d2a");

// Indexed by variation slot, so a slot must lie in 0..3 before it gets here; kClassSlot must not
// be used as an index.
const typ_String* const kVariationKeys[] = {
    &pk_specialeffectvariationzero, &pk_specialeffectvariationone, &pk_specialeffectvariationtwo,
    &pk_specialeffectvariationthree};

void Log(const char* text) {
    dia_DiagnosticLogger::Instance().Log(text, kLevel);
}

// Tries the short accessor first and the long one second, so a caller need not know which width a
// key is stored with. The missing value comes back when neither read succeeds.
std::int32_t IntOf(const prs_ObjectProxy& handle, std::string_view key, std::int32_t missing) {
    std::int16_t shortValue = 0;
    if (prs_GetShortByProxy(handle, key, shortValue))
        return shortValue;
    std::int32_t longValue = 0;
    if (prs_GetLongByProxy(handle, key, longValue))
        return longValue;
    return missing;
}

// The object's effect class, "InvalidFxId" when it has none, and its variations (-1 for none).
std::pair<typ_String, eff_Variations> EffectOf(const prs_ObjectProxy& handle) {
    // Stays as the result when the handle does not resolve, so callers receive a string in every
    // case.
    typ_String id = "InvalidFxId";
    if (const auto object = prs_Resolve(handle))
        prs_GetString(*object, pk_specialeffectid, id);
    eff_Variations variations;
    for (int slot = 0; slot < 4; ++slot)
        variations.Set(slot, IntOf(handle, *kVariationKeys[slot], -1));
    return {id, variations};
}

// One selectable entry. The position of an entry in its list is also its row in the control, so
// reordering entries changes what a row means.
struct Item {
    std::uint32_t text; // string id, or for radio buttons the button's control id
    std::int32_t value;
};

// Where a value of an option goes: a variation slot, or (for the Shadow type) the class.
constexpr int kClassSlot = -2;

// Directions of the Block-like families; Zoom and Ladder add "Center".
const std::vector<Item> kDirections = {{4902, 17}, {4901, 18}, {4900, 19}, {4109, 20},
                                       {4903, 21}, {4904, 22}, {4905, 23}, {4108, 24}};
// Works on a copy, so the shared kDirections keeps its eight entries and only the lists built from
// this one gain value 25.
std::vector<Item> DirectionsWithCenter() {
    std::vector<Item> items = kDirections;
    items.push_back({4110, 25});
    return items;
}
// Pairs consecutive control ids with consecutive values: Radios(5340, 4, 3) gives {5340, 4},
// {5341, 5} and {5342, 6}. The buttons of a set therefore need adjoining ids in the order of their
// values.
std::vector<Item> Radios(std::uint32_t first, std::int32_t value, int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back({first + static_cast<std::uint32_t>(i), value + i});
    return items;
}

} // namespace

// One option control of a family: a list, a drop-down list or a set of radio buttons.
struct CCustomStyleDlg::Option {
    int family;
    std::uint32_t id; // 0 for radio buttons
    // Variation slot 0..3 that the value is written to, or kClassSlot when the choice selects the
    // effect class instead.
    int slot;
    std::vector<Item> items;
    // An index into items, not a value: the first outline list has default 6, which is the row
    // selected at the start.
    std::size_t defaultIndex;
    std::int32_t low, high, extra; // accepted values: low..high, and extra unless it is -99
    const char* message;           // logged for a value outside them
    std::int32_t fallback = 0;     // radio buttons: the value while none is checked
    bool IsRadio() const { return id == 0; }
    // The extra value admits one number apart from the range. The first Layers list has 4..7 with
    // extra -1, so -1 and 5 pass while 0 and 3 are refused.
    bool Accepts(std::int32_t value) const {
        return (value >= low && value <= high) || (extra != -99 && value == extra);
    }
};

namespace {

using Option = CCustomStyleDlg::Option;

// Built on the first call and constant afterwards, so references and pointers into the table stay
// valid for the rest of the run. A pair of family and slot occurs at most once, which FindOption
// relies on.
const std::vector<Option>& Options() {
    using F = CCustomStyleDlg::Family;
    static const std::vector<Option> options = {
        {F::kMultiColor,
         5336,
         1,
         {{4531, 0}, {4532, 1}, {4533, 2}, {4534, 3}},
         2,
         0,
         3,
         -99,
         "**** ERRROR ****, OnMultiColors() list box filled out incorrectly"},
        {F::kOutlines, 0, 1, Radios(5340, 4, 3), 0, 4, 6, -99, "", 4},
        {F::kOutlines,
         5339,
         2,
         {{4535, 0}, {4536, 1}, {4537, 2}, {4538, 3}, {4539, 4}, {4540, 5}, {4541, 6}, {4542, 7}},
         6,
         0,
         7,
         -99,
         "*** ERRROR ***, OnSelchangeOutlines(...) list box filled out incorrectly"},
        {F::kStrata,
         5344,
         0,
         {{4543, 16}, {4544, 17}, {4545, 18}},
         0,
         16,
         18,
         -99,
         "**** ERRROR ****, OnSelchangeStrataVar(...) list box filled out incorrectly"},
        {F::kStrata, 0, 1, Radios(5348, 7, 2), 1, 7, 8, -99, "", 7},
        {F::kStrata, 0, 2, Radios(5351, 8, 2), 0, 8, 9, -99, "", 8},
        {F::kStrata,
         5347,
         3,
         {{4546, 0}, {4547, 1}, {4548, 2}, {4549, 3}},
         2,
         0,
         3,
         -99,
         "**** ERRROR ****, OnSelchangeStrataNames(...) list box filled out incorrectly"},
        {F::kShadow,
         5354,
         kClassSlot,
         {{4550, 0}, {4551, 1}},
         0,
         0,
         1,
         -99,
         "**** ERRROR ****, OnSelchangeShadeVar(...) list box filled out incorrectly"},
        {F::kShadow,
         5293,
         1,
         {{4909, 11},
          {4910, 12},
          {4912, 13},
          {4913, 14},
          {4915, 15},
          {4916, 16},
          {4906, 9},
          {4907, 10}},
         0,
         9,
         16,
         -99,
         "*** ERRROR ***, OnSelchangeShadowDirection(...) list box filled out incorrectly"},
        {F::kShadow, 0, 2, Radios(5358, 10, 4), 0, 10, 13, -99, "", 12},
        {F::kShadow,
         5357,
         3,
         {{4552, 4}, {4553, 5}, {4554, 6}, {4555, 7}},
         2,
         4,
         7,
         -99,
         "**** ERRROR ****, OnSelchangeShadeNames(...) list box filled out incorrectly"},
        {F::kBlock,
         5364,
         0,
         {{4556, -1}, {4557, 0}, {4558, 1}, {4559, 2}, {4560, 3}},
         0,
         -1,
         3,
         -99,
         "**** ERRROR ****, OnSelchangeBlockVar(...) list box filled out incorrectly"},
        {F::kBlock, 5289, 1, kDirections, 0, 17, 26, -99,
         "*** ERRROR ***, OnSelchangeBlockDirection(...) list box filled out incorrectly"},
        {F::kBlock, 0, 2, Radios(5368, 14, 4), 0, 14, 17, -99, "", 14},
        {F::kBlock,
         5367,
         3,
         {{4741, 4}, {4742, 5}, {4672, 6}, {4673, 7}},
         2,
         4,
         7,
         -99,
         "**** ERRROR ****, OnSelchangeBlockNames(...) list box filled out incorrectly"},
        {F::kLayers,
         5374,
         0,
         {{4561, -1}, {4562, 4}, {4563, 5}, {4564, 6}, {4565, 7}},
         0,
         4,
         7,
         -1,
         "**** ERRROR ****, OnSelchangeLayerVar(...) list box filled out incorrectly"},
        {F::kLayers, 5290, 1, kDirections, 0, 17, 26, -99,
         "*** ERRROR ***, OnSelchangeLayerDirection(...) list box filled out incorrectly"},
        {F::kLayers, 0, 2, Radios(5378, 14, 4), 3, 14, 17, -99, "", 14},
        {F::kLayers,
         5377,
         3,
         {{4566, 8}, {4567, 9}, {4568, 10}, {4569, 11}},
         2,
         8,
         11,
         -99,
         "**** ERRROR ****, OnSelchangeLayerNames(...) list box filled out incorrectly"},
        {F::kZoom,
         5384,
         0,
         {{4570, 8}, {4571, 9}, {4572, 10}, {4573, 11}},
         0,
         8,
         11,
         -99,
         "**** ERRROR ****, OnSelchangeZoomVar(...) list box filled out incorrectly"},
        {F::kZoom, 5292, 1, DirectionsWithCenter(), 0, 17, 26, -99,
         "*** ERRROR ***, OnSelchangeZoomDirection(...) list box filled out incorrectly"},
        {F::kZoom, 0, 2, Radios(5388, 14, 4), 0, 14, 17, -99, "", 14},
        {F::kZoom,
         5387,
         3,
         {{4674, 4}, {4574, 12}, {4575, 13}, {4576, 14}},
         0,
         12,
         14,
         4,
         "**** ERRROR ****, OnSelchangeZoomNames(...) list box filled out incorrectly"},
        {F::kLadder,
         5394,
         0,
         {{4577, 12}, {4578, 13}, {4579, 14}, {4580, 15}},
         0,
         12,
         15,
         -99,
         "**** ERRROR ****, OnSelchangeLadderVar(...) list box filled out incorrectly"},
        {F::kLadder, 5291, 1, DirectionsWithCenter(), 0, 17, 26, -99,
         "*** ERRROR ***, OnSelchangeLadderDirection(...) list box filled out incorrectly"},
        {F::kLadder, 0, 2, Radios(5398, 14, 4), 0, 14, 17, -99, "", 14},
        {F::kLadder,
         5397,
         3,
         {{4675, 8}, {4676, 9}, {4677, 10}, {4678, 11}},
         2,
         8,
         11,
         -99,
         "**** ERRROR ****, OnSelchangeLadderNames(...) list box filled out incorrectly"},
    };
    return options;
}

// The families' names and the controls shown and hidden with each.
struct FamilyInfo {
    std::uint32_t text;
    // Both ends of a range are included; a single control is written as a range with equal ends.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> controls; // id ranges
};
// Indexed by family number, and FillControls adds the list rows in this order, so row, family
// number and position here must stay the same. Moving an entry would show one family's controls
// under another's name.
const FamilyInfo kFamilies[] = {
    {4521, {}},
    {4522, {{5336, 5337}}},
    {4523, {{5338, 5342}, {5295, 5295}}},
    {4524, {}},
    {4525, {{5343, 5352}, {5296, 5297}}},
    {4526, {{5353, 5362}, {5293, 5294}}},
    {4527, {{5363, 5372}, {5289, 5289}, {5750, 5750}}},
    {4528, {{5373, 5382}, {5290, 5290}, {5298, 5298}}},
    {4529, {{5383, 5392}, {5292, 5292}, {5751, 5751}}},
    {4530, {{5393, 5402}, {5291, 5291}, {5749, 5749}}},
};

struct Picture {
    std::uint32_t id, image, mask;
};
constexpr Picture kPictures[] = {{5295, 4229, 4230}, {5296, 4233, 4236}, {5297, 4234, 4235},
                                 {5294, 4231, 4232}, {5750, 4238, 4224}, {5298, 4227, 4228},
                                 {5751, 4237, 4223}, {5749, 4225, 4226}};

// Null when the family has no option for the slot. ApplyFamily turns that into -1, but the Sync
// methods dereference the result at once, so the pairs they ask for have to stay in the table.
const Option* FindOption(int family, int slot) {
    for (const Option& option : Options())
        if (option.family == family && option.slot == slot)
            return &option;
    return nullptr;
}

} // namespace

// Only stores the pointers; the window, the preview and the bindings are made in CreateWindow.
CCustomStyleDlg::CCustomStyleDlg(vcw_ViewContext* view, wxWindow* parent)
    : m_view(view), m_parent(parent) {}

// The pane goes first because it was given a plain pointer to the preview document, which must
// outlive it.
CCustomStyleDlg::~CCustomStyleDlg() {
    m_pane.reset();
    m_previewDocument.reset();
}

// May be called more than once: after a success it returns true without doing anything. False
// means that the window itself could not be made; a preview that cannot be built does not count as
// a failure.
bool CCustomStyleDlg::CreateWindow() {
    if (m_created)
        return true;
    const ui_WaitCursor wait;
    if (!Create(m_parent, kTemplate))
        return false;
    m_created = true;
    // The affirmative id is the result that DoModal compares with, so the two have to change
    // together.
    SetAffirmativeId(1);
    SetEscapeId(2);
    if (wxWindow* placeholder = GetControl(kPreview)) {
        // The pane has to exist before the document is built, since BuildPreviewDocument measures
        // an arc through the pane's view context.
        m_pane = std::make_unique<cui_PreviewPane>(this, placeholder);
        if (m_pane->GetViewContext()) {
            BuildPreviewDocument();
            if (m_previewDocument)
                m_pane->SetDocument(m_previewDocument.get(), -1);
        }
    }
    // The lists need their rows before the sync, which looks up values and selects rows in them.
    FillControls();
    SyncFxCntrlsToObject();
    // The sync goes through the setters, and these enable Revert, so it is turned off again only
    // after the sync.
    EnableRevert(false);
    Bind(wxEVT_LISTBOX, &CCustomStyleDlg::OnFamilyChosen, this, ui_ToWindowId(kEffects));
    // This handler also receives the events of the family list. wxWidgets tries the handler bound
    // last first, so OnOptionChanged sees them before OnFamilyChosen and must skip them to let
    // them through.
    Bind(wxEVT_LISTBOX, &CCustomStyleDlg::OnOptionChanged, this);
    Bind(wxEVT_CHOICE, &CCustomStyleDlg::OnOptionChanged, this);
    Bind(wxEVT_RADIOBUTTON, &CCustomStyleDlg::OnOptionChanged, this);
    Bind(wxEVT_BUTTON, &CCustomStyleDlg::OnRevertClicked, this, ui_ToWindowId(kRevert));
    return true;
}

// A new document of the real one's template: a canvas with one page and layer under the
// settings object, the copy of the first selected object alone on the layer, at the origin and
// unrotated (an arc: centred on the box of its outline), and canvas and page of its size.
void CCustomStyleDlg::BuildPreviewDocument() {
    // On each early return below, m_previewDocument and m_previewHandle remain unset, and the
    // document made so far is destroyed with its local pointer. CreateWindow then leaves the pane
    // without a document and the sync logs and stops.
    doc_DocDocument* real = m_view ? m_view->GetDocument() : nullptr;
    if (!real)
        return;
    prs_PersistentObjectIterator selection;
    m_view->GetSelection().GetIterator(selection);
    if (selection.GetCount() == 0 || !prs_Resolve(selection.GetCurrent()))
        return;
    // Kept for Revert, which reads the starting effect from this object again.
    m_realItem = selection.GetCurrent();
    auto document = doc_CreateDocument(real->GetTemplate());
    if (!document)
        return;
    const prs_ObjectProxy settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
    if (!prs_Resolve(settings))
        return;
    prs_ObjectProxy page;
    prs_ObjectProxy layer;
    // Also fills in page and layer; the layer is the parent that the copied object is attached to
    // below.
    const prs_ObjectProxy canvas = tpl_Templates::AddCanvas(*document, settings, &page, &layer);
    const prs_ObjectProxy item = document->AddExternalObject(m_realItem);
    const auto layerObject = prs_Resolve(layer);
    const auto itemObject = prs_Resolve(item);
    if (!layerObject || !itemObject || !layerObject->AddChild(*itemObject))
        return;
    std::int32_t width = IntOf(item, pk_width, 0);
    std::int32_t height = IntOf(item, pk_height, 0);
    // Only the low four bits choose the placement; higher bits are masked off, so a stored 0x12
    // counts as placement 2.
    const std::int32_t placement = IntOf(item, pk_placementtype, 0) & 0xF;
    vcw_ViewContextImpl* preview = m_pane ? m_pane->GetViewContext() : nullptr;
    doc_RectF bounds;
    // Without a view context an arc cannot be measured, so it is then treated like any other
    // object and put at the origin by its position keys.
    if ((placement == 1 || placement == 2) && preview) {
        // An arc: unrotated, its placed outline's box becomes the page, the arc centred on it.
        prs_SetFloatByProxy(item, pk_rotationangle, 0.0F);
        // If the bounds cannot be had, the arc keeps its position, and the stored width and height
        // size the page.
        if (preview->GetObjectPageBounds({item, {}}, bounds)) {
            width = static_cast<std::int32_t>(std::lround(bounds.right - bounds.left));
            height = static_cast<std::int32_t>(std::lround(bounds.bottom - bounds.top));
            // Gives the distance that moves the middle of the outline box to the middle of the
            // page. With bounds 30 to 130 the width is 100 and the shift is 50 - 80 = -30, so the
            // box then spans 0 to 100.
            const auto shift = [](std::int32_t size, float low, float high) {
                return static_cast<std::int32_t>(std::lround(size / 2.0 - (low + high) / 2.0));
            };
            // The shift is added to the present position instead of replacing it, because the
            // outline box of an arc need not start at its position.
            prs_SetLongByProxy(item, pk_xpos,
                               IntOf(item, pk_xpos, 0) + shift(width, bounds.left, bounds.right));
            prs_SetLongByProxy(item, pk_ypos,
                               IntOf(item, pk_ypos, 0) + shift(height, bounds.top, bounds.bottom));
        }
    } else {
        prs_SetLongByProxy(item, pk_xpos, 0);
        prs_SetLongByProxy(item, pk_ypos, 0);
        prs_SetFloatByProxy(item, pk_rotationangle, 0.0F);
        prs_SetFloatByProxy(item, pk_skewangle, 0.0F);
    }
    prs_SetBoolByProxy(item, pk_keepinframe, true);
    // Canvas and page get the same origin and size as the object's box, so the preview holds the
    // object without surrounding space.
    for (const prs_ObjectProxy& frame : {canvas, page}) {
        prs_SetLongByProxy(frame, pk_xpos, 0);
        prs_SetLongByProxy(frame, pk_ypos, 0);
        prs_SetLongByProxy(frame, pk_width, width);
        prs_SetLongByProxy(frame, pk_height, height);
    }
    for (const typ_String* margin :
         {&pk_leftmargin, &pk_rightmargin, &pk_topmargin, &pk_bottommargin})
        prs_SetLongByProxy(canvas, *margin, 0);
    // Reached only when everything was built, so a set m_previewDocument implies a copy on its
    // layer and a handle to it.
    m_previewDocument = std::move(document);
    m_previewHandle = item;
}

// Text children are recomposed because a changed effect alters their layout result; the repaint
// then shows it. Only direct children of the preview object are visited, and without a preview
// object just the repaint remains.
void CCustomStyleDlg::UpdatePreview() {
    if (const auto item = prs_Resolve(m_previewHandle))
        for (auto children = item->GetChildren(); !children.IsDone(); children.Next()) {
            const auto child = prs_Resolve(children.GetCurrent());
            if (auto* text = dynamic_cast<rep_TextObject*>(child.get())) {
                // Marked before composing, so that Compose treats the text as out of date.
                text->MarkForCompose();
                text->Compose();
            }
        }
    if (m_pane)
        m_pane->Refresh();
}

// Translates the dialog's own result into wxWidgets ids: 1 becomes wxID_OK, and any other result,
// or a window that could not be made, becomes wxID_CANCEL.
int CCustomStyleDlg::DoModal() {
    if (!CreateWindow())
        return wxID_CANCEL;
    return ShowModal() == 1 ? wxID_OK : wxID_CANCEL;
}

// Puts in the texts and the default choices without writing anything to the preview object; the
// sync that follows in CreateWindow does that.
void CCustomStyleDlg::FillControls() {
    if (auto* families = dynamic_cast<wxListBox*>(GetControl(kEffects))) {
        families->Clear();
        for (const FamilyInfo& family : kFamilies)
            families->Append(ui_Shown(ui_LoadText(family.text)));
        families->SetSelection(kPlain);
    }
    // Must match the row just selected, since ApplyFamily hides the controls of m_shownFamily
    // before it shows others.
    m_shownFamily = kPlain;
    for (const Option& option : Options()) {
        if (option.IsRadio()) {
            // For radio buttons the text field holds the control id, so the buttons are looked up
            // by it and no caption is loaded.
            for (std::size_t i = 0; i < option.items.size(); ++i)
                if (auto* radio = dynamic_cast<wxRadioButton*>(GetControl(option.items[i].text)))
                    radio->SetValue(i == option.defaultIndex);
            continue;
        }
        wxWindow* control = GetControl(option.id);
        wxArrayString texts;
        for (const Item& item : option.items)
            texts.Add(ui_Shown(ui_LoadText(item.text)));
        // The table does not record whether an option is a list or a drop-down list; the type of
        // the control found under the id decides. A missing control matches neither cast and is
        // passed over.
        if (auto* list = dynamic_cast<wxListBox*>(control)) {
            list->Set(texts);
            list->SetSelection(static_cast<int>(option.defaultIndex));
        } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
            choice->Set(texts);
            choice->SetSelection(static_cast<int>(option.defaultIndex));
        }
    }
    for (const Picture& picture : kPictures)
        if (auto* bitmap = dynamic_cast<cui_CTransparentBmp*>(GetControl(picture.id)))
            bitmap->SetBitmaps(picture.image, picture.mask);
}

// Turns the state of the controls into a table value: row 1 of the first Strata list gives 17.
// Radio buttons give the value of the first checked one, or the option's fallback when none is
// checked.
std::int32_t CCustomStyleDlg::ValueOf(const Option& option) const {
    if (option.IsRadio()) {
        for (const Item& item : option.items)
            if (const auto* radio = dynamic_cast<const wxRadioButton*>(GetControl(item.text));
                radio && radio->GetValue())
                return item.value;
        return option.fallback;
    }
    int row = -1;
    const wxWindow* control = GetControl(option.id);
    if (const auto* list = dynamic_cast<const wxListBox*>(control))
        row = list->GetSelection();
    else if (const auto* choice = dynamic_cast<const wxChoice*>(control))
        row = choice->GetSelection();
    // The -1 for no selection is also a real entry of the first Block and Layers lists, so there
    // the two cases give the same value.
    return row >= 0 && row < static_cast<int>(option.items.size())
               ? option.items[static_cast<std::size_t>(row)].value
               : -1;
}

// The reverse of ValueOf: 17 in the first Strata list selects row 1. A value that the option does
// not offer returns false and leaves the controls as they were. True says that the table has the
// value, even if the control is missing.
bool CCustomStyleDlg::SelectValue(const Option& option, std::int32_t value) {
    const auto it = std::ranges::find(option.items, value, &Item::value);
    if (it == option.items.end())
        return false;
    const int row = static_cast<int>(it - option.items.begin());
    if (option.IsRadio()) {
        // Sets each button of the option explicitly, which also clears those that do not carry the
        // value.
        for (const Item& item : option.items)
            if (auto* radio = dynamic_cast<wxRadioButton*>(GetControl(item.text)))
                radio->SetValue(item.value == value);
        return true;
    }
    wxWindow* control = GetControl(option.id);
    if (auto* list = dynamic_cast<wxListBox*>(control))
        list->SetSelection(row);
    else if (auto* choice = dynamic_cast<wxChoice*>(control))
        choice->SetSelection(row);
    return true;
}

void CCustomStyleDlg::EnableRevert(bool enable) {
    // Enable is called only on a real change of state, as the setters come through here with each
    // value they write.
    if (wxWindow* revert = GetControl(kRevert); revert && revert->IsEnabled() != enable)
        revert->Enable(enable);
}

// Keeps m_effectId and the preview object in step; writing the key directly would leave the member
// behind. A caller with several values to write passes false for update and asks for the refresh
// with the last one.
void CCustomStyleDlg::SetSpecialFxId(const typ_String& effectId, bool update) {
    m_effectId = typ_GUID(effectId);
    prs_SetStringByProxy(m_previewHandle, pk_specialeffectid, effectId);
    EnableRevert(true);
    if (update)
        UpdatePreview();
}

void CCustomStyleDlg::SetSpecialFxVariation(int slot, std::int32_t value, bool update) {
    // Guards the key array below. kClassSlot is refused here too, so a class choice has to go
    // through SetSpecialFxId.
    if (slot < 0 || slot > 3) {
        Log("**** INVALID RANGE ****, SetSpecialFxVariation(...) passed a invalid parameter");
        return;
    }
    m_variations.Set(slot, value);
    // The object stores shorts, so the value is narrowed; the member keeps it in full. The values
    // in the option table all fit.
    prs_SetShortByProxy(m_previewHandle, *kVariationKeys[slot], static_cast<std::int16_t>(value));
    EnableRevert(true);
    if (update)
        UpdatePreview();
}

// Moves only the selection in the family list. The option controls and the preview object follow
// when ApplyFamily runs.
void CCustomStyleDlg::SelectFamily(int family) {
    if (auto* families = dynamic_cast<wxListBox*>(GetControl(kEffects)))
        families->SetSelection(family);
}

// Reads the effect from the preview object, selects the matching family and options, and ends by
// writing the state of the controls back through ApplyFamily. The members are set first because
// the family methods below read them instead of the object.
void CCustomStyleDlg::SyncFxCntrlsToObject() {
    const dia_DiagnosticContext context("void CCustomStyleDlg::SyncFxCntrlsToObject()", kLevel);
    if (!prs_Resolve(m_previewHandle)) {
        Log("*** ERRROR *** A NULL Preview window Object");
        return;
    }
    const auto [id, variations] = EffectOf(m_previewHandle);
    SetSpecialFxId(id, false);
    for (int slot = 0; slot < 4; ++slot)
        SetSpecialFxVariation(slot, variations.Get(slot), false);
    const typ_GUID effect(id);
    const std::int32_t type = variations.Get(0);
    // The class alone settles most families, but the perspective class is shared by four, and
    // variation 0 tells them apart: 0..3 is Block, 4..7 Layers, 8..11 Zoom, 12..15 Ladder. A
    // perspective effect with 9 thus selects Zoom. An effect that fits no branch leaves the
    // selected family as it is.
    if (effect == kPlainFx)
        SyncPlainFx();
    else if (effect == kBalloonFx)
        SelectFamily(kBalloon);
    else if (effect == kOutlineFx)
        SyncOutlineFx();
    else if (effect == kStrataFx)
        SyncStrataFx();
    else if (effect == kAnchoredShadowFx || effect == kFloatingShadowFx)
        SyncShadowFx();
    else if (effect == kBlockFx || (effect == kPerspectiveFx && type >= 0 && type <= 3))
        SyncDepthFx(kBlock, "bool CCustomStyleDlg::SyncBlockFx()");
    else if (effect == kLayerFx || (effect == kPerspectiveFx && type >= 4 && type <= 7))
        SyncDepthFx(kLayers, "bool CCustomStyleDlg::SyncLayerFx()");
    else if (effect == kPerspectiveFx && type >= 8 && type <= 11)
        SyncDepthFx(kZoom, "bool CCustomStyleDlg::SyncZoomFx()");
    else if (effect == kPerspectiveFx && type >= 12 && type <= 15)
        SyncDepthFx(kLadder, "bool CCustomStyleDlg::SyncLadderFx()");
    const auto* families = dynamic_cast<wxListBox*>(GetControl(kEffects));
    const int family = families ? families->GetSelection() : kPlain;
    // ApplyFamily is called directly because ShowFamily returns early for the family already
    // shown, and after a Revert within one family the values must still be written. A variation
    // that no control offers is replaced here by what its control shows.
    ApplyFamily(family < 0 ? kPlain : family);
}

bool CCustomStyleDlg::SyncPlainFx() {
    const dia_DiagnosticContext context("bool CCustomStyleDlg::SyncPlainFx()", kLevel);
    // The plain class is shared by two families and is shown as kMultiColor. What kPlain writes,
    // variation 1 = 0, appears there as the first row.
    SelectFamily(kMultiColor);
    if (!SelectValue(*FindOption(kMultiColor, 1), m_variations.Get(1))) {
        Log("*** ERROR *** Invalid variation #1");
        return false;
    }
    return true;
}

bool CCustomStyleDlg::SyncOutlineFx() {
    const dia_DiagnosticContext context("bool CCustomStyleDlg::SyncOutlineFx()", kLevel);
    SelectFamily(kOutlines);
    bool ok = true;
    const Option& spacing = *FindOption(kOutlines, 1);
    if (!SelectValue(spacing, m_variations.Get(1))) {
        Log("*** ERROR ** Invalid parameters");
        // 4 is the value of the first button, so the set has a defined choice even when the
        // object's variation is not on offer.
        SelectValue(spacing, 4);
        ok = false;
    }
    if (!SelectValue(*FindOption(kOutlines, 2), m_variations.Get(2))) {
        Log("*** ERRROR ***, OnSelchangeOutlines(...) list box filled out incorrectly");
        return false;
    }
    return ok;
}

bool CCustomStyleDlg::SyncStrataFx() {
    const dia_DiagnosticContext context("bool CCustomStyleDlg::SyncStrataFx()", kLevel);
    SelectFamily(kStrata);
    const char* messages[] = {"*** ERRROR ***, Invalid variation #0 value!",
                              "*** ERROR ***, Invalid variation #1 for special effect",
                              "*** ERROR ***, Invalid variation #2 for special effect",
                              "*** ERROR ***, Invalid variation #3 for special effect"};
    bool ok = true;
    // A bad variation does not stop the loop: the remaining slots are still selected, and each
    // mismatch is logged under its own message.
    for (int slot = 0; slot < 4; ++slot)
        if (!SelectValue(*FindOption(kStrata, slot), m_variations.Get(slot))) {
            Log(messages[slot]);
            ok = false;
        }
    return ok;
}

bool CCustomStyleDlg::SyncShadowFx() {
    const dia_DiagnosticContext context("bool CCustomStyleDlg::SyncShadowFx()", kLevel);
    SelectFamily(kShadow);
    bool ok = true;
    // The shadow type is held by the class and not by variation 0, so the list is set from
    // m_effectId and the loop below starts at slot 1.
    const Option& type = *FindOption(kShadow, kClassSlot);
    if (m_effectId == kAnchoredShadowFx)
        SelectValue(type, 0);
    else if (m_effectId == kFloatingShadowFx)
        SelectValue(type, 1);
    else {
        Log("*** ERROR ***, Invalid variation #0");
        ok = false;
    }
    const char* messages[] = {nullptr, "*** ERROR ***,Invalid variation #1",
                              "*** ERROR *** Invalid variation #2 for special effect",
                              "*** ERROR ***, Invalid variation #3 for special effect"};
    for (int slot = 1; slot < 4; ++slot)
        if (!SelectValue(*FindOption(kShadow, slot), m_variations.Get(slot))) {
            Log(messages[slot]);
            ok = false;
        }
    return ok;
}

// Serves the families that have an option for each of the slots 0..3, as the lookups are
// dereferenced unchecked. The name is only the label of the diagnostic context.
bool CCustomStyleDlg::SyncDepthFx(int family, const char* name) {
    const dia_DiagnosticContext context(name, kLevel);
    SelectFamily(family);
    const char* messages[] = {"*** ERROR ***, Invalid variation #0",
                              "*** ERRROR ***, Invalid variation #1 for special effect",
                              "*** ERROR ***, Invalid variation #2 for special effect",
                              "*** ERROR ***, Invalid variation #3 for special effect"};
    bool ok = true;
    for (int slot = 0; slot < 4; ++slot) {
        const std::int32_t value = m_variations.Get(slot);
        if (SelectValue(*FindOption(family, slot), value))
            continue;
        // "Center" and "Pivot" are directions of an object that no list of the family offers.
        if (slot == 1 && (value == 25 || value == 26))
            continue;
        Log(messages[slot]);
        ok = false;
    }
    return ok;
}

void CCustomStyleDlg::ShowFamily(int family) {
    // A cleared selection arrives as -1 and is dropped here with other numbers out of range, which
    // would otherwise index past kFamilies.
    if (family == m_shownFamily || family < 0 || family >= kFamilyCount)
        return;
    ApplyFamily(family);
}

// Hides the options shown so far, shows the family's and writes their values.
void CCustomStyleDlg::ApplyFamily(int family) {
    // Ids within a range that have no control in the window are skipped, so a range may have gaps.
    const auto showRanges = [&](int index, bool show) {
        for (const auto& [first, last] : kFamilies[index].controls)
            for (std::uint32_t id = first; id <= last; ++id)
                if (wxWindow* control = GetControl(id))
                    control->Show(show);
    };
    // Hiding comes before showing, so applying the family already shown leaves its controls
    // visible.
    showRanges(m_shownFamily, false);
    m_shownFamily = family;
    showRanges(family, true);
    const auto value = [&](int slot) {
        const Option* option = FindOption(family, slot);
        return option ? ValueOf(*option) : -1;
    };
    // Writes the variations without a refresh and the class last with one, so the text is composed
    // once, with the complete effect. Slots that a family does not use are passed as -1, which
    // clears values left from the family before.
    const auto write = [&](std::int32_t zero, std::int32_t one, std::int32_t two,
                           std::int32_t three, const typ_GUID& effect) {
        const std::int32_t values[] = {zero, one, two, three};
        for (int slot = 0; slot < 4; ++slot)
            SetSpecialFxVariation(slot, values[slot], false);
        SetSpecialFxId(effect.GetString(), true);
    };
    switch (family) {
    case kPlain:
        write(-1, 0, -1, -1, kPlainFx);
        break;
    case kMultiColor:
        write(-1, value(1), -1, -1, kPlainFx);
        break;
    case kOutlines:
        write(-1, value(1), value(2), -1, kOutlineFx);
        break;
    case kBalloon:
        write(-1, -1, -1, -1, kBalloonFx);
        break;
    case kStrata:
        write(value(0), value(1), value(2), value(3), kStrataFx);
        break;
    case kShadow: {
        // Variation 0 is cleared because the type goes into the class. The steps of this family
        // each refresh the preview, unlike those of write.
        SetSpecialFxVariation(0, -1, true);
        for (int slot = 1; slot < 4; ++slot)
            SetSpecialFxVariation(slot, value(slot), true);
        const std::int32_t type = value(kClassSlot);
        if (type == 0 || type == 1)
            SetSpecialFxId((type == 0 ? kAnchoredShadowFx : kFloatingShadowFx).GetString(), true);
        else
            Log("**** ERRROR ****, OnSelchangeShadeVar(...) list box filled out incorrectly");
        break;
    }
    default: {
        // Block, Layers, Zoom and Ladder. A type other than -1 means the perspective class, with
        // the type as variation 0: Layers with 5 is written as perspective 5. With -1, Block and
        // Layers use their own class.
        const std::int32_t type = value(0);
        const typ_GUID& effect = type != -1          ? kPerspectiveFx
                                 : family == kBlock  ? kBlockFx
                                 : family == kLayers ? kLayerFx
                                                     : kPerspectiveFx;
        write(type, value(1), value(2), value(3), effect);
        break;
    }
    }
}

void CCustomStyleDlg::OnFamilyChosen(wxCommandEvent& event) {
    // The row number is the family number, and ShowFamily deals with a row of -1.
    ShowFamily(event.GetSelection());
}

void CCustomStyleDlg::OnOptionChanged(wxCommandEvent& event) {
    const std::uint32_t id = ui_FromWindowId(event.GetId());
    if (id == kEffects) {
        // Skipping lets wxWidgets go on to OnFamilyChosen, which was bound to this list earlier.
        event.Skip();
        return;
    }
    for (const Option& option : Options()) {
        // Radio options carry id 0, so they are recognised by looking for the sender among their
        // button ids.
        const bool radio = option.IsRadio() &&
                           std::ranges::find(option.items, id, &Item::text) != option.items.end();
        if (!radio && (option.IsRadio() || option.id != id))
            continue;
        if (radio) {
            const auto it = std::ranges::find(option.items, id, &Item::text);
            // Checks the button through the table, which also clears the others of its option. Its
            // value comes straight from the entry, so no range test is needed.
            SelectValue(option, it->value);
            SetSpecialFxVariation(option.slot, it->value, true);
            return;
        }
        const std::int32_t value = ValueOf(option);
        // Tested before anything is written, so a refused value leaves the preview and the members
        // unchanged.
        if (!option.Accepts(value)) {
            Log(option.message);
            return;
        }
        if (option.slot == kClassSlot) {
            SetSpecialFxId((value == 0 ? kAnchoredShadowFx : kFloatingShadowFx).GetString(), true);
        } else if (option.family == kBlock && option.slot == 0) {
            // The first Block list also decides the class: -1 goes with kBlockFx and 0..3 with
            // kPerspectiveFx. Changing from -1 to 2 writes variation 0 = 2 and then switches the
            // class; changing from 2 to 3 leaves the class alone.
            SetSpecialFxVariation(0, value, true);
            if (value == -1 && m_effectId == kPerspectiveFx)
                SetSpecialFxId(kBlockFx.GetString(), true);
            else if (value != -1 && m_effectId == kBlockFx)
                SetSpecialFxId(kPerspectiveFx.GetString(), true);
        } else if (option.family == kLayers && option.slot == 0) {
            // The same rule as for Block, with kLayerFx as the class for -1. The class is written
            // first without a refresh, so the variation that follows updates the preview once for
            // both.
            if (value == -1 && m_effectId == kPerspectiveFx)
                SetSpecialFxId(kLayerFx.GetString(), false);
            else if (value != -1 && m_effectId == kLayerFx)
                SetSpecialFxId(kPerspectiveFx.GetString(), false);
            SetSpecialFxVariation(0, value, true);
        } else {
            SetSpecialFxVariation(option.slot, value, true);
        }
        return;
    }
}

// The setters write the effect only to the preview copy, so the real object still supplies the
// starting values. If it no longer resolves, nothing changes.
void CCustomStyleDlg::Revert() {
    if (!prs_Resolve(m_realItem))
        return;
    const auto [id, variations] = EffectOf(m_realItem);
    // Written straight to the preview object, since the sync reads the effect back from there and
    // brings the members and controls into line.
    prs_SetStringByProxy(m_previewHandle, pk_specialeffectid, id);
    for (int slot = 0; slot < 4; ++slot)
        prs_SetShortByProxy(m_previewHandle, *kVariationKeys[slot],
                            static_cast<std::int16_t>(variations.Get(slot)));
    SyncFxCntrlsToObject();
    // Has to follow the sync, whose setters enable the button again.
    EnableRevert(false);
}

void CCustomStyleDlg::OnRevertClicked(wxCommandEvent&) {
    Revert();
}
