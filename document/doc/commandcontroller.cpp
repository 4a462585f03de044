#include "document/doc/commandcontroller.h"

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
#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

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

namespace {

// The command names' string ids.
constexpr std::uint32_t kSaveProjectName = 20014;
constexpr std::uint32_t kCloseProjectName = 20018;
constexpr std::uint32_t kCutObjectsName = 20026;
constexpr std::uint32_t kCopyObjectsName = 20027;
constexpr std::uint32_t kPasteObjectsName = 20028;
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

constexpr std::uint32_t kMoveObjectsName = 20007;
constexpr std::uint32_t kWordWrapName = 20015;
constexpr std::uint32_t kHorizontalStretchingName = 20016;
constexpr std::uint32_t kEditTextName = 20033;
constexpr std::uint32_t kSelectAfterName = 20034;
constexpr std::uint32_t kClearSelectionName = 20036;
constexpr std::uint32_t kSelectBeforeName = 20039;
constexpr std::uint32_t kAlignVerticallyName = 20040;
constexpr std::uint32_t kMakeOriginalSizeName = 20043;
constexpr std::uint32_t kMaximizeObjectsName = 20046;
constexpr std::uint32_t kAlignHorizontallyName = 20047;
constexpr std::uint32_t kGroupObjectsName = 20048;
constexpr std::uint32_t kUngroupObjectsName = 20049;
constexpr std::uint32_t kObjectCenterBothName = 20050;
constexpr std::uint32_t kResizeObjectName = 20052;
constexpr std::uint32_t kRotateObjectsName = 20053;
constexpr std::uint32_t kSkewObjectsName = 20054;
constexpr std::uint32_t kColorEffectName = 20056;
constexpr std::uint32_t kDuplicateObjectsName = 20059;
constexpr std::uint32_t kSendToBackName = 20061;
constexpr std::uint32_t kBringToFrontName = 20062;
constexpr std::uint32_t kBringForwardName = 20063;
constexpr std::uint32_t kSendBackwardName = 20064;
constexpr std::uint32_t kObjectCenterHorizontallyName = 20066;
constexpr std::uint32_t kObjectCenterVerticallyName = 20067;
constexpr std::uint32_t kHideSelectionName = 20070;
constexpr std::uint32_t kShowAllObjectsName = 20071;
constexpr std::uint32_t kShowAllGraphicsName = 20072;
constexpr std::uint32_t kShowAllLinesName = 20073;
constexpr std::uint32_t kShowAllShapesName = 20074;
constexpr std::uint32_t kShowAllTextName = 20075;
constexpr std::uint32_t kSpecialEffectName = 20076;
constexpr std::uint32_t kCustomColorEffectName = 20084;
constexpr std::uint32_t kResetRasterSettingsName = 20089;
constexpr std::uint32_t kSetFrameToTextName = 20116;
constexpr std::uint32_t kFitTextToFrameName = 20117;
constexpr std::uint32_t kFontPointSizeName = 20119;
constexpr std::uint32_t kStrataEffectName = 20126;
constexpr std::uint32_t kChangePlacementTypeName = 20129;
constexpr std::uint32_t kSetTextFormatName = 20164;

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
constexpr std::uint32_t kFillSiteName = 20178;

constexpr std::uint32_t kPasteObjectIntoName = 20029;
constexpr std::uint32_t kReplaceGraphicName = 20032;
constexpr std::uint32_t kInsertResourceName = 20060;
constexpr std::uint32_t kInsertDoubleArcTextName = 20068;
constexpr std::uint32_t kInsertTitleTextName = 20125;
constexpr std::uint32_t kInsertBodyTextName = 20131;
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
constexpr std::uint32_t kSetLeftMarginName = 20167;
constexpr std::uint32_t kSetRightMarginName = 20168;
constexpr std::uint32_t kSetTopMarginName = 20169;
constexpr std::uint32_t kSetBottomMarginName = 20170;

// The colour preset an inserted resource gets when asked for its colour effect.
constexpr const char* kInsertColorPreset = "6571ff26-c1a5-11d2-b40d-00105a272d2a";

} // namespace

typ_String doc_LoadCommandName(std::uint32_t id) {
    typ_String name;
    typ_LoadString(name, id);
    return name;
}

doc_RectI doc_FitPictureIntoFrame(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                  const doc_RectI& frame) {
    const std::int64_t frameWidth = std::int64_t(frame.right) - frame.left;
    const std::int64_t frameHeight = std::int64_t(frame.bottom) - frame.top;
    if (pictureWidth <= 0 || pictureHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return frame;
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float frameAspect = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
    if (std::fabs(aspect - frameAspect) <= 0.0001f)
        return frame;
    std::int64_t height = static_cast<std::int64_t>(static_cast<float>(frameWidth) / aspect);
    std::int64_t width = frameWidth;
    if (height > frameHeight) {
        height = frameHeight;
        width = static_cast<std::int64_t>(static_cast<float>(frameHeight) * aspect);
    }
    const std::int64_t dx = (std::int64_t(frame.left) + frame.right) / 2 - width / 2;
    const std::int64_t dy = (std::int64_t(frame.top) + frame.bottom) / 2 - height / 2;
    return {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
            static_cast<std::int32_t>(dx + width), static_cast<std::int32_t>(dy + height)};
}

void doc_CommandController::Attach(vcw_ViewContext& view) {
    m_pViewContext = &view;
    RefreshContext();
}

void doc_CommandController::RefreshContext() {
    if (!m_pViewContext)
        return;
    m_pDocument = m_pViewContext->GetDocument();
    m_pCursorManager = m_pViewContext->GetCursorManager();
    m_pSelection = &m_pViewContext->GetSelection();
}

doc_CommandController::MacroScope::MacroScope(doc_CommandController& controller, typ_String name)
    : m_controller(controller) {
    controller.BeginMacro(std::move(name));
}

doc_CommandController::MacroScope::~MacroScope() {
    if (!m_closed)
        m_controller.CancelMacro(); // the queued steps never run
}

bool doc_CommandController::MacroScope::Commit() {
    const bool ended = m_controller.EndMacro();
    m_closed = true;
    return ended;
}

void doc_CommandController::LogFailure(std::string_view what, std::string_view why) {
    std::string line = "doc_CommandController - " + std::string(what) + " failed";
    if (!why.empty())
        line += ": " + std::string(why);
    dia_DiagnosticLogger::Instance().Log(line, 5);
}

std::string doc_CommandController::DescribeError(const std::exception& error) {
    // exc_Exception answers its location from what(); the message says what went wrong.
    if (const auto* own = dynamic_cast<const exc_Exception*>(&error))
        return std::string(own->GetLocation()) + ": " + own->GetMessage();
    return error.what();
}

bool doc_CommandController::SubmitSafely(std::unique_ptr<cmd_AbstractCommand> command) {
    try {
        return Submit(std::move(command));
    } catch (const std::exception&) {
        return false; // the caller learns of the failure from false; the command logged it
    }
}

bool doc_CommandController::SubmitBuilt(const Maker& make) {
    typ_String name;
    try {
        auto command = make();
        if (!command) {
            LogFailure("no command was built", "");
            return false;
        }
        name = command->GetName();
        return Submit(std::move(command)); // the framework owns it from here, even when it throws
    } catch (const std::exception& error) {
        LogFailure(name.empty() ? "building a command" : name, DescribeError(error));
        return false;
    }
}

bool doc_CommandController::RunMacro(std::uint32_t nameId, std::initializer_list<Step> steps) {
    MacroScope macro(*this, doc_LoadCommandName(nameId));
    try {
        for (const auto& step : steps) {
            if (!step())
                return false;
        }
    } catch (const std::exception& error) {
        LogFailure(doc_LoadCommandName(nameId), DescribeError(error));
        return false;
    }
    return macro.Commit();
}

// --- import and export ---

bool doc_CommandController::ExportGraphic(const typ_String& name, const typ_String& path,
                                          std::int32_t value1, std::int32_t value2,
                                          std::int32_t value3) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportGraphic(name, path, *m_pViewContext, value1, value2, value3);
    });
}

// --- the clipboard ---

bool doc_CommandController::DeleteSelection() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdDeleteObjectsForSelection>(
            doc_LoadCommandName(kDeleteObjectsName), *m_pDocument, *m_pCursorManager, *m_pSelection,
            m_pViewContext);
    });
}

bool doc_CommandController::SubmitPaste(std::uint32_t nameId, clp_DataTransfer& transfer,
                                        std::int32_t option1, std::int32_t option2,
                                        clp_DataObject* data,
                                        std::optional<Point2<float>> dropPoint) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakePasteObjects(doc_LoadCommandName(nameId), true, *m_pDocument,
                                         *m_pCursorManager, *m_pSelection, transfer, data,
                                         *m_pViewContext, dropPoint, option1, option2);
    });
}

bool doc_CommandController::PasteObjects(clp_DataTransfer& transfer, std::int32_t option1,
                                         std::int32_t option2, clp_DataObject* data) {
    return SubmitPaste(kPasteObjectsName, transfer, option1, option2, data, std::nullopt);
}

bool doc_CommandController::DropObjects(clp_DataTransfer& transfer, std::int32_t option1,
                                        std::int32_t option2, clp_DataObject* data,
                                        std::int32_t /*ignored*/, Point2<float> dropPoint) {
    return SubmitPaste(kDropName, transfer, option1, option2, data, dropPoint);
}

bool doc_CommandController::CopyObjects(clp_DataTransfer& transfer) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pDocument || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeCopyObjects(doc_LoadCommandName(kCopyObjectsName), *m_pDocument,
                                        *m_pSelection, transfer);
    });
}

bool doc_CommandController::CutObjects(clp_DataTransfer& transfer) {
    return RunMacro(kCutObjectsName,
                    {[&] { return CopyObjects(transfer); }, [&] { return DeleteSelection(); }});
}

bool doc_CommandController::PasteText(clp_DataTransfer& transfer, clp_DataObject* data) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakePastePubText(doc_LoadCommandName(kPasteObjectsName), *m_pViewContext,
                                         transfer, data);
    });
}

bool doc_CommandController::CopyText(clp_DataTransfer& transfer) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeCopyPubText(doc_LoadCommandName(kCopyObjectsName), *m_pViewContext,
                                        transfer);
    });
}

bool doc_CommandController::CutText(clp_DataTransfer& transfer) {
    return RunMacro(kCutObjectsName,
                    {[&] { return CopyText(transfer); }, [&] { return DeleteText(); }});
}

bool doc_CommandController::Cut(clp_DataTransfer& transfer) {
    bool textMode = false;
    IsTextModeSelection(textMode);
    return textMode ? CutText(transfer) : CutObjects(transfer);
}

bool doc_CommandController::Copy(clp_DataTransfer& transfer) {
    bool textMode = false;
    IsTextModeSelection(textMode);
    return textMode ? CopyText(transfer) : CopyObjects(transfer);
}

bool doc_CommandController::Paste(clp_DataTransfer& transfer, std::int32_t option1,
                                  std::int32_t option2, clp_DataObject* data) {
    bool textMode = false;
    IsTextModeSelection(textMode);
    return textMode ? PasteText(transfer, data) : PasteObjects(transfer, option1, option2, data);
}

bool doc_CommandController::IsTextModeSelection(bool& textMode) const {
    textMode = false;
    if (!m_pSelection)
        return false;
    prs_PersistentObjectIterator list;
    m_pSelection->GetIterator(list);
    if (!doc_IteratorHasTextFrame(list))
        return false;
    list.First();
    textMode = !list.IsDone() && doc_IsTextFramePlacement3(list.GetCurrent());
    return true;
}

// --- documents and files ---

bool doc_CommandController::DuplicateDocument(doc_DocDocument& source,
                                              const flt_FilterProxy& filter,
                                              flt_DocumentSlot& out) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentDuplicate>(
            doc_LoadCommandName(kDocumentDuplicateName), source, out, filter);
    });
}

bool doc_CommandController::CreateBlankDocument(doc_DocDocument& source,
                                                const flt_FilterProxy& filter,
                                                flt_DocumentSlot& out) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentCreateBlank>(
            doc_LoadCommandName(kCreateBlankDocumentName), source, out, filter);
    });
}

bool doc_CommandController::SetNewDocument(doc_IRuntimeDocContainer& container,
                                           doc_DocDocument* const* documentAddress,
                                           const typ_String& path, bool destroyPrevious) {
    if (!m_pViewContext)
        return false;
    const bool submitted = SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetNewDocument>(doc_LoadCommandName(kSetNewDocumentName),
                                                       documentAddress, container, *m_pViewContext,
                                                       path, destroyPrevious);
    });
    RefreshContext();
    return submitted;
}

bool doc_CommandController::CloseDocument(flt_DocumentSlot& document,
                                          const flt_FilterProxy& filter) {
    // Closing the controller's own document must not leave its pointers on the deleted model.
    const flt_SlotChangedHook forget = [this, closing = document.get()](doc_DocDocument*) {
        if (closing && closing == m_pDocument) {
            m_pDocument = nullptr;
            m_pCursorManager = nullptr;
        }
    };
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentClose>(doc_LoadCommandName(kCloseProjectName),
                                                      filter, document, m_pViewContext, forget);
    });
}

bool doc_CommandController::SaveDocument(doc_DocDocument& document, const flt_FilterProxy& filter,
                                         const typ_String& path, const typ_String& packFolder,
                                         const typ_String& packName) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentSave>(doc_LoadCommandName(kSaveProjectName),
                                                     document, filter, path, packFolder, packName,
                                                     m_pSelection);
    });
}

bool doc_CommandController::OpenDocument(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                                         const typ_String& path, std::int32_t mode,
                                         const tpl_Data* options, bool linkedGraphics) {
    return SubmitOpen(out, filter, path, mode, options, linkedGraphics, {});
}

bool doc_CommandController::SubmitOpen(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                                       const typ_String& path, std::int32_t mode,
                                       const tpl_Data* options, bool linkedGraphics,
                                       flt_SlotChangedHook changed) {
    return SubmitBuilt([&] {
        return std::make_unique<flt_cmdDocumentOpen>(doc_LoadCommandName(kOpenDocumentName), out,
                                                     filter, path, mode, options, linkedGraphics,
                                                     std::move(changed));
    });
}

bool doc_CommandController::SaveDocumentAs(doc_IRuntimeDocContainer& container,
                                           flt_DocumentSlot& document,
                                           const flt_FilterProxy& filter, const typ_String& path,
                                           bool switchDocument) {
    doc_DocDocument* old = document.get();
    if (!old)
        return false;
    flt_DocumentSlot duplicate;
    doc_DocDocument* copy = nullptr; // read by the switch when it runs
    const bool saved =
        RunMacro(kSaveAsName,
                 {[&] {
                      const bool made = DuplicateDocument(*old, filter, duplicate) && duplicate;
                      copy = duplicate.get();
                      return made;
                  },
                  [&] { return !switchDocument || SetNewDocument(container, &copy, path, false); },
                  [&] { return SaveDocument(*copy, filter, path, "", ""); },
                  [&] { return !switchDocument || CloseDocument(document, filter); }});

    if (saved && switchDocument) {
        assert(!document && "the old document was closed by the macro");
        document = std::move(duplicate);
    } else if (!saved && switchDocument) {
        // The macro may have put the copy into the view before it failed: put the old document
        // back before the copy goes.
        if (!document)
            document = std::move(duplicate);
        doc_DocDocument* restore = document.get();
        if (m_pViewContext && m_pViewContext->GetDocument() != restore)
            SetNewDocument(container, &restore, path, false);
    }
    duplicate.reset();
    RefreshContext();
    return saved;
}

bool doc_CommandController::RevertDocument(doc_IRuntimeDocContainer& container,
                                           flt_DocumentSlot& document,
                                           const flt_FilterProxy& filter, const typ_String& path,
                                           std::int32_t mode, bool linkedGraphics) {
    doc_DocDocument* old = document.get();
    if (!old)
        return false;
    flt_DocumentSlot duplicate;
    flt_DocumentSlot reopened;
    doc_DocDocument* reopenedDocument = nullptr; // filled when the open runs
    const flt_SlotChangedHook opened = [&](doc_DocDocument* now) { reopenedDocument = now; };
    // The closed document is gone by the time the reopened one is handed over, so the container
    // is never asked to destroy the document it held.
    const bool reverted = RunMacro(
        kRevertDocumentName,
        {[&] { return DuplicateDocument(*old, filter, duplicate) && duplicate; },
         [&] { return CloseDocument(document, filter); },
         [&] { return SubmitOpen(reopened, filter, path, mode, nullptr, linkedGraphics, opened); },
         [&] { return SetNewDocument(container, &reopenedDocument, path, false); }});

    if (reverted) {
        document = std::move(reopened);
    } else if (document.get() != old) {
        // The project was closed: its copy as it was before the revert takes its place.
        doc_DocDocument* restore = duplicate.get();
        SetNewDocument(container, &restore, "", false);
        reopened.reset();
        document = std::move(duplicate);
    }
    duplicate.reset();
    RefreshContext();
    return reverted;
}

bool doc_CommandController::ExportAsHtml(doc_DocDocument& document, const flt_FilterProxy& filter,
                                         const typ_String& path, const typ_String& secondText) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportHtml(doc_LoadCommandName(kExportAsHtmlName), document, filter,
                                       path, secondText, *m_pViewContext);
    });
}

bool doc_CommandController::ExportAsGif(doc_DocDocument& document, const typ_String& path) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeExportDocumentAsGif(doc_LoadCommandName(kExportAsGifName), path,
                                                document);
    });
}

// --- object properties ---

bool doc_CommandController::SetPropertyForSelection(std::uint32_t nameId,
                                                    const xtp_Property& property) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetPropertyForSelection>(
            doc_LoadCommandName(nameId), *m_pDocument, *m_pSelection, *m_pCursorManager, property);
    });
}

bool doc_CommandController::SetProperties(std::uint32_t nameId, const prs_ObjectProxy& object,
                                          const xtp_Property& property) {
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
    return SetPropertyForSelection(nameId, xtp_Property(key, std::move(value)));
}

// clang-format off
bool doc_CommandController::SetShapeEffect(const typ_String& v) { return SetSelectionValue(kSetShapeEffectName, pk_shapeeffectid, xtp_Quantity(v)); }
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
bool doc_CommandController::SetPointSize(std::int16_t v) { return SetSelectionValue(kFontPointSizeName, pk_pointsize, xtp_Quantity(v)); }
bool doc_CommandController::SetWordWrap(bool v) { return SetSelectionValue(kWordWrapName, pk_wordwrap, xtp_Quantity(v)); }
bool doc_CommandController::SetBold(bool v) { return SetSelectionValue(kSetBoldName, pk_bold, xtp_Quantity(v)); }
bool doc_CommandController::SetItalic(bool v) { return SetSelectionValue(kSetItalicName, pk_italic, xtp_Quantity(v)); }
bool doc_CommandController::SetUnderline(bool v) { return SetSelectionValue(kSetUnderlineName, pk_underline, xtp_Quantity(v)); }
bool doc_CommandController::SetCharacterSpacing(std::int16_t v) { return SetSelectionValue(kSetCharacterSpacingName, pk_extraletterspacing, xtp_Quantity(v)); }
bool doc_CommandController::SetLineSpacing(std::int16_t v) { return SetSelectionValue(kSetLineSpacingName, pk_extralinespacing, xtp_Quantity(v)); }
bool doc_CommandController::SetLeftMargin(std::int32_t v) { return SetSelectionValue(kSetLeftMarginName, pk_leftmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetRightMargin(std::int32_t v) { return SetSelectionValue(kSetRightMarginName, pk_rightmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetTopMargin(std::int32_t v) { return SetSelectionValue(kSetTopMarginName, pk_topmargin, xtp_Quantity(v)); }
bool doc_CommandController::SetBottomMargin(std::int32_t v) { return SetSelectionValue(kSetBottomMarginName, pk_bottommargin, xtp_Quantity(v)); }
bool doc_CommandController::SetHorizontalStretching(bool v) { return SetSelectionValue(kHorizontalStretchingName, pk_horizontalstretching, xtp_Quantity(v)); }
// clang-format on

bool doc_CommandController::SetFitLetterToFrame(bool value) {
    return SetSelectionValue(value ? kFitTextToFrameName : kSetFrameToTextName, pk_fitlettertoframe,
                             xtp_Quantity(value));
}

bool doc_CommandController::ResetRasterSettings() {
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
                                             SetPointSize(value);
                                             return true;
                                         }});
}

bool doc_CommandController::HideSelection() {
    return RunMacro(
        kHideSelectionName,
        {[&] { return SetSelectionValue(kHideSelectionName, pk_visible, xtp_Quantity(false)); },
         [&] { return ClearSelection(); }});
}

// --- effects ---

bool doc_CommandController::MakeOriginalSize() {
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
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdStrataEffect>(
            doc_LoadCommandName(kStrataEffectName), *m_pDocument, *m_pSelection, *m_pCursorManager);
    });
}

bool doc_CommandController::SetColorEffect(const typ_String& colorEffectId) {
    if (!HasEditContext())
        return false;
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
    if (!HasEditContext() || m_pSelection->GetCount() < 1)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdGroupObjects>(doc_LoadCommandName(kGroupObjectsName),
                                                     *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                     m_pViewContext);
    });
}

bool doc_CommandController::UngroupObjects() {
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
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdObjectMaximize>(doc_LoadCommandName(kMaximizeObjectsName),
                                                       *m_pDocument, *m_pSelection,
                                                       *m_pCursorManager);
    });
}

bool doc_CommandController::SubmitZOrder(std::uint32_t nameId, const typ_String& parentTypeText,
                                         std::int32_t mode) {
    if (!HasEditContext())
        return false;
    try {
        const prs_ObjectProxy parent = m_pCursorManager->GetCurrent(typ_GUID(parentTypeText));
        if (!parent.GetObject() || parent.GetObject()->GetChildren().IsDone())
            return true; // nothing to rearrange
    } catch (const std::exception&) {
        return false;
    }
    return SubmitBuilt([&] {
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
    if (m_pSelection->GetCount() == 1) {
        prs_PersistentObjectIterator list;
        m_pSelection->GetIterator(list);
        list.First();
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

bool doc_CommandController::SubmitTrackerUpdate(std::uint32_t nameId,
                                                std::vector<xtp_PropertyGroup> edits) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return factory->MakeTrackerUpdate(doc_LoadCommandName(nameId), *m_pDocument,
                                          *m_pCursorManager, *m_pSelection, std::move(edits));
    });
}

bool doc_CommandController::TrackerMove(std::vector<xtp_PropertyGroup> edits) {
    return SubmitTrackerUpdate(kMoveObjectsName, std::move(edits));
}
bool doc_CommandController::TrackerResize(std::vector<xtp_PropertyGroup> edits) {
    return SubmitTrackerUpdate(kResizeObjectName, std::move(edits));
}
bool doc_CommandController::TrackerSkew(std::vector<xtp_PropertyGroup> edits) {
    return SubmitTrackerUpdate(kSkewObjectsName, std::move(edits));
}
bool doc_CommandController::TrackerRotate(std::vector<xtp_PropertyGroup> edits) {
    return SubmitTrackerUpdate(kRotateObjectsName, std::move(edits));
}

bool doc_CommandController::ChangePlacementType(std::int16_t placementKind) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return factory->MakeChangePlacementType(doc_LoadCommandName(kChangePlacementTypeName),
                                                *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                placementKind);
    });
}

// --- selecting ---

bool doc_CommandController::ClearSelection() {
    if (!m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdClearSelection>(doc_LoadCommandName(kClearSelectionName),
                                                       *m_pSelection, cmd_CommandType::ctUndoable);
    });
}

bool doc_CommandController::SubmitShowAll(std::uint32_t nameId, doc_ShowAllMode mode) {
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
    return SubmitBuilt([&] {
        return factory->MakeSelectObject(doc_LoadCommandName(kSelectAfterName), *m_pDocument,
                                         *m_pCursorManager, *m_pSelection, objectIdText);
    });
}

bool doc_CommandController::SelectBefore(const typ_String& firstTypeText,
                                         const typ_String& secondTypeText) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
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
        return factory->MakeSelectByZOrder(doc_LoadCommandName(kSelectAfterName), secondTypeText,
                                           firstTypeText, *m_pCursorManager, *m_pSelection, 1);
    });
}

bool doc_CommandController::SelectAllObjectTypes(std::int16_t kind, bool flag) {
    struct Choice {
        std::uint32_t nameId;
        std::int16_t code;
    };
    static constexpr Choice kChoices[] = {{20135, 0}, {20136, 3}, {20140, 1}, {20174, 2},
                                          {20139, 4}, {20137, 5}, {20138, 6}, {20141, 7}};
    if (kind < 0 || kind >= static_cast<std::int16_t>(std::size(kChoices)))
        return false;
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !HasEditContext())
        return false;
    const Choice& choice = kChoices[kind];
    return SubmitBuilt([&] {
        return factory->MakeSelectAllObjectTypes(doc_LoadCommandName(choice.nameId), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, choice.code,
                                                 flag);
    });
}

// --- pages, project type and layers ---

bool doc_CommandController::AddPage() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdAddPage>(doc_LoadCommandName(kAddPageName), *m_pDocument,
                                                *m_pCursorManager, *m_pSelection, m_pViewContext);
    });
}

bool doc_CommandController::DeletePage() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdDelPage>(doc_LoadCommandName(kDeletePageName), *m_pDocument,
                                                *m_pCursorManager, *m_pSelection, m_pViewContext);
    });
}

bool doc_CommandController::DuplicatePage() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdDuplicatePage>(doc_LoadCommandName(kDuplicatePageName),
                                                      *m_pDocument, *m_pCursorManager,
                                                      *m_pSelection, m_pViewContext);
    });
}

bool doc_CommandController::ChangeProjectType() {
    if (!m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdChangeType>(doc_LoadCommandName(kChangeProjectTypeName),
                                                   *m_pCursorManager, *m_pSelection,
                                                   m_pViewContext);
    });
}

bool doc_CommandController::EditDimensions(tpl_DocumentOwner& owner, prs_ObjectProxy bracketed,
                                           bool scale, const typ_GUID& traversal,
                                           const tpl_LayoutInfo& layout,
                                           const tpl_CanvasDimensions& dimensions) {
    if (!m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdEditDimensions>(
            doc_LoadCommandName(kEditDimensionsName), owner, bracketed, scale, traversal, layout,
            dimensions, *m_pCursorManager, *m_pSelection, m_pViewContext);
    });
}

bool doc_CommandController::AddLayer(const typ_String& layerName) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdAddLayer>(doc_LoadCommandName(kAddLayerName), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, layerName);
    });
}

bool doc_CommandController::RemoveLayer(std::int16_t layerIndex) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdRemoveLayer>(doc_LoadCommandName(kRemoveLayerName),
                                                    layerIndex, *m_pDocument, *m_pCursorManager,
                                                    *m_pSelection);
    });
}

bool doc_CommandController::RenameLayer(std::int32_t layerIndex, const typ_String& newName) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdRenameLayer>(doc_LoadCommandName(kRenameLayerName),
                                                    *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                    layerIndex, newName);
    });
}

bool doc_CommandController::ChangeToLayer(std::int32_t layerIndex) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdChangeToLayer>(doc_LoadCommandName(kChangeToLayerName),
                                                      *m_pDocument, *m_pCursorManager,
                                                      *m_pSelection, layerIndex);
    });
}

bool doc_CommandController::MoveBackwardOneLayer(std::int16_t& sourceIndex) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdChangeLayerZOrder>(
            doc_LoadCommandName(kMoveBackwardOneLayerName), *m_pDocument, *m_pCursorManager,
            *m_pSelection, sourceIndex, tpl_cmdChangeLayerZOrder::Backward, false);
    });
}

bool doc_CommandController::MoveForwardOneLayer(std::int16_t& sourceIndex) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdChangeLayerZOrder>(
            doc_LoadCommandName(kMoveForwardOneLayerName), *m_pDocument, *m_pCursorManager,
            *m_pSelection, sourceIndex, tpl_cmdChangeLayerZOrder::Forward, true);
    });
}

bool doc_CommandController::MoveAllToCurrentLayer(typ_GUID targetLayer) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdMoveToLayer>(doc_LoadCommandName(kMoveAllToCurrentLayerName),
                                                    *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                    targetLayer);
    });
}

bool doc_CommandController::MoveLayer(std::int16_t source, std::int16_t target) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdMoveLayer>(doc_LoadCommandName(kMoveAllToCurrentLayerName),
                                                  source, target, *m_pDocument, *m_pCursorManager,
                                                  *m_pSelection);
    });
}

bool doc_CommandController::ToggleEditAllLayers() {
    if (!m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdToggleEditAllLayers>(
            doc_LoadCommandName(kToggleEditAllLayersName), *m_pSelection);
    });
}

bool doc_CommandController::SubmitToggleLayer(std::uint32_t nameId, std::int16_t layerIndex,
                                              doc_LayerProperty property) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdToggleLayerProperty>(
            doc_LoadCommandName(nameId), *m_pDocument, *m_pSelection, *m_pCursorManager, layerIndex,
            property);
    });
}

bool doc_CommandController::ToggleLayerPrintable(std::int16_t layerIndex) {
    return SubmitToggleLayer(kToggleLayerPrintableName, layerIndex, doc_LayerProperty::Printable);
}
bool doc_CommandController::ToggleLayerLocked(std::int16_t layerIndex) {
    return SubmitToggleLayer(kToggleLayerLockedName, layerIndex, doc_LayerProperty::Locked);
}
bool doc_CommandController::ToggleLayerVisible(std::int16_t layerIndex) {
    return SubmitToggleLayer(kToggleLayerVisibleName, layerIndex, doc_LayerProperty::Visible);
}

bool doc_CommandController::FinalizeDocument() {
    if (!m_pDocument)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdFinalizeDocument>(doc_LoadCommandName(kFinalizeDocumentName),
                                                         *m_pDocument, m_pViewContext);
    });
}

bool doc_CommandController::UpdatePageNumbers(std::int16_t alignment, std::int16_t placement) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdUpdatePageNumbers>(
            doc_LoadCommandName(kUpdatePageNumbersName), *m_pDocument, *m_pCursorManager,
            *m_pSelection, m_pViewContext, alignment, placement);
    });
}

bool doc_CommandController::SetupCopyrightForOutput(bool setup, doc_DocDocument& document,
                                                    doc_OutputKind kind, const doc_RectI* printable,
                                                    const Point2<std::int32_t>* paperSize) {
    return SubmitBuilt([&] {
        // The command owns the cursor manager: an open macro runs it only when the macro ends.
        auto cursor = std::make_unique<doc_CursorManager>();
        cursor->AttachDocument(document);
        return std::make_unique<doc_cmdSetupCopyrightForOutput>(
            doc_LoadCommandName(kMakeOriginalSizeName), document, std::move(cursor), setup, kind,
            printable, paperSize);
    });
}

bool doc_CommandController::ViewAllLayers(bool flag) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext || !m_pCursorManager)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeViewAllLayers(doc_LoadCommandName(kViewAllLayersName), *m_pViewContext,
                                          *m_pCursorManager, !flag);
    });
}

// --- moving between pages ---

bool doc_CommandController::SubmitNavigate(std::uint32_t nameId, doc_NavigateMode mode,
                                           std::int16_t index) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdNavigate>(doc_LoadCommandName(nameId), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, mode, index);
    });
}

bool doc_CommandController::GotoFirstPage() {
    return SubmitNavigate(kFirstName, doc_NavigateMode::First, -1);
}
bool doc_CommandController::GotoLastPage() {
    return SubmitNavigate(kLastName, doc_NavigateMode::Last, -1);
}
bool doc_CommandController::GotoNextPage() {
    return SubmitNavigate(kNextName, doc_NavigateMode::Next, -1);
}
bool doc_CommandController::GotoPreviousPage() {
    return SubmitNavigate(kPreviousName, doc_NavigateMode::Previous, -1);
}
bool doc_CommandController::GotoPage(std::int16_t pageIndex) {
    return SubmitNavigate(kGotoPageName, doc_NavigateMode::Index, pageIndex);
}

bool doc_CommandController::NavigateToItem(const prs_ObjectProxy& object) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdNavigateToItem>(doc_LoadCommandName(kGotoPageName),
                                                       *m_pDocument, *m_pCursorManager,
                                                       *m_pSelection, object);
    });
}

// --- the view ---

bool doc_CommandController::SizeViewport(std::int32_t width, std::int32_t height) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeSizeViewport(
            doc_LoadCommandName(kSizeViewportName), *m_pViewContext,
            Point2<float>(static_cast<float>(width), static_cast<float>(height)));
    });
}

bool doc_CommandController::ScrollViewport(std::int32_t x, std::int32_t y) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeScrollViewport(
            doc_LoadCommandName(kScrollViewportName), *m_pViewContext,
            Point2<float>(static_cast<float>(x), static_cast<float>(y)));
    });
}

bool doc_CommandController::Zoom(std::int32_t zoom) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt(
        [&] { return factory->MakeZoom(doc_LoadCommandName(kZoomName), *m_pViewContext, zoom); });
}

bool doc_CommandController::ZoomOnSelection() {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeZoomOnSelection(doc_LoadCommandName(kZoomOnSelectionName),
                                            *m_pViewContext);
    });
}

bool doc_CommandController::ZoomToFit() {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeFitInWindow(doc_LoadCommandName(kZoomToFitName), *m_pViewContext);
    });
}

bool doc_CommandController::DrawView() {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt(
        [&] { return factory->MakeDraw(doc_LoadCommandName(kDrawViewName), *m_pViewContext); });
}

bool doc_CommandController::RefreshView(bool flag) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeRefresh(doc_LoadCommandName(kRefreshViewName), *m_pViewContext, flag);
    });
}

bool doc_CommandController::ChangeMouseCursor(std::int16_t cursorKind) {
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdMouseCursorChange>(
            doc_LoadCommandName(kChangeMouseCursorName), m_pViewContext, cursorKind);
    });
}

bool doc_CommandController::PlaceInView(vcw_FrameManager& frames, bool hidden, bool temporary) {
    try {
        frames.SetHidden(hidden, temporary);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// --- text frames ---

bool doc_CommandController::SubmitJustify(std::uint32_t nameId, doc_Justification justification) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetJustify>(doc_LoadCommandName(nameId), *m_pDocument,
                                                   *m_pCursorManager, *m_pSelection, justification);
    });
}

bool doc_CommandController::LeftJustify() {
    return SubmitJustify(kLeftJustifyName, doc_Justification::Left);
}
bool doc_CommandController::RightJustify() {
    return SubmitJustify(kRightJustifyName, doc_Justification::Right);
}
bool doc_CommandController::CenterJustify() {
    return SubmitJustify(kCenterJustifyName, doc_Justification::Center);
}
bool doc_CommandController::LetterJustify() {
    return SubmitJustify(kLetterJustifyName, doc_Justification::Letter);
}
bool doc_CommandController::WordJustify() {
    return SubmitJustify(kWordJustifyName, doc_Justification::Word);
}
bool doc_CommandController::TopPosition() {
    return SubmitJustify(kTopPositionName, doc_Justification::Top);
}
bool doc_CommandController::BottomPosition() {
    return SubmitJustify(kBottomPositionName, doc_Justification::Bottom);
}
bool doc_CommandController::MiddlePosition() {
    return SubmitJustify(kMiddlePositionName, doc_Justification::Middle);
}

bool doc_CommandController::SetTabStops(std::int32_t tabRepeat, typ_ULongList tabList) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetTabStops>(
            doc_LoadCommandName(kTabStopsName), m_pViewContext, *m_pDocument, *m_pSelection,
            *m_pCursorManager, tabRepeat, std::move(tabList));
    });
}

bool doc_CommandController::TypeText(const typ_String& text) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeInsertText(doc_LoadCommandName(kTypingName), text, *m_pViewContext);
    });
}

bool doc_CommandController::DeleteText() {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeDeleteText(doc_LoadCommandName(kDeleteTextName), *m_pViewContext);
    });
}

bool doc_CommandController::InvalidateTextRegion(std::int32_t value1, std::int32_t value2) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt(
        [&] { return factory->MakeInvalidateRegion(*m_pViewContext, value1, value2); });
}

bool doc_CommandController::SetPubMode(std::int16_t mode) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] { return factory->MakeSetMode(*m_pViewContext, mode); });
}

bool doc_CommandController::BackfillToSite(std::int32_t value) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeBackfillToSite(doc_LoadCommandName(kFillSiteName), *m_pViewContext,
                                           value);
    });
}

bool doc_CommandController::BreakPreviousLink(const prs_ObjectProxy& frame) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeBreakPrevLink(doc_LoadCommandName(kBreakLinkName), *m_pDocument,
                                          *m_pViewContext, frame);
    });
}

bool doc_CommandController::BreakNextLink(const prs_ObjectProxy& frame) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeBreakNextLink(doc_LoadCommandName(kBreakLinkName), *m_pDocument,
                                          *m_pViewContext, frame);
    });
}

bool doc_CommandController::LinkObjects(const prs_ObjectProxy& first, const prs_ObjectProxy& second,
                                        bool breakFirstNext, bool breakSecondPrevious,
                                        bool breakFirstPrevious) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    const bool breaks = breakFirstNext || breakSecondPrevious || breakFirstPrevious;
    std::optional<MacroScope> macro;
    if (breaks)
        macro.emplace(*this, doc_LoadCommandName(kLinkObjectsName));
    try {
        if (breakFirstNext)
            BreakNextLink(first);
        if (breakSecondPrevious)
            BreakPreviousLink(second);
        if (breakFirstPrevious)
            BreakPreviousLink(first);
        SubmitBuilt([&] {
            return factory->MakeLinkObjects(doc_LoadCommandName(kLinkObjectsName), *m_pDocument,
                                            *m_pViewContext, first, second);
        });
    } catch (const std::exception& error) {
        LogFailure(doc_LoadCommandName(kLinkObjectsName), DescribeError(error));
        return false;
    }
    if (macro)
        macro->Commit();
    return true;
}

bool doc_CommandController::SetRichText(std::uint32_t nameId, const prs_ObjectProxy& object,
                                        const typ_String& richText) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeSetRichText(doc_LoadCommandName(nameId), *m_pViewContext, *m_pDocument,
                                        object, richText);
    });
}

bool doc_CommandController::SetText(const prs_ObjectProxy& object, const typ_String& text) {
    try {
        const auto resolved = object.GetObject();
        if (!resolved)
            return false;
        if (resolved->GetTypeID() == guid_TextType) {
            if (!SetProperties(kCorrectSpellingName, object,
                               xtp_Property(pk_text, xtp_Quantity(text))))
                return false;
            // A group keeps its own picture of its members: it must be drawn and stored anew.
            const prs_ObjectProxy site = doc_GetFirstParent(object);
            const auto siteObject = site.GetObject();
            if (m_pDocument && siteObject && siteObject->GetTypeID() == guid_ItemType) {
                const prs_ObjectProxy group = doc_GetFirstParent(site);
                const auto groupObject = group.GetObject();
                if (groupObject && groupObject->GetTypeID() == guid_PlacementType) {
                    m_pDocument->BeginEditObject(group);
                    m_pDocument->DirtyObject(group);
                }
            }
            return true;
        }
        if (resolved->GetTypeID() == guid_PubTextType)
            return SetRichText(kCorrectSpellingName, object, text);
    } catch (const std::exception&) {
    }
    return false;
}

// --- insertion and replacement ---

bool doc_CommandController::InsertGraphic(const typ_String& name, const typ_String& parentTypeText,
                                          const typ_String& graphicId,
                                          const typ_String& graphicName, std::int16_t graphicType,
                                          std::optional<Point2<float>> dropPoint, bool frame) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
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
    const typ_String pattern = doc_LoadCommandName(kInsertResourceName);
    typ_String name;
    const auto at = std::string_view(pattern).find("%s");
    if (at == std::string_view::npos)
        name = pattern;
    else
        name = std::string(pattern).replace(at, 2, std::string(graphicName));
    MacroScope macro(*this, name);
    try {
        const bool inserted = InsertGraphic(name, parentTypeText, graphicId, graphicName,
                                            graphicType, dropPoint, frame) &&
                              (!applyColorEffect || SetColorEffect(kInsertColorPreset)) &&
                              (!applyStrataEffect || ApplyStrataEffect()) &&
                              (!maximize || MaximizeObjects()) &&
                              (!sendToBack || SendToBack(parentTypeText));
        if (!inserted)
            return false;
    } catch (const std::exception& error) {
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
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    const typ_String layerType = guid_LayerType.GetString();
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
        auto command =
            factory->MakeImportGraphic(name, true, *m_pDocument, *m_pCursorManager, *m_pSelection,
                                       *m_pViewContext, path, option1, option2, true, &result);
        if (!command)
            return -1;
        submitted = Submit(std::move(command));
    } catch (const std::exception&) {
        submitted = false; // a failed import throws after writing its code
    }
    if (result != -1)
        return result;
    return submitted ? 0 : -1;
}

bool doc_CommandController::ReplaceEach(std::uint32_t nameId, const std::function<bool()>& insert) {
    if (!HasEditContext() || !m_pViewContext)
        return false;
    MacroScope macro(*this, doc_LoadCommandName(nameId));
    try {
        vcw_Selection* collected = nullptr;
        vcw_Selection* step = nullptr;
        if (!CreateSelection(collected) || !CreateSelection(step) || !collected || !step)
            return false;
        const std::unique_ptr<vcw_Selection> old = m_pSelection->Clone();
        prs_PersistentObjectIterator list;
        old->GetIterator(list);
        for (list.First(); !list.IsDone(); list.Next()) {
            const prs_ObjectProxy site = list.GetCurrent();
            const prs_ObjectProxy layer = doc_GetFirstParent(site);
            const auto layerObject = layer.GetObject();
            const auto siteObject = site.GetObject();
            if (!layerObject || !siteObject)
                continue;
            const std::int16_t position = doc_GetChildIndex(layer, site);
            if (position < 0)
                continue;
            const xtp_PropertyGroup placement = siteObject->GetPropertyGroup();
            // The steps' own results are not looked at: a step that fails while the macro runs
            // makes the framework undo the steps that ran.
            insert();
            GetSelection(*step);
            AppendSelection(*step, *collected);
            MoveObjectsInSelection("", layer, nullptr);
            SetSelectionLayerZOrder(*step, position);
            CopyCompatibleProperties(*step, placement);
            DeleteObjects(site);
        }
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
    return ReplaceEach(kReplaceGraphicName, [&] {
        return InsertGraphic(name, layerType, graphicId, graphicName, graphicType, std::nullopt,
                             false);
    });
}

bool doc_CommandController::PasteObjectInto(clp_DataTransfer& transfer, std::int32_t option1,
                                            std::int32_t option2) {
    return ReplaceEach(kPasteObjectIntoName,
                       [&] { return PasteObjects(transfer, option1, option2, nullptr); });
}

// --- selection building ---

bool doc_CommandController::SubmitStep(const Maker& make) {
    try {
        auto command = make();
        if (!command)
            return false;
        Submit(std::move(command));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool doc_CommandController::CreateSelection(vcw_Selection*& out) {
    return SubmitStep([&] { return std::make_unique<doc_cmdCreateSelection>(out); });
}

bool doc_CommandController::GetSelection(vcw_Selection& target) {
    if (!m_pViewContext)
        return false;
    return SubmitStep(
        [&] { return std::make_unique<doc_cmdGetSelection>(*m_pViewContext, target); });
}

bool doc_CommandController::AppendSelection(vcw_Selection& source, vcw_Selection& target) {
    return SubmitStep(
        [&] { return std::make_unique<doc_cmdAppendSelectionToSelection>(source, target); });
}

bool doc_CommandController::SetSelection(vcw_Selection& selection) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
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
    if (!m_pDocument || !m_pSelection)
        return false;
    return SubmitStep([&] {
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
        command->AddObject(object);
        return command;
    });
}

bool doc_CommandController::CopyCompatibleProperties(vcw_Selection& selection,
                                                     const xtp_PropertyGroup& group) {
    if (!m_pDocument)
        return false;
    return SubmitStep([&] {
        return std::make_unique<doc_cmdCopyCompatibleProperties>(*m_pDocument, selection, group);
    });
}

// --- importing in place of the selected object ---

bool doc_CommandController::ImportInPlace(const typ_String& name, const typ_String& path,
                                          bool checkExtension, std::int32_t* result, bool fit) {
    auto* factory = aim_Installed<clp_CommandFactory>("clp_CommandFactory");
    if (!factory || !HasEditContext() || !m_pViewContext)
        return false;
    std::int32_t code = -1;
    // Declared before the macro, so the caller gets the code after the macro ended or cancelled.
    struct CodeReport {
        std::int32_t* out;
        const std::int32_t& code;
        ~CodeReport() {
            if (out)
                *out = code;
        }
    } report{result, code};
    MacroScope macro(*this, name);
    try {
        prs_PersistentObjectIterator list;
        m_pSelection->GetIterator(list);
        list.First();
        if (list.IsDone())
            return false;
        const prs_ObjectProxy site = list.GetCurrent();
        const prs_ObjectProxy layer = doc_GetFirstParent(site);
        const std::int16_t position = std::max<std::int16_t>(doc_GetChildIndex(layer, site), 0);
        const auto siteObject = site.GetObject();
        if (!siteObject)
            return false;
        xtp_PropertyGroup group;
        for (const typ_String* key :
             {&pk_xpos, &pk_ypos, &pk_width, &pk_height, &pk_rotationangle}) {
            xtp_Property property;
            if (siteObject->GetPropertyGroup().GetProperty(*key, property))
                group.AddProperty(property);
        }

        if (!DeleteSelection())
            return false;
        auto import =
            factory->MakeImportGraphic(name, true, *m_pDocument, *m_pCursorManager, *m_pSelection,
                                       *m_pViewContext, path, 1, 1, checkExtension, &code);
        if (!import) {
            LogFailure(name, "no import command was built");
            return false;
        }
        Submit(std::move(import));

        if (fit) {
            imk_FileInfo info;
            bool known = false;
            try {
                info = imk_ReadFileInfo(std::string(path));
                known = true;
            } catch (const std::exception&) {
                // an unreadable file keeps the frame as it is
            }
            std::int32_t x = 0, y = 0, width = 0, height = 0;
            xtp_Property value;
            auto read = [&](const typ_String& key, std::int32_t& out) {
                return group.GetProperty(key, value) && (value.GetQuantity().GetLong(out), true);
            };
            if (known && read(pk_xpos, x) && read(pk_ypos, y) && read(pk_width, width) &&
                read(pk_height, height)) {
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
    return ImportInPlace(name, path, checkExtension, result, false);
}

bool doc_CommandController::ImportGraphicInto(const typ_String& name, const typ_String& path,
                                              bool checkExtension, std::int32_t* result) {
    return ImportInPlace(name, path, checkExtension, result, true);
}
