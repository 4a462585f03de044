/*
 * Shows the names of blank layouts in a virtual list and starts a project from the chosen one.
 * PrepareList must run first to make the list; SetItemCount then tells it only how many rows there
 * are, and the list fetches each text through GetItemText from the index cache. Selection events
 * update the counter and caption. ChooseLayout asks for the content if needed and hands the layout
 * and universe to the dialog.
 */
#include "app/uis/blanks.h"

#include "app/uic/availablecontent.h"
#include "app/uis/customsettings.h"
#include "browsers/cui/indexentrycache.h"

#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/font.h"

#include <wx/listctrl.h>

namespace {

constexpr std::uint32_t kList = 26621;
constexpr const char* kBlankRoot = "87ba6ff8-38bc-11d3-ba54-00104bc9b67e";
constexpr std::size_t kTextBuffer = 260; // characters the list takes for an item's text

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

// A list whose texts the page gives on demand.
class BlankList : public wxListCtrl {
public:
    // The page creates the list as its child, so the reference to the page stays valid for as long
    // as the list asks for texts.
    BlankList(uis_Blanks& page, const wxRect& rect, wxWindowID id)
        : wxListCtrl(&page, id, rect.GetPosition(), rect.GetSize(),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL),
          m_page(page) {
        InsertColumn(0, wxString());
        SetColumnWidth(0, rect.width - 4);
    }

    wxString OnGetItemText(long item, long) const override {
        std::string text = m_page.GetItemText(item);
        // Cuts to 259 characters, leaving one of the 260 for a terminator. The cut comes before
        // the conversion to UTF-8, while a character is still one byte, so it cannot split one.
        if (text.size() > kTextBuffer - 1)
            text.resize(kTextBuffer - 1);
        return wxString::FromUTF8(os_Cp1252ToUtf8(text));
    }

private:
    uis_Blanks& m_page;
};

} // namespace

uis_Blanks::uis_Blanks(uis_Main& dialog, std::uint32_t templateId)
    : uis_SearchPage(dialog, templateId) {}

void uis_Blanks::PrepareList() {
    // The list that names its items on demand is made over the template's placeholder.
    wxWindow* placeholder = GetControl(kList);
    if (!placeholder)
        return;
    // The rectangle must be read before the placeholder is destroyed; the new list takes over its
    // place and its id.
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    m_list = new BlankList(*this, rect, ui_ToWindowId(kList));
    const uis_CustomSettings& look = Look();
    m_list->SetBackgroundColour(Wx(look.GetLayoutWindowBackground()));
    m_list->SetTextColour(Wx(look.GetLayoutWindowText()));
    m_list->SetFont(ui_Font(uis_CreateFont(look.GetLayoutFontName(), look.GetLayoutPointSize(),
                                           look.GetLayoutBold()))
                        .GetWxFont());
    // Both events go to one handler, so the counter also follows a selection that is cleared.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &uis_Blanks::OnItemChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &uis_Blanks::OnItemChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OpenProject(); });
}

cui_IndexChildList* uis_Blanks::GetRootEntry() {
    return GetCache().GetEntryChildren(
        GetCache().AddEntry("GetSubCategories", typ_GUID(kBlankRoot)));
}

void uis_Blanks::SetItemCount(std::int32_t count) {
    if (!m_list)
        return;
    // A virtual list stores no rows; the count alone decides which positions it asks for.
    m_list->SetItemCount(count);
    if (count > 0) {
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(0);
    }
    m_list->Refresh();
    // The counter takes positions from 1, with 0 for no selection.
    UpdateCounter(count > 0 ? 1 : 0, count);
}

void uis_Blanks::ClearList() {
    if (m_list)
        m_list->DeleteAllItems();
    UpdateCounter(0, 0);
}

std::int32_t uis_Blanks::GetSelectedIndex() {
    if (!m_list)
        return -1;
    return static_cast<std::int32_t>(
        m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::string uis_Blanks::GetSelectedName() {
    const std::int32_t index = GetSelectedIndex();
    return index < 0 ? std::string() : GetItemText(index);
}

std::string uis_Blanks::GetItemText(long position) {
    typ_String name;
    // The position is looked up in the cache on every request, so the text follows the current
    // category.
    cui_IndexChildList* children = GetCache().GetEntryChildren(GetCurrentLayoutsEntry());
    if (!children || !children->GetSortedName(name, static_cast<std::int32_t>(position)))
        return "error";
    return name;
}

void uis_Blanks::OnItemChanged(wxListEvent& event) {
    event.Skip();
    // A deselection leaves no position, so Open Project goes off with it.
    if (event.GetIndex() != -1 && m_list)
        UpdateCounter(GetSelectedIndex() + 1, static_cast<std::int32_t>(m_list->GetItemCount()));
    UpdateCaption();
}

void uis_Blanks::ChooseLayout(const prs_ObjectProxy& handle) {
    SaveState();
    uic_AvailableContent content(this);
    // Cancelling leaves before SetLayoutResult, so no layout is handed over.
    if (content.NeedsChoice() && content.ShowModal() != 1)
        return; // the page stays open on its selection
    rep_IndexObject* layout = ResolveLayout(handle);
    // GetUniverse comes after the choice because it also enables the chosen pack.
    GetDialog().SetLayoutResult(layout, true, content.GetUniverse());
}

QN_SelectBlanksPanel::QN_SelectBlanksPanel(uis_Main& dialog) : uis_Blanks(dialog, 26617) {
    SetWallpaper(28143);
}
