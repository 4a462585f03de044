// The print geometry of a document: the page transform, tiling of a large page over overlapping
// sheets, fitting to the sheet and the device, repeats of a small page, double-sided turns,
// multi-panel slots and crop marks. Sheet geometry is in inches, device geometry in pixels.
#pragma once

#include <cstdint>
#include <string>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/mat/transform.h"

class doc_DocDocument;
class gfx_CairoDevice;
class doc_PrintSettings;
struct prn_PrinterGeometry;
class rta_RenderTarget;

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

// The page after the page transform in printer pixels, and the sheets it takes.
struct app_PageDeviceSize {
    int width = 0;
    int height = 0;
    int sheets = 1;
};

// Made for one print or preview run; reads the print settings it is given, which outlive it.
class app_PageRenderer {
public:
    explicit app_PageRenderer(const doc_PrintSettings& settings) : m_settings(settings) {}

    // The printer's dpi, physical sheet and printable area; a geometry without a resolution is
    // ignored.
    void SetPrinterDC(const prn_PrinterGeometry& geometry);
    void SetSheetSize(double width, double height);
    void SetPrintableRect(float left, float top, float right, float bottom);
    void SetDpi(int x, int y);
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetDoubleSided(bool doubleSided) { m_doubleSided = doubleSided; }
    void SetCurrentIndex(int index) { m_currentIndex = index; }
    // Multi-panel sheets: where on the first sheet the items start, both from 1.
    void SetStartingSlot(int row, int column);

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
    // a double-sided sheet, fitted into target (the printer page while printing).
    void GetSheetTransform(mat_Matrix2d& out, const app_Tiling& tiling,
                           const doc_RectF& previewTarget) const;
    void FitToDevice(mat_Matrix2d& out, const doc_RectF& target, const doc_RectF& r) const;
    app_Repeats GetRepeatCounts(const mat_Matrix2d& page, const app_Tiling& tiling) const;
    // The offset of repeat (column, row); odd pages of double-sided prints mirror it.
    void GetRepeatOffset(mat_Matrix2d& out, int page, int column, int row,
                         const app_Repeats& repeats, const app_Tiling& tiling) const;
    // The slots a multi-panel sheet fills: n is the last printable item's index (-1: none),
    // listCount the page list's length, fill repeats the items over every free slot.
    app_Slots GetSlotsOnSheet(int listCount, int facesDown, int facesAcross, int page, bool fill,
                              int n) const;
    // The settings' page at its percent, turned, in printer pixels (truncated), and the tiling's
    // columns times rows.
    app_PageDeviceSize GetPageDeviceSize() const;
    int GetSheetsPerPage() const { return GetPageDeviceSize().sheets; }
    // Sheets of faces for items printable items.
    int GetMultiPanelPageCount(int items, int facesAcross, int facesDown) const;

    // Two lines 1/4 in long along the edges at each corner, 1/300 in wide, dark blue.
    static void DrawCropMarks(rta_RenderTarget& target, const doc_RectF& rect);

    const doc_PrintSettings& GetSettings() const { return m_settings; }
    double GetSheetWidth() const { return m_sheetWidth; }
    double GetSheetHeight() const { return m_sheetHeight; }
    const doc_RectF& GetPrintableRect() const { return m_printable; }

private:
    bool IsOddPage(int page) const { return m_doubleSided && page % 2 == 1; }

    const doc_PrintSettings& m_settings;
    double m_sheetWidth = 0.0;
    double m_sheetHeight = 0.0;
    doc_RectF m_printable{};
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_currentIndex = 0;
    int m_startRow = 1;
    int m_startColumn = 1;
    bool m_printing = false;
    bool m_doubleSided = false;
};

enum class app_PrintFormat { Pdf, PostScript };

// Prints every page of the document onto the printer's sheets in a PDF or PostScript file: each
// page zoomed, turned and fitted as the settings say, tiled over overlapping sheets when it is
// larger than one, repeated across the sheet when tile is on, with crop marks when asked. The
// file is written beside path and renamed over it, so a failed run leaves an existing file as it
// was. Answers an empty string on success, otherwise the error.
std::string app_PrintToFile(doc_DocDocument& document, const doc_PrintSettings& settings,
                            const prn_PrinterGeometry& geometry, const std::string& path,
                            app_PrintFormat format);

// Draws page index of the document as the print preview shows it: the sheets the page covers
// as white paper fitted into target (device pixels) with a margin, turned for landscape, the
// page on them. The renderer must not be printing. Answers the number of pages; an index
// outside them draws nothing.
int app_RenderPreview(doc_DocDocument& document, const app_PageRenderer& renderer,
                      gfx_CairoDevice& device, int index, const doc_RectF& target);
