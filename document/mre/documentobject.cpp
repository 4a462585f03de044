/*
 * Builds new persistent objects with their default properties from a table keyed by type GUID.
 * CreateObject finds the type in Kinds, MakeBare constructs the bare object directly or through an
 * installed maker, and a defaults function then fills its property group. Two process-wide statics
 * feed this: the maker map, which must hold a class's maker before such an object is requested,
 * and the current universe, read while defaults are built. The groups also shape the stored
 * stream: its values carry no names, so which keys a group has and the kind of each value matter
 * as much as the value itself.
 */
#include "document/mre/documentobject.h"

#include "document/doc/docobject.h"

#include "core/dia/logger.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"

#include <array>
#include <exception>
#include <map>

namespace {

constexpr std::uint32_t kFontNameStringId = 23500; // "Arial"

// A function-local static is constructed on first use, so the order in which source files
// initialise their globals does not matter. The reference lets mre_SetCurrentUniverse assign
// through it.
typ_GUID& CurrentUniverse() {
    static typ_GUID universe; // null until the shell sets one
    return universe;
}

// A slot can exist and still hold an empty function, because the setter and the getter both index
// with operator[], which inserts a missing key. A lookup must therefore test the function as well
// as the presence of the entry.
std::map<mre_ObjectClass, mre_ClassMaker>& Makers() {
    static std::map<mre_ObjectClass, mre_ClassMaker> makers;
    return makers;
}

// --- typed default values, unit 1 ---

xtp_Quantity Short(std::int16_t value) {
    // The argument type selects the kind of the quantity. A bare 0 is an int and not an int16_t,
    // so these helpers keep a default from taking the wrong kind. The kind matters on reading,
    // since a stored value is converted to the kind of the default.
    return xtp_Quantity(value);
}
xtp_Quantity Long(std::int32_t value) {
    return xtp_Quantity(value);
}
xtp_Quantity Int(std::int32_t value) {
    // The int kind needs the named factory because the constructor taking an int32_t already
    // stands for the long kind, as Long shows. Swapping the two helpers would compile but give the
    // property another kind.
    return xtp_Quantity::MakeInt(value);
}
xtp_Quantity Bool(bool value) {
    return xtp_Quantity(value);
}
xtp_Quantity Float(float value) {
    return xtp_Quantity(value);
}
xtp_Quantity Text(typ_String value) {
    return xtp_Quantity(std::move(value));
}
xtp_Quantity GuidText(const typ_GUID& guid) {
    return xtp_Quantity(guid.GetString());
}
xtp_Quantity Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Packs red into the lowest byte and alpha into the highest: Rgba(0, 0, 255, 255) gives
    // 0xFFFF0000. Alpha is widened to unsigned first, since a uint8_t promotes to int and 255
    // shifted left by 24 does not fit a signed 32-bit int.
    return xtp_Quantity::MakeRGBA(r | (g << 8) | (b << 16) | (static_cast<std::uint32_t>(a) << 24));
}
xtp_Quantity EmptyColorList() {
    // An empty list still fixes the kind of the property. A list is not numeric, so on reading a
    // stored value of another kind is dropped and the list stays empty.
    return xtp_Quantity(std::vector<std::uint32_t>{});
}
xtp_Quantity EmptyULongList() {
    return xtp_Quantity(typ_ULongList{});
}

struct Default {
    // Held by reference, so the key must outlive the AddAll call; the pk_ keys passed in this file
    // do. The value is held by value because the helpers return temporaries.
    const typ_String& key;
    xtp_Quantity value;
};

// Adds to whatever the group already holds, so a group can be built in several calls, as the
// raster sites and sites do. The elements of an initializer_list are const, so each key and value
// is passed on as const and cannot be moved from.
void AddAll(prs_PersistentObject& object, std::initializer_list<Default> defaults) {
    auto& group = object.GetPropertyGroup();
    for (const auto& entry : defaults)
        group.AddProperty(xtp_Property(entry.key, entry.value));
}

// Evaluated each time a defaults function runs, so an object takes the universe current at its
// creation. A later mre_SetCurrentUniverse leaves the text in existing objects as it was.
xtp_Quantity Universe() {
    return GuidText(CurrentUniverse());
}

// --- the default groups, each listed in stored (name) order ---

void AddRootDefaults(prs_PersistentObject& o) {
    // All six root type GUIDs in Kinds share this group. It has no universe entry, so the reader's
    // rule of skipping certain properties when counts differ does not apply, and a shorter stored
    // group is matched purely by position.
    AddAll(o, {{pk_characterset, Long(0)},
               {pk_creationdate, Short(0)},
               {pk_docinternaldescription, Text("")},
               {pk_language, Long(0)},
               {pk_majorversion, Short(18)},
               {pk_minorversion, Short(0)},
               {pk_modificationdate, Short(0)},
               {pk_userdocument, Bool(true)}});
}

// The group has 51 entries. When the stored count differs, universe, originalPaperCode and
// currentPaperCode take no stored value, so a stream with 48 values still lines up with the other
// 48. The print size of 85000 by 110000 equals the default canvas size below, so the two are best
// changed together.
void AddSettingsDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_author, Text("")},
               {pk_comments, Text("")},
               {pk_convertable, Bool(false)},
               {pk_copyright, Text("")},
               {pk_currentPaperCode, Long(0)},
               {pk_doctraversal, GuidText(guid_TraversalCanvases)},
               {pk_documentunits, Short(xtp_kDefaultDocumentUnits)},
               {pk_editabledimensions, Bool(true)},
               {pk_horizontalfaceadj, Long(0)},
               {pk_horizontalfaceadjevery, Short(0)},
               {pk_horizontalfacespace, Long(0)},
               {pk_isdoublesided, Bool(false)},
               {pk_maxcanvas, Short(1)},
               {pk_measurementsystem, Short(0)},
               {pk_mincanvas, Short(1)},
               {pk_numfaceacross, Short(1)},
               {pk_numfacedown, Short(1)},
               {pk_numfolds, Short(0)},
               {pk_numpercanvas, Short(1)},
               {pk_originalPaperCode, Long(0)},
               {pk_pagenumalignment, Short(2)},
               {pk_pagenumplacement, Short(0)},
               {pk_printcollate, Bool(false)},
               {pk_printcoloringbook, Bool(false)},
               {pk_printendingpage, Int(-1)},
               {pk_printersettings, Long(0)},
               {pk_printfittopage, Bool(false)},
               {pk_printheight, Long(110000)},
               {pk_printmirrorimage, Bool(false)},
               {pk_printnooverlap, Bool(false)},
               {pk_printnumbercopies, Int(1)},
               {pk_printorientationisportrait, Bool(true)},
               {pk_printpercentzoom, Float(100.0f)},
               {pk_printprintcropmarks, Bool(false)},
               {pk_printprintername, Text("")},
               {pk_printrotation, Bool(false)},
               {pk_printstartingpage, Int(-1)},
               {pk_printtile, Bool(false)},
               {pk_printwidth, Long(85000)},
               {pk_regularfaces, Bool(true)},
               {pk_secondaryfold, Bool(false)},
               {pk_singlefaceacross, Short(1)},
               {pk_singlefacedown, Short(1)},
               {pk_singleinside, Bool(false)},
               {pk_subtype, Long(100)},
               {pk_templatedata1, Short(0)},
               {pk_templateid, Text("")},
               {pk_universe, Universe()},
               {pk_verticalfaceadj, Long(0)},
               {pk_verticalfaceadjevery, Short(0)},
               {pk_verticalfacespace, Long(0)}});
}

// The repeat distance of 5000 is also the default of the story group, which carries the same two
// tab properties. Here tab_list starts empty as well.
void AddContainerDefaults(prs_PersistentObject& o) {
    AddAll(o,
           {{pk_subtype, Long(0)}, {pk_tab_list, EmptyULongList()}, {pk_tab_repeat, Long(5000)}});
}

// The sizes fit those of the face group: 85000 less two margins of 5000 leaves a width of 75000,
// and 110000 less two margins leaves a height of 100000. Changing a margin or a size here alone
// breaks that match.
void AddCanvasDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_bottommargin, Long(5000)},
               {pk_height, Long(110000)},
               {pk_leftmargin, Long(5000)},
               {pk_rightmargin, Long(5000)},
               {pk_subtype, Long(0)},
               {pk_topmargin, Long(5000)},
               {pk_width, Long(85000)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
}

// Width and height are the canvas area inside its default margins, yet xpos and ypos start at 0
// and not at the margin of 5000. Both colours are opaque, with alpha 255.
void AddFaceDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_backgroundcolor, Rgba(255, 255, 255, 255)},
               {pk_bordercolor, Rgba(0, 0, 255, 255)},
               {pk_height, Long(100000)},
               {pk_resourceid, Long(0)},
               {pk_rotationangle, Float(0.0f)},
               {pk_subtype, Long(0)},
               {pk_travid, Long(0)},
               {pk_width, Long(75000)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
}

// The name is a fixed literal, so new layers all start out with the same name; nothing here makes
// it unique.
void AddLayerDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_deleteable, Bool(true)},
               {pk_locked, Bool(false)},
               {pk_name, Text("layer")},
               {pk_printable, Bool(true)},
               {pk_subtype, Long(0)},
               {pk_unlockable, Bool(true)},
               {pk_visible, Bool(true)}});
}

// The placementtype default differs between the three site groups: -16384 here, -24576 for raster
// sites and -32768 for sites. Sizes start at 0, so a new group site has no extent until its
// creator sets one.
void AddGroupSiteDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_canskew, Bool(false)},
               {pk_copyrightRequired, Bool(false)},
               {pk_fliphorz, Bool(false)},
               {pk_height, Long(0)},
               {pk_importedGraphic, Bool(false)},
               {pk_org_xpos, Long(0)},
               {pk_org_ypos, Long(0)},
               {pk_originalheight, Long(0)},
               {pk_originalwidth, Long(0)},
               {pk_placementtype, Short(-16384)},
               {pk_rotationangle, Float(0.0f)},
               {pk_skewangle, Float(0.0f)},
               {pk_subtype, Long(0)},
               {pk_universe, Universe()},
               {pk_vertflip, Bool(false)},
               {pk_visible, Bool(true)},
               {pk_width, Long(0)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
}

// The twelve short raster-effect settings that raster sites and sites share.
void AddRasterSettings(prs_PersistentObject& o) {
    // Adds fourteen entries: thirteen shorts and the effect id, which is GUID text. Both callers'
    // groups grow together when one is added here, which also shifts the positions at which their
    // stored values are read. Gamma correction starts at 100 where the other shorts start at 0.
    AddAll(o, {{pk_rasterbrightness, Short(0)},
               {pk_rastercontrast, Short(0)},
               {pk_rastereffectid, GuidText(guid_RasterEffectBrightness)},
               {pk_rastergammacorrect, Short(100)},
               {pk_rasterhighintensitydetect, Short(0)},
               {pk_rasterhistocontrast, Short(0)},
               {pk_rasterhue, Short(0)},
               {pk_rasterlowintensitydetect, Short(0)},
               {pk_rastermosaic, Short(0)},
               {pk_rasterposterize, Short(0)},
               {pk_rastersaturation, Short(0)},
               {pk_rastersolarize, Short(0)},
               {pk_rasterstretchintensity, Short(0)},
               {pk_rasterunderlay, Short(0)}});
}

void AddRasterSiteDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_calendarobjecttype, Short(0)},
               {pk_canskew, Bool(false)},
               {pk_colorlightness, Short(0)},
               {pk_copyrightRequired, Bool(false)},
               {pk_fliphorz, Bool(false)},
               {pk_height, Long(0)},
               {pk_importedGraphic, Bool(false)},
               {pk_placementtype, Short(-24576)},
               {pk_rotationangle, Float(0.0f)},
               {pk_skewangle, Float(0.0f)},
               {pk_subtype, Long(0)},
               {pk_universe, Universe()},
               {pk_vertflip, Bool(false)},
               {pk_visible, Bool(true)},
               {pk_width, Long(0)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
    // These keys are added after ypos although their names sort before it, so the order of the
    // calls is not the stored order. The stream follows the byte order of the names.
    AddRasterSettings(o);
}

void AddSiteDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_backgroundcolor, Rgba(125, 125, 125, 255)},
               {pk_bordercolor, Rgba(255, 255, 255, 255)},
               {pk_calendarobjecttype, Short(0)},
               {pk_canskew, Bool(true)},
               {pk_coloreffectid, GuidText(guid_ColorPresetPlain)},
               {pk_colorlightness, Short(0)},
               {pk_copyrightRequired, Bool(false)},
               {pk_customcolortable, EmptyColorList()},
               {pk_cutout, Bool(false)},
               {pk_fillbackground, Bool(false)},
               {pk_fliphorz, Bool(false)},
               {pk_height, Long(0)},
               {pk_horizontalalignment, Short(1)},
               {pk_horizontalstretching, Bool(true)},
               {pk_importedGraphic, Bool(false)},
               {pk_keepinframe, Bool(false)},
               {pk_outlinethickness, Short(100)},
               {pk_paletteid, GuidText(guid_BuiltInPalette)},
               {pk_placementtype, Short(-32768)},
               {pk_presetcolorindex, Short(0)},
               {pk_reversecolors, Bool(false)},
               {pk_rotationangle, Float(0.0f)},
               {pk_scale, Bool(true)},
               {pk_shapeeffectid, GuidText(guid_EnvelopeRectangle)},
               {pk_skewangle, Float(0.0f)},
               {pk_specialeffectid, GuidText(guid_TextEffectPlain)},
               {pk_specialeffectvariationone, Short(0)},
               {pk_specialeffectvariationthree, Short(-1)},
               {pk_specialeffectvariationtwo, Short(-1)},
               {pk_specialeffectvariationzero, Short(-1)},
               {pk_subtype, Long(0)},
               {pk_universe, Universe()},
               {pk_vertflip, Bool(false)},
               {pk_verticalalignment, Short(1)},
               {pk_verticalstretching, Bool(true)},
               {pk_visible, Bool(true)},
               {pk_width, Long(0)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
    // The shared settings must be part of the group before an object is read, because the reader
    // only fills properties that already exist and drops surplus stored values.
    AddRasterSettings(o);
}

// The type of -1 and the size of 4096 by 4096 are starting values that a stored graphic's own
// values replace on reading.
void AddGraphicDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_bitsperpixel, Short(0)},
               {pk_graphicname, Text("graphic name")},
               {pk_graphictype, Short(-1)},
               {pk_originalheight, Long(4096)},
               {pk_originalwidth, Long(4096)},
               {pk_resolution, Short(0)},
               {pk_subtype, Long(0)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
}

// Loads the name from the string resources on each call, so every new text object looks it up
// again and the default is not fixed in the code.
typ_String DefaultFontName() {
    typ_String name;
    typ_LoadString(name, kFontNameStringId);
    return name;
}

// The wrapping width and height start equal to the original width and height, 1500 each. The
// subtype is 6 here, whereas the other groups that have one use 0, or 100 for settings.
void AddTextObjectDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_bold, Bool(false)},
               {pk_cutout, Bool(false)},
               {pk_extraletterspacing, Short(0)},
               {pk_extralinespacing, Short(0)},
               {pk_extrawordspacing, Short(0)},
               {pk_fitlettertoframe, Bool(false)},
               {pk_fliphorz, Bool(false)},
               {pk_fontname, Text(DefaultFontName())},
               {pk_fontwidth, Short(100)},
               {pk_horizontalalignment, Short(1)},
               {pk_horizontaljustified, Short(0)},
               {pk_horizontalwrappingwidth, Long(1500)},
               {pk_italic, Bool(false)},
               {pk_keepinframe, Bool(false)},
               {pk_mergetag, Text("")},
               {pk_originalheight, Long(1500)},
               {pk_originalwidth, Long(1500)},
               {pk_outlinethickness, Short(100)},
               {pk_pointsize, Short(72)},
               {pk_resolution, Short(10000)},
               {pk_staggered, Bool(false)},
               {pk_strikethrough, Bool(false)},
               {pk_subtype, Long(6)},
               {pk_text, Text("")},
               {pk_tilted, Bool(false)},
               {pk_underline, Bool(false)},
               {pk_verticalalignment, Short(1)},
               {pk_verticaljustified, Short(0)},
               {pk_verticalorientation, Bool(false)},
               {pk_verticalwrappingheight, Long(1500)},
               {pk_wacky, Bool(false)},
               {pk_wordwrap, Bool(true)},
               {pk_xpos, Long(0)},
               {pk_ypos, Long(0)}});
}

// This group has no subtype, and adding one shows how position matters. It would sort between
// rightmargin and tab_list, so eight values stored earlier would slip by one from there: subtype
// would meet the old list, tab_repeat would take the old topmargin, and verticalalignment would be
// left with its default.
void AddStoryDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_bottommargin, Long(0)},
               {pk_leftmargin, Long(0)},
               {pk_line_space, Long(100)},
               {pk_rightmargin, Long(0)},
               {pk_tab_list, EmptyULongList()},
               {pk_tab_repeat, Long(5000)},
               {pk_topmargin, Long(0)},
               {pk_verticalalignment, Short(1)}});
}

// Shares the margins, line spacing and vertical alignment of the story group, but has no tab
// properties and adds order_no, owner_id and subtype. The two groups are separate lists, so a
// change to one does not reach the other.
void AddFrameDefaults(prs_PersistentObject& o) {
    AddAll(o, {{pk_bottommargin, Long(0)},
               {pk_leftmargin, Long(0)},
               {pk_line_space, Long(100)},
               {pk_order_no, Short(0)},
               {pk_owner_id, Short(0)},
               {pk_rightmargin, Long(0)},
               {pk_subtype, Long(0)},
               {pk_topmargin, Long(0)},
               {pk_verticalalignment, Short(1)}});
}

// The extra text parameter keeps this function from fitting the AddDefaults pointer type, which is
// why Kind carries the text in a field of its own and CreateObject calls this function directly.
void AddCatalogueDefaults(prs_PersistentObject& o, const char* text) {
    AddAll(o, {{pk_subtype, Long(0)}, {pk_text, Text(text)}});
}

// --- the kinds ---

using AddDefaults = void (*)(prs_PersistentObject&);

// Selects the constructor call in MakeBare. External stands for the classes this file cannot name
// and reaches only through the maker map.
enum class Maker { RootObject, DocObject, SiteObject, External };

// Each entry must set exactly one of addDefaults and catalogueText. CreateObject tests the text
// first and otherwise calls the pointer without checking it, so an entry with both null would call
// a null function.
struct Kind {
    Maker maker;
    mre_ObjectClass externalClass; // for Maker::External only
    AddDefaults addDefaults;
    const char* catalogueText; // for the catalogue kinds, whose defaults differ only by it
};

// Shared by six catalogue types that differ only in their type GUID; the maker receives that GUID
// and so can tell them apart.
constexpr Kind kCatalogueKind{Maker::External, mre_ObjectClass::KeywordObject, nullptr, "text"};

// The table is built on first call and never changes afterwards, so iterators into it stay valid.
// For entries that are not External, the empty braces give the first enumerator, GraphicObject,
// which MakeBare never reads for them. A new type needs an entry here, or CreateObject answers
// null for it.
const std::map<typ_GUID, Kind>& Kinds() {
    static const std::map<typ_GUID, Kind> kinds = {
        {guid_RootObjectId1, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_RootObjectId2, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_RootObjectId3, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_RootObjectId4, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_RootObjectId5, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_RootObjectId, {Maker::RootObject, {}, AddRootDefaults, nullptr}},
        {guid_ProjectType, {Maker::DocObject, {}, AddSettingsDefaults, nullptr}},
        {guid_TabSettingsType, {Maker::DocObject, {}, AddContainerDefaults, nullptr}},
        {guid_DocumentType, {Maker::DocObject, {}, AddCanvasDefaults, nullptr}},
        {guid_PageType, {Maker::DocObject, {}, AddFaceDefaults, nullptr}},
        {guid_LayerType, {Maker::DocObject, {}, AddLayerDefaults, nullptr}},
        {guid_PlacementType, {Maker::DocObject, {}, AddGroupSiteDefaults, nullptr}},
        {guid_RasterPlacementType, {Maker::DocObject, {}, AddRasterSiteDefaults, nullptr}},
        {guid_ItemType, {Maker::SiteObject, {}, AddSiteDefaults, nullptr}},
        {guid_GraphicType,
         {Maker::External, mre_ObjectClass::GraphicObject, AddGraphicDefaults, nullptr}},
        {guid_TextType,
         {Maker::External, mre_ObjectClass::TextObject, AddTextObjectDefaults, nullptr}},
        {guid_PubTextType,
         {Maker::External, mre_ObjectClass::PublishingObject, AddStoryDefaults, nullptr}},
        {guid_PubFrameType,
         {Maker::External, mre_ObjectClass::PublishingObjectProxy, AddFrameDefaults, nullptr}},
        {guid_RepositoryTextType, kCatalogueKind},
        {guid_QuoteType, kCatalogueKind},
        {guid_QuoteKeywordType, kCatalogueKind},
        {guid_QuoteAuthorType, kCatalogueKind},
        {guid_GraphicCategoryType, kCatalogueKind},
        {guid_GraphicKeywordType, kCatalogueKind},
        {guid_IndexType, {Maker::External, mre_ObjectClass::IndexObject, nullptr, "index"}},
        {guid_UniverseType,
         {Maker::External, mre_ObjectClass::UniverseObject, nullptr, "universe"}},
    };
    return kinds;
}

// Returns an object without properties; CreateObject adds them afterwards.
std::unique_ptr<prs_PersistentObject> MakeBare(const Kind& kind, const typ_GUID& type) {
    switch (kind.maker) {
    case Maker::RootObject:
        // The type GUID is passed twice because a root object's own GUID equals its type GUID, and
        // false turns the auto-id flag off. The two-argument constructors below leave the object
        // GUID to the class and turn the flag on.
        return std::make_unique<doc_DocObject>(type, type, false);
    case Maker::DocObject:
        return std::make_unique<doc_DocObject>(type, true);
    case Maker::SiteObject:
        return std::make_unique<doc_SiteObject>(type, true);
    case Maker::External:
        break;
    }
    const auto maker = Makers().find(kind.externalClass);
    // Both tests are needed: the entry may be absent, or present with an empty function after a
    // removal or a mere query. Calling an empty std::function would throw std::bad_function_call.
    if (maker == Makers().end() || !maker->second) {
        dia_DiagnosticLogger::Instance().Log(
            "mre_DocumentObject::CreateObject - no class installed for type " + type.GetString(),
            5);
        return nullptr;
    }
    // The maker may itself answer null, which CreateObject checks before adding defaults.
    return maker->second(type);
}

} // namespace

mre_ClassMaker mre_SetClassMaker(mre_ObjectClass objectClass, mre_ClassMaker maker) {
    // Indexing creates the slot on first use, so installing and replacing take the same path. The
    // old maker is moved out before the slot is overwritten, and returning it lets a caller put it
    // back later. Passing an empty maker keeps the slot but empties it.
    auto& slot = Makers()[objectClass];
    mre_ClassMaker previous = std::move(slot);
    slot = std::move(maker);
    return previous;
}

const mre_ClassMaker& mre_GetClassMaker(mre_ObjectClass objectClass) {
    // Inserts an empty maker when the class has none, so there is always an object to refer to.
    // Map nodes do not move, so the reference stays valid when other classes are added, and it
    // shows any maker installed later for the same class.
    return Makers()[objectClass];
}

typ_GUID mre_SetCurrentUniverse(const typ_GUID& universe) {
    // Must be a copy: CurrentUniverse returns a reference to the very object the next line
    // overwrites, so a reference here would answer the new universe.
    const typ_GUID previous = CurrentUniverse();
    CurrentUniverse() = universe;
    return previous;
}

mre_DocumentObject::mre_DocumentObject()
    : prs_ObjectSchema(guid_DocumentObjectResource, "mre_DocumentObject", "document") {}

std::unique_ptr<prs_PersistentObject> mre_DocumentObject::CreateObject(const typ_GUID& type) {
    // An unknown type is answered with null before anything is built or logged, while a known type
    // without a maker is logged in MakeBare.
    const auto kind = Kinds().find(type);
    if (kind == Kinds().end())
        return nullptr;
    // Covers the constructors, the installed makers and the building of defaults. Only exceptions
    // derived from std::exception become a null answer; others pass through to the caller.
    try {
        auto object = MakeBare(kind->second, type);
        if (!object)
            return nullptr;
        // The text pointer doubles as the mark of a catalogue kind, for which addDefaults is null.
        if (kind->second.catalogueText)
            AddCatalogueDefaults(*object, kind->second.catalogueText);
        else
            kind->second.addDefaults(*object);
        return object;
    } catch (const std::exception&) {
        // A half-built object is destroyed with the unique_ptr; no object is the answer.
        return nullptr;
    }
}
