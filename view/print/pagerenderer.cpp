// The page renderer's geometry.
#include "view/print/pagerenderer.h"

#include "core/rta/rendertarget.h"
#include "document/doc/printsettings.h"
#include "platform/print/printerdevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    count = 1;
    covered = sheet;
    if (sheet <= 0.0f || page <= 0.0f)
        return;
    const bool partial = std::fmod(page, sheet) >= kFraction;
    const double k = partial ? std::ceil(page / sheet) : std::floor(page / sheet);
    if (k <= 1.0)
        return;
    const float overlap = (sheet - printable) + extra;
    if (sheet - overlap <= 0.0f)
        return;
    const double n = partial ? std::ceil((page - overlap) / (sheet - overlap))
                             : std::floor((page - overlap) / (sheet - overlap));
    count = std::max(1, static_cast<int>(n));
    covered = static_cast<float>(count * sheet - (count - 1) * overlap);
}

} // namespace

void app_PageRenderer::SetPrinterDC(const prn_PrinterGeometry& geometry) {
    if (geometry.dpiX <= 0 || geometry.dpiY <= 0)
        return;
    const auto inchesX = [&geometry](std::int32_t pixels) {
        return static_cast<float>(pixels) / static_cast<float>(geometry.dpiX);
    };
    const auto inchesY = [&geometry](std::int32_t pixels) {
        return static_cast<float>(pixels) / static_cast<float>(geometry.dpiY);
    };
    SetDpi(geometry.dpiX, geometry.dpiY);
    SetSheetSize(static_cast<double>(geometry.sheetWidth) / geometry.dpiX,
                 static_cast<double>(geometry.sheetHeight) / geometry.dpiY);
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
    m_startRow = std::max(row, 1);
    m_startColumn = std::max(column, 1);
}

void app_PageRenderer::GetPageTransform(mat_Matrix2d& out, const doc_RectF& page) const {
    mat_Matrix2d m;
    m.SetTranslation(-(page.left + page.right) / 2.0, -(page.top + page.bottom) / 2.0);
    const double zoom = m_settings.percentZoom * 0.01;
    m.SetScale(zoom, zoom);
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
    if (m_settings.fitToPage)
        return tiling;
    const float extra = m_settings.noOverlap ? 0.0f : kOverlap;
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
    if (m_settings.fitToPage && (tiling.width != std::fabs(rw) || tiling.height != std::fabs(rh)) &&
        rw != 0.0f && rh != 0.0f) {
        const float qw = printable.right - printable.left;
        const float qh = printable.bottom - printable.top;
        const double s = std::min(std::fabs(qw / rw), std::fabs(qh / rh));
        fit = Scale(s);
        r = MapCorners(fit, r);
        dx = (tiling.width - std::fabs(r.right - r.left)) / 2.0f;
        dy = (tiling.height - std::fabs(r.bottom - r.top)) / 2.0f;
    }
    const double tx = r.left < r.right ? -r.left + dx : tiling.width - r.left - dx;
    const double ty = r.top < r.bottom ? -r.top + dy : tiling.height - r.top - dy;
    out = Translation(tx, ty) * fit;
}

void app_PageRenderer::GetSheetTransform(mat_Matrix2d& out, const app_Tiling& tiling,
                                         const doc_RectF& previewTarget) const {
    mat_Matrix2d m = Translation(-tiling.width / 2.0, -tiling.height / 2.0);
    const int sheets = std::max(1, tiling.columns * tiling.rows);
    const int page = m_printing ? m_currentIndex / sheets : m_currentIndex;
    if (!m_printing && m_settings.landscape)
        m = Rotation(-kPi / 2) * m;
    else if (IsOddPage(page) && m_settings.landscape != m_settings.rotation)
        m = Rotation(-kPi) * m;
    const doc_RectF r = MapCorners(m, {0.0f, 0.0f, tiling.width, tiling.height});
    doc_RectF target = previewTarget;
    mat_Matrix2d toPrinter;
    if (m_printing) {
        target = {0.0f, 0.0f, static_cast<float>(m_dpiX * tiling.width),
                  static_cast<float>(m_dpiY * tiling.height)};
        toPrinter = Translation(-m_dpiX * m_printable.left, -m_dpiY * m_printable.top);
    }
    mat_Matrix2d fit;
    FitToDevice(fit, target, r);
    out = toPrinter * fit * m;
}

void app_PageRenderer::FitToDevice(mat_Matrix2d& out, const doc_RectF& target,
                                   const doc_RectF& r) const {
    const doc_RectF t = Normalised(target);
    const doc_RectF n = Normalised(r);
    const float rw = n.right - n.left;
    const float rh = n.bottom - n.top;
    if (rw <= 0.0f || rh <= 0.0f) {
        out = mat_Matrix2d();
        return;
    }
    double s = std::min((t.right - t.left) / rw, (t.bottom - t.top) / rh);
    if (!m_printing)
        s *= 0.95;
    const doc_RectF fitted = Normalised(MapCorners(Scale(s), n));
    const double ox = ((t.right - t.left) - (fitted.right - fitted.left)) / 2.0;
    const double oy = ((t.bottom - t.top) - (fitted.bottom - fitted.top)) / 2.0;
    out = Translation(t.left - fitted.left + ox, t.top - fitted.top + oy) * Scale(s);
}

app_Repeats app_PageRenderer::GetRepeatCounts(const mat_Matrix2d& page,
                                              const app_Tiling& tiling) const {
    const doc_RectF r = MapCorners(page, {0.0f, 0.0f, static_cast<float>(m_settings.pageWidth),
                                          static_cast<float>(m_settings.pageHeight)});
    app_Repeats repeats;
    repeats.width = r.right - r.left;
    repeats.height = r.bottom - r.top;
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
    double x = column * ew;
    double y = row * eh;
    if (IsOddPage(page)) {
        const bool landscape = m_settings.landscape;
        const bool rotation = m_settings.rotation;
        if (landscape != rotation) {
            y = tiling.height - (row + 1) * eh;
        } else if (landscape && rotation) {
            x = -tiling.width - (column + 1) * ew;
        } else {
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
    const int per = facesDown * facesAcross;
    const int items = std::min(n + 1, listCount);
    const int start = (m_startRow - 1) * facesAcross + (m_startColumn - 1);
    const int free = std::max(0, per - start);
    slots.base = page == 0 || fill ? start : 0;
    if (page != 0) {
        slots.first = per * page;
        slots.base += per * page;
    }
    slots.count = fill ? free : std::min(items, free);
    return slots;
}

int app_PageRenderer::GetMultiPanelPageCount(int items, int facesAcross, int facesDown) const {
    const int per = facesAcross * facesDown;
    if (per <= 0 || items <= 0)
        return 0;
    const int slots = items + (m_startRow - 1) * facesAcross + (m_startColumn - 1);
    return static_cast<int>(std::ceil(static_cast<double>(slots) / per));
}

void app_PageRenderer::DrawCropMarks(rta_RenderTarget& target, const doc_RectF& rect) {
    const doc_RectF r = Normalised(rect);
    target.SetPenWidth(kCropWidth);
    target.SetPenColor(kCropColor);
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
}
