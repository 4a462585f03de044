// What printing the address book draws on: a document of pages in device pixels with fonts by
// face, height and weight, and the real device, which draws each page as a PDF sheet with the
// printer's geometry and sends the finished file to the printer as one job.
#pragma once

#include "platform/print/printerdevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class fnt_Face;

// A font made by a device; selected into the device that made it.
class ab_PrintFont {
public:
    virtual ~ab_PrintFont() = default;
};

struct ab_TextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Coordinates are device pixels with the origin at the printable area's top-left corner. Texts
// are UTF-8.
class ab_PrintDevice {
public:
    virtual ~ab_PrintDevice() = default;

    virtual bool StartDocument(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // Completes the document; false when it could not be written or sent.
    virtual bool EndDocument() = 0;
    // Drops the document: nothing is sent.
    virtual void AbortDocument() = 0;

    virtual std::int32_t GetDpiY() const = 0;
    virtual std::int32_t GetPrintableWidth() const = 0;
    virtual std::int32_t GetPrintableHeight() const = 0;

    // Null when no face answers the request; face is Windows-1252. height < 0 asks for an em
    // height of -height.
    virtual std::unique_ptr<ab_PrintFont> CreateFont(const std::string& face,
                                                     std::int32_t height, std::int32_t weight) = 0;
    // Selects a font (null selects none); answers the one selected before.
    virtual const ab_PrintFont* SelectFont(const ab_PrintFont* font) = 0;
    // The selected font's character height and average character width; false when there
    // are none to read.
    virtual bool GetTextMetrics(std::int32_t& height, std::int32_t& aveCharWidth) = 0;
    virtual ab_TextSize GetTextExtent(std::string_view text) = 0;
    // Draws text in the selected font with its cell's top-left corner at (x, y).
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
};

// A printer of the scheduler with the paper it prints on.
class ab_PrinterPrintDevice : public ab_PrintDevice {
public:
    // The document is written in folder (a private one) at dpi.
    ab_PrinterPrintDevice(std::string printer, const prn_Paper& paper, std::int32_t dpi,
                          std::string folder);
    ~ab_PrinterPrintDevice() override;

    bool StartDocument(const std::string& name) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDocument() override;
    void AbortDocument() override;

    std::int32_t GetDpiY() const override { return m_geometry.dpiY; }
    std::int32_t GetPrintableWidth() const override { return m_geometry.printableWidth; }
    std::int32_t GetPrintableHeight() const override { return m_geometry.printableHeight; }

    std::unique_ptr<ab_PrintFont> CreateFont(const std::string& face, std::int32_t height,
                                             std::int32_t weight) override;
    const ab_PrintFont* SelectFont(const ab_PrintFont* font) override;
    bool GetTextMetrics(std::int32_t& height, std::int32_t& aveCharWidth) override;
    ab_TextSize GetTextExtent(std::string_view text) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

    // The job the finished document became; 0 before.
    int GetJobId() const { return m_jobId; }

private:
    const fnt_Face* SelectedFace() const;
    void RemoveFile();

    std::string m_printer;
    prn_Paper m_paper;
    std::int32_t m_dpi;
    std::string m_folder;
    prn_PrinterGeometry m_geometry;
    std::string m_title;
    std::string m_file; // the document being written; empty when there is none
    std::unique_ptr<prn_PrinterDevice> m_device;
    const ab_PrintFont* m_font = nullptr;
    int m_jobId = 0;
};
