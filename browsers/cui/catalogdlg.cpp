/*
 * Shows one catalogue page in a preview and, on Print, fills a freshly loaded document with every
 * page. Each build takes the same path: the layout for m_kind is loaded into m_document, PageOf
 * reads the page's size and layer, and the derived catalogue's BuildOnePage fills a
 * cui_CatalogPage. Turning a page closes the document and repeats that path, so the preview
 * document holds only the current page. The pane, the filter and m_document are tied together, and
 * CloseCatalogDocument releases them in order. Whatever ends the dialog through Finish leaves its
 * code in m_result.
 */
#include "browsers/cui/catalogdlg.h"

#include <cmath>

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "browsers/cui/catalogframe.h"
#include "browsers/cui/shellservices.h"
#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/copyrightnotice.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "editors/cui/previewpane.h"
#include "platform/ui/command.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "repository/rep/layout.h"
#include "view/vcw/viewcontext.h"

namespace {

constexpr std::uint32_t kStrPage = 4728;
constexpr std::uint32_t kMsgNoLayout = 5186;
constexpr std::uint32_t kFirstPicture = 5976;

} // namespace

cui_CatalogDlg::cui_CatalogDlg(std::uint32_t templateId, wxWindow* parent, std::int32_t kind,
                               int thirdOffset, std::uint32_t smallIcon)
    : CResizeDialog(templateId, parent, 0, -1), m_kind(kind), m_thirdOffset(thirdOffset),
      m_smallIcon(smallIcon),
      m_filter(guid_QN6Filter, aim_addin::Instance().FindFactory(guid_FilterBroker.GetString())) {}

// The document goes first, while the pane is still there to be detached from it and the filter can
// still close it.
cui_CatalogDlg::~cui_CatalogDlg() {
    CloseCatalogDocument();
    if (m_pane)
        m_pane->Release();
}

bool cui_CatalogDlg::Build() {
    if (!Create())
        return false;
    // No ShowModal follows here to start the initialisation, so it is run by hand.
    InitDialog();
    return true;
}

int cui_CatalogDlg::DoModal() {
    if (!Create())
        return wxID_CANCEL;
    const int shown = ShowModal();
    // A code left by Finish wins over the modal loop's own; zero means Finish was never called.
    return m_result ? m_result : shown;
}

// Leaves m_document null, so the destructor no longer closes the document; that duty passes to the
// caller.
std::unique_ptr<doc_DocDocument> cui_CatalogDlg::TakeDocument() { return std::move(m_document); }

bool cui_CatalogDlg::OnInitDialog() {
    CResizeDialog::OnInitDialog();
    if (const wxImage icon = ui_LoadIcon(m_smallIcon, 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon));
        SetIcon(small);
    }
    // Each button shows its four pictures: up, down, focused and disabled.
    const std::uint32_t buttons[] = {kFirst, kBack, kForward, kLast};
    for (int n = 0; n < 4; ++n)
        if (auto* button = dynamic_cast<wxButton*>(GetControl(buttons[n]))) {
            // Four consecutive pictures per button: kBack (n = 1) starts at 5980 and uses 5980 to
            // 5983.
            const std::uint32_t first = kFirstPicture + 4 * static_cast<std::uint32_t>(n);
            const wxBitmap up = ui_LoadBitmap(first);
            // Without its up picture a button keeps its caption, so it can still be recognised.
            if (!up.IsOk())
                continue;
            // The picture first: it makes its place before the caption goes.
            button->SetBitmapLabel(up);
            button->SetLabel(wxString());
            button->SetBitmapPressed(ui_LoadBitmap(first + 1));
            button->SetBitmapFocus(ui_LoadBitmap(first + 2));
            button->SetBitmapDisabled(ui_LoadBitmap(first + 3));
            button->SetSize(button->GetBestSize());
        }
    PlaceButtons();
    AddAnchor(kGroup, 0, 100, 0, 0);
    for (const std::uint32_t id : {kFirst, kBack, kPageLabel, kForward, kLast})
        AddAnchor(id, 0, 0, 0, 0);
    for (const std::uint32_t id : {kPrint, kCancel, kHelp})
        AddAnchor(id, 0, 0, 100, 100);
    AddAnchor(kPreview, 0, 100, 0, 100);
    Bind(wxEVT_BUTTON, &cui_CatalogDlg::OnButton, this);
    // Runs before the first page count and while m_ready is still false, so a GoToFirstAndRebuild
    // from this hook only sets the page and builds nothing.
    OnInitCatalog();
    if (wxWindow* placeholder = GetControl(kPreview))
        m_pane = std::make_unique<cui_PreviewPane>(this, placeholder);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // m_ready keeps out the size events that arrive during initialisation. The layout is
        // deferred until the current event has been handled, and the pane is tested again because
        // the call runs later.
        if (m_pane && m_ready)
            CallAfter([this] {
                if (m_pane)
                    m_pane->Layout(-1);
            });
    });
    m_page = 1;
    // The count must be known before the preview is built, because UpdateNavigation enables the
    // buttons from it. A failed build has already called Finish, so its result is not needed here.
    m_pageCount = CountPages();
    BuildPreview();
    m_ready = true;
    return true;
}

// Places the buttons as two pairs, the second ending at the right edge of a row as wide as control
// 5533. With 20 pixel buttons at x = 10 and a 200 pixel row the lefts are 10, 31, 169 and 190, and
// the last button ends at 210. Without that control the row is 4 * 20 + 3 = 83 and the lefts
// become 10, 31, 52 and 73. thirdOffset moves both buttons of the second pair.
void cui_CatalogDlg::PlaceButtons() {
    auto* first = GetControl(kFirst);
    auto* combo = GetControl(5533);
    if (!first)
        return;
    const wxSize size = first->GetSize();
    const wxPoint at = first->GetPosition();
    const int row = combo ? combo->GetSize().x : 4 * size.x + 3;
    const int third = at.x + row - 2 * size.x - 1 - m_thirdOffset;
    const int lefts[] = {at.x, at.x + size.x + 1, third, third + size.x + 1};
    const std::uint32_t ids[] = {kFirst, kBack, kForward, kLast};
    for (int n = 0; n < 4; ++n)
        if (auto* button = GetControl(ids[n]))
            button->SetSize(lefts[n], at.y, size.x, size.y);
}

void cui_CatalogDlg::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == ui_ToWindowId(kFirst))
        GoToPage(1);
    else if (id == ui_ToWindowId(kBack))
        GoToPage(m_page - 1);
    else if (id == ui_ToWindowId(kForward))
        GoToPage(m_page + 1);
    else if (id == ui_ToWindowId(kLast))
        GoToPage(m_pageCount);
    else if (id == ui_ToWindowId(kPrint))
        Finish(Print());
    else if (id == ui_ToWindowId(kCancel) || id == wxID_CANCEL) {
        // Escape and the close box reach this branch as wxID_CANCEL. The document is dropped
        // before the dialog ends.
        Cancel();
        Finish(wxID_CANCEL);
    } else
        event.Skip();
}

// Back and Forward pass m_page - 1 and m_page + 1 unchecked; this range test stops them at either
// end. With no pages every request is ignored.
void cui_CatalogDlg::GoToPage(int page) {
    if (page < 1 || page > m_pageCount || page == m_page)
        return;
    m_page = page;
    Rebuild();
}

void cui_CatalogDlg::Rebuild() {
    CloseCatalogDocument();
    m_pageCount = CountPages();
    if (BuildPreview() && m_pane)
        m_pane->Refresh();
}

// On page 1 of 3 only Forward and Last are enabled; with one page or none all four are disabled.
void cui_CatalogDlg::UpdateNavigation() {
    if (IsNavigationHeld())
        return;
    const bool many = m_pageCount > 1;
    const std::pair<std::uint32_t, bool> states[] = {
        {kFirst, many && m_page > 1},
        {kBack, many && m_page > 1},
        {kForward, many && m_page < m_pageCount},
        {kLast, many && m_page < m_pageCount},
    };
    for (const auto& [id, on] : states)
        if (auto* button = GetControl(id))
            button->Enable(on);
    if (auto* label = dynamic_cast<wxStaticText*>(GetControl(kPageLabel)))
        label->SetLabel(wxString::FromUTF8(
            typ_Format(cui_CatalogString(kStrPage, "Page %d"), {m_page})));
}

std::unique_ptr<doc_DocDocument> cui_CatalogDlg::LoadCatalogDocument(flt_Filters& filter,
                                                                     const typ_GUID& layout) {
    const auto temporary = cui_MakeTempProjectName();
    if (temporary.empty())
        return nullptr;
    return rep_LoadLayoutDocument(layout, temporary.string(), filter, 1);
}

// Any earlier document must be closed before this call: the assignment would destroy it without
// the filter's Close. A missing layout id, a missing filter and a failed load all end in the same
// message and in kCancel.
bool cui_CatalogDlg::OpenCatalogDocument() {
    const typ_String layout = cui_GetCatalogLayoutId(m_kind);
    auto* filter = m_filter.GetObject();
    if (!layout.empty() && filter)
        m_document = LoadCatalogDocument(*filter, typ_GUID(layout));
    if (m_document)
        return true;
    ui_MessageBox(cui_CatalogString(kMsgNoLayout, "The project file used to print this catalog "
                                                  "could not be opened."),
                  ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, this);
    Finish(kCancel);
    return false;
}

// The pane lets go first so that it never shows a destroyed document, then the filter closes it,
// and only then is it freed. Does nothing when no document is open, so paths that overlap may both
// call it.
void cui_CatalogDlg::CloseCatalogDocument() {
    if (!m_document)
        return;
    if (m_pane)
        m_pane->SetDocument(nullptr, -1);
    if (auto* filter = m_filter.GetObject())
        filter->Close(m_document.get());
    m_document.reset();
}

// Walks from the canvas to its first child, the face, and on to the face's first child, the layer.
// At 1000 units per inch a stored width of 8500 gives 8.5. The units test also guards the
// divisions. On failure the stored extents stay as they were, but layer may already have been
// overwritten.
bool cui_CatalogDlg::PageOf(const prs_ObjectProxy& canvas, prs_ObjectProxy& layer) {
    const auto object = canvas.GetBroker() ? prs_Resolve(canvas) : nullptr;
    if (!object || object->GetTypeID() != guid_DocumentType)
        return false;
    const auto face = doc_GetFirstChild(canvas);
    layer = doc_GetFirstChild(face);
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t units = 0;
    prs_GetLongByProxy(face, pk_width, width);
    prs_GetLongByProxy(face, pk_height, height);
    prs_GetShortByProxy(m_document->GetSettingsObject(), pk_documentunits, units);
    if (!layer.GetBroker() || units <= 0)
        return false;
    m_units = units;
    m_width = static_cast<double>(width) / units;
    m_height = static_cast<double>(height) / units;
    return true;
}

bool cui_CatalogDlg::BuildPreview() {
    if (!OpenCatalogDocument())
        return false;
    if (m_pane)
        m_pane->SetDocument(m_document.get(), -1);
    prs_ObjectProxy layer;
    // Starts as true so that a document without a usable first page counts as a failure even
    // though BuildOnePage never ran.
    bool failed = true;
    if (PageOf(m_document->GetFirstCanvas(), layer)) {
        wxBusyCursor wait;
        cui_CatalogPage target(*m_document, layer, m_units);
        BuildOnePage(target, m_page, m_width, m_height, failed);
    }
    if (failed) {
        CloseCatalogDocument();
        Finish(wxID_CANCEL);
        return false;
    }
    UpdateNavigation();
    SetupOutput(true);
    if (m_pane)
        m_pane->SetDocument(m_document.get(), -1);
    return true;
}

// Works through the pane's view context, so the pane must still be attached to the document when
// this is called.
void cui_CatalogDlg::SetupOutput(bool preview) {
    if (!m_pane || !m_pane->GetViewContext())
        return;
    doc_CommandController controller;
    controller.Attach(*m_pane->GetViewContext());
    const auto whole = [](double inches) { return static_cast<std::int32_t>(std::trunc(inches)); };
    const doc_RectI page{0, 0, whole(m_width), whole(m_height)};
    const Point2<std::int32_t> size{whole(m_width), whole(m_height)};
    controller.SetupCopyrightForOutput(true, *m_document,
                                       preview ? doc_OutputKind::Export : doc_OutputKind::Print,
                                       &page, &size);
}

int cui_CatalogDlg::Print() {
    // The preview document holds a single page, so printing starts again from a new one.
    CloseCatalogDocument();
    m_pageCount = CountPages();
    bool failed = true;
    if (OpenCatalogDocument()) {
        if (m_pane)
            m_pane->SetDocument(m_document.get(), -1);
        prs_ObjectProxy layer;
        if (PageOf(m_document->GetFirstCanvas(), layer)) {
            wxBusyCursor wait;
            auto* templates = m_document->GetTemplate().GetObject();
            int page = 1;
            failed = false;
            // The condition does not change inside the loop; the breaks end it. With no pages and
            // PrintsEmptyCatalog false the body is skipped and Print still succeeds with the
            // layout unfilled.
            while (m_pageCount > 0 || PrintsEmptyCatalog()) {
                cui_CatalogPage target(*m_document, layer, m_units);
                // With three pages counted, page 3 is the last if nothing remains after it; if
                // entries do remain, a page 4 is added.
                const bool more = BuildOnePage(target, page, m_width, m_height, failed);
                // A page of its own for what remains and for each further page counted.
                if (failed || (!more && page >= m_pageCount))
                    break;
                prs_HandleList added;
                // PageOf moves layer to the new canvas and reads its extents again, which is why
                // the target is made anew on each round.
                if (!templates || !templates->AddPrototypeCanvases(*m_document, &added) ||
                    added.empty() || !PageOf(added.front(), layer)) {
                    failed = true;
                    break;
                }
                ++page;
            }
        }
        m_page = 1;
    } else {
        // OpenCatalogDocument has already shown the message; the same code is returned so that the
        // button handler does not replace it.
        return kCancel;
    }
    if (failed) {
        CloseCatalogDocument();
        return wxID_CANCEL;
    }
    SetupOutput(false);
    // The document stays in m_document for TakeDocument, so the pane must let go of it, but only
    // after SetupOutput has used the pane's view context.
    if (m_pane)
        m_pane->SetDocument(nullptr, -1);
    return wxID_OK;
}

void cui_CatalogDlg::Cancel() { CloseCatalogDocument(); }

void cui_CatalogDlg::Finish(int code) {
    // Stored before anything else, so the code is kept even when no modal loop ever runs, as after
    // Build.
    m_result = code;
    // During initialisation the modal loop has not begun; it ends as soon as it has.
    if (IsModal())
        EndModal(code);
    else
        CallAfter([this, code] {
            if (IsModal())
                EndModal(code);
        });
}
