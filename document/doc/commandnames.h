// The string ids of the command controller's command names, shared by the three sources of
// the facade, and the colour preset an inserted resource takes.
#pragma once

#include <cstdint>

namespace doc_commandnames {

// Each number in this header is used once, between 20007 and 20178, and the groups interleave:
// 20014 is here while 20013 and 20015 sit in two other groups. Search the whole header before
// numbering a new name, since a repeated value still compiles and would make two commands share
// one string.
constexpr std::uint32_t kSaveProjectName = 20014;
constexpr std::uint32_t kCloseProjectName = 20018;
constexpr std::uint32_t kCutObjectsName = 20026;
constexpr std::uint32_t kCopyObjectsName = 20027;
constexpr std::uint32_t kPasteObjectsName = 20028;
// Cut, copy and paste run from 20026 to 20028, but delete is 20058, so a range test on the first
// three does not cover it.
constexpr std::uint32_t kDeleteObjectsName = 20058;
constexpr std::uint32_t kDropName = 20069;
constexpr std::uint32_t kSaveAsName = 20127;
constexpr std::uint32_t kSetNewDocumentName = 20130;
constexpr std::uint32_t kDocumentDuplicateName = 20159;
constexpr std::uint32_t kRevertDocumentName = 20160;
constexpr std::uint32_t kOpenDocumentName = 20161;
constexpr std::uint32_t kExportAsHtmlName = 20163;
constexpr std::uint32_t kExportAsGifName = 20165;
constexpr std::uint32_t kCreateBlankDocumentName = 20173;

// The lowest id of the header. Because the value selects a string, changing it points the command
// at another string; it is not a free renumbering.
constexpr std::uint32_t kMoveObjectsName = 20007;
constexpr std::uint32_t kWordWrapName = 20015;
constexpr std::uint32_t kHorizontalStretchingName = 20016;
constexpr std::uint32_t kVerticalStretchingName = 20017;
constexpr std::uint32_t kEditTextName = 20033;
constexpr std::uint32_t kSelectAfterName = 20034;
constexpr std::uint32_t kClearSelectionName = 20036;
constexpr std::uint32_t kSelectBeforeName = 20039;
// Vertical alignment is 20040 and horizontal is 20047, with layer and sizing ids between them, so
// neither can be computed from the other.
constexpr std::uint32_t kAlignVerticallyName = 20040;
constexpr std::uint32_t kMakeOriginalSizeName = 20043;
constexpr std::uint32_t kMaximizeObjectsName = 20046;
constexpr std::uint32_t kAlignHorizontallyName = 20047;
constexpr std::uint32_t kGroupObjectsName = 20048;
constexpr std::uint32_t kUngroupObjectsName = 20049;
// Centring both ways is 20050, apart from the single-axis pair at 20066 and 20067.
constexpr std::uint32_t kObjectCenterBothName = 20050;
constexpr std::uint32_t kResizeObjectName = 20052;
constexpr std::uint32_t kRotateObjectsName = 20053;
constexpr std::uint32_t kSkewObjectsName = 20054;
constexpr std::uint32_t kColorEffectName = 20056;
constexpr std::uint32_t kDuplicateObjectsName = 20059;
// The four stacking ids are consecutive, but the direction alternates unevenly: back, front,
// forward, backward. Adding one turns 20061 into its opposite 20062, and also 20063 into 20064,
// yet the first pair starts with sending and the second with bringing.
constexpr std::uint32_t kSendToBackName = 20061;
constexpr std::uint32_t kBringToFrontName = 20062;
constexpr std::uint32_t kBringForwardName = 20063;
constexpr std::uint32_t kSendBackwardName = 20064;
constexpr std::uint32_t kObjectCenterHorizontallyName = 20066;
constexpr std::uint32_t kObjectCenterVerticallyName = 20067;
constexpr std::uint32_t kHideSelectionName = 20070;
// The show-all ids run from 20071 to 20075 with the general one first; 20070, just below, is the
// hide command and must stay out of such a range.
constexpr std::uint32_t kShowAllObjectsName = 20071;
constexpr std::uint32_t kShowAllGraphicsName = 20072;
constexpr std::uint32_t kShowAllLinesName = 20073;
constexpr std::uint32_t kShowAllShapesName = 20074;
constexpr std::uint32_t kShowAllTextName = 20075;
constexpr std::uint32_t kSpecialEffectName = 20076;
// Separate from kColorEffectName at 20056, so the two colour commands do not share a string.
constexpr std::uint32_t kCustomColorEffectName = 20084;
constexpr std::uint32_t kResetRasterSettingsName = 20089;
constexpr std::uint32_t kSetFrameToTextName = 20116;
constexpr std::uint32_t kFitTextToFrameName = 20117;
// 20119 falls between kSetFontWidthName and kSetBoldName of the last group, so the font ids there
// are not contiguous without it.
constexpr std::uint32_t kFontPointSizeName = 20119;
constexpr std::uint32_t kStrataEffectName = 20126;
constexpr std::uint32_t kChangePlacementTypeName = 20129;
constexpr std::uint32_t kSetTextFormatName = 20164;

// The justify ids are scattered: letter is 20008, right, centre and left are 20021 to 20023 in
// that order, and word is 20038. Map an alignment to its id case by case, not by adding an offset.
constexpr std::uint32_t kLetterJustifyName = 20008;
constexpr std::uint32_t kEditDimensionsName = 20009;
constexpr std::uint32_t kAddPageName = 20010;
constexpr std::uint32_t kDeletePageName = 20011;
constexpr std::uint32_t kDuplicatePageName = 20012;
constexpr std::uint32_t kChangeProjectTypeName = 20013;
constexpr std::uint32_t kRightJustifyName = 20021;
constexpr std::uint32_t kCenterJustifyName = 20022;
constexpr std::uint32_t kLeftJustifyName = 20023;
constexpr std::uint32_t kWordJustifyName = 20038;
constexpr std::uint32_t kAddLayerName = 20041;
constexpr std::uint32_t kRemoveLayerName = 20042;
constexpr std::uint32_t kChangeToLayerName = 20044;
constexpr std::uint32_t kRenameLayerName = 20051;
constexpr std::uint32_t kUpdatePageNumbersName = 20065;
constexpr std::uint32_t kTopPositionName = 20077;
constexpr std::uint32_t kMiddlePositionName = 20078;
constexpr std::uint32_t kBottomPositionName = 20079;
constexpr std::uint32_t kToggleLayerVisibleName = 20080;
constexpr std::uint32_t kToggleLayerPrintableName = 20081;
constexpr std::uint32_t kToggleLayerLockedName = 20082;
constexpr std::uint32_t kChangeMouseCursorName = 20128;
constexpr std::uint32_t kMoveForwardOneLayerName = 20132;
constexpr std::uint32_t kMoveBackwardOneLayerName = 20133;
constexpr std::uint32_t kMoveAllToCurrentLayerName = 20134;
constexpr std::uint32_t kSizeViewportName = 20142;
constexpr std::uint32_t kScrollViewportName = 20143;
constexpr std::uint32_t kZoomName = 20146;
constexpr std::uint32_t kZoomOnSelectionName = 20148;
constexpr std::uint32_t kZoomToFitName = 20149;
constexpr std::uint32_t kDrawViewName = 20150;
constexpr std::uint32_t kRefreshViewName = 20151;
constexpr std::uint32_t kToggleEditAllLayersName = 20152;
constexpr std::uint32_t kViewAllLayersName = 20153;
constexpr std::uint32_t kGotoPageName = 20154;
// Page stepping is numbered previous, next, last, first, from 20155 to 20158, so last comes before
// first.
constexpr std::uint32_t kPreviousName = 20155;
constexpr std::uint32_t kNextName = 20156;
constexpr std::uint32_t kLastName = 20157;
constexpr std::uint32_t kFirstName = 20158;
constexpr std::uint32_t kTabStopsName = 20166;
constexpr std::uint32_t kFinalizeDocumentName = 20175;

constexpr std::uint32_t kCorrectSpellingName = 20083;
constexpr std::uint32_t kLinkObjectsName = 20171;
constexpr std::uint32_t kBreakLinkName = 20172;
constexpr std::uint32_t kDeleteTextName = 20176;
constexpr std::uint32_t kTypingName = 20177;
// The highest id of the header, though not the last one listed.
constexpr std::uint32_t kFillSiteName = 20178;

// One above kPasteObjectsName in the first group: pasting into an object has a string of its own.
constexpr std::uint32_t kPasteObjectIntoName = 20029;
constexpr std::uint32_t kReplaceGraphicName = 20032;
constexpr std::uint32_t kInsertResourceName = 20060;
constexpr std::uint32_t kInsertDoubleArcTextName = 20068;
constexpr std::uint32_t kInsertTitleTextName = 20125;
constexpr std::uint32_t kInsertBodyTextName = 20131;
// The list stops following numeric order here: 20110 comes before 20103, and 20086 follows 20109.
// Look an id up by value instead of by its place in the list.
constexpr std::uint32_t kSetShapeEffectName = 20110;
constexpr std::uint32_t kSetCutoutName = 20103;
constexpr std::uint32_t kSetSkewAngleName = 20104;
constexpr std::uint32_t kSetRotationAngleName = 20105;
constexpr std::uint32_t kSetFlipHorzName = 20106;
constexpr std::uint32_t kSetVertFlipName = 20107;
constexpr std::uint32_t kSetKeepInFrameName = 20108;
constexpr std::uint32_t kSetOutlineThicknessName = 20109;
constexpr std::uint32_t kSetReverseColorsName = 20086;
constexpr std::uint32_t kSetFillBackgroundName = 20087;
constexpr std::uint32_t kSetColorLightnessName = 20088;
// Raster settings run without a break from 20090 to 20102. The reset command, 20089, sits just
// below that run but is listed with the object commands.
constexpr std::uint32_t kSetRasterEffectName = 20090;
constexpr std::uint32_t kSetRasterBrightnessName = 20091;
constexpr std::uint32_t kSetRasterContrastName = 20092;
constexpr std::uint32_t kSetRasterHistoContrastName = 20093;
constexpr std::uint32_t kSetRasterHueName = 20094;
constexpr std::uint32_t kSetRasterSaturationName = 20095;
constexpr std::uint32_t kSetRasterGammaName = 20096;
constexpr std::uint32_t kSetRasterSolarizeName = 20097;
constexpr std::uint32_t kSetRasterPosterizeName = 20098;
constexpr std::uint32_t kSetRasterMosaicName = 20099;
constexpr std::uint32_t kSetRasterLowIntensityName = 20100;
constexpr std::uint32_t kSetRasterHighIntensityName = 20101;
constexpr std::uint32_t kSetRasterStretchIntensityName = 20102;
// Stands outside the raster run at 20085, so a check for 20090 to 20102 misses it.
constexpr std::uint32_t kSetRasterUnderlayName = 20085;
constexpr std::uint32_t kSetFontName = 20111;
constexpr std::uint32_t kSetVerticalName = 20112;
constexpr std::uint32_t kSetTiltedName = 20113;
constexpr std::uint32_t kSetWackyName = 20114;
constexpr std::uint32_t kSetStaggeredName = 20115;
constexpr std::uint32_t kSetFontWidthName = 20118;
constexpr std::uint32_t kSetBoldName = 20120;
constexpr std::uint32_t kSetItalicName = 20121;
constexpr std::uint32_t kSetUnderlineName = 20122;
constexpr std::uint32_t kSetCharacterSpacingName = 20123;
constexpr std::uint32_t kSetLineSpacingName = 20124;
// Margins are numbered left, right, top, bottom, which is not the clockwise order of some margin
// structures.
constexpr std::uint32_t kSetLeftMarginName = 20167;
constexpr std::uint32_t kSetRightMarginName = 20168;
constexpr std::uint32_t kSetTopMarginName = 20169;
constexpr std::uint32_t kSetBottomMarginName = 20170;

// The colour preset an inserted resource gets when asked for its colour effect.
constexpr const char* kInsertColorPreset = "6571ff26-c1a5-11d2-b40d-00105a272d2a";

} // namespace doc_commandnames
