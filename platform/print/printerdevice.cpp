// The printer's page device over cairo's PDF, PostScript and image devices.
#include "platform/print/printerdevice.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/region.h"

#include <cmath>
#include <stdexcept>

namespace {

// Rounds to the nearest pixel, halves away from zero: 0.25 inch at 150 dpi is 37.5 and gives 38.
std::int32_t Pixels(double inches, std::int32_t dpi) {
    return static_cast<std::int32_t>(std::lround(inches * dpi));
}

} // namespace

// The default paper at 300 dpi gives a sheet of 2550 by 3300 pixels, margins of 75 and a printable
// area of 2400 by 3150.
prn_PrinterGeometry prn_GetGeometry(const prn_Paper& paper, std::int32_t dpi) {
    if (dpi < 1 || paper.width <= 0.0 || paper.height <= 0.0)
        throw std::invalid_argument("prn_PrinterDevice: a sheet needs an area and a resolution");
    prn_PrinterGeometry g;
    g.dpiX = g.dpiY = dpi;
    g.sheetWidth = Pixels(paper.width, dpi);
    g.sheetHeight = Pixels(paper.height, dpi);
    g.printableLeft = Pixels(paper.marginLeft, dpi);
    g.printableTop = Pixels(paper.marginTop, dpi);
    // Margins wider than the sheet leave a printable width of 0 rather than a negative one.
    g.printableWidth = std::max(0, g.sheetWidth - g.printableLeft - Pixels(paper.marginRight, dpi));
    g.printableHeight =
        std::max(0, g.sheetHeight - g.printableTop - Pixels(paper.marginBottom, dpi));
    return g;
}

std::unique_ptr<prn_PrinterDevice> prn_PrinterDevice::CreateFile(Format format,
                                                                 const std::string& path,
                                                                 const prn_Paper& paper,
                                                                 std::int32_t dpi) {
    // Comes first so that a bad sheet or dpi throws before a file is created.
    const auto geometry = prn_GetGeometry(paper, dpi);
    // The file devices are sized in points, 72 to the inch: 8.5 by 11 inches is 612 by 792.
    const double width = paper.width * 72.0;
    const double height = paper.height * 72.0;
    auto file = format == Format::Pdf ? gfx_CairoDevice::CreatePdf(path, width, height, dpi)
                                      : gfx_CairoDevice::CreatePostScript(path, width, height, dpi);
    return std::unique_ptr<prn_PrinterDevice>(new prn_PrinterDevice(geometry, std::move(file)));
}

std::unique_ptr<prn_PrinterDevice> prn_PrinterDevice::CreateImages(const prn_Paper& paper,
                                                                   std::int32_t dpi) {
    return std::unique_ptr<prn_PrinterDevice>(
        new prn_PrinterDevice(prn_GetGeometry(paper, dpi), nullptr));
}

prn_PrinterDevice::prn_PrinterDevice(const prn_PrinterGeometry& geometry,
                                     std::unique_ptr<gfx_CairoDevice> file)
    : m_geometry(geometry), m_file(std::move(file)) {}

prn_PrinterDevice::~prn_PrinterDevice() {
    // Completes the file when the owner has not; after an explicit Finish this does nothing.
    Finish();
}

bool prn_PrinterDevice::StartPage() {
    if (m_open || m_finished)
        return false;
    // Image devices need a new device for each page, while a file device serves all its pages with
    // the same one.
    if (!m_file) {
        m_page = gfx_CairoDevice::CreateImage(m_geometry.sheetWidth, m_geometry.sheetHeight,
                                              gfx_Technology::RasterPrinter, m_geometry.dpiX);
        // Paints the sheet white without an outline, then puts the default pen and brush back so
        // that the page's drawing does not inherit these.
        m_page->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {255, 255, 255}});
        m_page->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {255, 255, 255}});
        m_page->Rectangle({0, 0, m_geometry.sheetWidth, m_geometry.sheetHeight});
        m_page->SelectPen(gfx_Pen{});
        m_page->SelectBrush(gfx_Brush{});
    }
    m_open = true;
    return true;
}

bool prn_PrinterDevice::EndPage() {
    if (!m_open)
        return false;
    m_open = false;
    ++m_pages;
    // Must run before m_page is moved away. For a file the next page uses the same device, so a
    // clip left on would carry over to it.
    RemoveClip();
    if (m_file)
        return m_file->ShowPage();
    m_images.push_back(std::move(m_page));
    return true;
}

bool prn_PrinterDevice::Finish() {
    if (m_finished)
        return true;
    if (m_open)
        EndPage();
    m_finished = true;
    return m_file ? m_file->Finish() : true;
}

gfx_DeviceContext* prn_PrinterDevice::GetDC() {
    if (!m_open)
        return nullptr;
    return m_file ? m_file.get() : m_page.get();
}

void prn_PrinterDevice::SetClip(const gfx_Rect& rect) {
    // Without an open page there is no device and the call is ignored.
    if (auto* dc = GetDC()) {
        const auto region = gfx_Region::FromRect(rect);
        dc->ExtSelectClipRegion(&region, gfx_CombineMode::Copy);
    }
}

void prn_PrinterDevice::RemoveClip() {
    // Picks the device itself instead of asking GetDC, because EndPage calls this after clearing
    // m_open, when GetDC answers null.
    if (auto* dc = m_file ? static_cast<gfx_DeviceContext*>(m_file.get()) : m_page.get())
        dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
}
