// The project as an animated GIF greeting: every page with content drawn at one frame size,
// framed by a thin border, one frame after the other.
#pragma once

#include <cstdint>
#include <memory>

#include "core/cmd/command.h"
#include "core/typ/rgba.h"
#include "core/typ/string.h"
#include "document/flt/filters.h"

class doc_DocDocument;
class imk_Bitmap;
class vcw_ViewContextImpl;

// The export's fixed settings, one record for the process.
struct flt_ExportOptions {
    int landscapeWidth = 680; // frame width in pixels of a project wider than high
    int portraitHeight = 390; // frame height of any other
    int frameDelay = 4000;    // milliseconds a frame stands
    int extendedSaveValue = 0;
    bool useExtendedSave = true;
    typ_RGBA backgroundColor{255, 255, 255, 255};
    typ_RGBA borderColor{0, 0, 0, 255};
    int borderWidth = 2;
    int borderInset = 2;

    static const flt_ExportOptions& Instance();
};

// The exporter the filter broker makes under guid_ExportGif. It holds no state; its filter
// operations other than Save answer empty.
class flt_ExportDocumentAsGif : public flt_Filters {
public:
    flt_ExportDocumentAsGif();

    std::unique_ptr<doc_DocDocument> Create(const typ_GUID& creationTemplate) override;
    std::unique_ptr<doc_DocDocument> CreateDefault() override;
    // Writes the file beside the path and renames it over it; an old file at the path goes even
    // when nothing can be written. False when no page has content or writing fails.
    bool Save(const typ_String& path, doc_DocDocument& document) override;

    // The largest width and height of the pages that hold something; 0 without such a page.
    static void GetMaxPageSize(vcw_ViewContextImpl& view, float& width, float& height);
    // The frame of a page of the largest size: 680 pixels wide for a landscape project, else
    // 390 high.
    static void GetFrameSize(float width, float height, std::int32_t& frameWidth,
                             std::int32_t& frameHeight);
    static bool IsPageEmpty(vcw_ViewContextImpl& view);
    // The view's current page fitted into the frame on the background, with the border and the
    // caption; false when the page cannot be drawn.
    static bool RenderPage(vcw_ViewContextImpl& view, std::int32_t frameWidth,
                           std::int32_t frameHeight, imk_Bitmap& frame);
};

// Sends the project through the exporter (not undoable). Do throws exc_Exception when the
// exporter is missing or nothing was written, so that the caller can tell the user.
class flt_cmdExportDocumentAsGif : public cmd_AbstractCommand {
public:
    // The document outlives the command.
    flt_cmdExportDocumentAsGif(const typ_String& name, const typ_String& path,
                               doc_DocDocument& document);

    void Undo() override {}
    void Do() override;

private:
    typ_String m_path;
    doc_DocDocument& m_document;
};
