/*
 * Generates the dated objects of a calendar project from a template and writes changes made on the
 * page back into that template. Build finds the output layer of a canvas, removes the earlier
 * calendar sites, reads the template layer of a prototype canvas and hands the positions and the
 * date range to a tpl_CalendarBuilder, which calls back into DocumentOutput to create the sites.
 * CaptureLayout goes the other way, from the first canvas to the template layer. Operations fill a
 * fresh Attachment each time; what lasts between calls is the date range kept per settings object
 * and the installed colour conversion. UpdateCanvas adds a measuring device and edit bracketing
 * around Build.
 */
#include "document/tpl/calendar.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/aim/seam.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/typ/rgba.h"
#include "core/xtp/keys.h"
#include "document/cui/properties.h"
#include "document/doc/document.h"
#include "document/doc/propertycommands.h"
#include "document/doc/treehelpers.h"
#include "document/mre/colortable.h"
#include "platform/fonts/face.h"
#include "platform/gfx/devicecontext.h"
#include "repository/rep/graphicobject.h"
#include "view/vcw/viewcontextinterface.h"

namespace {

using Type = tpl_CalendarObjectType;

constexpr std::uint32_t kCellGraphicNameId = 22300; // "Cell Graphic"
constexpr std::string_view kCellGraphicId = "6a18f857-d0f7-11d2-a547-00105aaa114d";
constexpr std::int16_t kCellGraphicType = 4;
constexpr std::int16_t kOutlineThickness = 5;

// The model types a template names, in the order they are looked up.
constexpr std::array<std::int16_t, 9> kModelTypes = {1, 2, 3, 4, 14, 15, 13, 10, 9};

// Returns a snapshot, because callers remove and insert children while they loop over the result.
// A parent that does not resolve gives an empty list, so callers need no check of their own.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    const auto object = prs_Resolve(parent);
    if (!object)
        return children;
    for (auto list = object->GetChildren(); !list.IsDone(); list.Next())
        children.push_back(list.GetCurrent());
    return children;
}

bool IsSite(const prs_PersistentObject& object) {
    return object.GetTypeID() == guid_ItemType || object.GetTypeID() == guid_RasterPlacementType;
}

std::int16_t CalendarType(const prs_PersistentObject& object) {
    std::int16_t type = 0;
    prs_GetShort(object, pk_calendarobjecttype, type);
    return type;
}

// Returns 0 for a handle that does not resolve and for an object that is not a site, so 0 stands
// for "no calendar type" throughout this file.
std::int16_t CalendarTypeOf(const prs_ObjectProxy& handle) {
    const auto object = prs_Resolve(handle);
    return object && IsSite(*object) ? CalendarType(*object) : 0;
}

std::int32_t LongOf(const prs_ObjectProxy& handle, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(handle, name, value);
    return value;
}

// What one operation works on; read again by every operation.
struct Attachment {
    doc_DocDocument* document = nullptr;
    prs_ObjectProxy settings;
    prs_ObjectProxy holder;
    prs_ObjectProxy canvas;
    prs_ObjectProxy face;
    prs_ObjectProxy output;   // the face's last ordinary layer
    prs_ObjectProxy reserved; // the face's last reserved layer
    // The last ordinary layer of the prototype's first face. Build reads it and CaptureLayout
    // rewrites it.
    prs_ObjectProxy templateLayer;
    // Source of the objects that Build copies when the page's own reserved layer is still empty.
    prs_ObjectProxy prototypeReserved;
    std::array<prs_ObjectProxy, 16> models; // by calendar type
    std::int16_t kind = -1;
    std::int32_t units = xtp_kDefaultDocumentUnits;
    std::int32_t dpi = 0; // of the measuring device; 0 without one

    // Accepts 1 to 15. Zero, negative and larger types give an empty proxy, so a caller can pass a
    // type unchecked and test the broker of the result.
    prs_ObjectProxy Model(std::int16_t type) const {
        return type > 0 && type < static_cast<std::int16_t>(models.size()) ? models[type]
                                                                           : prs_ObjectProxy();
    }
};

bool Attach(doc_DocDocument& document, Attachment& a, bool takeFirstCanvas) {
    // Starting from an empty state matters: SplitLayers writes a slot only if it meets a layer of
    // that kind, so a leftover handle from an earlier canvas would look valid.
    a = Attachment();
    a.document = &document;
    const auto root = Children(document.GetRootObject());
    // The root children are taken by position, settings first and holder second, so a tree with
    // another number of children is refused.
    if (root.size() != 3)
        return false;
    a.settings = root[0];
    a.holder = root[1];
    prs_GetShortByProxy(a.settings, pk_templatedata1, a.kind);
    std::int16_t units = 0;
    // The units are tried as a short and then as a long. A missing, zero or negative value leaves
    // the default in place, which keeps the later divisions by units away from zero.
    if (prs_GetShortByProxy(a.settings, pk_documentunits, units) && units > 0)
        a.units = units;
    else if (std::int32_t longUnits = 0;
             prs_GetLongByProxy(a.settings, pk_documentunits, longUnits) && longUnits > 0)
        a.units = longUnits;
    if (takeFirstCanvas) {
        a.canvas = doc_GetFirstChild(a.settings);
        if (!a.canvas.GetBroker())
            return false;
    }
    return true;
}

// The last reserved and the last other layer of the canvas's first face; false without a face
// or a layer.
bool SplitLayers(const prs_ObjectProxy& canvas, prs_ObjectProxy* face, prs_ObjectProxy& ordinary,
                 prs_ObjectProxy& reserved) {
    const auto first = doc_GetFirstChild(canvas);
    const auto layers = Children(first);
    if (!first.GetBroker() || layers.empty())
        return false;
    if (face)
        *face = first;
    // Each layer overwrites the slot of its kind, so the last one wins. For the layers ordinary A,
    // reserved R, ordinary B the result is B and R. A kind that does not occur leaves its slot
    // untouched, so callers test the broker before using it.
    for (const auto& layer : layers)
        (doc_HasReservedSubtype(layer) ? reserved : ordinary) = layer;
    return true;
}

// Needs the canvas to be set first. It succeeds with a reserved layer alone, so true does not
// promise an output layer.
bool AttachCanvas(Attachment& a) {
    return SplitLayers(a.canvas, &a.face, a.output, a.reserved);
}

bool FindPrototypeLayers(Attachment& a, const prs_ObjectProxy& prototype) {
    // An empty prototype means the first canvas in the holder. The face is not recorded here,
    // since the attachment's face belongs to the output canvas.
    const auto canvas = prototype.GetBroker() ? prototype : doc_GetFirstChild(a.holder);
    if (!canvas.GetBroker())
        return false;
    return SplitLayers(canvas, nullptr, a.templateLayer, a.prototypeReserved);
}

void ClassifyTemplateObjects(Attachment& a) {
    a.models = {};
    for (const auto& child : Children(a.templateLayer)) {
        const std::int16_t type = CalendarTypeOf(child);
        // When a type occurs twice, the later child replaces the earlier one as the model. The
        // listed types run from 1 to 15 and so fit the array of 16.
        if (std::ranges::find(kModelTypes, type) != kModelTypes.end())
            a.models[type] = child;
    }
    // Runs after the loop, because a fallback can be chosen once it is known which models the
    // template has. If the substitute is missing too, the slot stays empty and texts of that type
    // are placed without a model.
    const auto fallback = [&](Type type, Type model) {
        auto& slot = a.models[static_cast<std::size_t>(type)];
        if (!slot.GetBroker())
            slot = a.models[static_cast<std::size_t>(model)];
    };
    fallback(Type::SmallTitle, Type::DayName);
    fallback(Type::SmallDayLetter, Type::DayName);
    fallback(Type::SmallDayNumber, Type::DayNumber);
}

// The model's property groups onto the new site and its text.
void CopyProperties(const prs_ObjectProxy& model, const prs_ObjectProxy& site,
                    const prs_ObjectProxy& text) {
    // The assignment replaces the whole group, including position, size and calendar type.
    // Whatever a caller wants to differ from the model has to be set after this call.
    site.GetObject()->GetPropertyGroup() = model.GetObject()->GetPropertyGroup();
    prs_ObjectProxy content;
    doc_GetSiteContent(model, content);
    if (const auto modelContent = prs_Resolve(content); modelContent && text.GetBroker())
        text.GetObject()->GetPropertyGroup() = modelContent->GetPropertyGroup();
}

// The font a model's texts are measured in: the model content's, else the document's default.
typ_String FontOf(const Attachment& a, const prs_ObjectProxy& model) {
    typ_String font;
    prs_ObjectProxy content;
    if (model.GetBroker())
        doc_GetSiteContent(model, content);
    if (const auto object = prs_Resolve(content);
        !object || !prs_GetString(*object, pk_fontname, font))
        a.document->GetDefaultFontName(font);
    return font;
}

void SetBox(const prs_ObjectProxy& site, const tpl_CalendarRect& box) {
    prs_SetLongByProxy(site, pk_xpos, box.x);
    prs_SetLongByProxy(site, pk_ypos, box.y);
    prs_SetLongByProxy(site, pk_width, box.width);
    prs_SetLongByProxy(site, pk_height, box.height);
}

// Keeps the bits in 0x7F0 and replaces the others. With bits 0xB800, a stored 0xFFFF becomes
// 0x07F0 | 0xB800 = 0xBFF0, and a stored 0x0005 becomes 0xB800. The work is done unsigned because
// the property is a signed short and these values use its top bit.
void SetPlacementBits(const prs_ObjectProxy& site, std::uint16_t bits) {
    std::int16_t placement = 0;
    prs_GetShortByProxy(site, pk_placementtype, placement);
    const auto value =
        static_cast<std::uint16_t>((static_cast<std::uint16_t>(placement) & 0x7F0) | bits);
    prs_SetShortByProxy(site, pk_placementtype, static_cast<std::int16_t>(value));
}

// Zero or less means that the text is fitted to its frame, and the stored point size is left
// alone. A positive size also has to switch fitting off, since properties copied from a model may
// have switched it on.
void SetPointSize(const prs_ObjectProxy& text, std::int32_t size) {
    if (size <= 0) {
        prs_SetBoolByProxy(text, pk_fitlettertoframe, true);
    } else {
        prs_SetShortByProxy(text, pk_pointsize, static_cast<std::int16_t>(size));
        prs_SetBoolByProxy(text, pk_fitlettertoframe, false);
    }
}

tpl_ColorListConversion& ColorListConversion() {
    // A function-local static exists from its first use, so a conversion can be installed even
    // while other global objects are still being initialised.
    static tpl_ColorListConversion conversion;
    return conversion;
}

std::vector<std::uint32_t> GetColorList(prs_PersistentObject& site) {
    return tpl_Calendar::GetColorList(site);
}

// The colours and the effect id are written together, so the site does not go on naming another
// effect beside the new list.
void SetPlainColors(prs_PersistentObject& site, std::vector<std::uint32_t> colors) {
    site.SetQuantity(pk_customcolortable, xtp_Quantity(std::move(colors)));
    prs_SetString(site, pk_coloreffectid, guid_ColorEffect.GetString());
}

// A note box's white background behind a border of the site's own outline colour.
void FillBackground(const prs_ObjectProxy& site) {
    bool filled = false;
    prs_GetBoolByProxy(site, pk_fillbackground, filled);
    // A site that is already filled, for example through properties copied from its model, keeps
    // its own background and border.
    if (filled)
        return;
    auto& object = *site.GetObject();
    auto colors = GetColorList(object);
    typ_RGBA border(0, 0, 0, 255);
    // The third colour serves as the border and is also copied over the second. With fewer than
    // three colours the list stays as it is and the border is black.
    if (colors.size() >= 3) {
        border = typ_RGBA::FromPacked(colors[2]);
        colors[1] = colors[2];
    }
    SetPlainColors(object, std::move(colors));
    cui_SetRGBAProperty(object, pk_backgroundcolor, typ_RGBA(255, 255, 255, 0));
    cui_SetRGBAProperty(object, pk_bordercolor, border);
    prs_SetBool(object, pk_fillbackground, true);
}

// The new site gets the same kind of placement as the model, so the property group copied
// afterwards lands on a matching class. The model must resolve.
prs_ObjectProxy InsertSiteFor(doc_DocDocument& document, const prs_ObjectProxy& model,
                              const prs_ObjectProxy& layer, const prs_ObjectProxy& content,
                              std::int16_t index) {
    return model.GetObject()->GetTypeID() == guid_RasterPlacementType
               ? tpl_CreateRasterSite(document, layer, content, index)
               : tpl_CreateSite(document, layer, content, index);
}

prs_ObjectProxy CopyTemplateObject(doc_DocDocument& document, const prs_ObjectProxy& model,
                                   const prs_ObjectProxy& layer, std::int16_t index) {
    prs_ObjectProxy content;
    doc_GetSiteContent(model, content);
    // The content is looked up by its id's text, so an object the document already has is reused
    // and not duplicated for every copy of the site.
    auto shared = tpl_CreateNamedObject(document, content.GetGUID().GetString());
    if (!shared.GetBroker())
        shared = content; // the document's own content is the same object
    // Checked before the site is made, so a failure leaves no site without content on the layer.
    if (!prs_Resolve(shared))
        throw exc_Exception(-11, "the content of a template object does not resolve",
                            "tpl_Calendar");
    const auto site = InsertSiteFor(document, model, layer, shared, index);
    // Brings the model's box and calendar type along. PlaceCellPicture therefore sets its own box
    // after this function returns.
    site.GetObject()->GetPropertyGroup() = model.GetObject()->GetPropertyGroup();
    return site;
}

prs_ObjectProxy PlaceTemplateText(const Attachment& a, const prs_ObjectProxy& model,
                                  const prs_ObjectProxy& layer, const typ_String& value,
                                  std::int16_t index, bool shrink) {
    doc_DocDocument& document = *a.document;
    const auto text = tpl_CreateNamedObject(document, "text");
    const auto site = InsertSiteFor(document, model, layer, text, index);
    CopyProperties(model, site, text);
    // An empty value means "keep the model's words". They arrived with the copied properties and
    // are read back here because the fit depends on the number of characters.
    typ_String shown = value;
    if (shown.empty())
        prs_GetString(*text.GetObject(), pk_text, shown);
    const std::int32_t fitted = tpl_Calendar::FitPointSize(
        a.units, LongOf(site, pk_height), LongOf(site, pk_width),
        static_cast<std::int32_t>(shown.size()), a.dpi, FontOf(a, model));
    // A text that is fitted automatically takes the computed size. A text with a size of its own
    // can only get smaller, and only on request: with size 24, a fit of 18 gives 18 and a fit of
    // 30 leaves 24. The test runs before the new value is stored, so it judges the size against
    // the model's words.
    if (tpl_Calendar::IsAutoSized(text)) {
        prs_SetShortByProxy(text, pk_pointsize, static_cast<std::int16_t>(fitted));
    } else if (shrink) {
        std::int16_t current = 0;
        prs_GetShortByProxy(text, pk_pointsize, current);
        if (fitted < current)
            prs_SetShortByProxy(text, pk_pointsize, static_cast<std::int16_t>(fitted));
    }
    if (!value.empty())
        prs_SetStringByProxy(text, pk_text, value);
    // Wrapping comes last because it depends on the final words, point size and box.
    doc_WrapText(*site.GetObject());
    return site;
}

// Places the builders' objects on the output layer of the attached canvas.
class DocumentOutput : public tpl_CalendarOutput {
public:
    // Holds the attachment by reference, so that must outlive this object. The objects must stand
    // in the same order as the list given to the builder, which refers to them by index.
    DocumentOutput(Attachment& a, std::vector<prs_ObjectProxy> objects)
        : m_a(a), m_objects(std::move(objects)) {}

    void PlaceText(const tpl_CalendarText& t) override {
        doc_DocDocument& document = *m_a.document;
        const auto text = tpl_CreateNamedObject(document, "text");
        const auto site = tpl_CreateSite(document, m_a.output, text, -1);
        const auto model = m_a.Model(t.model);
        if (model.GetBroker()) {
            // The copied properties come first, and the alignment, text, box and type below then
            // override them. In the opposite order the model's values would win.
            CopyProperties(model, site, text);
            std::int32_t size = t.pointSize;
            prs_ObjectProxy modelText;
            doc_GetSiteContent(model, modelText);
            // The model's own size is used when asked for, unless that size was itself the result
            // of fitting. Such a size suits the model's words and not this text, so the builder's
            // size stands.
            if (t.keepModelSize && !tpl_Calendar::IsAutoSized(modelText)) {
                std::int16_t own = 0;
                prs_GetShortByProxy(modelText, pk_pointsize, own);
                size = own;
            }
            SetPointSize(text, size);
        } else {
            prs_SetBoolByProxy(text, pk_wordwrap, false);
            if (t.pointSize == -1)
                prs_SetBoolByProxy(text, pk_fitlettertoframe, true);
            else
                SetPointSize(text, t.pointSize);
        }
        prs_SetShortByProxy(text, pk_horizontalalignment, t.horizontalAlignment);
        prs_SetShortByProxy(text, pk_verticalalignment, t.verticalAlignment);
        prs_SetStringByProxy(text, pk_text, t.text);
        prs_SetShortByProxy(text, pk_outlinethickness, kOutlineThickness);
        SetPlacementBits(site, 0xB800);
        prs_SetShortByProxy(site, pk_outlinethickness, kOutlineThickness);
        prs_SetShortByProxy(site, pk_calendarobjecttype, t.type);
        SetBox(site, t.box);
        if (t.fill)
            FillBackground(site);
        // Needs the text, point size and box set above.
        doc_WrapText(*site.GetObject());
    }
    // The index counts the children of the template layer as Build listed them. An index past the
    // end throws std::out_of_range, and the new site is appended.
    void PlaceTemplateText(std::size_t index, const typ_String& text, bool shrink) override {
        ::PlaceTemplateText(m_a, m_objects.at(index), m_a.output, text, -1, shrink);
    }
    void CopyTemplateObject(std::size_t index) override {
        ::CopyTemplateObject(*m_a.document, m_objects.at(index), m_a.output, -1);
    }
    void PlaceCellPicture(const tpl_CalendarRect& box) override {
        const auto model = m_a.Model(static_cast<std::int16_t>(Type::CellPicture));
        // A template without a picture model is normal, and the cell is then left as it is.
        if (!model.GetBroker())
            return;
        const auto site = ::CopyTemplateObject(*m_a.document, model, m_a.output, -1);
        SetBox(site, box);
        prs_SetShortByProxy(site, pk_calendarobjecttype,
                            static_cast<std::int16_t>(Type::CellPicture));
    }
    void PlaceCellGraphic(const tpl_CalendarRect& box) override {
        const auto graphic = tpl_CreateNamedObject(*m_a.document, kCellGraphicId);
        if (!prs_Resolve(graphic))
            return; // the built-in graphic is not available: the cell stays without one
        prs_SetShortByProxy(graphic, pk_graphictype, kCellGraphicType);
        typ_String name;
        if (typ_LoadString(name, kCellGraphicNameId))
            prs_SetStringByProxy(graphic, pk_graphicname, name);
        const auto site = tpl_CreateSite(*m_a.document, m_a.output, graphic, -1);
        SetPlacementBits(site, 0xB000);
        // The graphic takes on the look of the day number: the model's third colour becomes the
        // graphic's fourth. If either list has fewer than four entries the colours are written
        // back without that change.
        if (const auto model = m_a.Model(static_cast<std::int16_t>(Type::DayNumber));
            model.GetBroker()) {
            const auto modelColors = GetColorList(*model.GetObject());
            auto colors = GetColorList(*site.GetObject());
            if (modelColors.size() >= 4 && colors.size() >= 4)
                colors[3] = modelColors[2];
            SetPlainColors(*site.GetObject(), std::move(colors));
        }
        SetBox(site, box);
        // Carries the same type as a picture copied from the template, so later passes over the
        // layer treat both alike.
        prs_SetShortByProxy(site, pk_calendarobjecttype,
                            static_cast<std::int16_t>(Type::CellPicture));
    }
    // Supplies the units, resolution and font that the builder does not know. A model type without
    // an object is measured in the document's default font.
    std::int32_t FitPointSize(std::int16_t model, std::int32_t height, std::int32_t width,
                              std::int32_t characters) override {
        return tpl_Calendar::FitPointSize(m_a.units, height, width, characters, m_a.dpi,
                                          FontOf(m_a, m_a.Model(model)));
    }

private:
    Attachment& m_a;
    std::vector<prs_ObjectProxy> m_objects;
};

// The first child of the type is moved before the layer's last child.
void MoveTypeToTop(const prs_ObjectProxy& layer, std::int16_t type) {
    auto children = Children(layer);
    if (children.size() < 2)
        return;
    const auto found = std::ranges::find_if(
        children, [&](const prs_ObjectProxy& child) { return CalendarTypeOf(child) == type; });
    if (found == children.end())
        return;
    const auto moved = *found;
    const auto object = layer.GetObject();
    object->RemoveChild(moved);
    // After the removal there are size - 1 children, so index size - 2 is the slot just below the
    // last one. In A, B, C, D, moving A leaves B, C, D, and inserting at 2 gives B, C, A, D.
    object->InsertChild(moved, static_cast<std::int16_t>(children.size() - 2));
}

// Reads the leading number of the site's text. A text that does not start with a number, or
// content that does not resolve, counts as 0 and sorts before the numbered months.
std::int32_t MonthLabel(const prs_ObjectProxy& site) {
    prs_ObjectProxy content;
    doc_GetSiteContent(site, content);
    typ_String text;
    if (const auto object = prs_Resolve(content))
        prs_GetString(*object, pk_text, text);
    return std::atoi(text.c_str());
}

// Each move puts an object directly below the last child, so a type moved later ends up above the
// ones moved earlier. The order of the two type lists is thus the stacking order from bottom to
// top, with the objects of type 21 between them.
void OrderTemplateLayer(const prs_ObjectProxy& layer) {
    const auto grids = static_cast<std::int16_t>(std::ranges::count_if(
        Children(layer), [](const prs_ObjectProxy& child) { return CalendarTypeOf(child) == 21; }));
    for (const std::int16_t type : {4, 1, 2, 3, 9, 10})
        MoveTypeToTop(layer, type);
    // One call moves just the first match, so the call is repeated once per object. With a and b
    // of type 21 in a, b, X, L the layer becomes b, X, a, L and then X, a, b, L, which keeps their
    // relative order.
    for (std::int16_t i = 0; i < grids; ++i)
        MoveTypeToTop(layer, 21);
    for (const std::int16_t type : {22, 23, 5, 6, 7, 8})
        MoveTypeToTop(layer, type);
    if (grids < 2)
        return;
    const auto children = Children(layer);
    const auto first = std::ranges::find_if(
        children, [](const prs_ObjectProxy& child) { return CalendarTypeOf(child) == 21; });
    const auto at = static_cast<std::int16_t>(first - children.begin());
    // The minimum keeps the run inside the list when fewer children follow the first match than
    // were counted.
    const auto count = std::min<std::ptrdiff_t>(grids, children.end() - first);
    std::vector<prs_ObjectProxy> run(first, first + count);
    // Sorts by number and not by text, so 9 comes before 10. Being stable, it leaves objects with
    // equal labels in their present order.
    std::ranges::stable_sort(run, {}, MonthLabel);
    const auto object = layer.GetObject();
    // The whole run is taken out before any of it goes back, so the target slots stay put. With
    // the run starting at 3 and labels 3, 1, 2, the slots 3, 4 and 5 receive 1, 2 and 3.
    for (const auto& child : run)
        object->RemoveChild(child);
    for (std::size_t i = 0; i < run.size(); ++i)
        object->InsertChild(run[i], static_cast<std::int16_t>(at + i));
}

// Puts an object of the page into the template as the type, replacing the template's first
// object of that type unless it is a free one.
void AddToTemplate(Attachment& a, std::int16_t type, const prs_ObjectProxy& object) {
    doc_DocDocument& document = *a.document;
    // The type is set on the page's object before the copy, because the template's object gets it
    // through the copied property group. The page's object keeps it too.
    prs_SetShortByProxy(object, pk_calendarobjecttype, type);
    if (type != 11 && type != 12) {
        for (auto child : Children(a.templateLayer)) {
            if (CalendarTypeOf(child) != type)
                continue;
            // Detached from the layer before it is deleted, so the layer does not hold a child
            // that is gone. The loop stops after the first match.
            a.templateLayer.GetObject()->RemoveChild(child);
            document.DeleteObject(child);
            break;
        }
    }
    // Types 4 and 12 share their content with the page. The rest get a new text with the
    // properties of the page's text; the empty value keeps the words, and without shrinking a
    // fixed size is kept.
    if (type == 4 || type == 12)
        CopyTemplateObject(document, object, a.templateLayer, -1);
    else
        PlaceTemplateText(a, object, a.templateLayer, {}, -1, false);
}

} // namespace

// Returns the conversion that was installed before, so a caller can put it back when done.
tpl_ColorListConversion tpl_SetColorListConversion(tpl_ColorListConversion conversion) {
    return std::exchange(ColorListConversion(), std::move(conversion));
}

const tpl_ColorListConversion& tpl_GetColorListConversion() {
    return ColorListConversion();
}

std::vector<std::uint32_t> tpl_Calendar::GetColorList(prs_PersistentObject& site) {
    std::vector<std::uint32_t> colors;
    prs_GetColorList(site, pk_customcolortable, colors);
    // A site without a list of its own starts from the built-in palette. If there is no palette
    // either, the list goes on empty, so callers check its length before indexing.
    if (colors.empty())
        if (const auto* palette = mre_GetBuiltInPalette())
            for (const auto& color : *palette)
                colors.push_back(color.ToPacked());
    const auto& convert = ColorListConversion();
    // Without a conversion the unconverted colours are still usable; the gap is logged and the
    // build continues.
    if (!convert) {
        aim_LogEmptySeam("tpl_SetColorListConversion");
        return colors;
    }
    return convert(site, std::move(colors));
}

// Decides what Build removes from the output layer. Ordinary sites have type 0 unless one was set,
// and objects that are not sites are rejected whatever properties they carry.
bool tpl_IsCalendarObject(const prs_PersistentObject& object) {
    if (!IsSite(object))
        return false;
    const std::int16_t type = CalendarType(object);
    return type >= tpl_kFirstCalendarType && type <= tpl_kLastCalendarType;
}

bool tpl_IsFreeTemplateObject(const prs_PersistentObject& object) {
    if (!IsSite(object))
        return false;
    const std::int16_t type = CalendarType(object);
    return type == 11 || type == 12;
}

tpl_Calendar::tpl_Calendar() : tpl_Templates(guid_CalendarDocType, "tpl_Calendar", "Calendar") {}

std::int32_t tpl_Calendar::FitPointSize(std::int32_t units, std::int32_t height, std::int32_t width,
                                        std::int32_t characters, std::int32_t dpi,
                                        const typ_String& fontName) {
    // Without a measuring device there are no font metrics, so the size is estimated from the box
    // and the number of characters alone.
    if (dpi <= 0 || units <= 0)
        return tpl_FitPointSizeWithoutDevice(units, height, width, characters);
    const auto faceAt = [&](std::int32_t points) {
        fnt_LogicalFont font;
        // The height is negative, which by the Windows font convention asks for a character height
        // and not a cell height. At 96 dpi, 24 points give -(24 * 96 / 72) = -32. The product is
        // formed in 64 bits so that a large box cannot overflow it.
        font.height = -static_cast<std::int32_t>(static_cast<std::int64_t>(points) * dpi / 72);
        font.faceName = fontName;
        return fnt_Face::Create(font);
    };
    // The starting point is the size that fills the height of the box. With 1000 units to the
    // inch, a height of 500 gives 0.5 * 72 = 36 points.
    std::int32_t n = static_cast<std::int32_t>(static_cast<double>(height) / units * 72.0);
    auto face = faceAt(n);
    if (!face)
        return tpl_FitPointSizeWithoutDevice(units, height, width, characters);
    // Steps down one point at a time until the estimated width fits, the size reaches 1 or a font
    // cannot be made. A font is created per step, because its metrics need not scale evenly with
    // the size.
    while (n > 1 && face) {
        const auto& metrics = face->GetTextMetrics();
        if (width >= tpl_EstimateTextWidth(units, metrics.aveCharWidth, metrics.maxCharWidth, dpi,
                                           characters))
            break;
        --n;
        face = faceAt(n);
    }
    // Returns one point less than the size found, but at least 1: a fit at 20 gives 19, and 2, 1
    // or a box without height gives 1.
    return n >= 2 ? n - 1 : 1;
}

tpl_Calendar::Dates& tpl_Calendar::DatesOf(const doc_DocDocument& document) {
    const auto settings = tpl_GetRootChild(document, tpl_RootChildKind::Settings);
    // One type object can serve several documents, so the dates are kept per id of the settings
    // object. The first request for a document creates its entry with today as both start and end.
    const auto [entry, added] = m_dates.try_emplace(settings.GetGUID().GetString());
    if (added) {
        entry->second.start.SetToday();
        entry->second.end.SetToday();
    }
    return entry->second;
}

// Being const, it cannot add an entry as DatesOf does. An unknown document gets today for both
// dates and stays unknown.
void tpl_Calendar::GetDates(const doc_DocDocument& document, typ_DateTime& start,
                            typ_DateTime& end) const {
    const auto settings = tpl_GetRootChild(document, tpl_RootChildKind::Settings);
    const auto found = m_dates.find(settings.GetGUID().GetString());
    if (found != m_dates.end()) {
        start = found->second.start;
        end = found->second.end;
    } else {
        start.SetToday();
        end.SetToday();
    }
}

// Reads straight into the stored range and returns the result of that read. It does not rebuild,
// so the page shows the new dates after the next Build.
bool tpl_Calendar::SetTemplateData(doc_DocDocument& document, const tpl_Data& data) {
    Dates& dates = DatesOf(document);
    return data.GetDates(dates.start, dates.end);
}

bool tpl_Calendar::GetTemplateData(doc_DocDocument& document, tpl_Data& data) {
    const Dates& dates = DatesOf(document);
    data.SetDates(dates.start, dates.end);
    return true;
}

bool tpl_Calendar::Build(doc_DocDocument& document, const prs_ObjectProxy& canvas,
                         const prs_ObjectProxy& prototype, std::int32_t dpi) {
    Attachment a;
    if (!Attach(document, a, false))
        return false;
    a.dpi = dpi;
    a.canvas = canvas;
    // The canvas comes from the caller, so Attach was told not to look for one. A face that has
    // just a reserved layer offers no place for output and ends the build.
    if (!AttachCanvas(a) || !a.output.GetBroker())
        return false;

    // New sites are appended, so those of the previous build have to go first or they would pile
    // up. Sites that tpl_IsCalendarObject rejects stay on the layer.
    PruneChildren(document, a.output, false, tpl_IsCalendarObject);
    if (!FindPrototypeLayers(a, prototype))
        return false;

    // The snapshot serves both as the builder's list of positions and as the output's list of
    // objects, which keeps the indexes of the two in step. An empty template layer places nothing,
    // yet the build goes on and reports success.
    const auto objects = Children(a.templateLayer);
    if (!objects.empty()) {
        ClassifyTemplateObjects(a);
        std::vector<tpl_CalendarTemplateObject> placed;
        for (const auto& object : objects)
            placed.push_back({CalendarTypeOf(object),
                              {LongOf(object, pk_xpos), LongOf(object, pk_ypos),
                               LongOf(object, pk_width), LongOf(object, pk_height)}});
        // A type without a model stays empty here, so the builder can tell a missing model from
        // one whose box is all zeros.
        std::array<std::optional<tpl_CalendarRect>, 16> models;
        for (std::size_t type = 0; type < models.size(); ++type)
            if (a.models[type].GetBroker())
                models[type] = tpl_CalendarRect{
                    LongOf(a.models[type], pk_xpos), LongOf(a.models[type], pk_ypos),
                    LongOf(a.models[type], pk_width), LongOf(a.models[type], pk_height)};
        DocumentOutput output(a, objects);
        tpl_CalendarBuilder builder(output, a.kind, a.units, models);
        Dates& dates = DatesOf(document);
        builder.Build(placed, dates.start, dates.end);
    }

    // Filled only while empty, so a rebuild neither duplicates these objects nor overwrites what
    // the layer already holds.
    if (a.reserved.GetBroker() && Children(a.reserved).empty()) {
        std::int16_t index = 0;
        for (const auto& child : Children(a.prototypeReserved)) {
            const auto copy = document.CopyObject(child);
            if (!copy.GetBroker())
                continue;
            document.BeginEditObject(a.reserved);
            // The index advances only for a copy that was made, so a failed copy leaves no gap in
            // the order.
            a.reserved.GetObject()->InsertChild(copy, index++);
            document.DirtyObject(a.reserved);
        }
    }
    return true;
}

bool tpl_Calendar::RebuildCalendar(doc_DocDocument& document, std::int32_t dpi) {
    bool built = false;
    // Build stands to the left of ||, so it runs for each canvas even after one has succeeded. The
    // result is true if at least one canvas was built.
    for (const auto& canvas : Children(document.GetSettingsObject()))
        built = Build(document, canvas, {}, dpi) || built;
    return built;
}

bool tpl_Calendar::UpdateCanvas(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                                vcw_ViewContext* view) {
    if (!document)
        return false;
    Attachment a;
    if (!Attach(*document, a, !canvas.GetBroker()))
        return false;
    const auto target = canvas.GetBroker() ? canvas : a.canvas;
    gfx_DeviceContext* dc = view ? view->GetWindowDC() : nullptr;
    // Without a view or a device context the resolution is 0, which makes FitPointSize fall back
    // to its estimate.
    const std::int32_t dpi = dc ? dc->GetDpiX() : 0;
    document->BeginEditObject(target);
    bool built = false;
    try {
        // Build can throw, for instance when template content does not resolve. The handler closes
        // the edit and returns the device context before passing the exception on, as the normal
        // path does below.
        built = Build(*document, target, {}, dpi);
    } catch (...) {
        document->DirtyObject(target);
        if (dc)
            view->ReleaseWindowDC(dc);
        throw;
    }
    document->DirtyObject(target);
    if (dc)
        view->ReleaseWindowDC(dc);
    return built;
}

bool tpl_Calendar::FinalizeDocument(doc_DocDocument* document, vcw_ViewContext* view) {
    // The base class goes first, and if it fails the calendar is not built.
    return tpl_Templates::FinalizeDocument(document, view) && AttachDocument(document, view);
}

bool tpl_Calendar::AttachDocument(doc_DocDocument* document, vcw_ViewContext* view) {
    Attachment a;
    if (!document || !Attach(*document, a, true) || !AttachCanvas(a))
        return false;
    // Builds only if the output layer is empty, so attaching to a document that already has
    // content leaves that content alone.
    if (a.output.GetBroker() && Children(a.output).empty())
        return UpdateCanvas(document, {}, view);
    return true;
}

bool tpl_Calendar::AddDefaultTextFrame(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                                       bool addFrame, const prs_ObjectProxy& prototype) {
    // The calendar is built before the frame is added, and a failed build means that no frame is
    // added at all.
    if (!document || !Build(*document, canvas, prototype))
        return false;
    return tpl_Templates::AddDefaultTextFrame(document, canvas, addFrame, prototype);
}

void tpl_Calendar::CaptureLayout(doc_DocDocument& document) {
    Attachment a;
    if (!Attach(document, a, true) || !AttachCanvas(a) || !a.output.GetBroker() ||
        !FindPrototypeLayers(a, {}) || !a.templateLayer.GetBroker())
        return;
    document.BeginEditObject(a.templateLayer);
    // The free objects, types 11 and 12, are gathered anew from the page below. Without this step
    // each capture would add another set of them.
    PruneChildren(document, a.templateLayer, false, tpl_IsFreeTemplateObject);
    std::array<bool, 16> taken{};
    for (const auto& child : Children(a.output)) {
        const auto object = prs_Resolve(child);
        if (!object || !IsSite(*object))
            continue;
        const std::int16_t type = CalendarType(*object);
        if (std::ranges::find(kModelTypes, type) != kModelTypes.end()) {
            // A page repeats a model type many times, for example one site per day. The first one
            // on the layer becomes the model and the later ones are passed over.
            if (!taken[type])
                AddToTemplate(a, type, child);
            taken[type] = true;
        } else if (type >= 5 && type <= 12) {
            // Types 9 and 10 are model types and were handled above, so this branch sees 5 to 8,
            // 11 and 12. For 5 to 8 a later site replaces an earlier one in the template.
            AddToTemplate(a, type, child);
        } else if (type == 0) {
            // A site without a calendar type was added by hand on the page. Text becomes free type
            // 11 and a graphic free type 12; other content is not captured.
            const typ_GUID content = doc_GetSiteContentType(child);
            if (content == guid_TextType)
                AddToTemplate(a, 11, child);
            else if (content == guid_GraphicType)
                AddToTemplate(a, 12, child);
        }
    }
    // Runs after the loop, because new template objects are appended in page order and would
    // otherwise keep that stacking.
    OrderTemplateLayer(a.templateLayer);
    document.DirtyObject(a.templateLayer);
}

bool tpl_Calendar::IsAutoSized(const prs_ObjectProxy& text) {
    const auto object = prs_Resolve(text);
    // Something that is not a text has no size of its own to respect, so it counts as fitted.
    if (!object || object->GetTypeID() != guid_TextType)
        return true;
    std::int16_t size = 0;
    prs_GetShort(*object, pk_pointsize, size);
    if (size < 1)
        return true;
    const auto* textObject = dynamic_cast<const rep_TextObject*>(object.get());
    if (!textObject)
        return false; // nothing to compose: the size is the text's own
    // The trial runs on a clone, so the real text keeps its size and its layout.
    const std::unique_ptr<prs_PersistentObject> clone = textObject->Clone();
    auto* copy = dynamic_cast<rep_TextObject*>(clone.get());
    if (!copy)
        return false;
    // With size 0 composing chooses a size itself. If that is within one point of the stored size,
    // the stored size is taken as the result of fitting: for 24, a choice of 23 to 25 counts and
    // 22 does not.
    prs_SetShort(*copy, pk_pointsize, 0);
    copy->MarkForCompose();
    copy->Compose();
    std::int16_t picked = 0;
    prs_GetShort(*copy, pk_pointsize, picked);
    return std::abs(picked - size) <= 1;
}
