// The default groups of every kind against tables transcribed from the object reference, the
// identities and classes of new objects, the current universe and the site's change hook.

#include "document/doc/docobject.h"
#include "document/mre/documentobject.h"
#include "document/tests/doc_testdoubles.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

namespace {

// Built at namespace scope, so it exists before the first test runs and outlasts the last. The
// "Arial" row of kTextObject depends on it.
const QN_ResourceDLL s_resourceDll; // the string table holds the default font name

using K = xtp_QuantityType;

// value: decimal for numbers, "true"/"false", the text itself, "r,g,b,a" for a colour, "" for
// the empty lists; "@universe" is the current universe's text.
struct Member {
    // The property key, compared exactly, including the capitals in keys such as currentPaperCode.
    const char* name;
    // The stored type, which is checked apart from the value: a Short 0 does not satisfy a row
    // that says Long 0.
    K kind;
    // Kept as text so that one row type serves all kinds; Expected turns it into a quantity
    // according to the kind.
    const char* value;
};

// Rows stand in the order in which the object stores its properties, and the test walks both in
// step. A row put in the wrong place fails even when its key and value are right. This table
// serves three of the root kinds.
constexpr Member kRoot[] = {
    {"characterset", K::Long, "0"},
    {"creationdate", K::Short, "0"},
    {"docinternaldescription", K::String, ""},
    {"language", K::Long, "0"},
    {"majorversion", K::Short, "18"},
    {"minorversion", K::Short, "0"},
    {"modificationdate", K::Short, "0"},
    {"userdocument", K::Bool, "true"},
};

// Three number types occur here side by side: Short, Long and Int, the last for the page range and
// the number of copies. The universe row is filled in at run time, and the default print size of
// 85000 by 110000 equals the canvas size in kCanvas.
constexpr Member kSettings[] = {
    {"author", K::String, ""},
    {"comments", K::String, ""},
    {"convertable", K::Bool, "false"},
    {"copyright", K::String, ""},
    {"currentPaperCode", K::Long, "0"},
    {"doctraversal", K::String, "59485748-DC0D-11d2-A555-4A4553555300"},
    {"documentunits", K::Short, "10000"},
    {"editabledimensions", K::Bool, "true"},
    {"horizontalfaceadj", K::Long, "0"},
    {"horizontalfaceadjevery", K::Short, "0"},
    {"horizontalfacespace", K::Long, "0"},
    {"isdoublesided", K::Bool, "false"},
    {"maxcanvas", K::Short, "1"},
    {"measurementsystem", K::Short, "0"},
    {"mincanvas", K::Short, "1"},
    {"numfaceacross", K::Short, "1"},
    {"numfacedown", K::Short, "1"},
    {"numfolds", K::Short, "0"},
    {"numpercanvas", K::Short, "1"},
    {"originalPaperCode", K::Long, "0"},
    {"pagenumalignment", K::Short, "2"},
    {"pagenumplacement", K::Short, "0"},
    {"printcollate", K::Bool, "false"},
    {"printcoloringbook", K::Bool, "false"},
    {"printendingpage", K::Int, "-1"},
    {"printersettings", K::Long, "0"},
    {"printfittopage", K::Bool, "false"},
    {"printheight", K::Long, "110000"},
    {"printmirrorimage", K::Bool, "false"},
    {"printnooverlap", K::Bool, "false"},
    {"printnumbercopies", K::Int, "1"},
    {"printorientationisportrait", K::Bool, "true"},
    {"printpercentzoom", K::Float, "100"},
    {"printprintcropmarks", K::Bool, "false"},
    {"printprintername", K::String, ""},
    {"printrotation", K::Bool, "false"},
    {"printstartingpage", K::Int, "-1"},
    {"printtile", K::Bool, "false"},
    {"printwidth", K::Long, "85000"},
    {"regularfaces", K::Bool, "true"},
    {"secondaryfold", K::Bool, "false"},
    {"singlefaceacross", K::Short, "1"},
    {"singlefacedown", K::Short, "1"},
    {"singleinside", K::Bool, "false"},
    {"subtype", K::Long, "100"},
    {"templatedata1", K::Short, "0"},
    {"templateid", K::String, ""},
    {"universe", K::String, "@universe"},
    {"verticalfaceadj", K::Long, "0"},
    {"verticalfaceadjevery", K::Short, "0"},
    {"verticalfacespace", K::Long, "0"},
};

// An empty value for a list kind means an empty list, so tab_list must be present but hold
// nothing. Both tab rows recur with the same defaults in kStory.
constexpr Member kContainer[] = {
    {"subtype", K::Long, "0"}, {"tab_list", K::ULongList, ""}, {"tab_repeat", K::Long, "5000"}};

// These numbers agree with kFace: 85000 less two margins of 5000 is the face width of 75000, and
// 110000 less two margins is the face height of 100000.
constexpr Member kCanvas[] = {
    {"bottommargin", K::Long, "5000"},
    {"height", K::Long, "110000"},
    {"leftmargin", K::Long, "5000"},
    {"rightmargin", K::Long, "5000"},
    {"subtype", K::Long, "0"},
    {"topmargin", K::Long, "5000"},
    {"width", K::Long, "85000"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// Colours are written red, green, blue, alpha, so the background is opaque white and the border
// opaque blue.
constexpr Member kFace[] = {
    {"backgroundcolor", K::RGBA, "255,255,255,255"},
    {"bordercolor", K::RGBA, "0,0,255,255"},
    {"height", K::Long, "100000"},
    {"resourceid", K::Long, "0"},
    {"rotationangle", K::Float, "0"},
    {"subtype", K::Long, "0"},
    {"travid", K::Long, "0"},
    {"width", K::Long, "75000"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// A new layer is visible, printable and unlocked.
constexpr Member kLayer[] = {
    {"deleteable", K::Bool, "true"}, {"locked", K::Bool, "false"}, {"name", K::String, "layer"},
    {"printable", K::Bool, "true"},  {"subtype", K::Long, "0"},    {"unlockable", K::Bool, "true"},
    {"visible", K::Bool, "true"},
};

// The three site tables differ in placementtype: -16384 here, -24576 for raster sites and -32768
// for plain sites. As 16-bit patterns these are 0xC000, 0xA000 and 0x8000, which is why they are
// negative as a Short. Only this table has the org_ and original size rows.
constexpr Member kGroupSite[] = {
    {"canskew", K::Bool, "false"},
    {"copyrightRequired", K::Bool, "false"},
    {"fliphorz", K::Bool, "false"},
    {"height", K::Long, "0"},
    {"importedGraphic", K::Bool, "false"},
    {"org_xpos", K::Long, "0"},
    {"org_ypos", K::Long, "0"},
    {"originalheight", K::Long, "0"},
    {"originalwidth", K::Long, "0"},
    {"placementtype", K::Short, "-16384"},
    {"rotationangle", K::Float, "0"},
    {"skewangle", K::Float, "0"},
    {"subtype", K::Long, "0"},
    {"universe", K::String, "@universe"},
    {"vertflip", K::Bool, "false"},
    {"visible", K::Bool, "true"},
    {"width", K::Long, "0"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// The raster adjustments start at 0 except rastergammacorrect, which starts at 100. Each key here
// also occurs in kSite with the same default, apart from the values of canskew and placementtype.
constexpr Member kRasterSite[] = {
    {"calendarobjecttype", K::Short, "0"},
    {"canskew", K::Bool, "false"},
    {"colorlightness", K::Short, "0"},
    {"copyrightRequired", K::Bool, "false"},
    {"fliphorz", K::Bool, "false"},
    {"height", K::Long, "0"},
    {"importedGraphic", K::Bool, "false"},
    {"placementtype", K::Short, "-24576"},
    {"rasterbrightness", K::Short, "0"},
    {"rastercontrast", K::Short, "0"},
    {"rastereffectid", K::String, "2B85A160-2B55-11d3-84B0-00105A0A7029"},
    {"rastergammacorrect", K::Short, "100"},
    {"rasterhighintensitydetect", K::Short, "0"},
    {"rasterhistocontrast", K::Short, "0"},
    {"rasterhue", K::Short, "0"},
    {"rasterlowintensitydetect", K::Short, "0"},
    {"rastermosaic", K::Short, "0"},
    {"rasterposterize", K::Short, "0"},
    {"rastersaturation", K::Short, "0"},
    {"rastersolarize", K::Short, "0"},
    {"rasterstretchintensity", K::Short, "0"},
    {"rasterunderlay", K::Short, "0"},
    {"rotationangle", K::Float, "0"},
    {"skewangle", K::Float, "0"},
    {"subtype", K::Long, "0"},
    {"universe", K::String, "@universe"},
    {"vertflip", K::Bool, "false"},
    {"visible", K::Bool, "true"},
    {"width", K::Long, "0"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// Besides the rows shared with kRasterSite this holds the colour, shape and special effect
// settings. The four specialeffectvariation rows follow their spelling, not their number: one,
// three, two, zero. Only the first of them defaults to 0, the others to -1.
constexpr Member kSite[] = {
    {"backgroundcolor", K::RGBA, "125,125,125,255"},
    {"bordercolor", K::RGBA, "255,255,255,255"},
    {"calendarobjecttype", K::Short, "0"},
    {"canskew", K::Bool, "true"},
    {"coloreffectid", K::String, "6571FF21-C1A5-11d2-B40D-00105A272D2A"},
    {"colorlightness", K::Short, "0"},
    {"copyrightRequired", K::Bool, "false"},
    {"customcolortable", K::ColorList, ""},
    {"cutout", K::Bool, "false"},
    {"fillbackground", K::Bool, "false"},
    {"fliphorz", K::Bool, "false"},
    {"height", K::Long, "0"},
    {"horizontalalignment", K::Short, "1"},
    {"horizontalstretching", K::Bool, "true"},
    {"importedGraphic", K::Bool, "false"},
    {"keepinframe", K::Bool, "false"},
    {"outlinethickness", K::Short, "100"},
    {"paletteid", K::String, "DAF33345-B6AB-11d2-B40D-00105A272D2A"},
    {"placementtype", K::Short, "-32768"},
    {"presetcolorindex", K::Short, "0"},
    {"rasterbrightness", K::Short, "0"},
    {"rastercontrast", K::Short, "0"},
    {"rastereffectid", K::String, "2B85A160-2B55-11d3-84B0-00105A0A7029"},
    {"rastergammacorrect", K::Short, "100"},
    {"rasterhighintensitydetect", K::Short, "0"},
    {"rasterhistocontrast", K::Short, "0"},
    {"rasterhue", K::Short, "0"},
    {"rasterlowintensitydetect", K::Short, "0"},
    {"rastermosaic", K::Short, "0"},
    {"rasterposterize", K::Short, "0"},
    {"rastersaturation", K::Short, "0"},
    {"rastersolarize", K::Short, "0"},
    {"rasterstretchintensity", K::Short, "0"},
    {"rasterunderlay", K::Short, "0"},
    {"reversecolors", K::Bool, "false"},
    {"rotationangle", K::Float, "0"},
    {"scale", K::Bool, "true"},
    {"shapeeffectid", K::String, "6571FF4E-C1A5-11d2-B40D-00105A272D2A"},
    {"skewangle", K::Float, "0"},
    {"specialeffectid", K::String, "FB9D28E1-18E3-11d3-B40D-00105A272D2A"},
    {"specialeffectvariationone", K::Short, "0"},
    {"specialeffectvariationthree", K::Short, "-1"},
    {"specialeffectvariationtwo", K::Short, "-1"},
    {"specialeffectvariationzero", K::Short, "-1"},
    {"subtype", K::Long, "0"},
    {"universe", K::String, "@universe"},
    {"vertflip", K::Bool, "false"},
    {"verticalalignment", K::Short, "1"},
    {"verticalstretching", K::Bool, "true"},
    {"visible", K::Bool, "true"},
    {"width", K::Long, "0"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// The original size starts at 4096 in both directions although there is no drawing yet, and
// graphictype starts at -1 instead of 0.
constexpr Member kGraphic[] = {
    {"bitsperpixel", K::Short, "0"},
    {"graphicname", K::String, "graphic name"},
    {"graphictype", K::Short, "-1"},
    {"originalheight", K::Long, "4096"},
    {"originalwidth", K::Long, "4096"},
    {"resolution", K::Short, "0"},
    {"subtype", K::Long, "0"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// The font name comes from the string table, so this table needs s_resourceDll. The subtype is 6
// here, where most other tables have 0, and the wrapping size equals the original size of 1500.
constexpr Member kTextObject[] = {
    {"bold", K::Bool, "false"},
    {"cutout", K::Bool, "false"},
    {"extraletterspacing", K::Short, "0"},
    {"extralinespacing", K::Short, "0"},
    {"extrawordspacing", K::Short, "0"},
    {"fitlettertoframe", K::Bool, "false"},
    {"fliphorz", K::Bool, "false"},
    {"fontname", K::String, "Arial"},
    {"fontwidth", K::Short, "100"},
    {"horizontalalignment", K::Short, "1"},
    {"horizontaljustified", K::Short, "0"},
    {"horizontalwrappingwidth", K::Long, "1500"},
    {"italic", K::Bool, "false"},
    {"keepinframe", K::Bool, "false"},
    {"mergetag", K::String, ""},
    {"originalheight", K::Long, "1500"},
    {"originalwidth", K::Long, "1500"},
    {"outlinethickness", K::Short, "100"},
    {"pointsize", K::Short, "72"},
    {"resolution", K::Short, "10000"},
    {"staggered", K::Bool, "false"},
    {"strikethrough", K::Bool, "false"},
    {"subtype", K::Long, "6"},
    {"text", K::String, ""},
    {"tilted", K::Bool, "false"},
    {"underline", K::Bool, "false"},
    {"verticalalignment", K::Short, "1"},
    {"verticaljustified", K::Short, "0"},
    {"verticalorientation", K::Bool, "false"},
    {"verticalwrappingheight", K::Long, "1500"},
    {"wacky", K::Bool, "false"},
    {"wordwrap", K::Bool, "true"},
    {"xpos", K::Long, "0"},
    {"ypos", K::Long, "0"},
};

// Unlike the other tables for content, this one has no subtype row.
constexpr Member kStory[] = {
    {"bottommargin", K::Long, "0"}, {"leftmargin", K::Long, "0"},
    {"line_space", K::Long, "100"}, {"rightmargin", K::Long, "0"},
    {"tab_list", K::ULongList, ""}, {"tab_repeat", K::Long, "5000"},
    {"topmargin", K::Long, "0"},    {"verticalalignment", K::Short, "1"},
};

// Margins, line spacing and vertical alignment match kStory. The frame adds order_no, owner_id and
// subtype and has no tab rows.
constexpr Member kFrame[] = {
    {"bottommargin", K::Long, "0"},
    {"leftmargin", K::Long, "0"},
    {"line_space", K::Long, "100"},
    {"order_no", K::Short, "0"},
    {"owner_id", K::Short, "0"},
    {"rightmargin", K::Long, "0"},
    {"subtype", K::Long, "0"},
    {"topmargin", K::Long, "0"},
    {"verticalalignment", K::Short, "1"},
};

// Shared by the six catalogue kinds, which differ only in their type GUID. kIndex and kUniverse
// need tables of their own because their default text differs.
constexpr Member kCatalogueText[] = {{"subtype", K::Long, "0"}, {"text", K::String, "text"}};
constexpr Member kIndex[] = {{"subtype", K::Long, "0"}, {"text", K::String, "index"}};
// The text here is the plain word "universe"; without the leading @ it is not replaced by
// Expected.
constexpr Member kUniverse[] = {{"subtype", K::Long, "0"}, {"text", K::String, "universe"}};

// Builds the quantity that a row describes. The universe is passed in because it is known only
// while the test runs.
xtp_Quantity Expected(const Member& member, const typ_String& universe) {
    const std::string text = member.value;
    switch (member.kind) {
    case K::Short:
        // The cast selects the 16-bit constructor. The lowest value in the tables, -32768, just
        // fits.
        return xtp_Quantity(static_cast<std::int16_t>(std::stoi(text)));
    case K::Long:
        return xtp_Quantity(static_cast<std::int32_t>(std::stol(text)));
    case K::Int:
        // Int and Long both hold 32 bits, so a constructor could not tell them apart from the
        // argument; the named maker sets the kind.
        return xtp_Quantity::MakeInt(static_cast<std::int32_t>(std::stol(text)));
    case K::Float:
        return xtp_Quantity(std::stof(text));
    case K::Bool:
        return xtp_Quantity(text == "true");
    case K::String:
        return xtp_Quantity(text == "@universe" ? universe : text);
    case K::RGBA: {
        unsigned r, g, b, a;
        std::sscanf(member.value, "%u,%u,%u,%u", &r, &g, &b, &a);
        // Red goes into the lowest byte and alpha into the highest: "0,0,255,255" becomes
        // 0xFFFF0000 and "125,125,125,255" becomes 0xFF7D7D7D. Unsigned parts keep the shift of
        // 255 by 24 bits well defined.
        return xtp_Quantity::MakeRGBA(r | g << 8 | b << 16 | a << 24);
    }
    case K::ColorList:
        return xtp_Quantity(std::vector<std::uint32_t>{});
    case K::ULongList:
        return xtp_Quantity(typ_ULongList{});
    // A kind without a case gives a default quantity, so a table that starts to use a new kind
    // needs a case here first.
    default:
        return {};
    }
}

struct KindCase {
    // Becomes the last part of the test's name, so it must be unique and use only characters that
    // GoogleTest accepts there, such as letters and digits.
    const char* name;
    // A reference, so the GUID is read when a test runs and not while this table is being built.
    // It must name an object that lives as long as the program.
    const typ_GUID& type;
    // A view of one of the tables above, not a copy; several kinds can share one table.
    std::span<const Member> members;
};

// One row makes one test. Root1, Root5 and Root share kRoot, and six kinds share kCatalogueText.
const KindCase kKinds[] = {
    {"Root1", guid_RootObjectId1, kRoot},
    {"Root5", guid_RootObjectId5, kRoot},
    {"Root", guid_RootObjectId, kRoot},
    {"Settings", guid_ProjectType, kSettings},
    {"PublishingContainer", guid_TabSettingsType, kContainer},
    {"Canvas", guid_DocumentType, kCanvas},
    {"Face", guid_PageType, kFace},
    {"Layer", guid_LayerType, kLayer},
    {"GroupSite", guid_PlacementType, kGroupSite},
    {"RasterSite", guid_RasterPlacementType, kRasterSite},
    {"Site", guid_ItemType, kSite},
    {"Graphic", guid_GraphicType, kGraphic},
    {"TextObject", guid_TextType, kTextObject},
    {"Story", guid_PubTextType, kStory},
    {"TextFrame", guid_PubFrameType, kFrame},
    {"RepositoryText", guid_RepositoryTextType, kCatalogueText},
    {"Quote", guid_QuoteType, kCatalogueText},
    {"QuoteKeyword", guid_QuoteKeywordType, kCatalogueText},
    {"QuoteAuthor", guid_QuoteAuthorType, kCatalogueText},
    {"GraphicCategory", guid_GraphicCategoryType, kCatalogueText},
    {"GraphicKeyword", guid_GraphicKeywordType, kCatalogueText},
    {"Index", guid_IndexType, kIndex},
    {"Universe", guid_UniverseType, kUniverse},
};

class MreDocumentObjectDefaults : public ::testing::TestWithParam<KindCase> {
protected:
    // Creating an object goes through the installed class makers, so these must be in place for as
    // long as a test makes objects.
    doc_test::ClassMakers m_makers;
    mre_DocumentObject m_resource;
};

TEST_P(MreDocumentObjectDefaults, MatchesTheTableInStoredOrder) {
    const typ_GUID universe("78a414fd-89e7-4c73-baf0-c64d639cb82a");
    // The current universe is shared by the whole process, and the setter returns the value it
    // replaces.
    const typ_GUID previous = mre_SetCurrentUniverse(universe);
    const auto object = m_resource.CreateObject(GetParam().type);
    // Restored before the first assertion, because a failing ASSERT leaves the function at once
    // and would let this universe leak into later tests, one of which expects a null one.
    mre_SetCurrentUniverse(previous);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTypeID(), GetParam().type);

    auto members = object->GetPropertyGroup().GetIterator();
    // The counts are compared first, so a missing or surplus property is reported as such and not
    // as a run of mismatched names.
    ASSERT_EQ(members.GetCount(), GetParam().members.size());
    for (const auto& expected : GetParam().members) {
        SCOPED_TRACE(expected.name);
        ASSERT_FALSE(members.IsDone());
        const xtp_Property& actual = *members.GetCurrent();
        EXPECT_EQ(actual.GetName(), expected.name);
        EXPECT_EQ(actual.GetQuantity().GetType(), expected.kind);
        EXPECT_TRUE(actual.GetQuantity() == Expected(expected, universe.GetString()));
        members.Next();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MreDocumentObjectDefaults, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class MreDocumentObject : public ::testing::Test {
protected:
    doc_test::ClassMakers m_makers;
    mre_DocumentObject m_resource;
};

// A root object's GUID is its type GUID, so it is the same in each project and is not marked as
// automatic. Other objects get a new GUID each time, even for the same type.
TEST_F(MreDocumentObject, RootsKeepTheirTypeAsIdentityAndOthersAreFresh) {
    const auto root = m_resource.CreateObject(guid_RootObjectId3);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetID(), guid_RootObjectId3);
    EXPECT_FALSE(root->IsAutoID());

    const auto first = m_resource.CreateObject(guid_LayerType);
    const auto second = m_resource.CreateObject(guid_LayerType);
    EXPECT_TRUE(first->IsAutoID());
    EXPECT_NE(first->GetID(), second->GetID());
    EXPECT_NE(first->GetID(), guid_LayerType);
}

TEST_F(MreDocumentObject, MakesEachKindOfItsClassAndClonesKeepIt) {
    const auto site = m_resource.CreateObject(guid_ItemType);
    const auto layer = m_resource.CreateObject(guid_LayerType);
    const auto story = m_resource.CreateObject(guid_PubTextType);
    const auto frame = m_resource.CreateObject(guid_PubFrameType);
    const auto text = m_resource.CreateObject(guid_TextType);
    EXPECT_NE(dynamic_cast<doc_SiteObject*>(site.get()), nullptr);
    EXPECT_NE(dynamic_cast<doc_DocObject*>(layer.get()), nullptr);
    EXPECT_NE(dynamic_cast<pub_PublishingObject*>(story.get()), nullptr);
    EXPECT_NE(dynamic_cast<pub_PublishingObjectProxy*>(frame.get()), nullptr);
    EXPECT_NE(dynamic_cast<rep_TextObject*>(text.get()), nullptr);
    // The clone is a temporary that lives until the end of the statement, long enough for the cast
    // to inspect its class.
    EXPECT_NE(dynamic_cast<doc_SiteObject*>(site->Clone().get()), nullptr);
    EXPECT_NE(dynamic_cast<doc_DocObject*>(layer->Clone().get()), nullptr);
}

TEST_F(MreDocumentObject, UnknownTypesAndUninstalledClassesYieldNoObject) {
    EXPECT_EQ(m_resource.CreateObject(typ_GUID("00000000-1111-2222-3333-444444444444")), nullptr);
    // A GUID that is known for something else, here a palette, is still no object type.
    EXPECT_EQ(m_resource.CreateObject(guid_BuiltInPalette), nullptr);

    {
        // With a null maker the type is known but its class is missing, and the answer is again
        // null. Leaving the block puts the earlier maker back, which the line after it confirms.
        const aim_SeamGuard none(mre_SetClassMaker, mre_ObjectClass::PublishingObject, nullptr);
        EXPECT_EQ(m_resource.CreateObject(guid_PubTextType), nullptr);
    }
    EXPECT_NE(m_resource.CreateObject(guid_PubTextType), nullptr);
}

TEST_F(MreDocumentObject, AThrowingMakerYieldsNoObject) {
    // The exception must not reach the caller: CreateObject turns it into a null result, the same
    // answer as for an unknown type.
    const aim_SeamGuard throwing(
        mre_SetClassMaker, mre_ObjectClass::GraphicObject,
        [](const typ_GUID&) -> std::unique_ptr<prs_PersistentObject> { throw std::bad_alloc(); });
    EXPECT_EQ(m_resource.CreateObject(guid_GraphicType), nullptr);
}

TEST_F(MreDocumentObject, NewObjectsTakeTheUniverseCurrentWhenTheyAreMade) {
    const typ_GUID universe("78a414fd-89e7-4c73-baf0-c64d639cb82a");
    // The null result holds only if each earlier test in the process has put the universe back.
    EXPECT_TRUE(mre_SetCurrentUniverse(universe).IsNull()); // null at start-up
    const auto during = m_resource.CreateObject(guid_ItemType);
    // One call both ends the universe and confirms that creating an object did not change it.
    EXPECT_EQ(mre_SetCurrentUniverse(typ_GUID()), universe);
    const auto after = m_resource.CreateObject(guid_ItemType);

    typ_String text;
    prs_GetString(*during, "universe", text);
    // The text was parsed from lower case but comes back in the stored form, upper case except for
    // the third group. The object made earlier keeps its universe after the current one has been
    // cleared.
    EXPECT_EQ(text, "78A414FD-89E7-4c73-BAF0-C64D639CB82A");
    prs_GetString(*after, "universe", text);
    EXPECT_EQ(text, "00000000-0000-0000-0000-000000000000");
}

// --- site changes reaching the content ---

class DocSiteObject : public ::testing::Test {
protected:
    // The members are built in the order of their declaration, so makers and resources are ready
    // for m_world. The frame is put under the site, which makes it the content that is told of
    // changes.
    DocSiteObject() : m_world(m_resources) {
        m_site = m_world.Add(m_world.settings, guid_ItemType);
        m_frame = m_world.Add(m_site, guid_PubFrameType);
    }
    const std::vector<bool>& Changes() {
        // The cast relies on m_makers supplying TestFrame for the frame type. Its list gets one
        // entry for each notice from the site.
        return static_cast<doc_test::TestFrame&>(*m_frame.GetObject()).siteChanges;
    }

    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    doc_test::TestDocument m_world;
    prs_ObjectProxy m_site;
    prs_ObjectProxy m_frame;
};

// An entry is true when only the position changed. Moving by xpos and ypos gives two times true,
// and the new width gives false, although it goes through SetProperty instead of SetQuantity.
TEST_F(DocSiteObject, TellsItsContentWhetherOnlyThePositionChanged) {
    auto site = m_site.GetObject();
    EXPECT_TRUE(site->SetQuantity("xpos", xtp_Quantity(std::int32_t{10})));
    EXPECT_TRUE(site->SetQuantity("ypos", xtp_Quantity(std::int32_t{10})));
    EXPECT_TRUE(site->SetProperty("width", xtp_Property("width", xtp_Quantity(std::int32_t{500}))));
    // Setting an unknown key fails and sends no notice, so four calls leave three entries.
    EXPECT_FALSE(site->SetQuantity("nosuchkey", xtp_Quantity(std::int32_t{1})));
    EXPECT_EQ(Changes(), (std::vector<bool>{true, true, false}));
}

} // namespace
