/*
 * Draws selected objects or a whole page into a device and delivers the result as a file, metafile
 * bytes or a bitmap. Save passes the view's selection to SaveObjects, which settles the encoder,
 * lets RenderSelection measure and draw, encodes the device and writes the bytes. RenderToMetafile
 * and RenderToBitmap use the same drawing but hand the picture back, while RenderPage sizes the
 * picture by the page and adds the caption itself. The methods share m_result: each entry point
 * resets it to 0, a failing step stores its code there, and exceptions become codes too.
 */
#include "interchange/flt/graphicexport.h"

#include "interchange/flt/exportformat.h"

#include "document/doc/treehelpers.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/objectrender.h"
#include "view/vcw/placement.h"
#include "view/vcw/renderperformer.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/rta/gditarget.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/fonts/face.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/metafiledevice.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/os/codepage.h"
#include "platform/storage/compoundfile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

constexpr int kDpi = 96; // the screen's resolution, which the pictures take

constexpr int Code(flt_ExportResult result) { return static_cast<int>(result); }

mat_Matrix2d ScaleFor(std::int16_t units, double xFactor, double yFactor) {
    mat_Matrix2d transform;
    // The document unit is given as units per inch; max keeps a zero or negative count from
    // dividing by zero or mirroring the picture. With 1000 units and factor 1 the scale is 0.096,
    // so 5000 units become 480 pixels.
    const double perUnit = static_cast<double>(kDpi) / std::max<std::int16_t>(units, 1);
    transform.SetScale(perUnit * xFactor, perUnit * yFactor);
    return transform;
}

// Applies the whole matrix, translation included. Positions and sizes come out right only while
// the translation is zero, which is why RenderObject clears it after each object.
Point2<double> Through(const mat_Matrix2d& transform, double x, double y) {
    Point2<double> point[] = {{x, y}};
    transform.Apply(std::span<Point2<double>>(point));
    return point[0];
}

// Toward zero, held inside the 32-bit range. A value within a hair of a whole number counts as
// that number: scales such as 96 / 10000 are inexact in binary, and 5000 units must give pixel 48,
// not 47.
std::int32_t Truncate(double value) {
    // The negated comparisons matter: NaN fails every comparison and so ends here, not in the cast
    // below, which is undefined for values outside the range. In range, 47.9999 gives 48, 47.6
    // gives 47 and -3.7 gives -3.
    if (!(value > INT32_MIN))
        return INT32_MIN;
    if (!(value < INT32_MAX))
        return INT32_MAX;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 1e-3)
        return static_cast<std::int32_t>(nearest);
    return static_cast<std::int32_t>(value);
}

Point2<double> PositionThrough(const mat_Matrix2d& transform, const prs_ObjectProxy& object) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    prs_GetLongByProxy(object, pk_xpos, x);
    prs_GetLongByProxy(object, pk_ypos, y);
    return Through(transform, x, y);
}

bool IsDrawnType(const typ_GUID& type) {
    return type == guid_ItemType || type == guid_PlacementType ||
           type == guid_RasterPlacementType;
}

// Raster pictures are bounded by the imaging layer's limit and by what the device can hold.
bool FitsRaster(std::int32_t width, std::int32_t height) {
    const imk_Size limit = imk_GetSizeLimit();
    return width >= 1 && height >= 1 && width <= limit.width && height <= limit.height &&
           width <= 32767 && height <= 32767;
}

imk_Bitmap ToBitmap(const gfx_CairoDevice& dc) {
    imk_Bitmap bitmap(dc.GetWidth(), dc.GetHeight());
    const std::vector<std::uint8_t> rgba = dc.ReadRgba();
    const auto pixels = bitmap.Pixels();
    // The smaller of the two sizes bounds the copy, so neither buffer is overrun if they differ.
    std::copy_n(rgba.begin(), std::min(rgba.size(), pixels.size()), pixels.begin());
    return bitmap;
}


// Hides an object's "visible" while it lives, then gives the remembered value back.
class HiddenWhileDrawn {
public:
    // Without an object the guard does nothing and WasVisible answers false. It keeps only the
    // pointer, so the proxy has to outlive it.
    explicit HiddenWhileDrawn(const prs_ObjectProxy* object) : m_object(object) {
        if (!m_object)
            return;
        prs_GetBoolByProxy(*m_object, pk_visible, m_visible);
        prs_SetBoolByProxy(*m_object, pk_visible, false);
    }
    ~HiddenWhileDrawn() {
        if (m_object)
            prs_SetBoolByProxy(*m_object, pk_visible, m_visible);
    }
    // A copy would write the remembered value back a second time, possibly while the object should
    // still be hidden.
    HiddenWhileDrawn(const HiddenWhileDrawn&) = delete;
    HiddenWhileDrawn& operator=(const HiddenWhileDrawn&) = delete;
    bool WasVisible() const { return m_visible; }

private:
    const prs_ObjectProxy* m_object;
    bool m_visible = false;
};

// An unresolvable object gives an empty proxy, so calls can be nested and only the last result
// needs a test.
prs_ObjectProxy FirstChild(const prs_ObjectProxy& object) {
    const auto resolved = prs_Resolve(object);
    return resolved ? resolved->GetChildren().GetCurrent() : prs_ObjectProxy();
}

} // namespace

// A page answers with its reserved first child, which is not tested here, so callers resolve it
// themselves. A document answers with the first such child among its own children that does
// resolve. Any other type has no caption.
prs_ObjectProxy flt_FindCaptionObject(const prs_ObjectProxy& page) {
    const auto object = prs_Resolve(page);
    if (!object)
        return {};
    if (object->GetTypeID() == guid_PageType)
        return doc_GetReservedFirstChild(page);
    if (object->GetTypeID() == guid_DocumentType)
        for (const prs_ObjectProxy& face : prs_GetChildHandles(page))
            if (const prs_ObjectProxy caption = doc_GetReservedFirstChild(face);
                prs_Resolve(caption))
                return caption;
    return {};
}

flt_ExportResult flt_WriteReplacing(const typ_String& path, const std::vector<std::uint8_t>& bytes) {
    auto replacement = storage_ReplacementFile::Begin(std::filesystem::path(path));
    if (!replacement.object)
        return flt_ExportResult::WriteFailed;
    std::FILE* file = replacement.object->GetFile();
    // Finish comes after the length test, and || stops at a short write, so incomplete bytes are
    // never put in place of the old file.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        storage_Failed(replacement.object->Finish()))
        return flt_ExportResult::WriteFailed;
    return flt_ExportResult::Done;
}

// The handler here covers reading the selection and the document units; SaveObjects catches what
// goes wrong in drawing and writing.
int flt_GraphicObjectExport::Save(const typ_String& path, vcw_ViewContext& view, int formatCode,
                                  int bitsPerPixel, int qualityFactor) {
    m_result = 0;
    try {
        prs_PersistentObjectIterator objects;
        view.GetSelection().GetIterator(objects);
        return SaveObjects(path, objects, view.GetDocumentUnits(), formatCode, bitsPerPixel,
                           qualityFactor);
    } catch (...) {
        return m_result = Code(flt_ExportResult::Failed);
    }
}

int flt_GraphicObjectExport::SaveObjects(const typ_String& path,
                                         prs_PersistentObjectIterator& objects,
                                         std::int16_t units, int formatCode, int bitsPerPixel,
                                         int qualityFactor) {
    m_result = 0;
    try {
        const bool metafile =
            formatCode == flt_kEnhancedMetafileCode || formatCode == flt_kWindowsMetafileCode;
        const auto encoder = flt_EncoderFor(formatCode, bitsPerPixel, qualityFactor);
        // Tested before anything is drawn, so a code without an encoder costs no rendering and
        // leaves the file at the path alone.
        if (!metafile && !encoder)
            return m_result = Code(flt_ExportResult::EncoderFailed);
        std::int32_t width = 0, height = 0;
        const auto dc = RenderSelection(objects, units, metafile, width, height);
        // RenderSelection has already stored the reason in m_result whenever it returns null.
        if (!dc)
            return m_result;
        std::vector<std::uint8_t> bytes;
        try {
            // The casts rely on RenderSelection making a gfx_MetafileDevice exactly when metafile
            // is true and a gfx_CairoDevice otherwise; the two choices must stay in step. All
            // bytes are complete in memory before the file is touched, so a failed encoding leaves
            // an existing file as it was.
            if (formatCode == flt_kEnhancedMetafileCode)
                bytes = static_cast<gfx_MetafileDevice&>(*dc).GetEnhancedMetafile();
            else if (metafile)
                bytes = static_cast<gfx_MetafileDevice&>(*dc).GetWindowsMetafile();
            else
                bytes = imk_Encode(ToBitmap(static_cast<gfx_CairoDevice&>(*dc)), *encoder);
        } catch (const imk_Error&) {
            return m_result = Code(flt_ExportResult::EncoderFailed);
        }
        m_result = Code(flt_WriteReplacing(path, bytes));
    } catch (...) {
        m_result = Code(flt_ExportResult::Failed);
    }
    return m_result;
}

// On failure the caller's vector keeps its old content, but width and height may already hold the
// measured size, since the bounds are computed before the device is made.
int flt_GraphicObjectExport::RenderToMetafile(std::vector<std::uint8_t>& metafile,
                                              prs_PersistentObjectIterator& objects,
                                              std::int16_t units, std::int32_t& width,
                                              std::int32_t& height) {
    m_result = 0;
    try {
        if (const auto dc = RenderSelection(objects, units, true, width, height))
            metafile = static_cast<gfx_MetafileDevice&>(*dc).GetEnhancedMetafile();
    } catch (...) {
        m_result = Code(flt_ExportResult::Failed);
    }
    return m_result;
}

int flt_GraphicObjectExport::RenderToBitmap(imk_Bitmap& bitmap,
                                            prs_PersistentObjectIterator& objects,
                                            std::int16_t units, std::int32_t& width,
                                            std::int32_t& height) {
    m_result = 0;
    try {
        // A null device needs no branch of its own: the bitmap stays as it was and m_result
        // already carries the code.
        if (const auto dc = RenderSelection(objects, units, false, width, height))
            bitmap = ToBitmap(static_cast<gfx_CairoDevice&>(*dc));
    } catch (...) {
        m_result = Code(flt_ExportResult::Failed);
    }
    return m_result;
}

std::unique_ptr<gfx_DeviceContext>
flt_GraphicObjectExport::RenderSelection(prs_PersistentObjectIterator& objects,
                                         std::int16_t units, bool metafile, std::int32_t& width,
                                         std::int32_t& height) {
    mat_Matrix2d transform = ScaleFor(units, 1.0, 1.0);
    std::int32_t left = 0, top = 0;
    // Measuring comes first because the device needs its size, and left and top become the origin
    // that moves the selection to the picture's corner. The raster limit is not applied to
    // metafiles, whose device reports an impossible size by an exception.
    if (!ComputeBounds(objects, transform, left, top, width, height) ||
        (!metafile && !FitsRaster(width, height))) {
        m_result = Code(flt_ExportResult::Failed);
        return nullptr;
    }
    std::unique_ptr<gfx_DeviceContext> dc;
    if (metafile) {
        try {
            dc = std::make_unique<gfx_MetafileDevice>(width, height, kDpi);
        } catch (const std::invalid_argument&) {
            m_result = Code(flt_ExportResult::EncoderFailed); // no metafile device of that size
            return nullptr;
        }
    } else {
        dc = gfx_CairoDevice::CreateImage(width, height, gfx_Technology::RasterDisplay, kDpi);
    }
    const gfx_Region clip = gfx_Region::FromRect({0, 0, width, height});
    dc->ExtSelectClipRegion(&clip, gfx_CombineMode::Copy);
    // The target draws through a plain pointer while dc keeps the ownership. EndDraw comes before
    // the device is handed on, because the callers read its content at once.
    rta_rtGDI target(dc.get());
    RenderInZOrder(objects, transform, {left, top}, target, units);
    target.EndDraw();
    return dc;
}

int flt_GraphicObjectExport::RenderPage(imk_Bitmap& bitmap, const prs_ObjectProxy& page,
                                        std::int16_t units, double xFactor, double yFactor,
                                        const prs_ObjectProxy* caption) {
    m_result = 0;
    try {
        mat_Matrix2d transform = ScaleFor(units, xFactor, yFactor);
        std::int32_t pageWidth = 0, pageHeight = 0;
        prs_GetLongByProxy(page, pk_width, pageWidth);
        prs_GetLongByProxy(page, pk_height, pageHeight);
        // The picture takes its size from the page and not from what lies on it. A page 8500 units
        // wide at 1000 units per inch and factor 0.5 gives 8500 * 0.048 = 408 pixels.
        const Point2<double> size = Through(transform, pageWidth, pageHeight);
        const std::int32_t width = Truncate(size.x);
        const std::int32_t height = Truncate(size.y);
        // A page or factor so small that a side truncates to 0 pixels is refused here as well.
        if (!FitsRaster(width, height))
            return m_result = Code(flt_ExportResult::Failed);
        const auto dc =
            gfx_CairoDevice::CreateImage(width, height, gfx_Technology::RasterDisplay, kDpi);
        {
            // Hiding changes the document itself. The block's end restores the property, and so
            // does an exception thrown while drawing, because the destructor runs in both cases.
            const HiddenWhileDrawn hidden(caption);
            rta_rtGDI target(dc.get());
            RenderObject(page, transform, {0, 0}, target, units);
            target.EndDraw();
            // Drawn once over the page, which the page's own walk left without it.
            if (caption && hidden.WasVisible())
                DrawPageCaption(*dc, *caption, width, height);
        }
        bitmap = ToBitmap(*dc);
    } catch (...) {
        m_result = Code(flt_ExportResult::Failed);
    }
    return m_result;
}

bool flt_GraphicObjectExport::ComputeBounds(prs_PersistentObjectIterator& objects,
                                            const mat_Matrix2d& transform, std::int32_t& left,
                                            std::int32_t& top, std::int32_t& width,
                                            std::int32_t& height) {
    // The limits start inside out, so the first box found replaces all four.
    std::int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    bool any = false;
    for (objects.First(); !objects.IsDone(); objects.Next()) {
        const prs_ObjectProxy handle = objects.GetCurrent();
        const auto object = prs_Resolve(handle);
        if (!object)
            continue;
        // The placement's box is taken relative to the object, so the position is added, and
        // before truncating: 10.6 + 0.7 gives pixel 11, while truncating each part first would
        // give 10.
        const Point2<double> at = PositionThrough(transform, handle);
        const auto placement = vcw_CreatePlacementForObject(*object, transform);
        doc_RectF box;
        // Objects that do not resolve or have no bounds are passed over; measuring fails only when
        // none is left.
        if (!placement || !placement->GetBounds(box))
            continue;
        any = true;
        minX = std::min(minX, Truncate(box.left + at.x));
        maxX = std::max(maxX, Truncate(box.right + at.x));
        minY = std::min(minY, Truncate(box.top + at.y));
        maxY = std::max(maxY, Truncate(box.bottom + at.y));
    }
    if (!any)
        return false; // an empty box would overflow its width
    // Both edge pixels belong to the picture: 10 to 40 is 31 wide. The sum is done in 64 bits
    // because the clamped edges can lie almost the whole 32-bit range apart.
    const std::int64_t w = std::int64_t(maxX) - minX + 1;
    const std::int64_t h = std::int64_t(maxY) - minY + 1;
    if (w > INT32_MAX || h > INT32_MAX)
        return false;
    left = minX;
    top = minY;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

// Draws the objects in the order their containers hold them, which need not be the order of
// selection. If b on the second layer was selected before a on the first, a is still drawn first
// and b over it.
void flt_GraphicObjectExport::RenderInZOrder(prs_PersistentObjectIterator& objects,
                                             mat_Matrix2d& transform, Point2<std::int32_t> origin,
                                             rta_RenderTarget& target, std::int16_t units) {
    objects.First();
    const auto first = prs_Resolve(objects.GetCurrent());
    // The first object decides for the whole selection: its type whether anything is drawn, its
    // parents where the others are looked for.
    if (!first || !IsDrawnType(first->GetTypeID()))
        return;
    auto parents = first->GetParents();
    if (parents.GetCount() == 0) {
        // Without a parent there is no stacking order to follow, so the iterator's own order is
        // used.
        for (objects.First(); !objects.IsDone(); objects.Next())
            RenderObject(objects.GetCurrent(), transform, origin, target, units);
        return;
    }
    std::set<typ_GUID> selected;
    for (objects.First(); !objects.IsDone(); objects.Next())
        selected.insert(objects.GetCurrent().GetGUID());
    // The layers of the page when the objects lie on a layer, else the first object's parents.
    std::vector<prs_ObjectProxy> containers;
    const auto parent = prs_Resolve(parents.GetCurrent());
    if (parent && parent->GetTypeID() == guid_LayerType) {
        // Goes up from the layer to its page and takes all of the page's layers, so that a
        // selection spread over several layers is found completely.
        if (const auto page = prs_Resolve(parent->GetParents().GetCurrent()))
            for (auto layers = page->GetChildren(); !layers.IsDone(); layers.Next())
                containers.push_back(layers.GetCurrent());
    } else {
        for (; !parents.IsDone(); parents.Next())
            containers.push_back(parents.GetCurrent());
    }
    for (const prs_ObjectProxy& handle : containers) {
        const auto container = prs_Resolve(handle);
        if (!container)
            continue;
        for (auto children = container->GetChildren(); !children.IsDone(); children.Next()) {
            const prs_ObjectProxy child = children.GetCurrent();
            // Only direct children of the containers are compared; a selected object that lies
            // elsewhere is not drawn by this walk.
            if (selected.contains(child.GetGUID()))
                RenderObject(child, transform, origin, target, units);
        }
    }
}

void flt_GraphicObjectExport::RenderObject(const prs_ObjectProxy& object, mat_Matrix2d& transform,
                                           Point2<std::int32_t> origin, rta_RenderTarget& target,
                                           std::int16_t units) {
    const Point2<double> at = PositionThrough(transform, object);
    // Moves the object from its place in the document to its place in the picture: at pixel 120
    // with an origin of 100 it is drawn at 20.
    transform.SetTranslation(at.x - origin.x, at.y - origin.y);
    vcw_GraphicObjectRender renderer(target, transform, units);
    renderer.SetMode(vcw_RenderMode::Export);
    vcw_RenderPerformer performer;
    performer.Render(object, renderer);
    // The matrix is shared with the caller and used for the next object. A translation left in it
    // would be added to that object's position by PositionThrough.
    transform.SetTranslation(0.0, 0.0);
}

void flt_GraphicObjectExport::DrawPageCaption(gfx_DeviceContext& dc,
                                              const prs_ObjectProxy& caption, std::int32_t width,
                                              std::int32_t height) {
    // The text lies two levels down, as the first child of the caption's first child. If either
    // step finds nothing, the page simply gets no caption.
    const prs_ObjectProxy holder = FirstChild(caption);
    const auto text = prs_Resolve(FirstChild(holder));
    if (!text)
        return;
    typ_String fontName;
    typ_String content;
    std::int32_t points = 0;
    std::int16_t alignment = 0;
    prs_GetString(*text, pk_fontname, fontName);
    prs_GetString(*text, pk_text, content);
    prs_GetLong(*text, pk_pointsize, points);
    prs_GetShort(*text, pk_horizontalalignment, alignment);
    fnt_LogicalFont font;
    font.faceName = fontName;
    // A point is 1/72 inch, so 12 points at 96 dots per inch are 16 pixels, passed as -16.
    font.height = -static_cast<std::int32_t>(std::lround(points * dc.GetDpiY() / 72.0));
    auto face = fnt_Face::Create(font);
    if (!face) {
        font.faceName.clear(); // the device's own font stands in
        face = fnt_Face::Create(font);
    }
    const std::u16string line = os_Cp1252ToUtf16(content);
    if (!face || line.empty())
        return;
    const std::int32_t extent = face->GetTextExtent(line).width;
    // 1 puts the line at the left edge, 3 in the middle, and every other value, also the initial
    // 0, at the right edge. For a width of 680 and a text of 200 that is 0, 240 or 480.
    const std::int32_t x = alignment == 1 ? 0 : alignment == 3 ? (width - extent) / 2 : width - extent;
    // Raised by the descent, so that the parts of letters below the baseline still fit above the
    // bottom edge: height 390 and descent 4 give 386.
    const std::int32_t baseline = height - face->GetTextMetrics().descent;
    const fnt_Outline outline =
        face->GetStringOutline(line, {x, baseline}, {}, 0, fnt_Curves::Bezier);
    dc.SaveDC();
    // The caption is filled as outlines, in solid black and without a pen. SaveDC before and
    // RestoreDC(-1) after keep the pen and brush from staying selected in the caller's device.
    dc.SelectPen({gfx_PenStyle::Null, 0, {}});
    dc.SelectBrush({gfx_BrushStyle::Solid, {0, 0, 0}, gfx_HatchStyle::Horizontal});
    dc.BeginPath();
    gfx_AddPathToDevice(dc, outline.path);
    dc.EndPath();
    dc.FillPath();
    dc.RestoreDC(-1);
}

// The view is kept by reference and must outlive the command. Its selection is read when Do runs,
// not when the command is made.
flt_cmdExportGraphic::flt_cmdExportGraphic(const typ_String& name, const typ_String& path,
                                           vcw_ViewContext& view, std::int32_t formatCode,
                                           std::int32_t bitsPerPixel, std::int32_t qualityFactor)
    : cmd_AbstractCommand(name, cmd_CommandType::ctNoChange), m_path(path), m_view(view),
      m_formatCode(formatCode), m_bitsPerPixel(bitsPerPixel), m_qualityFactor(qualityFactor) {}

void flt_cmdExportGraphic::Do() {
    flt_GraphicObjectExport exporter;
    const int result =
        exporter.Save(m_path, m_view, m_formatCode, m_bitsPerPixel, m_qualityFactor);
    // Any code other than 0 becomes an exception that carries it as its number, so the caller can
    // tell the failures apart.
    if (result != 0)
        throw exc_Exception(result, "The graphic could not be exported", "flt_cmdExportGraphic::Do");
}
