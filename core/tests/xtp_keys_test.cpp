/*
 * Compares the library's table of property keys with a list kept here that gives the address of
 * each constant, its text and its xtp_QuantityType. The first test walks both lists in step; the
 * second counts distinct texts and keys per kind; the third fixes the byte order in which keys
 * sort in an ordered container. A key copied before the tests run shows in the last one that the
 * constants are ready early. Adding a key means a row at the matching position in kKeys, a new
 * total in two tests and a new count for its kind.
 */
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

using enum xtp_QuantityType;

// Read while the test program's own statics are built: the keys must be ready by then.
const typ_String kReadDuringStaticInit = pk_originalPaperCode;

// One expected table entry. Its members can all be constants, so kKeys is built at compile time
// and takes no part in the start-up order that the last test checks.
struct KeyRow {
    const typ_String* constant;
    // Repeats the key's spelling without reading it from the constant. Four keys contain capitals,
    // for example originalPaperCode, and the comparison is exact, so originalpapercode would fail.
    std::string_view text;
    // Does not follow from the name: creationdate is Short, scale is Bool, and horzflip is Invalid
    // although vertflip and fliphorz are Bool.
    xtp_QuantityType kind;
};

// Rows follow the order of the library table, since the first test compares by index. top, bottom,
// left, right, colortable and horzflip are the six rows of kind Invalid; they still count as keys
// and have distinct texts.
constexpr KeyRow kKeys[] = {
    {&pk_subtype, "subtype", Long},
    {&pk_majorversion, "majorversion", Short},
    {&pk_minorversion, "minorversion", Short},
    {&pk_creationdate, "creationdate", Short},
    {&pk_modificationdate, "modificationdate", Short},
    {&pk_characterset, "characterset", Long},
    {&pk_language, "language", Long},
    {&pk_documentunits, "documentunits", Short},
    {&pk_measurementsystem, "measurementsystem", Short},
    {&pk_templateid, "templateid", String},
    {&pk_author, "author", String},
    {&pk_copyright, "copyright", String},
    {&pk_comments, "comments", String},
    {&pk_mincanvas, "mincanvas", Short},
    {&pk_maxcanvas, "maxcanvas", Short},
    {&pk_numfaceacross, "numfaceacross", Short},
    {&pk_numfacedown, "numfacedown", Short},
    {&pk_numpercanvas, "numpercanvas", Short},
    {&pk_verticalfacespace, "verticalfacespace", Long},
    {&pk_horizontalfacespace, "horizontalfacespace", Long},
    {&pk_top, "top", Invalid},
    {&pk_bottom, "bottom", Invalid},
    {&pk_left, "left", Invalid},
    {&pk_right, "right", Invalid},
    {&pk_topmargin, "topmargin", Long},
    {&pk_bottommargin, "bottommargin", Long},
    {&pk_leftmargin, "leftmargin", Long},
    {&pk_rightmargin, "rightmargin", Long},
    {&pk_width, "width", Long},
    {&pk_height, "height", Long},
    {&pk_printersettings, "printersettings", Long},
    {&pk_xpos, "xpos", Long},
    {&pk_ypos, "ypos", Long},
    {&pk_visible, "visible", Bool},
    {&pk_printable, "printable", Bool},
    {&pk_locked, "locked", Bool},
    {&pk_unlockable, "unlockable", Bool},
    {&pk_deleteable, "deleteable", Bool},
    {&pk_name, "name", String},
    {&pk_rotationangle, "rotationangle", Float},
    {&pk_skewangle, "skewangle", Float},
    {&pk_colortable, "colortable", Invalid},
    {&pk_paletteid, "paletteid", String},
    {&pk_editabledimensions, "editabledimensions", Bool},
    {&pk_isdoublesided, "isdoublesided", Bool},
    {&pk_convertable, "convertable", Bool},
    {&pk_resourceid, "resourceid", Long},
    {&pk_horzflip, "horzflip", Invalid},
    {&pk_vertflip, "vertflip", Bool},
    {&pk_templatedata1, "templatedata1", Short},
    {&pk_originalwidth, "originalwidth", Long},
    {&pk_originalheight, "originalheight", Long},
    {&pk_scale, "scale", Bool},
    {&pk_coloreffectid, "coloreffectid", String},
    {&pk_text, "text", String},
    {&pk_doctraversal, "doctraversal", String},
    {&pk_travid, "travid", Long},
    {&pk_customcolortable, "customcolortable", ColorList},
    {&pk_docinternaldescription, "docinternaldescription", String},
    {&pk_userdocument, "userdocument", Bool},
    {&pk_regularfaces, "regularfaces", Bool},
    {&pk_mergetag, "mergetag", String},
    {&pk_verticalstretching, "verticalstretching", Bool},
    {&pk_horizontalstretching, "horizontalstretching", Bool},
    {&pk_verticalalignment, "verticalalignment", Short},
    {&pk_horizontalalignment, "horizontalalignment", Short},
    {&pk_bitsperpixel, "bitsperpixel", Short},
    {&pk_resolution, "resolution", Short},
    {&pk_horizontalwrappingwidth, "horizontalwrappingwidth", Long},
    {&pk_verticalwrappingheight, "verticalwrappingheight", Long},
    {&pk_fontname, "fontname", String},
    {&pk_pointsize, "pointsize", Short},
    {&pk_fitlettertoframe, "fitlettertoframe", Bool},
    {&pk_fontwidth, "fontwidth", Short},
    {&pk_italic, "italic", Bool},
    {&pk_tilted, "tilted", Bool},
    {&pk_wacky, "wacky", Bool},
    {&pk_staggered, "staggered", Bool},
    {&pk_bold, "bold", Bool},
    {&pk_underline, "underline", Bool},
    {&pk_strikethrough, "strikethrough", Bool},
    {&pk_cutout, "cutout", Bool},
    {&pk_fliphorz, "fliphorz", Bool},
    {&pk_outlinethickness, "outlinethickness", Short},
    {&pk_keepinframe, "keepinframe", Bool},
    {&pk_extraletterspacing, "extraletterspacing", Short},
    {&pk_extralinespacing, "extralinespacing", Short},
    {&pk_extrawordspacing, "extrawordspacing", Short},
    {&pk_verticalorientation, "verticalorientation", Bool},
    {&pk_wordwrap, "wordwrap", Bool},
    {&pk_horizontaljustified, "horizontaljustified", Short},
    {&pk_verticaljustified, "verticaljustified", Short},
    {&pk_fillbackground, "fillbackground", Bool},
    {&pk_backgroundcolor, "backgroundcolor", RGBA},
    {&pk_reversecolors, "reversecolors", Bool},
    {&pk_colorlightness, "colorlightness", Short},
    {&pk_pagenumplacement, "pagenumplacement", Short},
    {&pk_pagenumalignment, "pagenumalignment", Short},
    {&pk_placementtype, "placementtype", Short},
    {&pk_canskew, "canskew", Bool},
    {&pk_verticalfaceadjevery, "verticalfaceadjevery", Short},
    {&pk_verticalfaceadj, "verticalfaceadj", Long},
    {&pk_horizontalfaceadj, "horizontalfaceadj", Long},
    {&pk_horizontalfaceadjevery, "horizontalfaceadjevery", Short},
    {&pk_bordercolor, "bordercolor", RGBA},
    {&pk_shapeeffectid, "shapeeffectid", String},
    {&pk_numfolds, "numfolds", Short},
    {&pk_singlefaceacross, "singlefaceacross", Short},
    {&pk_singlefacedown, "singlefacedown", Short},
    {&pk_secondaryfold, "secondaryfold", Bool},
    {&pk_singleinside, "singleinside", Bool},
    {&pk_specialeffectid, "specialeffectid", String},
    {&pk_specialeffectvariationzero, "specialeffectvariationzero", Short},
    {&pk_specialeffectvariationone, "specialeffectvariationone", Short},
    {&pk_specialeffectvariationtwo, "specialeffectvariationtwo", Short},
    {&pk_specialeffectvariationthree, "specialeffectvariationthree", Short},
    {&pk_presetcolorindex, "presetcolorindex", Short},
    {&pk_graphicname, "graphicname", String},
    {&pk_graphictype, "graphictype", Short},
    {&pk_rasterbrightness, "rasterbrightness", Short},
    {&pk_rastercontrast, "rastercontrast", Short},
    {&pk_rasterhue, "rasterhue", Short},
    {&pk_rastersaturation, "rastersaturation", Short},
    {&pk_rasterstretchintensity, "rasterstretchintensity", Short},
    {&pk_rastergammacorrect, "rastergammacorrect", Short},
    {&pk_rasterlowintensitydetect, "rasterlowintensitydetect", Short},
    {&pk_rasterhighintensitydetect, "rasterhighintensitydetect", Short},
    {&pk_rasterhistocontrast, "rasterhistocontrast", Short},
    {&pk_rastersolarize, "rastersolarize", Short},
    {&pk_rasterposterize, "rasterposterize", Short},
    {&pk_rastermosaic, "rastermosaic", Short},
    {&pk_rasterunderlay, "rasterunderlay", Short},
    {&pk_rastereffectid, "rastereffectid", String},
    {&pk_calendarobjecttype, "calendarobjecttype", Short},
    {&pk_org_xpos, "org_xpos", Long},
    {&pk_org_ypos, "org_ypos", Long},
    {&pk_owner_id, "owner_id", Short},
    {&pk_order_no, "order_no", Short},
    {&pk_tab_repeat, "tab_repeat", Long},
    {&pk_tab_list, "tab_list", ULongList},
    {&pk_line_space, "line_space", Long},
    {&pk_printwidth, "printwidth", Long},
    {&pk_printheight, "printheight", Long},
    {&pk_printpercentzoom, "printpercentzoom", Float},
    {&pk_printorientationisportrait, "printorientationisportrait", Bool},
    {&pk_printrotation, "printrotation", Bool},
    {&pk_printcoloringbook, "printcoloringbook", Bool},
    {&pk_printmirrorimage, "printmirrorimage", Bool},
    {&pk_printtile, "printtile", Bool},
    {&pk_printfittopage, "printfittopage", Bool},
    {&pk_printprintcropmarks, "printprintcropmarks", Bool},
    {&pk_printnooverlap, "printnooverlap", Bool},
    {&pk_printprintername, "printprintername", String},
    {&pk_printstartingpage, "printstartingpage", Int},
    {&pk_printendingpage, "printendingpage", Int},
    {&pk_printnumbercopies, "printnumbercopies", Int},
    {&pk_printcollate, "printcollate", Bool},
    {&pk_universe, "universe", String},
    {&pk_originalPaperCode, "originalPaperCode", Long},
    {&pk_currentPaperCode, "currentPaperCode", Long},
    {&pk_copyrightRequired, "copyrightRequired", Bool},
    {&pk_importedGraphic, "importedGraphic", Bool},
};

} // namespace

// Identity, text and kind are checked per index, so two swapped rows fail even though the total
// and the counts per kind would stay the same.
TEST(XtpKeys, TableListsEveryKeyInDeclarationOrderWithItsKind) {
    const auto table = xtp_GetPropertyKeys();
    // Fatal on mismatch: the loop takes its bound from the library table and would run past the
    // end of a shorter kKeys.
    ASSERT_EQ(table.size(), std::size(kKeys));
    ASSERT_EQ(table.size(), 162u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(kKeys[i].text);
        // The entry's name and the pk_ constant must be one object; a table holding copies of the
        // strings would fail here although the text check below would pass.
        EXPECT_EQ(&table[i].name, kKeys[i].constant);
        EXPECT_EQ(table[i].name, kKeys[i].text);
        EXPECT_EQ(table[i].kind, kKeys[i].kind);
    }
}

// Works from the library table alone. The set keeps one copy of equal texts, so a size of 162
// proves that no two keys share a text; a second key with the same text would take the same slot
// in a container keyed by name.
TEST(XtpKeys, TextsAreDistinctAndKindsCountAsStored) {
    std::set<typ_String> texts;
    std::map<xtp_QuantityType, int> perKind;
    for (const auto& key : xtp_GetPropertyKeys()) {
        texts.insert(key.name);
        ++perKind[key.kind];
    }
    EXPECT_EQ(texts.size(), 162u);
    // The counts add up to the table size: 55 + 30 + 3 + 3 + 43 + 18 + 2 + 1 + 1 + 6 = 162.
    // Changing the kind of one key therefore moves two of them.
    const std::map<xtp_QuantityType, int> expected = {
        {Short, 55},  {Long, 30}, {Int, 3},       {Float, 3},     {Bool, 43},
        {String, 18}, {RGBA, 2},  {ColorList, 1}, {ULongList, 1}, {Invalid, 6},
    };
    // Map equality also compares the kinds themselves, so one that turns up without being listed
    // fails, as does a listed one that no key uses.
    EXPECT_EQ(perKind, expected);
}

TEST(XtpKeys, UpperCaseLetterSortsBeforeLowerCase) {
    // A property group keeps byte order, which fixes the order of stored values.
    const std::set<typ_String> group = {pk_originalwidth, pk_originalheight, pk_originalPaperCode};
    const std::vector<typ_String> order(group.begin(), group.end());
    // The three texts agree up to "original"; the next bytes are P (0x50), h (0x68) and w (0x77),
    // so the capital comes first. A comparison that ignored case would put originalheight first.
    EXPECT_EQ(order,
              (std::vector<typ_String>{"originalPaperCode", "originalheight", "originalwidth"}));
}

// pk_originalPaperCode was copied while the globals here were being initialised. The order of
// dynamic initialisation between source files is open in C++, so a key that depended on it could
// still have been unbuilt at that point.
TEST(XtpKeys, ReadyBeforeOtherStaticObjects) {
    EXPECT_EQ(kReadDuringStaticInit, "originalPaperCode");
}
