// The names of properties: one process-wide constant per key, in declaration order, each used
// with one quantity kind. The texts fix the order of stored property values, so they never change.
#pragma once

#include <cstdint>
#include <span>

#include "core/typ/string.h"
#include "core/xtp/quantity.h"

// Built before any other static object of the program (and destroyed after), so initialisers
// elsewhere may read them.
extern const typ_String pk_subtype;
// Each declaration must be matched by a definition and a table entry in keys.cpp. The table binds
// to the strings by address, so a key that is listed there but never defined fails when the
// program is linked, not at run time.
extern const typ_String pk_majorversion;
extern const typ_String pk_minorversion;
extern const typ_String pk_creationdate;
extern const typ_String pk_modificationdate;
extern const typ_String pk_characterset;
extern const typ_String pk_language;
// A value of 10000 units per inch, the default at the end of this header, makes 2.5 inches 25000
// units. Lengths can only be converted once this property, or the default in its place, is known.
extern const typ_String pk_documentunits;
extern const typ_String pk_measurementsystem;
extern const typ_String pk_templateid;
extern const typ_String pk_author;
extern const typ_String pk_copyright;
extern const typ_String pk_comments;
extern const typ_String pk_mincanvas;
extern const typ_String pk_maxcanvas;
extern const typ_String pk_numfaceacross;
extern const typ_String pk_numfacedown;
extern const typ_String pk_numpercanvas;
extern const typ_String pk_verticalfacespace;
extern const typ_String pk_horizontalfacespace;
// Declared and listed like any other key, at entries 20 to 23 counted from 0, so a walk over the
// table meets them and has to pass over their Invalid kind before making a property.
extern const typ_String pk_top;
extern const typ_String pk_bottom;
extern const typ_String pk_left;
extern const typ_String pk_right;
extern const typ_String pk_topmargin;
extern const typ_String pk_bottommargin;
extern const typ_String pk_leftmargin;
extern const typ_String pk_rightmargin;
extern const typ_String pk_width;
extern const typ_String pk_height;
extern const typ_String pk_printersettings;
extern const typ_String pk_xpos;
extern const typ_String pk_ypos;
extern const typ_String pk_visible;
extern const typ_String pk_printable;
extern const typ_String pk_locked;
extern const typ_String pk_unlockable;
extern const typ_String pk_deleteable;
extern const typ_String pk_name;
extern const typ_String pk_rotationangle;
extern const typ_String pk_skewangle;
// Entry 41, another Invalid one in the middle of usable keys; the entries without a kind are not
// gathered at one end of the table, so a walk cannot simply stop at the first.
extern const typ_String pk_colortable;
extern const typ_String pk_paletteid;
extern const typ_String pk_editabledimensions;
extern const typ_String pk_isdoublesided;
extern const typ_String pk_convertable;
extern const typ_String pk_resourceid;
// Entry 47, the last of the Invalid ones. "fliphorz" is entry 82 and has a kind of its own, so the
// two constants are not interchangeable.
extern const typ_String pk_horzflip;
extern const typ_String pk_vertflip;
extern const typ_String pk_templatedata1;
extern const typ_String pk_originalwidth;
extern const typ_String pk_originalheight;
extern const typ_String pk_scale;
extern const typ_String pk_coloreffectid;
extern const typ_String pk_text;
extern const typ_String pk_doctraversal;
extern const typ_String pk_travid;
extern const typ_String pk_customcolortable;
extern const typ_String pk_docinternaldescription;
extern const typ_String pk_userdocument;
extern const typ_String pk_regularfaces;
extern const typ_String pk_mergetag;
extern const typ_String pk_verticalstretching;
extern const typ_String pk_horizontalstretching;
extern const typ_String pk_verticalalignment;
// Not to be confused with pk_horizontaljustified: both are Short, so using one for the other
// compiles and keeps the right kind, and the mistake shows only in which property is set.
extern const typ_String pk_horizontalalignment;
extern const typ_String pk_bitsperpixel;
extern const typ_String pk_resolution;
extern const typ_String pk_horizontalwrappingwidth;
extern const typ_String pk_verticalwrappingheight;
extern const typ_String pk_fontname;
extern const typ_String pk_pointsize;
extern const typ_String pk_fitlettertoframe;
extern const typ_String pk_fontwidth;
extern const typ_String pk_italic;
extern const typ_String pk_tilted;
extern const typ_String pk_wacky;
extern const typ_String pk_staggered;
extern const typ_String pk_bold;
extern const typ_String pk_underline;
extern const typ_String pk_strikethrough;
// From pk_italic down to here each constant names one style, and all have the same C++ type, so
// the compiler cannot catch one passed in place of another.
extern const typ_String pk_cutout;
extern const typ_String pk_fliphorz;
extern const typ_String pk_outlinethickness;
extern const typ_String pk_keepinframe;
extern const typ_String pk_extraletterspacing;
extern const typ_String pk_extralinespacing;
extern const typ_String pk_extrawordspacing;
extern const typ_String pk_verticalorientation;
extern const typ_String pk_wordwrap;
extern const typ_String pk_horizontaljustified;
extern const typ_String pk_verticaljustified;
extern const typ_String pk_fillbackground;
extern const typ_String pk_backgroundcolor;
extern const typ_String pk_reversecolors;
extern const typ_String pk_colorlightness;
extern const typ_String pk_pagenumplacement;
extern const typ_String pk_pagenumalignment;
extern const typ_String pk_placementtype;
extern const typ_String pk_canskew;
extern const typ_String pk_verticalfaceadjevery;
extern const typ_String pk_verticalfaceadj;
extern const typ_String pk_horizontalfaceadj;
extern const typ_String pk_horizontalfaceadjevery;
extern const typ_String pk_bordercolor;
extern const typ_String pk_shapeeffectid;
extern const typ_String pk_numfolds;
extern const typ_String pk_singlefaceacross;
extern const typ_String pk_singlefacedown;
extern const typ_String pk_secondaryfold;
extern const typ_String pk_singleinside;
extern const typ_String pk_specialeffectid;
// The suffixes count from zero to three, so the first variation is "zero" and the fourth is
// "three".
extern const typ_String pk_specialeffectvariationzero;
extern const typ_String pk_specialeffectvariationone;
extern const typ_String pk_specialeffectvariationtwo;
extern const typ_String pk_specialeffectvariationthree;
extern const typ_String pk_presetcolorindex;
extern const typ_String pk_graphicname;
extern const typ_String pk_graphictype;
extern const typ_String pk_rasterbrightness;
extern const typ_String pk_rastercontrast;
extern const typ_String pk_rasterhue;
extern const typ_String pk_rastersaturation;
extern const typ_String pk_rasterstretchintensity;
extern const typ_String pk_rastergammacorrect;
extern const typ_String pk_rasterlowintensitydetect;
extern const typ_String pk_rasterhighintensitydetect;
extern const typ_String pk_rasterhistocontrast;
extern const typ_String pk_rastersolarize;
extern const typ_String pk_rasterposterize;
extern const typ_String pk_rastermosaic;
extern const typ_String pk_rasterunderlay;
extern const typ_String pk_rastereffectid;
extern const typ_String pk_calendarobjecttype;
extern const typ_String pk_org_xpos;
extern const typ_String pk_org_ypos;
extern const typ_String pk_owner_id;
extern const typ_String pk_order_no;
extern const typ_String pk_tab_repeat;
// This property holds a list, while pk_tab_repeat is a single value; reading one with the other's
// kind would misread it.
extern const typ_String pk_tab_list;
extern const typ_String pk_line_space;
extern const typ_String pk_printwidth;
extern const typ_String pk_printheight;
extern const typ_String pk_printpercentzoom;
extern const typ_String pk_printorientationisportrait;
extern const typ_String pk_printrotation;
extern const typ_String pk_printcoloringbook;
extern const typ_String pk_printmirrorimage;
extern const typ_String pk_printtile;
extern const typ_String pk_printfittopage;
extern const typ_String pk_printprintcropmarks;
extern const typ_String pk_printnooverlap;
extern const typ_String pk_printprintername;
extern const typ_String pk_printstartingpage;
extern const typ_String pk_printendingpage;
extern const typ_String pk_printnumbercopies;
extern const typ_String pk_printcollate;
extern const typ_String pk_universe;
// The constant repeats the capitals of its text. Keeping the part after "pk_" equal to the text,
// letter for letter, holds for all the keys and lets a search for either find both.
extern const typ_String pk_originalPaperCode;
extern const typ_String pk_currentPaperCode;
extern const typ_String pk_copyrightRequired;
extern const typ_String pk_importedGraphic;

// One key with the kind its properties are made with; Invalid for the six keys that no
// property is made with ("top", "bottom", "left", "right", "colortable", "horzflip").
struct xtp_PropertyKey {
    // A reference, so an entry owns no text and is usable only while the string it names lives. It
    // also means that an entry can be copied but not assigned to or default-constructed, so a
    // container that needs either cannot hold this struct directly. Bind it to one of the
    // constants above and not to a literal, which would create a temporary string.
    const typ_String& name;
    // Compare this with Invalid before using it to make a value. It belongs to the key and not to
    // a stored value, so it tells which kind to expect and does not show what a given document
    // holds.
    xtp_QuantityType kind;
};

// All 162 keys in declaration order.
std::span<const xtp_PropertyKey> xtp_GetPropertyKeys();

// Page units per inch of a document whose settings hold no usable "documentunits"; new
// projects are made with it.
inline constexpr std::int16_t xtp_kDefaultDocumentUnits = 10000;
