/*
 * Runs a dialog for browsing a repository's graphics by category or keyword, showing them as
 * thumbnails and putting the chosen one into a document. SetGraphicType is the way in: it builds
 * the window on first use, then RefreshContents fills the category tree or keyword list and starts
 * a search. Searches go through PrepareSearch, RunQuery and ShowResults, which keeps object
 * references in m_results; the grid asks for pictures back through GetItem. SelectThumbnail
 * records the chosen graphic, on which inserting, dragging, deleting and editing then act.
 * m_filling silences control events while lists are rebuilt, and the refill flags postpone
 * rebuilding until a list is next needed. Closing normally only hides the window, so its state is
 * kept for the next showing.
 */
#include "browsers/cui/graphicsgrabber.h"

#include "browsers/cui/importgraphicdlg.h"
#include "browsers/cui/indexentrycache.h"
#include "browsers/cui/shellservices.h"
#include "browsers/uic/collectionsmanager.h"
#include "core/exc/exception.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/broker.h"
#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/typ/variant.h"
#include "core/xtp/keys.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "editors/cui/graphicprops.h"
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"
#include "interchange/clp/commands.h"
#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"
#include "platform/os/storedpath.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/tokenzr.h>
#include <wx/treectrl.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

constexpr int kInsert = 1;
constexpr int kClose = 2;
constexpr std::uint32_t kSearchCombo = 5251;
constexpr std::uint32_t kStatus = 5253;
constexpr std::uint32_t kSearchGroup = 5254;
constexpr std::uint32_t kThumbnailPlace = 5712;
constexpr std::uint32_t kProgressFrame = 5713;
constexpr std::uint32_t kImport = 5714;
constexpr std::uint32_t kProperties = 5715;
constexpr std::uint32_t kKeywordEdit = 5716;
constexpr std::uint32_t kKeywordList = 5717;
constexpr std::uint32_t kDelete = 5718;
constexpr std::uint32_t kKeywordLabel = 5719;
constexpr std::uint32_t kMissingIcon = 5744;
constexpr std::uint32_t kInstalledIcon = 5745;
constexpr std::uint32_t kSelectionText = 5746;
constexpr std::uint32_t kTree = 5951;
constexpr std::uint32_t kPrint = 5585;
constexpr std::uint32_t kContentPacks = 5905;
constexpr std::uint32_t kSizeGroup = 5634;
constexpr std::uint32_t kSmall = 5637;
constexpr std::uint32_t kLarge = 5638;
constexpr std::uint32_t kFind = 5958;
constexpr std::uint32_t kFindWords = 5959;
constexpr std::uint32_t kFindLabel = 5960;
constexpr std::uint32_t kHelp = 57670;
// The grid is created under this id but is given kThumbnailPlace's id straight afterwards, so its
// notifications arrive under the latter.
constexpr std::uint32_t kThumbnailGridId = 5931;
constexpr std::uint32_t kPopupMenu = 4150;
constexpr std::uint32_t kPopupProperties = 5229;
constexpr std::uint32_t kPopupDelete = 5230;
constexpr std::uint32_t kPopupUpdate = 5231;
constexpr std::int32_t kPrintCatalogCommand = 198;
constexpr std::uint32_t kInstalledPicture = 4215;
constexpr std::uint32_t kMissingPicture = 4216;

constexpr std::uint32_t kInsertText = 4103;
constexpr std::uint32_t kReplaceText = 4600;
constexpr std::uint32_t kNoneFoundText = 4705;
constexpr std::uint32_t kNoneSelectedText = 4706;
constexpr std::uint32_t kCountText = 4707;
constexpr std::uint32_t kOneText = 4708;
constexpr std::uint32_t kWorkingText = 4711;
constexpr std::uint32_t kCategoryText = 4735;
constexpr std::uint32_t kKeywordText = 4736;
constexpr std::uint32_t kFileMissingText = 5198;
constexpr std::uint32_t kUnavailableText = 5200;
constexpr std::uint32_t kDeleteQuestionText = 4745;
constexpr std::uint32_t kDeleteCaptionText = 4746;
constexpr std::uint32_t kTitleText = 5969;
constexpr std::uint32_t kUniverseTitleText = 5970;
constexpr std::uint32_t kImportedGraphicsText = 23100;
constexpr std::uint32_t kBorderRootText = 7900;
constexpr std::uint32_t kBackgroundRootText = 7901;
constexpr std::uint32_t kShapeRootText = 23000;
constexpr std::uint32_t kSymbolRootText = 23001;

constexpr std::int32_t kDefaultWidth = 600;
constexpr std::int32_t kDefaultHeight = 488;

// GUID texts compare without regard to case (the resource texts mix both).
bool SameGuid(const std::string& a, const std::string& b) {
    // An empty first text gives false before anything is parsed, so callers pass the resource text
    // first: a root whose text could not be loaded then matches no item.
    return !a.empty() && typ_GUID(a) == typ_GUID(b);
}

void Log(const std::string& what, const std::exception& error) {
    dia_DiagnosticLogger::Instance().Log("CGraphicsGrabberDlg - " + what + ": " + error.what(), 1);
}

} // namespace

// Only members are set up here. The window itself is made by Build, which is why several methods
// test GetHandle or a control pointer before touching the screen.
CGraphicsGrabberDlg::CGraphicsGrabberDlg(wxWindow* parent)
    : CResizeDialog(kTemplate, parent, 0, -1), m_parent(parent),
      m_cache(std::make_unique<cui_IndexEntryCache>()), m_mediaPrompt(cui_NewMediaPrompt()) {}

// m_closing is set first so that a tree selection event arriving during teardown starts no search.
// The grid is then detached from this object, its item source, before the members it would ask
// about are gone.
CGraphicsGrabberDlg::~CGraphicsGrabberDlg() {
    m_closing = true;
    InstallMediaPrompt(false);
    if (m_thumbnails)
        m_thumbnails->SetItemCount(nullptr, 0);
    if (m_tree) {
        m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CGraphicsGrabberDlg::OnTreeSelChanged, this);
        m_tree->Unbind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicsGrabberDlg::OnItemExpanding, this);
    }
    Unbind(cui_EVT_NOTIFY, &CGraphicsGrabberDlg::OnThumbnailNotify, this);
    // The application object outlives the dialog, so its handler has to be removed or it would
    // call into a destroyed object. m_thumbnails is set only when Build got as far as
    // BindHandlers, so it tells whether the handler was bound.
    if (wxTheApp && m_thumbnails)
        wxTheApp->Unbind(wxEVT_QUERY_END_SESSION, &CGraphicsGrabberDlg::OnQueryEndSession, this);
}

// Creates the window once; later calls return at once because the handle exists. The steps depend
// on their order: controls are checked, the grid replaces its placeholder, handlers are bound, and
// only then does InitDialog run, since OnInitDialog uses the grid without a null check.
bool CGraphicsGrabberDlg::Build() {
    if (GetHandle())
        return true;
    if (!Create())
        return false;
    m_tree = dynamic_cast<cui_TreeCtrl*>(GetControl(kTree));
    wxWindow* place = GetControl(kThumbnailPlace);
    // The search choice and keyword list are proved here to exist with the right type. Later
    // methods rely on this and use their casts without testing them, so a template change must
    // keep these controls.
    if (!m_tree || !place || !dynamic_cast<wxChoice*>(GetControl(kSearchCombo)) ||
        !dynamic_cast<wxListBox*>(GetControl(kKeywordList)))
        return false;
    // The grid takes the placeholder's place, rectangle and id; the placeholder stays hidden
    // (the dialog's control table holds it) without the id.
    const wxRect at = place->GetRect();
    place->Hide();
    place->SetId(wxID_ANY);
    m_thumbnails = new CThumbnailCtrl(kNoneFoundText);
    // Until Create succeeds the grid belongs to this method. On failure the pointer is also reset,
    // because the destructor and RefreshContents take a non-null m_thumbnails to mean a working
    // grid.
    if (!m_thumbnails->Create(0, CThumbnailCtrl::kCaptions, 80, at, this, kThumbnailGridId)) {
        delete m_thumbnails;
        m_thumbnails = nullptr;
        return false;
    }
    // OnThumbnailNotify accepts events only under this id; without the change it would pass every
    // grid notification on unhandled.
    m_thumbnails->SetId(ui_ToWindowId(kThumbnailPlace));
    for (const auto& [id, picture] :
         {std::pair{kInstalledIcon, kInstalledPicture}, std::pair{kMissingIcon, kMissingPicture}})
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(GetControl(id)))
            icon->SetBitmap(ui_LoadBitmap(picture));
    BindHandlers();
    InitDialog();
    return true;
}

// Connects controls to methods. It has to run once, after m_tree and m_thumbnails are set: the
// tree is used directly here, and the size-button handlers use the grid unchecked.
void CGraphicsGrabberDlg::BindHandlers() {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { InsertSelected(); }, kInsert);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseButton(); }, kClose);
    // A close request that can be refused is turned into hiding, so the dialog and its lists
    // survive for the next use. One that cannot be refused goes on to the default handling.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            OnCloseButton();
        } else {
            event.Skip();
        }
    });
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            // The row number is used directly as the search mode: 0 for categories and 1 for
            // keywords. This matches the order in which SetGraphicType appends the two rows.
            m_searchMode = dynamic_cast<wxChoice*>(GetControl(kSearchCombo))->GetSelection();
            RefreshContents();
        },
        kSearchCombo);
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent&) {
            // While the list is being filled, selection events are dropped; the callers of
            // FillKeywordList run their own query once the fill is complete.
            if (!m_filling)
                SearchByListItem();
        },
        kKeywordList);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnKeywordEdit(); }, kKeywordEdit);
    // Both radio buttons share one handler that reads the large button's state, so it does not
    // matter which of them sent the event. Without a large button the small size is used.
    for (const std::uint32_t id : {kSmall, kLarge})
        Bind(
            wxEVT_RADIOBUTTON,
            [this](wxCommandEvent&) {
                const auto* large = dynamic_cast<wxRadioButton*>(GetControl(kLarge));
                m_thumbnails->SetSmallThumbnails(!(large && large->GetValue()));
            },
            id);
    // These commands take no arguments and differ only in the method called, so a new button of
    // this kind needs just another row. The method pointer is captured by value because the loop
    // variable is gone when the button is pressed.
    const std::pair<std::uint32_t, void (CGraphicsGrabberDlg::*)()> commands[] = {
        {kImport, &CGraphicsGrabberDlg::ImportGraphics},
        {kProperties, &CGraphicsGrabberDlg::EditProperties},
        {kDelete, &CGraphicsGrabberDlg::DeleteSelected},
        {kContentPacks, &CGraphicsGrabberDlg::ManageContentPacks},
        {kFind, &CGraphicsGrabberDlg::FindByKeywords},
    };
    for (const auto& [id, command] : commands)
        Bind(
            wxEVT_BUTTON, [this, command](wxCommandEvent&) { (this->*command)(); }, id);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { cui_PostShellCommand(kPrintCatalogCommand); },
        kPrint);
    // The popup's items: Properties and Delete run their buttons' commands.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { EditProperties(); }, kPopupProperties);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelected(); }, kPopupDelete);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RepeatLastSearch(); }, kPopupUpdate);
    // This id does not come from a menu: ResolveMedia queues the event itself to get back to the
    // dialog after a failed lookup.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnMediaRefresh(); }, kMediaRefresh);
    // Once the anchored controls moved, the chosen category or keyword is scrolled into view.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { ScrollSelectionIntoView(); });
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        OnActivate(event.GetActive());
    });
    // These are bound as methods with their object, not as lambdas, because the destructor has to
    // name the same pair again to unbind them.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CGraphicsGrabberDlg::OnTreeSelChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicsGrabberDlg::OnItemExpanding, this);
    Bind(cui_EVT_NOTIFY, &CGraphicsGrabberDlg::OnThumbnailNotify, this);
    // The desktop's end of session reaches the application, not its windows.
    if (wxTheApp)
        wxTheApp->Bind(wxEVT_QUERY_END_SESSION, &CGraphicsGrabberDlg::OnQueryEndSession, this);
    // With no affirmative id, no button gets the built-in OK behaviour of validating and ending
    // the dialog. Escape is routed to the Close button and so ends in OnCloseButton.
    SetAffirmativeId(wxID_NONE);
    SetEscapeId(kClose);
}

bool CGraphicsGrabberDlg::OnInitDialog() {
    // Showing the window initialises it again; the layout and placement are made once.
    if (m_initialised)
        return true;
    // Set before the base class call, so that a nested call during initialisation returns at once
    // instead of laying out the controls twice.
    m_initialised = true;
    CResizeDialog::OnInitDialog();
    // Besides setting the title, this records the present packs and universe. The first activation
    // then finds nothing changed and does not refill the lists needlessly.
    CheckRepositoryState();
    SetStatus(ui_LoadText(kNoneFoundText));
    SetSelectionText(ui_LoadText(kNoneSelectedText));
    m_thumbnails->SetSmallThumbnails(true);
    for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
        if (wxWindow* icon = GetControl(id))
            icon->Hide();
    for (const std::uint32_t id :
         {std::uint32_t(kInsert), std::uint32_t(kClose), kHelp, kImport, kProperties, kDelete,
          kPrint, kContentPacks})
        AddAnchor(id, 0, 0, 100, 100);
    for (const std::uint32_t id : {kSizeGroup, kSmall, kLarge})
        AddAnchor(id, 100, 100, 100, 100);
    AddAnchor(kThumbnailPlace, 0, 100, 0, 100);
    for (const std::uint32_t id : {kProgressFrame, kSelectionText})
        AddAnchor(id, 100, 100, 0, 100);
    for (const std::uint32_t id : {kSearchCombo, kKeywordEdit, kKeywordLabel})
        AddAnchor(id, 0, 0, 0, 0);
    for (const std::uint32_t id : {kSearchGroup, kKeywordList, kTree})
        AddAnchor(id, 0, 100, 0, 0);
    for (const std::uint32_t id :
         {kStatus, kMissingIcon, kInstalledIcon, kFind, kFindWords, kFindLabel})
        AddAnchor(id, 100, 100, 0, 0);
    // The anchors are registered before the size is changed, so that the controls follow the
    // restored size.
    ApplyPlacement();
    // The keyword text of the last session comes back only for the keyword mode.
    if (prf_GetGrabberType(0) == 1) {
        // The stored type is the search mode written by SavePlacement, not the graphic type, and
        // the data is the text that was last searched for.
        const typ_String data = prf_GetGrabberData();
        // ChangeValue sends no text event, unlike SetValue, so OnKeywordEdit does not run a search
        // while the keyword list is still empty.
        if (!data.empty())
            if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywordEdit)))
                edit->ChangeValue(ui_Shown(data));
        // FillKeywordList looks for this text to decide which row to select; a search made before
        // that replaces it with its own text.
        m_keywordText = data;
    }
    // Nothing is selected yet, so the three commands that need a graphic start disabled;
    // SelectThumbnail enables them.
    EnableButtons(false, false, false);
    ShowSearchControls();
    return true;
}

// Restores the saved rectangle only on a screen of the size it was saved on. A rectangle saved at
// 1920 by 1080 is ignored at 1280 by 1024, where it might lie partly outside, and the dialog then
// keeps the size and place it was created with.
void CGraphicsGrabberDlg::ApplyPlacement() {
    const prf_Rect unset{-1, -1, -1, -1};
    const prf_Size unsetSize{-1, -1};
    prf_Rect rect;
    prf_Size screen;
    // The rectangle of four -1 values is handed in as the default, so getting it back means that
    // no placement has been stored.
    prf_GetGrabberRect(rect, &unset);
    prf_GetGrabberScreenSize(screen, &unsetSize);
    if (rect == unset) {
        // Never smaller than the template made with this display's fonts.
        const wxSize made = GetSize();
        SetSize(std::max(made.x, kDefaultWidth), std::max(made.y, kDefaultHeight));
        return;
    }
    if (screen.cx == ui_GetSystemMetric(ui_Metric::CxScreen) &&
        screen.cy == ui_GetSystemMetric(ui_Metric::CyScreen))
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Needs a live window, because the rectangle is read from it. Callers therefore save before they
// hide or destroy the dialog.
void CGraphicsGrabberDlg::SavePlacement() {
    if (!GetHandle())
        return;
    const wxRect at = GetRect();
    // wxRect's right and bottom edges are inclusive, while the stored rectangle is exclusive. With
    // x 100 and width 600, GetRight gives 699 and 700 is stored; ApplyPlacement computes 700 - 100
    // and gets 600 back. Without the added 1 the dialog would shrink by a pixel at each save and
    // restore.
    prf_SetGrabberRect({at.x, at.y, at.GetRight() + 1, at.GetBottom() + 1});
    prf_SetGrabberScreenSize({ui_GetSystemMetric(ui_Metric::CxScreen),
                              ui_GetSystemMetric(ui_Metric::CyScreen)});
    prf_SetGrabberType(m_searchMode);
    prf_SetGrabberData(m_keywordText);
}

// Sets the document side that InsertSelected and DragSelected work on. Both pointers are kept for
// later calls, so they must stay valid until they are replaced. They are stored before the handle
// test, so a target given before the window exists still counts.
void CGraphicsGrabberDlg::SetTarget(doc_CommandController* controller,
                                    clp_DataTransfer* transfer) {
    m_controller = controller;
    m_transfer = transfer;
    if (!GetHandle())
        return;
    if (wxWindow* insert = GetControl(kInsert))
        insert->Enable(controller && !m_selectedId.empty());
    // A view with nothing selected offers nothing to replace, so the dialog switches to inserting.
    // The reverse switch is not made here: a selection alone does not put it back to replacing.
    vcw_ViewContext* view = controller ? controller->GetViewContext() : nullptr;
    if (view && view->GetSelection().GetCount() == 0)
        SetInsertNew(true);
}

// The flag governs both the button's label and which controller call InsertSelected makes, so it
// should be changed through this method to keep the two in step.
void CGraphicsGrabberDlg::SetInsertNew(bool insertNew) {
    if (insertNew == m_insertNew)
        return;
    m_insertNew = insertNew;
    UpdateInsertLabel();
}

void CGraphicsGrabberDlg::UpdateInsertLabel() {
    if (wxWindow* insert = GetControl(kInsert))
        insert->SetLabel(ui_Shown(ui_LoadText(m_insertNew ? kInsertText : kReplaceText)));
}

// SetGraphicType normally ignores a type that is already set; the flag lets this one call through,
// which then clears it.
void CGraphicsGrabberDlg::ForceRefresh() {
    m_forceRefresh = true;
    SetGraphicType(m_graphicType);
}

// Switches the kind of graphic shown and is the usual place where the window gets built. A type of
// -1 is taken as 1. Types other than 1 have no keyword search and a tree limited to fixed root
// categories.
void CGraphicsGrabberDlg::SetGraphicType(int type) {
    if (type == -1)
        type = 1;
    if (type == m_graphicType && !m_forceRefresh)
        return;
    // A new type makes both lists stale. Only the list in use is refilled by RefreshContents; the
    // keyword flag stays set until keywords are actually needed.
    m_refillCategories = m_refillKeywords = true;
    m_forceRefresh = false;
    m_graphicType = type;
    if (!Build())
        return;
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kSearchCombo));
    m_filling = true;
    combo->Clear();
    combo->Append(ui_Shown(ui_LoadText(kCategoryText)));
    // Only type 1 gets the second row, so search mode 1 cannot be chosen for the other types.
    if (type == 1)
        combo->Append(ui_Shown(ui_LoadText(kKeywordText)));
    // Every type switch starts in category mode.
    m_searchMode = 0;
    combo->Enable(type == 1);
    combo->SetSelection(m_searchMode);
    m_filling = false;
    RefreshContents();
}

// The keyword controls and the tree are alternatives: one side is shown exactly when the other is
// hidden. Mode 1 counts only together with type 1.
void CGraphicsGrabberDlg::ShowSearchControls() {
    const bool keywords = m_graphicType == 1 && m_searchMode == 1;
    for (const std::uint32_t id : {kKeywordEdit, kKeywordLabel, kKeywordList})
        if (wxWindow* control = GetControl(id))
            control->Show(keywords);
    m_tree->Show(!keywords);
}

// Rebuilds whatever the current type and mode need and ends in one search, whichever branch is
// taken. It does nothing before the grid exists.
void CGraphicsGrabberDlg::RefreshContents() {
    if (!m_thumbnails)
        return;
    EnableButtons(false, false, false);
    const wxBusyCursor busy;
    m_thumbnails->Freeze();
    // The old references go and the grid is emptied before any list changes, so it cannot show
    // graphics from the previous search while the new one runs.
    m_results.clear();
    m_thumbnails->SetItemCount(nullptr, 0);
    ShowSearchControls();
    if (m_graphicType == 1 && m_searchMode == 0) {
        // Filling the tree starts the search itself by selecting the first category. When the tree
        // is still good, its present selection is searched directly and so survives the refresh.
        if (m_refillCategories)
            FillCategoryTree();
        else
            SearchByTreeItem();
    } else if (m_graphicType == 1) {
        if (m_refillKeywords)
            FillKeywordList();
        // FillKeywordList only sets the selection, and wxListBox sends no event for a selection
        // made by code, so the search has to be started explicitly.
        SearchByListItem();
    } else {
        FillRootTree();
    }
    m_thumbnails->Thaw();
}

// The returned list still belongs to m_cache, so callers must not delete it or keep it beyond the
// cache's ReleaseAllChildren. A failed query is logged and gives null, which callers treat as no
// entries.
cui_IndexChildList* CGraphicsGrabberDlg::GetChildren(const typ_String& query,
                                                     const typ_GUID& id) {
    try {
        return m_cache->GetFreshChildren(query, id);
    } catch (const std::exception& error) {
        Log("the query " + query + " failed", error);
        return nullptr;
    }
}

// Adds one level of the tree. Each item carries its GUID as text, which later serves as the search
// parameter and as the parent key for its own children. Empty parent data is used for the top
// level.
void CGraphicsGrabberDlg::AddChildren(cui_IndexChildList& children,
                                      const std::string& parentData) {
    for (std::int32_t i = 0; i < children.GetCount(); ++i) {
        typ_String name;
        typ_GUID id;
        if (!children.GetItem(name, id, i))
            continue;
        const wxTreeItemId item = m_tree->InsertItem(ui_Shown(name), id.GetString(), parentData);
        prs_ObjectProxy handle;
        std::int32_t childCount = 0;
        // Only an item with a child count other than zero gets an expander. Its children are not
        // in the tree yet; OnItemExpanding fetches them when it is first opened. The broker is
        // tested before the property is read through the handle.
        if (item.IsOk() && children.GetSortedHandle(handle, i) && handle.GetBroker() &&
            prs_GetLongByProxy(handle, "nChildCount", childCount) && childCount != 0)
            m_tree->SetItemHasChildren(item, true);
    }
}

void CGraphicsGrabberDlg::FillCategoryTree() {
    m_filling = true;
    m_tree->Freeze();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    // This set holds ids of items just deleted. A new item could receive the same id and would
    // then be taken for one already loaded, leaving its children out.
    m_expandedOnce.clear();
    if (cui_IndexChildList* children = GetChildren("GraphicCategory", guid_NullGuid))
        AddChildren(*children, {});
    m_tree->Thaw();
    m_filling = false;
    m_refillCategories = false;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    // Selecting the first item raises a selection event, and since m_filling is already false that
    // event runs the search. If the item is selected already, no event would come, so the search
    // is called directly. An empty tree takes the same path and ends with a count of zero.
    if (first.IsOk() && first != m_tree->GetSelection())
        m_tree->SelectItem(first);
    else
        SearchByTreeItem();
}

// Builds the tree for the types other than 1 from fixed roots: type 2 gets the border root, type 3
// the background root, and any other type both the shape and the symbol root. Their GUID texts
// come from resources, while the names shown come from the repository.
void CGraphicsGrabberDlg::FillRootTree() {
    std::vector<std::string> roots;
    if (m_graphicType == 2)
        roots = {ui_LoadText(kBorderRootText)};
    else if (m_graphicType == 3)
        roots = {ui_LoadText(kBackgroundRootText)};
    else
        roots = {ui_LoadText(kShapeRootText), ui_LoadText(kSymbolRootText)};
    m_filling = true;
    m_tree->Freeze();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_expandedOnce.clear();
    std::size_t found = 0;
    if (cui_IndexChildList* children = GetChildren("GetCategories", guid_NullGuid)) {
        // The scan stops as soon as every wanted root has been found: after one match for types 2
        // and 3, after two for the rest.
        for (std::int32_t i = 0; i < children->GetCount() && found < roots.size(); ++i) {
            typ_String name;
            typ_GUID id;
            if (!children->GetItem(name, id, i))
                continue;
            for (const std::string& root : roots)
                if (SameGuid(root, id.GetString())) {
                    m_tree->InsertItem(ui_Shown(name), id.GetString(), {});
                    ++found;
                }
        }
    }
    if (found > 1)
        m_tree->SortChildren(m_tree->GetRootItem());
    m_tree->Thaw();
    m_filling = false;
    // Type 1 builds its own tree again.
    m_refillCategories = true;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    // As in FillCategoryTree, a real change of selection searches through its event, and only an
    // unchanged or empty selection needs the direct call.
    if (first.IsOk() && first != m_tree->GetSelection())
        m_tree->SelectItem(first);
    else
        SearchByTreeItem();
}

// Puts keywords and categories into one list. m_keywordMap records for each name whether it is a
// category and which GUID it has, so lookups go by text and do not depend on row order.
// m_keywordNames holds keywords only and serves FindByKeywords.
void CGraphicsGrabberDlg::FillKeywordList() {
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    m_filling = true;
    list->Freeze();
    list->Clear();
    m_keywordMap.clear();
    m_keywordNames.clear();
    for (const auto& [query, isCategory] :
         {std::pair{"GraphicKeyword", false}, std::pair{"GetCategories", true}}) {
        cui_IndexChildList* children = GetChildren(query, guid_NullGuid);
        if (!children)
            continue;
        for (std::int32_t i = 0; i < children->GetCount(); ++i) {
            typ_String name;
            typ_GUID id;
            if (!children->GetItem(name, id, i))
                continue;
            list->Append(ui_Shown(name));
            // Categories are read second, so where a keyword and a category share a name, this map
            // ends up with the category. m_keywordNames still has the keyword's GUID.
            m_keywordMap[name] = {isCategory, id.GetString()};
            if (!isCategory)
                m_keywordNames[name] = id.GetString();
        }
    }
    // The match is case-sensitive and covers the whole text. If the remembered text is not in the
    // list, the first row is selected, so that only an empty list is left without a selection.
    const int remembered = list->FindString(ui_Shown(m_keywordText), true);
    if (remembered != wxNOT_FOUND)
        list->SetSelection(remembered);
    else if (list->GetCount() > 0)
        list->SetSelection(0);
    list->Thaw();
    m_filling = false;
    m_refillKeywords = false;
}

// Clears everything that refers to the previous results, including the selected id, so that
// Insert, Delete or Properties cannot act on a graphic no longer shown. It leaves the working text
// in the status line, so each search must end in ShowResults, which replaces it.
void CGraphicsGrabberDlg::PrepareSearch() {
    EnableButtons(false, false, false);
    for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
        if (wxWindow* icon = GetControl(id))
            icon->Hide();
    m_results.clear();
    m_thumbnails->SetItemCount(nullptr, 0);
    m_selectedId.clear();
    m_selectedName.clear();
    SetStatus(ui_LoadText(kWorkingText));
    SetSelectionText(ui_LoadText(kNoneSelectedText));
}

// Gives null both when there is no repository and when the query throws; the failure is logged and
// ShowResults reports it like an empty result. The caller owns the returned set.
std::unique_ptr<rep_ObjectSet>
CGraphicsGrabberDlg::RunQuery(const std::string& query,
                              const typ_TNamedList<typ_Variant>& parameters) {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        return nullptr;
    try {
        return repository->ExecuteQuery(query, &parameters);
    } catch (const std::exception& error) {
        Log("the query " + query + " failed", error);
        return nullptr;
    }
}

void CGraphicsGrabberDlg::SearchByTreeItem() {
    m_lastWasFind = false;
    PrepareSearch();
    const wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk()) {
        ShowResults(nullptr);
        return;
    }
    // The category's name is remembered as well as keywords are, so SavePlacement stores whichever
    // text was searched last, and the keyword list, which also contains categories, can select it.
    m_keywordText = ui_Typed(m_tree->GetItemText(item));
    typ_TNamedList<typ_Variant> parameters;
    parameters.Set("category", typ_Variant(m_tree->GetItemDataString(item)));
    ShowResults(RunQuery("GraphicsByCategory", parameters));
}

void CGraphicsGrabberDlg::SearchByListItem() {
    m_lastWasFind = false;
    PrepareSearch();
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    const int selected = list->GetSelection();
    if (selected == wxNOT_FOUND) {
        ShowResults(nullptr);
        return;
    }
    // The map is keyed by the repository's names, whereas the list holds their shown form, so the
    // text is converted back before the lookup.
    m_keywordText = ui_Typed(list->GetString(selected));
    const auto found = m_keywordMap.find(m_keywordText);
    if (found == m_keywordMap.end()) {
        ShowResults(nullptr);
        return;
    }
    // Keywords and categories share the list, so the stored flag decides which query the GUID
    // belongs to.
    const auto& [isCategory, guid] = found->second;
    typ_TNamedList<typ_Variant> parameters;
    parameters.Set("name", typ_Variant(guid));
    ShowResults(RunQuery(isCategory ? "GraphicsByCategory" : "GraphicsByKeyword", parameters));
}

// Searches for several comma-separated keywords at once, within the selected category if there is
// one. Unlike the other searches it works from the tree and the word field together, and it leaves
// m_keywordText alone.
void CGraphicsGrabberDlg::FindByKeywords() {
    // The known keywords come from the keyword list, which may never have been filled if the
    // dialog has stayed in category mode.
    if (m_refillKeywords)
        FillKeywordList();
    PrepareSearch();
    // RepeatLastSearch reads this to run the same kind of search again; the two single-item
    // searches reset it.
    m_lastWasFind = true;
    const wxTreeItemId item = m_tree->GetSelection();
    const auto* words = dynamic_cast<wxTextEntry*>(GetControl(kFindWords));
    typ_TNamedList<typ_Variant> parameters;
    parameters.Set("category", typ_Variant(item.IsOk() ? m_tree->GetItemDataString(item)
                                                       : std::string()));
    int known = 0;
    if (words) {
        // Spaces around each word are trimmed. Words that are not known keywords, including empty
        // pieces between commas, are skipped without a message.
        wxStringTokenizer parts(words->GetValue(), ",", wxTOKEN_RET_EMPTY_ALL);
        while (parts.HasMoreTokens()) {
            const typ_String word = ui_Typed(parts.GetNextToken().Trim(true).Trim(false));
            const auto found = m_keywordNames.find(word);
            if (found == m_keywordNames.end())
                continue;
            // The number counts accepted words, not positions, so the parameter names have no
            // gaps. For "rose, xyz, tree" with xyz unknown, rose becomes zz0 and tree becomes zz1.
            parameters.Set(typ_Format("zz%i", {known}), typ_Variant(found->second));
            ++known;
        }
    }
    // Without one known word nothing is asked.
    ShowResults(known > 0 ? RunQuery("GraphicsForCategoryKeywords", parameters) : nullptr);
}

// Runs the last kind of search again with the controls as they stand now, so a changed word field
// or selection takes effect. Used by the popup's update item and after a deletion.
void CGraphicsGrabberDlg::RepeatLastSearch() {
    if (m_lastWasFind)
        FindByKeywords();
    else if (m_graphicType == 1 && m_searchMode == 1)
        SearchByListItem();
    else
        SearchByTreeItem();
}

// Takes over the query's result, copies its object references into m_results and hands the grid
// their number; null counts as zero results. The set itself is released on return, because GetItem
// needs only the references.
void CGraphicsGrabberDlg::ShowResults(std::unique_ptr<rep_ObjectSet> set) {
    std::size_t count = 0;
    if (set) {
        count = set->Count();
        wxGauge* progress = nullptr;
        // The bar's range is count - 1 to match the zero-based values: with 5 results the range is
        // 4 and the values run from 0 to 4, so the last one fills it. A single result would give a
        // range of 0 and gets no bar.
        if (wxWindow* frame = GetControl(kProgressFrame); frame && count > 1)
            progress = new wxGauge(this, wxID_ANY, static_cast<int>(count - 1),
                                   frame->GetPosition(), frame->GetSize());
        m_results.reserve(count);
        for (auto it = set->Begin(); !it.IsDone(); it.Next()) {
            m_results.push_back(it.GetObjectRef());
            if (progress)
                progress->SetValue(static_cast<int>(m_results.size() - 1));
        }
        // The grid is given its source and number only now that m_results is complete, because
        // loading the visible cells calls for items by index. The number is what the loop
        // collected, not what Count reported.
        m_thumbnails->SetItemCount(this, static_cast<std::int32_t>(m_results.size()));
        m_thumbnails->LoadVisibleItems();
        if (progress)
            progress->Destroy();
    }
    // One result has a text of its own; zero and larger numbers share the text with the number
    // filled in.
    if (count == 1)
        SetStatus(ui_LoadText(kOneText));
    else
        SetStatus(typ_Format(ui_LoadText(kCountText), {static_cast<std::int32_t>(count)}));
}

// Supplies one cell to the grid. False means the cell has no data, and the output arguments are
// then left untouched. True may still come with a null bitmap, when the bytes could not be decoded
// but the name, id and file are usable.
bool CGraphicsGrabberDlg::GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap,
                                  std::string& name, std::string& id, std::string& file,
                                  std::uint8_t& kind) {
    // After a failed media lookup, every request is turned down until OnMediaRefresh clears the
    // flag, so one missing volume does not cause a prompt for each cell.
    if (m_mediaMissing || index < 0 || static_cast<std::size_t>(index) >= m_results.size())
        return false;
    std::shared_ptr<rep_IndexObject> entry;
    try {
        entry = std::dynamic_pointer_cast<rep_IndexObject>(prs_Resolve(m_results[index]));
    } catch (const std::exception& error) {
        Log("a graphic could not be read", error);
        return false;
    }
    if (!entry)
        return false;
    const typ_Variant data = entry->GetThumbnailData();
    const std::span<const std::uint8_t> bytes = data.GetBytes();
    if (bytes.empty())
        return false;
    // Bytes the imaging layer refuses leave the cell without a picture; the grid goes on.
    try {
        // The picture is decoded to fit a square as wide as a cell. A cell running from 10 to 106
        // gives a limit of 96 by 96.
        const gfx_Rect cellRect = m_thumbnails->GetCellRect(0);
        const std::int32_t cell = cellRect.right - cellRect.left;
        bitmap = std::make_unique<imk_Bitmap>(imk_Decode(bytes, {cell, cell}));
    } catch (const std::exception&) {
        bitmap.reset();
    }
    // Repository texts are Windows-1252 while the grid works in UTF-8. SelectThumbnail converts
    // the name back before it is used with the repository or a document.
    name = os_Cp1252ToUtf8(entry->GetObjectName());
    id = entry->GetID().GetString();
    file = os_Cp1252ToUtf8(entry->GetFileName());
    kind = entry->m_graphicKind;
    return true;
}

void CGraphicsGrabberDlg::OnTreeSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (!m_filling && !m_closing)
        SearchByTreeItem();
}

// Loads an item's children on its first expansion only, which keeps the first fill to one level
// and one query.
void CGraphicsGrabberDlg::OnItemExpanding(wxTreeEvent& event) {
    event.Skip();
    const wxTreeItemId item = event.GetItem();
    // The insertion into the set both tests and marks the item. It stands last in the condition,
    // so an event ignored for another reason does not mark the item as loaded.
    if (m_filling || m_closing || !item.IsOk() || !m_expandedOnce.insert(item.GetID()).second)
        return;
    const std::string data = m_tree->GetItemDataString(item);
    m_filling = true;
    if (cui_IndexChildList* children = GetChildren("GetSubCategories", typ_GUID(data)))
        AddChildren(*children, data);
    m_filling = false;
}

// Jumps to the first row that begins with the typed text, ignoring case, and searches for it: "Ro"
// finds "Rose". Without a match, the selection and the results stay as they were.
void CGraphicsGrabberDlg::OnKeywordEdit() {
    if (m_filling)
        return;
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywordEdit));
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    const wxString typed = edit->GetValue().Lower();
    // Every text starts with the empty string, so without this test clearing the field would jump
    // to the first row.
    if (typed.empty())
        return;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).Lower().StartsWith(typed)) {
            list->SetSelection(static_cast<int>(i));
            SearchByListItem();
            return;
        }
}

void CGraphicsGrabberDlg::OnThumbnailNotify(wxCommandEvent& event) {
    if (event.GetId() != ui_ToWindowId(kThumbnailPlace)) {
        event.Skip();
        return;
    }
    switch (event.GetInt()) {
    case cui_kNmClick:
    case cui_kThumbSelChanged:
        SelectThumbnail();
        break;
    // InsertSelected may hide the dialog, so it is put off until the grid has finished handling
    // its own double click.
    case cui_kNmDblClk:
        if (m_thumbnails->GetSelectedIndex() >= 0)
            CallAfter([this] { InsertSelected(); });
        break;
    case cui_kNmRClick:
        OnContextMenu();
        break;
    case cui_kThumbBeginDrag:
        DragSelected();
        break;
    default:
        break;
    }
}

// Copies the grid's selection into m_selectedId and m_selectedName, which the commands use, and
// brings the buttons, icon and text into line with it. EditProperties calls it again to show
// changed values.
void CGraphicsGrabberDlg::SelectThumbnail() {
    const std::int32_t index = m_thumbnails->GetSelectedIndex();
    if (index < 0) {
        m_selectedId.clear();
        m_selectedName.clear();
        EnableButtons(false, false, false);
        SetSelectionText(ui_LoadText(kNoneSelectedText));
        for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
            if (wxWindow* icon = GetControl(id))
                icon->Hide();
        return;
    }
    m_selectedId = m_thumbnails->GetItemId(index);
    m_selectedName = os_Utf8ToCp1252(m_thumbnails->GetItemName(index));
    // The name is the fallback, shown when the catalogue entry cannot be located or there is no
    // repository.
    typ_String text = m_selectedName;
    bool userEntry = false;
    rep_Repository* repository = rep_Repository::Get();
    if (const std::shared_ptr<rep_IndexObject> entry = CGraphicPropsDlg::LocateEntry(m_selectedId);
        entry && repository) {
        userEntry = CGraphicPropsDlg::IsWritableEntry(*entry);
        const typ_GUID volume(std::string_view(entry->m_volumeId));
        typ_String location;
        // Where the graphic lives decides the text: an installed user entry shows its full file
        // path, any other installed entry shows its volume's location, and an entry on a volume
        // not installed shows the volume's name in brackets, such as "[Flowers]".
        const bool installed = repository->GetInstalledVolumeLocation(volume, location);
        GetControl(installed ? kMissingIcon : kInstalledIcon)->Hide();
        GetControl(installed ? kInstalledIcon : kMissingIcon)->Show();
        if (installed) {
            text = userEntry ? typ_String(os_JoinPath(entry->m_folder, entry->GetFileName()))
                             : location;
            if (text.empty())
                text = ui_LoadText(kUnavailableText);
        } else {
            typ_String volumeName;
            if (!repository->GetVolumeName(volume, volumeName))
                volumeName = ui_LoadText(kUnavailableText);
            text = "[" + volumeName + "]";
        }
    }
    // Inserting needs a target document, properties need only a selection, and deletion is allowed
    // only for writable entries. OnContextMenu relies on this last state of the Delete button.
    EnableButtons(m_controller != nullptr, true, userEntry);
    SetSelectionText(text);
}

// Works out the type under which a graphic is inserted, because type 1 lists graphics of all kinds
// and the category tells them apart. The result is 2 to 5 for the four known roots and 1 for
// everything else.
int CGraphicsGrabberDlg::EffectiveGraphicType() const {
    std::string guid;
    if (m_searchMode == 0) {
        const wxTreeItemId item = m_tree->GetSelection();
        if (item.IsOk()) {
            // The root the selected item stands under decides.
            wxTreeItemId top = item;
            // Climbs until the parent is the tree's own root. For an item two levels below the
            // border category the loop steps twice and ends on the border category, so the result
            // is 2.
            while (m_tree->GetItemParent(top).IsOk() &&
                   m_tree->GetItemParent(top) != m_tree->GetRootItem())
                top = m_tree->GetItemParent(top);
            guid = m_tree->GetItemDataString(top);
        }
    } else if (const auto found = m_keywordMap.find(m_keywordText); found != m_keywordMap.end()) {
        // No climbing is done for keyword mode: the entry's own GUID has to be one of the four
        // roots, otherwise the type is 1.
        guid = found->second.second;
    }
    if (SameGuid(ui_LoadText(kBorderRootText), guid))
        return 2;
    if (SameGuid(ui_LoadText(kBackgroundRootText), guid))
        return 3;
    if (SameGuid(ui_LoadText(kShapeRootText), guid))
        return 4;
    if (SameGuid(ui_LoadText(kSymbolRootText), guid))
        return 5;
    return 1;
}

// Returns whether the document accepted the graphic. The dialog hides only on success, so after a
// failure the selection is still there to try again. The placement is saved first and therefore
// kept either way.
bool CGraphicsGrabberDlg::InsertSelected() {
    SavePlacement();
    if (m_selectedId.empty() || !m_controller)
        return false;
    if (!CheckUserFile())
        return false;
    const int type = EffectiveGraphicType();
    bool done = false;
    try {
        // The two computed flags follow the type: border type 2 passes true and false, background
        // type 3 passes true and true, and all others pass false twice.
        if (m_insertNew)
            done = m_controller->InsertResource(guid_LayerType.GetString(), m_selectedId,
                                                m_selectedName, static_cast<std::int16_t>(type),
                                                type == 2 || type == 3, type == 3, false, false,
                                                std::nullopt, false);
        else
            done = m_controller->ReplaceGraphic(m_selectedId, m_selectedName,
                                                static_cast<std::int16_t>(type));
    } catch (const std::exception& error) {
        Log("the graphic could not be inserted", error);
        done = false;
    }
    if (done)
        Hide();
    return done;
}

// Checks that a user graphic's file is still on disk. Entries that are not writable pass without a
// check, since their path is not formed from a user folder. An entry that cannot be located gives
// false without a message.
bool CGraphicsGrabberDlg::CheckUserFile() {
    const std::shared_ptr<rep_IndexObject> entry = CGraphicPropsDlg::LocateEntry(m_selectedId);
    if (!entry)
        return false;
    if (!CGraphicPropsDlg::IsWritableEntry(*entry))
        return true;
    const std::string path = os_JoinPath(entry->m_folder, entry->GetFileName());
    // With an error code the test does not throw: a path that cannot be examined counts as missing
    // and brings up the same warning.
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return true;
    ui_MessageBox(typ_Format(os_Cp1252ToUtf8(ui_LoadText(kFileMissingText)), {path}),
                  ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, this);
    return false;
}

// Copies the selected graphic to the transfer object for dragging. It is loaded and marked with
// its type and name, placed in a site of a temporary document, fitted to the view and copied from
// there, so the target document gains nothing until the drop.
void CGraphicsGrabberDlg::DragSelected() {
    if (m_selectedId.empty() || !m_transfer || !m_controller)
        return;
    doc_DocDocument* target = m_controller->GetDocument();
    vcw_ViewContext* view = m_controller->GetViewContext();
    doc_CursorManager* cursor = m_controller->GetCursorManager();
    rep_Repository* repository = rep_Repository::Get();
    if (!target || !view || !cursor || !repository)
        return;
    const wxBusyCursor busy;
    const int type = EffectiveGraphicType();
    (void)CheckUserFile(); // a missing file is told, and the drag still goes
    prs_ObjectProxy graphic;
    typ_GUID pack;
    try {
        graphic = repository->LocateObject(guid_GraphicType.GetString(), m_selectedId);
        const std::shared_ptr<prs_PersistentObject> object =
            graphic.GetBroker() ? prs_Resolve(graphic) : nullptr;
        if (!object)
            return;
        // The type and name are written before the site is made, so the graphic already carries
        // them when it is placed and copied.
        prs_SetShort(*object, pk_graphictype, static_cast<std::int16_t>(type));
        prs_SetString(*object, pk_graphicname, m_selectedName);
        if (const auto* content = dynamic_cast<const rep_GraphicObject*>(object.get()))
            pack = content->GetContentPackId();
    } catch (const std::exception& error) {
        Log("the graphic could not be read", error);
        return;
    }
    // The graphic travels in a project of its own, in its pack's own clipboard format.
    std::unique_ptr<doc_DocDocument> temporary = doc_CreateDocument(target->GetTemplate());
    if (!temporary)
        return;
    const prs_ObjectProxy site = tpl_CreateSiteForContent(*temporary, {}, graphic, -1);
    if (!site.GetBroker())
        return;
    // The site is marked with the graphic's pack, the same GUID that names the clipboard format
    // below, so the two must be taken from the same variable.
    prs_SetStringByProxy(site, pk_universe, pack.GetString());
    prs_HandleList sites{site};
    view->FitNewObjectToView(cursor->GetCurrent(guid_DocumentType), site, graphic);
    const typ_String format = clp_MakeUniverseFormatName(pack);
    clp_FormatList& formats = clp_FormatList::Instance();
    // A format is registered once per pack; later drags from the same pack find it by name and use
    // it again.
    if (!formats.FindByName(format))
        formats.AddFormat(std::make_unique<clp_Format_QN15Universe>(pack));
    formats.SetCurrentFormatName(format);
    m_transfer->SetDocument(temporary.get());
    // An exception is held here so that the transfer is pointed back at the target in every case.
    // Otherwise it would keep a pointer to the temporary document, which is destroyed on return.
    // The earlier exits need no such step because they come before the transfer is changed.
    try {
        m_transfer->CopyObjects(prs_PersistentObjectIterator(&sites), true, false);
    } catch (const std::exception& error) {
        Log("the graphic could not be dragged", error);
    }
    // The temporary project goes now: the transfer serves the view's project again.
    m_transfer->SetDocument(target);
}

// Only the control now shown is scrolled. It runs deferred after a resize, when the new heights
// are in effect.
void CGraphicsGrabberDlg::ScrollSelectionIntoView() {
    if (m_tree && m_tree->IsShown())
        if (const wxTreeItemId item = m_tree->GetSelection(); item.IsOk())
            m_tree->EnsureVisible(item);
    if (auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
        list && list->IsShown() && list->GetSelection() != wxNOT_FOUND)
        list->EnsureVisible(list->GetSelection());
}

void CGraphicsGrabberDlg::OnQueryEndSession(wxCloseEvent& event) {
    // The session may end: the window goes now, the others are asked too.
    event.Skip();
    // The flag stops tree events from starting searches while the window goes away, and the
    // placement is saved while there is still a window to read it from.
    m_closing = true;
    SavePlacement();
    Destroy();
}

// Hides the dialog without destroying it. m_closing is raised only for the duration, so events
// caused by hiding start no search, and it has to be lowered again or the tree would stay dead at
// the next showing.
void CGraphicsGrabberDlg::OnCloseButton() {
    if (m_thumbnails)
        m_thumbnails->FreeInvisibleItems();
    m_closing = true;
    SavePlacement();
    Hide();
    m_closing = false;
}

void CGraphicsGrabberDlg::EnableButtons(bool insert, bool properties, bool remove) {
    if (wxWindow* control = GetControl(kInsert))
        control->Enable(insert);
    if (wxWindow* control = GetControl(kProperties))
        control->Enable(properties);
    if (wxWindow* control = GetControl(kDelete))
        control->Enable(remove);
}

void CGraphicsGrabberDlg::SetStatus(const typ_String& text) {
    if (wxWindow* status = GetControl(kStatus))
        status->SetLabel(ui_Shown(text));
}

void CGraphicsGrabberDlg::SetSelectionText(const typ_String& text) {
    if (wxWindow* selection = GetControl(kSelectionText))
        selection->SetLabel(ui_Shown(text));
}

void CGraphicsGrabberDlg::OnContextMenu() {
    if (m_thumbnails->GetItemCount() == 0)
        return;
    std::unique_ptr<wxMenu> menu = ui_LoadPopupMenu(kPopupMenu);
    if (!menu)
        return;
    const wxWindow* remove = GetControl(kDelete);
    // The menu item follows the Delete button, so the rule that only writable entries may be
    // deleted is decided in one place, SelectThumbnail.
    menu->Enable(kPopupDelete, m_thumbnails->GetSelectedIndex() >= 0 && remove &&
                                   remove->IsEnabled());
    ui_TrackPopupMenu(*this, *menu, kPopupMenu, ScreenToClient(wxGetMousePosition()));
}

// Asks first, then deletes the entry and repeats the last search, which drops the reference to the
// deleted object from m_results. If the deletion is refused, the display stays unchanged.
void CGraphicsGrabberDlg::DeleteSelected() {
    if (m_selectedId.empty())
        return;
    if (ui_MessageBox(os_Cp1252ToUtf8(ui_LoadText(kDeleteQuestionText)), ui_MessageBoxButtons::YesNo,
                      ui_MessageBoxIcon::Question, this,
                      os_Cp1252ToUtf8(ui_LoadText(kDeleteCaptionText))) != ui_kIdYes)
        return;
    rep_Repository* repository = rep_Repository::Get();
    // Only the catalogue entry goes; the graphic's file stays where it is.
    if (repository && repository->DeleteObject(m_selectedId))
        RepeatLastSearch();
}

// Edits the selected graphic's name, file, categories and keywords. The dialog gets its own copies
// of the picture and texts, so cancelling leaves everything here as it was.
void CGraphicsGrabberDlg::EditProperties() {
    const std::int32_t index = m_thumbnails->GetSelectedIndex();
    if (m_selectedId.empty() || index < 0)
        return;
    CGraphicPropsDlg dialog(this);
    if (const imk_Bitmap* bitmap = m_thumbnails->GetBitmap(index, true);
        bitmap && !bitmap->IsEmpty())
        dialog.m_thumbnail = std::make_unique<imk_Bitmap>(*bitmap);
    dialog.m_name = m_selectedName;
    dialog.m_objectId = m_selectedId;
    if (dialog.DoModal() != 1)
        return;
    // The entry is located after the dialog has closed, not before, so the changes go into the
    // object as it is then.
    if (const std::shared_ptr<rep_IndexObject> entry =
            CGraphicPropsDlg::LocateEntry(m_selectedId)) {
        entry->m_objectName = dialog.m_name;
        entry->m_fileName = dialog.m_fileName;
        entry->m_folder = dialog.m_folder;
        prs_Broker* broker = entry->GetBroker();
        try {
            if (!broker || !broker->DematerializeObject(*entry))
                dia_DiagnosticLogger::Instance().Log(
                    "CGraphicsGrabberDlg - the graphic's properties could not be saved", 1);
        } catch (const std::exception& error) {
            Log("the graphic's properties could not be saved", error);
        }
        // The one cell is updated in place instead of searching again. SelectThumbnail then reads
        // the new name back from the grid into m_selectedName and refreshes the location text.
        m_thumbnails->SetItemName(index, os_Cp1252ToUtf8(dialog.m_name));
        m_thumbnails->SetItemFile(index, os_Cp1252ToUtf8(dialog.m_fileName));
        SelectThumbnail();
    }
    if (dialog.m_categoriesEdited || dialog.m_keywordsModified) {
        // A refill that is already pending must not be lost, so each flag is only ever raised
        // here. RefreshContents or FindByKeywords clears it by doing the work.
        m_refillCategories = m_refillCategories || dialog.m_categoriesEdited;
        m_refillKeywords = m_refillKeywords || dialog.m_keywordsModified;
        RefreshContents();
    }
}

void CGraphicsGrabberDlg::ImportGraphics() {
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber, {}, this);
    if (dialog.DoModal() != wxID_OK)
        return;
    m_refillCategories = m_refillCategories || dialog.HasCategoriesChanged();
    m_refillKeywords = m_refillKeywords || dialog.HasKeywordsChanged();
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kSearchCombo));
    // wxChoice sends no event for a selection made by code, so the mode is set by hand and
    // RefreshContents is called directly.
    m_searchMode = 0;
    combo->SetSelection(m_searchMode);
    RefreshContents();
    const wxTreeItemId imported = m_tree->FindItemByText(ui_Shown(ui_LoadText(kImportedGraphicsText)));
    if (!imported.IsOk())
        return;
    // Selecting the category that is already current would raise no event, so its search is run
    // directly to bring in the new graphics.
    if (imported == m_tree->GetSelection())
        SearchByTreeItem();
    else
        m_tree->SelectItem(imported);
}

void CGraphicsGrabberDlg::ManageContentPacks() {
    uic_CollectionsManager dialog(this);
    dialog.DoModal();
    // Packs may have been added or removed in the manager, so the check is made at once instead of
    // waiting for an activation event. If one follows as well, it finds the state already recorded
    // and does nothing more.
    OnActivate(true);
}

// Compares the repository's packs and current universe with those last seen, and returns true if
// either changed. The first call always counts as a change because m_packs is still null. A
// missing repository counts as an empty pack list and the null universe.
bool CGraphicsGrabberDlg::CheckRepositoryState() {
    rep_Repository* repository = rep_Repository::Get();
    std::unique_ptr<rep_GUIDList> packs = repository ? repository->GetContentPackIds() : nullptr;
    if (!packs)
        packs = std::make_unique<rep_GUIDList>();
    const typ_GUID universe = repository ? repository->m_currentUniverse : guid_NullGuid;
    if (m_packs && *m_packs == *packs && universe == m_universe)
        return false;
    m_packs = std::move(packs);
    m_universe = universe;
    // The null GUID is the default universe, which the title does not name.
    typ_String title = ui_LoadText(kTitleText);
    rep_UniverseData data;
    if (repository && !(universe == guid_NullGuid) && repository->GetUniverseData(universe, data))
        title += typ_Format(ui_LoadText(kUniverseTitleText), {data.m_text1});
    SetTitle(ui_Shown(title));
    return true;
}

// The media prompt is installed only while the dialog is active. On activation, a change of packs
// or universe made elsewhere leads to a full refill.
void CGraphicsGrabberDlg::OnActivate(bool active) {
    InstallMediaPrompt(active);
    if (!active || !CheckRepositoryState())
        return;
    // The cached lists describe the old packs, so they are released before the refill; the flags
    // then make both lists be built again.
    m_cache->ReleaseAllChildren();
    m_refillCategories = m_refillKeywords = true;
    // Until SetGraphicType has chosen a type there is nothing to show, and the raised flags are
    // enough.
    if (m_graphicType >= 1)
        RefreshContents();
}

void CGraphicsGrabberDlg::InstallMediaPrompt(bool install) {
    m_promptSlot.Install(*this, install);
}

// Lets the prompt find a file on a volume. On failure it stops further thumbnail requests and
// queues a refresh; the flag ensures that a run of failures queues only one.
bool CGraphicsGrabberDlg::ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                                       const typ_String& relative, typ_String& location) {
    if (m_mediaPrompt && m_mediaPrompt->ResolveMedia(volume, volumeName, relative, location))
        return true;
    // No more thumbnails are asked for until the posted refresh.
    if (!m_mediaMissing) {
        m_mediaMissing = true;
        auto* refresh = new wxCommandEvent(wxEVT_MENU, kMediaRefresh);
        refresh->SetEventObject(this);
        // The event queue takes ownership of the event. Queuing also lets the thumbnail load now
        // in progress unwind before the grid is emptied.
        QueueEvent(refresh);
    }
    return false;
}

// Callers of this variant never see false: either the location is found or an exception ends the
// operation.
bool CGraphicsGrabberDlg::ResolveMediaOrDisable(const typ_GUID& volume,
                                                const typ_String& volumeName,
                                                const typ_String& relative,
                                                typ_String& location) {
    if (m_mediaPrompt &&
        m_mediaPrompt->ResolveMediaOrDisable(volume, volumeName, relative, location))
        return true;
    throw exc_Exception(0, "Failed to Resolve data path", "CGraphicsGrabberDlg::ResolveDataPath");
}

// The flag has to be lowered before the refresh, since GetItem refuses every cell while it is set
// and the grid would come back empty.
void CGraphicsGrabberDlg::OnMediaRefresh() {
    m_mediaMissing = false;
    m_results.clear();
    m_thumbnails->SetItemCount(nullptr, 0);
    RefreshContents();
}
