/*
 * Filters the font families down to a sorted list of names and lays a slice of that list out on
 * one page at a time. The page object holds the names and the detail switch, and the dialog
 * forwards its page count and page building to it, so both use the same number of rows. Nothing is
 * carried from one page to the next: each page works out its first font from its own number.
 * Switching detail changes how many pages there are, so the dialog then starts again from the
 * first.
 */
#include "browsers/cui/fontcatalog.h"

#include <algorithm>

#include "browsers/cui/catalogframe.h"

#include <wx/choice.h>
#include "platform/fonts/catalog.h"
#include "platform/fonts/logicalfont.h"

namespace {

constexpr std::uint32_t kStrCapitals = 4727;
constexpr std::uint32_t kStrLetters = 4734;
constexpr std::uint32_t kStrTitle = 4730;
constexpr std::uint32_t kStrArial = 23500;

} // namespace

std::vector<typ_String> cui_CatalogFontNames(const std::vector<fnt_FontFamily>& families) {
    std::vector<typ_String> names;
    for (const auto& family : families) {
        if (!family.trueType)
            continue;
        // A family with no character sets at all is left out too, since any_of over an empty list
        // is false.
        const bool listed = std::any_of(family.charSets.begin(), family.charSets.end(),
                                        [](std::uint8_t set) { return set != fnt_kMacCharset; });
        if (listed && std::find(names.begin(), names.end(), family.name) == names.end())
            names.push_back(family.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// EntriesPerPage reads both fields, so they change together: 12 entries with detail, 2 * 25 = 50
// without.
void cui_FontCatalogPages::SetDetail(bool detail) {
    m_detail = detail;
    m_rows = detail ? kRowsWithDetail : kRowsWithoutDetail;
}

int cui_FontCatalogPages::CountPages() const {
    const int count = static_cast<int>(m_fonts.size());
    const int perPage = EntriesPerPage();
    // Without detail 50 fonts give 99 / 50 = 1 page, 51 give 100 / 50 = 2, and none give 49 / 50 =
    // 0.
    return (count + perPage - 1) / perPage;
}

bool cui_FontCatalogPages::BuildOnePage(cui_CatalogPage& target, int page, double width,
                                        double height, bool& failed) const {
    // Page 3 with detail starts at font 24. A page below 1 is built as page 1.
    const std::size_t first =
        static_cast<std::size_t>(std::max(page - 1, 0)) * static_cast<std::size_t>(EntriesPerPage());
    failed = !target.AddHeader(0, 0, width, 0.5, cui_CatalogString(kStrTitle, "Fonts Catalog"),
                               false);
    if (failed)
        return first < m_fonts.size();
    target.AddFooter(0, height - 0.25, width, 0.25, page);

    // The 0.75 inch is the header's 0.5 plus the footer's 0.25. On a 9.75 inch page 12 rows get
    // 0.75 inch each, 25 rows 0.36.
    const double rowHeight = (height - 0.75) / m_rows;
    // Two columns share the width; the second starts 0.1 inch right of the middle, so it is
    // 0.1 inch narrower to end at the page's edge.
    const double columnWidth = m_detail ? width : width / 2;
    const typ_String sample = cui_CatalogString(kStrCapitals, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
                              "\n" +
                              cui_CatalogString(kStrLetters, "abcdefghijklmnopqrstuvwxyz");
    double x = 0;
    double y = 0.5;
    double entryWidth = columnWidth;
    int row = 0;
    bool secondColumn = false;
    std::size_t next = first;
    while (next < m_fonts.size()) {
        const auto& font = m_fonts[next];
        // The entry is 0.1 inch lower than its row, which leaves a gap before the next one.
        AddFontEntry(target, font, m_detail ? sample : font, x, y, entryWidth, rowHeight - 0.1);
        ++next;
        y += rowHeight;
        if (++row < m_rows)
            continue;
        // A full column ends the page with detail; without it only the second full column does.
        if (m_detail || secondColumn)
            break;
        secondColumn = true;
        row = 0;
        x = columnWidth + 0.1;
        y = 0.5;
        entryWidth = columnWidth - 0.1;
    }
    return next < m_fonts.size();
}

void cui_FontCatalogPages::AddFontEntry(cui_CatalogPage& target, const typ_String& font,
                                        const typ_String& text, double x, double y, double width,
                                        double height) const {
    // The name is set in Arial in the top quarter, so it can be read even when the font itself
    // holds symbols. y must move before height shrinks: an entry 0.8 high gives the name 0.2 and
    // the sample the 0.6 below.
    if (m_detail) {
        target.AddText(font, cui_CatalogString(kStrArial, "Arial"), 10, false, x, y, width,
                       height * 0.25, 1);
        y += 0.25 * height;
        height *= 0.75;
    }
    target.AddText(text, font, m_detail ? 16 : 18, true, x, y, width, height, 1);
}

namespace {

constexpr std::uint32_t kStrLessDetail = 4703;
constexpr std::uint32_t kStrMoreDetail = 4702;
constexpr std::int32_t kFontCatalogKind = 2;
constexpr std::uint32_t kFontCatalogIcon = 4221;

} // namespace

CFontCatalogDlg::CFontCatalogDlg(wxWindow* parent)
    : CFontCatalogDlg(parent, cui_CatalogFontNames(fnt_FontCatalog::Load().GetFamilies())) {}

CFontCatalogDlg::CFontCatalogDlg(wxWindow* parent, std::vector<typ_String> fonts)
    : cui_CatalogDlg(kTemplate, parent, kFontCatalogKind, 0, kFontCatalogIcon),
      m_pages(std::move(fonts)) {}

void CFontCatalogDlg::OnInitCatalog() {
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kDetail));
    if (!combo)
        return;
    combo->Append(wxString::FromUTF8(cui_CatalogString(kStrLessDetail, "Less Detail")));
    combo->Append(wxString::FromUTF8(cui_CatalogString(kStrMoreDetail, "More Detail")));
    // Index 0 is less detail and 1 more, so the handler below depends on the order of the two
    // Append calls.
    combo->SetSelection(m_pages.GetDetail() ? 1 : 0);
    combo->Bind(wxEVT_CHOICE,
                [this](wxCommandEvent& event) { SetDetail(event.GetSelection() != 0); });
}

void CFontCatalogDlg::SetDetail(bool detail) {
    m_pages.SetDetail(detail);
    // SetSelection sends no choice event, so this does not call back into SetDetail.
    if (auto* combo = dynamic_cast<wxChoice*>(GetControl(kDetail)))
        combo->SetSelection(detail ? 1 : 0);
    GoToFirstAndRebuild();
}
