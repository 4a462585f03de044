// The command controller's entry points for pages, the project type and layers, moving between
// pages, the view, and text frames.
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

// --- pages, project type and layers ---

bool doc_CommandController::AddPage() {
    // Guards the document, cursor manager and selection, which are dereferenced below. The view
    // context is passed as a pointer because the command accepts null for it.
    if (!HasEditContext())
        return false;
    // The command is made inside the callable, after the guard, so a refused call neither loads a
    // name nor builds anything. The other entry points that submit a command follow the same
    // pattern.
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdAddPage>(doc_LoadCommandName(kAddPageName), *m_pDocument,
                                                *m_pCursorManager, *m_pSelection, m_pViewContext);
    });
}

// Returns false without an edit context. A missing current sheet is not tested here;
// tpl_cmdDelPage throws for that when it runs.
bool doc_CommandController::DeletePage() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdDelPage>(doc_LoadCommandName(kDeletePageName), *m_pDocument,
                                                *m_pCursorManager, *m_pSelection, m_pViewContext);
    });
}

// The command builds its renumber command in its constructor, but copies the sheet only when it
// first runs. The sheet duplicated is thus the one current at that time, not at this call.
bool doc_CommandController::DuplicatePage() {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdDuplicatePage>(doc_LoadCommandName(kDuplicatePageName),
                                                      *m_pDocument, *m_pCursorManager,
                                                      *m_pSelection, m_pViewContext);
    });
}

// Tests only the cursor manager and the selection, because the command is given no document.
bool doc_CommandController::ChangeProjectType() {
    if (!m_pCursorManager || !m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdChangeType>(doc_LoadCommandName(kChangeProjectTypeName),
                                                   *m_pCursorManager, *m_pSelection,
                                                   m_pViewContext);
    });
}

// Works on the owner passed in and not on the controller's document, so the guard leaves the
// document out. The view context goes along as a pointer without a test.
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

// No view context is passed to this command, so a layer can be added without a view.
bool doc_CommandController::AddLayer(const typ_String& layerName) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdAddLayer>(doc_LoadCommandName(kAddLayerName), *m_pDocument,
                                                 *m_pCursorManager, *m_pSelection, layerName);
    });
}

// The index is handed on without a range check at this level; the only refusal made here is for a
// missing edit context.
bool doc_CommandController::RemoveLayer(std::int16_t layerIndex) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdRemoveLayer>(doc_LoadCommandName(kRemoveLayerName),
                                                    layerIndex, *m_pDocument, *m_pCursorManager,
                                                    *m_pSelection);
    });
}

// Takes a 32-bit index where RemoveLayer takes a 16-bit one; each width is passed on as it is,
// with no narrowing here.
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

// The index is a non-const reference, so a caller needs a std::int16_t variable and cannot pass a
// literal. The direction and the closing flag change together: Backward goes with false, Forward
// with true.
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

// The target layer is named by its GUID, unlike the neighbouring entry points, which use an index.
bool doc_CommandController::MoveAllToCurrentLayer(typ_GUID targetLayer) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdMoveToLayer>(doc_LoadCommandName(kMoveAllToCurrentLayerName),
                                                    *m_pDocument, *m_pCursorManager, *m_pSelection,
                                                    targetLayer);
    });
}

// Source and target are both positions and go to the command in that order; swapping them would
// ask for the opposite move.
bool doc_CommandController::MoveLayer(std::int16_t source, std::int16_t target) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdMoveLayer>(doc_LoadCommandName(kMoveAllToCurrentLayerName),
                                                  source, target, *m_pDocument, *m_pCursorManager,
                                                  *m_pSelection);
    });
}

// Needs the selection alone, so it also works without a document or cursor manager.
bool doc_CommandController::ToggleEditAllLayers() {
    if (!m_pSelection)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdToggleEditAllLayers>(
            doc_LoadCommandName(kToggleEditAllLayersName), *m_pSelection);
    });
}

// Shared by the three layer toggles below, which differ only in the command name and the property.
// A further toggle needs just those two values, and the edit context is tested here for all of
// them.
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

// Needs a document but no cursor manager or selection, hence the narrower test in place of
// HasEditContext.
bool doc_CommandController::FinalizeDocument() {
    if (!m_pDocument)
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdFinalizeDocument>(doc_LoadCommandName(kFinalizeDocumentName),
                                                         *m_pDocument, m_pViewContext);
    });
}

// The two numbers have the same type, so the compiler does not notice a swap: alignment comes
// first, then placement. tpl_cmdAddPage reads a placement of zero from the document type as
// numbering being off.
bool doc_CommandController::UpdatePageNumbers(std::int16_t alignment, std::int16_t placement) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<tpl_cmdUpdatePageNumbers>(
            doc_LoadCommandName(kUpdatePageNumbersName), *m_pDocument, *m_pCursorManager,
            *m_pSelection, m_pViewContext, alignment, placement);
    });
}

// There is no guard, because the controller's own document, cursor and selection play no part: the
// document comes from the caller and the cursor manager is made for this command.
bool doc_CommandController::SetupCopyrightForOutput(bool setup, doc_DocDocument& document,
                                                    doc_OutputKind kind, const doc_RectI* printable,
                                                    const Point2<std::int32_t>* paperSize) {
    return SubmitBuilt([&] {
        // The command owns the cursor manager: an open macro runs it only when the macro ends.
        auto cursor = std::make_unique<doc_CursorManager>();
        // The cursor manager is attached before it is moved into the command; after the move the
        // local pointer is null.
        cursor->AttachDocument(document);
        return std::make_unique<doc_cmdSetupCopyrightForOutput>(
            doc_LoadCommandName(kMakeOriginalSizeName), document, std::move(cursor), setup, kind,
            printable, paperSize);
    });
}

// The factory is looked up on each call, so one installed later is picked up without any change to
// the controller. Without a factory, a view context or a cursor manager the call returns false.
bool doc_CommandController::ViewAllLayers(bool flag) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext || !m_pCursorManager)
        return false;
    // The factory receives the opposite of the flag: a call with true passes false on, and a call
    // with false passes true.
    return SubmitBuilt([&] {
        return factory->MakeViewAllLayers(doc_LoadCommandName(kViewAllLayersName), *m_pViewContext,
                                          *m_pCursorManager, !flag);
    });
}

// --- moving between pages ---

bool doc_CommandController::SubmitNavigate(std::uint32_t nameId, doc_NavigateMode mode,
                                           std::int16_t index) {
    // Common path of the five page moves below. The index matters to the caller only in Index
    // mode; the other modes pass -1 to fill the parameter.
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
// The one move that carries a real index. It is passed on unchanged, without a comparison with the
// number of pages here.
bool doc_CommandController::GotoPage(std::int16_t pageIndex) {
    return SubmitNavigate(kGotoPageName, doc_NavigateMode::Index, pageIndex);
}

// Uses the same command name as GotoPage, so the two cannot be told apart by name, but the
// destination is an object and not an index.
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
    // The view commands are made by an installed factory and not constructed here, so each one
    // needs both the factory and a view context. Document, cursor and selection are not needed.
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    // The whole numbers become floats for the factory. Every whole number up to 16,777,216
    // converts exactly; above that some are rounded.
    return SubmitBuilt([&] {
        return factory->MakeSizeViewport(
            doc_LoadCommandName(kSizeViewportName), *m_pViewContext,
            Point2<float>(static_cast<float>(width), static_cast<float>(height)));
    });
}

// Both coordinates are signed and pass through without clamping, so negative values reach the
// factory as they are.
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

// The zoom value goes to the factory unchanged, with no limits applied here and no unit implied by
// this code.
bool doc_CommandController::Zoom(std::int32_t zoom) {
    auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt(
        [&] { return factory->MakeZoom(doc_LoadCommandName(kZoomName), *m_pViewContext, zoom); });
}

// Only the view context is handed over; the controller's own selection is neither tested nor
// passed, so a null one does not stop the call.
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

// Drawing is submitted like any other command and not called on the view directly, so it takes the
// same route as the commands around it.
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

// Has no guard, since nothing is dereferenced here: the view context is passed as a pointer, even
// when it is null.
bool doc_CommandController::ChangeMouseCursor(std::int16_t cursorKind) {
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdMouseCursorChange>(
            doc_LoadCommandName(kChangeMouseCursorName), m_pViewContext, cursorKind);
    });
}

// Acts on the frame manager at once and submits no command. A standard exception becomes a false
// result; a thrown object of another type would still reach the caller.
bool doc_CommandController::PlaceInView(vcw_FrameManager& frames, bool centreResize,
                                        bool temporary) {
    try {
        frames.SetCentreResize(centreResize, temporary);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// --- text frames ---

bool doc_CommandController::SubmitJustify(std::uint32_t nameId, doc_Justification justification) {
    // Horizontal justification and vertical position share this path and one enumeration, so Top,
    // Middle and Bottom travel as doc_Justification values just like Left or Right.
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

// The list is taken by value so that it can be moved into the command. The callable refers to this
// parameter, so it can deliver the list only once: a second build would find it moved from.
bool doc_CommandController::SetTabStops(std::int32_t tabRepeat, typ_ULongList tabList) {
    if (!HasEditContext())
        return false;
    return SubmitBuilt([&] {
        return std::make_unique<doc_cmdSetTabStops>(
            doc_LoadCommandName(kTabStopsName), m_pViewContext, *m_pDocument, *m_pSelection,
            *m_pCursorManager, tabRepeat, std::move(tabList));
    });
}

// The text commands come from a factory of their own, looked up separately from the view's. A
// program with only the view factory installed gets false here while zooming still works.
bool doc_CommandController::TypeText(const typ_String& text) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeInsertText(doc_LoadCommandName(kTypingName), text, *m_pViewContext);
    });
}

// No range or object is passed, only the view context, so what is deleted is decided by the
// command and not by this call.
bool doc_CommandController::DeleteText() {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeDeleteText(doc_LoadCommandName(kDeleteTextName), *m_pViewContext);
    });
}

// The one text command here besides SetPubMode that is given no name, so no command name is loaded
// for it.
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

// Needs the document as well as the view context, because the factory takes both by reference. The
// frame given is the one whose link to its predecessor is to go.
bool doc_CommandController::BreakPreviousLink(const prs_ObjectProxy& frame) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeBreakPrevLink(doc_LoadCommandName(kBreakLinkName), *m_pDocument,
                                          *m_pViewContext, frame);
    });
}

// Mirrors BreakPreviousLink and loads the same command name, so only the factory call separates
// the two directions.
bool doc_CommandController::BreakNextLink(const prs_ObjectProxy& frame) {
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    return SubmitBuilt([&] {
        return factory->MakeBreakNextLink(doc_LoadCommandName(kBreakLinkName), *m_pDocument,
                                          *m_pViewContext, frame);
    });
}

// Submits the requested breaks before the link, so that old connections are gone when the new one
// is made. With only breakFirstNext set that is two submissions, the break and the link; with all
// three flags set it is four.
bool doc_CommandController::LinkObjects(const prs_ObjectProxy& first, const prs_ObjectProxy& second,
                                        bool breakFirstNext, bool breakSecondPrevious,
                                        bool breakFirstPrevious) {
    // The break calls below test the same factory, document and view context, so this guard
    // settles the matter for them before a macro is opened.
    auto* factory = aim_Installed<pub_TextCommandFactory>("pub_TextCommandFactory");
    if (!factory || !m_pDocument || !m_pViewContext)
        return false;
    const bool breaks = breakFirstNext || breakSecondPrevious || breakFirstPrevious;
    // The macro is opened only when there is a break to group with the link; a plain link is
    // submitted by itself. The optional keeps the scope alive across the try block, so it can be
    // committed after it.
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
        // Logs the failure under the link's name, even if a break threw. Returning here skips
        // Commit, so the macro scope ends uncommitted.
        LogFailure(doc_LoadCommandName(kLinkObjectsName), DescribeError(error));
        return false;
    }
    if (macro)
        macro->Commit();
    return true;
}

// The caller chooses the command name, which lets SetText submit the same change under its
// spelling name. The object is not tested here, only the factory, document and view context.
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

// Picks the route by the type of the object: guid_TextType is changed through its text property,
// guid_PubTextType through SetRichText. An object that does not resolve, or is of another type,
// gives false.
bool doc_CommandController::SetText(const prs_ObjectProxy& object, const typ_String& text) {
    try {
        const auto resolved = object.GetObject();
        if (!resolved)
            return false;
        if (resolved->GetTypeID() == guid_TextType) {
            // If the property change is refused, the function stops here and leaves the group
            // alone.
            if (!SetProperties(kCorrectSpellingName, object,
                               xtp_Property(pk_text, xtp_Quantity(text))))
                return false;
            // A group keeps its own picture of its members: it must be drawn and stored anew.
            const prs_ObjectProxy site = doc_GetFirstParent(object);
            // Climbs two levels, from the text to its site and from there to the group, and goes
            // on only if the types are guid_ItemType and then guid_PlacementType. Otherwise the
            // text change is enough and the result is still true. Without a document this step is
            // skipped.
            const auto siteObject = site.GetObject();
            if (m_pDocument && siteObject && siteObject->GetTypeID() == guid_ItemType) {
                const prs_ObjectProxy group = doc_GetFirstParent(site);
                const auto groupObject = group.GetObject();
                if (groupObject && groupObject->GetTypeID() == guid_PlacementType) {
                    // The edit is opened before the group is marked dirty, the same order the page
                    // commands keep for the settings object. Nothing in the group itself is
                    // altered in between.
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
    // Reached for other types and after a caught exception, so a caller cannot tell these cases
    // apart from the result.
    return false;
}
