// The command controller's object-editing entry points: properties, effects, arrangement,
// selecting, insertion and replacement, and the selection-building steps of macros.
#include "document/doc/commandcontroller.h"

#include "document/doc/commandnames.h"

#include "document/doc/addlayercommands.h"
#include "document/doc/alignmentcommands.h"
#include "document/doc/arrangecommands.h"
#include "document/doc/cursormanager.h"
#include "document/doc/deletecommands.h"
#include "document/doc/document.h"
#include "document/doc/documentcommands.h"
#include "document/doc/formatcommands.h"
#include "document/doc/groupcommands.h"
#include "document/doc/insertcommands.h"
#include "document/doc/navigationcommands.h"
#include "document/doc/pagecommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/selectioncommands.h"
#include "document/doc/titlecommands.h"
#include "document/doc/treehelpers.h"
#include "document/doc/typecommands.h"

#include "text/pub/textcommands.h"

#include "view/vcw/commands.h"
#include "view/vcw/framemanagerinterface.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "platform/imaging/codec.h"

#include "core/aim/seam.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace doc_commandnames;

// --- object properties ---

bool doc_CommandController::SetPropertyForSelection(std::uint32_t nameId,
                                                    const xtp_Property& property) {
    // The builder below dereferences document, selection and cursor manager, so the test for an
    // edit context has to come before it. Without one the answer is false and no command is made.
    if (!HasEditContext())
        return false;
    // The command is constructed inside the lambda, so loading the name and building the command
    // both happen under SubmitBuilt, whose result becomes the answer. The lambda captures by
    // reference, which lets it use the caller's property without another copy here.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetPropertyForSelection>(
            doc_LoadCommandName(nameId), *m_pDocument, *m_pSelection, *m_pCursorManager, property);
    });
}

bool doc_CommandController::SetProperties(std::uint32_t nameId, const prs_ObjectProxy& object,
                                          const xtp_Property& property) {
    // Same path as SetPropertyForSelection, but the caller names the object to change. Selection
    // and cursor manager are still handed to the command, so the full edit context is needed here
    // too.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetProperties>(doc_LoadCommandName(nameId), *m_pDocument,
                                                      *m_pSelection, *m_pCursorManager, object,
                                                      property);
    });
}

bool doc_CommandController::SetSelectionValue(std::uint32_t nameId, const typ_String& key,
                                              xtp_Quantity value) {
    // The one-value setters below meet here: key and value become a single property, and the
    // context check and the submission stay in SetPropertyForSelection. The name id supplies the
    // command's name; what gets changed depends on the key alone.
    return SetPropertyForSelection(nameId, xtp_Property(key, std::move(value)));
}

// clang-format off
bool doc_CommandController::SetShapeEffect(const typ_String& v) { return SetSelectionValue(kSetShapeEffectName, pk_shapeeffectid, xtp_Quantity(v)); }
// In these setters the parameter type decides which kind of xtp_Quantity is built, so changing a
// type here also changes the kind of value handed on. Ranges are not checked at this level: the
// value goes into the property as given.
bool doc_CommandController::SetCutout(bool v) { return SetSelectionValue(kSetCutoutName, pk_cutout, xtp_Quantity(v)); }
bool doc_CommandController::SetSkewAngle(float v) { return SetSelectionValue(kSetSkewAngleName, pk_skewangle, xtp_Quantity(v)); }
bool doc_CommandController::SetRotationAngle(float v) { return SetSelectionValue(kSetRotationAngleName, pk_rotationangle, xtp_Quantity(v)); }
bool doc_CommandController::SetFlipHorz(bool v) { return SetSelectionValue(kSetFlipHorzName, pk_fliphorz, xtp_Quantity(v)); }
bool doc_CommandController::SetVertFlip(bool v) { return SetSelectionValue(kSetVertFlipName, pk_vertflip, xtp_Quantity(v)); }
bool doc_CommandController::SetKeepInFrame(bool v) { return SetSelectionValue(kSetKeepInFrameName, pk_keepinframe, xtp_Quantity(v)); }
bool doc_CommandController::SetOutlineThickness(std::int16_t v) { return SetSelectionValue(kSetOutlineThicknessName, pk_outlinethickness, xtp_Quantity(v)); }
bool doc_CommandController::SetReverseColors(bool v) { return SetSelectionValue(kSetReverseColorsName, pk_reversecolors, xtp_Quantity(v)); }
bool doc_CommandController::SetFillBackground(bool v) { return SetSelectionValue(kSetFillBackgroundName, pk_fillbackground, xtp_Quantity(v)); }
bool doc_CommandController::SetColorLightness(std::int16_t v) { return SetSelectionValue(kSetColorLightnessName, pk_colorlightness, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterEffect(const typ_String& v) { return SetSelectionValue(kSetRasterEffectName, pk_rastereffectid, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterBrightness(std::int16_t v) { return SetSelectionValue(kSetRasterBrightnessName, pk_rasterbrightness, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterContrast(std::int16_t v) { return SetSelectionValue(kSetRasterContrastName, pk_rastercontrast, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterHistoContrast(std::int16_t v) { return SetSelectionValue(kSetRasterHistoContrastName, pk_rasterhistocontrast, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterHue(std::int16_t v) { return SetSelectionValue(kSetRasterHueName, pk_rasterhue, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterSaturation(std::int16_t v) { return SetSelectionValue(kSetRasterSaturationName, pk_rastersaturation, xtp_Quantity(v)); }
// ResetRasterSettings puts this one back to 100, while the other raster settings it resets go back
// to 0.
bool doc_CommandController::SetRasterGamma(std::int16_t v) { return SetSelectionValue(kSetRasterGammaName, pk_rastergammacorrect, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterSolarize(std::int16_t v) { return SetSelectionValue(kSetRasterSolarizeName, pk_rastersolarize, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterPosterize(std::int16_t v) { return SetSelectionValue(kSetRasterPosterizeName, pk_rasterposterize, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterMosaic(std::int16_t v) { return SetSelectionValue(kSetRasterMosaicName, pk_rastermosaic, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterLowIntensity(std::int16_t v) { return SetSelectionValue(kSetRasterLowIntensityName, pk_rasterlowintensitydetect, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterHighIntensity(std::int16_t v) { return SetSelectionValue(kSetRasterHighIntensityName, pk_rasterhighintensitydetect, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterStretchIntensity(std::int16_t v) { return SetSelectionValue(kSetRasterStretchIntensityName, pk_rasterstretchintensity, xtp_Quantity(v)); }
bool doc_CommandController::SetRasterUnderlay(std::int16_t v) { return SetSelectionValue(kSetRasterUnderlayName, pk_rasterunderlay, xtp_Quantity(v)); }
bool doc_CommandController::SetFont(const typ_String& v) { return SetSelectionValue(kSetFontName, pk_fontname, xtp_Quantity(v)); }
bool doc_CommandController::SetVertical(bool v) { return SetSelectionValue(kSetVerticalName, pk_verticalorientation, xtp_Quantity(v)); }
bool doc_CommandController::SetTilted(bool v) { return SetSelectionValue(kSetTiltedName, pk_tilted, xtp_Quantity(v)); }
bool doc_CommandController::SetWacky(bool v) { return SetSelectionValue(kSetWackyName, pk_wacky, xtp_Quantity(v)); }
bool doc_CommandController::SetStaggered(bool v) { return SetSelectionValue(kSetStaggeredName, pk_staggered, xtp_Quantity(v)); }
bool doc_CommandController::SetFontWidth(std::int16_t v) { return SetSelectionValue(kSetFontWidthName, pk_fontwidth, xtp_Quantity(v)); }
// Sets the size alone and leaves the fitting of letters to the frame as it is;
// SetPointSizeUnfitted turns that fitting off first.
bool doc_CommandController::SetPointSize(std::int16_t v) { return SetSelectionValue(kFontPointSizeName, pk_pointsize, xtp_Quantity(v)); }
bool doc_CommandController::SetWordWrap(bool v) { return SetSelectionValue(kWordWrapName, pk_wordwrap, xtp_Quantity(v)); }
bool doc_CommandController::SetBold(bool v) { return SetSelectionValue(kSetBoldName, pk_bold, xtp_Quantity(v)); }
bool doc_CommandController::SetItalic(bool v) { return SetSelectionValue(kSetItalicName, pk_italic, xtp_Quantity(v)); }
bool doc_CommandController::SetUnderline(bool v) { return SetSelectionValue(kSetUnderlineName, pk_underline, xtp_Quantity(v)); }
bool doc_CommandController::SetCharacterSpacing(std::int16_t v) { return SetSelectionValue(kSetCharacterSpacingName, pk_extraletterspacing, xtp_Quantity(v)); }
bool doc_CommandController::SetLineSpacing(std::int16_t v) { return SetSelectionValue(kSetLineSpacingName, pk_extralinespacing, xtp_Quantity(v)); }
// The four margins are 32-bit values, where the spacings and the font width above are 16-bit.
// Narrowing them would both cut large values and build a different quantity.
bool doc_CommandController::SetLeftMargin(std::int32_t v) { return SetSelectionValue(kSetLeftMarginName, pk_leftmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetRightMargin(std::int32_t v) { return SetSelectionValue(kSetRightMarginName, pk_rightmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetTopMargin(std::int32_t v) { return SetSelectionValue(kSetTopMarginName, pk_topmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetBottomMargin(std::int32_t v) { return SetSelectionValue(kSetBottomMarginName, pk_bottommargin, xtp_Quantity(v)); }
bool doc_CommandController::SetHorizontalStretching(bool v) { return SetSelectionValue(kHorizontalStretchingName, pk_horizontalstretching, xtp_Quantity(v)); }
bool doc_CommandController::SetVerticalStretching(bool v) { return SetSelectionValue(kVerticalStretchingName, pk_verticalstretching, xtp_Quantity(v)); }
// clang-format on

bool doc_CommandController::SetFitLetterToFrame(bool value) {
    // One property with two command names: true carries the name for fitting the text to the
    // frame, false the one for setting the frame to the text. The key is the same both ways, so
    // either call overrides the other.
    return SetSelectionValue(value ? kFitTextToFrameName : kSetFrameToTextName, pk_fitlettertoframe,
                             xtp_Quantity(value));
}

bool doc_CommandController::ResetRasterSettings() {
    // Thirteen property commands run under one macro name. The raster effect id is not among them,
    // so a chosen effect stays. A raster setting added to the setters above has to be added here
    // as well, or a reset will leave it as it was; mind its neutral value, since gamma takes 100
    // and not 0.
    return RunMacro(kResetRasterSettingsName, {
                                                  [&] { return SetRasterBrightness(0); },
                                                  [&] { return SetRasterContrast(0); },
                                                  [&] { return SetRasterHistoContrast(0); },
                                                  [&] { return SetRasterHue(0); },
                                                  [&] { return SetRasterSaturation(0); },
                                                  [&] { return SetRasterGamma(100); },
                                                  [&] { return SetRasterSolarize(0); },
                                                  [&] { return SetRasterPosterize(0); },
                                                  [&] { return SetRasterMosaic(0); },
                                                  [&] { return SetRasterLowIntensity(0); },
                                                  [&] { return SetRasterHighIntensity(0); },
                                                  [&] { return SetRasterStretchIntensity(0); },
                                                  [&] { return SetRasterUnderlay(0); },
                                              });
}

bool doc_CommandController::SetPointSizeUnfitted(std::int16_t value) {
    // The point size's own result is not looked at: the macro ends once the fitting is off.
    return RunMacro(kFontPointSizeName, {[&] { return SetFitLetterToFrame(false); },
                                         [&] {
                                             // Comes second, so within this macro the size is set
                                             // on objects whose fitting has already been switched
                                             // off.
                                             SetPointSize(value);
                                             return true;
                                         }});
}

bool doc_CommandController::HideSelection() {
    // Hiding has to come first, because it finds its objects through the selection and the second
    // step empties that. The order also means that no hidden object stays selected. The macro and
    // its first step share one name.
    return RunMacro(
        kHideSelectionName,
        {[&] { return SetSelectionValue(kHideSelectionName, pk_visible, xtp_Quantity(false)); },
         [&] { return ClearSelection(); }});
}

// --- effects ---

bool doc_CommandController::MakeOriginalSize() {
    // MakeOriginalSize takes no target: the command gets the selection and works from there, like
    // the effect commands that follow.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdMakeOriginalSize>(doc_LoadCommandName(kMakeOriginalSizeName),
                                                         *m_pDocument, *m_pCursorManager,
                                                         *m_pSelection);
    });
}

bool doc_CommandController::ApplyStrataEffect() {
    if (!HasEditContext())
        return false;
    // Also a step of InsertResource, where it runs on the selection that the insertion left
    // behind; it therefore must not depend on arguments describing the new object.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdStrataEffect>(
            doc_LoadCommandName(kStrataEffectName), *m_pDocument, *m_pSelection, *m_pCursorManager);
    });
}

bool doc_CommandController::SetColorEffect(const typ_String& colorEffectId) {
    if (!HasEditContext())
        return false;
    // The effect id is handed on as text without a check here. InsertResource uses this same entry
    // point with its preset id kInsertColorPreset.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetColorEffect>(doc_LoadCommandName(kColorEffectName),
                                                       *m_pDocument, *m_pSelection,
                                                       *m_pCursorManager, colorEffectId);
    });
}

bool doc_CommandController::SetCustomColorEffect(std::vector<std::uint32_t> colorTable,
                                                 std::uint32_t background, std::uint32_t border) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        // The color table is moved into the command, so this builder can be run once: a second run
        // would find the vector already emptied by the move. The method takes the vector by value
        // for the same reason, leaving the caller's own table alone.
        return std::make_unique<doc_cmdCustomColorEffect>(
            doc_LoadCommandName(kCustomColorEffectName), *m_pDocument, *m_pSelection,
            *m_pCursorManager, std::move(colorTable), background, border);
    });
}

bool doc_CommandController::SetCustomPubColorEffect(std::vector<std::uint32_t> colorTable,
                                                    std::uint32_t background,
                                                    std::uint32_t textColor, std::uint32_t border) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        // The constructor takes textColor before background, while this method's parameters have
        // background first. All three colors are plain 32-bit numbers, so a swapped pair would
        // compile without a warning. As in SetCustomColorEffect, the table is moved and the
        // builder serves for one run.
        return std::make_unique<doc_cmdCustomPubColorEffect>(
            doc_LoadCommandName(kCustomColorEffectName), *m_pDocument, *m_pSelection,
            *m_pCursorManager, std::move(colorTable), textColor, background, border);
    });
}

bool doc_CommandController::SetSpecialEffect(const typ_String& effectId,
                                             const eff_Variations& variations) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSpecialEffect>(doc_LoadCommandName(kSpecialEffectName),
                                                      *m_pDocument, *m_pSelection,
                                                      *m_pCursorManager, effectId, variations);
    });
}

bool doc_CommandController::SetTextFormat(const typ_String& fontName, std::int16_t pointSize,
                                          bool bold, bool italic, bool underline,
                                          std::uint32_t color, bool setColor, bool setSize,
                                          bool setFont, bool setUnderline, bool setItalic,
                                          bool setBold) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        // The values come in the order font, size, bold, italic, underline, color, but the flags
        // in the order color, size, font, underline, italic, bold. The flags are six bools in a
        // row, so the compiler does not notice a mixed-up pair; keep both orders in step with the
        // constructor.
        return std::make_unique<doc_cmdSetTextFormat>(
            doc_LoadCommandName(kSetTextFormatName), *m_pDocument, *m_pSelection, *m_pCursorManager,
            fontName, pointSize, bold, italic, underline, color, setColor, setSize, setFont,
            setUnderline, setItalic, setBold);
    });
}

bool doc_CommandController::EditText(const typ_String& text) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdEditText>(doc_LoadCommandName(kEditTextName), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, text);
    });
}

// --- arrangement ---

bool doc_CommandController::GroupObjects() {
    // One selected object is enough to form a group. The count is read after the context test,
    // since the short-circuit keeps a null selection from being dereferenced.
    if (!HasEditContext() || m_pSelection->GetCount() < 1)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdGroupObjects>(doc_LoadCommandName(kGroupObjectsName),
                                                     *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                     m_pViewContext);
    });
}

bool doc_CommandController::UngroupObjects() {
    // No count test here, unlike in GroupObjects: an empty selection goes on to the command, which
    // has to deal with it.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdUngroupObjects>(doc_LoadCommandName(kUngroupObjectsName),
                                                       *m_pDocument, *m_pCursorManager,
                                                       *m_pSelection, m_pViewContext);
    });
}

bool doc_CommandController::AlignHorizontally() {
    if (!HasEditContext())
        return false;
    // Both alignments build the same command class; the doc_AlignMode and the name are what tells
    // them apart.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdAlignObject>(doc_LoadCommandName(kAlignHorizontallyName),
                                                    *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                    doc_AlignMode::Horizontally);
    });
}

bool doc_CommandController::AlignVertically() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdAlignObject>(doc_LoadCommandName(kAlignVerticallyName),
                                                    *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                    doc_AlignMode::Vertically);
    });
}

bool doc_CommandController::SubmitCenter(std::uint32_t nameId, doc_CenterMode mode) {
    // Shared by the three centring calls below. The mode decides the direction, the name id just
    // the command's name, so a new variant needs both to be passed in matching pairs.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdObjectCenter>(doc_LoadCommandName(nameId), *m_pDocument,
                                                     *m_pCursorManager, *m_pSelection,
                                                     m_pViewContext, mode);
    });
}

bool doc_CommandController::CenterObjectsHorizontally() {
    return SubmitCenter(kObjectCenterHorizontallyName, doc_CenterMode::Horizontally);
}
bool doc_CommandController::CenterObjectsVertically() {
    return SubmitCenter(kObjectCenterVerticallyName, doc_CenterMode::Vertically);
}
bool doc_CommandController::CenterObjectsBoth() {
    return SubmitCenter(kObjectCenterBothName, doc_CenterMode::Both);
}

bool doc_CommandController::MaximizeObjects() {
    if (!HasEditContext())
        return false;
    // Runs on the current selection. InsertResource and InsertBodyText use it as a follow-up step
    // and count on their insertion having selected the new object.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdObjectMaximize>(doc_LoadCommandName(kMaximizeObjectsName),
                                                       *m_pDocument, *m_pSelection,
                                                       *m_pCursorManager);
    });
}

bool doc_CommandController::SubmitZOrder(std::uint32_t nameId, const typ_String& parentTypeText,
                                         std::int32_t mode) {
    // Shared by the four stacking calls. The parent type is the GUID text of a kind such as the
    // layer type, and the current object of that kind is looked at before a command is built.
    if (!HasEditContext())
        return false;
    // Turning the text into a GUID and asking the cursor manager both happen inside the try, so an
    // exception from either becomes a plain false instead of reaching the caller.
    try {
        const prs_ObjectProxy parent = m_pCursorManager->GetCurrent(typ_GUID(parentTypeText));
        // The proxy may not resolve, so it is tested before its children are read. An unresolved
        // or childless parent counts as success: otherwise the SendToBack step in InsertResource
        // would fail its whole macro with nothing to reorder.
        if (!parent.GetObject() || parent.GetObject()->GetChildren().IsDone())
            return true; // nothing to rearrange
    } catch (const std::exception&) {
        return false;
    }
    return SubmitBuilt([&] {
        // The last argument is the place where ImportInPlace passes a target index together with
        // ToIndex. The four modes used through here describe a move relative to the present order,
        // so they pass -1.
        return std::make_unique<doc_cmdChangeObjectZOrder>(doc_LoadCommandName(nameId),
                                                           *m_pDocument, *m_pCursorManager,
                                                           parentTypeText, *m_pSelection, mode, -1);
    });
}

bool doc_CommandController::SendToBack(const typ_String& parentTypeText) {
    return SubmitZOrder(kSendToBackName, parentTypeText, doc_cmdChangeObjectZOrder::ToBack);
}
bool doc_CommandController::BringToFront(const typ_String& parentTypeText) {
    return SubmitZOrder(kBringToFrontName, parentTypeText, doc_cmdChangeObjectZOrder::ToFront);
}
bool doc_CommandController::SendBackward(const typ_String& parentTypeText) {
    return SubmitZOrder(kSendBackwardName, parentTypeText, doc_cmdChangeObjectZOrder::OneBack);
}
bool doc_CommandController::BringForward(const typ_String& parentTypeText) {
    return SubmitZOrder(kBringForwardName, parentTypeText, doc_cmdChangeObjectZOrder::OneForward);
}

bool doc_CommandController::DuplicateObjects(const typ_String& parentTypeText) {
    if (!HasEditContext())
        return false;
    // The editing mode is touched just for a single selected object. With several selected, or
    // none, the command is built straight away.
    if (m_pSelection->GetCount() == 1) {
        prs_PersistentObjectIterator list;
        m_pSelection->GetIterator(list);
        list.First();
        // The selection holds sites, and a site keeps its content as a child, so the type has to
        // be tested one level down. A site without a child gives a proxy that does not resolve,
        // which the null test below catches.
        const prs_ObjectProxy content = doc_GetFirstChild(list.GetCurrent());
        const auto object = content.GetObject();
        if (object && object->GetTypeID() == guid_PubFrameType)
            SetPubMode(0); // the copy is made of the frame, not of its text being edited
    }
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdDuplicateObjects>(
            doc_LoadCommandName(kDuplicateObjectsName), true, *m_pDocument, *m_pCursorManager,
            *m_pSelection, m_pViewContext, parentTypeText);
    });
}

bool doc_CommandController::SubmitTrackerUpdate(std::uint32_t nameId, vcw_FrameManager& frames) {
    // The command class is reached through an installed factory. When none is installed the answer
    // is false, the same as for a missing edit context, and nothing is submitted.
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    return SubmitBuilt([&] {
        // Move, resize, skew and rotate build the same update command and differ in its name
        // alone. What is changed must therefore already be in the frame manager when one of the
        // four calls is made.
        return factory->MakeTrackerUpdate(doc_LoadCommandName(nameId), *m_pDocument,
                                          *m_pCursorManager, *m_pSelection, frames);
    });
}

bool doc_CommandController::TrackerMove(vcw_FrameManager& frames) {
    return SubmitTrackerUpdate(kMoveObjectsName, frames);
}
bool doc_CommandController::TrackerResize(vcw_FrameManager& frames) {
    return SubmitTrackerUpdate(kResizeObjectName, frames);
}
bool doc_CommandController::TrackerSkew(vcw_FrameManager& frames) {
    return SubmitTrackerUpdate(kSkewObjectsName, frames);
}
bool doc_CommandController::TrackerRotate(vcw_FrameManager& frames) {
    return SubmitTrackerUpdate(kRotateObjectsName, frames);
}

bool doc_CommandController::ChangePlacementType(std::int16_t placementKind) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    // The placement kind is passed to the factory as given; no range is checked at this level.
    return SubmitBuilt([&] {
        return factory->MakeChangePlacementType(doc_LoadCommandName(kChangePlacementTypeName),
                                                *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                placementKind);
    });
}

// --- selecting ---

bool doc_CommandController::ClearSelection() {
    // Needs the selection alone, so it also works without a document or a cursor manager, where
    // HasEditContext would ask for more.
    if (!m_pSelection)
        return false;
    return SubmitBuilt([&] {
        // Undoable here, so that undo brings the selection back. As the last step of HideSelection
        // this lets undoing the macro restore both the visibility and what was selected.
        return std::make_unique<doc_cmdClearSelection>(doc_LoadCommandName(kClearSelectionName),
                                                       *m_pSelection, cmd_CommandType::ctUndoable);
    });
}

bool doc_CommandController::SubmitShowAll(std::uint32_t nameId, doc_ShowAllMode mode) {
    // The show-all calls below share this path, and the mode tells the command which objects to
    // bring back. None of them needs a selected object beforehand.
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdShowAll>(doc_LoadCommandName(nameId), *m_pDocument,
                                                *m_pCursorManager, *m_pSelection, mode);
    });
}

bool doc_CommandController::ShowAllObjects() {
    return SubmitShowAll(kShowAllObjectsName, doc_ShowAllMode::All);
}
bool doc_CommandController::ShowAllText() {
    return SubmitShowAll(kShowAllTextName, doc_ShowAllMode::TextFrames);
}
bool doc_CommandController::ShowAllTitles() {
    return SubmitShowAll(kShowAllTextName, doc_ShowAllMode::TitleTexts);
}
bool doc_CommandController::ShowAllGraphics() {
    return SubmitShowAll(kShowAllGraphicsName, doc_ShowAllMode::Graphics);
}
bool doc_CommandController::ShowAllLines() {
    return SubmitShowAll(kShowAllLinesName, doc_ShowAllMode::Lines);
}
bool doc_CommandController::ShowAllShapes() {
    return SubmitShowAll(kShowAllShapesName, doc_ShowAllMode::Shapes);
}

bool doc_CommandController::SelectObject(const typ_String& objectIdText) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    // The object is named by its id text, which goes to the factory unparsed, so a malformed id is
    // not noticed in this method.
    return SubmitBuilt([&] {
        return factory->MakeSelectObject(doc_LoadCommandName(kSelectAfterName), *m_pDocument,
                                         *m_pCursorManager, *m_pSelection, objectIdText);
    });
}

bool doc_CommandController::SelectBefore(const typ_String& firstTypeText,
                                         const typ_String& secondTypeText) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    // The document is not tested because the command does not take it; cursor manager and
    // selection are what the builder dereferences.
    if (!factory || !m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        // The factory takes the second type before the first, the reverse of this method's
        // parameters. Both are strings, so the compiler would accept them the other way round. The
        // closing 0 asks for the objects before, where SelectAfter passes 1.
        return factory->MakeSelectByZOrder(doc_LoadCommandName(kSelectBeforeName), secondTypeText,
                                           firstTypeText, *m_pCursorManager, *m_pSelection, 0);
    });
}

bool doc_CommandController::SelectAfter(const typ_String& firstTypeText,
                                        const typ_String& secondTypeText) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        // Differs from SelectBefore in the name and the closing 1; the reversed order of the two
        // types is the same.
        return factory->MakeSelectByZOrder(doc_LoadCommandName(kSelectAfterName), secondTypeText,
                                           firstTypeText, *m_pCursorManager, *m_pSelection, 1);
    });
}

bool doc_CommandController::SelectAllObjectTypes(std::int16_t kind, bool flag) {
    struct Choice {
        std::uint32_t nameId;
        std::int16_t code;
    };
    // Indexed by kind, but the codes do not follow that order: kind 1 gives name 20136 with code
    // 3, kind 2 gives 20140 with code 1, and kind 3 gives 20174 with code 2. From kind 4 on, code
    // and kind agree. A new entry belongs at the end, because inserting one would shift the kinds
    // callers already use.
    static constexpr Choice kChoices[] = {{20135, 0}, {20136, 3}, {20140, 1}, {20174, 2},
                                          {20139, 4}, {20137, 5}, {20138, 6}, {20141, 7}};
    // Has to stand before the table is read. With eight entries kind 7 is the last one accepted; 8
    // and negative kinds answer false.
    if (kind < 0 || kind >= static_cast<std::int16_t>(std::size(kChoices)))
        return false;
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    // A reference into a static table, so it stays valid for as long as the builder may need it.
    const Choice& choice = kChoices[kind];
    return SubmitBuilt([&] {
        return factory->MakeSelectAllObjectTypes(doc_LoadCommandName(choice.nameId), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, choice.code,
                                                 flag);
    });
}

// --- insertion and replacement ---

bool doc_CommandController::InsertGraphic(const typ_String& name, const typ_String& parentTypeText,
                                          const typ_String& graphicId,
                                          const typ_String& graphicName, std::int16_t graphicType,
                                          std::optional<Point2<float>> dropPoint, bool frame) {
    if (!HasEditContext())
        return false;
    // The name arrives ready-made instead of as an id: InsertResource puts the graphic's name into
    // it, and ReplaceGraphic passes the name of its own macro.
    return SubmitBuilt([&] {
        // The true stands where the inserting commands take their select flag. InsertResource and
        // ReplaceEach depend on it, since their later steps find the new graphic through the
        // selection.
        return std::make_unique<doc_cmdInsertGraphic>(
            name, true, *m_pDocument, *m_pCursorManager, *m_pSelection, m_pViewContext,
            parentTypeText, dropPoint, graphicId, graphicName, graphicType, frame);
    });
}

bool doc_CommandController::InsertResource(const typ_String& parentTypeText,
                                           const typ_String& graphicId,
                                           const typ_String& graphicName, std::int16_t graphicType,
                                           bool maximize, bool sendToBack, bool applyColorEffect,
                                           bool applyStrataEffect,
                                           std::optional<Point2<float>> dropPoint, bool frame) {
    // The loaded name may hold one %s for the graphic's name: "Insert %s" with "Star" becomes
    // "Insert Star". A name without %s is used as it is. This is a plain text replacement and not
    // printf formatting, so a percent sign inside the graphic's name does no harm, and a second %s
    // would stay in the text.
    const typ_String pattern = doc_LoadCommandName(kInsertResourceName);
    typ_String name;
    const auto at = std::string_view(pattern).find("%s");
    if (at == std::string_view::npos)
        name = pattern;
    else
        name = std::string(pattern).replace(at, 2, std::string(graphicName));
    // Ties the steps together: leaving the method without reaching Commit cancels the macro, which
    // the early returns below rely on. The scope must be opened before the first step is
    // submitted.
    MacroScope macro(*this, name);
    try {
        // Insertion comes first because the other steps work on the selection it makes. An
        // optional step has the form "not wanted, or done": with its flag off it counts as true
        // and is not run. The chain stops at the first false, so with a failed color effect
        // neither the strata effect, the maximizing nor the stacking is tried.
        const bool inserted = InsertGraphic(name, parentTypeText, graphicId, graphicName,
                                            graphicType, dropPoint, frame) &&
                              (!applyColorEffect || SetColorEffect(kInsertColorPreset)) &&
                              (!applyStrataEffect || ApplyStrataEffect()) &&
                              (!maximize || MaximizeObjects()) &&
                              (!sendToBack || SendToBack(parentTypeText));
        if (!inserted)
            return false;
    } catch (const std::exception& error) {
        // The log gets the finished name, with the graphic's name in it, so the entry tells which
        // insertion failed.
        LogFailure(name, DescribeError(error));
        return false;
    }
    return macro.Commit();
}

bool doc_CommandController::InsertTitleText(const typ_String& parentTypeText,
                                            const typ_String& text, const bool* title,
                                            const typ_String& fontName, bool fit,
                                            std::int16_t pointSize,
                                            std::optional<Point2<float>> dropPoint) {
    // A null pointer means the same as false. On this branch parentTypeText and fit are not used:
    // body text goes under the current layer, and the two closing false values switch off
    // maximizing and sending to the back.
    if (!title || !*title)
        return InsertBodyText(text, fontName, pointSize, dropPoint, false, false);
    return InsertTitleText2(parentTypeText, text, fontName, fit, pointSize, dropPoint);
}

bool doc_CommandController::InsertTitleText2(const typ_String& parentTypeText,
                                             const typ_String& text, const typ_String& fontName,
                                             bool fit, std::int16_t pointSize,
                                             std::optional<Point2<float>> dropPoint) {
    if (!HasEditContext())
        return false;
    // The parent kind comes from the caller here, while InsertBodyText fixes it to the layer type.
    // A missing drop point goes on as an empty optional.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdInsertText>(doc_LoadCommandName(kInsertTitleTextName), true,
                                                   *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                   m_pViewContext, parentTypeText, dropPoint, text,
                                                   fontName, fit, pointSize);
    });
}

bool doc_CommandController::InsertDoubleArcText(const typ_String& parentTypeText,
                                                const typ_String& text, const typ_String& fontName,
                                                bool fit, std::int16_t pointSize,
                                                std::optional<Point2<float>> dropPoint) {
    if (!HasEditContext())
        return false;
    // Takes the same arguments as InsertTitleText2 and differs in the command class and its name,
    // so a change to the title's parameters usually concerns both.
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdInsertDoubleArcText>(
            doc_LoadCommandName(kInsertDoubleArcTextName), true, *m_pDocument, *m_pCursorManager,
            *m_pSelection, m_pViewContext, parentTypeText, dropPoint, text, fontName, fit,
            pointSize);
    });
}

bool doc_CommandController::InsertBodyText(const typ_String& text, const typ_String& fontName,
                                           std::int16_t pointSize,
                                           std::optional<Point2<float>> dropPoint, bool maximize,
                                           bool sendToBack) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    // The view context is tested separately because MakeInsert gets it by reference. The graphic
    // and title insertions pass the pointer itself and go without this test.
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    // Held in a local so that the insertion and the later SendToBack address the same kind of
    // parent. The steps capture it by reference, which works because RunMacro runs them before
    // this method returns.
    const typ_String layerType = guid_LayerType.GetString();
    // The macro is opened even when neither option is set; the two optional steps then answer true
    // without submitting anything. Insertion must stay first, since maximizing and stacking act on
    // the selected new text.
    return RunMacro(kInsertBodyTextName,
                    {[&] {
                         return SubmitBuilt([&] {
                             return factory->MakeInsert(doc_LoadCommandName(kInsertBodyTextName),
                                                        true, *m_pDocument, *m_pCursorManager,
                                                        *m_pSelection, *m_pViewContext, layerType,
                                                        dropPoint, text, fontName, pointSize);
                         });
                     },
                     [&] { return !maximize || MaximizeObjects(); },
                     [&] { return !sendToBack || SendToBack(layerType); }});
}

std::int32_t doc_CommandController::ImportGraphic(const typ_String& name, std::int32_t /*ignored*/,
                                                  const typ_String& path, std::int32_t option1,
                                                  std::int32_t option2) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !HasEditContext() || !m_pViewContext)
        return -1;
    std::int32_t result = -1; // the import writes its code when it runs
    bool submitted = false;
    try {
        // The true before the result pointer stands where ImportInPlace passes its checkExtension
        // argument, so this path asks for the extension check in every case. The command gets the
        // address of the local result and fills it while Submit runs it.
        auto command =
            factory->MakeImportGraphic(name, true, *m_pDocument, *m_pCursorManager, *m_pSelection,
                                       *m_pViewContext, path, option1, option2, true, &result);
        if (!command)
            return -1;
        submitted = Submit(std::move(command));
    } catch (const std::exception&) {
        submitted = false; // a failed import throws after writing its code
    }
    // A code written by the command outranks the fate of the submission, because a failing import
    // writes its code and then throws. If it writes 3 and throws, submitted is false but the
    // answer is 3. With result still at -1, an accepted submission gives 0 and a refused or
    // throwing one gives -1.
    if (result != -1)
        return result;
    return submitted ? 0 : -1;
}

bool doc_CommandController::ReplaceEach(std::uint32_t nameId, const std::function<bool()>& insert) {
    // Replaces each selected object by what insert creates: the new objects move to the old one's
    // layer, take over its stacking index and compatible properties, and the old object is
    // deleted. The callback must leave its new objects selected, because the following steps pick
    // them up from there. False is answered for a missing context, for working selections that
    // cannot be made, or after an exception.
    if (!HasEditContext() || !m_pViewContext)
        return false;
    MacroScope macro(*this, doc_LoadCommandName(nameId));
    try {
        // Two working selections: step receives the new objects of the current round, collected
        // gathers those of the whole loop for the final selection.
        vcw_Selection* collected = nullptr;
        vcw_Selection* step = nullptr;
        // The pointers are tested as well as the results, because CreateSelection reports that its
        // command was submitted, while the pointer is filled when that command runs.
        if (!CreateSelection(collected) || !CreateSelection(step) || !collected || !step)
            return false;
        // The loop walks a clone because insert changes the live selection in the first round;
        // iterating over that one would lead to the new objects instead of the remaining old ones.
        const std::unique_ptr<vcw_Selection> old = m_pSelection->Clone();
        prs_PersistentObjectIterator list;
        old->GetIterator(list);
        for (list.First(); !list.IsDone(); list.Next()) {
            const prs_ObjectProxy site = list.GetCurrent();
            const prs_ObjectProxy layer = doc_GetFirstParent(site);
            const auto layerObject = layer.GetObject();
            const auto siteObject = site.GetObject();
            // An object without a resolvable parent, or one that no longer resolves itself, is
            // left in place and the loop goes on with the next.
            if (!layerObject || !siteObject)
                continue;
            // Read before the insertion, which may add children to the same layer and shift the
            // old object's index. A negative value means that the layer does not list the object,
            // so there is no place to hand on.
            const std::int16_t position = doc_GetChildIndex(layer, site);
            if (position < 0)
                continue;
            // Kept in a local from before the insertion, so the old object's properties are at
            // hand when the new ones receive them. The whole group is taken; which properties fit
            // is left to the copying command.
            const xtp_PropertyGroup placement = siteObject->GetPropertyGroup();
            // The steps' own results are not looked at: a step that fails while the macro runs
            // makes the framework undo the steps that ran.
            insert();
            // Has to follow the insertion directly, while the new objects are what is selected.
            // The z-order and property steps below then use step rather than the live selection.
            GetSelection(*step);
            AppendSelection(*step, *collected);
            MoveObjectsInSelection("", layer, nullptr);
            // Runs while the old object is still in the layer, so the new one takes its index and
            // pushes it up. With A, B, C and B being replaced, position is 1: placing N there
            // gives A, N, B, C, and deleting B leaves A, N, C.
            SetSelectionLayerZOrder(*step, position);
            CopyCompatibleProperties(*step, placement);
            // The old object goes last, after its index and properties have been handed on.
            DeleteObjects(site);
        }
        // Done once after the loop, so that the new objects of all rounds end up selected together
        // and not just those of the last one.
        SetSelection(*collected);
    } catch (const std::exception& error) {
        LogFailure(doc_LoadCommandName(nameId), DescribeError(error));
        return false;
    }
    macro.Commit();
    return true;
}

bool doc_CommandController::ReplaceGraphic(const typ_String& graphicId,
                                           const typ_String& graphicName,
                                           std::int16_t graphicType) {
    const typ_String layerType = guid_LayerType.GetString();
    const typ_String name = doc_LoadCommandName(kReplaceGraphicName);
    // No drop point is passed, because the properties copied from the old object decide where the
    // new graphic lies. The inner insertion carries the same name as the macro around it.
    return ReplaceEach(kReplaceGraphicName, [&] {
        return InsertGraphic(name, layerType, graphicId, graphicName, graphicType, std::nullopt,
                             false);
    });
}

bool doc_CommandController::PasteObjectInto(clp_DataTransfer& transfer, std::int32_t option1,
                                            std::int32_t option2) {
    // The paste runs once per replaced object, so with two objects selected the transfer is read
    // twice and each of them gets its own copy. The null last argument means that no point is
    // given for the paste.
    return ReplaceEach(kPasteObjectIntoName,
                       [&] { return PasteObjects(transfer, option1, option2, nullptr); });
}

// --- selection building ---

bool doc_CommandController::SubmitStep(const Maker& make) {
    // The building steps report that a command was made and submitted without an exception; what
    // Submit itself answers is dropped. Exceptions end here as false and are not logged, so a
    // caller that needs the reason has to look elsewhere.
    try {
        auto command = make();
        // Factories may answer null when they cannot make a command, and that is kept away from
        // Submit.
        if (!command)
            return false;
        Submit(std::move(command));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool doc_CommandController::CreateSelection(vcw_Selection*& out) {
    // The caller's pointer is bound by reference and set by the command when it runs, not when it
    // is built. It should start as null, so that a run that did nothing can be recognized, as
    // ReplaceEach does.
    return SubmitStep([&] { return std::make_unique<doc_cmdCreateSelection>(out); });
}

bool doc_CommandController::GetSelection(vcw_Selection& target) {
    // Reads the selection through the view context, which the command takes by reference;
    // m_pSelection is not used here.
    if (!m_pViewContext)
        return false;
    return SubmitStep(
        [&] { return std::make_unique<doc_cmdGetSelection>(*m_pViewContext, target); });
}

bool doc_CommandController::AppendSelection(vcw_Selection& source, vcw_Selection& target) {
    // Source first, target second: both have the same type, so a swapped call would compile and
    // add to the wrong selection.
    return SubmitStep(
        [&] { return std::make_unique<doc_cmdAppendSelectionToSelection>(source, target); });
}

bool doc_CommandController::SetSelection(vcw_Selection& selection) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    // Goes through the view context and is undoable, so in a macro such as ReplaceEach the final
    // change of selection is taken back along with the other steps.
    return SubmitStep([&] {
        return factory->MakeSetSelection(*m_pViewContext, selection, cmd_CommandType::ctUndoable);
    });
}

bool doc_CommandController::SetSelectionLayerZOrder(vcw_Selection& selection, std::int16_t index) {
    if (!m_pDocument)
        return false;
    return SubmitStep([&] {
        return std::make_unique<doc_cmdSetSelectionLayerZOrder>(*m_pDocument, selection, 4, index);
    });
}

bool doc_CommandController::MoveObjectsInSelection(const typ_String& /*ignoredName*/,
                                                   const prs_ObjectProxy& target,
                                                   vcw_Selection* /*ignoredSelection*/) {
    // The ignored parameters have no effect: the command gets an empty name and works on
    // m_pSelection, which is why ReplaceEach can pass an empty string and null. Objects to be
    // moved must therefore be selected at the time of the call.
    if (!m_pDocument || !m_pSelection)
        return false;
    return SubmitStep([&] {
        // The true is the front flag of the moving commands: the objects go to index 0 of the
        // target instead of its end. ReplaceEach then sets their final index in a step of its own.
        return std::make_unique<doc_cmdMoveObjectsInSelection>("", *m_pDocument, true,
                                                               *m_pSelection, target);
    });
}

bool doc_CommandController::DeleteObjects(const prs_ObjectProxy& object) {
    if (!HasEditContext())
        return false;
    return SubmitStep([&] {
        auto command = std::make_unique<doc_cmdDeleteObjects>("", *m_pDocument, *m_pCursorManager,
                                                              *m_pSelection, m_pViewContext);
        // Names the object to delete before the command is submitted. The selection is passed to
        // the constructor too, but in ReplaceEach it holds the new objects at this point, so the
        // target has to be given explicitly.
        command->AddObject(object);
        return command;
    });
}

bool doc_CommandController::CopyCompatibleProperties(vcw_Selection& selection,
                                                     const xtp_PropertyGroup& group) {
    if (!m_pDocument)
        return false;
    // Both selection and group are captured by reference and belong to the caller; the command is
    // built and submitted before this call returns.
    return SubmitStep([&] {
        return std::make_unique<doc_cmdCopyCompatibleProperties>(*m_pDocument, selection, group);
    });
}

// --- importing in place of the selected object ---

bool doc_CommandController::ImportInPlace(const typ_String& name, const typ_String& path,
                                          bool checkExtension, std::int32_t* result, bool fit) {
    // Puts an imported picture where the first selected object was: its placement and stacking
    // index are noted, the selection is deleted, the import runs, and the noted values are set on
    // the new graphic. With fit the picture is first fitted into the old frame. A return at this
    // first test leaves the caller's result untouched, because the report below does not exist
    // yet.
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    std::int32_t code = -1;
    // Declared before the macro, so the caller gets the code after the macro ended or cancelled.
    struct CodeReport {
        std::int32_t* out;
        // A reference, so the destructor hands out the code as it stands at the end and not the -1
        // it started with.
        const std::int32_t& code;
        ~CodeReport() {
            // The caller may pass null when the code is of no interest.
            if (out)
                *out = code;
        }
    } report{result, code};
    MacroScope macro(*this, name);
    try {
        prs_PersistentObjectIterator list;
        m_pSelection->GetIterator(list);
        list.First();
        // An empty selection gives no place to import to. The scope then cancels the macro, and
        // the caller finds -1 as the code.
        if (list.IsDone())
            return false;
        const prs_ObjectProxy site = list.GetCurrent();
        const prs_ObjectProxy layer = doc_GetFirstParent(site);
        // A site that is not found among its parent's children has a negative index, which is
        // raised to 0 so that the final reordering gets a usable target.
        const std::int16_t position = std::max<std::int16_t>(doc_GetChildIndex(layer, site), 0);
        const auto siteObject = site.GetObject();
        if (!siteObject)
            return false;
        // Takes over these five properties alone, where ReplaceEach hands on the old object's
        // whole group. They are read before the deletion below. A property the old object lacks is
        // left out of the group, so the import's own value stays.
        xtp_PropertyGroup group;
        for (const typ_String* key :
             {&pk_xpos, &pk_ypos, &pk_width, &pk_height, &pk_rotationangle}) {
            xtp_Property property;
            if (siteObject->GetPropertyGroup().GetProperty(*key, property))
                group.AddProperty(property);
        }

        // Comes after the placement has been noted and before the import, so the new graphic is
        // what the later steps find selected.
        if (!DeleteSelection())
            return false;
        // The command writes its code through the pointer while Submit runs it. The first true is
        // the select flag that the property and stacking steps below depend on.
        auto import =
            factory->MakeImportGraphic(name, true, *m_pDocument, *m_pCursorManager, *m_pSelection,
                                       *m_pViewContext, path, 1, 1, checkExtension, &code);
        if (!import) {
            LogFailure(name, "no import command was built");
            return false;
        }
        // The result is not tested here: an import that fails throws after writing its code, which
        // leads to the handler below, and the code still reaches the caller through the report.
        Submit(std::move(import));

        if (fit) {
            imk_FileInfo info;
            bool known = false;
            // The size is read from the file itself, independently of the import command. A
            // failure is caught here so that it cannot cancel the macro after a successful import.
            try {
                info = imk_ReadFileInfo(std::string(path));
                known = true;
            } catch (const std::exception&) {
                // an unreadable file keeps the frame as it is
            }
            std::int32_t x = 0, y = 0, width = 0, height = 0;
            xtp_Property value;
            auto read = [&](const typ_String& key, std::int32_t& out) {
                // The comma expression turns the call of GetLong, which fills out, into true. A
                // missing property ends the expression before that, and out keeps its 0.
                return group.GetProperty(key, value) && (value.GetQuantity().GetLong(out), true);
            };
            // Fitting needs the picture's size and the complete old frame. If one of these is
            // missing, the group goes on unchanged and the graphic gets the old values as they
            // were.
            if (known && read(pk_xpos, x) && read(pk_ypos, y) && read(pk_width, width) &&
                read(pk_height, height)) {
                // The frame is passed as edges: x 100, y 50, width 300 and height 200 become 100,
                // 50, 400, 250. The lines below turn the fitted edges back into position and size.
                // The rotation angle in the group is not touched.
                const doc_RectI fitted =
                    doc_FitPictureIntoFrame(info.width, info.height, {x, y, x + width, y + height});
                group.SetQuantity(pk_xpos, xtp_Quantity(fitted.left));
                group.SetQuantity(pk_ypos, xtp_Quantity(fitted.top));
                group.SetQuantity(pk_width, xtp_Quantity(fitted.right - fitted.left));
                group.SetQuantity(pk_height, xtp_Quantity(fitted.bottom - fitted.top));
            }
        }

        auto place = std::make_unique<doc_cmdSetPropertyForSelection>(
            name, *m_pDocument, *m_pSelection, *m_pCursorManager, group);
        place->SetSearch(false); // the group goes straight to the new, selected graphic
        Submit(std::move(place));
        // Runs last because it restores the index noted before the deletion. With A, B, C and B
        // replaced, position is 1; A and C remain, and placing the new graphic at index 1 gives A,
        // N, C. It works on the selected graphic under the current layer.
        Submit(std::make_unique<doc_cmdChangeObjectZOrder>(
            name, *m_pDocument, *m_pCursorManager, guid_LayerType.GetString(), *m_pSelection,
            doc_cmdChangeObjectZOrder::ToIndex, position));
        return macro.Commit(); // a failing run cancels the macro through the scope
    } catch (const std::exception& error) {
        LogFailure(name, DescribeError(error));
        return false;
    }
}

bool doc_CommandController::ImportGraphicAt(const typ_String& name, const typ_String& path,
                                            bool checkExtension, std::int32_t* result) {
    // Without fit the new graphic gets the old width and height unchanged, whatever the
    // proportions of the picture.
    return ImportInPlace(name, path, checkExtension, result, false);
}

bool doc_CommandController::ImportGraphicInto(const typ_String& name, const typ_String& path,
                                              bool checkExtension, std::int32_t* result) {
    // With fit the old frame serves as the bounds, and the new size comes from the picture's own
    // dimensions; a file whose size cannot be read is treated as in ImportGraphicAt.
    return ImportInPlace(name, path, checkExtension, result, true);
}
