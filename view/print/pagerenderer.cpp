// The page renderer's geometry.
#include "view/print/pagerenderer.h"

#include "core/rta/rendertarget.h"
#include "document/doc/printsettings.h"
#include "platform/print/printerdevice.h"

#include "view/vcw/objectrender.h"
#include "view/vcw/renderperformer.h"

#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "platform/gfx/cairodevice.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numbers>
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

app_PageDeviceSize app_PageRenderer::GetPageDeviceSize() const {
    const doc_RectF page{0.0f, 0.0f, static_cast<float>(m_settings.pageWidth),
                         static_cast<float>(m_settings.pageHeight)};
    mat_Matrix2d transform;
    GetPageTransform(transform, page);
    const doc_RectF r = MapCorners(transform, page);
    const Point2<float> extent{std::fabs(r.right - r.left), std::fabs(r.bottom - r.top)};
    const app_Tiling tiling =
        ComputeTiling(extent, {static_cast<float>(m_sheetWidth), static_cast<float>(m_sheetHeight)},
                      {m_printable.right - m_printable.left, m_printable.bottom - m_printable.top});
    return {static_cast<int>(m_dpiX * extent.x), static_cast<int>(m_dpiY * extent.y),
            tiling.columns * tiling.rows};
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
    target.StrokePath();
}

namespace {

// Pages and sheets onto one PDF or PostScript device.
class SheetPrinter {
public:
    SheetPrinter(doc_DocDocument& document, const doc_PrintSettings& settings,
                 const app_PageRenderer& renderer, gfx_CairoDevice& device, int dpi)
        : m_settings(settings), m_renderer(renderer), m_device(device), m_dpi(dpi) {
        std::int16_t units = 0;
        if (prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, units) && units > 0)
            m_units = units;
        m_cursors.AttachDocument(document);
    }
    ~SheetPrinter() { m_cursors.Reset(doc_CursorReason::Destroying, false); }
    SheetPrinter(const SheetPrinter&) = delete;
    SheetPrinter& operator=(const SheetPrinter&) = delete;

    // The number of sheets shown.
    int PrintAll() {
        const std::int16_t count = m_cursors.GetPageIterator().GetCount();
        for (std::int16_t i = 0; i < count; ++i)
            PrintPage(i);
        return m_sheets;
    }

    // Draws the page on the preview's device: its covered sheets fitted into target (device
    // pixels) as white paper. Answers the number of pages; an index outside them draws nothing.
    int PreviewPage(int index, const doc_RectF& target) {
        const std::int16_t count = m_cursors.GetPageIterator().GetCount();
        if (index < 0 || index >= count)
            return count;
        const std::optional<Placement> place = Place(static_cast<std::int16_t>(index));
        if (!place)
            return count;
        mat_Matrix2d device;
        m_renderer.GetSheetTransform(device, place->tiling, target);
        PaintPaper(device, place->tiling);
        for (int down = 0; down < place->repeats.down; ++down) {
            for (int across = 0; across < place->repeats.across; ++across) {
                mat_Matrix2d offset;
                if (place->repeats.across > 1 || place->repeats.down > 1)
                    m_renderer.GetRepeatOffset(offset, index, across, down, place->repeats,
                                               place->tiling);
                DrawPage(place->page, device, offset * place->placed, place->extent);
            }
        }
        return count;
    }

private:
    // One page laid out on its covered area, in inches.
    struct Placement {
        prs_ObjectProxy page;
        doc_RectF extent;
        mat_Matrix2d placed;
        app_Tiling tiling;
        app_Repeats repeats;
    };

    std::optional<Placement> Place(std::int16_t index) {
        m_cursors.GetPageIterator().MoveTo(index);
        m_cursors.Reset(doc_CursorReason::Moved, false);
        const prs_ObjectProxy page = m_cursors.GetPageIterator().GetCurrent();
        std::int32_t width = 0;
        std::int32_t height = 0;
        prs_GetLongByProxy(page, pk_width, width);
        prs_GetLongByProxy(page, pk_height, height);
        if (width <= 0 || height <= 0)
            return std::nullopt;
        const doc_RectF extent{0.0f, 0.0f, static_cast<float>(width) / m_units,
                               static_cast<float>(height) / m_units};
        mat_Matrix2d pageTransform;
        m_renderer.GetPageTransform(pageTransform, extent);
        doc_RectF r = MapCorners(pageTransform, extent);
        const Point2<float> sheet{static_cast<float>(m_renderer.GetSheetWidth()),
                                  static_cast<float>(m_renderer.GetSheetHeight())};
        const doc_RectF& printable = m_renderer.GetPrintableRect();
        const app_Tiling tiling = m_renderer.ComputeTiling(
            {std::fabs(r.right - r.left), std::fabs(r.bottom - r.top)}, sheet,
            {printable.right - printable.left, printable.bottom - printable.top});
        mat_Matrix2d fit;
        m_renderer.FitToSheet(fit, tiling, printable, r);
        const mat_Matrix2d placed = fit * pageTransform;

        // Repeats of a page smaller than a sheet.
        app_Repeats repeats;
        const bool single = tiling.columns == 1 && tiling.rows == 1;
        if (m_settings.tile && single && !m_settings.fitToPage) {
            repeats = m_renderer.GetRepeatCounts(pageTransform, tiling);
            repeats.across = std::max(repeats.across, 1);
            repeats.down = std::max(repeats.down, 1);
        }
        return Placement{page, extent, placed, tiling, repeats};
    }

    void PaintPaper(const mat_Matrix2d& device, const app_Tiling& tiling) {
        const doc_RectF sheet = Normalised(MapCorners(device, {0, 0, tiling.width, tiling.height}));
        const gfx_Pen pen = m_device.SelectPen({gfx_PenStyle::Null, 0, {}});
        const gfx_Brush brush = m_device.SelectBrush({});
        m_device.Rectangle({static_cast<std::int32_t>(sheet.left),
                            static_cast<std::int32_t>(sheet.top),
                            static_cast<std::int32_t>(sheet.right) + 1,
                            static_cast<std::int32_t>(sheet.bottom) + 1});
        m_device.SelectPen(pen);
        m_device.SelectBrush(brush);
    }

    void PrintPage(std::int16_t index) {
        const std::optional<Placement> place = Place(index);
        if (!place)
            return;
        const app_Tiling& tiling = place->tiling;
        const app_Repeats& repeats = place->repeats;
        const Point2<float> sheet{static_cast<float>(m_renderer.GetSheetWidth()),
                                  static_cast<float>(m_renderer.GetSheetHeight())};
        // Each further sheet of a tiled page starts one sheet less the overlap further on.
        const double stepX =
            tiling.columns > 1 ? (tiling.width - sheet.x) / (tiling.columns - 1) : 0.0;
        const double stepY = tiling.rows > 1 ? (tiling.height - sheet.y) / (tiling.rows - 1) : 0.0;
        for (int row = 0; row < tiling.rows; ++row) {
            for (int column = 0; column < tiling.columns; ++column) {
                ++m_sheets;
                const mat_Matrix2d toSheet =
                    Scale(m_dpi) * Translation(-column * stepX, -row * stepY);
                for (int down = 0; down < repeats.down; ++down) {
                    for (int across = 0; across < repeats.across; ++across) {
                        mat_Matrix2d offset;
                        if (repeats.across > 1 || repeats.down > 1)
                            m_renderer.GetRepeatOffset(offset, index, across, down, repeats,
                                                       tiling);
                        DrawPage(place->page, toSheet, offset * place->placed, place->extent);
                    }
                }
                // Every sheet is shown, also one that nothing falls on.
                m_device.ShowPage();
            }
        }
    }

    // toSheet: the covered area in inches onto this sheet's pixels; inches: the page's placement
    // on the covered area.
    void DrawPage(const prs_ObjectProxy& page, const mat_Matrix2d& toSheet,
                  const mat_Matrix2d& inches, const doc_RectF& extent) {
        const mat_Matrix2d view = toSheet * inches * Scale(1.0 / m_units);
        {
            rta_rtGdiPlus target(&m_device);
            vcw_GraphicObjectRender render(target, view, static_cast<std::int16_t>(m_dpi));
            render.SetMode(m_settings.coloringBook ? vcw_RenderMode::Canvas : vcw_RenderMode::Page);
            vcw_RenderPerformer performer;
            std::feclearexcept(FE_ALL_EXCEPT);
            performer.Render(page, render);
            target.EndDraw();
        }
        if (!m_settings.cropMarks)
            return;
        // Crop marks are given in inches; the proxy maps them onto the device's pixels.
        rta_rtGdiPlus target(&m_device);
        rta_rtTransform proxy(&target);
        proxy.PushTransform(&toSheet);
        app_PageRenderer::DrawCropMarks(proxy, Normalised(MapCorners(inches, extent)));
        proxy.PopTransform();
        target.EndDraw();
    }

    const doc_PrintSettings& m_settings;
    const app_PageRenderer& m_renderer;
    gfx_CairoDevice& m_device;
    doc_CursorManager m_cursors;
    int m_dpi;
    std::int16_t m_units = 300;
    int m_sheets = 0;
};

} // namespace

std::string app_PrintToFile(doc_DocDocument& document, const doc_PrintSettings& settings,
                            const prn_PrinterGeometry& geometry, const std::string& path,
                            app_PrintFormat format) {
    if (geometry.dpiX <= 0 || geometry.dpiX != geometry.dpiY || geometry.sheetWidth <= 0 ||
        geometry.sheetHeight <= 0)
        return "the printer geometry has no square resolution or no sheet";
    app_PageRenderer renderer(settings);
    renderer.SetPrinterDC(geometry);
    renderer.SetPrinting(true);
    const int dpi = geometry.dpiX;
    const std::filesystem::path target(path);
    const std::filesystem::path temporary =
        target.string() + ".part" + std::to_string(static_cast<long>(::getpid()));
    std::error_code error;
    const auto fail = [&](const std::string& message) {
        std::filesystem::remove(temporary, error);
        return message;
    };
    try {
        const double widthPoints = renderer.GetSheetWidth() * 72.0;
        const double heightPoints = renderer.GetSheetHeight() * 72.0;
        auto device =
            format == app_PrintFormat::Pdf
                ? gfx_CairoDevice::CreatePdf(temporary.string(), widthPoints, heightPoints, dpi)
                : gfx_CairoDevice::CreatePostScript(temporary.string(), widthPoints, heightPoints,
                                                    dpi);
        int sheets = 0;
        {
            SheetPrinter printer(document, settings, renderer, *device, dpi);
            sheets = printer.PrintAll();
        }
        if (sheets == 0)
            return fail("the project has no page to print");
        if (!device->Finish())
            return fail("cannot write " + path);
    } catch (const std::exception& e) {
        return fail(std::string("cannot print to ") + path + ": " + e.what());
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
        return fail("cannot write " + path + ": " + error.message());
    return {};
}

int app_RenderPreview(doc_DocDocument& document, const app_PageRenderer& renderer,
                      gfx_CairoDevice& device, int index, const doc_RectF& target) {
    SheetPrinter printer(document, renderer.GetSettings(), renderer, device,
                         device.GetDpiX() > 0 ? device.GetDpiX() : 96);
    return printer.PreviewPage(index, target);
}
