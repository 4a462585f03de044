/*
 * Writes a print document to a temporary PDF and hands it to the printer as one job. StartDocument
 * creates the file and the device that draws into it, pages open and close on that device, and
 * EndDocument finishes, sends and removes the file, while AbortDocument and the destructor drop
 * it. Text is measured and drawn through the face of the selected font, so without one the extents
 * are zero and nothing is drawn. The selected font is held by pointer only and must outlive its
 * selection.
 */
#include "addressbook/printdevice.h"

#include "platform/fonts/face.h"
#include "platform/gfx/devicecontext.h"
#include "platform/os/codepage.h"
#include "platform/print/printers.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace {

class FaceFont : public ab_PrintFont {
public:
    explicit FaceFont(std::unique_ptr<fnt_Face> face) : m_face(std::move(face)) {}
    const fnt_Face& Face() const { return *m_face; }

private:
    std::unique_ptr<fnt_Face> m_face;
};

} // namespace

ab_PrinterPrintDevice::ab_PrinterPrintDevice(std::string printer, const prn_Paper& paper,
                                             std::int32_t dpi, std::string folder)
    : m_printer(std::move(printer)), m_paper(paper), m_dpi(dpi), m_folder(std::move(folder)),
      m_geometry(prn_GetGeometry(paper, dpi)) {}

ab_PrinterPrintDevice::~ab_PrinterPrintDevice() {
    AbortDocument();
}

bool ab_PrinterPrintDevice::StartDocument(const std::string& name) {
    // One document at a time: a second start is refused until the first is ended or aborted.
    if (m_device || m_folder.empty())
        return false;
    std::string path = (std::filesystem::path(m_folder) / "print-XXXXXX.pdf").string();
    // mkstemps replaces the six X in path and creates the file under that name; 4 is the length of
    // ".pdf". The descriptor is closed at once because the PDF device is given the path.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0)
        return false;
    ::close(fd);
    // Stored before the device is made, so that RemoveFile can delete the file if that throws.
    m_file = path;
    try {
        m_device = prn_PrinterDevice::CreateFile(prn_PrinterDevice::Format::Pdf, m_file, m_paper,
                                                 m_dpi);
    } catch (const std::exception&) {
        RemoveFile();
        return false;
    }
    m_title = name;
    return true;
}

bool ab_PrinterPrintDevice::StartPage() {
    return m_device && m_device->StartPage();
}

bool ab_PrinterPrintDevice::EndPage() {
    return m_device && m_device->EndPage();
}

bool ab_PrinterPrintDevice::EndDocument() {
    if (!m_device)
        return false;
    // Read now, as the device is gone before the count is needed.
    const int pages = m_device->GetPageCount();
    bool done = m_device->Finish();
    m_device.reset();
    // A document without pages is complete without a job.
    if (done && pages > 0) {
        const prn_JobResult job = prn_SendJob(m_printer, m_title, m_file, prn_JobFormat::Pdf, 1);
        m_jobId = job.id;
        // An id of 0 or less counts as a failed job.
        done = job.id > 0;
    }
    RemoveFile();
    return done;
}

void ab_PrinterPrintDevice::AbortDocument() {
    m_device.reset();
    RemoveFile();
}

// Can be called repeatedly: the name is cleared after the first removal. The error_code form keeps
// a failed removal from throwing, which matters because the destructor comes through here.
void ab_PrinterPrintDevice::RemoveFile() {
    if (m_file.empty())
        return;
    std::error_code error;
    std::filesystem::remove(m_file, error);
    m_file.clear();
}

std::unique_ptr<ab_PrintFont> ab_PrinterPrintDevice::CreateFont(const std::string& face,
                                                                std::int32_t height,
                                                                std::int32_t weight) {
    fnt_LogicalFont request;
    request.faceName = face;
    request.height = height;
    request.weight = weight;
    std::unique_ptr<fnt_Face> realised = fnt_Face::Create(request);
    // Null can be passed on to SelectFont, where it means no font.
    if (!realised)
        return nullptr;
    return std::make_unique<FaceFont>(std::move(realised));
}

const ab_PrintFont* ab_PrinterPrintDevice::SelectFont(const ab_PrintFont* font) {
    return std::exchange(m_font, font);
}

const fnt_Face* ab_PrinterPrintDevice::SelectedFace() const {
    // The cast gives null both for no font and for one that is not a FaceFont, so the callers have
    // one case to handle.
    const auto* font = dynamic_cast<const FaceFont*>(m_font);
    return font ? &font->Face() : nullptr;
}

bool ab_PrinterPrintDevice::GetTextMetrics(std::int32_t& height, std::int32_t& aveCharWidth) {
    const fnt_Face* face = SelectedFace();
    if (!face)
        return false;
    height = face->GetTextMetrics().height;
    aveCharWidth = face->GetTextMetrics().aveCharWidth;
    return true;
}

ab_TextSize ab_PrinterPrintDevice::GetTextExtent(std::string_view text) {
    const fnt_Face* face = SelectedFace();
    if (!face)
        return {};
    const fnt_Extent extent = face->GetTextExtent(os_Utf8ToUtf16(text));
    return {extent.width, extent.height};
}

// y is the top of the text's cell, while outlines are placed by their baseline, so the ascent is
// added: printableTop 100, y 150 and ascent 70 put the baseline at 320.
void ab_PrinterPrintDevice::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    const fnt_Face* face = SelectedFace();
    gfx_DeviceContext* dc = m_device ? m_device->GetDC() : nullptr;
    if (!face || !dc || text.empty())
        return;
    // The device addresses the whole sheet: the printable area starts at its offset.
    const gfx_Point baseline{m_geometry.printableLeft + x,
                             m_geometry.printableTop + y + face->GetTextMetrics().ascent};
    const fnt_Outline outline =
        face->GetStringOutline(os_Utf8ToUtf16(text), baseline, {}, 0, fnt_Curves::Bezier);
    // The saved state brings back the pen, brush and fill mode afterwards. The null pen leaves the
    // letters unstroked, so they get no thicker than their outline.
    dc->SaveDC();
    dc->SelectPen({gfx_PenStyle::Null, 0, {0, 0, 0}});
    dc->SelectBrush({gfx_BrushStyle::Solid, {0, 0, 0}, gfx_HatchStyle::Horizontal});
    dc->SetPolyFillMode(gfx_FillMode::Winding);
    dc->BeginPath();
    gfx_AddPathToDevice(*dc, outline.path);
    dc->EndPath();
    dc->FillPath();
    dc->RestoreDC(-1);
}
