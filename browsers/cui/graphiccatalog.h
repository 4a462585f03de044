// The printed catalogue of the clip-art categories: the thumbnails of every graphic of the chosen
// categories, 42 to a page, each category starting a page under its own title.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "browsers/cui/catalogdlg.h"
#include "browsers/cui/mediaprompt.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "repository/rep/repository.h"

class cui_CatalogPage;

// "Print Graphics Catalog". While it is active it is the repository's media prompt: it asks the
// shell's prompt first and, when that gives up, ends with message 5976.
class CGraphicCatalogDlg : public cui_CatalogDlg, public rep_IResolvePath {
public:
    static constexpr std::uint32_t kTemplate = 4182;
    static constexpr std::uint32_t kSampleSize = 5533;
    static constexpr std::uint32_t kCategories = 5646;
    static constexpr std::uint32_t kClear = 5648;
    static constexpr std::uint32_t kMediaPromptFailed = 5930;
    static constexpr int kColumns = 6;
    static constexpr int kRows = 7;
    static constexpr int kSamplesPerPage = kColumns * kRows;

    explicit CGraphicCatalogDlg(wxWindow* parent);
    ~CGraphicCatalogDlg() override;

    // The category selected first: the first whose name begins with it. Set before the dialog
    // is made.
    void SetInitialCategory(const typ_String& name) { m_initialCategory = name; }

    // Selects exactly the named categories (list-box texts) and starts again from page 1.
    void SelectCategories(const std::vector<typ_String>& names);
    void Clear();
    std::vector<typ_String> GetSelectedCategories() const;

    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;

protected:
    int CountPages() const override;
    bool BuildOnePage(cui_CatalogPage& target, int page, double width, double height,
                      bool& failed) override;
    void OnInitCatalog() override;
    std::unique_ptr<doc_DocDocument> LoadCatalogDocument(flt_Filters& filter,
                                                         const typ_GUID& layout) override;
    bool PrintsEmptyCatalog() const override { return false; }
    bool IsNavigationHeld() const override { return m_mediaMissing; }

private:
    struct Category {
        typ_String name;
        int members = 0;
    };
    struct Sample {
        typ_String name;
        typ_String id;
    };

    void FillCategoryList();
    void GetCategoryList();
    int CountCategoryMembers(const typ_String& name) const;
    // The samples of the page's category from the page's first one; empty beyond the last page.
    std::size_t FindFirstGraphicOnPage(int page, typ_String& title);
    void BuildSampleList(const typ_String& category);
    bool AddGraphicSample(cui_CatalogPage& target, const Sample& sample, double x, double y,
                          double width, double height);
    void InstallMediaPrompt(bool on);
    bool PromptFailed();
    void OnMediaPromptFailed();

    std::map<typ_String, typ_GUID> m_categoryMap;
    std::vector<Category> m_selected;
    std::vector<Sample> m_samples;
    typ_String m_initialCategory;
    std::unique_ptr<rep_IResolvePath> m_prompt;         // the shell's, asked first
    cui_MediaPromptSlot m_promptSlot;
    bool m_mediaMissing = false;
};
