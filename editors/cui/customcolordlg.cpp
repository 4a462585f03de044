/*
 * Lets the user recolour the separate regions of the first selected item, working on a preview
 * item in a document of its own. Build makes that item, with its present colours baked into a
 * custom colour table, and then fills the region list from it. A colour from the embedded sheet
 * arrives in ColorChosen, the buttons go through OnTransform, and both write to the preview item,
 * after which FillRegionList and RefreshPreview show the result. The colours reach the command
 * controller only in OnOK. The preview item's properties are the shared state, and the colour
 * effect must be bound to that item before each use.
 */
#include "editors/cui/customcolordlg.h"

#include "editors/cui/colorcombo.h"
#include "editors/cui/previewpane.h"
#include "effects/eff/broker.h"
#include "effects/eff/coloreffect.h"
#include "platform/os/codepage.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/text.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/text.h"
#include "text/pub/attributevalue.h"
#include "text/pub/textformatquery.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/cui/properties.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <wx/notebook.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::uint32_t kBackgroundName = 4975;
constexpr std::uint32_t kOutlineName = 4976;
constexpr std::uint32_t kSampleText = 4879;
constexpr std::uint32_t kColorName = 5199; // "Color ", followed by the number
constexpr std::size_t kPreviewTextLength = 20;
constexpr std::uint32_t kTransparentWhite = 0x00FFFFFFu;

// Region names; numbered names count upwards from the first.
enum : std::uint32_t {
    // Numbered adds an offset to the first identifier of a series, so the texts of a series must
    // have consecutive identifiers: the third stratum is 5014 + 2 = 5016.
    kFace = 4986, kFaceOutline = 4985, kFace0 = 4987, kOutline1 = 5006, kStratum1 = 5014,
    kStratum = 5197, kBalloon1 = 5032, kBalloonOutline = 5038, kString = 5039, kHighlight = 5040,
    kHighlightOutline = 5041, kShadow1 = 5042, kShadow = 5196, kShade1 = 5060,
    kSideOutlines = 5078, kFront = 5079, kFrontOutline = 5080, kLayer2 = 5082,
    kRearOutlines = 5100, kSegment1 = 5101, kRearOutlinesRungs = 5139, kRear = 5188,
    kMiddleFace = 5189, kMiddleOutline = 5190, kRearFace = 5191, kSides = 5192,
    kZoomLines = 5193, kMiddleOutlineRung = 5202, kRearOutlineRung = 5203,
};

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// Null when no factory is registered under this GUID or when it is not an eff_EffectBroker;
// callers must test it.
eff_EffectBroker* ColorBroker() {
    return dynamic_cast<eff_EffectBroker*>(
        aim_addin::Instance().FindFactory(guid_ColorEffectBroker.GetString()));
}

// Null when the broker makes nothing for the id or makes something other than a colour effect.
// cui_BakeColorTable relies on this to recognise an unusable id.
eff_ColorEffect* ColorEffect(eff_EffectBroker& broker, const typ_String& id) {
    return dynamic_cast<eff_ColorEffect*>(broker.CreateEffect(id));
}

// The text effects' class GUIDs differ only in the eighth character, so '8' turns e87a0fc0 into
// e87a0fc8 and leaves the rest alone.
typ_GUID TextEffectClass(char last) {
    std::string text = "e87a0fc0-18e4-11d3-b40d-00105a272d2a";
    text[7] = last;
    return typ_GUID(text);
}

// A name with the region (index into the region list) it stands for.
using RegionName = std::pair<std::uint32_t, int>;

// Numbered names from first for the regions from..to.
void Numbered(std::vector<RegionName>& out, std::uint32_t first, int from, int to) {
    // Both ends are included, and from greater than to adds nothing, which the callers count on
    // for small effects. From 2 to 4 with kFace0 gives 4987, 4988 and 4989.
    for (int i = from; i <= to; ++i)
        out.emplace_back(first + static_cast<std::uint32_t>(i - from), i);
}

// The names after "Background" and "Background Outline" for the text effect of n regions.
std::vector<RegionName> RegionNames(const typ_String& effect, std::int16_t variation, int n,
                                    bool textFrame) {
    // Regions 0 and 1 are the background and its outline, which the caller lists itself, so names
    // start at region 2 and the last usable region is n - 1. The order matters as well:
    // ColorChosen takes the list row as the region index, so the regions must follow one another
    // from 2 without gaps.
    std::vector<RegionName> names;
    // A text frame has one editable colour, whatever effect id and region count were passed.
    if (textFrame) {
        names = {{kFace, 2}};
        return names;
    }
    const typ_GUID id(effect);
    const bool perspective = id == TextEffectClass('8');
    // This assigns the whole list rather than appending to it, so it has to run before any further
    // names are added.
    const auto faceAndOutline = [&] { names = {{kFace, 2}, {kFaceOutline, 3}}; };
    if (id == typ_GUID("fb9d28e1-18e3-11d3-b40d-00105a272d2a")) { // plain
        if (n == 4)
            faceAndOutline();
        else if (n == 3)
            names = {{kFaceOutline, 2}};
        else {
            // The last region is the outline and all between are faces: with n 6, regions 2, 3 and
            // 4 are faces and 5 is the outline.
            Numbered(names, kFace0, 2, n - 2);
            names.emplace_back(kFaceOutline, n - 1);
        }
    } else if (id == TextEffectClass('1')) { // outline
        names = {{kFace, 2}};
        if (n == 4)
            names.emplace_back(kFaceOutline, 3);
        else
            Numbered(names, kOutline1, 3, n - 1);
    } else if (id == TextEffectClass('2')) { // strata
        if (n == 4)
            names = {{kStratum, 2}, {kFaceOutline, 3}};
        else if (n == 3)
            names = {{kFaceOutline, 2}};
        else {
            Numbered(names, kStratum1, 2, n - 2);
            names.emplace_back(kFaceOutline, n - 1);
        }
    } else if (id == TextEffectClass('3')) { // balloon
        faceAndOutline();
        // The four closing regions are counted back from n, so the balloons take what lies
        // between. With n 10 the balloons are 4 and 5, followed by balloon outline 6, string 7,
        // highlight 8 and highlight outline 9.
        Numbered(names, kBalloon1, 4, n - 5);
        for (const auto& [name, back] : {std::pair{kBalloonOutline, 4}, std::pair{kString, 3},
                                         std::pair{kHighlight, 2}, std::pair{kHighlightOutline, 1}})
            names.emplace_back(name, n - back);
    } else if (id == TextEffectClass('4') || id == TextEffectClass('5')) { // shadows
        faceAndOutline();
        if (n == 5)
            names.emplace_back(kShadow, 4);
        else
            Numbered(names, kShadow1, 4, n - 1);
    } else if (id == TextEffectClass('6') || (perspective && variation >= 4 && variation <= 7)) {
        // The perspective effect shares one class among several looks, told apart by the
        // variation; variations 4 to 7 are named like class '6'.
        names = {{kFront, 2}, {kFrontOutline, 3}};
        if (n == 6)
            names.emplace_back(kRear, 4);
        else if (n == 8)
            names.insert(names.end(), {{kMiddleFace, 4}, {kMiddleOutline, 5}, {kRearFace, 6}});
        else
            Numbered(names, kLayer2, 4, n - 2);
        // Added for every n in this branch: with n 6 it is region 5 after the rear at 4, with n 8
        // it is region 7 after the rear face at 6.
        names.emplace_back(kRearOutlines, n - 1);
    } else if (perspective && variation >= 12 && variation <= 15) { // ladder
        // Unlike the branch before, the last region is named inside each case, because with n 8 it
        // has a text of its own.
        names = {{kFront, 2}, {kFrontOutline, 3}};
        if (n == 6)
            names.insert(names.end(), {{kRearFace, 4}, {kRearOutlinesRungs, 5}});
        else if (n == 8)
            names.insert(names.end(), {{kMiddleFace, 4}, {kMiddleOutlineRung, 5},
                                       {kRearFace, 6}, {kRearOutlineRung, 7}});
        else {
            Numbered(names, kLayer2, 4, n - 2);
            names.emplace_back(kRearOutlinesRungs, n - 1);
        }
    } else if (id == TextEffectClass('7')) { // block
        faceAndOutline();
        if (n == 5)
            names.emplace_back(kSides, 4);
        else {
            // The last region is kept for the side outlines: with n 8 the shades are 4, 5 and 6
            // and the outlines 7. The perspective variations 0 to 3 have no such region, so there
            // the shades run on to n - 1.
            Numbered(names, kShade1, 4, n - 2);
            names.emplace_back(kSideOutlines, n - 1);
        }
    } else if (perspective && variation >= 0 && variation <= 3) {
        faceAndOutline();
        if (n == 5)
            names.emplace_back(kSides, 4);
        else
            Numbered(names, kShade1, 4, n - 1);
    } else if (perspective && variation >= 8 && variation <= 11) { // zoom
        faceAndOutline();
        if (n == 6)
            names.insert(names.end(), {{kZoomLines, 4}, {kRearOutlines, 5}});
        else {
            Numbered(names, kSegment1, 4, n - 2);
            names.emplace_back(kRearOutlines, n - 1);
        }
    }
    // Few regions leave some rules with regions the effect does not have.
    std::erase_if(names, [n](const RegionName& name) { return name.second < 2 || name.second >= n; });
    // Empty when no branch matched the effect, in which case the list shows just the background
    // and its outline. The range check also drops, for example, an outline at region 3 when n is
    // 3.
    return names;
}

// The table position of region i of the effect's list; NoPosition when it has none in table.
std::size_t PositionOf(const eff_ColorEffect& effect, std::size_t i, std::size_t tableSize) {
    // Two lookups are chained: i selects an entry of the region list, and that entry's region
    // gives the position in the colour table. Checking against tableSize lets callers index their
    // table directly once they have excluded eff_NoPosition.
    const auto& regions = effect.GetRegionIndices();
    if (i >= regions.size())
        return eff_NoPosition;
    const std::size_t position = effect.GetColorPosition(regions[i]);
    return position < tableSize ? position : eff_NoPosition;
}

// The getter's result is not examined, so a property that cannot be read raises no error here.
std::uint32_t Packed(const prs_ObjectProxy& handle, std::string_view key) {
    typ_RGBA colour;
    cui_GetRGBAPropertyByHandle(handle, key, colour);
    return colour.ToPacked();
}

// Does nothing when the handle no longer leads to an object.
void SetPacked(const prs_ObjectProxy& handle, std::string_view key, std::uint32_t colour) {
    if (const auto object = handle.GetObject())
        cui_SetRGBAProperty(*object, key, typ_RGBA::FromPacked(colour));
}

// The plain text the site's frame shows; empty without the frame's content or presentation.
typ_String FrameRangeText(const prs_ObjectProxy& site) {
    // The frame is the site's first child, and both its content and its presentation are needed to
    // find the part of the text shown at this site.
    const prs_ObjectProxy frame = prs_GetChildAt(site, 0);
    IPubContent* content = doc_GetFrameContent(frame);
    IPubPresentation* presentation = doc_GetFramePresentation(frame);
    typ_String text;
    if (content && presentation)
        (void)doc_GetRangeText(*content, *presentation, site, text, false);
    return text;
}

// An item on an arc placement, unrotated, is moved so that the bounding box of its arc starts
// at 0, 0; width and height are that box's size. False for any other placement.
bool PlaceArcAtOrigin(prs_PersistentObject& item, std::int32_t& width, std::int32_t& height) {
    std::int16_t placement = 0;
    // Only the low four bits hold the placement kind, so the value is masked before it is
    // compared: 0x12 counts as kind 2.
    prs_GetShort(item, pk_placementtype, placement);
    if ((placement & 0xF) != 1 && (placement & 0xF) != 2)
        return false;
    // The rotation is cleared before measuring, so that the box is that of the unrotated arc. If
    // the measuring then fails the rotation stays cleared, which agrees with what BuildPreview
    // sets on its other path.
    item.SetQuantity(pk_rotationangle, xtp_Quantity(0.0f));
    doc_RectF bounds{};
    if (!vcw_GetPlacementBounds(item, bounds))
        return false;
    width = static_cast<std::int32_t>(std::lround(bounds.right - bounds.left));
    height = static_cast<std::int32_t>(std::lround(bounds.bottom - bounds.top));
    std::int32_t x = 0, y = 0;
    prs_GetLong(item, pk_xpos, x);
    prs_GetLong(item, pk_ypos, y);
    const float centreX = (bounds.left + bounds.right) / 2;
    const float centreY = (bounds.top + bounds.bottom) / 2;
    // Moves the box's centre to half its size. A box from 100 to 300 has width 200 and centre 200,
    // so x changes by 100 - 200 = -100 and the left edge lands on 0.
    prs_SetLong(item, pk_xpos, x + static_cast<std::int32_t>(std::lround(width / 2.0f - centreX)));
    prs_SetLong(item, pk_ypos, y + static_cast<std::int32_t>(std::lround(height / 2.0f - centreY)));
    return true;
}

// The font name of the selected text; empty when the selection has none or mixes several.
typ_String SelectionFontName(vcw_ViewContext& view) {
    prs_PersistentObjectIterator selection;
    view.GetSelection().GetIterator(selection);
    pub_TextFormatQuery query(&view, selection);
    pub_AttributeValue font;
    // The attribute value is prepared for the font name alone, and the query then fills it from
    // the selection. Any failure gives an empty name, which BuildPreview replaces with the
    // document's default font.
    font.MakeEmpty(pub_AttributeId::FontName);
    std::u16string name;
    if (!query.GetAttribute(font) || !font.GetString(pub_AttributeId::FontName, name))
        return {};
    return os_Utf16ToCp1252(name);
}

} // namespace

// Turns the colours an item shows under its present effect into a table for the custom colour
// effect, so that the item can be switched to that effect and edited region by region. The result
// is false only when the custom effect cannot be had; a failure while applying the colours is
// logged and still gives a usable table.
bool cui_BakeColorTable(prs_PersistentObject& item, bool textFrame, cui_BakedColors& out) {
    eff_EffectBroker* broker = ColorBroker();
    eff_ColorEffect* custom = broker ? ColorEffect(*broker, guid_ColorEffect.GetString()) : nullptr;
    if (!custom)
        return false;
    std::vector<std::uint32_t> table;
    prs_GetColorList(item, pk_customcolortable, table);
    typ_RGBA colour;
    // A colour the item does not have becomes a packed 0.
    out.background = cui_GetRGBAProperty(item, pk_backgroundcolor, colour) ? colour.ToPacked() : 0;
    out.border = cui_GetRGBAProperty(item, pk_bordercolor, colour) ? colour.ToPacked() : 0;
    typ_String id;
    prs_GetString(item, pk_coloreffectid, id);
    eff_ColorEffect* effect = ColorEffect(*broker, id);
    if (!effect)
        effect = custom; // an id no effect has: the item's own colours
    custom->BindToSite(item);
    const std::vector<std::uint32_t>& defaults = custom->GetPalette();
    // A project's table may be short or empty: the defaults fill what it lacks.
    const auto padded = [&defaults](std::vector<std::uint32_t> colors) {
        // Works on its own copy and only appends. A table of 3 colours with 8 defaults keeps its 3
        // and takes defaults 3 to 7; a table at least as long as the defaults comes back
        // unchanged.
        for (std::size_t i = colors.size(); i < defaults.size(); ++i)
            colors.push_back(defaults[i]);
        return colors;
    };
    try {
        // The pointers are equal after the fallback above, or when the broker returns the same
        // object for the custom id. Source and target positions are then identical, so no region
        // has to be moved.
        if (effect == custom) {
            custom->ApplyToColors(out.table, padded(table));
            custom->ApplyToColor(out.background, out.background);
            custom->ApplyToColor(out.border, out.border);
            return true;
        }
        effect->BindToSite(item);
        // Only the plain colouring shows the item's own table; the others start from the
        // defaults.
        if (!dynamic_cast<eff_ColorPlain*>(effect) || table.empty())
            table = defaults;
        table = padded(std::move(table));
        // Entries that the loop below does not reach keep these starting colours.
        out.table = table;
        std::vector<std::uint32_t> shown;
        effect->ApplyToColors(shown, table);
        effect->ApplyToColor(out.background, out.background);
        effect->ApplyToColor(out.border, out.border);
        // Regions are paired by their order in the two lists, so only as many as both effects have
        // can be carried over.
        const std::size_t regions =
            std::min(effect->GetRegionIndices().size(), custom->GetRegionIndices().size());
        // The same region may sit at different positions in the two tables. If it is at 3 for the
        // custom effect and at 5 for the item's effect, entry 3 receives the shown colour 5. A
        // region without a position in either table is left as it was.
        for (std::size_t p = 0; p < regions; ++p) {
            const std::size_t to = PositionOf(*custom, p, out.table.size());
            const std::size_t from = PositionOf(*effect, p, shown.size());
            if (to == eff_NoPosition || from == eff_NoPosition) {
                Log("cui_BakeColorTable: region " + std::to_string(p) +
                    " lies outside the colour tables and is skipped");
                continue;
            }
            out.table[to] = shown[from];
        }
    } catch (const std::out_of_range& error) {
        Log(std::string("cui_BakeColorTable: ") + error.what());
        // The table still holds the colours from before the effect was applied, so it replaces
        // whatever the failed step left in the output.
        out.table = padded(std::move(table));
    }
    // Entry 3 of a text frame begins as transparent white and takes the face colour once the user
    // picks one in ColorChosen. A frame that already has the custom effect returned earlier and
    // keeps its own entry.
    if (textFrame && out.table.size() > 3)
        out.table[3] = kTransparentWhite;
    return true;
}

// The document stays null when the view has no cursor manager, and BuildPreview then makes no
// preview. The windows are not made until DoModal calls Build.
CCustomColorDlg::CCustomColorDlg(vcw_ViewContext& view, wxWindow* parent)
    : m_sheet(this, 0, cui_ColorPages::All, typ_RGBA()), m_view(view), m_parent(parent),
      m_document(view.GetCursorManager() ? view.GetCursorManager()->GetDocument() : nullptr) {}

CCustomColorDlg::~CCustomColorDlg() {
    // The pane goes before its document.
    if (m_pane)
        m_pane->Release();
    // Both are reset by hand so that their order does not depend on how the members are declared.
    m_pane.reset();
    m_preview.reset();
}

// Null unless the template's control was made as this class, which is what registering "named
// color list box" brings about.
cui_NamedColorListBox* CCustomColorDlg::GetRegionList() const {
    return dynamic_cast<cui_NamedColorListBox*>(GetControl(kRegionList));
}

// Fails only when the dialog or its region list cannot be made. The preview comes first, because
// the button states, the saved colours and the list are all read from its item.
bool CCustomColorDlg::Build(wxWindow* parent) {
    if (!Create(parent, kTemplate))
        return false;
    BuildPreview();
    if (wxWindow* area = GetControl(kSheetArea)) {
        m_sheet.CreateEmbedded(*area);
        // Every page is made once, then the first is shown again.
        for (std::size_t i = m_sheet.GetPageCount(); i-- > 0;)
            m_sheet.SetActivePage(i);
    }
    cui_NamedColorListBox* list = GetRegionList();
    if (!list)
        return false;
    if (eff_ColorEffect* effect = BindEffect()) {
        // A text frame counts as one colour; an effect with named regions counts its edit range,
        // and any other effect counts all its regions. Blending needs at least three colours and
        // reversing or rotating at least two, so with exactly two only the blend button is
        // disabled.
        const int editable = m_textFrame                    ? 1
                             : effect->IsEffectRegionSite() ? effect->GetEditRange().count
                                                            : static_cast<int>(
                                                                  effect->GetRegionIndices().size());
        if (wxWindow* blend = GetControl(kBlend); blend && editable <= 2)
            blend->Disable();
        for (const std::uint32_t id : {kReverse, kRotate})
            if (wxWindow* button = GetControl(id); button && editable <= 1)
                button->Disable();
        if (!effect->IsInactive()) {
            // Taken before any edit can happen, so reverting leads back to the colours the dialog
            // opened with. m_saved keeps OnRevert from writing values that were never read.
            m_savedBackground = Packed(m_previewItem, pk_backgroundcolor);
            m_savedBorder = Packed(m_previewItem, pk_bordercolor);
            cui_GetColorListProperty(m_previewItem, pk_customcolortable, m_savedTable);
            m_saved = true;
        }
    }
    if (wxWindow* revert = GetControl(kRevert))
        revert->Disable();
    FillRegionList(true);
    RefreshPreview();
    list->Bind(wxEVT_LISTBOX, &CCustomColorDlg::OnRegionSelected, this);
    for (const std::uint32_t id : {kBlend, kReverse, kRotate, kInvert})
        if (wxWindow* button = GetControl(id))
            button->Bind(wxEVT_BUTTON, &CCustomColorDlg::OnTransform, this);
    if (wxWindow* revert = GetControl(kRevert))
        revert->Bind(wxEVT_BUTTON, &CCustomColorDlg::OnRevert, this);
    if (wxWindow* ok = GetControl(wxID_OK))
        ok->Bind(wxEVT_BUTTON, &CCustomColorDlg::OnOKClicked, this);
    if (wxWindow* help = GetControl(kHelp))
        help->Bind(wxEVT_BUTTON, &CCustomColorDlg::OnHelp, this);
    list->SetFocus();
    return true;
}

int CCustomColorDlg::DoModal() {
    // The results are -1 when the dialog could not be built, 1 for OK and 2 for any other way of
    // closing.
    if (!Build(m_parent))
        return -1;
    return ShowModal() == wxID_OK ? 1 : 2;
}

// Each missing piece ends the setup quietly and the dialog still opens. Without a preview item
// BindEffect returns null, and the list and the transforms then do nothing.
void CCustomColorDlg::BuildPreview() {
    wxWindow* area = GetControl(kPreviewArea);
    if (!area || !m_document)
        return;
    m_pane = std::make_unique<cui_PreviewPane>(this, area);
    if (!m_pane->GetViewContext())
        return;
    m_preview = doc_CreateDocument(m_document->GetTemplate());
    if (!m_preview)
        return;
    doc_DocDocument& preview = *m_preview;
    prs_ObjectProxy page, layer;
    const prs_ObjectProxy canvas =
        tpl_Templates::AddCanvas(preview, preview.GetSettingsObject(), &page, &layer);
    prs_PersistentObjectIterator selection;
    m_view.GetSelection().GetIterator(selection);
    if (selection.GetCount() == 0)
        return;
    // Only the first item of a multiple selection supplies the preview.
    selection.First();
    m_selectedItem = selection.GetCurrent();
    const auto item = prs_Resolve(m_selectedItem);
    const auto content = prs_Resolve(prs_GetChildAt(m_selectedItem, 0));
    if (!item)
        return;
    m_textFrame = content && content->GetTypeID() == guid_PubFrameType;
    // A text frame is shown as a new item with a simple text object inside, since its real content
    // belongs to a larger text. The item takes over the frame's property group, and with it the
    // colour settings.
    if (m_textFrame) {
        m_previewItem = preview.CreateObject(guid_ItemType);
        const prs_ObjectProxy text = preview.CreateObject(guid_TextType);
        const auto made = prs_Resolve(m_previewItem);
        const auto madeText = prs_Resolve(text);
        if (!made || !madeText)
            return;
        made->GetPropertyGroup() = item->GetPropertyGroup();
        made->AddChild(*madeText);
        typ_String sample = FrameRangeText(m_selectedItem);
        // Fewer than two characters make too poor a sample, so a stock text takes their place.
        if (sample.size() < 2)
            sample = ui_LoadText(kSampleText);
        typ_String font = SelectionFontName(m_view);
        if (font.empty())
            m_document->GetDefaultFontName(font);
        prs_SetStringByProxy(text, pk_fontname, font);
        prs_SetStringByProxy(text, pk_text, sample);
        prs_SetBoolByProxy(text, pk_fitlettertoframe, true);
    } else {
        // Other items are brought into the preview document themselves, so that their own effect
        // and shape decide the regions.
        m_previewItem = preview.AddExternalObject(m_selectedItem);
    }
    const auto previewItem = prs_Resolve(m_previewItem);
    const auto layerObject = prs_Resolve(layer);
    if (!previewItem || !layerObject)
        return;
    layerObject->AddChild(*previewItem);
    std::int32_t width = 0, height = 0;
    // An arc needs its measured box to find its size. Any other placement is moved to the origin
    // without rotation or skew, and its stored width and height are used.
    if (!PlaceArcAtOrigin(*previewItem, width, height)) {
        prs_SetLongByProxy(m_previewItem, pk_xpos, 0);
        prs_SetLongByProxy(m_previewItem, pk_ypos, 0);
        prs_SetFloatByProxy(m_previewItem, pk_rotationangle, 0.0f);
        prs_SetFloatByProxy(m_previewItem, pk_skewangle, 0.0f);
        prs_GetLongByProxy(m_previewItem, pk_width, width);
        prs_GetLongByProxy(m_previewItem, pk_height, height);
    }
    prs_SetBoolByProxy(m_previewItem, pk_keepinframe, true);
    // The preview item gets the custom effect here, while the baking below reads the selected
    // item, which still has its own effect. Reading from the preview item instead would lose the
    // colours being baked.
    prs_SetStringByProxy(m_previewItem, pk_coloreffectid, guid_ColorEffect.GetString());
    cui_BakedColors baked;
    if (cui_BakeColorTable(*item, m_textFrame, baked)) {
        SetPacked(m_previewItem, pk_backgroundcolor, baked.background);
        SetPacked(m_previewItem, pk_bordercolor, baked.border);
        cui_SetColorListProperty(m_previewItem, pk_customcolortable, baked.table);
    }
    // Reversal and lightness are cleared after baking so that they do not act on the baked
    // colours.
    prs_SetBoolByProxy(m_previewItem, pk_reversecolors, false);
    prs_SetShortByProxy(m_previewItem, pk_colorlightness, 0);
    // Canvas and page take exactly the item's size, and the canvas margins are removed, so the
    // item fills the preview.
    for (const prs_ObjectProxy& box : {canvas, page}) {
        prs_SetLongByProxy(box, pk_xpos, 0);
        prs_SetLongByProxy(box, pk_ypos, 0);
        prs_SetLongByProxy(box, pk_width, width);
        prs_SetLongByProxy(box, pk_height, height);
    }
    for (const typ_String* margin : {&pk_topmargin, &pk_bottommargin, &pk_leftmargin, &pk_rightmargin})
        prs_SetLongByProxy(canvas, *margin, 0);
    const prs_ObjectProxy previewContent = prs_GetChildAt(m_previewItem, 0);
    if (auto* text = dynamic_cast<rep_TextObject*>(prs_Resolve(previewContent).get())) {
        typ_String shown;
        prs_GetString(*text, pk_text, shown);
        // Long texts are cut for the preview only: of 35 characters the first 20 remain.
        if (shown.size() > kPreviewTextLength)
            prs_SetStringByProxy(previewContent, pk_text, shown.substr(0, kPreviewTextLength));
        // The text is final at this point; it is marked for composing before its wrap width and
        // height are worked out for the item.
        text->MarkForCompose();
        rep_TextSetWrapWidthAndHeight().DoSite(*previewItem);
    }
    // The document goes to the pane last, when item, page and text are complete.
    m_pane->SetDocument(m_preview.get(), -1);
}

// Binds anew on every call, so the effect's region list and colours belong to the preview item.
// Null means there is no such item or no custom effect, and each caller must check for it.
eff_ColorEffect* CCustomColorDlg::BindEffect() const {
    const auto item = prs_Resolve(m_previewItem);
    eff_EffectBroker* broker = ColorBroker();
    eff_ColorEffect* custom = broker ? ColorEffect(*broker, guid_ColorEffect.GetString()) : nullptr;
    if (!item || !custom)
        return nullptr;
    custom->BindToSite(*item);
    return custom;
}

// Reads everything back from the preview item, so it must run after the properties are written. An
// effect with named regions has its rows rebuilt each time; rebuild matters only for the numbered
// colours, whose rows can stay while their colours change.
void CCustomColorDlg::FillRegionList(bool rebuild) {
    cui_NamedColorListBox* list = GetRegionList();
    eff_ColorEffect* effect = BindEffect();
    if (!list || !effect || effect->IsInactive())
        return;
    std::vector<std::uint32_t> table;
    cui_GetColorListProperty(m_previewItem, pk_customcolortable, table);
    const auto regionColor = [&](std::size_t i) {
        // A region without a place in the table is shown with the packed colour 0.
        const std::size_t position = PositionOf(*effect, i, table.size());
        return typ_RGBA::FromPacked(position == eff_NoPosition ? 0 : table[position]);
    };
    const int n = static_cast<int>(effect->GetRegionIndices().size());
    const typ_RGBA background = typ_RGBA::FromPacked(Packed(m_previewItem, pk_backgroundcolor));
    const typ_RGBA border = typ_RGBA::FromPacked(Packed(m_previewItem, pk_bordercolor));
    if (effect->IsEffectRegionSite()) {
        list->ResetContent();
        list->AddString(ui_LoadText(kBackgroundName));
        list->SetItemColor(0, background);
        list->AddString(ui_LoadText(kOutlineName));
        list->SetItemColor(1, border);
        typ_String fx = "InvalidFxId";
        if (const auto item = prs_Resolve(m_previewItem))
            prs_GetString(*item, pk_specialeffectid, fx);
        std::int16_t variation = 0;
        prs_GetShortByProxy(m_previewItem, pk_specialeffectvariationzero, variation);
        // Only named regions get a row, and the colour is looked up by region index rather than by
        // row.
        for (const auto& [name, region] : RegionNames(fx, variation, n, m_textFrame)) {
            const int at = list->AddString(ui_LoadText(name));
            list->SetItemColor(at, regionColor(static_cast<std::size_t>(region)));
        }
    } else {
        if (rebuild) {
            list->ResetContent();
            list->AddString(ui_LoadText(kBackgroundName));
            list->AddString(ui_LoadText(kOutlineName));
            for (int i = 0; i < n; ++i)
                list->AddString(ui_LoadText(kColorName) + std::to_string(i + 1));
        }
        list->SetItemColor(0, background);
        list->SetItemColor(1, border);
        // The first two rows are background and outline, so colour i stands in row i + 2.
        for (int i = 0; i < n; ++i)
            list->SetItemColor(i + 2, regionColor(static_cast<std::size_t>(i)));
    }
    // Rebuilding drops the selection, so the row last coloured is selected again and the sheet is
    // set to its present colour.
    if (m_position >= 0 && m_position < list->GetCount()) {
        list->SetSelection(m_position);
        m_sheet.SetColor(list->GetItemColor(m_position));
    }
}

void CCustomColorDlg::RefreshPreview() {
    if (m_pane)
        m_pane->Refresh();
    // Paints at once instead of waiting for the next paint event, so the change is seen while the
    // user is still choosing.
    Update();
}

void CCustomColorDlg::ColorChosen(typ_RGBA colour) {
    cui_NamedColorListBox* list = GetRegionList();
    if (!list)
        return;
    const int p = list->GetSelection();
    if (p < 0)
        return;
    // Remembered before the list is refilled, because FillRegionList may empty it and needs the
    // row to select it again.
    m_position = p;
    eff_ColorEffect* effect = BindEffect();
    if (!effect || effect->IsInactive())
        return;
    if (wxWindow* revert = GetControl(kRevert))
        revert->Enable();
    std::vector<std::uint32_t> table;
    cui_GetColorListProperty(m_previewItem, pk_customcolortable, table);
    const std::uint32_t packed = colour.ToPacked();
    const bool regions = effect->IsEffectRegionSite();
    // Background and border live in properties of their own. With named regions these two rows
    // also have a table entry, which is written further down.
    if (p == 0)
        SetPacked(m_previewItem, pk_backgroundcolor, packed);
    else if (p == 1)
        SetPacked(m_previewItem, pk_bordercolor, packed);
    // The list position's region: itself in region mode, two on in counted mode.
    const int region = regions ? p : p - 2;
    // Row 5 is region 5 with named regions, but region 3, shown as colour 4, with numbered ones.
    // There rows 0 and 1 give -2 and -1 and leave the table alone.
    if (region >= 0 && (regions || p >= 2)) {
        if (const std::size_t position =
                PositionOf(*effect, static_cast<std::size_t>(region), table.size());
            position != eff_NoPosition)
            table[position] = packed;
        // The face colour of a text frame also fills entry 3, which the baking had set to
        // transparent white.
        if (m_textFrame && p == 2 && table.size() > 3)
            table[3] = packed;
        cui_SetColorListProperty(m_previewItem, pk_customcolortable, table);
    }
    FillRegionList(regions);
    RefreshPreview();
}

void CCustomColorDlg::OnRegionSelected(wxCommandEvent&) {
    cui_NamedColorListBox* list = GetRegionList();
    if (!list || list->GetSelection() < 0)
        return;
    m_sheet.SetColor(list->GetItemColor(list->GetSelection()));
    // The focus goes back to the list, so the arrow keys can continue through the regions.
    list->SetFocus();
}

// The effect changes the colours of the preview item it is bound to, and the list is then refilled
// from that item. After an out-of-range error the refill still runs, so the list shows what the
// item really holds.
void CCustomColorDlg::OnTransform(wxCommandEvent& event) {
    eff_ColorEffect* effect = BindEffect();
    if (!effect)
        return;
    if (wxWindow* revert = GetControl(kRevert))
        revert->Enable();
    try {
        switch (ui_FromWindowId(event.GetId())) {
        case kBlend:
            effect->BlendColors();
            break;
        case kReverse:
            effect->ReverseCustomColors();
            break;
        case kRotate:
            effect->RotateColors();
            break;
        case kInvert:
            effect->InvertColors();
            break;
        default:
            return;
        }
    } catch (const std::out_of_range& error) {
        Log(std::string("CCustomColorDlg: ") + error.what());
    }
    FillRegionList(true);
    RefreshPreview();
}

void CCustomColorDlg::OnRevert(wxCommandEvent&) {
    // Without saved colours nothing is written, but the button is still disabled and the list
    // refilled.
    if (eff_ColorEffect* effect = BindEffect(); effect && !effect->IsInactive() && m_saved) {
        SetPacked(m_previewItem, pk_backgroundcolor, m_savedBackground);
        SetPacked(m_previewItem, pk_bordercolor, m_savedBorder);
        cui_SetColorListProperty(m_previewItem, pk_customcolortable, m_savedTable);
    }
    if (wxWindow* revert = GetControl(kRevert))
        revert->Disable();
    FillRegionList(true);
    RefreshPreview();
}

void CCustomColorDlg::OnOK() {
    std::vector<std::uint32_t> table;
    cui_GetColorListProperty(m_previewItem, pk_customcolortable, table);
    doc_CommandController* controller = m_view.GetCommandController();
    cui_NamedColorListBox* list = GetRegionList();
    // A text frame sends its colours from the list in the order background, face, outline, that is
    // rows 0, 2 and 1, so all three rows must exist. Other items send the two colours stored on
    // the preview item.
    if (controller && m_textFrame && list && list->GetCount() >= 3)
        controller->SetCustomPubColorEffect(table, list->GetItemColor(0).ToPacked(),
                                            list->GetItemColor(2).ToPacked(),
                                            list->GetItemColor(1).ToPacked());
    else if (controller && !m_textFrame)
        controller->SetCustomColorEffect(table, Packed(m_previewItem, pk_backgroundcolor),
                                         Packed(m_previewItem, pk_bordercolor));
    // EndModal is valid only while the dialog runs modally.
    if (IsModal())
        EndModal(wxID_OK);
}

void CCustomColorDlg::OnOKClicked(wxCommandEvent&) {
    OnOK();
}

// Help for the colour page in front rather than for the dialog.
void CCustomColorDlg::OnHelp(wxCommandEvent&) {
    // The topic number is the help base plus the template of the page in front; with no active
    // page nothing opens.
    if (const ui_PropertyPage* page = m_sheet.GetActivePage())
        shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext,
                       shell_kHelpDialogBase + page->GetTemplateId());
}
