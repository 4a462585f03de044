/*
 * Moves objects and text between a document and the clipboard or a drag, in both directions. A
 * copy first classifies the selection, then gathers several forms of the same objects in one data
 * source and hands it to the installed clipboard owner. A paste takes the first usable form in a
 * fixed order of preference, makes objects in m_document under the given parent and appends them
 * to the caller's set. CopyObjects and Paste reset the shared m_status on entry, so a caller must
 * read it before the next operation. A document must be bound before pasting; pasting to a
 * temporary document changes that binding for the duration of the call.
 */
#include "interchange/clp/datatransfer.h"

#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "interchange/flt/exportformat.h"
#include "interchange/flt/graphicexport.h"
#include "interchange/flt/graphicimport.h"
#include "interchange/flt/wmfconverter.h"
#include "interchange/wmf/file.h"

#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "repository/rep/graphicobject.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/aim/seam.h"
#include "core/img/imagefile.h"
#include "platform/os/storedpath.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"
#include "core/xtp/settingsgroup.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// Codes 1 and 2 have no constant here: PasteMetafile casts a flt_WMFResult straight into the
// status, so the numbers of that enum and these must agree.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kStatusConversionFailed = 3;
constexpr std::int32_t kStatusNoDataSource = 4;
constexpr std::int32_t kStatusNoImportFolder = 6;
constexpr std::int32_t kStatusNoDocument = 7;
constexpr std::int32_t kStatusPictureNotAdded = 8;

constexpr std::uint32_t kImportedGraphicName = 22000; // "Imported Graphic"
constexpr std::uint32_t kJpegExtension = 22100;        // "jpg"
constexpr std::uint32_t kControlKey = 8;
constexpr std::int32_t kDropCopy = 1;
constexpr std::int32_t kDropMove = 2;
constexpr std::int32_t kRasterSubtype = 4;
constexpr int kPasteQualityFactor = 2; // the kit's best JPEG quality
// Bounds the search for a free file name in MakeKeptFileName, so that a full folder ends in a
// status and not in an endless loop.
constexpr int kKeptFileTries = 100000;

// Shared by all transfer objects and not owned here; Install swaps it.
clp_ClipboardOwner* s_owner = nullptr;

// Copies the characters as they are and adds no terminator; the callers append the zero byte
// themselves.
std::vector<std::uint8_t> TextBytes(const typ_String& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Text offered as bytes ends at its first zero byte.
typ_String BytesText(const std::vector<std::uint8_t>& bytes) {
    // Without a zero byte the search answers the end and the whole buffer is taken. The bytes of
    // "ab", a zero and "c" give "ab".
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return typ_String(bytes.begin(), end);
}

// The answer can still be null when no system clipboard is installed, so callers must test it or
// go through Offers.
clp_DataObject* Source(clp_DataObject* data) {
    return data ? data : clp_GetSystemClipboard();
}

bool Offers(clp_DataObject* data, std::uint32_t format) {
    return data && data->IsAvailable(format);
}

typ_String LoadedString(std::uint32_t id, std::string_view fallback) {
    typ_String text;
    // An empty loaded string is treated like a failed load, because the results become parts of
    // file names.
    if (!typ_LoadString(text, id) || text.empty())
        text = typ_String(fallback);
    return text;
}

// The universe property holds text unlike the all-zero GUID's text.
bool HasOwnUniverse(const prs_ObjectProxy& object) {
    typ_String universe;
    return xtp_GetStringProperty(object, "universe", universe) && !universe.empty() &&
           universe != typ_GUID().GetString();
}

// The text the frame's site shows, plain or rich.
typ_String FrameText(const prs_ObjectProxy& site, const prs_ObjectProxy& frame, bool rich) {
    // A frame that lacks either interface gives an empty text, not an error.
    IPubContent* content = doc_GetFrameContent(frame);
    IPubPresentation* presentation = doc_GetFramePresentation(frame);
    typ_String text;
    if (content && presentation)
        (void)doc_GetRangeText(*content, *presentation, site, text, rich);
    return text;
}

// The comparison is exact: the extension needs its dot and lower case. ".jpg" selects JPEG, while
// ".JPG" or "jpg" falls through to BMP. MakeKeptFileName lowers the extension for this reason.
imk_EncodeOptions EncodeOptionsFor(const typ_String& extension) {
    struct Row {
        std::string_view extension;
        imk_Format format;
    };
    static constexpr Row kRows[] = {
        {".bmp", imk_Format::Bmp}, {".jpg", imk_Format::Jpeg}, {".tif", imk_Format::Tiff},
        {".tga", imk_Format::Tga}, {".pcx", imk_Format::Pcx},  {".png", imk_Format::Png},
        {".pct", imk_Format::Pict},
    };
    imk_EncodeOptions options;
    options.format = imk_Format::Bmp; // every type without a writer here, as the table's last row
    for (const Row& row : kRows)
        if (extension == row.extension)
            options.format = row.format;
    return options;
}

} // namespace

// --- clp_DataSource ---

bool clp_DataSource::IsAvailable(std::uint32_t format) { return m_data.contains(format); }

// Answers a copy, so the source can be read again and again. A format set with no bytes gives an
// empty vector, which differs from the nullopt of a format that was never set.
std::optional<std::vector<std::uint8_t>> clp_DataSource::GetFileData(std::uint32_t format) {
    const auto found = m_data.find(format);
    if (found == m_data.end())
        return std::nullopt;
    return found->second;
}

void clp_DataSource::SetData(std::uint32_t format, std::vector<std::uint8_t> bytes) {
    // m_order lists each format once, in the order of first setting. Setting A, B and then A again
    // replaces A's bytes but leaves the order A, B.
    if (!m_data.contains(format))
        m_order.push_back(format);
    m_data[format] = std::move(bytes);
}

// --- clp_ClipboardOwner ---

clp_ClipboardOwner* clp_ClipboardOwner::Get() {
    // A missing owner is logged but still answered as null, so callers have to check.
    if (!s_owner)
        aim_LogEmptySeam("clp_ClipboardOwner");
    return s_owner;
}

// Answers the previous owner so that the caller can put it back later; null uninstalls.
clp_ClipboardOwner* clp_ClipboardOwner::Install(clp_ClipboardOwner* owner) {
    return std::exchange(s_owner, owner);
}

// Reads s_owner directly, since going through Get would log a missing owner merely because its
// state was asked for.
std::vector<aim_SeamState> clp_ListClipboardSeams() {
    return {{"clp_InstallSystemClipboard", "interchange", clp_GetSystemClipboard() != nullptr},
            {"clp_ClipboardOwner", "interchange", s_owner != nullptr}};
}

// --- clp_DataTransferImpl ---

clp_DataTransferImpl::clp_DataTransferImpl(doc_DocDocument* document)
    : m_document(document),
      m_richTextFormat(clp_RegisterClipboardFormat(typ_String(kClpRichTextFormatName))) {}

clp_DataTransferImpl::~clp_DataTransferImpl() {
    // The owner is flushed whether or not this object ever put anything on the clipboard. A
    // missing owner is no error at this point and is not logged.
    if (s_owner)
        s_owner->Flush();
}

void clp_DataTransferImpl::SetDocument(doc_DocDocument* document) {
    m_document = document;
    // Binding overwrites the status, so a caller that still needs the last result must read it
    // first.
    m_status = document ? kStatusOk : kStatusNoDocument;
}

bool clp_DataTransferImpl::HasObjectFormat(clp_DataObject* data) {
    return clp_FindPasteFormat(data) != nullptr;
}

bool clp_DataTransferImpl::CanPaste(clp_DataObject* data) {
    m_status = kStatusOk;
    if (HasObjectFormat(data))
        return true;
    clp_DataObject* source = Source(data);
    // Asks only whether a format is offered and reads no bytes. A later Paste can therefore still
    // fail, for instance on a damaged picture.
    for (const std::uint32_t format : {kClpFormatText, kClpFormatDIB, kClpFormatBitmap,
                                       kClpFormatEnhMetafile, m_richTextFormat})
        if (Offers(source, format))
            return true;
    return false;
}

bool clp_DataTransferImpl::CanPasteInto() {
    m_status = kStatusOk;
    clp_Format* format = clp_FindPasteFormat(nullptr);
    // Without an object format the test stops at the null pointer and answers false.
    return format && format->ContainsType(guid_PlacementType, m_document, nullptr);
}

std::int32_t clp_DataTransferImpl::GetDragEffect(std::uint32_t keyState) {
    m_status = kStatusOk;
    // Only the one bit counts: a key state of 12 contains 8 and gives copy, a key state of 4 gives
    // move.
    return (keyState & kControlKey) != 0 ? kDropCopy : kDropMove;
}

// Flags are only ever set here, never cleared, so one Analysis gathers the findings of the whole
// selection over repeated calls. MakeDataSource chooses the formats to offer from it.
void clp_DataTransferImpl::AnalyseObject(const prs_ObjectProxy& object, Analysis& analysis) {
    const auto resolved = prs_Resolve(object);
    if (!resolved)
        return;
    const typ_GUID type = resolved->GetTypeID();
    // A placement counts by what it contains: the walk goes down through nested placements, and
    // the placement's own properties are not looked at.
    if (type == guid_PlacementType) {
        for (auto children = resolved->GetChildren(); !children.IsDone(); children.Next())
            AnalyseObject(children.GetCurrent(), analysis);
        return;
    }
    // From here on the object is an item or a raster placement; other types leave the analysis
    // unchanged.
    if (type != guid_ItemType && type != guid_RasterPlacementType)
        return;
    if (HasOwnUniverse(object))
        analysis.universeSpecific = true;
    if (type == guid_RasterPlacementType)
        analysis.raster = true;
    prs_ObjectProxy content;
    const typ_GUID contentType = doc_GetSiteContent(object, content);
    if (contentType == guid_GraphicType) {
        // Starting at 0 lets a failed read match none of the subtypes tested below.
        std::int32_t subtype = 0;
        prs_GetLongByProxy(content, pk_subtype, subtype);
        // A raster graphic in an ordinary item counts the same as a raster placement, which was
        // already marked above.
        if (type == guid_ItemType && subtype == kRasterSubtype)
            analysis.raster = true;
        // This flag only keeps text from being offered; the metafile and the bitmap do not depend
        // on it.
        if (type == guid_ItemType && (subtype == 5 || subtype == 7))
            analysis.specialGraphic = true;
    } else if (type == guid_ItemType && contentType == guid_TextType) {
        typ_String text;
        // An empty text does not count, whereas a text frame is marked below without looking at
        // its text.
        if (xtp_GetStringProperty(content, "text", text) && !text.empty())
            analysis.hasText = true;
    } else if (type == guid_ItemType && contentType == guid_PubFrameType) {
        analysis.textFrame = true;
    }
}

void clp_DataTransferImpl::OfferObjectFormat(clp_DataSource& source,
                                             prs_PersistentObjectIterator objects,
                                             const Analysis& analysis) {
    const clp_FormatList& list = clp_FormatList::Instance();
    // One object with its own universe is enough to switch the whole selection from the neutral
    // format to the current one.
    clp_Format* format = list.FindByName(analysis.universeSpecific ? list.GetCurrentFormatName()
                                                                   : list.GetNeutralFormatName());
    if (!format)
        return;
    prs_MemoryStore stream;
    // The bytes are offered only after a complete write, so a failed one leaves this format out
    // and does not offer half a stream.
    if (format->WriteObjects(stream, objects))
        source.SetData(format->GetFormatId(), stream.GetBuffer());
}

void clp_DataTransferImpl::OfferText(clp_DataSource& source,
                                     prs_PersistentObjectIterator objects) {
    typ_String plain;
    typ_String rich;
    // Each text gets a blank after it, so the texts "a" and "b" give "a b ". Text objects add to
    // the plain form only, frames to both forms.
    for (objects.First(); !objects.IsDone(); objects.Next()) {
        const prs_ObjectProxy site = objects.GetCurrent();
        prs_ObjectProxy content;
        const typ_GUID type = doc_GetSiteContent(site, content);
        if (type == guid_TextType) {
            typ_String text;
            xtp_GetStringProperty(content, "text", text);
            plain += text + " ";
        } else if (type == guid_PubFrameType) {
            plain += FrameText(site, content, false) + " ";
            rich += FrameText(site, content, true) + " ";
        }
    }
    // The zero byte marks the end for the reader; BytesText cuts there when the data comes back.
    if (!plain.empty())
        source.SetData(kClpFormatText, TextBytes(plain + '\0'));
    if (!rich.empty())
        source.SetData(m_richTextFormat, TextBytes(rich + '\0'));
}

std::int16_t clp_DataTransferImpl::DocumentUnits() const {
    std::int16_t units = 0;
    // No document, a failed read and a value of zero or less all lead to the default, so the
    // exporters get a positive unit from the settings or the default.
    if (m_document &&
        prs_GetShortByProxy(m_document->GetSettingsObject(), pk_documentunits, units) && units > 0)
        return units;
    return xtp_kDefaultDocumentUnits;
}

void clp_DataTransferImpl::OfferMetafile(clp_DataSource& source,
                                         prs_PersistentObjectIterator objects) {
    std::vector<std::uint8_t> metafile;
    std::int32_t width = 0;
    std::int32_t height = 0;
    flt_GraphicObjectExport exporter;
    // The export must report Done and also deliver bytes; otherwise the format is left out and the
    // copy goes on. Width and height are required outputs that are not used here.
    if (exporter.RenderToMetafile(metafile, objects, DocumentUnits(), width, height) ==
            static_cast<int>(flt_ExportResult::Done) &&
        !metafile.empty())
        source.SetData(kClpFormatEnhMetafile, std::move(metafile));
}

// The picture is held as PNG, the desktop's picture form; the paste reads it like any other.
void clp_DataTransferImpl::OfferBitmap(clp_DataSource& source,
                                       prs_PersistentObjectIterator objects) {
    imk_Bitmap bitmap;
    std::int32_t width = 0;
    std::int32_t height = 0;
    flt_GraphicObjectExport exporter;
    // The bitmap is encoded only after a finished rendering, so an incomplete picture is never
    // offered.
    if (exporter.RenderToBitmap(bitmap, objects, DocumentUnits(), width, height) !=
        static_cast<int>(flt_ExportResult::Done))
        return;
    try {
        source.SetData(kClpFormatDIB, imk_Encode(bitmap, imk_EncodeOptions{}));
    } catch (const std::exception&) {
        // no picture offered; the other offers stand
    }
}

// Offers the object format first and adds the general formats only where the analysis allows them.
// An empty selection gives null. A selection with its own universe gets the object format alone,
// as both conditions below require the flag to be unset.
std::shared_ptr<clp_DataSource>
clp_DataTransferImpl::MakeDataSource(prs_PersistentObjectIterator objects) {
    if (objects.GetCount() == 0)
        return nullptr;
    auto source = std::make_shared<clp_DataSource>();
    Analysis analysis;
    for (objects.First(); !objects.IsDone(); objects.Next())
        AnalyseObject(objects.GetCurrent(), analysis);
    OfferObjectFormat(*source, objects, analysis);
    // Text is left out as soon as a raster or special graphic is selected with it. A text object
    // alone offers objects, text, metafile and bitmap; together with a raster it offers just
    // objects and bitmap.
    if (!analysis.universeSpecific && (analysis.hasText || analysis.textFrame) &&
        !analysis.raster && !analysis.specialGraphic)
        OfferText(*source, objects);
    // A text frame rules out both picture forms, so a frame alone is offered as objects and as
    // text. A raster rules out only the metafile.
    if (!analysis.universeSpecific && !analysis.textFrame) {
        if (!analysis.raster)
            OfferMetafile(*source, objects);
        OfferBitmap(*source, objects);
    }
    return source;
}

std::int32_t clp_DataTransferImpl::CopyObjects(prs_PersistentObjectIterator objects, bool drag,
                                               bool move) {
    m_status = kStatusOk;
    // An empty selection leaves the clipboard as it is and still counts as success.
    if (objects.GetCount() == 0)
        return 0;
    clp_ClipboardOwner* owner = clp_ClipboardOwner::Get();
    if (!owner) {
        m_status = kStatusNoDataSource;
        return 0;
    }
    // The source is shared, so the owner can hold the data after this call has returned.
    auto source = MakeDataSource(objects);
    // move matters only for a drag. For the clipboard the result is 0 even on failure, and only
    // the status tells the difference.
    if (drag)
        return owner->DoDragDrop(std::move(source), move);
    if (!owner->SetClipboard(std::move(source)))
        m_status = kStatusNoDataSource;
    return 0;
}

std::int16_t clp_DataTransferImpl::Paste(const prs_ObjectProxy& parent,
                                         prs_PersistentObjectSet& out, clp_DataObject* data,
                                         bool metafileAsPicture, bool acceptPartial) {
    m_status = kStatusOk;
    m_textFlag = false;
    // On this return and the next one the caller's set keeps its old contents, because it is
    // emptied only after both checks.
    if (!m_document) {
        m_status = kStatusNoDocument;
        return 0;
    }
    clp_DataObject* source = Source(data);
    if (!source)
        return 0;
    // The iterator works on the caller's set: emptying it here makes the count at the end that of
    // this paste alone.
    prs_PersistentObjectIterator made = out.GetIterator();
    made.RemoveAll();
    const bool dib = Offers(source, kClpFormatDIB);
    const bool bitmap = Offers(source, kClpFormatBitmap);
    const bool text = Offers(source, kClpFormatText);
    const bool rich = text && Offers(source, m_richTextFormat);
    // With metafileAsPicture a real picture is preferred: if a DIB is offered too, the metafile is
    // passed over and the DIB pasted. Only a metafile without a bitmap beside it is rendered to a
    // picture.
    const bool metafile =
        Offers(source, kClpFormatEnhMetafile) && !(metafileAsPicture && (dib || bitmap));
    // Bytes are fetched only for the branch that is taken, and a format that fails to deliver
    // gives an empty vector.
    auto bytesOf = [&](std::uint32_t format) {
        return source->GetFileData(format).value_or(std::vector<std::uint8_t>());
    };
    // The first form found wins: objects, rich text, plain text, metafile, bitmap, DIB. There is
    // no second try, so if the chosen form makes nothing the answer is 0 even when others were
    // offered.
    if (clp_Format* format = clp_FindPasteFormat(source)) {
        PasteObjects(*format, source, parent, made);
    } else if (rich) {
        PasteText(BytesText(bytesOf(m_richTextFormat)), true, parent, made);
    } else if (text) {
        PasteText(BytesText(bytesOf(kClpFormatText)), false, parent, made);
    } else if (metafile) {
        if (metafileAsPicture)
            PasteMetafileAsImage(bytesOf(kClpFormatEnhMetafile), parent, made);
        else
            PasteMetafile(bytesOf(kClpFormatEnhMetafile), parent, made, acceptPartial);
    } else if (bitmap) {
        PastePicture(bytesOf(kClpFormatBitmap), parent, made);
    } else if (dib) {
        PastePicture(bytesOf(kClpFormatDIB), parent, made);
    }
    return made.GetCount();
}

std::int16_t clp_DataTransferImpl::PasteObjects(clp_Format& format, clp_DataObject* data,
                                                const prs_ObjectProxy& parent,
                                                prs_PersistentObjectIterator& out) {
    // Missing, empty or unloadable data answers 0 without setting a status. The reader's own
    // result is dropped as well, so the number of objects is what counts.
    const auto bytes = data->GetFileData(format.GetFormatId());
    if (!bytes || bytes->empty())
        return 0;
    prs_MemoryStore stream;
    if (!stream.LoadBuffer(bytes->data(), bytes->size()))
        return 0;
    (void)format.ReadObjects(stream, m_document, prs_Resolve(parent).get(), out);
    return out.GetCount();
}

void clp_DataTransferImpl::PasteText(const typ_String& text, bool rich,
                                     const prs_ObjectProxy& parent,
                                     prs_PersistentObjectIterator& out) {
    // Set before anything is made, so the flag says that text was chosen even if no frame could be
    // created.
    m_textFlag = true;
    const prs_ObjectProxy frame = m_document->CreateObject(guid_PubFrameType);
    if (!frame.GetBroker())
        return;
    prs_ObjectProxy story;
    // The frame is linked before its content is asked for, and the text then goes into that
    // content. A frame that answers no content is still placed, but without text.
    doc_LinkTextFrame(*m_document, nullptr, frame, story, false, 1);
    if (IPubContent* content = doc_GetFrameContent(frame))
        (void)doc_SetContentText(*content, text, rich);
    out.Append(tpl_CreateSite(*m_document, parent, frame, -1));
}

void clp_DataTransferImpl::PasteMetafile(const std::vector<std::uint8_t>& bytes,
                                         const prs_ObjectProxy& parent,
                                         prs_PersistentObjectIterator& out, bool acceptPartial) {
    prs_ObjectProxy graphic = m_document->CreateObject(guid_GraphicType);
    auto* object = dynamic_cast<rep_GraphicObject*>(graphic.GetObject().get());
    // Starting at Failed covers a missing graphic object and a metafile that cannot be opened,
    // since neither reaches the converter.
    flt_WMFResult result = flt_WMFResult::Failed;
    try {
        wmf_File file;
        if (object && file.OpenMemory(bytes.data(), bytes.size()))
            result = flt_WMFConverter().ConvertMetafile(file, *object);
        m_status = static_cast<std::int32_t>(result);
    } catch (const std::exception&) {
        m_status = kStatusConversionFailed;
    }
    // With acceptPartial an Unsupported result counts as success, and the graphic keeps what the
    // converter put into it. Other failures are not softened.
    if (m_status == static_cast<std::int32_t>(flt_WMFResult::Unsupported) && acceptPartial)
        m_status = kStatusOk;
    // The graphic has no site yet, so without this deletion a failed paste would leave an unplaced
    // object in the document. Past this block object is not null, because a null one keeps the
    // result at Failed.
    if (m_status != kStatusOk) {
        if (graphic.GetBroker())
            m_document->DeleteObject(graphic);
        return;
    }
    const prs_ObjectProxy site = tpl_CreateSite(*m_document, parent, graphic, -1);
    // The original bytes are kept, not the converted graphic. This runs after the conversion was
    // accepted, yet can still set the status for a missing import folder; the graphic stays placed
    // then, with an empty path.
    const typ_String kept =
        KeepFile(LoadedString(kImportedGraphicName, "Imported Graphic") + ".wmf", nullptr, &bytes);
    doc_SetGraphicInfo(*object, kept, true, 96);
    out.Append(site);
}

void clp_DataTransferImpl::PasteMetafileAsImage(const std::vector<std::uint8_t>& bytes,
                                                const prs_ObjectProxy& parent,
                                                prs_PersistentObjectIterator& out) {
    imk_Bitmap bitmap;
    wmf_File file;
    // A false answer and an exception end the same way, with status 3 and nothing created, because
    // the graphic object is made only later in PasteImage.
    try {
        if (!file.OpenMemory(bytes.data(), bytes.size()) ||
            !flt_WMFConverter::RenderToBitmap(file, bitmap, 640, 480)) {
            m_status = kStatusConversionFailed;
            return;
        }
    } catch (const std::exception&) {
        m_status = kStatusConversionFailed;
        return;
    }
    PasteImage(bitmap, parent, out);
}

void clp_DataTransferImpl::PastePicture(const std::vector<std::uint8_t>& bytes,
                                        const prs_ObjectProxy& parent,
                                        prs_PersistentObjectIterator& out) {
    imk_Bitmap bitmap;
    try {
        // Both bitmap formats arrive here, and the decoder gets only the bytes, with no hint which
        // of the two they came from.
        bitmap = imk_Decode(bytes);
    } catch (const std::exception&) {
        m_status = kStatusPictureNotAdded; // damaged, cut short or too large
        return;
    }
    PasteImage(bitmap, parent, out);
}

void clp_DataTransferImpl::PasteImage(const imk_Bitmap& bitmap, const prs_ObjectProxy& parent,
                                      prs_PersistentObjectIterator& out) {
    prs_ObjectProxy graphic = m_document->CreateObject(guid_GraphicType);
    auto* object = dynamic_cast<rep_GraphicObject*>(graphic.GetObject().get());
    // Starts as failed, so that a null object or image needs no branch of its own.
    std::int32_t added = flt_ImportFailed;
    try {
        // The picture enters the document as JPEG whatever form it was offered in, so the paste
        // loses some detail.
        imk_EncodeOptions jpeg;
        jpeg.format = imk_Format::Jpeg;
        jpeg.quality = flt_EncoderQuality(kPasteQualityFactor);
        auto image = img_ImageFile::FromMemory(imk_Encode(bitmap, jpeg));
        if (object && image)
            added = flt_GraphicObjectImportImpl::AddImage(std::move(image), *object);
    } catch (const std::exception&) {
        added = flt_ImportFailed;
    }
    // The graphic is deleted for the same reason as in PasteMetafile: nothing refers to it yet.
    if (added != flt_ImportDone) {
        m_status = kStatusPictureNotAdded;
        if (graphic.GetBroker())
            m_document->DeleteObject(graphic);
        return;
    }
    // The loaded extension has no dot, so it is added here. Without it MakeKeptFileName would see
    // no extension and choose ".bmp".
    const typ_String kept = KeepFile(LoadedString(kImportedGraphicName, "Imported Graphic") + "." +
                                         LoadedString(kJpegExtension, "jpg"),
                                     &bitmap, nullptr);
    prs_SetStringByProxy(graphic, "graphicname", kept);
    out.Append(tpl_CreateRasterSite(*m_document, parent, graphic, -1));
}

// Writes either the image or the metafile bytes under a fresh name and answers the path, or an
// empty text when nothing was kept. Callers pass one of the two pointers and null for the other.
typ_String clp_DataTransferImpl::KeepFile(const typ_String& name, const imk_Bitmap* image,
                                          const std::vector<std::uint8_t>* metafile) {
    // Cleared first, so that a picture that is not kept does not leave the path of an earlier one
    // behind.
    m_keptFilePath.clear();
    // The result of the read is ignored: if the setting cannot be read the flag stays false and
    // the file is kept.
    bool copyInto = false;
    (void)xtp_SettingsGroup::GetBool(xtp_SettingsGroup::kImportCopyFlag, copyInto);
    if (copyInto)
        return {};
    const typ_String path = MakeKeptFileName(name);
    if (path.empty())
        return {};
    bool saved = false;
    try {
        if (image) {
            // The extension is taken from the finished path, not from name, because only there is
            // it present for certain and in lower case.
            const auto dot = path.rfind('.');
            saved = clp_SaveImportedImage(path, path.substr(dot), *image);
        } else if (metafile) {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file) {
                saved = std::fwrite(metafile->data(), 1, metafile->size(), file) ==
                        metafile->size();
                // The close comes first in the condition so that the file is closed even after a
                // short write. Its result counts too, since buffered bytes may reach the disk only
                // then.
                saved = std::fclose(file) == 0 && saved;
            }
        }
    } catch (const std::exception&) {
        saved = false;
    }
    // The file already exists, because MakeKeptFileName created it empty to reserve the name.
    if (!saved) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored); // the name taken for nothing goes back
        return {};
    }
    m_keptFilePath = path;
    return path;
}

// Finds an unused numbered name in the import folder and creates the empty file at once. The
// caller has to fill that file or remove it.
typ_String clp_DataTransferImpl::MakeKeptFileName(const typ_String& name) {
    typ_String folder;
    std::error_code error;
    // The folder must be set and must exist; it is not created here. Passing the error code keeps
    // the directory check from throwing.
    if (!xtp_SettingsGroup::GetString(xtp_SettingsGroup::kImportPath, folder) || folder.empty() ||
        !std::filesystem::is_directory(folder, error)) {
        m_status = kStatusNoImportFolder;
        return {};
    }
    typ_String base = name;
    typ_String extension = ".bmp";
    const auto dot = name.rfind('.');
    // A dot in first place does not start an extension. "Imported Graphic.WMF" splits into
    // "Imported Graphic" and ".wmf"; a name without a dot keeps the default ".bmp".
    if (dot != typ_String::npos && dot != 0) {
        extension = name.substr(dot);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        base = name.substr(0, dot);
    }
    for (int counter = 1; counter <= kKeptFileTries; ++counter) {
        char number[16];
        // Pads the number with zeros to five digits after a blank, so the first try for "Imported
        // Graphic" with ".wmf" is "Imported Graphic 00001.wmf".
        std::snprintf(number, sizeof number, " %5.5d", counter);
        const typ_String path = os_JoinPath(folder, base + number + extension);
        // Created exclusively: a name another program takes meanwhile moves on to the next.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (file >= 0) {
            ::close(file);
            return path;
        }
        // Only a name already taken is worth another number. An error such as a missing write
        // permission would come back for each of them, so the search stops.
        if (errno != EEXIST)
            break;
    }
    m_status = kStatusNoImportFolder;
    return {};
}

bool clp_DataTransferImpl::MakeScanFileName(typ_String& name) {
    // The name is passed without an extension, so the fallback text leads to a name like "Imported
    // Graphic 00001.bmp". The empty file exists when this returns true.
    name = MakeKeptFileName(LoadedString(kImportedGraphicName, "Imported Graphic"));
    return !name.empty();
}

std::unique_ptr<doc_DocDocument> clp_DataTransferImpl::PasteToTemporaryDocument(
    doc_DocDocument& target, clp_DataObject* data, doc_CursorManager& cursor,
    vcw_ViewContext& view, prs_PersistentObjectSet& out, std::int16_t& count,
    bool metafileAsPicture, bool acceptPartial) {
    count = 0;
    // If this fails, the transfer object keeps its former binding and status.
    std::unique_ptr<doc_DocDocument> temporary = doc_CreateDocument(target.GetTemplate());
    if (!temporary)
        return nullptr;
    const prs_ObjectProxy layer = temporary->CreateObject(guid_LayerType);
    // Paste makes its objects in the bound document, so the binding must change first; the layer
    // used as their parent belongs to the temporary document too.
    SetDocument(temporary.get());
    const bool objectFormat = HasObjectFormat(data);
    count = Paste(layer, out, data, metafileAsPicture, acceptPartial);
    auto made = out.GetIterator();
    // Objects in the object format keep the extents they came with. The other forms make at most
    // one object per paste, so fitting the first one is enough.
    if (count > 0 && !objectFormat) {
        made.First();
        prs_ObjectProxy content;
        doc_GetSiteContent(made.GetCurrent(), content);
        view.FitNewObjectToView(cursor.GetCurrent(guid_DocumentType), made.GetCurrent(), content);
    }
    // Turns the order round: a, b, c becomes c, b, a. The test for the first element comes after
    // the push, so that element is included, and a count above 1 ensures that there is a last one
    // to start from.
    if (count > 1) {
        prs_HandleList reversed;
        for (made.Last();; made.Prev()) {
            reversed.push_back(made.GetCurrent());
            if (made.IsFirst())
                break;
        }
        out.Assign(prs_PersistentObjectIterator(&reversed));
    }
    // The temporary document goes to the caller and may die before the next use of this object:
    // bound to the target again, keeping the paste's status.
    m_document = &target;
    return temporary;
}

bool clp_DataTransferImpl::CopyText(const typ_String& plain, const typ_String& rich) {
    // With nothing to copy the clipboard keeps its present contents.
    if (plain.empty() && rich.empty())
        return false;
    clp_ClipboardOwner* owner = clp_ClipboardOwner::Get();
    if (!owner) {
        m_status = kStatusNoDataSource;
        return false;
    }
    auto source = std::make_shared<clp_DataSource>();
    if (!plain.empty())
        source->SetData(kClpFormatText, TextBytes(plain + '\0'));
    if (!rich.empty())
        source->SetData(m_richTextFormat, TextBytes(rich + '\0'));
    // A refusal by the owner answers false as well, with the same status as a missing owner.
    if (!owner->SetClipboard(std::move(source))) {
        m_status = kStatusNoDataSource;
        return false;
    }
    return true;
}

bool clp_DataTransferImpl::GetClipboardText(bool rich, typ_String& text, clp_DataObject* data) {
    // Set even when the format turns out not to be offered; the return value alone tells whether
    // text was read.
    m_textFlag = true;
    text.clear();
    clp_DataObject* source = Source(data);
    const std::uint32_t format = rich ? m_richTextFormat : kClpFormatText;
    if (!Offers(source, format))
        return false;
    // True means that the format was offered, not that there is text: empty data gives true and an
    // empty string.
    text = BytesText(source->GetFileData(format).value_or(std::vector<std::uint8_t>()));
    return true;
}

bool clp_SaveImportedImage(const typ_String& path, const typ_String& extension,
                           const imk_Bitmap& image) {
    // Exceptions of the encoder become false, the answer on which KeepFile removes the reserved
    // file.
    try {
        imk_EncodeFile(image, std::filesystem::path(path), EncodeOptionsFor(extension));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
