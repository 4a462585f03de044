// The dialog frame the printed catalogues share: a preview of one page of the catalogue
// document with four navigation buttons and a page label, and Print, which builds every page
// into the document and leaves it for the caller.
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/persistentobject.h"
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
    // button further left by that many pixels.
    cui_CatalogDlg(std::uint32_t templateId, wxWindow* parent, std::int32_t kind,
                   int thirdOffset);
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

    // Closes the document, counts the pages and builds the current page again.
    void Rebuild();
    // The same from page 1.
    void GoToFirstAndRebuild() {
        m_page = 1;
        if (m_ready)
            Rebuild();
    }
    bool OnInitDialog() override;

private:
    bool OpenCatalogDocument();
    void CloseCatalogDocument();
    bool BuildPreview();
    void SetupOutput(bool preview);
    // The first face's extent in inches and its first layer; false without a canvas.
    bool PageOf(const prs_ObjectProxy& canvas, prs_ObjectProxy& layer);
    void UpdateNavigation();
    void PlaceButtons();
    void Finish(int code);
    void OnButton(wxCommandEvent& event);

    std::int32_t m_kind;
    int m_thirdOffset;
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
