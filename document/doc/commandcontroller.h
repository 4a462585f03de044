// The command controller of a document: the facade every user action enters through. Each entry
// point builds one named command (or a macro of several) from plain arguments and submits it to
// the document's undo and redo lists, so that the action is listed under its name.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/flt/documentcommands.h"

#include "document/doc/alignmentcommands.h"
#include "document/doc/copyrightnotice.h"
#include "document/doc/dimensioncommands.h"
#include "document/doc/layercommands.h"
#include "document/doc/navigationcommands.h"
#include "document/doc/titlecommands.h"

#include "interchange/clp/commands.h"

#include "core/cmd/controller.h"
#include "core/mat/point.h"
#include "core/typ/string.h"
#include "core/typ/ulonglist.h"
#include "core/xtp/property.h"

class doc_CursorManager;
class doc_DocDocument;
class doc_IRuntimeDocContainer;
class eff_Variations;
class tpl_Data;
class vcw_FrameManager;
class vcw_Selection;
class vcw_ViewContext;

// The command name of that string id from the resource library; empty when the id is missing.
typ_String doc_LoadCommandName(std::uint32_t id);

// The rectangle of a picture of that size fitted into frame and centred on it, keeping the
// picture's aspect; the frame itself when the aspects agree within 0.0001 or a size is not
// positive.
doc_RectI doc_FitPictureIntoFrame(std::int32_t pictureWidth, std::int32_t pictureHeight,
                                  const doc_RectI& frame);

// Owned by the application document and made together with it; the view attaches it once it has
// its view context. The context pointers are the view's: not owned and never cleared here, except
// that closing the controller's own document forgets it.
class doc_CommandController : public cmd_CommandController {
public:
    doc_CommandController() = default;
    ~doc_CommandController() override = default;

    // Takes the view's document, cursor manager and selection. Entry points that need a context
    // pointer answer false before the first Attach.
    void Attach(vcw_ViewContext& view);

    doc_DocDocument* GetDocument() const { return m_pDocument; }
    doc_CursorManager* GetCursorManager() const { return m_pCursorManager; }
    vcw_ViewContext* GetViewContext() const { return m_pViewContext; }

    // Submit inside a catch of std::exception: false when one is thrown.
    virtual bool SubmitSafely(std::unique_ptr<cmd_AbstractCommand> command);

    // --- import and export ---

    // name is the caller's; the values pass to the export command unchanged.
    virtual bool ExportGraphic(const typ_String& name, const typ_String& path, std::int32_t value1,
                               std::int32_t value2, std::int32_t value3);

    // --- the clipboard ---

    virtual bool DeleteSelection();
    // Pastes the data object's objects (the clipboard's when null) and selects them.
    virtual bool PasteObjects(clp_DataTransfer& transfer, std::int32_t option1,
                              std::int32_t option2, clp_DataObject* data);
    // As PasteObjects, placed at the drop point (view coordinates); ignored is not used.
    virtual bool DropObjects(clp_DataTransfer& transfer, std::int32_t option1, std::int32_t option2,
                             clp_DataObject* data, std::int32_t ignored, Point2<float> dropPoint);
    virtual bool CopyObjects(clp_DataTransfer& transfer);
    // A macro: copy the selected objects, then delete them.
    virtual bool CutObjects(clp_DataTransfer& transfer);
    virtual bool PasteText(clp_DataTransfer& transfer, clp_DataObject* data);
    virtual bool CopyText(clp_DataTransfer& transfer);
    // The text variant when a text frame in text-editing placement is the first selected object,
    // the object variant otherwise.
    virtual bool Copy(clp_DataTransfer& transfer);
    virtual bool Paste(clp_DataTransfer& transfer, std::int32_t option1, std::int32_t option2,
                       clp_DataObject* data);

    // --- documents and files ---

    virtual bool SaveDocument(doc_DocDocument& document, const flt_FilterProxy& filter,
                              const typ_String& path, const typ_String& packFolder,
                              const typ_String& packName);
    // Saves a copy of the slot's document (the view's) under path. With switchDocument the copy
    // becomes the view's document and the slot's, and the old one is closed; otherwise the copy
    // is dropped and the view keeps the old document. On failure the view and the slot hold the
    // old document again.
    virtual bool SaveDocumentAs(doc_IRuntimeDocContainer& container, flt_DocumentSlot& document,
                                const flt_FilterProxy& filter, const typ_String& path,
                                bool switchDocument);
    virtual bool ExportAsHtml(doc_DocDocument& document, const flt_FilterProxy& filter,
                              const typ_String& path, const typ_String& secondText);
    virtual bool ExportAsGif(doc_DocDocument& document, const typ_String& path);
    // Closes the slot's document (the view's) and reopens path into the view and the slot. When
    // that fails after the close, a copy of the project as it was takes its place instead.
    virtual bool RevertDocument(doc_IRuntimeDocContainer& container, flt_DocumentSlot& document,
                                const flt_FilterProxy& filter, const typ_String& path,
                                std::int32_t mode, bool linkedGraphics);
    // The slot is read when the command runs, so a macro's earlier step may fill it.
    virtual bool CloseDocument(flt_DocumentSlot& document, const flt_FilterProxy& filter);
    // The copy is made, and out filled, while the command is built.
    virtual bool DuplicateDocument(doc_DocDocument& source, const flt_FilterProxy& filter,
                                   flt_DocumentSlot& out);
    // A blank project of source's document type, made while the command is built.
    virtual bool CreateBlankDocument(doc_DocDocument& source, const flt_FilterProxy& filter,
                                     flt_DocumentSlot& out);
    // options may be null; the command keeps a copy.
    virtual bool OpenDocument(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                              const typ_String& path, std::int32_t mode, const tpl_Data* options,
                              bool linkedGraphics);
    // *documentAddress is read when the command runs. Afterwards the context pointers are taken
    // from the view again.
    virtual bool SetNewDocument(doc_IRuntimeDocContainer& container,
                                doc_DocDocument* const* documentAddress, const typ_String& path,
                                bool destroyPrevious);

    // --- object properties ---
    // Each setter writes its one property to every object of the selection, or below it, that
    // carries the key.

    // Writes the property to the selection under the name of that string id.
    virtual bool SetPropertyForSelection(std::uint32_t nameId, const xtp_Property& property);
    // Writes the property to that one object.
    virtual bool SetProperties(std::uint32_t nameId, const prs_ObjectProxy& object,
                               const xtp_Property& property);

    virtual bool SetShapeEffect(const typ_String& effectId);
    virtual bool SetCutout(bool value);
    virtual bool SetSkewAngle(float value);
    virtual bool SetRotationAngle(float value);
    virtual bool SetFlipHorz(bool value);
    virtual bool SetVertFlip(bool value);
    virtual bool SetKeepInFrame(bool value);
    virtual bool SetOutlineThickness(std::int16_t value);
    virtual bool SetReverseColors(bool value);
    virtual bool SetFillBackground(bool value);
    virtual bool SetColorLightness(std::int16_t value);
    virtual bool SetRasterEffect(const typ_String& effectId);
    virtual bool SetRasterBrightness(std::int16_t value);
    virtual bool SetRasterContrast(std::int16_t value);
    virtual bool SetRasterHistoContrast(std::int16_t value);
    virtual bool SetRasterHue(std::int16_t value);
    virtual bool SetRasterSaturation(std::int16_t value);
    virtual bool SetRasterGamma(std::int16_t value);
    virtual bool SetRasterSolarize(std::int16_t value);
    virtual bool SetRasterPosterize(std::int16_t value);
    virtual bool SetRasterMosaic(std::int16_t value);
    virtual bool SetRasterLowIntensity(std::int16_t value);
    virtual bool SetRasterHighIntensity(std::int16_t value);
    virtual bool SetRasterStretchIntensity(std::int16_t value);
    virtual bool SetRasterUnderlay(std::int16_t value);
    // One undo step: every raster adjustment back to 0, the gamma to 100.
    virtual bool ResetRasterSettings();
    virtual bool SetFont(const typ_String& fontName);
    virtual bool SetVertical(bool value);
    virtual bool SetTilted(bool value);
    virtual bool SetWacky(bool value);
    virtual bool SetStaggered(bool value);
    // Listed as "Fit Text to Frame" when value is true, "Set Frame to Text" when false.
    virtual bool SetFitLetterToFrame(bool value);
    virtual bool SetFontWidth(std::int16_t value);
    virtual bool SetPointSize(std::int16_t value);
    // One undo step: stop fitting the text to its frame, then set the point size.
    virtual bool SetPointSizeUnfitted(std::int16_t value);
    virtual bool SetWordWrap(bool value);
    virtual bool SetBold(bool value);
    virtual bool SetItalic(bool value);
    virtual bool SetUnderline(bool value);
    virtual bool SetCharacterSpacing(std::int16_t value);
    virtual bool SetLineSpacing(std::int16_t value);
    virtual bool SetLeftMargin(std::int32_t value);
    virtual bool SetRightMargin(std::int32_t value);
    virtual bool SetTopMargin(std::int32_t value);
    virtual bool SetBottomMargin(std::int32_t value);
    bool SetHorizontalStretching(bool value);
    bool SetVerticalStretching(bool value);
    // One undo step: the selected objects become invisible and the selection is cleared.
    virtual bool HideSelection();

    // --- effects ---

    virtual bool MakeOriginalSize();
    virtual bool ApplyStrataEffect();
    virtual bool SetColorEffect(const typ_String& colorEffectId);
    virtual bool SetCustomColorEffect(std::vector<std::uint32_t> colorTable,
                                      std::uint32_t background, std::uint32_t border);
    virtual bool SetCustomPubColorEffect(std::vector<std::uint32_t> colorTable,
                                         std::uint32_t background, std::uint32_t textColor,
                                         std::uint32_t border);
    virtual bool SetSpecialEffect(const typ_String& effectId, const eff_Variations& variations);
    virtual bool SetTextFormat(const typ_String& fontName, std::int16_t pointSize, bool bold,
                               bool italic, bool underline, std::uint32_t color, bool setColor,
                               bool setSize, bool setFont, bool setUnderline, bool setItalic,
                               bool setBold);
    virtual bool EditText(const typ_String& text);

    // --- arrangement ---

    // False, without submitting, when nothing is selected.
    virtual bool GroupObjects();
    virtual bool UngroupObjects();
    virtual bool AlignHorizontally();
    virtual bool AlignVertically();
    virtual bool CenterObjectsHorizontally();
    virtual bool CenterObjectsVertically();
    virtual bool CenterObjectsBoth();
    virtual bool MaximizeObjects();
    // parentTypeText is a type's GUID text. The z-order entry points do nothing, and succeed,
    // when the cursor's current object of that type has no children.
    virtual bool SendToBack(const typ_String& parentTypeText);
    virtual bool BringToFront(const typ_String& parentTypeText);
    virtual bool SendBackward(const typ_String& parentTypeText);
    virtual bool BringForward(const typ_String& parentTypeText);
    // A single selected text frame leaves text editing first.
    virtual bool DuplicateObjects(const typ_String& parentTypeText);
    // The command reads the frames' pending edits when it first runs.
    virtual bool TrackerMove(vcw_FrameManager& frames);
    virtual bool TrackerResize(vcw_FrameManager& frames);
    virtual bool TrackerSkew(vcw_FrameManager& frames);
    virtual bool TrackerRotate(vcw_FrameManager& frames);
    virtual bool ChangePlacementType(std::int16_t placementKind);

    // --- selecting ---

    virtual bool ClearSelection();
    virtual bool ShowAllObjects();
    virtual bool ShowAllText();
    virtual bool ShowAllTitles();
    virtual bool ShowAllGraphics();
    virtual bool ShowAllLines();
    virtual bool ShowAllShapes();
    virtual bool SelectObject(const typ_String& objectIdText);
    virtual bool SelectBefore(const typ_String& firstTypeText, const typ_String& secondTypeText);
    virtual bool SelectAfter(const typ_String& firstTypeText, const typ_String& secondTypeText);
    // kind 0 to 7; any other kind submits nothing and answers false.
    virtual bool SelectAllObjectTypes(std::int16_t kind, bool flag);

    // --- pages, project type and layers ---

    virtual bool AddPage();
    virtual bool DeletePage();
    virtual bool DuplicatePage();
    // Lets the project's type update the current canvas; empties the undo and redo lists.
    virtual bool ChangeProjectType();
    virtual bool EditDimensions(tpl_DocumentOwner& owner, prs_ObjectProxy bracketed, bool scale,
                                const typ_GUID& traversal, const tpl_LayoutInfo& layout,
                                const tpl_CanvasDimensions& dimensions);
    virtual bool AddLayer(const typ_String& layerName);
    virtual bool RemoveLayer(std::int16_t layerIndex);
    virtual bool RenameLayer(std::int32_t layerIndex, const typ_String& newName);
    virtual bool ChangeToLayer(std::int32_t layerIndex);
    // The selection moves to the neighbouring layer. sourceIndex -1 stands for the current layer;
    // the command writes the index it found back, so the variable must outlive the command.
    virtual bool MoveBackwardOneLayer(std::int16_t& sourceIndex);
    virtual bool MoveForwardOneLayer(std::int16_t& sourceIndex);
    // Gathers the objects of the current page's unlocked layers on the target layer.
    virtual bool MoveAllToCurrentLayer(typ_GUID targetLayer);
    // Listed under the same name as MoveAllToCurrentLayer.
    virtual bool MoveLayer(std::int16_t source, std::int16_t target);
    virtual bool ToggleEditAllLayers();
    virtual bool ToggleLayerPrintable(std::int16_t layerIndex);
    virtual bool ToggleLayerLocked(std::int16_t layerIndex);
    virtual bool ToggleLayerVisible(std::int16_t layerIndex);
    virtual bool FinalizeDocument();
    virtual bool UpdatePageNumbers(std::int16_t alignment, std::int16_t placement);
    // Runs with a cursor manager of its own on document, made for the call and owned by the
    // command, so that it stays valid when an open macro runs the command later.
    virtual bool SetupCopyrightForOutput(bool setup, doc_DocDocument& document, doc_OutputKind kind,
                                         const doc_RectI* printable,
                                         const Point2<std::int32_t>* paperSize);
    // The view's command is built with the flag inverted.
    virtual bool ViewAllLayers(bool flag);

    // --- moving between pages; none is filed for undo ---

    virtual bool GotoFirstPage();
    virtual bool GotoLastPage();
    virtual bool GotoNextPage();
    virtual bool GotoPreviousPage();
    // An index past the last page is the navigate command's to handle.
    virtual bool GotoPage(std::int16_t pageIndex);
    virtual bool NavigateToItem(const prs_ObjectProxy& object);

    // --- the view ---

    virtual bool SizeViewport(std::int32_t width, std::int32_t height);
    virtual bool ScrollViewport(std::int32_t x, std::int32_t y);
    virtual bool Zoom(std::int32_t zoom);
    virtual bool ZoomOnSelection();
    virtual bool ZoomToFit();
    // Submitted by the view on every paint.
    virtual bool DrawView();
    virtual bool RefreshView(bool flag);
    virtual bool ChangeMouseCursor(std::int16_t cursorKind);
    // No command: sets the centre-resize state of every tracker frame (temporary: the user's
    // transient request); false only when that throws.
    virtual bool PlaceInView(vcw_FrameManager& frames, bool centreResize, bool temporary);

    // --- text frames ---

    virtual bool LeftJustify();
    virtual bool RightJustify();
    virtual bool CenterJustify();
    virtual bool LetterJustify();
    virtual bool WordJustify();
    virtual bool TopPosition();
    virtual bool BottomPosition();
    virtual bool MiddlePosition();
    virtual bool SetTabStops(std::int32_t tabRepeat, typ_ULongList tabList);

    virtual bool TypeText(const typ_String& text);
    virtual bool DeleteText();
    virtual bool InvalidateTextRegion(std::int32_t value1, std::int32_t value2);
    virtual bool SetPubMode(std::int16_t mode);
    virtual bool BackfillToSite(std::int32_t value);
    virtual bool BreakPreviousLink(const prs_ObjectProxy& frame);
    virtual bool BreakNextLink(const prs_ObjectProxy& frame);
    // With any break flag set the breaks and the link are one undo step; the results of the
    // steps are not looked at.
    virtual bool LinkObjects(const prs_ObjectProxy& first, const prs_ObjectProxy& second,
                             bool breakFirstNext, bool breakSecondPrevious,
                             bool breakFirstPrevious);
    virtual bool SetRichText(std::uint32_t nameId, const prs_ObjectProxy& object,
                             const typ_String& richText);
    // The spelling check's correction: a title text gets the text (and a group holding its site
    // is marked changed), a publishing object the rich text; false for any other object.
    virtual bool SetText(const prs_ObjectProxy& object, const typ_String& text);

    // A macro: copy the selected text, then delete it.
    virtual bool CutText(clp_DataTransfer& transfer);
    // The text variant when a text frame in text-editing placement is the first selected object,
    // the object variant otherwise.
    virtual bool Cut(clp_DataTransfer& transfer);

    // --- insertion and replacement ---
    // The graphic arguments name a repository graphic: its id as GUID text, its display name and
    // its graphic type. A drop point (view coordinates) places the new objects there. Inserted
    // objects become the selection.

    virtual bool InsertGraphic(const typ_String& name, const typ_String& parentTypeText,
                               const typ_String& graphicId, const typ_String& graphicName,
                               std::int16_t graphicType, std::optional<Point2<float>> dropPoint,
                               bool frame);
    // One undo step: the graphic, then each effect asked for.
    virtual bool InsertResource(const typ_String& parentTypeText, const typ_String& graphicId,
                                const typ_String& graphicName, std::int16_t graphicType,
                                bool maximize, bool sendToBack, bool applyColorEffect,
                                bool applyStrataEffect, std::optional<Point2<float>> dropPoint,
                                bool frame);
    // With *title clear (or title null) the text goes into a new text frame instead.
    virtual bool InsertTitleText(const typ_String& parentTypeText, const typ_String& text,
                                 const bool* title, const typ_String& fontName, bool fit,
                                 std::int16_t pointSize, std::optional<Point2<float>> dropPoint);
    virtual bool InsertTitleText2(const typ_String& parentTypeText, const typ_String& text,
                                  const typ_String& fontName, bool fit, std::int16_t pointSize,
                                  std::optional<Point2<float>> dropPoint);
    virtual bool InsertDoubleArcText(const typ_String& parentTypeText, const typ_String& text,
                                     const typ_String& fontName, bool fit, std::int16_t pointSize,
                                     std::optional<Point2<float>> dropPoint);
    // One undo step: a text frame on the current layer, maximized and sent back when asked.
    virtual bool InsertBodyText(const typ_String& text, const typ_String& fontName,
                                std::int16_t pointSize, std::optional<Point2<float>> dropPoint,
                                bool maximize, bool sendToBack);
    // The import's result code: 0 success, -1 when nothing could be submitted, otherwise the
    // import command's code.
    virtual std::int32_t ImportGraphic(const typ_String& name, std::int32_t ignored,
                                       const typ_String& path, std::int32_t option1,
                                       std::int32_t option2);
    // The imported graphic takes the first selected object's place: its layer position, position,
    // size and rotation; the old object is deleted. One undo step. *result (when given) receives
    // the import's code.
    virtual bool ImportGraphicAt(const typ_String& name, const typ_String& path,
                                 bool checkExtension, std::int32_t* result);
    // As ImportGraphicAt, with the picture fitted into the old frame keeping its aspect.
    virtual bool ImportGraphicInto(const typ_String& name, const typ_String& path,
                                   bool checkExtension, std::int32_t* result);
    // Each selected graphic is replaced by the repository graphic, which takes the old one's
    // layer, stacking place and placement; all new graphics end selected. One undo step.
    virtual bool ReplaceGraphic(const typ_String& graphicId, const typ_String& graphicName,
                                std::int16_t graphicType);
    // As ReplaceGraphic, with the data object's objects (the clipboard's) in place of each.
    virtual bool PasteObjectInto(clp_DataTransfer& transfer, std::int32_t option1,
                                 std::int32_t option2);

    // --- selection building, for the steps of macros ---
    // Each answers true whenever Submit returned, whatever it answered; false only when
    // something was thrown.

    // out receives the new empty selection, owned by the command, at once.
    bool CreateSelection(vcw_Selection*& out);
    // When it runs, target becomes a copy of the view's selection.
    bool GetSelection(vcw_Selection& target);
    bool AppendSelection(vcw_Selection& source, vcw_Selection& target);
    // Makes the selection the view's.
    bool SetSelection(vcw_Selection& selection);
    bool SetSelectionLayerZOrder(vcw_Selection& selection, std::int16_t index);
    // Moves the controller's selection under target, to the front.
    bool MoveObjectsInSelection(const typ_String& ignoredName, const prs_ObjectProxy& target,
                                vcw_Selection* ignoredSelection);
    bool DeleteObjects(const prs_ObjectProxy& object);
    bool CopyCompatibleProperties(vcw_Selection& selection, const xtp_PropertyGroup& group);

    // textMode: the first selected object is a site showing a text frame in text-editing
    // placement. Answers whether the selection holds a text frame at all.
    bool IsTextModeSelection(bool& textMode) const;

private:
    using Maker = std::function<std::unique_ptr<cmd_AbstractCommand>()>;

    // Opens a macro of that name; unless Commit ends it, the end of the scope cancels it, so
    // that every early return and every exception leaves no macro open.
    class MacroScope {
    public:
        MacroScope(doc_CommandController& controller, typ_String name);
        ~MacroScope();
        MacroScope(const MacroScope&) = delete;
        MacroScope& operator=(const MacroScope&) = delete;
        // Ends the macro, which runs its steps; answers what EndMacro answers.
        bool Commit();

    private:
        doc_CommandController& m_controller;
        bool m_closed = false;
    };

    // Logs at level 5 that what (a command's name) failed, and why when known.
    static void LogFailure(std::string_view what, std::string_view why);
    static std::string DescribeError(const std::exception& error);

    // Attached to a view that gave a document, its cursor manager and its selection.
    bool HasEditContext() const { return m_pDocument && m_pCursorManager && m_pSelection; }
    using Step = std::function<bool()>;

    // Builds the command and submits it; false when building or submitting throws, or when
    // there is nothing to build.
    bool SubmitBuilt(const Maker& make);
    // Runs the steps inside a macro of that name; the first step that answers false cancels it.
    bool RunMacro(std::uint32_t nameId, std::initializer_list<Step> steps);
    bool SubmitOpen(flt_DocumentSlot& out, const flt_FilterProxy& filter, const typ_String& path,
                    std::int32_t mode, const tpl_Data* options, bool linkedGraphics,
                    flt_SlotChangedHook changed);
    // Builds the property from the key and the value and writes it to the selection.
    bool SetSelectionValue(std::uint32_t nameId, const typ_String& key, xtp_Quantity value);
    bool SubmitToggleLayer(std::uint32_t nameId, std::int16_t layerIndex,
                           doc_LayerProperty property);
    bool SubmitNavigate(std::uint32_t nameId, doc_NavigateMode mode, std::int16_t index);
    bool SubmitJustify(std::uint32_t nameId, doc_Justification justification);
    // Submits the command; true whenever Submit returned.
    bool SubmitStep(const Maker& make);
    // The loop shared by ReplaceGraphic and PasteObjectInto; insert adds the new objects for one
    // old site and selects them.
    bool ReplaceEach(std::uint32_t nameId, const std::function<bool()>& insert);
    bool ImportInPlace(const typ_String& name, const typ_String& path, bool checkExtension,
                       std::int32_t* result, bool fit);
    bool SubmitCenter(std::uint32_t nameId, doc_CenterMode mode);
    bool SubmitZOrder(std::uint32_t nameId, const typ_String& parentTypeText, std::int32_t mode);
    bool SubmitTrackerUpdate(std::uint32_t nameId, vcw_FrameManager& frames);
    bool SubmitShowAll(std::uint32_t nameId, doc_ShowAllMode mode);
    bool SubmitPaste(std::uint32_t nameId, clp_DataTransfer& transfer, std::int32_t option1,
                     std::int32_t option2, clp_DataObject* data,
                     std::optional<Point2<float>> dropPoint);
    // Takes the context pointers from the view again after a document switch.
    void RefreshContext();

    doc_CursorManager* m_pCursorManager = nullptr; // the view's
    doc_DocDocument* m_pDocument = nullptr;        // held by the application document
    vcw_Selection* m_pSelection = nullptr;         // the view's
    vcw_ViewContext* m_pViewContext = nullptr;     // owned by the view
};

// The controller the application document uses while it opens a project file, before any view
// exists; it lives on the stack for that time.
class doc_AppCommandController : public cmd_AppCommandController {};
