/*
 * Writes a document as web pages: a JPEG picture of a page with content, an HTML file for the
 * page, and an index of links when there are several; a path without ".htm" gets the pictures
 * alone. The command finds the exporter through the filter broker and turns its error code into an
 * exception. Export prepares the document, walks its pages with its own cursor manager, and saves
 * a page's picture before the HTML that refers to it. Both names are derived from the same path
 * and number, so they match without being passed along. Written pages gather in m_pageFiles for
 * the index.
 */
#include "interchange/flt/htmlexport.h"

#include "interchange/flt/exportformat.h"
#include "interchange/flt/graphicexport.h"

#include "core/aim/addin.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/tpl/calendar.h"
#include "document/tpl/simplebooklet.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/res/module.h"
#include "view/vcw/viewcontextinterface.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 96;
constexpr double kLongerSide = 510;
constexpr int kJpegQualityFactor = 10;
constexpr std::uint32_t kDocumentType = 22501;
constexpr std::uint32_t kBlankPage = 22600;
constexpr std::uint32_t kNoPicture = 22601;
constexpr std::uint32_t kPagesFolder = 22602;

std::string LoadString(std::uint32_t id) {
    std::string text;
    res_FindString(id, text);
    return text;
}

std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

bool Contains(const typ_String& text, std::string_view part) {
    return text.find(part) != typ_String::npos;
}

// The text with ".html" (else ".htm") replaced; false when it has neither.
bool ReplaceHtmlExtension(typ_String& text, std::string_view by) {
    // ".html" has to be tried first: ".htm" also occurs inside it, and "site.html" would become
    // "site.jpgl".
    for (const std::string_view extension : {".html", ".htm"})
        if (const auto at = text.rfind(extension); at != typ_String::npos) {
            text.replace(at, extension.size(), by);
            return true;
        }
    return false;
}

typ_String FileName(const typ_String& path) {
    return fs::path(path).filename().string();
}

// The file name without ".html" (else ".htm").
typ_String TitleOf(const typ_String& path) {
    typ_String title = FileName(path);
    ReplaceHtmlExtension(title, "");
    return title;
}

typ_String Escaped(const typ_String& text) {
    typ_String out;
    // One pass over the source characters keeps the "&" of an inserted entity from being escaped
    // again.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A relative link: every byte but the unreserved ones and "/" percent-encoded.
typ_String UrlEncoded(const typ_String& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    typ_String out;
    for (const char c : text) {
        // The conversion to unsigned char keeps isalnum defined and the shift below within the 16
        // hex digits for bytes above 127. A space, 0x20, gives the digits 2 and 0, hence "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += c;
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

typ_String Head(const typ_String& title, const typ_String& generator) {
    // HEAD is left open for the caller to close. Title and generator are escaped here, so callers
    // pass them raw; the document type text goes in as markup.
    return LoadString(kDocumentType) + "\n<HTML>\n\t<HEAD>" + "\n\t\t<TITLE>" + Escaped(title) +
           "</TITLE>" + "\n\t\t<META NAME=\"generator\" CONTENT=\"" + Escaped(generator) + "\">";
}

bool WriteText(const typ_String& path, const typ_String& text) {
    return flt_WriteReplacing(path, std::vector<std::uint8_t>(text.begin(), text.end())) ==
           flt_ExportResult::Done;
}

// Any layer of the face holds something; a canvas when any of its faces does.
bool HasContent(const prs_ObjectProxy& page) {
    const auto object = prs_Resolve(page);
    if (!object)
        return false;
    // A layer counts when it has children, so a face with nothing but empty layers is blank.
    const auto faceHasContent = [](const prs_ObjectProxy& face) {
        return std::ranges::any_of(prs_GetChildHandles(face), [](const prs_ObjectProxy& layer) {
            return !prs_GetChildHandles(layer).empty();
        });
    };
    if (object->GetTypeID() == guid_DocumentType)
        return std::ranges::any_of(prs_GetChildHandles(page), faceHasContent);
    return faceHasContent(page);
}

// A calendar gets the dates 1 to 7 January 2000, so that its pages are built without asking for
// dates when it has none yet; a booklet is bound to the project. Other types need nothing.
void PrepareDocumentType(doc_DocDocument& document, vcw_ViewContext& view) {
    typ_String type;
    xtp_GetStringProperty(document.GetSettingsObject(), pk_templateid, type);
    if (type == guid_CalendarDocType.GetString()) {
        using namespace std::chrono;
        tpl_Data dates;
        dates.SetDates(typ_DateTime(sys_days(year{2000} / January / 1)),
                       typ_DateTime(sys_days(year{2000} / January / 7)));
        tpl_Calendar calendar;
        calendar.ApplyTemplateData(document, &dates);
        calendar.AttachDocument(&document, &view);
    } else if (type == guid_BookletDocType.GetString()) {
        tpl_Booklet().AttachDocument(&document, &view);
    }
}

// The page's position is zero while its picture is drawn, so that it lands on the origin.
class AtOrigin {
public:
    explicit AtOrigin(const prs_ObjectProxy& page)
        : m_page(page), m_x(Long(page, pk_xpos)), m_y(Long(page, pk_ypos)) {
        prs_SetLongByProxy(m_page, pk_xpos, 0);
        prs_SetLongByProxy(m_page, pk_ypos, 0);
    }
    // Restoring in the destructor covers the early return in RenderAndSavePage and exceptions from
    // the drawing.
    ~AtOrigin() {
        prs_SetLongByProxy(m_page, pk_xpos, m_x);
        prs_SetLongByProxy(m_page, pk_ypos, m_y);
    }
    AtOrigin(const AtOrigin&) = delete;
    AtOrigin& operator=(const AtOrigin&) = delete;

private:
    prs_ObjectProxy m_page;
    std::int32_t m_x, m_y;
};

} // namespace

flt_ExportHtml::flt_ExportHtml()
    : flt_Filters(guid_ExportHtml, "flt_ExportDocumentAsHtml", "HTML Page Exporter") {}

std::unique_ptr<doc_DocDocument> flt_ExportHtml::Create(const typ_GUID&) {
    return nullptr;
}

std::unique_ptr<doc_DocDocument> flt_ExportHtml::CreateDefault() {
    return nullptr;
}

typ_String flt_ExportHtml::PadPageNumber(int number) {
    typ_String digits = std::to_string(number);
    // The test also keeps the unsigned subtraction from wrapping: 7 gets 3 - 1 = 2 zeros and
    // becomes "007", while 1234 stays as it is.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

typ_String flt_ExportHtml::GetOutputFolder(const typ_String& path) {
    if (!Contains(path, ".htm"))
        return fs::path(path).parent_path().string();
    typ_String folder = path;
    // For "out/site.html" the extension is cut to leave "out/site" and the loaded suffix is
    // appended, which places the folder beside the index page.
    if (const auto dot = folder.rfind('.'); dot != typ_String::npos && dot > 0)
        folder.erase(dot);
    return folder + LoadString(kPagesFolder);
}

typ_String flt_ExportHtml::NumberedName(const typ_String& name, const typ_String& folder,
                                        int number) {
    // Stem and extension are split so that the number goes between them: "site.jpg" with number 3
    // becomes "site_003.jpg" in the folder.
    const fs::path file(name);
    return (fs::path(folder) /
            (file.stem().string() + "_" + PadPageNumber(number) + file.extension().string()))
        .string();
}

int flt_ExportHtml::Export(const typ_String& path, doc_DocDocument& document, vcw_ViewContext& view,
                           const typ_String& generator) {
    // An export that failed earlier may have left names behind, since WriteIndexPage clears the
    // list just when it runs.
    m_pageFiles.clear();
    doc_CommandController* controller = view.GetCommandController();
    if (controller)
        controller->SetupCopyrightForOutput(true, document, doc_OutputKind::Export, nullptr,
                                            nullptr);
    // The default stands when the setting is missing, and replaces zero or negative values below,
    // because the page scale is computed from it.
    m_documentUnits = 10000;
    prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, m_documentUnits);
    if (m_documentUnits <= 0)
        m_documentUnits = 10000;
    // Has to precede the page count, since attaching a calendar builds its pages.
    PrepareDocumentType(document, view);
    // The pages of the project's own traversal, walked without moving any view.
    doc_CursorManager pages;
    pages.AttachDocument(document);
    const int count = pages.GetPageIterator().GetCount();
    const bool html = Contains(path, ".htm");
    const typ_String folder = GetOutputFolder(path);
    bool failed = false;
    // A single page is written to path itself and needs no folder. The folder is tested afterwards
    // instead of the error code, so one that exists already is accepted.
    if (html && count > 1) {
        std::error_code error;
        fs::create_directories(fs::path(folder), error);
        failed = !fs::is_directory(fs::path(folder));
    }
    for (int i = 0; i < count && !failed; ++i) {
        pages.GetPageIterator().MoveTo(static_cast<std::int16_t>(i));
        const prs_ObjectProxy page = pages.GetPageIterator().GetCurrent();
        // A single page always shows its picture.
        const bool content = count == 1 || HasContent(page);
        // Every page counts: one that cannot be drawn, saved or written fails the export.
        failed = !RenderAndSavePage(path, folder, i, count, page, content) ||
                 (html && !WritePage(path, folder, i, count, content, generator));
    }
    // With several pages, path itself is written here alone, so an existing index survives the
    // failure of a page.
    if (!failed && html && count > 1)
        failed = !WriteIndexPage(path, folder, generator);
    pages.Reset(doc_CursorReason::Destroying, false);
    if (controller)
        controller->SetupCopyrightForOutput(false, document, doc_OutputKind::Export, nullptr,
                                            nullptr);
    return failed ? 1 : 0;
}

bool flt_ExportHtml::RenderAndSavePage(const typ_String& path, const typ_String& folder, int index,
                                       int count, const prs_ObjectProxy& page, bool content) {
    // A blank page succeeds without a picture; WritePage then puts a text in its place.
    if (!content)
        return true;
    const double longer = std::max(Long(page, pk_width), Long(page, pk_height));
    if (longer <= 0)
        return false;
    // The page's longer side comes out as 510 pixels. With 1000 units per inch and a side of
    // 11000, the unscaled picture has 11000 * 96 / 1000 = 1056 pixels; the factor 510 / 11000 *
    // 1000 / 96 is about 0.483, and 1056 times that gives 510.
    const double factor = kLongerSide / longer * m_documentUnits / kDpi;
    const prs_ObjectProxy caption = flt_FindCaptionObject(page);
    imk_Bitmap picture;
    {
        // The block ends the zeroed position before the picture is encoded and written.
        const AtOrigin atOrigin(page);
        if (flt_GraphicObjectExport().RenderPage(picture, page, m_documentUnits, factor, factor,
                                                 prs_Resolve(caption) ? &caption : nullptr) != 0)
            return false;
    }
    // The extension changes before the number is added: "out/site.html" gives "out/site.jpg", and
    // page 3 of several gives "site_003.jpg" in the folder. A path without an HTML extension is
    // kept, so it names the picture file itself.
    typ_String name = path;
    ReplaceHtmlExtension(name, ".jpg");
    if (count > 1)
        name = NumberedName(name, folder, index + 1);
    imk_EncodeOptions jpeg;
    jpeg.format = imk_Format::Jpeg;
    jpeg.bitsPerPixel = 24;
    jpeg.quality = flt_EncoderQuality(kJpegQualityFactor);
    try {
        return flt_WriteReplacing(name, imk_Encode(picture, jpeg)) == flt_ExportResult::Done;
    } catch (const imk_Error&) {
        return false;
    }
}

bool flt_ExportHtml::WritePage(const typ_String& path, const typ_String& folder, int index,
                               int count, bool content, const typ_String& generator) {
    const typ_String pagePath = count > 1 ? NumberedName(path, folder, index + 1) : path;
    if (count > 1)
        m_pageFiles.push_back(pagePath);
    const typ_String title = TitleOf(pagePath);
    typ_String body;
    if (!content) {
        body = Escaped(LoadString(kBlankPage));
    } else if (typ_String picture = FileName(pagePath); ReplaceHtmlExtension(picture, ".jpg")) {
        // The bare file name suffices as the link, since picture and page lie in the same folder.
        body = "\n<IMG src = \"" + UrlEncoded(picture) + "\" alt=\"" + Escaped(title) + "\">";
    } else {
        body = Escaped(LoadString(kNoPicture));
    }
    return WriteText(pagePath, Head(title, generator) + "\n\t</HEAD>\n\t<BODY>\n<CENTER>" + body +
                                   "</CENTER>\n\t</BODY>\n</HTML>");
}

bool flt_ExportHtml::WriteIndexPage(const typ_String& path, const typ_String& folder,
                                    const typ_String& generator) {
    typ_String text = Head(TitleOf(path), generator) + "\n\t</HEAD>\n\t<BODY>\n";
    // The index lies beside the pages folder, so links start at that folder's name and stay valid
    // when both are moved together.
    const typ_String folderName = fs::path(folder).filename().string();
    for (const typ_String& file : m_pageFiles) {
        const typ_String name = FileName(file);
        text += "\t\t\t<A HREF=\"" + UrlEncoded(folderName + "/" + name) + "\">" +
                Escaped(name.substr(0, name.find('.'))) + "</A><br>\n";
    }
    text += "\n\t</BODY>\n</HTML>";
    m_pageFiles.clear();
    return WriteText(path, text);
}

flt_cmdExportHtml::flt_cmdExportHtml(const typ_String& name, doc_DocDocument& document,
                                     const flt_FilterProxy& filter, const typ_String& path,
                                     vcw_ViewContext& view, const typ_String& generator)
    : cmd_AbstractCommand(name, cmd_CommandType::ctNoChange), m_document(document),
      m_filter(filter), m_path(path), m_view(view), m_generator(generator) {}

void flt_cmdExportHtml::Do() {
    aim_factorybase* broker = aim_addin::Instance().FindFactory(guid_FilterBroker.GetString());
    // A missing broker, an object of another type and a non-zero result all end in the same
    // exception.
    auto* exporter =
        broker ? dynamic_cast<flt_ExportHtml*>(broker->Create(guid_ExportHtml.GetString()))
               : nullptr;
    if (!exporter || exporter->Export(m_path, m_document, m_view, m_generator) != 0)
        throw exc_Exception(1, "The project could not be exported as web pages",
                            "flt_cmdExportHtml::Do");
}
