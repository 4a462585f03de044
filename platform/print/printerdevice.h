// A printer's page device: PDF or PostScript output (or images, for tests) with a printer's
// geometry in device pixels, drawn on through platform/gfx one sheet per page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

class gfx_CairoDevice;
class gfx_DeviceContext;

// A sheet of paper and the margins the printer cannot print on, in inches.
struct prn_Paper {
    double width = 8.5;
    double height = 11.0;
    double marginLeft = 0.25;
    double marginTop = 0.25;
    double marginRight = 0.25;
    double marginBottom = 0.25;
};

// What the printer reports, in device pixels.
struct prn_PrinterGeometry {
    std::int32_t dpiX = 0;
    std::int32_t dpiY = 0;
    std::int32_t sheetWidth = 0; // the physical sheet
    std::int32_t sheetHeight = 0;
    std::int32_t printableLeft = 0; // the printable area's offset on the sheet
    std::int32_t printableTop = 0;
    std::int32_t printableWidth = 0;
    std::int32_t printableHeight = 0;

    friend bool operator==(const prn_PrinterGeometry&, const prn_PrinterGeometry&) = default;
};

// The geometry of paper at dpi in device pixels. Throws std::invalid_argument for a sheet
// without area or a dpi below 1.
prn_PrinterGeometry prn_GetGeometry(const prn_Paper& paper, std::int32_t dpi);

// Owned by the print job. Device coordinates are sheet pixels with the origin at the sheet's
// top-left corner. Drawing happens between StartPage and EndPage.
class prn_PrinterDevice {
public:
    enum class Format { Pdf, PostScript };

    // Throws std::runtime_error when the file cannot be created, std::invalid_argument for a
    // sheet without area or a dpi below 1.
    static std::unique_ptr<prn_PrinterDevice> CreateFile(Format format, const std::string& path,
                                                         const prn_Paper& paper, std::int32_t dpi);
    // Each page becomes an image of the sheet at dpi, kept until the device goes.
    static std::unique_ptr<prn_PrinterDevice> CreateImages(const prn_Paper& paper,
                                                           std::int32_t dpi);
    ~prn_PrinterDevice();
    prn_PrinterDevice(const prn_PrinterDevice&) = delete;
    prn_PrinterDevice& operator=(const prn_PrinterDevice&) = delete;

    // False while a page is open or after Finish.
    bool StartPage();
    // Ends the open page; false when none is open.
    bool EndPage();
    // Ends an open page and completes the file; later pages are refused.
    bool Finish();

    // Clips drawing to a rectangle of sheet pixels, or removes the clip.
    void SetClip(const gfx_Rect& rect);
    void RemoveClip();

    const prn_PrinterGeometry& GetGeometry() const { return m_geometry; }
    // The open page's device; null while no page is open.
    gfx_DeviceContext* GetDC();
    int GetPageCount() const { return m_pages; }
    // The images of the finished pages (image devices only).
    const std::vector<std::unique_ptr<gfx_CairoDevice>>& GetPageImages() const { return m_images; }

private:
    prn_PrinterDevice(const prn_PrinterGeometry& geometry, std::unique_ptr<gfx_CairoDevice> file);

    prn_PrinterGeometry m_geometry;
    std::unique_ptr<gfx_CairoDevice> m_file; // the PDF or PostScript device; null for images
    std::vector<std::unique_ptr<gfx_CairoDevice>> m_images;
    std::unique_ptr<gfx_CairoDevice> m_page; // the open image page
    bool m_open = false;
    bool m_finished = false;
    int m_pages = 0;
};
