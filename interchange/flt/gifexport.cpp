/*
 * Turns a project into an animated GIF, one frame for each page that has content. Save probes the
 * output path, then walks the pages twice through a view of its own: once for the largest page
 * size, which fixes one frame size for the whole animation, and once to draw. Each page is drawn
 * by flt_GraphicObjectExport, centred on a background-coloured frame and given the border. The
 * frames are encoded after the walk and written through flt_WriteReplacing.
 * flt_cmdExportDocumentAsGif fetches the exporter from the filter broker and turns a false result
 * into an exception.
 */
#include "interchange/flt/gifexport.h"

#include "interchange/flt/graphicexport.h"

#include "core/aim/addin.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/cui/pages.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr double kDpi = 96;

prs_ObjectProxy CurrentPage(vcw_ViewContextImpl& view) {
    doc_CursorManager* cursor = view.GetCursorManager();
    return cursor ? cursor->GetPageIterator().GetCurrent() : prs_ObjectProxy();
}

std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    // Starts at 0, a size that RenderPage and Save both refuse.
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

// Creates the file, replacing an old one, and removes it again: false when the path cannot be
// written at all.
bool ProbeOutputFile(const typ_String& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fclose(file);
    // The error_code overload keeps remove from throwing; a file that cannot be removed still
    // counts as writable.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path), ignored);
    return true;
}

imk_Color ColorOf(const typ_RGBA& color) {
    return {color.red, color.green, color.blue, color.alpha};
}

// Copies the picture centred onto the frame, cut at the frame's edges.
void PlaceCentred(const imk_Bitmap& picture, imk_Bitmap& frame) {
    // Both offsets turn negative when the picture is larger than the frame. A picture 100 wide on
    // a frame 90 wide gives left = -5, so first is 5 and last is 95: the middle 90 pixels are
    // copied.
    const std::int32_t left = (frame.Width() - picture.Width()) / 2;
    const std::int32_t top = (frame.Height() - picture.Height()) / 2;
    const auto from = picture.Pixels();
    const auto to = frame.Pixels();
    for (std::int32_t y = std::max(0, -top); y < picture.Height(); ++y) {
        const std::int32_t row = top + y;
        if (row >= frame.Height())
            break;
        const std::int32_t first = std::max(0, -left);
        const std::int32_t last = std::min(picture.Width(), frame.Width() - left);
        if (last <= first)
            continue;
        std::memcpy(&to[(std::size_t(row) * frame.Width() + left + first) * 4],
                    &from[(std::size_t(y) * picture.Width() + first) * 4],
                    std::size_t(last - first) * 4);
    }
}

// The border's band of its width, its outer edge from (1, 1) to (W - 2, H - 2).
void DrawBorder(imk_Bitmap& frame, const flt_ExportOptions& options) {
    const imk_Color color = ColorOf(options.borderColor);
    // With width and inset both 2, a frame 680 wide has right = 678: the band covers columns 1, 2,
    // 677 and 678, and the outermost columns 0 and 679 are left as they were.
    const std::int32_t right = frame.Width() - options.borderWidth;
    const std::int32_t bottom = frame.Height() - options.borderInset;
    for (std::int32_t y = 1; y <= bottom; ++y)
        for (std::int32_t x = 1; x <= right; ++x) {
            const bool edge = y < 1 + options.borderWidth || y > bottom - options.borderWidth ||
                              x < 1 + options.borderWidth || x > right - options.borderWidth;
            if (edge && x < frame.Width() && y < frame.Height())
                frame.SetPixel(x, y, color);
        }
}

} // namespace

const flt_ExportOptions& flt_ExportOptions::Instance() {
    static const flt_ExportOptions options;
    return options;
}

flt_ExportDocumentAsGif::flt_ExportDocumentAsGif()
    : flt_Filters(guid_ExportGif, "flt_ExportDocumentAsGif", "Animated GIF Document exporter") {}

std::unique_ptr<doc_DocDocument> flt_ExportDocumentAsGif::Create(const typ_GUID&) {
    return nullptr;
}

std::unique_ptr<doc_DocDocument> flt_ExportDocumentAsGif::CreateDefault() {
    return nullptr;
}

bool flt_ExportDocumentAsGif::IsPageEmpty(vcw_ViewContextImpl& view) {
    vcw_Selection found(&view);
    view.SelectObjectsByType("", found, false);
    return found.GetCount() == 0;
}

void flt_ExportDocumentAsGif::GetMaxPageSize(vcw_ViewContextImpl& view, float& width,
                                             float& height) {
    width = 0;
    height = 0;
    if (!cui_GoToFirstPage(view))
        return;
    do {
        // In a do loop continue goes to the condition, so an empty page is skipped and the walk
        // still moves on.
        if (IsPageEmpty(view))
            continue;
        const prs_ObjectProxy page = CurrentPage(view);
        // Width and height grow separately and may come from different pages: 100 x 200 and 300 x
        // 50 give 300 x 200.
        width = std::max(width, float(Long(page, pk_width)));
        height = std::max(height, float(Long(page, pk_height)));
    } while (cui_GoToNextPage(view));
}

void flt_ExportDocumentAsGif::GetFrameSize(float width, float height, std::int32_t& frameWidth,
                                           std::int32_t& frameHeight) {
    const flt_ExportOptions& options = flt_ExportOptions::Instance();
    // A square page takes the portrait setting. 1360 x 1000 gives f = 680 / 1360 = 0.5 and a frame
    // of 680 x 500; 600 x 780 gives f = 0.5 and 300 x 390. Save rules out a size of 0 before
    // calling, which would divide by zero here.
    const double n = width > height ? options.landscapeWidth : options.portraitHeight;
    const double f = n / std::max(width, height);
    frameWidth = static_cast<std::int32_t>(f * width);
    frameHeight = static_cast<std::int32_t>(f * height);
}

bool flt_ExportDocumentAsGif::RenderPage(vcw_ViewContextImpl& view, std::int32_t frameWidth,
                                         std::int32_t frameHeight, imk_Bitmap& frame) {
    const flt_ExportOptions& options = flt_ExportOptions::Instance();
    const prs_ObjectProxy page = CurrentPage(view);
    const double width = Long(page, pk_width);
    const double height = Long(page, pk_height);
    if (width <= 0 || height <= 0)
        return false;
    // The page fitted into the frame: pixels per document unit, as a factor of 96 dots per inch.
    const double perUnit = std::min(frameWidth / width, frameHeight / height);
    // The exporter multiplies its factor by 96 / units, so this cancels out to perUnit. At 1000
    // units per inch, 680 pixels for 8500 units are 0.08 per unit and a factor of about 0.833;
    // 0.096 times that is 0.08 again.
    const double factor = perUnit * view.GetDocumentUnits() / kDpi;
    const prs_ObjectProxy caption = flt_FindCaptionObject(page);
    imk_Bitmap picture;
    flt_GraphicObjectExport exporter;
    if (exporter.RenderPage(picture, page, view.GetDocumentUnits(), factor, factor,
                            prs_Resolve(caption) ? &caption : nullptr) != 0)
        return false;
    // The smaller ratio fills the frame in one direction, and the background shows in what is left
    // of the other.
    frame = imk_Bitmap(frameWidth, frameHeight, ColorOf(options.backgroundColor));
    PlaceCentred(picture, frame);
    // Drawn last, so that the border lies over the picture's edge.
    DrawBorder(frame, options);
    return true;
}

bool flt_ExportDocumentAsGif::Save(const typ_String& path, doc_DocDocument& document) {
    if (!ProbeOutputFile(path))
        return false;
    vcw_ViewContextImpl view(nullptr, nullptr, 0);
    doc_CommandController controller;
    view.SetDocument(&document);
    controller.Attach(view);
    view.SetCommandController(&controller);
    float width = 0, height = 0;
    GetMaxPageSize(view, width, height);
    if (width <= 0 || height <= 0)
        return false;
    std::int32_t frameWidth = 0, frameHeight = 0;
    GetFrameSize(width, height, frameWidth, frameHeight);

    controller.SetupCopyrightForOutput(true, document, doc_OutputKind::Export, nullptr, nullptr);
    std::vector<imk_Frame> frames;
    bool drawn = true;
    // Measuring the pages moved the view through the document, so the drawing starts again from
    // the first page.
    if (cui_GoToFirstPage(view)) {
        do {
            if (IsPageEmpty(view))
                continue;
            imk_Frame frame;
            // Every page with content counts: one that cannot be drawn fails the export.
            drawn = RenderPage(view, frameWidth, frameHeight, frame.bitmap);
            // GIF counts delays in hundredths of a second: 4000 milliseconds become 400.
            frame.delay = flt_ExportOptions::Instance().frameDelay / 10;
            frames.push_back(std::move(frame));
        } while (drawn && cui_GoToNextPage(view));
    }
    // A failed page ends the loop through drawn and not by a return, so this counterpart of the
    // call before the loop is still made.
    controller.SetupCopyrightForOutput(false, document, doc_OutputKind::Export, nullptr, nullptr);
    if (!drawn || frames.empty())
        return false;
    try {
        return flt_WriteReplacing(path, imk_EncodeAnimation(frames)) == flt_ExportResult::Done;
    } catch (const imk_Error&) {
        return false;
    }
}

flt_cmdExportDocumentAsGif::flt_cmdExportDocumentAsGif(const typ_String& name,
                                                       const typ_String& path,
                                                       doc_DocDocument& document)
    : cmd_AbstractCommand(name, cmd_CommandType::ctNoUndo), m_path(path), m_document(document) {}

void flt_cmdExportDocumentAsGif::Do() {
    aim_factorybase* broker = aim_addin::Instance().FindFactory(guid_FilterBroker.GetString());
    // The broker keeps the filter, so the pointer is not deleted here. A missing broker, an
    // unknown GUID and a filter of another class all end as null.
    auto* exporter =
        broker ? dynamic_cast<flt_ExportDocumentAsGif*>(broker->Create(guid_ExportGif.GetString()))
               : nullptr;
    if (!exporter || !exporter->Save(m_path, m_document))
        throw exc_Exception(1, "The project could not be exported as an animated GIF",
                            "flt_cmdExportDocumentAsGif::Do");
}
