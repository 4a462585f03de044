// The print geometry of a document: the page transform, tiling of a large page over overlapping
// sheets, fitting to the sheet and the device, repeats of a small page, double-sided turns,
// multi-panel slots and crop marks. Sheet geometry is in inches, device geometry in pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "core/typ/guid.h"
#include "document/doc/cursormanager.h"
#include "platform/print/printers.h"

class doc_DocDocument;
class doc_PrintSettings;
class gfx_DeviceContext;
class rta_RenderTarget;
class vcw_ViewContextImpl;
class vcw_ViewWindow;

// How a page's extent covers printer sheets: the covered size and the sheets across and down.
struct app_Tiling {
    float width = 0.0f;
    float height = 0.0f;
    int columns = 1;
    int rows = 1;
};

// The signed extent of one placed page and how often it repeats across and down a sheet.
struct app_Repeats {
    float width = 0.0f;
    float height = 0.0f;
    int across = 1;
    int down = 1;
};

// The slots of one multi-panel sheet that items go to.
struct app_Slots {
    int count = 0; // items on the sheet; 0 renders nothing
    int first = 0; // the page-list index the sheet starts at
    int base = 0;  // the slot of the first item
};

// Made by the document view for one print or preview run (or by a print-to-file run): owns its
// off-screen view context between AttachView and DetachView and its own cursor over the
// document's printable units. The document and the settings outlive it.
class app_PageRenderer {
public:
    // A null document gives a renderer without pages, for its geometry alone.
    app_PageRenderer(doc_DocDocument* document, doc_PrintSettings& settings);
    ~app_PageRenderer();
    app_PageRenderer(const app_PageRenderer&) = delete;
    app_PageRenderer& operator=(const app_PageRenderer&) = delete;

    // window: the preview window, or null while printing; the view context drawn through is
    // made here, off-screen, at 100 %.
    void AttachView(bool printing, vcw_ViewWindow* window);
    void DetachView();

    // The printer's dpi, physical sheet and printable area; a geometry without a resolution is
    // ignored.
    void SetPrinterDC(const prn_PrinterGeometry& geometry);
    void SetSheetSize(double width, double height);
    void SetPrintableRect(float left, float top, float right, float bottom);
    void SetDpi(int x, int y);
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetDoubleSided(bool doubleSided) { m_doubleSided = doubleSided; }
    // Previewing, the page shown; printing, the sheet printed.
    void SetCurrentIndex(int index) { m_currentIndex = index; }
    // Multi-panel sheets: where on the first sheet the items start, both from 1.
    void SetStartingSlot(int row, int column);

    // Printable pages, or for a multi-panel document its sheets of faces.
    int GetPageCount();
    // Printer sheets one page tiles over (columns times rows).
    int GetSheetsPerPage() const;
    int GetSheetCount();
    // The page's extent after its transform in printer pixels; answers the sheets per page.
    int GetPageDeviceSize(int& width, int& height) const;
    int GetCurrentPage() const;
    // Stores the page count in the settings and moves the cursor to the current page.
    int PrepareCurrentPage();
    // The document's "documentunits", xtp_kDefaultDocumentUnits without usable ones.
    std::int16_t GetUnitsPerInch() const;
    void GetSheetSizeInUnits(std::int32_t& width, std::int32_t& height) const;
    void GetPrintableRectInUnits(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                                 std::int32_t& bottom) const;
    // Items that one sheet's slots received in the last Render.
    int GetRenderedSlotCount() const { return m_renderedSlots; }
    bool IsMultiPanel() const;
    // From the project's "isdoublesided", for documents that are not multi-panel.
    bool IsDoubleSided() const { return m_doubleSided; }

    // Multi-panel documents: the page-list index of the last face with printable objects, over
    // the whole list (group -1) or within canvas group, relative to its first face; -1 when
    // there is none or a face cannot be loaded, and always -1 for other documents.
    int GetLastPrintableItem(int group);
    // Whether anything in the object's tree is drawn; a face's reserved background layer does
    // not count.
    bool HasPrintableObjects(const prs_ObjectProxy& object) const;
    // Multi-panel: the faces' stored positions (document units, 0 where missing) and the last
    // printable item of the page; otherwise the page list's count less one.
    int GetPanelPositions(int page, std::vector<Point2<std::int32_t>>& positions);

    // Draws the current page (previewing: onto dc, the preview's paint device, or the window's
    // device context when dc is null) or the current sheet (printing: onto dc, whose pixels
    // start at the sheet's corner). Needs AttachView; nothing is drawn without it.
    void Render(gfx_DeviceContext* dc);

    // The page matrix (page inches onto the covered area), the device matrix (covered area onto
    // device pixels) and the tiling of the current page.
    void ComputeTransforms(mat_Matrix2d& page, mat_Matrix2d& device, app_Tiling& tiling) const;
    // Zoomed about the page's centre, turned a quarter for rotation and again for landscape.
    void GetPageTransform(mat_Matrix2d& out, const doc_RectF& page) const;
    // Per axis: the sheets a page of extent needs, overlapping by the unprintable margin (and
    // 1/8 in more unless there is no overlap); fit to page takes one sheet.
    app_Tiling ComputeTiling(Point2<float> extent, Point2<float> sheet,
                             Point2<float> printable) const;
    // Places the transformed page rectangle r in the covered area (scaled into the printable
    // area with fit to page); r is left transformed.
    void FitToSheet(mat_Matrix2d& out, const app_Tiling& tiling, const doc_RectF& printable,
                    doc_RectF& r) const;
    // The covered area onto the device: centred, turned for a landscape preview or the back of
    // a double-sided sheet, fitted into target (the printer page while printing, whose pixels
    // start at the printable area's corner).
    void GetSheetTransform(mat_Matrix2d& out, const app_Tiling& tiling,
                           const doc_RectF& previewTarget) const;
    void FitToDevice(mat_Matrix2d& out, const doc_RectF& target, const doc_RectF& r) const;
    app_Repeats GetRepeatCounts(const mat_Matrix2d& page, const app_Tiling& tiling) const;
    // The offset of repeat (column, row); odd pages of double-sided prints mirror it.
    void GetRepeatOffset(mat_Matrix2d& out, int page, int column, int row,
                         const app_Repeats& repeats, const app_Tiling& tiling) const;
    // The slots a multi-panel sheet fills: n is the last printable item's index (-1: none),
    // listCount the page list's length, fill repeats the items over every free slot. The
    // starting slot counts only for multi-panel documents.
    app_Slots GetSlotsOnSheet(int listCount, int facesDown, int facesAcross, int page, bool fill,
                              int n) const;
    // Sheets of faces for items printable items.
    int GetMultiPanelPageCount(int items, int facesAcross, int facesDown) const;

    // Two lines 1/4 in long along the edges at each corner, 1/300 in wide, dark blue.
    static void DrawCropMarks(rta_RenderTarget& target, const doc_RectF& rect);
    // The preview's white covered area with a black line where each further sheet begins.
    void DrawTileGuides(rta_RenderTarget& target, const app_Tiling& tiling) const;

    double GetSheetWidth() const { return m_sheetWidth; }
    double GetSheetHeight() const { return m_sheetHeight; }
    const doc_RectF& GetPrintableRect() const { return m_printable; }
    const doc_RectF& GetPreviewClip() const { return m_previewClip; }

private:
    bool IsOddPage(int page) const { return m_doubleSided && page % 2 == 1; }
    void RenderItem(const app_Tiling& tiling, prs_PersistentObjectIterator& list, int last,
                    rta_RenderTarget& proxy, const mat_Matrix2d& f,
                    const std::vector<Point2<std::int32_t>>& positions, int slot);
    void DrawPageCropMarks(rta_RenderTarget& proxy, const mat_Matrix2d& f,
                           const prs_ObjectProxy& object,
                           const std::vector<Point2<std::int32_t>>& positions, int slot) const;
    mat_Matrix2d GetTileOffset(const app_Tiling& tiling) const;

    doc_PrintSettings& m_settings;
    doc_DocDocument* m_document;                 // not owned
    vcw_ViewWindow* m_window = nullptr;          // the preview window; not owned
    std::unique_ptr<vcw_ViewContextImpl> m_view; // between AttachView and DetachView
    doc_CursorManager m_cursors;                 // the printable units and the current one
    typ_GUID m_unitType;
    double m_sheetWidth = 0.0;
    double m_sheetHeight = 0.0;
    doc_RectF m_printable{};
    mutable doc_RectF m_previewClip{}; // window pixels; recomputed by every preview layout
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_currentIndex = 0;
    int m_startRow = 1;
    int m_startColumn = 1;
    int m_renderedSlots = 0;
    bool m_printing = false;
    bool m_doubleSided = false;
    bool m_viewAttached = false;
};

enum class app_PrintFormat { Pdf, PostScript };

// The printer sheets to print, both counted from 1; last 0 runs to the document's last sheet.
struct app_SheetRange {
    int first = 1;
    int last = 0;
    // When not empty, these sheets (counted from 0) in this order instead of first..last.
    std::vector<int> sheets;
};

// Renders the sheets of the range onto the device, one device page each, and answers how many
// it printed. The renderer is attached for printing and set to the device's geometry here.
int app_PrintSheets(app_PageRenderer& renderer, prn_PrinterDevice& device,
                    const app_SheetRange& range);

// Prints the document's sheets onto paper at dpi in a PDF or PostScript file: each page zoomed,
// turned and fitted as the settings say, tiled over overlapping sheets when it is larger than
// one, repeated across the sheet when tile is on, with crop marks when asked. The file is written
// beside path and renamed over it, so a failed run leaves an existing file as it was. Answers an
// empty string on success, otherwise the error.
std::string app_PrintToFile(doc_DocDocument& document, doc_PrintSettings& settings,
                            const prn_Paper& paper, int dpi, const std::string& path,
                            app_PrintFormat format, const app_SheetRange& range = {});

// Prints the document's sheets onto the printer's media at dpi as a job of copies: the sheets
// go into a temporary PDF, which is sent and then removed, also when the job fails. Answers the
// job's id, or its error.
prn_JobResult app_PrintToPrinter(doc_DocDocument& document, doc_PrintSettings& settings,
                                 const std::string& printer, const prn_Media& media, int dpi,
                                 int copies, const std::string& title,
                                 const app_SheetRange& range = {});
