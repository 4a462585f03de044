// The project view's page and layer commands: going to a page, adding, duplicating and deleting
// pages (several with a progress window), a calendar's dates, page numbers, the default start-up
// project, and the layers of the layer tabs' menu and Object/Layers.
#include "app/app/view.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/progresswnd.h"
#include "app/cui/layerproperties.h"

#include "browsers/cui/calendartype.h"
#include "browsers/cui/pagedialogs.h"
#include "editors/cui/dimensionsdlg.h"
#include "editors/cui/gettext.h"
#include "editors/cui/listboxdialog.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/tpl/templates.h"

#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <vector>

namespace {

// Command ids, except for four message box strings: kFewerItems and kChangeDatesWarning with their
// two captions.
constexpr std::uint32_t kGoTo = 5787;
constexpr std::uint32_t kBlankPage = 5788;
constexpr std::uint32_t kDuplicatePage = 5789;
constexpr std::uint32_t kDeleteCurrentPage = 5790;
constexpr std::uint32_t kAddPages = 5791;
constexpr std::uint32_t kDeletePages = 5792;
constexpr std::uint32_t kPageNumbers = 263;
constexpr std::uint32_t kEditDimensions = 210;
constexpr std::uint32_t kFewerItems = 4114;
constexpr std::uint32_t kFewerItemsCaption = 4115;
constexpr std::uint32_t kChangeCalendarDate = 287;
constexpr std::uint32_t kChangeDatesWarning = 288;
constexpr std::uint32_t kChangeDatesCaption = 296;
constexpr std::uint32_t kDefaultStartup = 144;
constexpr std::uint32_t kEditAllLayers = 230;
constexpr std::uint32_t kAddLayer = 231;
constexpr std::uint32_t kMoveToLayer = 232;
constexpr std::uint32_t kMoveForwardOneLayer = 233;
constexpr std::uint32_t kMoveBackOneLayer = 234;
constexpr std::uint32_t kDeleteLayer = 301;
constexpr std::uint32_t kRenameLayer = 302;
constexpr std::uint32_t kLayerVisible = 303;
constexpr std::uint32_t kLayerPrintable = 304;
constexpr std::uint32_t kLayerLocked = 305;

// OpenProgress fills the two places in order, first the count and then the text that says what is
// counted.
constexpr std::uint32_t kProgressText = 399; // "%d %s"
constexpr std::uint32_t kAddPagesTitle = 4098;
constexpr std::uint32_t kAddPagesText = 4097;
constexpr std::uint32_t kDeletePagesTitle = 4096;
constexpr std::uint32_t kDeletePagesText = 4095;
constexpr std::uint32_t kMoveToLayerTitle = 294;
constexpr std::uint32_t kRenameLayerTitle = 4719;
constexpr std::uint32_t kRenameLayerPrompt = 4772;
constexpr std::uint32_t kLayerNameUsed = 4129;

// Window updates of the view context stay locked while the hold lives, whatever way it ends.
class RedrawHold {
public:
    // The lock is taken on construction and released by the destructor, so the early returns and
    // breaks in the page commands cannot leave the view locked.
    explicit RedrawHold(vcw_ViewContextImpl& context) : m_context(context) {
        m_context.LockRedraw(false, false);
    }
    ~RedrawHold() { m_context.LockRedraw(true, true); }
    // Copying is ruled out because each copy's destructor would release the lock again.
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

private:
    // A plain reference: the context must outlive the hold, which is why holds are local
    // variables.
    vcw_ViewContextImpl& m_context;
};

// An unreadable flag counts as false, so a layer without pk_locked is treated as unlocked and one
// without pk_visible as hidden.
bool Bool(const prs_ObjectProxy& object, std::string_view key) {
    bool value = false;
    return prs_GetBoolByProxy(object, key, value) && value;
}

// The stored id is parsed and compared as a GUID instead of as text. A document whose settings
// hold no template id matches no type.
bool TemplateIs(doc_DocDocument& document, const typ_GUID& type) {
    typ_String id;
    return xtp_GetStringProperty(document.GetSettingsObject(), pk_templateid, id) &&
           typ_GUID(id) == type;
}

// The page's layers in back-to-front order.
std::vector<prs_ObjectProxy> Layers(const prs_ObjectProxy& page) {
    // A page that does not resolve gives an empty list, so callers can test size() without
    // checking the page. The list is a snapshot, and its positions are the ones m_layerTab
    // indexes.
    std::vector<prs_ObjectProxy> layers;
    if (const auto object = prs_Resolve(page))
        for (auto children = object->GetChildren(); !children.IsDone(); children.Next())
            layers.push_back(children.GetCurrent());
    return layers;
}

// A progress window over the main window, titled with the string, running from 0 to count
// with the count and the second string as its text.
std::unique_ptr<CProgressWnd> OpenProgress(std::uint32_t titleId, std::uint32_t textId,
                                           std::int32_t count) {
    // The result is never null, so callers use it unchecked. If RunModal fails, the window comes
    // back without a range or text.
    auto progress = std::make_unique<CProgressWnd>();
    const typ_String title = app_BasicApplication::LoadString(titleId);
    // Despite its name the call returns before the work is done: the callers then run their own
    // loop and pump messages through the window to notice Cancel.
    if (!progress->RunModal(&title))
        return progress;
    progress->SetProgressRange(0, count, 1);
    progress->SetMessage(app_BasicApplication::LoadString(kProgressText),
                         {count, app_BasicApplication::LoadString(textId)});
    progress->SetProgressPos(0);
    return progress;
}

} // namespace

// Shows the date dialog and stores the chosen range in the document's template data. It does not
// touch the pages: callers add a page or rebuild the calendar after a true result. False means
// cancelled, or no document or template.
bool app_BasicView::AskCalendarDates() {
    doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
    tpl_Templates* type = document ? document->GetTemplate().GetObject() : nullptr;
    if (!type)
        return false;
    // Stays 0 if the settings hold no value, so the dialog has a defined kind to open with.
    std::int16_t kind = 0;
    prs_GetShortByProxy(document->GetSettingsObject(), pk_templatedata1, kind);
    cui_CalendarType dialog(kind, GetFrame());
    tpl_Data data;
    typ_DateTime start, end;
    // The dialog is filled in only if the document already holds both dates; otherwise it opens
    // with its own.
    if (type->GetTemplateData(*document, data) && data.GetDates(start, end))
        dialog.SetDates(start, end);
    if (dialog.DoModal() != 1)
        return false;
    // The dates are changed in the data read above, so whatever else was read goes back with them.
    data.SetDates(dialog.GetFirstDate(), dialog.GetLastDate());
    type->SetTemplateData(*document, data);
    return true;
}

// Decides whether adding a blank page must first ask for dates. No document counts as not a
// calendar.
bool app_BasicView::IsCalendarProject() const {
    doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
    return document && TemplateIs(*document, guid_CalendarDocType);
}

// Deletes the given pages one at a time and can be cancelled between them. Take pages A to E with
// indexes 1 and 3: B and D are remembered; once B is gone, D is found at index 2 and deleted
// there. Returns true if at least one page went, even when the run was cancelled or failed later.
bool app_BasicView::DeletePages(const std::vector<std::int16_t>& indexes) {
    doc_CommandController* controller = GetEditController();
    doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
    if (!controller || !cursor || indexes.empty())
        return false;
    // The chosen pages are found by object: each deletion moves the pages after it.
    prs_PersistentObjectIterator& pages = cursor->GetPageIterator();
    std::vector<prs_ObjectProxy> chosen;
    // Indexes that MoveTo refuses are dropped here, so the progress range counts real pages.
    for (const std::int16_t index : indexes)
        if (pages.MoveTo(index))
            chosen.push_back(pages.GetCurrent());
    const ui_WaitCursor busy;
    bool deleted = false;
    {
        // The inner block ends the progress window and then the hold before the refresh below,
        // which would otherwise run with redraw still locked.
        const RedrawHold hold(*m_context);
        const auto progress = OpenProgress(kDeletePagesTitle, kDeletePagesText,
                                           static_cast<std::int32_t>(chosen.size()));
        for (const prs_ObjectProxy& page : chosen) {
            progress->PumpMessages(true);
            if (progress->IsCancelled())
                break;
            bool found = false;
            // Stopping as soon as the page is found leaves the cursor's own iterator on it. That
            // position is what selects the page, since DeletePage takes no argument.
            for (std::int16_t i = 0; i < pages.GetCount() && !found; ++i)
                found = pages.MoveTo(i) && pages.GetCurrent() == page;
            // A page that is no longer there, such as one listed twice, is skipped and the rest go
            // on.
            if (!found)
                continue;
            // Has to come between the search and the deletion: the iterator was moved directly,
            // and the cursor is told of the move here.
            cursor->Reset(doc_CursorReason::Moved, true);
            if (!controller->DeletePage())
                break;
            deleted = true;
            progress->Advance();
        }
    }
    // Runs even if nothing was deleted, because the search above has moved the page iterator.
    RefreshAfterChange(true, true, false);
    return deleted;
}

// Adds blank pages or copies until the count is reached, the user cancels or a page fails. The
// result is the number really added: asking for 5 and cancelling after 2 returns 2, and those two
// pages stay.
std::int32_t app_BasicView::AddPages(std::int32_t count, bool duplicate) {
    doc_CommandController* controller = GetEditController();
    if (!controller || !m_context || count <= 0)
        return 0;
    std::int32_t added = 0;
    {
        const RedrawHold hold(*m_context);
        const auto progress = OpenProgress(kAddPagesTitle, kAddPagesText, count);
        while (added < count) {
            progress->PumpMessages(true);
            if (progress->IsCancelled())
                break;
            // Each blank calendar page needs its own dates, so the question comes up once per
            // page, and cancelling it ends the run. Duplicates do not ask.
            if (!duplicate && IsCalendarProject() && !AskCalendarDates())
                break;
            if (!(duplicate ? controller->DuplicatePage() : controller->AddPage()))
                break;
            ++added;
            progress->Advance();
        }
        // Reached after a cancel or failure as well, so the view ends on the last page in each
        // case.
        controller->GotoLastPage();
    }
    return added;
}

// The traversal decides the dialog: the page size of the current canvas, or the sheet of items of
// the canvas that holds the current face. Nothing is submitted unless a record changed.
bool app_BasicView::EditDimensions() {
    // Lets the user edit sizes on a preview document, compares the result with the sizes read
    // beforehand, and passes it to the controller if something changed. False covers missing
    // objects, a cancelled dialog, no change, a refused warning and a failed edit.
    auto* project = GetProject();
    auto* app = app_GetApplication();
    doc_CommandController* controller = GetEditController();
    doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
    doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
    tpl_Templates* type = document ? document->GetTemplate().GetObject() : nullptr;
    if (!project || !app || !controller || !document || !cursor || !type)
        return false;
    const prs_ObjectProxy settings = document->GetSettingsObject();
    typ_String traversalText;
    xtp_GetStringProperty(settings, pk_doctraversal, traversalText);
    const typ_GUID traversal(traversalText);
    // These two traversals work with several faces on a canvas, so they get the item dialog and
    // have their layout compared as well as the page size.
    const bool faces =
        traversal == guid_TraversalFacesByCanvas || traversal == guid_TraversalFacesByTravId;
    const prs_ObjectProxy canvas = cursor->GetCurrent(guid_DocumentType);
    if (!prs_Resolve(canvas))
        return false;
    // Read before the dialog opens, as the baseline for deciding whether anything changed.
    tpl_LayoutInfo oldLayout;
    tpl_CanvasDimensions oldPage;
    {
        // The block ends the wait cursor before the dialog appears.
        const ui_WaitCursor busy;
        type->GetLayoutInfo(*document, oldLayout, false);
        type->GetCanvasDimensions(*document, oldPage);
    }
    std::unique_ptr<cui_CanvasDimensionsDlg> dialog;
    if (faces)
        dialog = std::make_unique<cui_FaceDimensionsDlg>(*document, settings, canvas, *type,
                                                         GetFrame());
    else
        dialog = std::make_unique<cui_CanvasDimensionsDlg>(
            *document, settings, canvas, *type, GetFrame(), app->GetDimensionsDialogFlag());
    // OK alone is not enough: the new sizes are measured on the preview document, so without one
    // there is nothing to submit.
    if (dialog->DoModal() != wxID_OK || !dialog->GetPreviewDocument())
        return false;
    doc_DocDocument& preview = *dialog->GetPreviewDocument();
    tpl_CanvasDimensions newPage;
    tpl_LayoutInfo newLayout;
    type->GetCanvasDimensions(preview, newPage);
    // The item dialog's first face marks the printable area: the items start at the second.
    type->GetLayoutInfo(preview, newLayout, true);
    // Only the preview is laid out as regular faces; the project keeps its own kind, under which
    // its new count of items is stored.
    newLayout.regularFaces = oldLayout.regularFaces;
    // For a plain page a differing layout is ignored and the canvas size alone decides. For items,
    // a change in either record counts.
    if (newPage == oldPage && (!faces || newLayout == oldLayout))
        return false;
    // Asked only when items would be lost from a canvas: going from 10 to 8 warns, going from 8 to
    // 10 does not. Anything but OK leaves before the controller is called, so the project is
    // unchanged.
    if (newLayout.facesPerCanvas < oldLayout.facesPerCanvas &&
        ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kFewerItems)),
                      ui_MessageBoxButtons::OkCancel, ui_MessageBoxIcon::Warning,
                      app->GetMainFrame(),
                      os_Cp1252ToUtf8(app_BasicApplication::LoadString(kFewerItemsCaption))) !=
            ui_kIdOk)
        return false;
    const bool done = controller->EditDimensions(*project, canvas, dialog->GetResizeObjects() == 1,
                                                 traversal, newLayout, newPage);
    // The view is refreshed whether or not the edit succeeded; the result is returned afterwards.
    RefreshAfterChange(true, true, true);
    return done;
}

// Registers the page commands with their update handlers. The small lambdas at the top are
// captured by value, because the handlers run after this method's locals are gone.
void app_BasicView::AddPageCommands() {
    // Looks the cursor up at each call instead of keeping a pointer, since the context can change
    // between registration and use.
    const auto cursor = [this]() -> doc_CursorManager* {
        return m_context ? m_context->GetCursorManager() : nullptr;
    };
    // Shared by the blank page, duplicate and add commands, so they follow one rule.
    const auto canAdd = [cursor](ui_CommandUpdate& update) {
        update.enabled = cursor() && cursor()->CanAddCanvas();
    };
    // The counterpart for the two delete commands.
    const auto canRemove = [cursor](ui_CommandUpdate& update) {
        update.enabled = cursor() && cursor()->CanRemoveCanvas();
    };

    OnCommand(kGoTo, [this, cursor] {
        doc_CommandController* controller = GetEditController();
        if (!controller || !cursor())
            return;
        cui_NavGotoPage dialog(*cursor(), GetFrame());
        // The dialog's page is checked for a negative value before it is narrowed to the 16 bits
        // GotoPage takes.
        if (dialog.DoModal() == 1 && dialog.GetPage() >= 0)
            controller->GotoPage(static_cast<std::int16_t>(dialog.GetPage()));
    });
    ui_CommandTarget::OnUpdate(kGoTo, [cursor](ui_CommandUpdate& update) {
        // With a single canvas there is nowhere to go.
        update.enabled = cursor() && cursor()->GetCanvasCount() > 1;
    });

    OnCommand(kBlankPage, [this] {
        doc_CommandController* controller = GetEditController();
        if (!controller || !m_context)
            return;
        const ui_WaitCursor busy;
        const RedrawHold hold(*m_context);
        // The dates must be stored before AddPage, and cancelling adds no page. The hold is
        // released on this return too.
        if (IsCalendarProject() && !AskCalendarDates())
            return;
        if (controller->AddPage())
            controller->GotoLastPage();
    });
    ui_CommandTarget::OnUpdate(kBlankPage, canAdd);
    OnCommand(kDuplicatePage, [this] {
        doc_CommandController* controller = GetEditController();
        if (!controller)
            return;
        const ui_WaitCursor busy;
        // The view moves to the last page only if a copy was made; a failure leaves it where it
        // was.
        if (controller->DuplicatePage())
            controller->GotoLastPage();
    });
    ui_CommandTarget::OnUpdate(kDuplicatePage, canAdd);
    OnCommand(kAddPages, [this, cursor] {
        if (!cursor())
            return;
        cui_NavAddPages dialog(*cursor(), GetFrame());
        // Choice 1 asks for copies and becomes AddPages' duplicate flag; any other choice adds
        // blank pages.
        if (dialog.DoModal() == 1)
            AddPages(dialog.GetCount(), dialog.GetChoice() == 1);
    });
    ui_CommandTarget::OnUpdate(kAddPages, canAdd);

    OnCommand(kDeleteCurrentPage, [this] {
        if (doc_CommandController* controller = GetEditController()) {
            // The result is not looked at: the refresh follows in either case.
            controller->DeletePage();
            RefreshAfterChange(true, true, false);
        }
    });
    ui_CommandTarget::OnUpdate(kDeleteCurrentPage, canRemove);
    OnCommand(kDeletePages, [this, cursor] {
        if (!cursor())
            return;
        cui_NavDelPages dialog(*cursor(), GetFrame());
        // The dialog's page indexes go straight to DeletePages, which copes with refused or
        // repeated ones.
        if (dialog.DoModal() == 1)
            DeletePages(dialog.GetPages());
    });
    ui_CommandTarget::OnUpdate(kDeletePages, canRemove);

    // A calendar's new dates rebuild its pages; the changes made to its generated texts go.
    OnCommand(kChangeCalendarDate, [this] {
        doc_CommandController* controller = GetEditController();
        doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
        tpl_Templates* type = document ? document->GetTemplate().GetObject() : nullptr;
        if (!controller || !type || !IsCalendarProject())
            return;
        const ui_WaitCursor busy;
        const auto text = [](std::uint32_t id) {
            return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
        };
        // The warning comes first, and the date dialog opens only after OK. Refusing either one
        // leaves the pages as they are.
        if (ui_MessageBox(text(kChangeDatesWarning), ui_MessageBoxButtons::OkCancel,
                          ui_MessageBoxIcon::Question, GetFrame(),
                          text(kChangeDatesCaption)) != ui_kIdOk ||
            !AskCalendarDates())
            return;
        // The dates are already stored by AskCalendarDates, so the rebuild works from them; the
        // controller is told afterwards. document needs no test, since type could not have been
        // found without it.
        type->RebuildCalendar(*document, 0);
        controller->ChangeProjectType();
    });
    ui_CommandTarget::OnUpdate(kChangeCalendarDate, [this](ui_CommandUpdate& update) {
        doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
        // Besides being a calendar, the document must carry the pk_convertable flag; a missing
        // flag disables the command.
        update.enabled = document && IsCalendarProject() &&
                         Bool(document->GetSettingsObject(), pk_convertable);
    });

    OnCommand(kEditDimensions, [this] { EditDimensions(); });
    // Offered at all times; EditDimensions makes its own checks and does nothing if an object it
    // needs is absent.
    ui_CommandTarget::OnUpdate(kEditDimensions,
                               [](ui_CommandUpdate& update) { update.enabled = true; });

    OnCommand(kPageNumbers, [this] {
        doc_CommandController* controller = GetEditController();
        doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
        if (!controller || !document)
            return;
        cui_PageNumberSettings dialog(*document, GetFrame());
        if (dialog.DoModal() != 1)
            return;
        const ui_WaitCursor busy;
        // Both dialog choices are narrowed to the 16-bit arguments of the controller.
        controller->UpdatePageNumbers(static_cast<std::int16_t>(dialog.GetAlignment()),
                                      static_cast<std::int16_t>(dialog.GetPlacement()));
        RefreshAfterChange(true, false, false);
    });
    ui_CommandTarget::OnUpdate(kPageNumbers, [this, cursor](ui_CommandUpdate& update) {
        doc_DocDocument* document = m_context ? m_context->GetDocument() : nullptr;
        // Page numbers suit documents whose pages can be added or removed. A booklet is let
        // through as well, even when neither is possible at the moment.
        update.enabled = cursor() && (cursor()->CanAddCanvas() || cursor()->CanRemoveCanvas() ||
                                      (document && TemplateIs(*document, guid_BookletDocType)));
    });

    OnCommand(kDefaultStartup, [this] {
        auto* project = GetProject();
        const std::string path = project ? project->GetFilename().utf8_string() : std::string();
        if (path.empty())
            return;
        // The path is stored in code page 1252, and the update handler converts the current path
        // the same way before comparing. The select-project dialog is then switched off so that
        // start-up goes to this project.
        uip_OptionsProfile::SetDefaultStartDoc(os_Utf8ToCp1252(path));
        uip_OptionsProfile::SetDisplaySelectProjectDlg(false);
    });
    ui_CommandTarget::OnUpdate(kDefaultStartup, [this](ui_CommandUpdate& update) {
        auto* project = GetProject();
        const std::string path = project ? project->GetFilename().utf8_string() : std::string();
        // Available only when the command would change something: the path differs from the stored
        // one, or the select-project dialog is still on. A project without a file name cannot be
        // chosen.
        update.enabled = !path.empty() &&
                         (os_Utf8ToCp1252(path) != uip_OptionsProfile::GetDefaultStartDoc() ||
                          uip_OptionsProfile::GetDisplaySelectProjectDlg(true));
    });
}

void app_BasicView::AddLayerCommands() {
    // The current page's layers, and the layer of the tab whose menu is open.
    const auto page = [this]() -> prs_ObjectProxy {
        doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
        return cursor ? cursor->GetCurrent(guid_PageType) : prs_ObjectProxy();
    };
    // m_layerTab is checked against the current list because layers may have gone since it was
    // set. With two layers, tabs 0 and 1 give a layer, while -1 and 2 give an empty proxy, which
    // the callers reject through prs_Resolve.
    const auto menuLayer = [this, page]() -> prs_ObjectProxy {
        const auto layers = Layers(page());
        return m_layerTab >= 0 && m_layerTab < static_cast<std::int32_t>(layers.size())
                   ? layers[static_cast<std::size_t>(m_layerTab)]
                   : prs_ObjectProxy();
    };
    // Compares positions, so it relies on the tabs and the cursor counting layers in the same
    // order.
    const auto isCurrentLayer = [this]() {
        doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
        return cursor && cursor->GetCurrentLayerIndex() == m_layerTab;
    };
    // True when something is selected and the selection belongs to a layer. While all layers are
    // edited the selection's type is the page, so the move commands that use this test are
    // disabled.
    const auto onLayer = [this]() {
        return m_context && m_context->GetSelection().GetTypeGuid() == guid_LayerType &&
               m_context->GetSelection().GetCount() > 0;
    };

    OnCommand(kEditAllLayers, [this] {
        if (doc_CommandController* controller = GetEditController())
            controller->ToggleEditAllLayers();
    });
    ui_CommandTarget::OnUpdate(kEditAllLayers, [this](ui_CommandUpdate& update) {
        update.enabled = m_context != nullptr;
        // The mark is read from the selection's type and not from a flag of the view, so it cannot
        // drift from the mode really in use.
        update.check =
            m_context && m_context->GetSelection().GetTypeGuid() == guid_PageType ? 1 : 0;
    });
    // The name comes from the shared layer properties dialog, so layers added from the menu and
    // from there draw on one naming sequence.
    OnCommand(kAddLayer, [this] {
        if (doc_CommandController* controller = GetEditController())
            controller->AddLayer(cui_LayerPropertiesDialog::GetInstance().NextLayerName());
    });

    OnCommand(kMoveToLayer, [this, page] {
        doc_CommandController* controller = GetEditController();
        if (!controller)
            return;
        // Holds the layers offered to the user. The dialog's selected index is used to look the
        // layer up in this same set, so the set must not change in between.
        prs_PersistentObjectSet open;
        prs_PersistentObjectIterator adding = open.GetIterator();
        // Hidden and locked layers are left out, so objects cannot be sent to a layer where they
        // would vanish or could not be edited.
        for (const prs_ObjectProxy& layer : Layers(page()))
            if (Bool(layer, pk_visible) && !Bool(layer, pk_locked))
                adding.Append(layer);
        cui_ListBoxDialog dialog(kMoveToLayerTitle, GetFrame());
        dialog.SetObjects(open.GetIterator());
        if (dialog.DoModal() != wxID_OK || dialog.GetSelectedIndex() < 0)
            return;
        // A fresh iterator is positioned by the index chosen in the list; its object's GUID names
        // the layer for the controller.
        prs_PersistentObjectIterator chosen = open.GetIterator();
        if (chosen.MoveTo(dialog.GetSelectedIndex()))
            controller->MoveAllToCurrentLayer(chosen.GetCurrent().GetGUID());
    });
    ui_CommandTarget::OnUpdate(kMoveToLayer, [page, onLayer](ui_CommandUpdate& update) {
        // A second layer has to exist, and the selection must lie on one layer.
        update.enabled = Layers(page()).size() > 1 && onLayer();
    });
    // Forward needs a layer after the current one, back one before it.
    for (const bool forward : {true, false}) {
        const std::uint32_t command = forward ? kMoveForwardOneLayer : kMoveBackOneLayer;
        OnCommand(command, [this, forward] {
            doc_CommandController* controller = GetEditController();
            if (!controller)
                return;
            // Needed only to receive the controller's output; the value is not used here.
            std::int16_t source = -1;
            if (forward)
                controller->MoveForwardOneLayer(source);
            else
                controller->MoveBackwardOneLayer(source);
        });
        ui_CommandTarget::OnUpdate(command, [this, page, onLayer,
                                             forward](ui_CommandUpdate& update) {
            doc_CursorManager* cursor = m_context ? m_context->GetCursorManager() : nullptr;
            const auto count = static_cast<std::int16_t>(Layers(page()).size());
            const std::int16_t current = cursor ? cursor->GetCurrentLayerIndex() : 0;
            // With three layers and the current one at index 2, forward is off (2 + 1 < 3 fails)
            // and back is on. Without a cursor the page has no layers, so the count of 0 disables
            // both, whatever the fallback index.
            update.enabled = count > 1 && onLayer() && (forward ? current + 1 < count : current > 0);
        });
    }

    // Acts on the layer of the tab whose menu is open, which need not be the current layer.
    OnCommand(kDeleteLayer, [this] {
        if (doc_CommandController* controller = GetEditController())
            controller->RemoveLayer(static_cast<std::int16_t>(m_layerTab));
    });
    ui_CommandTarget::OnUpdate(kDeleteLayer, [page, menuLayer](ui_CommandUpdate& update) {
        const auto layers = Layers(page());
        const prs_ObjectProxy layer = menuLayer();
        // The layer to delete must itself be unlocked, so a count above 1 means another unlocked
        // layer remains afterwards. With three layers of which two are locked, the count is 1 and
        // the command is disabled.
        const auto unlocked = std::count_if(layers.begin(), layers.end(), [](const auto& l) {
            return !Bool(l, pk_locked);
        });
        update.enabled = layers.size() > 1 && prs_Resolve(layer) && !Bool(layer, pk_locked) &&
                         Bool(layer, pk_deleteable) && unlocked > 1;
    });
    // Asks for a new name, trims it and refuses one that another layer of the page already has.
    // The controller is called only after these checks, so each early return leaves the name as it
    // was.
    OnCommand(kRenameLayer, [this, page, menuLayer] {
        doc_CommandController* controller = GetEditController();
        const prs_ObjectProxy layer = menuLayer();
        if (!controller || !prs_Resolve(layer))
            return;
        typ_String name;
        xtp_GetStringProperty(layer, pk_name, name);
        cui_GetTextGeneric dialog(kRenameLayerTitle, kRenameLayerPrompt, name, GetFrame(), 0);
        if (dialog.DoModal() != 1)
            return;
        typ_String chosen = dialog.m_text;
        // Trims blanks at both ends: for " Notes " first is 1 and the last letter is at 5, so
        // substr(1, 5) gives "Notes". Text without a letter has to be handled apart, since npos is
        // no valid start for substr.
        const auto first = chosen.find_first_not_of(" \t\r\n");
        chosen = first == typ_String::npos
                     ? typ_String()
                     : chosen.substr(first, chosen.find_last_not_of(" \t\r\n") - first + 1);
        for (const prs_ObjectProxy& other : Layers(page())) {
            typ_String otherName;
            // The layer itself is skipped, so confirming the dialog with the name unchanged is not
            // reported as a clash.
            if (!(other == layer) && xtp_GetStringProperty(other, pk_name, otherName) &&
                otherName == chosen) {
                ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kLayerNameUsed)),
                              ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, GetFrame());
                return;
            }
        }
        controller->RenameLayer(m_layerTab, chosen);
    });

    // Describes the three on/off settings of a layer. The array is local, so each handler below
    // captures its row by value; the key pointer refers to the shared property key and not into
    // the array.
    const struct {
        std::uint32_t command;
        const typ_String* key;
        bool (doc_CommandController::*toggle)(std::int16_t);
        // Set for the visible and locked settings, which are not offered on the tab of the current
        // layer; printing can be switched on any layer.
        bool notForCurrent;
    } toggles[] = {
        {kLayerVisible, &pk_visible, &doc_CommandController::ToggleLayerVisible, true},
        {kLayerPrintable, &pk_printable, &doc_CommandController::ToggleLayerPrintable, false},
        {kLayerLocked, &pk_locked, &doc_CommandController::ToggleLayerLocked, true},
    };
    for (const auto& t : toggles) {
        OnCommand(t.command, [this, t] {
            if (doc_CommandController* controller = GetEditController())
                (controller->*t.toggle)(static_cast<std::int16_t>(m_layerTab));
        });
        ui_CommandTarget::OnUpdate(t.command, [menuLayer, isCurrentLayer,
                                               t](ui_CommandUpdate& update) {
            const prs_ObjectProxy layer = menuLayer();
            update.check = Bool(layer, *t.key) ? 1 : 0;
            // The tab must still point to a layer. The mark above is set independently, so a
            // command disabled for the current layer still shows its state.
            update.enabled = prs_Resolve(layer) && !(t.notForCurrent && isCurrentLayer());
        });
    }
}
