/*
 * Defines the shared text constants that name properties, and a table pairing each one with the
 * kind of quantity made under it. The strings are global objects whose declarations in keys.h give
 * them external linkage; without that include, a const at namespace scope would be private to this
 * file. The table holds references to the strings, not copies, so it is a compile-time constant
 * that needs no construction, while the texts behind it exist only once the early initialisers
 * have run. Callers reach the table through one function that returns a read-only view. A new key
 * needs its declaration, its definition, its table entry and a larger table size together.
 */
#include "core/xtp/keys.h"

#include <array>

// init_priority runs these constructors ahead of every default-priority initialiser in the
// program, whatever the link order, and their destructors after.
[[gnu::init_priority(101)]] const typ_String pk_subtype = "subtype";
// Objects of equal priority in one file are built from top to bottom and destroyed in reverse. 101
// is the smallest value open to programs, since 0 to 100 are reserved for the implementation. Each
// definition needs the attribute for itself: a key defined without it would be built among the
// ordinary globals, and an initialiser in another file could read it before it holds its text.
[[gnu::init_priority(101)]] const typ_String pk_majorversion = "majorversion";
[[gnu::init_priority(101)]] const typ_String pk_minorversion = "minorversion";
// Both dates are paired with Short in the table, like the version numbers above them and unlike
// the descriptive texts further down, so code that makes these properties must supply a Short and
// not a formatted date.
[[gnu::init_priority(101)]] const typ_String pk_creationdate = "creationdate";
[[gnu::init_priority(101)]] const typ_String pk_modificationdate = "modificationdate";
[[gnu::init_priority(101)]] const typ_String pk_characterset = "characterset";
[[gnu::init_priority(101)]] const typ_String pk_language = "language";
[[gnu::init_priority(101)]] const typ_String pk_documentunits = "documentunits";
[[gnu::init_priority(101)]] const typ_String pk_measurementsystem = "measurementsystem";
[[gnu::init_priority(101)]] const typ_String pk_templateid = "templateid";
[[gnu::init_priority(101)]] const typ_String pk_author = "author";
[[gnu::init_priority(101)]] const typ_String pk_copyright = "copyright";
[[gnu::init_priority(101)]] const typ_String pk_comments = "comments";
[[gnu::init_priority(101)]] const typ_String pk_mincanvas = "mincanvas";
[[gnu::init_priority(101)]] const typ_String pk_maxcanvas = "maxcanvas";
[[gnu::init_priority(101)]] const typ_String pk_numfaceacross = "numfaceacross";
[[gnu::init_priority(101)]] const typ_String pk_numfacedown = "numfacedown";
[[gnu::init_priority(101)]] const typ_String pk_numpercanvas = "numpercanvas";
// The counts just above are Short, but the two spacings are Long, so the layout keys cannot all be
// written with one kind.
[[gnu::init_priority(101)]] const typ_String pk_verticalfacespace = "verticalfacespace";
[[gnu::init_priority(101)]] const typ_String pk_horizontalfacespace = "horizontalfacespace";
// These four are paired with Invalid, while the four margin keys after them are Long. "top" and
// "topmargin" are separate keys, so a lookup has to compare the whole text; a prefix match would
// confuse a usable key with one that has no kind.
[[gnu::init_priority(101)]] const typ_String pk_top = "top";
[[gnu::init_priority(101)]] const typ_String pk_bottom = "bottom";
[[gnu::init_priority(101)]] const typ_String pk_left = "left";
[[gnu::init_priority(101)]] const typ_String pk_right = "right";
[[gnu::init_priority(101)]] const typ_String pk_topmargin = "topmargin";
[[gnu::init_priority(101)]] const typ_String pk_bottommargin = "bottommargin";
[[gnu::init_priority(101)]] const typ_String pk_leftmargin = "leftmargin";
[[gnu::init_priority(101)]] const typ_String pk_rightmargin = "rightmargin";
[[gnu::init_priority(101)]] const typ_String pk_width = "width";
[[gnu::init_priority(101)]] const typ_String pk_height = "height";
[[gnu::init_priority(101)]] const typ_String pk_printersettings = "printersettings";
[[gnu::init_priority(101)]] const typ_String pk_xpos = "xpos";
[[gnu::init_priority(101)]] const typ_String pk_ypos = "ypos";
// The five keys from here to "deleteable" are independent Bool entries. Nothing in the table ties
// "locked" to "unlockable", so setting one says nothing about the other.
[[gnu::init_priority(101)]] const typ_String pk_visible = "visible";
[[gnu::init_priority(101)]] const typ_String pk_printable = "printable";
[[gnu::init_priority(101)]] const typ_String pk_locked = "locked";
[[gnu::init_priority(101)]] const typ_String pk_unlockable = "unlockable";
// The spelling is part of the key, as it is for "convertable" below. Correcting a letter would
// produce a different text, which breaks the rule in keys.h that the texts stay fixed.
[[gnu::init_priority(101)]] const typ_String pk_deleteable = "deleteable";
[[gnu::init_priority(101)]] const typ_String pk_name = "name";
// The two angles and "printpercentzoom" are the only keys paired with Float; the other numeric
// keys use integer kinds or Bool.
[[gnu::init_priority(101)]] const typ_String pk_rotationangle = "rotationangle";
[[gnu::init_priority(101)]] const typ_String pk_skewangle = "skewangle";
// Paired with Invalid, unlike "customcolortable" further down, which is the one key of kind
// ColorList. The two must not be swapped when a colour table is stored.
[[gnu::init_priority(101)]] const typ_String pk_colortable = "colortable";
[[gnu::init_priority(101)]] const typ_String pk_paletteid = "paletteid";
[[gnu::init_priority(101)]] const typ_String pk_editabledimensions = "editabledimensions";
[[gnu::init_priority(101)]] const typ_String pk_isdoublesided = "isdoublesided";
[[gnu::init_priority(101)]] const typ_String pk_convertable = "convertable";
// An "id" in the name does not settle the kind. This key and "travid" are Long, "owner_id" is
// Short, and "templateid", "paletteid" and the effect ids are String, so take the kind from the
// table.
[[gnu::init_priority(101)]] const typ_String pk_resourceid = "resourceid";
// The two flips differ: this one is paired with Invalid and "vertflip" with Bool. The horizontal
// flip that does have a kind is the separate key "fliphorz", also Bool, so the word order matters.
[[gnu::init_priority(101)]] const typ_String pk_horzflip = "horzflip";
[[gnu::init_priority(101)]] const typ_String pk_vertflip = "vertflip";
[[gnu::init_priority(101)]] const typ_String pk_templatedata1 = "templatedata1";
[[gnu::init_priority(101)]] const typ_String pk_originalwidth = "originalwidth";
[[gnu::init_priority(101)]] const typ_String pk_originalheight = "originalheight";
// Paired with Bool, so a property under this key holds a yes or no and cannot carry a factor. The
// original width and height just above are Long.
[[gnu::init_priority(101)]] const typ_String pk_scale = "scale";
[[gnu::init_priority(101)]] const typ_String pk_coloreffectid = "coloreffectid";
[[gnu::init_priority(101)]] const typ_String pk_text = "text";
[[gnu::init_priority(101)]] const typ_String pk_doctraversal = "doctraversal";
[[gnu::init_priority(101)]] const typ_String pk_travid = "travid";
[[gnu::init_priority(101)]] const typ_String pk_customcolortable = "customcolortable";
[[gnu::init_priority(101)]] const typ_String pk_docinternaldescription = "docinternaldescription";
[[gnu::init_priority(101)]] const typ_String pk_userdocument = "userdocument";
[[gnu::init_priority(101)]] const typ_String pk_regularfaces = "regularfaces";
[[gnu::init_priority(101)]] const typ_String pk_mergetag = "mergetag";
// The stretching pair is Bool and the alignment pair after it is Short, although the four names
// follow one pattern.
[[gnu::init_priority(101)]] const typ_String pk_verticalstretching = "verticalstretching";
[[gnu::init_priority(101)]] const typ_String pk_horizontalstretching = "horizontalstretching";
[[gnu::init_priority(101)]] const typ_String pk_verticalalignment = "verticalalignment";
[[gnu::init_priority(101)]] const typ_String pk_horizontalalignment = "horizontalalignment";
[[gnu::init_priority(101)]] const typ_String pk_bitsperpixel = "bitsperpixel";
[[gnu::init_priority(101)]] const typ_String pk_resolution = "resolution";
[[gnu::init_priority(101)]] const typ_String pk_horizontalwrappingwidth = "horizontalwrappingwidth";
[[gnu::init_priority(101)]] const typ_String pk_verticalwrappingheight = "verticalwrappingheight";
[[gnu::init_priority(101)]] const typ_String pk_fontname = "fontname";
// The size and "fontwidth" are Short, with the Bool "fitlettertoframe" between them. From "italic"
// to "fliphorz" the keys are all Bool, one per style, so several styles can be set at once without
// any combined mask.
[[gnu::init_priority(101)]] const typ_String pk_pointsize = "pointsize";
[[gnu::init_priority(101)]] const typ_String pk_fitlettertoframe = "fitlettertoframe";
[[gnu::init_priority(101)]] const typ_String pk_fontwidth = "fontwidth";
[[gnu::init_priority(101)]] const typ_String pk_italic = "italic";
[[gnu::init_priority(101)]] const typ_String pk_tilted = "tilted";
[[gnu::init_priority(101)]] const typ_String pk_wacky = "wacky";
[[gnu::init_priority(101)]] const typ_String pk_staggered = "staggered";
[[gnu::init_priority(101)]] const typ_String pk_bold = "bold";
[[gnu::init_priority(101)]] const typ_String pk_underline = "underline";
[[gnu::init_priority(101)]] const typ_String pk_strikethrough = "strikethrough";
[[gnu::init_priority(101)]] const typ_String pk_cutout = "cutout";
[[gnu::init_priority(101)]] const typ_String pk_fliphorz = "fliphorz";
[[gnu::init_priority(101)]] const typ_String pk_outlinethickness = "outlinethickness";
[[gnu::init_priority(101)]] const typ_String pk_keepinframe = "keepinframe";
[[gnu::init_priority(101)]] const typ_String pk_extraletterspacing = "extraletterspacing";
[[gnu::init_priority(101)]] const typ_String pk_extralinespacing = "extralinespacing";
[[gnu::init_priority(101)]] const typ_String pk_extrawordspacing = "extrawordspacing";
[[gnu::init_priority(101)]] const typ_String pk_verticalorientation = "verticalorientation";
[[gnu::init_priority(101)]] const typ_String pk_wordwrap = "wordwrap";
// Both justified keys are Short, not Bool as their names suggest; the Bool "wordwrap" before them
// and "fillbackground" after them make this easy to get wrong.
[[gnu::init_priority(101)]] const typ_String pk_horizontaljustified = "horizontaljustified";
[[gnu::init_priority(101)]] const typ_String pk_verticaljustified = "verticaljustified";
[[gnu::init_priority(101)]] const typ_String pk_fillbackground = "fillbackground";
// This key and "bordercolor" are the only two of kind RGBA. "colorlightness" and
// "presetcolorindex" also speak of colour but are Short.
[[gnu::init_priority(101)]] const typ_String pk_backgroundcolor = "backgroundcolor";
[[gnu::init_priority(101)]] const typ_String pk_reversecolors = "reversecolors";
[[gnu::init_priority(101)]] const typ_String pk_colorlightness = "colorlightness";
[[gnu::init_priority(101)]] const typ_String pk_pagenumplacement = "pagenumplacement";
[[gnu::init_priority(101)]] const typ_String pk_pagenumalignment = "pagenumalignment";
[[gnu::init_priority(101)]] const typ_String pk_placementtype = "placementtype";
[[gnu::init_priority(101)]] const typ_String pk_canskew = "canskew";
// In each direction the adjustment itself is Long and the matching "every" key is Short. The order
// is mirrored: vertical lists "every" first, horizontal lists it last, so pairing the entries by
// position alone would mix up the kinds.
[[gnu::init_priority(101)]] const typ_String pk_verticalfaceadjevery = "verticalfaceadjevery";
[[gnu::init_priority(101)]] const typ_String pk_verticalfaceadj = "verticalfaceadj";
[[gnu::init_priority(101)]] const typ_String pk_horizontalfaceadj = "horizontalfaceadj";
[[gnu::init_priority(101)]] const typ_String pk_horizontalfaceadjevery = "horizontalfaceadjevery";
[[gnu::init_priority(101)]] const typ_String pk_bordercolor = "bordercolor";
[[gnu::init_priority(101)]] const typ_String pk_shapeeffectid = "shapeeffectid";
[[gnu::init_priority(101)]] const typ_String pk_numfolds = "numfolds";
[[gnu::init_priority(101)]] const typ_String pk_singlefaceacross = "singlefaceacross";
[[gnu::init_priority(101)]] const typ_String pk_singlefacedown = "singlefacedown";
[[gnu::init_priority(101)]] const typ_String pk_secondaryfold = "secondaryfold";
[[gnu::init_priority(101)]] const typ_String pk_singleinside = "singleinside";
[[gnu::init_priority(101)]] const typ_String pk_specialeffectid = "specialeffectid";
// The four variations are separate Short keys with the number spelled out in the text, so a loop
// over them needs a list of the constants and cannot build the key by appending a digit.
[[gnu::init_priority(101)]] const typ_String pk_specialeffectvariationzero =
    "specialeffectvariationzero";
[[gnu::init_priority(101)]] const typ_String pk_specialeffectvariationone =
    "specialeffectvariationone";
[[gnu::init_priority(101)]] const typ_String pk_specialeffectvariationtwo =
    "specialeffectvariationtwo";
[[gnu::init_priority(101)]] const typ_String pk_specialeffectvariationthree =
    "specialeffectvariationthree";
[[gnu::init_priority(101)]] const typ_String pk_presetcolorindex = "presetcolorindex";
[[gnu::init_priority(101)]] const typ_String pk_graphicname = "graphicname";
[[gnu::init_priority(101)]] const typ_String pk_graphictype = "graphictype";
// From here to "rasterunderlay" every key is Short, including those that read like switches, such
// as "rastersolarize". Only "rastereffectid", which closes the group, is String.
[[gnu::init_priority(101)]] const typ_String pk_rasterbrightness = "rasterbrightness";
[[gnu::init_priority(101)]] const typ_String pk_rastercontrast = "rastercontrast";
[[gnu::init_priority(101)]] const typ_String pk_rasterhue = "rasterhue";
[[gnu::init_priority(101)]] const typ_String pk_rastersaturation = "rastersaturation";
[[gnu::init_priority(101)]] const typ_String pk_rasterstretchintensity = "rasterstretchintensity";
[[gnu::init_priority(101)]] const typ_String pk_rastergammacorrect = "rastergammacorrect";
[[gnu::init_priority(101)]] const typ_String pk_rasterlowintensitydetect =
    "rasterlowintensitydetect";
[[gnu::init_priority(101)]] const typ_String pk_rasterhighintensitydetect =
    "rasterhighintensitydetect";
[[gnu::init_priority(101)]] const typ_String pk_rasterhistocontrast = "rasterhistocontrast";
[[gnu::init_priority(101)]] const typ_String pk_rastersolarize = "rastersolarize";
[[gnu::init_priority(101)]] const typ_String pk_rasterposterize = "rasterposterize";
[[gnu::init_priority(101)]] const typ_String pk_rastermosaic = "rastermosaic";
[[gnu::init_priority(101)]] const typ_String pk_rasterunderlay = "rasterunderlay";
[[gnu::init_priority(101)]] const typ_String pk_rastereffectid = "rastereffectid";
[[gnu::init_priority(101)]] const typ_String pk_calendarobjecttype = "calendarobjecttype";
// These are Long like "xpos" and "ypos", but they are keys of their own: a change to one pair
// leaves the other pair as it was. The underscore is part of the text.
[[gnu::init_priority(101)]] const typ_String pk_org_xpos = "org_xpos";
[[gnu::init_priority(101)]] const typ_String pk_org_ypos = "org_ypos";
[[gnu::init_priority(101)]] const typ_String pk_owner_id = "owner_id";
[[gnu::init_priority(101)]] const typ_String pk_order_no = "order_no";
[[gnu::init_priority(101)]] const typ_String pk_tab_repeat = "tab_repeat";
// The one key of kind ULongList. Its neighbours "tab_repeat" and "line_space" hold a single Long,
// so code that treats this run of keys alike must branch here.
[[gnu::init_priority(101)]] const typ_String pk_tab_list = "tab_list";
[[gnu::init_priority(101)]] const typ_String pk_line_space = "line_space";
[[gnu::init_priority(101)]] const typ_String pk_printwidth = "printwidth";
[[gnu::init_priority(101)]] const typ_String pk_printheight = "printheight";
[[gnu::init_priority(101)]] const typ_String pk_printpercentzoom = "printpercentzoom";
[[gnu::init_priority(101)]] const typ_String pk_printorientationisportrait =
    "printorientationisportrait";
// Paired with Bool, like the orientation key above, so it records whether and not by how much; an
// angle would not fit this kind.
[[gnu::init_priority(101)]] const typ_String pk_printrotation = "printrotation";
[[gnu::init_priority(101)]] const typ_String pk_printcoloringbook = "printcoloringbook";
[[gnu::init_priority(101)]] const typ_String pk_printmirrorimage = "printmirrorimage";
[[gnu::init_priority(101)]] const typ_String pk_printtile = "printtile";
[[gnu::init_priority(101)]] const typ_String pk_printfittopage = "printfittopage";
// The doubled "print" is a prefix followed by the key's own word, as in "printprintername".
// Dropping one would change the text.
[[gnu::init_priority(101)]] const typ_String pk_printprintcropmarks = "printprintcropmarks";
[[gnu::init_priority(101)]] const typ_String pk_printnooverlap = "printnooverlap";
[[gnu::init_priority(101)]] const typ_String pk_printprintername = "printprintername";
// The two page limits and the number of copies are the only Int keys. Other whole numbers here use
// Short or Long, and Int is a distinct kind even where its width equals that of Long.
[[gnu::init_priority(101)]] const typ_String pk_printstartingpage = "printstartingpage";
[[gnu::init_priority(101)]] const typ_String pk_printendingpage = "printendingpage";
[[gnu::init_priority(101)]] const typ_String pk_printnumbercopies = "printnumbercopies";
[[gnu::init_priority(101)]] const typ_String pk_printcollate = "printcollate";
[[gnu::init_priority(101)]] const typ_String pk_universe = "universe";
// The last four keys contain capitals, unlike all those before them. An exact comparison needs
// them as written: "originalpapercode" is a different text.
[[gnu::init_priority(101)]] const typ_String pk_originalPaperCode = "originalPaperCode";
[[gnu::init_priority(101)]] const typ_String pk_currentPaperCode = "currentPaperCode";
[[gnu::init_priority(101)]] const typ_String pk_copyrightRequired = "copyrightRequired";
[[gnu::init_priority(101)]] const typ_String pk_importedGraphic = "importedGraphic";

namespace {

using enum xtp_QuantityType;

// The fixed size guards the table in both directions. A 163rd entry does not compile, and neither
// does a missing one, because the leftover element would have a reference member with nothing to
// bind to. The compiler does not notice a key listed twice in place of another, or a wrong kind,
// so check those by hand. The entries follow the order of the definitions above. The references
// can be constant although the texts are built at run time, because only the addresses of the
// globals are needed here.
constexpr std::array<xtp_PropertyKey, 162> kKeys = {{
    {pk_subtype, Long},
    {pk_majorversion, Short},
    {pk_minorversion, Short},
    {pk_creationdate, Short},
    {pk_modificationdate, Short},
    {pk_characterset, Long},
    {pk_language, Long},
    {pk_documentunits, Short},
    {pk_measurementsystem, Short},
    {pk_templateid, String},
    {pk_author, String},
    {pk_copyright, String},
    {pk_comments, String},
    {pk_mincanvas, Short},
    {pk_maxcanvas, Short},
    {pk_numfaceacross, Short},
    {pk_numfacedown, Short},
    {pk_numpercanvas, Short},
    {pk_verticalfacespace, Long},
    {pk_horizontalfacespace, Long},
    {pk_top, Invalid},
    {pk_bottom, Invalid},
    {pk_left, Invalid},
    {pk_right, Invalid},
    {pk_topmargin, Long},
    {pk_bottommargin, Long},
    {pk_leftmargin, Long},
    {pk_rightmargin, Long},
    {pk_width, Long},
    {pk_height, Long},
    {pk_printersettings, Long},
    {pk_xpos, Long},
    {pk_ypos, Long},
    {pk_visible, Bool},
    {pk_printable, Bool},
    {pk_locked, Bool},
    {pk_unlockable, Bool},
    {pk_deleteable, Bool},
    {pk_name, String},
    {pk_rotationangle, Float},
    {pk_skewangle, Float},
    {pk_colortable, Invalid},
    {pk_paletteid, String},
    {pk_editabledimensions, Bool},
    {pk_isdoublesided, Bool},
    {pk_convertable, Bool},
    {pk_resourceid, Long},
    {pk_horzflip, Invalid},
    {pk_vertflip, Bool},
    {pk_templatedata1, Short},
    {pk_originalwidth, Long},
    {pk_originalheight, Long},
    {pk_scale, Bool},
    {pk_coloreffectid, String},
    {pk_text, String},
    {pk_doctraversal, String},
    {pk_travid, Long},
    {pk_customcolortable, ColorList},
    {pk_docinternaldescription, String},
    {pk_userdocument, Bool},
    {pk_regularfaces, Bool},
    {pk_mergetag, String},
    {pk_verticalstretching, Bool},
    {pk_horizontalstretching, Bool},
    {pk_verticalalignment, Short},
    {pk_horizontalalignment, Short},
    {pk_bitsperpixel, Short},
    {pk_resolution, Short},
    {pk_horizontalwrappingwidth, Long},
    {pk_verticalwrappingheight, Long},
    {pk_fontname, String},
    {pk_pointsize, Short},
    {pk_fitlettertoframe, Bool},
    {pk_fontwidth, Short},
    {pk_italic, Bool},
    {pk_tilted, Bool},
    {pk_wacky, Bool},
    {pk_staggered, Bool},
    {pk_bold, Bool},
    {pk_underline, Bool},
    {pk_strikethrough, Bool},
    {pk_cutout, Bool},
    {pk_fliphorz, Bool},
    {pk_outlinethickness, Short},
    {pk_keepinframe, Bool},
    {pk_extraletterspacing, Short},
    {pk_extralinespacing, Short},
    {pk_extrawordspacing, Short},
    {pk_verticalorientation, Bool},
    {pk_wordwrap, Bool},
    {pk_horizontaljustified, Short},
    {pk_verticaljustified, Short},
    {pk_fillbackground, Bool},
    {pk_backgroundcolor, RGBA},
    {pk_reversecolors, Bool},
    {pk_colorlightness, Short},
    {pk_pagenumplacement, Short},
    {pk_pagenumalignment, Short},
    {pk_placementtype, Short},
    {pk_canskew, Bool},
    {pk_verticalfaceadjevery, Short},
    {pk_verticalfaceadj, Long},
    {pk_horizontalfaceadj, Long},
    {pk_horizontalfaceadjevery, Short},
    {pk_bordercolor, RGBA},
    {pk_shapeeffectid, String},
    {pk_numfolds, Short},
    {pk_singlefaceacross, Short},
    {pk_singlefacedown, Short},
    {pk_secondaryfold, Bool},
    {pk_singleinside, Bool},
    {pk_specialeffectid, String},
    {pk_specialeffectvariationzero, Short},
    {pk_specialeffectvariationone, Short},
    {pk_specialeffectvariationtwo, Short},
    {pk_specialeffectvariationthree, Short},
    {pk_presetcolorindex, Short},
    {pk_graphicname, String},
    {pk_graphictype, Short},
    {pk_rasterbrightness, Short},
    {pk_rastercontrast, Short},
    {pk_rasterhue, Short},
    {pk_rastersaturation, Short},
    {pk_rasterstretchintensity, Short},
    {pk_rastergammacorrect, Short},
    {pk_rasterlowintensitydetect, Short},
    {pk_rasterhighintensitydetect, Short},
    {pk_rasterhistocontrast, Short},
    {pk_rastersolarize, Short},
    {pk_rasterposterize, Short},
    {pk_rastermosaic, Short},
    {pk_rasterunderlay, Short},
    {pk_rastereffectid, String},
    {pk_calendarobjecttype, Short},
    {pk_org_xpos, Long},
    {pk_org_ypos, Long},
    {pk_owner_id, Short},
    {pk_order_no, Short},
    {pk_tab_repeat, Long},
    {pk_tab_list, ULongList},
    {pk_line_space, Long},
    {pk_printwidth, Long},
    {pk_printheight, Long},
    {pk_printpercentzoom, Float},
    {pk_printorientationisportrait, Bool},
    {pk_printrotation, Bool},
    {pk_printcoloringbook, Bool},
    {pk_printmirrorimage, Bool},
    {pk_printtile, Bool},
    {pk_printfittopage, Bool},
    {pk_printprintcropmarks, Bool},
    {pk_printnooverlap, Bool},
    {pk_printprintername, String},
    {pk_printstartingpage, Int},
    {pk_printendingpage, Int},
    {pk_printnumbercopies, Int},
    {pk_printcollate, Bool},
    {pk_universe, String},
    {pk_originalPaperCode, Long},
    {pk_currentPaperCode, Long},
    {pk_copyrightRequired, Bool},
    {pk_importedGraphic, Bool},
}};

} // namespace

// The kinds can be read at any time, but the names lead to strings that exist only after this
// file's priority 101 initialisers. Another object of that same priority in a different file has
// no guaranteed order against them and must not read the names while it is being built.
std::span<const xtp_PropertyKey> xtp_GetPropertyKeys() {
    // The array converts to a span over static storage, so a call copies no entries and the view
    // may be kept.
    return kKeys;
}
