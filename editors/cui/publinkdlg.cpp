/*
 * Lets the user pick a target box from a tree of pages and boxes, with a map of the chosen page
 * beside it. Build makes the window and binds the handlers, OnInit finds the source box and sets
 * up the map, and Fill walks the pages once in the dialog's own view. Each page and box goes into
 * tree and preview under the same GUID, which is how OnSelectionChanged gets from a tree item to
 * the page, the highlighted frame and the target. The caller reads the outcome as handles built
 * from the two stored GUIDs.
 */
#include "editors/cui/publinkdlg.h"

#include "editors/cui/paint.h"
#include "editors/cui/treectrl.h"

#include "core/prs/accessors.h"
#include "core/prs/broker.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/cui/pages.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <wx/button.h>
#include <wx/statbmp.h>

#include <cctype>

namespace {

constexpr int kOk = 1; // the template's Link and Cancel
constexpr int kCancel = 2;
constexpr std::uint32_t kTree = 5847;
constexpr std::uint32_t kMapFrame = 5852;
constexpr std::uint32_t kPicture = 5848;
constexpr std::uint32_t kPictureBitmap = 5900;
constexpr std::uint32_t kPageName = 5841; // "Page %d"
constexpr std::uint32_t kQuoted = 5843;   // the text in quotation marks
constexpr std::uint32_t kEmptyBox = 5846; // "<empty>"
constexpr std::uint32_t kCutText = 5975;  // "%s..."
constexpr std::size_t kLabelLength = 10;

std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    // Starts at 0, so a read that leaves it alone counts as 0.
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

// The text the box's frame shows; the whole story where the frame has not been laid out.
typ_String BoxText(const prs_ObjectProxy& site) {
    const prs_ObjectProxy frame = doc_GetFirstChild(site);
    IPubContent* content = doc_GetFrameContent(frame);
    if (!content)
        return {};
    typ_String text;
    IPubPresentation* presentation = doc_GetFramePresentation(frame);
    if (presentation && doc_GetRangeText(*content, *presentation, site, text, false) == pub_Ok)
        return text;
    // Drops whatever the failed range read may have put there before the whole story is read.
    text.clear();
    if (doc_GetContentText(*content, text, false) != pub_Ok)
        text.clear();
    return text;
}

bool IsBodyTextBox(const prs_ObjectProxy& site) {
    // The type is asked of the site's first child, not of the site; a child that does not resolve
    // means no text box.
    const auto content = prs_Resolve(doc_GetFirstChild(site));
    return content && content->GetTypeID() == guid_PubFrameType;
}

} // namespace

cui_PubLinkDlg::cui_PubLinkDlg(vcw_ViewContext& view, wxWindow* parent)
    : m_callerView(view), m_parent(parent), m_view(std::make_unique<vcw_ViewContextImpl>()) {
    m_view->SetDocument(view.GetDocument());
    m_view->SetSelection(view.GetSelection());
    doc_CursorManager* callerCursor = view.GetCursorManager();
    doc_CursorManager* cursor = m_view->GetCursorManager();
    if (callerCursor && cursor) {
        // Reset follows the move of the page iterator here, in Fill and in OnSelectionChanged;
        // keep the two steps together.
        cursor->GetPageIterator().MoveTo(callerCursor->GetPageIterator().GetIndex());
        cursor->Reset(doc_CursorReason::Moved, true);
    }
}

// Defined here, where vcw_ViewContextImpl is a complete type, because the unique_ptr has to delete
// it.
cui_PubLinkDlg::~cui_PubLinkDlg() = default;

cui_TreeCtrl* cui_PubLinkDlg::GetTree() const {
    return dynamic_cast<cui_TreeCtrl*>(GetControl(kTree));
}

typ_String cui_PubLinkDlg::MakeBoxLabel(const typ_String& text) {
    std::size_t start = 0;
    // The cast matters: isspace is undefined for the negative values that a plain char can have
    // above 127.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // "  Chapter one begins" loses its two spaces and, being longer than 10, becomes "Chapter
    // on..." in quotation marks. A text of exactly 10 characters stays whole, and one of white
    // space only is shown as empty.
    typ_String label = text.substr(start);
    if (label.empty())
        label = ui_LoadText(kEmptyBox);
    else if (label.size() > kLabelLength)
        label = typ_Format(ui_LoadText(kCutText), {label.substr(0, kLabelLength)});
    return typ_Format(ui_LoadText(kQuoted), {label});
}

prs_ObjectProxy cui_PubLinkDlg::MakeItemHandle(const typ_GUID& id) const {
    doc_DocDocument* document = m_callerView.GetDocument();
    prs_BrokerServer* server = document ? document->GetBrokerServer() : nullptr;
    // Without a document or server the handle still carries the GUID, but with a null broker.
    return prs_ObjectProxy(id, server ? server->FindBroker(guid_ItemType) : nullptr);
}

prs_ObjectProxy cui_PubLinkDlg::GetSourceSite() const {
    return MakeItemHandle(m_source);
}

prs_ObjectProxy cui_PubLinkDlg::GetTargetSite() const {
    return MakeItemHandle(m_target);
}

bool cui_PubLinkDlg::Build() {
    if (!Create(m_parent, kTemplate))
        return false;
    // Bound before the dialog is shown, because showing it sends the init event.
    Bind(wxEVT_INIT_DIALOG, &cui_PubLinkDlg::OnInit, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &cui_PubLinkDlg::OnSelectionChanged, this, ui_ToWindowId(kTree));
    // The template's button has id 1, not wxID_OK, so the handler ends the dialog with the result
    // DoModal looks for.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kOk);
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

int cui_PubLinkDlg::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    // Any result other than wxID_OK, such as an id of the template's own, counts as cancel.
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void cui_PubLinkDlg::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    // Link stays disabled until OnSelectionChanged meets a box that can be linked.
    if (wxWindow* ok = GetControl(kOk))
        ok->Enable(false);
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(GetControl(kPicture)))
        if (const wxBitmap bitmap = ui_LoadBitmap(kPictureBitmap); bitmap.IsOk())
            picture->SetBitmap(bitmap);
    if (wxWindow* frame = GetControl(kMapFrame)) {
        // The map is drawn in a window of its own over the template's frame: GTK statics take no
        // drawing.
        m_map =
            new wxWindow(this, wxID_ANY, frame->GetPosition(), frame->GetSize(), wxBORDER_SIMPLE);
        frame->Hide();
        // The client size leaves out the window's border, so the page is fitted into the part that
        // can be drawn on.
        const wxSize client = m_map->GetClientSize();
        m_preview.SetViewport({0, 0, float(client.x), float(client.y)});
        m_map->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintMap(); });
    }
    // Only the iterator's current object is considered as the source; further selected objects are
    // ignored.
    const prs_ObjectProxy first = [this] {
        prs_PersistentObjectIterator selected;
        m_callerView.GetSelection().GetIterator(selected);
        return selected.GetCurrent();
    }();
    m_source = IsBodyTextBox(first) ? first.GetGUID() : typ_GUID();
    // The first paint fills the tree; this fills it as soon as the dialog runs even when the
    // toolkit paints the map later.
    CallAfter([this] { Fill(); });
}

void cui_PubLinkDlg::Fill() {
    if (!m_fillPending)
        return;
    // Both PaintMap and the deferred call come here. The flag falls before the work starts, so a
    // paint arriving while the tree is being filled does not fill it again.
    m_fillPending = false;
    cui_TreeCtrl* tree = GetTree();
    if (!tree)
        return;
    tree->DeleteChildren(tree->GetRootItem());
    m_preview.RemoveAllPages();
    m_preview.RemoveAllFrames();
    doc_CursorManager* cursor = m_view->GetCursorManager();
    if (!cursor)
        return;
    // The walk moves the cursor of the dialog's view, so the page it stood on is noted here and
    // restored afterwards.
    const std::int16_t shown = cursor->GetPageIterator().GetIndex();
    if (cui_GoToFirstPage(*m_view)) {
        int number = 1;
        do
            AddPage(cursor->GetPageIterator().GetCurrent(), number++);
        while (cui_GoToNextPage(*m_view));
    }
    cursor->GetPageIterator().MoveTo(shown);
    cursor->Reset(doc_CursorReason::Moved, true);
    const prs_ObjectProxy page = cursor->GetPageIterator().GetCurrent();
    // Must be set here: selecting this page's item below finds the cursor already on the page, so
    // OnSelectionChanged skips its own SelectPage and the map would have no current page.
    m_preview.SelectPage(page.GetGUID());
    wxTreeItemIdValue cookie;
    for (wxTreeItemId pageItem = tree->GetFirstChild(tree->GetRootItem(), cookie); pageItem.IsOk();
         pageItem = tree->GetNextChild(tree->GetRootItem(), cookie))
        tree->ExpandAllChildren(pageItem);
    if (const wxTreeItemId item = tree->FindItemByData(page.GetGUID().GetString()); item.IsOk()) {
        tree->SelectItem(item);
        tree->EnsureVisible(item);
    }
    tree->SetFocus();
}

void cui_PubLinkDlg::AddPage(const prs_ObjectProxy& page, int number) {
    cui_TreeCtrl* tree = GetTree();
    const std::string pageId = page.GetGUID().GetString();
    // The GUID text is stored as the item's data; the boxes below name it as their parent, and
    // OnSelectionChanged turns it back into a GUID.
    tree->InsertItem(ui_Shown(typ_Format(ui_LoadText(kPageName), {number})), pageId, "");
    // Comes before the boxes, because the preview refuses a frame whose page it does not know.
    m_preview.AddPage(page.GetGUID(),
                      {0, 0, float(Long(page, pk_width)), float(Long(page, pk_height))});
    vcw_Selection boxes(m_view.get());
    // Relies on Fill having moved m_view to this page; the boxes are gathered in a selection
    // separate from the view's.
    m_view->SelectObjectsByType(guid_PubFrameType.GetString(), boxes, false);
    prs_PersistentObjectIterator box;
    boxes.GetIterator(box);
    std::uint32_t boxNumber = 1;
    for (; !box.IsDone(); box.Next()) {
        const prs_ObjectProxy site = box.GetCurrent();
        tree->InsertItem(ui_Shown(MakeBoxLabel(BoxText(site))), site.GetGUID().GetString(), pageId);
        // Sites stand in their page's own coordinates, which the map draws from its origin.
        const float x = float(Long(site, pk_xpos));
        const float y = float(Long(site, pk_ypos));
        float angle = 0;
        prs_GetFloatByProxy(site, pk_rotationangle, angle);
        // Position and size become edges: xpos 100 with width 300 gives left 100 and right 400.
        // The box numbers start again at 1 on each page.
        m_preview.AddFrame(
            page.GetGUID(), site.GetGUID(),
            {x, y, x + float(Long(site, pk_width)), y + float(Long(site, pk_height))}, angle,
            boxNumber++);
    }
}

void cui_PubLinkDlg::OnSelectionChanged(wxTreeEvent& event) {
    cui_TreeCtrl* tree = GetTree();
    const wxTreeItemId item = event.GetItem();
    if (!tree || !item.IsOk())
        return;
    const wxTreeItemId parent = tree->GetItemParent(item);
    // The tree is two levels deep: an item directly under the root is a page, and any other is a
    // box whose parent is its page.
    const bool isPage = !parent.IsOk() || parent == tree->GetRootItem();
    const typ_GUID page(tree->GetItemDataString(isPage ? item : parent));
    // Moving between boxes of one page leaves cursor and preview page as they are.
    if (doc_CursorManager* cursor = m_view->GetCursorManager();
        cursor && !(cursor->GetPageIterator().GetCurrent().GetGUID() == page)) {
        m_preview.SelectPage(page);
        cursor->GetPageIterator().Find(page.GetString());
        cursor->Reset(doc_CursorReason::Moved, true);
    }
    if (isPage) {
        m_canLink = false;
        m_target = typ_GUID();
    } else {
        // Set before the pair test, since GetTargetSite builds its handle from m_target.
        m_target = typ_GUID(tree->GetItemDataString(item));
        m_canLink = true;
        // Two frames of one story whose orders differ only in the lowest bit are a pair already.
        const prs_ObjectProxy sourceFrame = doc_GetFirstChild(GetSourceSite());
        const prs_ObjectProxy targetFrame = doc_GetFirstChild(GetTargetSite());
        if (doc_InSameFramePair(sourceFrame, targetFrame))
            m_canLink = false;
    }
    // For a page entry the target is the null GUID, which matches no box and so clears the
    // highlight.
    m_preview.SelectFrame(m_target);
    if (m_map)
        m_map->Refresh();
    if (wxWindow* ok = GetControl(kOk))
        ok->Enable(m_canLink);
}

void cui_PubLinkDlg::PaintMap() {
    // Filling first lets the very first paint already show a page.
    Fill();
    cui_PaintWindow(*m_map, [this](ui_Canvas& canvas) {
        const wxSize client = m_map->GetClientSize();
        // Taken anew at each paint, so the map follows the window's current size.
        m_preview.SetViewport({0, 0, float(client.x), float(client.y)});
        m_preview.DrawCurrentPage(&canvas.GetImage());
    });
}
