// The dialog frame the printed catalogues share: a preview of one page of the catalogue
// document with four navigation buttons and a page label, and Print, which builds every page
// into the document and leaves it for the caller.
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "document/flt/filters.h"
#include "editors/cui/resizedialog.h"

class cui_CatalogPage;
class cui_PreviewPane;
class doc_DocDocument;
class wxCommandEvent;

class cui_CatalogDlg : public CResizeDialog {
public:
    static constexpr std::uint32_t kPreview = 5543;
    static constexpr std::uint32_t kPageLabel = 5542;
    static constexpr std::uint32_t kFirst = 5534;
    static constexpr std::uint32_t kBack = 5535;
    static constexpr std::uint32_t kForward = 5536;
    static constexpr std::uint32_t kLast = 5537;
    static constexpr std::uint32_t kPrint = 5530;
    static constexpr std::uint32_t kCancel = 5547;
    static constexpr std::uint32_t kGroup = 5628;
    static constexpr std::uint32_t kHelp = 57670;

    // kind names the catalog layout (cui_GetCatalogLayoutId); thirdOffset moves the third
    // button further left by that many pixels; smallIcon is the caption's icon.
    cui_CatalogDlg(std::uint32_t templateId, wxWindow* parent, std::int32_t kind,
                   int thirdOffset, std::uint32_t smallIcon);
    ~cui_CatalogDlg() override;

    // Makes the window and runs it: wxID_OK with the document built (TakeDocument), wxID_CANCEL,
    // or kCancel when the catalog layout could not be opened.
    int DoModal();
    // Makes the window and initialises it without running it; false when it cannot be made.
    bool Build();

    // The filled catalogue after wxID_OK; the caller prints it and closes it.
    std::unique_ptr<doc_DocDocument> TakeDocument();
    doc_DocDocument* GetDocument() const { return m_document.get(); }
    int GetCurrentPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    // The result when the dialog ended on its own (after Build), 0 while it runs.
    int GetResult() const { return m_result; }

    void GoToPage(int page);
    // Builds every page; the dialog's end code.
    int Print();
    void Cancel();

protected:
    // The catalogue's share: how many pages there are and what one page holds.
    virtual int CountPages() const = 0;
    // Answers whether entries remain after the page.
    virtual bool BuildOnePage(cui_CatalogPage& target, int page, double width, double height,
                              bool& failed) = 0;
    virtual void OnInitCatalog() {}
    // The catalogue document made from the layout; null when it cannot be had. The base loads
    // the layout into a temporary project.
    virtual std::unique_ptr<doc_DocDocument> LoadCatalogDocument(flt_Filters& filter,
                                                                 const typ_GUID& layout);
    // Whether Print builds a page when there are no pages to fill.
    virtual bool PrintsEmptyCatalog() const { return true; }
    // While true the buttons and the page label are left as they are.
    virtual bool IsNavigationHeld() const { return false; }

    // Closes the document, counts the pages and builds the current page again.
    void Rebuild();
    // The same from page 1.
    void GoToFirstAndRebuild() {
        m_page = 1;
        if (m_ready)
            Rebuild();
    }
    bool OnInitDialog() override;
    void CloseCatalogDocument();
    // Ends the dialog with code, now or as soon as its modal loop runs.
    void Finish(int code);

private:
    bool OpenCatalogDocument();
    bool BuildPreview();
    void SetupOutput(bool preview);
    // The first face's extent in inches and its first layer; false without a canvas.
    bool PageOf(const prs_ObjectProxy& canvas, prs_ObjectProxy& layer);
    void UpdateNavigation();
    void PlaceButtons();
    void OnButton(wxCommandEvent& event);

    std::int32_t m_kind;
    int m_thirdOffset;
    std::uint32_t m_smallIcon;
    flt_FilterProxy m_filter;
    std::unique_ptr<doc_DocDocument> m_document;
    std::unique_ptr<cui_PreviewPane> m_pane;
    double m_width = 0;
    double m_height = 0;
    std::int32_t m_units = 0;
    int m_page = 1;
    int m_pageCount = 0;
    int m_result = 0;
    bool m_ready = false;
};
