// The page renderer: print geometry, the loops over repeats and multi-panel slots around the
// view's print rendering, and printing a document's sheets onto a printer device.
#include "view/print/pagerenderer.h"

#include "view/vcw/rendertargetbinding.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewwindow.h"

#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/treehelpers.h"
#include "platform/gfx/devicecontext.h"
#include "platform/gfx/region.h"
#include "platform/os/tempfile.h"
#include "platform/print/printerdevice.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numbers>
#include <stdlib.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kOverlap = 0.125f;   // inches added to the margin overlap of tiled sheets
constexpr float kFraction = 0.005f;  // a remainder below this does not need another sheet
constexpr float kCropLength = 0.25f; // inches
constexpr float kCropWidth = 0.0033333334f;
constexpr typ_RGBA kCropColor{0, 0, 128, 255};

mat_Matrix2d Rotation(double angle) {
    mat_Matrix2d m;
    m.SetRotation(angle);
    return m;
}

mat_Matrix2d Translation(double x, double y) {
    mat_Matrix2d m;
    m.SetTranslation(x, y);
    return m;
}

mat_Matrix2d Scale(double s) {
    mat_Matrix2d m;
    m.SetScale(s, s);
    return m;
}

// Both corners mapped; the result is not normalised.
doc_RectF MapCorners(const mat_Matrix2d& m, const doc_RectF& r) {
    // Two opposite corners are enough because the turns used here are quarter and half turns. A
    // turned rectangle can come back with left greater than right, and FitToSheet relies on that
    // to recognise a reversed axis.
    Point2<float> corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    m.Apply(std::span<Point2<float>>(corners));
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

doc_RectF Normalised(const doc_RectF& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// One axis of the tiling: the sheets and the covered length.
void TileAxis(float page, float sheet, float printable, float extra, int& count, float& covered) {
    // One sheet is the answer for every early return below, including sizes that are zero or
    // negative.
    count = 1;
    covered = sheet;
    if (sheet <= 0.0f || page <= 0.0f)
        return;
    // Tells a real remainder from rounding noise: a page of 11.004 on a sheet of 11 leaves 0.004,
    // below kFraction, so it is rounded down to one sheet.
    const bool partial = std::fmod(page, sheet) >= kFraction;
    const double k = partial ? std::ceil(page / sheet) : std::floor(page / sheet);
    if (k <= 1.0)
        return;
    // The strip two neighbouring sheets share: the part of a sheet that cannot be printed plus the
    // extra. A sheet of 8.5 with 8 printable and 0.125 extra gives 0.625.
    const float overlap = (sheet - printable) + extra;
    // An overlap as large as the sheet would make every further sheet add nothing, and the
    // division below would fail.
    if (sheet - overlap <= 0.0f)
        return;
    // The first sheet covers its full length and each further one adds sheet minus overlap. A page
    // of 20 on sheets of 8.5 with overlap 0.625 gives 19.375 / 7.875 = 2.46, so 3 sheets, covering
    // 25.5 - 1.25 = 24.25.
    const double n = partial ? std::ceil((page - overlap) / (sheet - overlap))
                             : std::floor((page - overlap) / (sheet - overlap));
    count = std::max(1, static_cast<int>(n));
    covered = static_cast<float>(count * sheet - (count - 1) * overlap);
}

} // namespace

app_PageRenderer::app_PageRenderer(doc_DocDocument* document, doc_PrintSettings& settings)
    : m_settings(settings), m_document(document) {
    if (!document)
        return;
    m_cursors.AttachDocument(*document);
    prs_PersistentObjectIterator& pages = m_cursors.GetPageIterator();
    // Null for a document without pages; the type then stays an empty GUID and no page type
    // matches.
    const auto first = pages.GetCount() > 0 ? prs_Resolve(pages.GetCurrent()) : nullptr;
    const typ_GUID type = first ? first->GetTypeID() : typ_GUID{};
    if (type == guid_PageType && !IsMultiPanel()) {
        // A document of pages prints canvas by canvas.
        m_unitType = guid_DocumentType;
        m_cursors.Attach(*document, guid_TraversalCanvases);
    } else {
        m_unitType = type;
        // Multi-panel printing walks the faces canvas by canvas, the order GetLastPrintableItem
        // counts on. Other documents keep the traversal set up by AttachDocument.
        if (IsMultiPanel())
            m_cursors.Attach(*document, guid_TraversalFacesByCanvas);
    }
    // Not read for multi-panel printing, which leaves the member at its initial value.
    if (!IsMultiPanel())
        prs_GetBoolByProxy(m_cursors.GetCurrent(guid_ProjectType), pk_isdoublesided, m_doubleSided);
}

app_PageRenderer::~app_PageRenderer() {
    DetachView();
    m_cursors.Reset(doc_CursorReason::Destroying, false);
}

void app_PageRenderer::AttachView(bool printing, vcw_ViewWindow* window) {
    // Drops an earlier view first, so a renderer can be attached again, for example to go from
    // preview to printing. The window may be null, as it is when app_PrintSheets attaches.
    DetachView();
    m_printing = printing;
    m_window = window;
    m_view = std::make_unique<vcw_ViewContextImpl>(m_document, window, 0);
    m_view->SetZoom(100);
    m_viewAttached = true;
}

void app_PageRenderer::DetachView() {
    m_view.reset();
    m_window = nullptr;
    m_viewAttached = false;
}

void app_PageRenderer::SetPrinterDC(const prn_PrinterGeometry& geometry) {
    // The resolutions are divisors below. A geometry without them is ignored, and the earlier
    // sizes stay in force.
    if (geometry.dpiX <= 0 || geometry.dpiY <= 0)
        return;
    const auto inchesX = [&geometry](std::int32_t pixels) {
        return static_cast<float>(pixels) / static_cast<float>(geometry.dpiX);
    };
    const auto inchesY = [&geometry](std::int32_t pixels) {
        return static_cast<float>(pixels) / static_cast<float>(geometry.dpiY);
    };
    SetDpi(geometry.dpiX, geometry.dpiY);
    // Pixels become inches: 5100 pixels at 600 dpi make 8.5.
    SetSheetSize(static_cast<double>(geometry.sheetWidth) / geometry.dpiX,
                 static_cast<double>(geometry.sheetHeight) / geometry.dpiY);
    // The geometry gives a corner and a size, while the renderer keeps edges. A left of 150 and a
    // width of 4800 pixels at 600 dpi become 0.25 and 8.25 inches.
    SetPrintableRect(inchesX(geometry.printableLeft), inchesY(geometry.printableTop),
                     inchesX(geometry.printableWidth) + inchesX(geometry.printableLeft),
                     inchesY(geometry.printableHeight) + inchesY(geometry.printableTop));
}

void app_PageRenderer::SetSheetSize(double width, double height) {
    m_sheetWidth = width;
    m_sheetHeight = height;
}

void app_PageRenderer::SetPrintableRect(float left, float top, float right, float bottom) {
    m_printable = {left, top, right, bottom};
}

void app_PageRenderer::SetDpi(int x, int y) {
    m_dpiX = x;
    m_dpiY = y;
}

void app_PageRenderer::SetStartingSlot(int row, int column) {
    // Rows and columns count from 1, and smaller values are raised to 1, so the slot arithmetic
    // cannot go negative.
    m_startRow = std::max(row, 1);
    m_startColumn = std::max(column, 1);
}

void app_PageRenderer::GetPageTransform(mat_Matrix2d& out, const doc_RectF& page) const {
    mat_Matrix2d m;
    m.SetTranslation(-(page.left + page.right) / 2.0, -(page.top + page.bottom) / 2.0);
    // 100 percent gives a factor of 1, 50 percent gives 0.5.
    const double zoom = m_settings.percentZoom * 0.01;
    m.SetScale(zoom, zoom);
    // Each turn is multiplied on the left, so it acts after what m already holds. With rotation
    // and landscape both set, the two quarter turns add up to a half turn, which reverses both
    // axes of the mapped page.
    if (m_settings.rotation)
        m = Rotation(kPi / 2) * m;
    if (m_settings.landscape)
        m = Rotation(kPi / 2) * m;
    out = m;
}

app_Tiling app_PageRenderer::ComputeTiling(Point2<float> extent, Point2<float> sheet,
                                           Point2<float> printable) const {
    app_Tiling tiling;
    tiling.width = sheet.x;
    tiling.height = sheet.y;
    // A page fitted to the sheet needs no tiling, so the counts keep their initial values and the
    // covered area is the sheet itself.
    if (m_settings.fitToPage)
        return tiling;
    // The same extra strip as in DrawTileGuides, so the guides of the preview match the sheets
    // counted here.
    const float extra = m_settings.noOverlap ? 0.0f : kOverlap;
    // Each axis is solved on its own; the number of sheets for the page is the product of both
    // counts.
    TileAxis(extent.x, sheet.x, printable.x, extra, tiling.columns, tiling.width);
    TileAxis(extent.y, sheet.y, printable.y, extra, tiling.rows, tiling.height);
    return tiling;
}

void app_PageRenderer::FitToSheet(mat_Matrix2d& out, const app_Tiling& tiling,
                                  const doc_RectF& printable, doc_RectF& r) const {
    mat_Matrix2d fit;
    float dx = 0.0f;
    float dy = 0.0f;
    const float rw = r.right - r.left;
    const float rh = r.bottom - r.top;
    // Fitting is left out when the page already has the size of the sheet, and a page without
    // width or height would divide by zero.
    if (m_settings.fitToPage && (tiling.width != std::fabs(rw) || tiling.height != std::fabs(rh)) &&
        rw != 0.0f && rh != 0.0f) {
        const float qw = printable.right - printable.left;
        const float qh = printable.bottom - printable.top;
        // The smaller ratio keeps both axes within the printable area. A page of 11 by 17 in an
        // area of 8 by 10.5 has the ratios 0.727 and 0.618, so 0.618 is used.
        const double s = std::min(std::fabs(qw / rw), std::fabs(qh / rh));
        fit = Scale(s);
        r = MapCorners(fit, r);
        // Centres the scaled page on the whole sheet, not on the printable area. In the same
        // example on a sheet 8.5 wide, the width becomes about 6.79 and dx about 0.85.
        dx = (tiling.width - std::fabs(r.right - r.left)) / 2.0f;
        dy = (tiling.height - std::fabs(r.bottom - r.top)) / 2.0f;
    }
    // An axis the page transform reversed is anchored at the covered area's far edge when the
    // page lies on one sheet along it. Over several sheets the page starts at the first sheet,
    // as an upright one does: the covered area reaches past the printable part of the last
    // sheet, so a page anchored at its far edge would leave the first sheets blank and lose
    // its own far strip.
    const auto anchor = [](float low, float high, int sheets, float covered, float d) {
        // An upright axis: the low edge is moved to 0, plus the centring distance.
        if (low < high)
            return -low + d;
        // low is the greater edge here. On one sheet of 8.5, an axis running from 4.25 to -4.25 is
        // moved by 8.5 - 4.25 = 4.25 and then runs from 8.5 down to 0.
        return sheets > 1 ? -high + d : covered - low - d;
    };
    const double tx = anchor(r.left, r.right, tiling.columns, tiling.width, dx);
    const double ty = anchor(r.top, r.bottom, tiling.rows, tiling.height, dy);
    // The scale acts first, because the offsets were taken from the rectangle after scaling.
    out = Translation(tx, ty) * fit;
}

void app_PageRenderer::GetSheetTransform(mat_Matrix2d& out, const app_Tiling& tiling,
                                         const doc_RectF& previewTarget) const {
    // Puts the centre of the covered area at the origin, so that the turns below leave it in
    // place.
    mat_Matrix2d m = Translation(-tiling.width / 2.0, -tiling.height / 2.0);
    const int sheets = std::max(1, tiling.columns * tiling.rows);
    // While printing, the index counts sheets, so it is divided by the sheets of one page: with 4
    // sheets a page, index 5 belongs to page 1. A preview's index is the page already.
    const int page = m_printing ? m_currentIndex / sheets : m_currentIndex;
    // A landscape preview is turned back by a quarter so that it is seen upright. The half turn of
    // odd pages applies when exactly one of landscape and rotation is set.
    if (!m_printing && m_settings.landscape)
        m = Rotation(-kPi / 2) * m;
    else if (IsOddPage(page) && m_settings.landscape != m_settings.rotation)
        m = Rotation(-kPi) * m;
    const doc_RectF r = MapCorners(m, {0.0f, 0.0f, tiling.width, tiling.height});
    doc_RectF target = previewTarget;
    mat_Matrix2d toPrinter;
    if (m_printing) {
        // When printing, the caller's target is replaced by the covered area in printer pixels, so
        // the fit amounts to the printer's resolution.
        target = {0.0f, 0.0f, static_cast<float>(m_dpiX * tiling.width),
                  static_cast<float>(m_dpiY * tiling.height)};
        // Moves the origin to the corner of the printable area. Render takes this shift back for
        // devices that address the whole sheet.
        toPrinter = Translation(-m_dpiX * m_printable.left, -m_dpiY * m_printable.top);
    }
    mat_Matrix2d fit;
    FitToDevice(fit, target, r);
    // Read from right to left: turn about the centre, fit into the target, then shift to the
    // printer's origin.
    out = toPrinter * fit * m;
}

void app_PageRenderer::FitToDevice(mat_Matrix2d& out, const doc_RectF& target,
                                   const doc_RectF& r) const {
    const doc_RectF t = Normalised(target);
    const doc_RectF n = Normalised(r);
    const float rw = n.right - n.left;
    const float rh = n.bottom - n.top;
    // Nothing to fit and a division by zero ahead; the identity is returned and the preview clip
    // keeps its last value.
    if (rw <= 0.0f || rh <= 0.0f) {
        out = mat_Matrix2d();
        return;
    }
    // One factor for both axes keeps the proportions; the smaller one makes the whole rectangle
    // fit.
    double s = std::min((t.right - t.left) / rw, (t.bottom - t.top) / rh);
    // A preview leaves a small border: on the tighter axis 2.5 percent of the window stays free at
    // each side.
    if (!m_printing)
        s *= 0.95;
    const doc_RectF fitted = Normalised(MapCorners(Scale(s), n));
    // Half of the room left over on each axis, which centres the result in the target.
    const double ox = ((t.right - t.left) - (fitted.right - fitted.left)) / 2.0;
    const double oy = ((t.bottom - t.top) - (fitted.bottom - fitted.top)) / 2.0;
    // A side result for RenderItem, which clips the preview to it. It stays empty when printing or
    // without a window.
    m_previewClip = {};
    if (!m_printing && m_window) {
        // The printable area of the shown sheet in window pixels.
        const vcw_Size dpi = m_window->GetDpi();
        const double wx = dpi.width * s * 0.01;
        const double wy = dpi.height * s * 0.01;
        // The left and top edges are measured from the fitted rectangle's near corner. The right
        // and bottom edges are measured back from its far corner by the margin between printable
        // edge and sheet edge.
        m_previewClip = {static_cast<float>(wx * m_printable.left + ox),
                         static_cast<float>(wy * m_printable.top + oy),
                         static_cast<float>(ox + (fitted.right - fitted.left) -
                                            (m_sheetWidth - m_printable.right) * wx),
                         static_cast<float>(oy + (fitted.bottom - fitted.top) -
                                            (m_sheetHeight - m_printable.bottom) * wy)};
    }
    // Subtracting the fitted corner brings the scaled rectangle to the target's corner before the
    // centring offset is added.
    out = Translation(t.left - fitted.left + ox, t.top - fitted.top + oy) * Scale(s);
}

app_Repeats app_PageRenderer::GetRepeatCounts(const mat_Matrix2d& page,
                                              const app_Tiling& tiling) const {
    const doc_RectF r = MapCorners(page, {0.0f, 0.0f, static_cast<float>(m_settings.pageWidth),
                                          static_cast<float>(m_settings.pageHeight)});
    app_Repeats repeats;
    // The sign is kept on purpose: a reversed page gives a negative width, and GetRepeatOffset
    // then steps the copies in that direction.
    repeats.width = r.right - r.left;
    repeats.height = r.bottom - r.top;
    // The cast cuts off the fraction, so only whole copies count: a page 4 wide on a covered width
    // of 8.5 gives 2. A page without width gives 0 and avoids the division.
    repeats.across =
        repeats.width != 0.0f ? static_cast<int>(std::fabs(tiling.width / repeats.width)) : 0;
    repeats.down =
        repeats.height != 0.0f ? static_cast<int>(std::fabs(tiling.height / repeats.height)) : 0;
    return repeats;
}

void app_PageRenderer::GetRepeatOffset(mat_Matrix2d& out, int page, int column, int row,
                                       const app_Repeats& repeats, const app_Tiling& tiling) const {
    const float ew = repeats.width;
    const float eh = repeats.height;
    // On pages that are not odd, the copies follow each other from the first one's place by whole
    // page sizes.
    double x = column * ew;
    double y = row * eh;
    // Odd pages are filled from the opposite edge, on the axis that the combination of landscape
    // and rotation calls for.
    if (IsOddPage(page)) {
        const bool landscape = m_settings.landscape;
        const bool rotation = m_settings.rotation;
        if (landscape != rotation) {
            // Exactly one quarter turn: the rows are counted from the far edge and the columns
            // stay as they are.
            y = tiling.height - (row + 1) * eh;
        } else if (landscape && rotation) {
            // A half turn makes ew negative. With a covered width of 8.5 and ew of -4, column 0 is
            // moved by -4.5 and column 1 by -0.5.
            x = -tiling.width - (column + 1) * ew;
        } else {
            // No turn: with a covered width of 8.5 and pages 4 wide, column 0 starts at 4.5 and
            // column 1 at 0.5.
            x = tiling.width - (column + 1) * ew;
        }
    }
    out = Translation(x, y);
}

app_Slots app_PageRenderer::GetSlotsOnSheet(int listCount, int facesDown, int facesAcross, int page,
                                            bool fill, int n) const {
    app_Slots slots;
    // No printable item: the sheet renders nothing and counts nothing.
    if (n + 1 <= 0)
        return slots;
    // The number of slots on one sheet. Outside multi-panel printing both face counts are passed
    // as 1, so a sheet has one slot.
    const int per = facesDown * facesAcross;
    // n is the index of the last printable item, so n + 1 items count, but not more than the list
    // holds.
    const int items = std::min(n + 1, listCount);
    // Slots already used on the first sheet: starting at row 2, column 1 with 3 faces across skips
    // 3 slots.
    const int start = IsMultiPanel() ? (m_startRow - 1) * facesAcross + (m_startColumn - 1) : 0;
    // With 6 slots and a start of 3, 3 are free. A start beyond the sheet gives 0, not a negative
    // count.
    const int free = std::max(0, per - start);
    slots.base = page == 0 || fill ? start : 0;
    // Later pages move on by whole sheets, in the list as well as in the positions: with 6 slots,
    // page 1 starts at item 6.
    if (page != 0) {
        slots.first = per * page;
        slots.base += per * page;
    }
    // A filled sheet uses every free slot and repeats items if need be. Otherwise 5 items with 3
    // free slots give 3.
    slots.count = fill ? free : std::min(items, free);
    return slots;
}

int app_PageRenderer::GetMultiPanelPageCount(int items, int facesAcross, int facesDown) const {
    const int per = facesAcross * facesDown;
    // Also keeps a face count of zero from becoming a divisor below.
    if (per <= 0 || items <= 0)
        return 0;
    // The slots skipped at the start take up room too: 5 items after 3 skipped slots need 8 slots,
    // so 2 pages of 6.
    const int slots = items + (m_startRow - 1) * facesAcross + (m_startColumn - 1);
    return static_cast<int>(std::ceil(static_cast<double>(slots) / per));
}

void app_PageRenderer::DrawCropMarks(rta_RenderTarget& target, const doc_RectF& rect) {
    // The marks are drawn inwards from the corners, which works only with left below right and top
    // below bottom.
    const doc_RectF r = Normalised(rect);
    target.SetPenWidth(kCropWidth);
    target.SetPenColor(kCropColor);
    // The lines gather in one path, which is stroked once at the end.
    const auto line = [&target](float x0, float y0, float x1, float y1) {
        target.MoveTo({x0, y0});
        target.LineTo({x1, y1});
    };
    line(r.left, r.top, r.left + kCropLength, r.top);
    line(r.left, r.top, r.left, r.top + kCropLength);
    line(r.right, r.top, r.right - kCropLength, r.top);
    line(r.right, r.top, r.right, r.top + kCropLength);
    line(r.right, r.bottom, r.right - kCropLength, r.bottom);
    line(r.right, r.bottom, r.right, r.bottom - kCropLength);
    line(r.left, r.bottom, r.left + kCropLength, r.bottom);
    line(r.left, r.bottom, r.left, r.bottom - kCropLength);
    target.StrokePath();
}

void app_PageRenderer::DrawTileGuides(rta_RenderTarget& target, const app_Tiling& tiling) const {
    // Has to match the extra that ComputeTiling uses, or the lines would not agree with the
    // tiling.
    const float e = m_settings.noOverlap ? 0.0f : kOverlap;
    target.SetFillColor({255, 255, 255, 255});
    target.SetPenWidth(kCropWidth);
    target.SetPenColor({0, 0, 0, 255});
    // The white area stands for all sheets together, in inches; the caller has pushed the
    // transform to window pixels.
    target.Rectangle({0.0f, 0.0f, tiling.width, tiling.height});
    const float stepX = m_printable.right - m_printable.left - e;
    const float stepY = m_printable.bottom - m_printable.top - e;
    bool lines = false;
    // There is a line between neighbours, so one fewer than columns. With a printable area from
    // 0.25 to 8.25 and 0.125 extra, the first line is at 8.125 and the next one 7.875 further on.
    for (int i = 0; i + 1 < tiling.columns; ++i) {
        const float x = (m_printable.right - e) + i * stepX;
        target.MoveTo({x, 0.0f});
        target.LineTo({x, tiling.height});
        lines = true;
    }
    for (int j = 0; j + 1 < tiling.rows; ++j) {
        const float y = (m_printable.bottom - e) + j * stepY;
        target.MoveTo({0.0f, y});
        target.LineTo({tiling.width, y});
        lines = true;
    }
    // On a single sheet the loops add nothing, and there is no path to stroke.
    if (lines)
        target.StrokePath();
}

// --- counts and sizes ---

bool app_PageRenderer::IsMultiPanel() const {
    // Both are needed: the setting alone does not count when a canvas holds a single face.
    return m_settings.multiFaceTraversal && m_settings.facesPerCanvas >= 2;
}

int app_PageRenderer::GetPageCount() {
    // The -1 asks for the last printable face of the whole document. With none found the answer is
    // -1 as well, which makes 0 items and so 0 pages. If face 4 is the last, 5 items are counted.
    if (IsMultiPanel())
        return GetMultiPanelPageCount(GetLastPrintableItem(-1) + 1, m_settings.facesAcross,
                                      m_settings.facesDown);
    return m_cursors.GetPageIterator().GetCount();
}

int app_PageRenderer::GetSheetsPerPage() const {
    // Only the return value is wanted; the two sizes are dropped.
    int width = 0;
    int height = 0;
    return GetPageDeviceSize(width, height);
}

int app_PageRenderer::GetSheetCount() {
    return GetPageCount() * GetSheetsPerPage();
}

int app_PageRenderer::GetPageDeviceSize(int& width, int& height) const {
    // Follows the same steps as ComputeTransforms up to the tiling, so the sheet count used to
    // split the index agrees with the tiling that is drawn.
    mat_Matrix2d page;
    const doc_RectF extent{0.0f, 0.0f, static_cast<float>(m_settings.pageWidth),
                           static_cast<float>(m_settings.pageHeight)};
    GetPageTransform(page, extent);
    const doc_RectF r = MapCorners(page, extent);
    // A turned page may have reversed edges, so its size is taken without the sign.
    const float w = std::fabs(r.right - r.left);
    const float h = std::fabs(r.bottom - r.top);
    // The size is in printer pixels before any fitting to the sheet, with fractions cut off.
    width = static_cast<int>(m_dpiX * w);
    height = static_cast<int>(m_dpiY * h);
    const app_Tiling tiling =
        ComputeTiling({w, h}, {static_cast<float>(m_sheetWidth), static_cast<float>(m_sheetHeight)},
                      {m_printable.right - m_printable.left, m_printable.bottom - m_printable.top});
    return tiling.columns * tiling.rows;
}

int app_PageRenderer::GetCurrentPage() const {
    if (!m_printing)
        return m_currentIndex;
    // With 6 sheets a page, the sheets 0 to 5 belong to page 0 and sheet 6 begins page 1.
    return m_currentIndex / std::max(1, GetSheetsPerPage());
}

int app_PageRenderer::PrepareCurrentPage() {
    const int page = GetCurrentPage();
    m_settings.SetPageCount(GetPageCount());
    // When MoveTo answers true, the cursors are told of the move, so that the drawing that follows
    // works from the new page.
    if (m_cursors.GetPageIterator().MoveTo(static_cast<std::int16_t>(page)))
        m_cursors.Reset(doc_CursorReason::Moved, false);
    return page;
}

std::int16_t app_PageRenderer::GetUnitsPerInch() const {
    std::int16_t units = 0;
    // A missing document, a missing property or a value that is not positive leads to the default,
    // because DrawPageCropMarks divides by the result.
    if (m_document &&
        prs_GetShortByProxy(m_document->GetSettingsObject(), pk_documentunits, units) && units > 0)
        return units;
    return xtp_kDefaultDocumentUnits;
}

void app_PageRenderer::GetSheetSizeInUnits(std::int32_t& width, std::int32_t& height) const {
    const double units = GetUnitsPerInch();
    // The conversion cuts fractions off and does not round.
    width = static_cast<std::int32_t>(units * m_sheetWidth);
    height = static_cast<std::int32_t>(units * m_sheetHeight);
}

void app_PageRenderer::GetPrintableRectInUnits(std::int32_t& left, std::int32_t& top,
                                               std::int32_t& right, std::int32_t& bottom) const {
    const double units = GetUnitsPerInch();
    left = static_cast<std::int32_t>(units * m_printable.left);
    top = static_cast<std::int32_t>(units * m_printable.top);
    right = static_cast<std::int32_t>(units * m_printable.right);
    bottom = static_cast<std::int32_t>(units * m_printable.bottom);
}

// --- printable items ---

bool app_PageRenderer::HasPrintableObjects(const prs_ObjectProxy& object) const {
    const auto resolved = prs_Resolve(object);
    // An object that cannot be read counts as empty, so it gets no crop marks and does not extend
    // the range of printed faces.
    if (!resolved) {
        dia_DiagnosticLogger::Instance().Log(
            "The printed object " + object.GetGUID().GetString() + " cannot be read", 5);
        return false;
    }
    prs_PersistentObjectSet found;
    prs_FindObjectVisitor finder;
    finder.SetSearchSet(found);
    // Objects are recognised as content by having this property; everything below the object that
    // carries it is gathered.
    finder.FindByPropertyName(pk_skewangle.c_str());
    resolved->Accept(finder);
    std::int32_t count = found.GetIterator().GetCount();
    if (resolved->GetTypeID() == guid_PageType) {
        // The objects of a face's reserved background layer are not its content.
        const prs_ObjectProxy reserved = doc_GetReservedFirstChild(object);
        if (reserved.GetBroker() != nullptr) {
            const auto m = static_cast<std::int32_t>(prs_GetChildHandles(reserved).size());
            // Guards against a negative count when the reserved layer has more children than were
            // found. With 7 found and 5 reserved, 2 are left and the face prints; with 5 and 5 it
            // counts as blank.
            if (count >= m)
                count -= m;
        }
    }
    return count > 0;
}

// Searches backwards, so blank faces at the end are left out while blank ones in between still
// count. The result is relative to the group's first face; a negative group stands for all faces.
// It is -1 when nothing is printable, a face cannot be read or printing is not multi-panel.
int app_PageRenderer::GetLastPrintableItem(int group) {
    if (!IsMultiPanel() || !m_document)
        return -1;
    try {
        const prs_HandleList items = prs_GetHandles(m_cursors.GetPageIterator());
        const int count = static_cast<int>(items.size());
        int first = 0;
        int last = count - 1;
        if (group >= 0) {
            // The canvases hold the faces in page-list order; a group beyond the last has none.
            first = count;
            last = count - 1;
            int index = 0;
            int before = 0;
            for (const prs_ObjectProxy& canvas :
                 prs_GetChildHandles(m_document->GetSettingsObject())) {
                // Adds up the faces of the canvases before the wanted one. With 4 faces on each
                // canvas, group 1 covers the faces 4 to 7.
                const int faces = static_cast<int>(prs_GetChildHandles(canvas).size());
                if (index == group) {
                    first = before;
                    last = before + faces - 1;
                    break;
                }
                before += faces;
                ++index;
            }
        }
        // Keeps the index inside the list if the canvases hold more faces than the page list does.
        int at = std::min(last, count - 1);
        while (at >= first) {
            // An unreadable face ends the whole search instead of being skipped, so the group
            // counts as having nothing to print.
            if (!prs_Resolve(items[at])) {
                dia_DiagnosticLogger::Instance().Log(
                    "The printed face " + items[at].GetGUID().GetString() + " cannot be read", 5);
                return -1;
            }
            if (HasPrintableObjects(items[at]))
                return at - first;
            --at;
        }
        return -1;
    } catch (const std::exception& error) {
        // Reading the faces may throw; the error is logged and treated as nothing printable, so it
        // does not reach the drawing code.
        dia_DiagnosticLogger::Instance().Log(
            std::string("The printed faces cannot be read: ") + error.what(), 5);
        return -1;
    }
}

int app_PageRenderer::GetPanelPositions(int page, std::vector<Point2<std::int32_t>>& positions) {
    // Without panels the result is the last index of the page list, and positions is left as it
    // was.
    if (!IsMultiPanel())
        return m_cursors.GetPageIterator().GetCount() - 1;
    const int last = GetLastPrintableItem(page);
    positions.clear();
    // Takes in the faces of the whole document, not just the page's, which is why Render looks
    // positions up with a slot number that runs on across pages.
    for (const prs_ObjectProxy& face : prs_GetHandles(m_cursors.GetPageIterator())) {
        // Starts at zero so that a face without a stored position stays at the origin.
        Point2<std::int32_t> at{0, 0};
        prs_GetLongByProxy(face, pk_xpos, at.x);
        prs_GetLongByProxy(face, pk_ypos, at.y);
        positions.push_back(at);
    }
    return last;
}

// --- drawing ---

void app_PageRenderer::ComputeTransforms(mat_Matrix2d& page, mat_Matrix2d& device,
                                         app_Tiling& tiling) const {
    const doc_RectF extent{0.0f, 0.0f, static_cast<float>(m_settings.pageWidth),
                           static_cast<float>(m_settings.pageHeight)};
    const Point2<float> sheet{static_cast<float>(m_sheetWidth), static_cast<float>(m_sheetHeight)};
    const Point2<float> printable{m_printable.right - m_printable.left,
                                  m_printable.bottom - m_printable.top};
    GetPageTransform(page, extent);
    // Taken before fitting; FitToSheet then changes r in place.
    doc_RectF r = MapCorners(page, extent);
    tiling =
        ComputeTiling({std::fabs(r.right - r.left), std::fabs(r.bottom - r.top)}, sheet, printable);
    mat_Matrix2d fit;
    FitToSheet(fit, tiling, m_printable, r);
    // From here on page leads from inches on the page to inches on the covered area, scaling and
    // centring included.
    page = fit * page;
    // Stays empty without a window. That does no harm in printing, where GetSheetTransform sets
    // its own target.
    doc_RectF client{};
    if (m_window) {
        const vcw_Size size = m_window->GetClientSize();
        client = {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    }
    GetSheetTransform(device, tiling, client);
}

mat_Matrix2d app_PageRenderer::GetTileOffset(const app_Tiling& tiling) const {
    // A preview shows all sheets of a page together, so nothing is shifted.
    if (!m_printing)
        return {};
    const int sheets = std::max(1, tiling.columns * tiling.rows);
    // The sheets of a page run across first, then down. With 3 columns and 2 rows, index 7 is
    // sheet 1 of its page: column 1, row 0.
    const int t = m_currentIndex % sheets;
    const int column = t % std::max(1, tiling.columns);
    const int row = t / std::max(1, tiling.columns);
    // Twice the tiling's extra overlap, so neighbouring sheets share a strip to glue.
    const float e = m_settings.noOverlap ? 0.0f : 2 * kOverlap;
    // Shifts by whole printer pixels. A printable width of 8 with 0.25 shared at 600 dpi moves
    // each column by 7.75 * 600 = 4650 pixels to the left.
    return Translation(-std::trunc((m_printable.right - m_printable.left - e) * m_dpiX * column),
                       -std::trunc((m_printable.bottom - m_printable.top - e) * m_dpiY * row));
}

void app_PageRenderer::Render(gfx_DeviceContext* dc) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // There is no view before AttachView or after DetachView, and nothing is drawn then.
    if (!m_view)
        return;
    // Moves the cursors to the page first; the page list read further down depends on it.
    const int page = PrepareCurrentPage();
    mat_Matrix2d pageMatrix;
    mat_Matrix2d device;
    app_Tiling tiling;
    ComputeTransforms(pageMatrix, device, tiling);
    if (m_printing) {
        // Printer pixels start at the printable area's corner; our printer devices address the
        // whole sheet.
        device = Translation(m_dpiX * m_printable.left, m_dpiY * m_printable.top) * device;
    }

    const bool multiPanel = IsMultiPanel();
    // The tile setting has two meanings: with panels it fills the free slots of a sheet, without
    // them it repeats the whole page across the sheet.
    const bool fill = multiPanel && m_settings.tile;
    app_Repeats repeats{0.0f, 0.0f, 1, 1};
    if (!multiPanel) {
        repeats = GetRepeatCounts(pageMatrix, tiling);
        if (!m_settings.tile)
            repeats.across = repeats.down = 1;
    }

    // A preview draws into its paint's device when it gives one, else into the window's.
    gfx_DeviceContext* windowDC = m_printing || dc ? nullptr : m_view->GetWindowDC();
    // Only a device taken from the window here is given back at the end; the caller's dc stays the
    // caller's.
    gfx_DeviceContext* target = windowDC ? windowDC : dc;
    m_renderedSlots = 0;
    if (!target) {
        if (windowDC)
            m_view->ReleaseWindowDC(windowDC);
        return;
    }
    {
        // The block makes sure that the render target, the proxy and the binding are gone before
        // the window's device is released.
        rta_rtGdiPlus renderTarget(target);
        rta_rtTransform proxy(&renderTarget);
        vcw_RenderTargetBinding binding(*m_view, m_cursors);
        if (!m_printing) {
            // The guides are drawn in inches of the covered area, so they need the device
            // transform alone, without the page's own.
            proxy.PushTransform(&device);
            DrawTileGuides(proxy, tiling);
            proxy.PopTransform();
        }
        if (m_settings.coloringBook)
            renderTarget.SetColorMode(rta_ColorMode::Outline);
        m_view->SetMirrorImage(m_settings.mirrorImage);
        // With 1 by 1, GetSlotsOnSheet gives one slot a sheet, so page 3 starts at item 3 and
        // draws just that one.
        const int facesAcross = multiPanel ? m_settings.facesAcross : 1;
        const int facesDown = multiPanel ? m_settings.facesDown : 1;

        int total = 0;
        std::vector<Point2<std::int32_t>> positions;
        for (int i = 0; i < repeats.across; ++i) {
            for (int j = 0; j < repeats.down; ++j) {
                prs_PersistentObjectIterator& list = m_cursors.GetPageIterator();
                mat_Matrix2d offset;
                GetRepeatOffset(offset, page, i, j, repeats, tiling);
                // Read from right to left: page onto the sheet, then to the place of this copy,
                // then to device pixels.
                const mat_Matrix2d f = device * offset * pageMatrix;
                // n is the index of the last printable item, or -1 for none, in which case the
                // slot count below is 0.
                const int n = GetPanelPositions(page, positions);
                const app_Slots slots =
                    GetSlotsOnSheet(list.GetCount(), facesDown, facesAcross, page, fill, n);
                if (slots.count > 0)
                    total += slots.count;
                list.MoveTo(static_cast<std::int16_t>(slots.first));
                // With n = 2 and 6 slots the items run 0, 1, 2, 0, 1, 2. The modulo has no zero
                // divisor, because the loop does not run when n is -1.
                for (int k = 0; k < slots.count; ++k) {
                    // A filled sheet repeats the items from the sheet's first.
                    if (k % (n + 1) == 0)
                        list.MoveTo(static_cast<std::int16_t>(slots.first));
                    if (list.IsDone())
                        break;
                    // Draws the crop marks and sets transform and clip for this item; the binding
                    // then draws the item itself, so the order of the two calls matters.
                    RenderItem(tiling, list, slots.first + n, proxy, f, positions, k + slots.base);
                    binding.RenderForPrint(renderTarget);
                    // Lifts the clip RenderItem set in a preview; otherwise the next item's crop
                    // marks, drawn before its own clip is set, would be cut.
                    target->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
                    list.Next();
                }
            }
        }
        m_renderedSlots = total;
        proxy.DetachTarget();
        renderTarget.EndDraw();
    }
    // Comes after the block above, when nothing draws into the device any more.
    if (windowDC)
        m_view->ReleaseWindowDC(windowDC);
}

void app_PageRenderer::RenderItem(const app_Tiling& tiling, prs_PersistentObjectIterator& list,
                                  int last, rta_RenderTarget& proxy, const mat_Matrix2d& f,
                                  const std::vector<Point2<std::int32_t>>& positions, int slot) {
    const prs_ObjectProxy object = list.GetCurrent();
    const mat_Matrix2d tile = GetTileOffset(tiling);
    // Marks are drawn for items with content, up to the last printable one, and before the preview
    // clip is set further down.
    if (m_settings.cropMarks && list.GetIndex() <= last && HasPrintableObjects(object))
        DrawPageCropMarks(proxy, tile * f, object, positions, slot);
    mat_Matrix2d panel;
    // The constructor leaves the page type in place only for multi-panel printing, so single pages
    // are not shifted. A slot beyond the known positions is drawn without a shift.
    if (m_unitType == guid_PageType && slot >= 0 && slot < static_cast<int>(positions.size()))
        panel = Translation(positions[slot].x, positions[slot].y);
    mat_Matrix2d units;
    m_view->GetUnitsToInchMatrix(units);
    // Document units -> inches on the sheet -> device pixels -> the part this sheet shows.
    m_view->SetWorldToViewCache(tile * f * units * panel);
    if (!m_printing) {
        // The clip is in window pixels, as FitToDevice left it, and limits the item to the
        // printable area of the shown sheet.
        const gfx_Region clip =
            gfx_Region::FromRect({static_cast<std::int32_t>(m_previewClip.left),
                                  static_cast<std::int32_t>(m_previewClip.top),
                                  static_cast<std::int32_t>(m_previewClip.right),
                                  static_cast<std::int32_t>(m_previewClip.bottom)});
        if (gfx_DeviceContext* dc = proxy.GetDC())
            dc->ExtSelectClipRegion(&clip, gfx_CombineMode::Copy);
    }
}

void app_PageRenderer::DrawPageCropMarks(rta_RenderTarget& proxy, const mat_Matrix2d& f,
                                         const prs_ObjectProxy& object,
                                         const std::vector<Point2<std::int32_t>>& positions,
                                         int slot) const {
    const double units = GetUnitsPerInch();
    mat_Matrix2d m = f;
    // The transform works in inches here, so positions are divided by the units per inch: at 1440
    // units, a position of 720 becomes 0.5.
    if (IsMultiPanel() && slot >= 0 && slot < static_cast<int>(positions.size()))
        m = m * Translation(positions[slot].x / units, positions[slot].y / units);
    // Zero to start with, so an object without a stored size has a defined rectangle.
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLongByProxy(object, pk_width, width);
    prs_GetLongByProxy(object, pk_height, height);
    proxy.PushTransform(&m);
    // The marks follow the object's own stored size, not the page size of the settings.
    DrawCropMarks(
        proxy, {0.0f, 0.0f, static_cast<float>(width / units), static_cast<float>(height / units)});
    proxy.PopTransform();
}

// --- printing a document ---

int app_PrintSheets(app_PageRenderer& renderer, prn_PrinterDevice& device,
                    const app_SheetRange& range) {
    renderer.AttachView(true, nullptr);
    // Has to come before the sheet count, which depends on sheet size, printable area and
    // resolution.
    renderer.SetPrinterDC(device.GetGeometry());
    const int sheets = renderer.GetSheetCount();
    std::vector<int> order;
    // Listed sheets count from 0. Numbers outside the document are dropped; the given order and
    // repeated sheets are kept.
    for (const int sheet : range.sheets)
        if (sheet >= 0 && sheet < sheets)
            order.push_back(sheet);
    // Tests the list as given, not what is left of it, so a list of nothing but invalid numbers
    // prints nothing and does not fall back to the range.
    if (range.sheets.empty()) {
        // The range counts from 1 and includes both ends: first 2 and last 3 add the indexes 1 and
        // 2. A last of 0 or less means up to the end.
        const int first = std::max(1, range.first);
        const int last = range.last <= 0 ? sheets : std::min(range.last, sheets);
        for (int sheet = first; sheet <= last; ++sheet)
            order.push_back(sheet - 1);
    }
    int printed = 0;
    for (const int sheet : order) {
        // A page that cannot be started or ended stops the job, and the result counts only the
        // sheets that were completed.
        if (!device.StartPage())
            break;
        renderer.SetCurrentIndex(sheet);
        renderer.Render(device.GetDC());
        // Every sheet is shown, also one that nothing falls on.
        if (!device.EndPage())
            break;
        ++printed;
    }
    // Also drops the view after a job that stopped early, so the renderer can be attached again.
    renderer.DetachView();
    return printed;
}

// Prints to a temporary file beside the target and renames it at the end, so a failed print leaves
// an existing target as it was. The result is empty on success and a message otherwise.
std::string app_PrintToFile(doc_DocDocument& document, doc_PrintSettings& settings,
                            const prn_Paper& paper, int dpi, const std::string& path,
                            app_PrintFormat format, const app_SheetRange& range) {
    const std::filesystem::path target(path);
    std::string temporary;
    os_RemoveStaleTemporaries(target);
    // Made exclusively beside the target and locked while it is written.
    const int fd = os_CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return "cannot write " + path + ": " + std::generic_category().message(errno);
    // A file printed over keeps its permissions (a private temporary stays private).
    os_TakeTargetMode(fd, target);
    std::error_code error;
    const auto fail = [&](const std::string& message) {
        // Deletes the temporary before closing the descriptor, so it stays locked until it has
        // gone.
        std::filesystem::remove(temporary, error);
        ::close(fd);
        return message;
    };
    try {
        auto device = prn_PrinterDevice::CreateFile(format == app_PrintFormat::Pdf
                                                        ? prn_PrinterDevice::Format::Pdf
                                                        : prn_PrinterDevice::Format::PostScript,
                                                    temporary, paper, dpi);
        int printed = 0;
        {
            // The renderer ends with this block, before the device is finished.
            app_PageRenderer renderer(&document, settings);
            printed = app_PrintSheets(renderer, *device, range);
        }
        // A document without pages or a range that matches no sheet ends here, and the target is
        // not replaced by an empty file.
        if (printed == 0)
            return fail("the project has no page to print");
        // The file has to be complete before it is renamed; an error reported this late still
        // removes the temporary.
        if (!device->Finish())
            return fail("cannot write " + path);
    } catch (const std::exception& e) {
        return fail(std::string("cannot print to ") + path + ": " + e.what());
    }
    // Replaces an existing target in one step. Both names lie in the same folder, so no copying
    // between file systems is needed.
    std::filesystem::rename(temporary, target, error);
    if (error)
        return fail("cannot write " + path + ": " + error.message());
    ::close(fd);
    return {};
}

prn_JobResult app_PrintToPrinter(doc_DocDocument& document, doc_PrintSettings& settings,
                                 const std::string& printer, const prn_Media& media, int dpi,
                                 int copies, const std::string& title,
                                 const app_SheetRange& range) {
    prn_JobResult result;
    std::error_code error;
    std::string name =
        (std::filesystem::temp_directory_path(error) / "qn-print-XXXXXX.pdf").string();
    // The 4 is the length of ".pdf", which has to stay at the end; the six X before it are
    // replaced in name. The file made here reserves the name, and app_PrintToFile later renames
    // its own output over it.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        result.error = "cannot make a temporary file for printing";
        return result;
    }
    ::close(fd);
    result.error =
        app_PrintToFile(document, settings, media.paper, dpi, name, app_PrintFormat::Pdf, range);
    // The job is sent only when the file was written; its result then replaces the empty one.
    // Otherwise the message from app_PrintToFile is returned.
    if (result.error.empty())
        result = prn_SendJob(printer, title, name, prn_JobFormat::Pdf, copies);
    // Removes the file after success and failure alike; the error code keeps a missing one from
    // throwing.
    std::filesystem::remove(name, error);
    return result;
}
