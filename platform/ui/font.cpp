/*
 * Turns font requests into realised fonts and keeps the list of faces for pickers. A request
 * becomes a logical font, the font layer finds a face for it, and that face supplies the metrics
 * and extents as well as the size and family of the matching wx font. The face list is loaded once
 * into a shared optional, sorted by the user's locale and replaced only on a refresh. Names are
 * kept in Windows-1252 and converted to UTF-8 for collation and for wx.
 */
#include "platform/ui/font.h"

#include "platform/fonts/catalog.h"
#include "platform/fonts/face.h"
#include "platform/os/codepage.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <optional>
#include <strings.h>

namespace {

// The stock face the shell's controls use; fontconfig answers it with Liberation Sans.
constexpr const char* kStockFace = "Arial";

// An optional tells "not loaded yet" from "loaded and empty", so a system without faces is not
// searched again at each call.
std::optional<std::vector<std::string>>& FaceList() {
    static std::optional<std::vector<std::string>> list;
    return list;
}

std::locale UserLocale() {
    try {
        // This throws when the environment names a locale that is not installed; the classic
        // locale then sorts by plain character codes.
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::vector<std::string> LoadFaceList() {
    const fnt_FontCatalog catalog = fnt_FontCatalog::Load();
    std::vector<std::string> names;
    for (const fnt_FontFamily& family : catalog.GetFamilies())
        names.push_back(family.name);

    const std::locale locale = UserLocale();
    const auto& collate = std::use_facet<std::collate<char>>(locale);
    std::vector<std::pair<std::string, std::string>> keyed; // UTF-8 for collation, name
    // Both arguments can use the name because std::move is only a cast: the conversion has
    // finished before the pair takes the string over.
    for (std::string& name : names)
        keyed.emplace_back(os_Cp1252ToUtf8(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return collate.compare(a.first.data(), a.first.data() + a.first.size(), b.first.data(),
                               b.first.data() + b.first.size()) < 0;
    });
    std::vector<std::string> list;
    for (auto& [key, name] : keyed) {
        // Each name is compared with the whole list, as names that differ only in case need not be
        // neighbours after collation. The first in sorted order is kept.
        const bool seen = std::any_of(list.begin(), list.end(), [&](const std::string& known) {
            return strcasecmp(known.c_str(), name.c_str()) == 0;
        });
        if (!seen)
            list.push_back(std::move(name));
    }
    return list;
}

} // namespace

ui_FontSpec ui_FontSpec::FromPoints(std::string face, std::int32_t tenthsOfPoint,
                                    std::int32_t weight, bool italic) {
    ui_FontSpec request;
    request.face = std::move(face);
    // Negative because it gives the em height. 80 tenths of a point is 80 * 96 / 720 = 10.67,
    // rounded to -11; 90 gives -12.
    request.height = -std::int32_t(std::lround(double(tenthsOfPoint) * ui_kScreenDpi / 720.0));
    request.weight = weight;
    request.italic = italic;
    return request;
}

ui_FontSpec ui_FontSpec::DefaultGui() {
    return FromPoints(kStockFace, 80);
}
ui_FontSpec ui_FontSpec::Menu() {
    return FromPoints(kStockFace, 90);
}
ui_FontSpec ui_FontSpec::Message() {
    return FromPoints(kStockFace, 90);
}

fnt_LogicalFont ui_FontSpec::ToLogicalFont() const {
    fnt_LogicalFont font;
    font.height = height != 0 ? height : DefaultGui().height;
    font.weight = weight;
    font.italic = italic;
    font.underline = underline;
    font.escapement = escapement;
    // The glyphs turn by the same angle as the line of text.
    font.orientation = escapement;
    font.faceName = face.substr(0, fnt_kMaxFaceName);
    return font;
}

ui_Font::ui_Font(const ui_FontSpec& request)
    : m_spec(request), m_face(fnt_Face::Create(request.ToLogicalFont())), m_wxFont(*wxNORMAL_FONT) {
    // Without a face the wx font stays the toolkit's normal one and the metrics stay zero.
    if (!m_face)
        return;
    const fnt_TextMetrics& metrics = m_face->GetTextMetrics();
    // The cell height less the internal leading is the em height: 18 with a leading of 3 gives 15.
    // At least 1 keeps the pixel size valid.
    const int em = std::max(1, metrics.height - metrics.internalLeading);
    wxFontInfo info(wxSize(0, em));
    info.FaceName(wxString::FromUTF8(os_Cp1252ToUtf8(m_face->GetFamilyName())))
        .Weight(request.weight == fnt_kWeightDontCare ? fnt_kWeightNormal : request.weight)
        .Italic(request.italic)
        .Underlined(request.underline);
    m_wxFont = wxFont(info);
}

// Defined here because unique_ptr needs the complete fnt_Face to delete it, and the header only
// declares that class.
ui_Font::~ui_Font() = default;

std::string ui_Font::GetFamilyName() const {
    return m_face ? m_face->GetFamilyName() : "";
}

ui_FontMetrics ui_Font::GetMetrics() const {
    if (!m_face)
        return {};
    const fnt_TextMetrics& m = m_face->GetTextMetrics();
    return {m.height, m.ascent, m.descent, m.aveCharWidth, m.maxCharWidth};
}

wxSize ui_Font::GetTextExtent(std::string_view text) const {
    if (!m_face)
        return {0, 0};
    const fnt_Extent extent = m_face->GetTextExtent(os_Cp1252ToUtf16(text));
    return {extent.width, extent.height};
}

const std::vector<std::string>& ui_GetFaceList() {
    if (!FaceList())
        FaceList() = LoadFaceList();
    return *FaceList();
}

void ui_RefreshFaceList() {
    // The new list is assigned into the same vector, so references from ui_GetFaceList show the
    // new names, but iterators and pointers to its elements become invalid.
    FaceList() = LoadFaceList();
}
