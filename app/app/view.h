// The project view: the window a project is shown in, drawn by DrawView, its scrolling and
// layer tabs, and the view's commands (Save As, Undo, Redo, pages and page moves).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <wx/docview.h>
#include <wx/window.h>

#include "app/app/layerframe.h"
#include "app/app/viewwindow.h"
#include "app/cui/rulercontrol.h"

#include "platform/ui/command.h"

#include "core/typ/subject.h"

class app_BasicApplication;
class app_BasicDocument;
class app_ViewPrinting;
class app_BasicView;
class app_PrintPreviewView;
class clp_DataObject;
class clp_DataTransfer;
class clp_DataTransferImpl;
class doc_DocDocument;
class cui_StatusBar;
class cui_ToolBarNav;
class vcw_ViewContextImpl;
class doc_CommandController;
class wxMenu;
class xtp_Property;
class typ_GUID;
enum class pub_AttributeId : std::int32_t;

class app_BasicView : public CLayerView, public ui_CommandTarget, public typ_Observer {
public:
    app_BasicView();
    ~app_BasicView() override;

    app_BasicDocument* GetProject() const;
    vcw_ViewContextImpl* GetViewContext() const { return m_context.get(); }
    // The printing state, made on the first print.
    app_ViewPrinting& GetPrinting();
    app_ViewWindow* GetWindow() const { return m_window; }
    // The current page, counted from 0; -1 without a model.
    std::int32_t GetCurrentPage() const;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    // Whether another project view of the application still has its window.
    bool HasOtherProjectWindow(app_BasicApplication& app) const;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    wxWindow* CreateViewWindow(CLayerFrame& pane) override;
    // The view context's events: a new input controller makes the text-editing accelerator
    // table active while a text is edited, the normal one otherwise; a text-frame button's click
    // posts its command and its enabling shows or removes its tooltip.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;
    // The bars of the main frame take this view (or let it go when deactivating).
    void BindBars(bool deactivating);
    // After pages, layers or the undo list changed: resetCursor puts the cursor on the first page
    // and clears the selection, reapplyZoom sets the zoom again (fitting or the current one);
    // either recomputes the scroll sizes; refresh repaints through the controller.
    void RefreshAfterChange(bool refresh, bool resetCursor, bool reapplyZoom);
    // Repaints that client rectangle from the back buffer, or (null) the whole view through the
    // controller.
    void InvalidateDeviceRect(const wxRect* rect);
    // The client rectangle of the tooltip with that string id, while its button is enabled.
    std::optional<wxRect> GetTrackerTooltipRect(std::uint32_t textId) const;

    // Makes the layer current through the controller; the index is kept when it did.
    void OnLayerTabSelected(std::int32_t index) override;
    // Keeps the index and shows the layer menu at the mouse.
    void OnLayerTabMenu(std::int32_t index) override;
    std::int32_t GetLayerTabIndex() const { return m_layerTab; }
    // Moves the scroll positions by the codes (held between 0 and the bounds less half the
    // viewport) and the viewport with them; false without a context, without doScroll or when
    // neither position changes.
    bool OnScroll(unsigned code, std::int32_t pos, bool doScroll) override;
    // Without Ctrl a line up (delta > 0) or down; with Ctrl the zoom by 10 %. Answers whether it
    // scrolled.
    bool OnMouseWheel(bool control, int delta);
    // The scroll sizes from the scroll bounds, the viewport and the zoom, set on the bars.
    void RecalcWorkspaceLayout();
    wxPoint GetScrollPosition() const { return m_scrollPos; }
    wxSize GetScrollLineSize() const { return m_lineSize; }

    // Paints the view context into the window's front image (the back buffer rendered where it
    // is dirty, then copied). Throws what the rendering throws.
    void DrawView();
    // The initial update: the view context gets the document, the controller its context, the
    // viewport the client area in the middle of the scroll bounds, and the zoom.
    void InitialUpdate();
    // The client area's new size: the viewport follows and, fitting, the page is fitted again.
    void OnSize(wxSize client);
    // Percent, -1 fitting the page in the window; remembered in the preferences. With
    // updateCombo the navigation bar's zoom box shows the zoom reached.
    void SetZoom(std::int32_t zoom, bool updateCombo = true);
    bool IsFitInWindow() const { return m_fitInWindow; }
    // Print Preview: the preview window over the disabled main frame; a preview that cannot be
    // made says "Command failed." and answers null.
    app_PrintPreviewView* OpenPrintPreview();
    // The view context's largest zoom; 400 without one.
    std::int32_t GetMaxZoom() const;
    // Not the current zoom, and not beyond the largest.
    bool CanZoomTo(std::int32_t level) const;

    // --- input, in client pixels: the active input controller gets it ---
    // The controller's press, then the capture; the first press after the focus came back is
    // eaten when it lands on the primary frame of a selection holding a linked text frame.
    void OnLButtonDown(std::int32_t x, std::int32_t y);
    // The controller's release, then the capture is given back.
    void OnLButtonUp(std::int32_t x, std::int32_t y);
    // Runs the Edit command; in the corner box of the rulers it resets their origin instead.
    void OnLButtonDblClk(std::int32_t x, std::int32_t y);
    void OnRButtonDown(std::int32_t x, std::int32_t y);
    // The controller's release, then the context menu of the selection.
    void OnRButtonUp(std::int32_t x, std::int32_t y);
    void OnMouseMove(std::int32_t x, std::int32_t y);
    // The pointer left the window: the rulers' tracking marks go.
    void OnMouseLeave();
    void OnChar(std::int32_t code);
    void OnKeyDown(std::int32_t key);
    void OnKeyUp(std::int32_t key);
    // True when the controller set the cursor.
    bool OnSetCursor(std::int32_t x, std::int32_t y);
    // Also makes the project's universe the current one.
    void OnSetFocus();
    void MakeUniverseCurrent();
    void OnKillFocus();
    // The capture ended without a release (another window took it).
    void OnCaptureLost();
    bool IsCaptured() const { return m_captured; }

    // --- rulers ---
    cui_RulerControl& GetRulers() { return m_rulers; }
    bool IsRulerDrag() const { return m_rulerDrag; }
    // The process-wide ruler width in pixels, 0 while the rulers are hidden.
    static std::int32_t GetRulerWidth() { return s_rulerWidth; }

    // --- context menus ---
    // The menu for the selection's first object: 125 with nothing selected or no hook fitting,
    // -1 (no menu) for a site of other content.
    std::int32_t GetContextMenuId() const;
    // Nothing for -1; otherwise the menu's first popup at the mouse.
    void ShowContextMenu(std::int32_t id);
    virtual std::int32_t GetTitleTextMenuId() const { return 124; }
    virtual std::int32_t GetShapeMaximizeMenuId() const { return 121; }
    virtual std::int32_t GetShapeMenuId() const { return 123; }
    virtual std::int32_t GetGraphicMenuId() const { return 127; }
    virtual std::int32_t GetPhotoMenuId() const { return 128; }
    virtual std::int32_t GetColorGraphicMenuId() const { return 119; }
    virtual std::int32_t GetBodyTextMenuId() const { return 344; }
    virtual std::int32_t GetGroupMenuId() const { return 122; }
    // The small icon of the quote picker.
    virtual std::uint32_t GetQuoteIconId() const { return 4220; }

    // --- putting objects on the page and arranging them ---
    // Inserts the repository's built-in drawing on the current layer, named with the string; the
    // three shapes that have a coloured replacement are inserted as that, with the insert colour.
    bool InsertBuiltInResource(const typ_GUID& resource, std::uint32_t nameId);
    // A new empty body text frame, edited at once.
    bool InsertBodyText();
    // Over the selection, for the first child of title-text sites or, while a body text frame is
    // edited, for its selected text: -1 not applicable, 0 none set, 1 all set, 2 mixed.
    std::int32_t GetPropertyState(const xtp_Property& property);
    // Whether the selection has the value throughout; true for a selection it does not apply to.
    bool IsPropertyAllSet(const xtp_Property& property);
    // The selected title texts are fitted to their frames.
    bool IsFitted();
    bool IsResizeAroundCenter() const { return m_resizeAroundCenter; }
    // Mail-merge fields may go into the project: a page is current and it is not double-sided.
    bool IsMailMergePossible() const;
    // The settings' "templateid" is the calendar type's.
    bool IsCalendarProject() const;
    // A calendar's dates for a new page or for changing them: the calendar dialog on the
    // project's stored dates, which OK stores back. Whether OK was chosen.
    bool AskCalendarDates();
    // Adds count pages (blank, a calendar's asking its dates first, or duplicates of the current
    // page) with the progress window, until a step fails or Stop; then goes to the last page.
    // Answers how many were added.
    std::int32_t AddPages(std::int32_t count, bool duplicate);
    // Deletes the pages at the indexes (as they stand now) with the progress window until a
    // step fails or Stop; whether any went.
    bool DeletePages(const std::vector<std::int16_t>& indexes);
    // Tools/Edit Dimensions: the dimensions dialog of the project's traversal, its result
    // submitted when it changed something; whether it was.
    bool EditDimensions();

    // --- the clipboard and drops ---
    // The view's transfer object, bound to the project's model; null without a model.
    clp_DataTransfer* GetTransfer();
    // Adds the object format of the model's universe to the process's list unless it is there.
    static void RegisterUniverseFormat(doc_DocDocument* model);
    // The answer to a failed paste of that status: whether to try once more, and how (the two
    // flags). path names the file in the message of an unsupported type.
    static bool AskPasteResult(std::int32_t status, bool& asRaster, bool& asVector,
                               const typ_String& path, wxWindow* parent = nullptr);
    // Files the imported picture under "Imported Graphics" in the user catalogue; false for an
    // empty path or when filing fails (which says why).
    static bool AddImportedFileToCatalog(const typ_String& path, wxWindow* parent = nullptr);
    bool PasteFromClipboard();
    // Asks before breaking the links of a selected linked body text.
    bool PasteIntoSelection();
    bool CanPasteIntoSelection();
    // A drop at the client point: the dropped objects are pasted there.
    bool OnDropData(clp_DataObject& data, std::uint32_t keyState, wxPoint point);
    bool WasDroppedOnSelf() const { return m_droppedOnSelf; }
    // Imports the file onto the current layer as "Insert <name>", with one more attempt when
    // the answer to its failure says so; whether it went in.
    bool InsertGraphicFile(const typ_String& path);
    // Inserts the files in order up to the first that fails; answers how many went in.
    std::size_t InsertGraphicFiles(const std::vector<std::string>& paths);
    // Drags the selection out; a move that went to another view deletes it here. Answers the
    // drop effect (0 none, 1 copy, 2 move).
    std::int32_t StartDragOut(bool copy);
    bool IsDragArmed() const { return m_dragArmed; }
    // The picture at path takes the one selected graphic's or photo's place.
    bool ReplaceWithPhoto(const typ_String& path);
    // A graphic file opened as a project: inserted at once ("CopyImportGraphic"), else through
    // the import dialog for it.
    void OpenGraphicFile(const typ_String& path);
    // The Graphics Grabber works on this view's project and clipboard.
    void BindGrabber();
    // Edit Photo: one photo that may be edited is selected and the photo editor is enabled.
    bool CanEditPhoto() const;
    // Hands the selected photo to the photo editor and imports the edited picture into it.
    void EditPhoto();
    // From Camera or Scanner: a picture acquired from a device, inserted on the current page.
    void InsertFromScanner();

protected:
    // Shows the popup (the first popup of menu id) at the mouse; commands reach the view.
    virtual void TrackContextMenu(wxMenu& popup, std::uint32_t id);

private:
    void AddCommands();
    // The main frame's status bar; null without one.
    cui_StatusBar* GetMainStatusBar() const;
    // The status bar follows this view's frame manager in its document units, or lets it go.
    void BindStatusBar(bool deactivating);
    // The navigation, text-formatting and insert-object bars take this view, or let it go when
    // they hold it.
    void BindToolBars(bool deactivating);
    cui_ToolBarNav* GetNavBar() const;
    // Revert, Make Original Size and the send commands.
    void AddProjectCommands();
    void RunNavigation(bool (doc_CommandController::*move)());
    void SizeLayerTabs();
    void UpdateScrollBars();
    // Edit: a title in the text picker, a graphic in the Grabber in replace mode; a body text
    // frame, the only object selected, becomes editable with the caret.
    void EditSelection();
    bool CanEditSelection() const;
    // The tool of the tooltip textId covers area while its button is enabled.
    void SetTrackerTooltip(std::uint32_t textId, const wxRect& area, bool enabled);
    // The window shows the tooltip of the button under the pointer.
    void ShowTrackerTooltipAt(std::int32_t x, std::int32_t y);
    void AddRulerCommands();
    // Insert, Edit, selection, text format and arrangement commands.
    void AddInsertCommands();
    void AddSelectionCommands();
    void AddFormatCommands();
    void AddArrangeCommands();
    // The Effects window's pages and gallery, Customize Color and Customize Special Effects.
    void AddEffectsCommands();
    // Font and point size, Tabs, and the linked body text boxes.
    void AddTextDialogCommands();
    // The text format query reads the attribute while a body text frame is edited; otherwise
    // every selected object is a title-text site with the property.
    bool IsTextPropertyApplicable(const char* name, pub_AttributeId id);
    // The link dialog for the selected body text box, asking first when links must break.
    void LinkSelectedBox();
    // Selects the next or previous box of the first selected box's story, on its page.
    void GoToLinkedBox(bool next);
    // Going to, adding and deleting pages, page numbers and the default start-up project; the
    // layers of the current page.
    void AddPageCommands();
    void AddLayerCommands();
    // The zoom box's dialog and the exports.
    void AddToolCommands();
    // The project as a web page (or picture) at a path the user picks; 320 when it fails.
    void ExportProject();
    // The selected objects to a graphic file the user picks; 159 when it fails.
    void ExportObjects();
    // The project's greeting or a copy of it by mail, to the contacts picked from the address
    // book when there is one.
    void SendByMail(bool greeting);
    // Checks the selected texts, or every text of the project without a selection; 160 after.
    void CheckSpelling();
    // Cut, Copy, Paste and Paste Into.
    void AddEditCommands();
    // The inserts through pickers, Replace with Photo and the Graphics Grabber.
    void AddPickerCommands();
    // The drop target on the window, the universe's format and the transfer object.
    void SetUpTransfer();
    // A paste and, when it fails and the answer says so, one more attempt with the answer's
    // flags; a pasted file is catalogued.
    // data: the drop's, null for the clipboard.
    bool RunPaste(clp_DataObject* data,
                  const std::function<bool(bool asRaster, bool asVector)>& attempt);
    // The first selected object shows a body text linked to another.
    bool IsSelectionLinkedText() const;
    // After a press with a selection in move tracking the press may become a drag; with Ctrl
    // the copying drag starts at once.
    void ArmDragOut();
    // The client point lies outside the layer frame's window.
    bool IsOutsideLayerFrame(std::int32_t x, std::int32_t y) const;
    void AddPhotoCommands();
    // An Edit Photo item taken out of a menu of the menu bar while it cannot be used: the popup
    // (by identity), the item's place and what it was. menu null: the slot is free.
    struct PhotoMenuSlot {
        wxMenu* menu = nullptr;
        int position = -1;
        std::string label; // UTF-8, with its mnemonic
        std::string help;
        int kind = 0;      // wxItemKind
    };
    void UpdateEditPhoto(ui_CommandUpdate& update);
    // On a new selection: a usable Edit Photo goes back into the menus it was taken out of.
    void RefreshEditPhoto();
    PhotoMenuSlot* PhotoSlotFor(wxMenu& menu);
    void RestorePhotoItem(PhotoMenuSlot& slot);
    // The menu is one of the menus (or submenus) of this view's frame's or the main window's bar.
    bool IsMenuBarMenu(const wxMenu* menu) const;
    // Insert Quote: the picked quotation as title or body text in the default font.
    void AddQuoteCommand();
    void InsertQuote();
    // The string's text, its "%s" replaced by name, for a menu item.
    static std::string MenuText(std::uint32_t id, const typ_String& name);
    // The project's controller while the view has a context; null otherwise.
    doc_CommandController* GetEditController();
    // The text format query applies: one body text frame is selected and edited.
    bool IsEditingBodyText();
    // The view's window again after the ruler width changed, at the same zoom.
    void OnRulerWidthChange();

    app_ViewWindow* m_window = nullptr; // owned by its frame
    std::array<PhotoMenuSlot, 2> m_photoSlots; // the Edit menu's and the Object menu's, as met
    std::unique_ptr<app_ViewPrinting> m_printing;
    std::unique_ptr<vcw_ViewContextImpl> m_context;
    bool m_fitInWindow = true;
    std::int32_t m_lastZoom = 100;
    std::int32_t m_layerTab = 0; // the tab last clicked or opened the menu of
    // Scroll state in scroll-bound units: the bars show it; the viewport follows it.
    wxPoint m_scrollPos;
    wxSize m_totalSize;
    wxSize m_pageSize;
    wxSize m_lineSize;
    bool m_captured = false;      // the view holds the mouse for a left-button drag
    bool m_focusLost = false;     // cleared when the focus comes back
    bool m_activateClick = false; // the next press is the one that brings the focus back
    // The tooltips of the text-frame buttons, by string id: each button's rectangle grown by one.
    std::map<std::uint32_t, wxRect> m_trackerTooltips;
    std::uint32_t m_tooltipShown = 0; // string id of the window's tooltip; 0 for none
    cui_RulerControl m_rulers;
    bool m_rulerDrag = false; // a left-button drag that started on the rulers
    bool m_resizeAroundCenter = false; // trackers resize the objects around their centres
    std::shared_ptr<clp_DataTransferImpl> m_transfer; // made for the model on first use
    bool m_dragArmed = false;     // the press under way may become a drag of the selection
    bool m_dragging = false;      // this view started the drag under way
    bool m_droppedOnSelf = false; // the last drag of this view was dropped on it
    // Shared by every view: the rulers' width (0: hidden) and whether objects snap to guides.
    static std::int32_t s_rulerWidth;
    static std::uint8_t s_snapToGuides;
};
