/*
 * Finds the "<<name>>" placeholders in the texts of the view's current page and builds a new
 * project holding one filled-in page per selected record. The constructor scans the page into
 * m_fields and m_fieldOrder. Columns are then set by MatchFields or through the field map, and
 * m_selected is filled by the caller; Merge relies on both. Reads go through GetActiveSource,
 * which brings the chosen source into m_file before MergeRecord and Substitute take values from
 * it. Scanning, preview and substitution share umm_FindPlaceholder, so they agree on what counts
 * as a placeholder.
 */
#include "interchange/umm/mailmerge.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

namespace {

constexpr std::string_view kOpen = "<<";
constexpr std::string_view kClose = ">>";

// Only the space 0x20 is trimmed, so a tab stays part of the name. For "  a b " first is 2 and the
// last non-space is at 4, which gives the 3 characters "a b".
std::string_view TrimSpaces(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The view's current page, whose children are its layers: the cursor path's current face, or
// the first face of a canvas that the path enters directly. Empty when the view stands on none.
prs_ObjectProxy CurrentPage(vcw_ViewContext& view) {
    prs_PersistentObjectIterator path = view.GetCursorPath();
    if (path.IsDone())
        return {};
    const prs_ObjectProxy page = path.GetCurrent();
    // An object that does not resolve is treated like a face: the path's own object is returned as
    // it is.
    const auto object = prs_Resolve(page);
    if (object && object->GetTypeID() == guid_DocumentType)
        return doc_GetFirstChild(page);
    return page;
}

// What a site shows and its text: the "text" of a title, the text of a frame's story (its RTF
// with rich), nothing for other contents.
struct SiteText {
    // Decides how text is read: guid_TextType and guid_PubFrameType fill it, any other type leaves
    // it empty.
    typ_GUID type;
    prs_ObjectProxy content;
    typ_String text;
};

SiteText ReadSiteText(const prs_ObjectProxy& site, bool rich) {
    SiteText read;
    read.type = doc_GetSiteContent(site, read.content);
    if (read.type == guid_TextType) {
        xtp_GetStringProperty(read.content, pk_text, read.text);
    } else if (read.type == guid_PubFrameType) {
        IPubContent* story = doc_GetFrameContent(read.content);
        // A failed read may leave part of the story behind; clearing it makes the site count as
        // one without text, while its type and content are still returned.
        if (story && doc_GetContentText(*story, read.text, rich) != pub_Ok)
            read.text.clear();
    }
    return read;
}

// The face's first layer that is not reserved: the one a free face holds empty.
prs_ObjectProxy FirstPlainLayer(const prs_ObjectProxy& face) {
    for (const auto& layer : prs_GetChildHandles(face))
        if (!doc_HasReservedSubtype(layer))
            return layer;
    return {};
}

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log("umm_MailMerge: " + text, 5);
}

} // namespace

// found is written only on success. In "<<a<<b>>" the first "<<" is paired with the only ">>", so
// the name is "a<<b" and not "b".
bool umm_FindPlaceholder(std::string_view text, std::size_t from, umm_Placeholder& found) {
    while (from < text.size()) {
        const std::size_t open = text.find(kOpen, from);
        if (open == std::string_view::npos)
            return false;
        const std::size_t close = text.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos)
            return false;
        const std::string_view name =
            TrimSpaces(text.substr(open + kOpen.size(), close - open - kOpen.size()));
        // Set before the test for an empty name, because it serves both as the end of a match and
        // as the place to go on from. With "<<>><<x>>" the first pair moves from to 4 and the
        // second is found there.
        from = close + kClose.size();
        if (name.empty())
            continue;
        found.start = open;
        found.end = from;
        // The name is copied out of text, so found stays usable after the text is gone.
        found.name = typ_String(name);
        return true;
    }
    return false;
}

typ_String umm_EscapeRtfValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    typ_String escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // Where char is signed, a byte from 0x80 would be negative: the comparison below would
        // miss it and the shift would give a wrong index. As unsigned, 0xE9 becomes "\'e9" from
        // digits 14 and 9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            // The space ends the control word; without it a letter or digit following in the value
            // would be read as part of "\par".
            escaped += "\\par ";
        } else if (byte >= 0x80) {
            escaped += "\\'";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::int32_t umm_SourceModeOf(umm_SourceChoice choice) {
    switch (choice) {
    case umm_SourceChoice::Clipboard:
        return 1;
    case umm_SourceChoice::TextFile:
        return 2;
    case umm_SourceChoice::AddressBook:
        break;
    }
    return 3;
}

umm_SourceChoice umm_SourceChoiceOf(std::int32_t mode) {
    if (mode == 1)
        return umm_SourceChoice::Clipboard;
    if (mode == 2)
        return umm_SourceChoice::TextFile;
    return umm_SourceChoice::AddressBook;
}

// For the sample "Hi <<a>> <<b>>", field "a" and source field "Name", the placeholder spans 3 to 8
// and the result is "Hi Name <<b>>". Names are compared after trimming, so "<< a >>" is replaced
// too.
typ_String umm_PreviewSubstitution(std::string_view sample, std::string_view field,
                                   std::string_view sourceField) {
    typ_String shown;
    std::size_t at = 0;
    umm_Placeholder placeholder;
    while (umm_FindPlaceholder(sample, at, placeholder)) {
        shown.append(sample.substr(at, placeholder.start - at));
        if (placeholder.name == field)
            shown.append(sourceField);
        else
            shown.append(sample.substr(placeholder.start, placeholder.end - placeholder.start));
        at = placeholder.end;
    }
    shown.append(sample.substr(at));
    return shown;
}

umm_MailMerge::umm_MailMerge(doc_CommandController& controller, doc_DocDocument& document,
                             doc_IRuntimeDocContainer& container, vcw_ViewContext& view)
    : m_controller(controller), m_document(document), m_container(container), m_view(view) {
    ScanDocumentFields();
}

// Starts from nothing, so a new scan also loses the columns mapped before. The fields are those of
// the page current at this moment.
void umm_MailMerge::ScanDocumentFields() {
    m_fields.clear();
    m_fieldOrder.clear();
    // The set keeps a text once, even when it names the same field twice or when several sites
    // show the same text.
    std::map<typ_String, std::set<typ_String>> texts; // per field, in byte order
    for (const auto& layer : prs_GetChildHandles(CurrentPage(m_view))) {
        for (const auto& site : prs_GetChildHandles(layer)) {
            const typ_String text = ReadSiteText(site, false).text;
            umm_Placeholder placeholder;
            for (std::size_t at = 0; umm_FindPlaceholder(text, at, placeholder);
                 at = placeholder.end) {
                // The insertion succeeds only at a name's first placeholder, which gives
                // m_fieldOrder each name once and in page order.
                if (m_fields.try_emplace(placeholder.name).second)
                    m_fieldOrder.push_back(placeholder.name);
                texts[placeholder.name].insert(text);
            }
        }
    }
    for (const auto& [name, samples] : texts) {
        typ_String& sample = m_fields[name].sample;
        for (const typ_String& text : samples) {
            // An empty sample means that no text has been added yet: each collected text holds a
            // placeholder and so cannot be empty itself.
            if (!sample.empty())
                sample += "\r\n";
            sample += text;
        }
    }
}

void umm_MailMerge::ResetMapping() {
    for (auto& [name, mapping] : m_fields)
        mapping.column = -1;
}

// Fields without a match keep the column they had, and these count in the result; call
// ResetMapping first to count new matches only. When two columns carry the same name, the later
// one wins.
std::size_t umm_MailMerge::MatchFields(const umm_DataSource& source) {
    for (std::size_t i = 0; i < source.GetFieldCount(); ++i) {
        typ_String name;
        source.GetFieldName(i, name);
        const auto field = m_fields.find(name);
        if (field != m_fields.end())
            field->second.column = static_cast<std::int32_t>(i);
    }
    return static_cast<std::size_t>(std::ranges::count_if(
        m_fields, [](const auto& field) { return field.second.column >= 0; }));
}

typ_String umm_MailMerge::GetRecordText(const umm_DataSource& source, std::size_t record) const {
    typ_String text;
    int taken = 0;
    for (const typ_String& name : m_fieldOrder) {
        // at() relies on m_fieldOrder and m_fields holding the same names, as the scan leaves
        // them; a name missing from the map would throw.
        const std::int32_t column = m_fields.at(name).column;
        typ_String value;
        if (column < 0 || !source.GetValue(record, static_cast<std::size_t>(column), value) ||
            value.empty())
            continue;
        // Empty values are not counted, so the separator stands only between shown ones: "",
        // "Ann", "Lee", "Rome" gives "Ann, Lee".
        if (taken++ > 0)
            text += ", ";
        text += value;
        if (taken == 2)
            break;
    }
    return text;
}

// The copy is made again at every call, so callers that read many values should take the reference
// once, as Merge does.
umm_DataSource& umm_MailMerge::GetActiveSource() {
    if (m_choice == umm_SourceChoice::AddressBook)
        m_file.Assign(m_addressBook);
    else if (m_choice == umm_SourceChoice::Clipboard)
        m_file.Assign(m_clipboard);
    return m_file;
}

bool umm_MailMerge::SubstituteFields(const typ_String& text, typ_String& out, std::int32_t record,
                                     bool rich) {
    return Substitute(GetActiveSource(), text, out, record, rich);
}

// out must not be the same string as text, since it is cleared first. "Dear <<Name>>," with the
// value "Ann" copies 0 to 5, adds "Ann" and goes on at 13, giving "Dear Ann,". The result tells
// whether a placeholder was met, not whether a value was found.
bool umm_MailMerge::Substitute(const umm_DataSource& source, const typ_String& text,
                               typ_String& out, std::int32_t record, bool rich) const {
    out.clear();
    bool found = false;
    std::size_t at = 0;
    umm_Placeholder placeholder;
    while (umm_FindPlaceholder(text, at, placeholder)) {
        found = true;
        out.append(text, at, placeholder.start - at);
        at = placeholder.end;
        const auto field = m_fields.find(placeholder.name);
        typ_String value;
        // The signs are tested before the casts, which would turn a negative column or record into
        // a huge index.
        if (field == m_fields.end() || field->second.column < 0 || record < 0 ||
            !source.GetValue(static_cast<std::size_t>(record),
                             static_cast<std::size_t>(field->second.column), value))
            continue; // the placeholder vanishes
        // An unescaped brace or backslash in a value would change the structure of the surrounding
        // RTF.
        out += rich ? umm_EscapeRtfValue(value) : value;
    }
    out.append(text, at, typ_String::npos);
    return found;
}

// With no record selected the loop does not run and the blank project is returned as made.
std::unique_ptr<doc_DocDocument> umm_MailMerge::Merge() {
    const flt_FilterProxy filter(guid_QN6Filter,
                                 aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()));
    flt_DocumentSlot merged;
    if (!m_controller.CreateBlankDocument(m_document, filter, merged) || !merged) {
        Log("no blank project could be made");
        return nullptr;
    }
    try {
        const tpl_TemplateProxy type = merged->GetTemplate();
        tpl_Templates* templates = type.GetFactory() ? type.GetObject() : nullptr;
        if (!templates) {
            Log("the merged project has no document type");
            return nullptr;
        }
        const umm_DataSource& source = GetActiveSource();
        // The page is looked up afresh here and may differ from the one scanned; names the scan
        // did not meet are then replaced by nothing.
        const prs_ObjectProxy page = CurrentPage(m_view);
        // Declared outside the loop so that the same two variables are passed to FindFreeFace for
        // every record.
        std::int16_t sheet = 0;
        std::int16_t face = 0;
        for (const std::int32_t record : m_selected)
            MergeRecord(source, *merged, page, templates->FindFreeFace(*merged, sheet, face),
                        record);
    } catch (const std::exception& error) {
        // One failing record ends the whole merge: the pages already filled are not handed out.
        Log(error.what());
        return nullptr;
    }
    return merged;
}

void umm_MailMerge::MergeRecord(const umm_DataSource& source, doc_DocDocument& merged,
                                const prs_ObjectProxy& page, const prs_ObjectProxy& face,
                                std::int32_t record) {
    for (const auto& layer : prs_GetChildHandles(page)) {
        const bool reserved = doc_HasReservedSubtype(layer);
        bool printable = false;
        // A plain layer whose "printable" cannot be read is left out, just like one where it is
        // false.
        if (!reserved && !(prs_GetBoolByProxy(layer, pk_printable, printable) && printable))
            continue;
        // All printable plain layers of the page are gathered on the face's one plain layer, in
        // the order of the page's layers.
        const prs_ObjectProxy target =
            reserved ? doc_GetReservedFirstChild(face) : FirstPlainLayer(face);
        for (const auto& site : prs_GetChildHandles(layer)) {
            // Settled before the text is read, because a frame's story must be fetched as RTF to
            // match the escaping in Substitute; a title is read and filled as plain text.
            const bool rich = doc_GetSiteContentType(site) == guid_PubFrameType;
            SiteText read = ReadSiteText(site, rich);
            typ_String substituted;
            const bool fields =
                !read.text.empty() && Substitute(source, read.text, substituted, record, rich);
            // Without a placeholder the text read from the site is placed unchanged.
            if (fields)
                read.text = std::move(substituted);
            if (!tpl_Templates::PlaceMergeItem(&merged, target, site, read.content, read.type,
                                               read.text, rich))
                continue;
            // A title whose fields all came out empty is placed with the title's own text: it
            // must show nothing instead.
            if (fields && read.text.empty() && read.type == guid_TextType)
                prs_SetStringByProxy(doc_GetFirstChild(prs_GetChildHandles(target).back()), pk_text,
                                     read.text);
        }
    }
}
