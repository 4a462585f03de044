/*
 * Lets the user choose clip-art categories, works out the pages from their member counts and fills
 * one page at a time with thumbnails from the repository. A new selection first refreshes the
 * stored counts, which the page count is summed from, and then rebuilds from the first page.
 * Building a page finds the category it falls in, reloads that category's samples and copies each
 * thumbnail into the catalogue document. A failed media request sets a flag that stops the page
 * being built, and a queued command then closes the document and ends the dialog.
 */
#include "browsers/cui/graphiccatalog.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/utils.h>

#include "browsers/cui/catalogframe.h"
#include "browsers/cui/shellservices.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/variant.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "platform/ui/command.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/layout.h"
#include "repository/rep/objectset.h"

namespace {

constexpr std::int32_t kGraphicsCatalogKind = 1;
constexpr int kThirdOffset = 1;
constexpr std::uint32_t kGraphicsCatalogIcon = 4217;
constexpr std::uint32_t kStrSmallSamples = 4731;
constexpr std::uint32_t kMsgNotPrinted = 5976;
constexpr std::uint32_t kStrArial = 23500;

// The object behind the reference; null when it cannot be read.
std::shared_ptr<prs_PersistentObject> Resolved(const prs_ObjectProxy& reference) {
    if (!reference.GetBroker())
        return nullptr;
    // An exception turns into null, so callers handle an unreadable object just like an absent
    // one.
    try {
        return prs_Resolve(reference);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The named query with the one parameter "name"; null when it cannot be run.
std::unique_ptr<rep_ObjectSet> RunQuery(std::string_view query, const typ_GUID* name) {
    auto* repository = rep_Repository::Get();
    if (!repository)
        return nullptr;
    typ_TNamedList<typ_Variant> parameters;
    // The parameter is called "name" but carries the object's GUID as text.
    if (name)
        parameters.Set("name", typ_Variant(name->GetString()));
    try {
        return repository->ExecuteQuery(query, name ? &parameters : nullptr);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Compares without regard to case. An empty prefix matches every text, so the caller tests for
// that first.
bool StartsWithFolded(const std::string& text, const std::string& prefix) {
    // std::equal reads as many characters of text as prefix has, so a shorter text must be turned
    // away before it.
    if (prefix.size() > text.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 text can be
        // where char is signed; hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Rounds up: 42 members give 83 / 42 = 1 page, 43 give 84 / 42 = 2. An empty category gives 41 /
// 42 = 0 and so takes no page.
int PagesOf(int members) {
    return (members + CGraphicCatalogDlg::kSamplesPerPage - 1) /
           CGraphicCatalogDlg::kSamplesPerPage;
}

} // namespace

CGraphicCatalogDlg::CGraphicCatalogDlg(wxWindow* parent)
    : cui_CatalogDlg(kTemplate, parent, kGraphicsCatalogKind, kThirdOffset, kGraphicsCatalogIcon),
      m_prompt(cui_NewMediaPrompt()) {}

CGraphicCatalogDlg::~CGraphicCatalogDlg() {
    // The repository must not keep asking a dialog that is gone.
    InstallMediaPrompt(false);
}

void CGraphicCatalogDlg::OnInitCatalog() {
    if (auto* combo = dynamic_cast<wxChoice*>(GetControl(kSampleSize))) {
        combo->Append(ui_Shown(cui_CatalogString(kStrSmallSamples, "Small Samples")));
        combo->SetSelection(0);
        combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { GoToFirstAndRebuild(); });
    }
    // The list must be filled before the search below for the initial category.
    FillCategoryList();
    if (auto* list = dynamic_cast<wxListBox*>(GetControl(kCategories))) {
        int initial = wxNOT_FOUND;
        if (!m_initialCategory.empty())
            for (unsigned n = 0; n < list->GetCount() && initial == wxNOT_FOUND; ++n)
                if (StartsWithFolded(ui_Typed(list->GetString(n)), m_initialCategory))
                    initial = static_cast<int>(n);
        // With no initial category, or none that matches, the first row is selected, so a list
        // with rows starts with a selection.
        if (initial == wxNOT_FOUND && list->GetCount() > 0)
            initial = 0;
        if (initial != wxNOT_FOUND)
            list->SetSelection(initial);
        list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            wxBusyCursor wait;
            // The counts come first, because the rebuild relies on CountPages, which reads them.
            GetCategoryList();
            GoToFirstAndRebuild();
        });
    }
    if (auto* clear = GetControl(kClear))
        clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Clear(); });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        // Skip lets the default activation handling run as well.
        event.Skip();
        if (!event.GetActive())
            InstallMediaPrompt(false);
    });
    // PromptFailed queues this command, so the dialog is ended from the event loop and not from
    // inside a repository call.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnMediaPromptFailed(); },
        ui_ToWindowId(kMediaPromptFailed));
    InstallMediaPrompt(true);
    // Selecting a row from code sends no list box event, so the initial selection has to be
    // counted here.
    GetCategoryList();
}

// Fills the list box and the map from name to GUID side by side. The other methods take a name
// from the list and look up its GUID in the map.
void CGraphicCatalogDlg::FillCategoryList() {
    auto* list = dynamic_cast<wxListBox*>(GetControl(kCategories));
    const auto set = RunQuery("GetCategories", nullptr);
    if (!list || !set)
        return;
    for (auto entry = set->Begin(); !entry.IsDone(); entry.Next()) {
        const typ_String name = entry.GetName();
        if (name.empty())
            continue;
        // emplace refuses a name that is already there, so of two categories with the same name
        // only the first is listed, and a list text leads to exactly one GUID.
        if (m_categoryMap.emplace(name, entry.GetObjectRef().GetGUID()).second)
            list->Append(ui_Shown(name));
    }
}

std::vector<typ_String> CGraphicCatalogDlg::GetSelectedCategories() const {
    std::vector<typ_String> names;
    if (auto* list = dynamic_cast<wxListBox*>(GetControl(kCategories))) {
        wxArrayInt selections;
        list->GetSelections(selections);
        // Sorted by row, so that the categories are printed in the order of the list.
        std::sort(selections.begin(), selections.end());
        for (const int index : selections)
            names.push_back(ui_Typed(list->GetString(static_cast<unsigned>(index))));
    }
    return names;
}

// Runs one query per selected category and keeps the counts, so that CountPages can be called
// often without a query.
void CGraphicCatalogDlg::GetCategoryList() {
    m_selected.clear();
    for (const auto& name : GetSelectedCategories())
        m_selected.push_back({name, CountCategoryMembers(name)});
}

void CGraphicCatalogDlg::SelectCategories(const std::vector<typ_String>& names) {
    auto* list = dynamic_cast<wxListBox*>(GetControl(kCategories));
    if (!list)
        return;
    wxBusyCursor wait;
    // wxNOT_FOUND clears the whole selection; the calls below then add to an empty one.
    list->SetSelection(wxNOT_FOUND);
    // The search is case-sensitive, and a name that is not in the list is passed over.
    for (const auto& name : names)
        if (const int index = list->FindString(ui_Shown(name), true); index != wxNOT_FOUND)
            list->SetSelection(index);
    GetCategoryList();
    GoToFirstAndRebuild();
}

// With nothing selected there are no categories to sum, so the page count becomes 0.
void CGraphicCatalogDlg::Clear() {
    if (auto* list = dynamic_cast<wxListBox*>(GetControl(kCategories)))
        list->SetSelection(wxNOT_FOUND);
    GetCategoryList();
    GoToFirstAndRebuild();
}

// An unknown name or a failed query counts as 0 members, and the category then takes no page.
int CGraphicCatalogDlg::CountCategoryMembers(const typ_String& name) const {
    const auto found = m_categoryMap.find(name);
    if (found == m_categoryMap.end())
        return 0;
    const auto set = RunQuery("GraphicsByCategory", &found->second);
    return set ? static_cast<int>(set->Count()) : 0;
}

// Each category is rounded up by itself because it starts on a new page: 50 and 10 members take 2
// + 1 = 3 pages, although 60 together would fit on 2.
int CGraphicCatalogDlg::CountPages() const {
    int pages = 0;
    for (const auto& category : m_selected)
        pages += PagesOf(category.members);
    return pages;
}

// Turns a page number into a category and an index into its samples. With categories of 50 and 10
// members, page 2 is in the first and starts at (2 - 0 - 1) * 42 = 42; page 3 passes its 2 pages
// and starts the second at (3 - 2 - 1) * 42 = 0.
std::size_t CGraphicCatalogDlg::FindFirstGraphicOnPage(int page, typ_String& title) {
    title.clear();
    // Cleared before the range check, so that a page out of range shows no title and none of the
    // samples of the page built before.
    m_samples.clear();
    if (page < 1 || page > CountPages())
        return 0;
    int before = 0;
    for (const auto& category : m_selected) {
        const int pages = PagesOf(category.members);
        // before is less than page whenever this is reached, so a category without pages can never
        // match.
        if (before + pages >= page) {
            title = category.name;
            BuildSampleList(category.name);
            return static_cast<std::size_t>(page - before - 1) * kSamplesPerPage;
        }
        before += pages;
    }
    return 0;
}

void CGraphicCatalogDlg::BuildSampleList(const typ_String& category) {
    m_samples.clear();
    const auto found = m_categoryMap.find(category);
    if (found == m_categoryMap.end())
        return;
    const auto set = RunQuery("GraphicsByCategory", &found->second);
    if (!set)
        return;
    // Entries that cannot be read as index objects are skipped. m_samples may thus be shorter than
    // the member count, and the page loop goes by its size.
    for (auto entry = set->Begin(); !entry.IsDone(); entry.Next())
        if (const auto index =
                std::dynamic_pointer_cast<rep_IndexObject>(Resolved(entry.GetObjectRef())))
            m_samples.push_back({index->GetObjectName(), index->GetID().GetString()});
}

bool CGraphicCatalogDlg::BuildOnePage(cui_CatalogPage& target, int page, double width,
                                      double height, bool& failed) {
    wxBusyCursor wait;
    typ_String title;
    // Also fills title and m_samples, which the rest of the page is built from.
    std::size_t next = FindFirstGraphicOnPage(page, title);
    failed = !target.AddHeader(0, 0, width, 0.5, title, true);
    if (failed)
        return next < m_samples.size();
    target.AddFooter(0, height - 0.25, width, 0.25, page);

    // Header and footer take 0.75 inch and the rest is split into 6 by 7 cells. A page of 7.5 by
    // 9.5 inches gives cells of 1.25 by 1.25.
    const double cellHeight = (height - 0.75) / kRows;
    const double cellWidth = width / kColumns;
    double x = 0;
    double y = 0.5;
    int placed = 0;
    // The flag is tested on both sides of the call: before it for a request that failed earlier,
    // after it for one that failed while this sample was being read, even if the sample itself was
    // placed.
    while (next < m_samples.size() && placed < kSamplesPerPage) {
        // A page whose media went missing is not complete: it fails like a missing thumbnail.
        if (m_mediaMissing ||
            !AddGraphicSample(target, m_samples[next], x, y, cellWidth, cellHeight) ||
            m_mediaMissing) {
            // next stays on the sample that failed, so the result still counts it as remaining.
            failed = true;
            break;
        }
        ++next;
        x += cellWidth;
        // After every sixth sample the row is full and the next one starts at the left edge.
        if (++placed % kColumns == 0) {
            x = 0;
            y += cellHeight;
        }
    }
    return next < m_samples.size();
}

// Copies one thumbnail into the catalogue document and places it with its name below. The graphic
// and its index object share one id: the first supplies the content pack, the second the
// thumbnail.
bool CGraphicCatalogDlg::AddGraphicSample(cui_CatalogPage& target, const Sample& sample, double x,
                                          double y, double width, double height) {
    auto* repository = rep_Repository::Get();
    doc_DocDocument* document = GetDocument();
    if (!repository || !document)
        return false;
    const typ_GUID id(sample.id);
    // Stays the null GUID when the graphic cannot be read; that alone does not fail the sample.
    typ_GUID pack = guid_NullGuid;
    if (const auto graphic = std::dynamic_pointer_cast<rep_GraphicObject>(
            Resolved(repository->GetObjectRef(guid_GraphicType, id))))
        pack = graphic->GetContentPackId();
    const auto index = std::dynamic_pointer_cast<rep_IndexObject>(
        Resolved(repository->GetObjectRef(guid_IndexType, id)));
    // Checked before anything is created in the document, so there is nothing to undo here.
    if (!index)
        return false;

    // The thumbnail becomes an embedded raster graphic of the catalogue document.
    prs_ObjectProxy content = tpl_CreateObjectWithId(*document, guid_GraphicType, id);
    const auto graphic = std::dynamic_pointer_cast<rep_GraphicObject>(Resolved(content));
    const typ_Variant data = index->GetThumbnailData();
    std::unique_ptr<img_ImageFile> image;
    // Without thumbnail bytes image stays null, and the new object is deleted again below.
    if (graphic && !data.GetBytes().empty())
        image = img_ImageFile::FromMemory(data.GetBytes());
    bool made = false;
    if (image) {
        // The values are read now because image is moved into the builder and is null afterwards.
        const std::int32_t imageWidth = image->GetWidth();
        const std::int32_t imageHeight = image->GetHeight();
        const auto resolution = static_cast<std::int16_t>(image->GetResolution());
        const auto bits = static_cast<std::int16_t>(image->GetBitsPerPixel());
        gel_pcBuilder builder;
        builder.Begin('b');
        builder.AddBitmap(std::move(image));
        builder.End();
        auto primitives = builder.GetResult();
        // The edit is opened before the element is added and the properties are set, and
        // DirtyObject follows once they are done.
        document->BeginEditObject(content);
        if (gel_GraphicElement* element = primitives ? graphic->AddElement() : nullptr) {
            element->SetPrimitives(std::move(primitives));
            prs_SetLongByProxy(content, pk_originalwidth, imageWidth);
            prs_SetLongByProxy(content, pk_originalheight, imageHeight);
            prs_SetLongByProxy(content, pk_subtype, 4);
            prs_SetShortByProxy(content, pk_resolution, resolution);
            prs_SetShortByProxy(content, pk_bitsperpixel, bits);
            made = true;
        }
        document->DirtyObject(content);
    }
    // Takes the half-made graphic out of the document again, so that a failed sample leaves no
    // empty object behind.
    if (!made) {
        if (content.GetBroker())
            document->DeleteObject(content);
        return false;
    }
    // The picture gets the upper nine tenths of the cell and the name the last tenth: 1.125 and
    // 0.125 inch in a cell 1.25 high.
    target.AddPicture(content, pack.GetString(), x, y, width, 0.9 * height);
    target.AddText(sample.name, cui_CatalogString(kStrArial, "Arial"), 10, false, x,
                   y + 0.9 * height, width, 0.1 * height, 1);
    return true;
}

// Answers null when a temporary name, the load, the copy or the save fails.
std::unique_ptr<doc_DocDocument> CGraphicCatalogDlg::LoadCatalogDocument(flt_Filters& filter,
                                                                         const typ_GUID& layout) {
    // The graphics go inside the catalogue: the layout's content moves into a new project that
    // embeds its graphics, which is saved and opened again.
    const auto project = cui_MakeTempProjectName();
    // Two files are needed: scratch takes the layout as loaded, project the copy with embedded
    // graphics that is opened at the end.
    const auto scratch = cui_MakeTempProjectName();
    if (project.empty() || scratch.empty())
        return nullptr;
    auto loaded = rep_LoadLayoutDocument(layout, scratch.string(), filter, 1);
    if (!loaded)
        return nullptr;
    bool saved = false;
    try {
        if (auto embedded = filter.Create(guid_EmbeddedGraphicsTemplate)) {
            // Save runs only when the copy succeeded, so an incomplete project is not written.
            saved = embedded->AssignFrom(*loaded) && filter.Save(project.string(), *embedded);
            filter.Close(embedded.get());
        }
    } catch (const std::exception&) {
        saved = false;
    }
    // The layout is the source of AssignFrom, so it is closed only after the copy, and on failure
    // as well as on success.
    filter.Close(loaded.get());
    loaded.reset();
    return saved ? filter.Open(project.string(), 1, nullptr, false) : nullptr;
}

void CGraphicCatalogDlg::InstallMediaPrompt(bool on) {
    m_promptSlot.Install(*this, on);
}

// An answer from the shell's prompt is passed straight on with its location. Having no prompt
// counts as a failure, just like a prompt that gives up.
bool CGraphicCatalogDlg::ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                                      const typ_String& relative, typ_String& location) {
    if (m_prompt && m_prompt->ResolveMedia(volume, volumeName, relative, location))
        return true;
    return PromptFailed();
}

bool CGraphicCatalogDlg::ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                                               const typ_String& relative, typ_String& location) {
    if (m_prompt && m_prompt->ResolveMediaOrDisable(volume, volumeName, relative, location))
        return true;
    return PromptFailed();
}

bool CGraphicCatalogDlg::PromptFailed() {
    // The page stops; the dialog ends once the current event is done.
    m_mediaMissing = true;
    // wxQueueEvent takes ownership of the event. Since it is handled later, BuildOnePage can
    // return before the document it draws on is closed.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, ui_ToWindowId(kMediaPromptFailed)));
    return false;
}

void CGraphicCatalogDlg::OnMediaPromptFailed() {
    m_mediaMissing = false;
    // Removed before the message box, which runs its own event loop, so that the repository no
    // longer asks this dialog while the box is open.
    InstallMediaPrompt(false);
    ui_MessageBox(cui_CatalogString(kMsgNotPrinted, "The catalog could not be printed."),
                  ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, this);
    // The catalogue document is closed while the dialog is still up; only then does the dialog end
    // as cancelled.
    CloseCatalogDocument();
    Finish(kCancel);
}
