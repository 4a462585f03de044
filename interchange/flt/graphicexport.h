// Graphic export: document objects, or one page, drawn into a bitmap or a metafile and written to
// a file or handed to the caller; and the command that exports the view's selection.
#pragma once

#include "core/cmd/command.h"
#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class gfx_DeviceContext;
class imk_Bitmap;
class rta_RenderTarget;
class vcw_ViewContext;

// Result codes of the operations below.
enum class flt_ExportResult : int {
    Done = 0,
    EncoderFailed = 1, // the metafile or the encoder refused the picture or its depth
    WriteFailed = 3,   // the file could not be created or written
    Failed = 4,        // no picture (no objects, too large) or anything else went wrong
};

// The page's caption object: a face's reserved first child, or that of the first face of a
// canvas that has one; empty otherwise.
prs_ObjectProxy flt_FindCaptionObject(const prs_ObjectProxy& page);

// Writes the bytes beside the target under a fresh name and renames them over it once whole, so
// that a failure leaves an old file as it was; WriteFailed when that cannot be done.
flt_ExportResult flt_WriteReplacing(const typ_String& path, const std::vector<std::uint8_t>& bytes);

// Made on the stack by each caller for one operation. The picture has the device's resolution
// of 96 dots per inch: document units map to pixels by 96 / units per inch.
class flt_GraphicObjectExport {
public:
    flt_GraphicObjectExport() = default;
    virtual ~flt_GraphicObjectExport() = default;
    flt_GraphicObjectExport(const flt_GraphicObjectExport&) = delete;
    flt_GraphicObjectExport& operator=(const flt_GraphicObjectExport&) = delete;

    // Exports the view's selection to the file in the format of the code (flt_ExportFormatTable)
    // at that depth; the quality factor is the kit's (2 best, 255 smallest). The file is written
    // beside the target and renamed over it, so a failed export leaves an old file as it was.
    virtual int Save(const typ_String& path, vcw_ViewContext& view, int formatCode,
                     int bitsPerPixel, int qualityFactor);
    // The enhanced metafile of the objects, in memory, and its size in pixels.
    virtual int RenderToMetafile(std::vector<std::uint8_t>& metafile,
                                 prs_PersistentObjectIterator& objects, std::int16_t units,
                                 std::int32_t& width, std::int32_t& height);
    // The picture of the objects as a bitmap of 32 bits per pixel, and its size.
    virtual int RenderToBitmap(imk_Bitmap& bitmap, prs_PersistentObjectIterator& objects,
                               std::int16_t units, std::int32_t& width, std::int32_t& height);
    // The page scaled by the factors on white, with its caption object (the page's reserved
    // first child, or null) drawn once at the bottom when it is visible.
    virtual int RenderPage(imk_Bitmap& bitmap, const prs_ObjectProxy& page, std::int16_t units,
                           double xFactor, double yFactor, const prs_ObjectProxy* caption);

    // Save's work on any set of objects.
    int SaveObjects(const typ_String& path, prs_PersistentObjectIterator& objects,
                    std::int16_t units, int formatCode, int bitsPerPixel, int qualityFactor);

    // The pixel box of the objects' placements under the transform: left, top, width and height
    // (max - min + 1). Objects without a placement are skipped; false when none has one.
    static bool ComputeBounds(prs_PersistentObjectIterator& objects, const mat_Matrix2d& transform,
                              std::int32_t& left, std::int32_t& top, std::int32_t& width,
                              std::int32_t& height);

protected:
    // Draws the selected objects in the document's stacking order, shifted so that origin lands
    // on (0, 0); nothing when the first is no site, group or raster site.
    void RenderInZOrder(prs_PersistentObjectIterator& objects, mat_Matrix2d& transform,
                        Point2<std::int32_t> origin, rta_RenderTarget& target, std::int16_t units);
    void RenderObject(const prs_ObjectProxy& object, mat_Matrix2d& transform,
                      Point2<std::int32_t> origin, rta_RenderTarget& target, std::int16_t units);
    // The caption's text in its font, one line at the bottom of the rectangle (0, 0, width,
    // height); alignment 1 left, 3 centred, else right.
    void DrawPageCaption(gfx_DeviceContext& dc, const prs_ObjectProxy& caption,
                         std::int32_t width, std::int32_t height);

private:
    // The objects drawn on a metafile or an image device the size of their box, with the box's
    // corner at the device's origin; null, with the result set, when there is no box or an image
    // of it would be too large.
    std::unique_ptr<gfx_DeviceContext> RenderSelection(prs_PersistentObjectIterator& objects,
                                                       std::int16_t units, bool metafile,
                                                       std::int32_t& width, std::int32_t& height);

    int m_result = 0;
};

// Exports the view's selection (type 0: changes nothing). Do throws exc_Exception when the export
// fails, so that the command controller reports it. The view context outlives the command.
class flt_cmdExportGraphic : public cmd_AbstractCommand {
public:
    flt_cmdExportGraphic(const typ_String& name, const typ_String& path, vcw_ViewContext& view,
                         std::int32_t formatCode, std::int32_t bitsPerPixel,
                         std::int32_t qualityFactor);

    void Do() override;

private:
    typ_String m_path;
    vcw_ViewContext& m_view;
    std::int32_t m_formatCode;
    std::int32_t m_bitsPerPixel;
    std::int32_t m_qualityFactor;
};
