// The printed catalogue of the installed fonts: which families it lists, how many go on a page
// and what one page holds.
#pragma once

#include <cstdint>
#include <vector>

#include "browsers/cui/catalogdlg.h"
#include "core/typ/string.h"

class cui_CatalogPage;
struct fnt_FontFamily;

// The TrueType families whose character sets are not the Macintosh set alone, each once, in
// byte order.
std::vector<typ_String> cui_CatalogFontNames(const std::vector<fnt_FontFamily>& families);

// The entries of the catalogue: with detail one column of 12 names each over a two-line sample,
// without it two columns of 25 names each written in its own font.
class cui_FontCatalogPages {
public:
    static constexpr int kRowsWithDetail = 12;
    static constexpr int kRowsWithoutDetail = 25;

    explicit cui_FontCatalogPages(std::vector<typ_String> fonts) : m_fonts(std::move(fonts)) {}

    void SetDetail(bool detail);
    bool GetDetail() const { return m_detail; }
    int EntriesPerPage() const { return m_detail ? m_rows : 2 * m_rows; }
    // At least 0; ceiling of fonts over entries per page.
    int CountPages() const;
    const std::vector<typ_String>& GetFonts() const { return m_fonts; }

    // Builds page (from 1) of width by height inches on the page's layer: the header, the
    // footer and the page's entries. failed when the header could not be built (nothing more is
    // then placed). Answers whether fonts remain after this page.
    bool BuildOnePage(cui_CatalogPage& target, int page, double width, double height,
                      bool& failed) const;

private:
    void AddFontEntry(cui_CatalogPage& target, const typ_String& font, const typ_String& text,
                      double x, double y, double width, double height) const;

    std::vector<typ_String> m_fonts;
    bool m_detail = true;
    int m_rows = kRowsWithDetail;
};

// "Print Fonts Catalog": the catalogue of the installed fonts, a page at a time, with or
// without detail.
class CFontCatalogDlg : public cui_CatalogDlg {
public:
    static constexpr std::uint32_t kTemplate = 4171;
    static constexpr std::uint32_t kDetail = 5533;

    // The installed fonts (cui_CatalogFontNames of the font catalogue).
    explicit CFontCatalogDlg(wxWindow* parent);
    CFontCatalogDlg(wxWindow* parent, std::vector<typ_String> fonts);

    bool GetDetail() const { return m_pages.GetDetail(); }
    void SetDetail(bool detail);

protected:
    int CountPages() const override { return m_pages.CountPages(); }
    bool BuildOnePage(cui_CatalogPage& target, int page, double width, double height,
                      bool& failed) override {
        return m_pages.BuildOnePage(target, page, width, height, failed);
    }
    void OnInitCatalog() override;

private:
    cui_FontCatalogPages m_pages;
};
