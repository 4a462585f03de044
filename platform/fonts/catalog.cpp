/*
 * Lists the installed outline fonts by family and finds the font file that best serves a requested
 * logical font, both through fontconfig. Load gathers faces into families, merging their styles,
 * character sets and flags. Match reduces a request to a key, looks it up in a cache shared by the
 * whole process, and on a miss lets fontconfig rank the candidates and takes the first usable one.
 * Names are CP1252 at the interface and UTF-8 towards fontconfig, so they are converted on the way
 * in and out.
 */
#include "platform/fonts/catalog.h"

#include "platform/os/codepage.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace {

// Fontconfig objects must go back through their own destroy functions; these deleters let
// unique_ptr do so on every early return.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// The cache is searched linearly, so it is kept small.
constexpr std::size_t kMatchCacheSize = 64;

// Only A to Z are folded and other bytes must be equal, so the result does not depend on the
// locale and the function serves UTF-8 and CP1252 names alike.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Every value of a string element, with the language of its parallel language element.
std::vector<std::pair<std::string, std::string>> Names(FcPattern* font, const char* object,
                                                       const char* langObject) {
    std::vector<std::pair<std::string, std::string>> names;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        FcChar8* lang = nullptr;
        const bool hasLang = FcPatternGetString(font, langObject, i, &lang) == FcResultMatch;
        // A name without a language counts as English, which makes it eligible in LegacyName. The
        // strings belong to the pattern and are copied here.
        names.emplace_back(reinterpret_cast<const char*>(value),
                           hasLang ? reinterpret_cast<const char*>(lang) : "en");
    }
    return names;
}

// The legacy (Windows) name among a face's names: fontconfig lists the typographic family
// first and the legacy family after it, so the last English name is taken, or the first name
// when none is English. UTF-8.
std::string LegacyName(FcPattern* font, const char* object, const char* langObject) {
    const auto names = Names(font, object, langObject);
    // Searched from the back: for "Face" (en), "Face Light" (en), "Gesicht" (de) the German name
    // is passed over and "Face Light" returned.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it->second == "en" || it->second.starts_with("en-"))
            return it->first;
    }
    return names.empty() ? std::string() : names.front().first;
}

bool GetBool(FcPattern* font, const char* object) {
    FcBool value = FcFalse;
    // A missing element counts as false.
    return FcPatternGetBool(font, object, 0, &value) == FcResultMatch && value;
}

int GetInteger(FcPattern* font, const char* object, int fallback) {
    int value = fallback;
    // The result needs no check: when the element is missing, value keeps the fallback.
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

// Looks at the outline format and not at the file extension; an OpenType font with PostScript
// outlines reports "CFF" and is refused.
bool IsTrueTypeFile(FcPattern* font) {
    FcChar8* format = nullptr;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
}

bool EnsureFontconfig() {
    // A static local is initialised once, even with several threads calling, and a failure is
    // remembered for the rest of the process.
    static const bool ready = FcInit();
    return ready;
}

// Windows character sets, each recognised by characters only a font covering it has.
struct CharsetProbe {
    std::uint8_t charSet;
    // Both must be covered. Where one character is enough, the table repeats it.
    char32_t chars[2];
};
constexpr CharsetProbe kCharsetProbes[] = {
    {fnt_kAnsiCharset, {U'A', U'\u00E9'}},         {fnt_kGreekCharset, {U'\u03A9', U'\u03B1'}},
    {fnt_kTurkishCharset, {U'\u011F', U'\u0130'}}, {fnt_kVietnameseCharset, {U'\u01B0', U'\u20AB'}},
    {fnt_kHebrewCharset, {U'\u05D0', U'\u05D0'}},  {fnt_kArabicCharset, {U'\u0639', U'\u0639'}},
    {fnt_kBalticCharset, {U'\u0116', U'\u012E'}},  {fnt_kRussianCharset, {U'\u0416', U'\u044F'}},
    {fnt_kThaiCharset, {U'\u0E01', U'\u0E01'}},    {fnt_kEastEuropeCharset, {U'\u0150', U'\u0141'}},
};

void AddCharsets(FcPattern* font, std::set<std::uint8_t>& charSets) {
    // A symbol font reports the symbol set alone, whatever characters it covers.
    if (GetBool(font, FC_SYMBOL)) {
        charSets.insert(fnt_kSymbolCharset);
        return;
    }
    FcCharSet* coverage = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch)
        return;
    for (const auto& probe : kCharsetProbes) {
        if (FcCharSetHasChar(coverage, probe.chars[0]) &&
            FcCharSetHasChar(coverage, probe.chars[1]))
            charSets.insert(probe.charSet);
    }
}

const char* GenericFamily(std::uint8_t pitchAndFamily) {
    // The high four bits hold the family and the low two the pitch. Roman is tested first, so a
    // Roman request with fixed pitch still gives "serif".
    const std::uint8_t family = pitchAndFamily & 0xF0;
    if (family == fnt_kFamilyRoman)
        return "serif";
    if (family == fnt_kFamilyModern || (pitchAndFamily & 3) == fnt_kFixedPitch)
        return "monospace";
    return "sans-serif";
}

// Holds everything that influences a match, so requests with equal keys can share one cached
// answer. A new criterion in the matching code must be added here too, or the cache would return
// answers found for other requests.
struct MatchKey {
    std::string faceName;
    std::int32_t weight;
    bool italic;
    bool trueTypeOnly;
    std::string generic;
    friend bool operator==(const MatchKey&, const MatchKey&) = default;
};

MatchKey KeyOf(const fnt_LogicalFont& font) {
    // Overlong names are cut to the limit. A weight of 0 or less means normal, and one above 1000
    // is lowered to it: 1200 becomes 1000.
    MatchKey key{font.faceName.substr(0, fnt_kMaxFaceName),
                 font.weight <= 0 ? fnt_kWeightNormal : std::min(font.weight, 1000), font.italic,
                 font.outPrecision == fnt_kOutTtOnlyPrecis, ""};
    // Pitch and family matter only without a face name; named requests that differ just in these
    // share one entry.
    if (key.faceName.empty())
        key.generic = GenericFamily(font.pitchAndFamily);
    return key;
}

// Expects the fonts ordered best first and returns the first that has a file, has outlines and, if
// the key demands it, is TrueType. The requested name is in UTF-8, and empty when the caller named
// no face.
std::optional<fnt_FontMatch> FirstQualifying(FcFontSet* fonts, const MatchKey& key,
                                             const std::string& requested) {
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            !GetBool(font, FC_OUTLINE) || (key.trueTypeOnly && !IsTrueTypeFile(font)))
            continue;
        fnt_FontMatch match;
        match.file = reinterpret_cast<const char*>(file);
        match.index = GetInteger(font, FC_INDEX, 0);
        std::string family;
        // Every name of the face is compared, in any language, so a request by a localised name is
        // not taken for a substitution. The font's own spelling is kept.
        for (const auto& [name, lang] : Names(font, FC_FAMILY, FC_FAMILYLANG)) {
            if (!requested.empty() && EqualsIgnoringAsciiCase(name, requested))
                family = name;
        }
        // A request without a face name has nothing to be replaced, so it never counts as
        // substituted.
        match.substituted = !requested.empty() && family.empty();
        if (family.empty())
            family = LegacyName(font, FC_FAMILY, FC_FAMILYLANG);
        match.family = os_Utf8ToCp1252(family);
        return match;
    }
    return std::nullopt;
}

std::optional<fnt_FontMatch> MatchWithFontconfig(const MatchKey& key) {
    if (!EnsureFontconfig())
        return std::nullopt;
    const std::string requested = os_Cp1252ToUtf8(key.faceName);
    PatternPtr pattern(FcPatternCreate());
    const std::string family = requested.empty() ? key.generic : requested;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(key.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's aliases and then the defaults must be filled in before sorting, since
    // the sort compares the completed pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no new characters; trimming could drop the very candidate that
    // passes the later tests.
    FontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted)
        return std::nullopt;
    return FirstQualifying(sorted.get(), key, requested);
}

fnt_FontStyle StyleOf(FcPattern* font) {
    fnt_FontStyle style;
    style.name = os_Utf8ToCp1252(LegacyName(font, FC_STYLE, FC_STYLELANG));
    // A face without a weight counts as regular.
    style.weight = FcWeightToOpenType(GetInteger(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
    // Oblique faces count as italic too.
    style.italic = GetInteger(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    return style;
}

} // namespace

std::optional<fnt_FontMatch> fnt_FontCatalog::Match(const fnt_LogicalFont& font) {
    static std::mutex mutex;
    static std::vector<std::pair<MatchKey, std::optional<fnt_FontMatch>>> cache; // newest last
    const MatchKey key = KeyOf(font);
    // Held during the fontconfig search as well, so threads asking for the same font wait for one
    // search instead of each running their own.
    const std::lock_guard lock(mutex);
    const auto hit = std::ranges::find(cache, key, &decltype(cache)::value_type::first);
    if (hit != cache.end()) {
        // Moves the hit to the end as the most recently used: A, B, C with a hit on A becomes B,
        // C, A. The front is thus the entry to drop when the cache is full.
        std::rotate(hit, hit + 1, cache.end());
        return cache.back().second;
    }
    auto match = MatchWithFontconfig(key);
    if (cache.size() == kMatchCacheSize)
        cache.erase(cache.begin());
    // A failed match is stored too, so asking again does not repeat the search.
    cache.emplace_back(key, match);
    return match;
}

fnt_FontCatalog fnt_FontCatalog::Load() {
    fnt_FontCatalog catalog;
    if (!EnsureFontconfig())
        return catalog;
    PatternPtr all(FcPatternCreate());
    // Fontconfig returns just the elements listed here. One that a helper reads but that is
    // missing from the list would look absent in every font. The null pointer ends the argument
    // list.
    ObjectSetPtr objects(FcObjectSetBuild(
        FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_WEIGHT, FC_SLANT, FC_SPACING,
        FC_FONTFORMAT, FC_OUTLINE, FC_SYMBOL, FC_CHARSET, FC_FILE, FC_INDEX, nullptr));
    FontSetPtr fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts)
        return catalog;

    struct Collected {
        fnt_FontFamily family;
        std::set<std::uint8_t> charSets;
    };
    std::map<std::string, Collected> byName;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        if (!GetBool(font, FC_OUTLINE))
            continue;
        const std::string name = os_Utf8ToCp1252(LegacyName(font, FC_FAMILY, FC_FAMILYLANG));
        if (name.empty())
            continue;
        auto [it, isNew] = byName.try_emplace(name);
        Collected& entry = it->second;
        const bool trueType = IsTrueTypeFile(font);
        // Dual-width and character-cell spacing do not count as fixed.
        const bool fixed = GetInteger(font, FC_SPACING, FC_PROPORTIONAL) == FC_MONO;
        entry.family.name = name;
        // The first face sets the flag and each later one can only clear it: a family with one
        // TrueType and one CFF face is not TrueType.
        entry.family.trueType = isNew ? trueType : entry.family.trueType && trueType;
        entry.family.fixedPitch = isNew ? fixed : entry.family.fixedPitch && fixed;
        AddCharsets(font, entry.charSets);
        const fnt_FontStyle style = StyleOf(font);
        // The same style may come from several files and is listed once.
        if (std::ranges::find(entry.family.styles, style) == entry.family.styles.end())
            entry.family.styles.push_back(style);
    }
    // The map yields families in byte order of their names, and the set yields character sets in
    // ascending order.
    for (auto& [name, entry] : byName) {
        entry.family.charSets.assign(entry.charSets.begin(), entry.charSets.end());
        // Sorts by weight, with upright before italic; styles equal in both keep the order in
        // which they were found.
        std::ranges::stable_sort(entry.family.styles, [](const auto& a, const auto& b) {
            return std::tie(a.weight, a.italic) < std::tie(b.weight, b.italic);
        });
        catalog.m_families.push_back(std::move(entry.family));
    }
    return catalog;
}

// The pointer refers into this catalog, so it must not be used after the catalog is destroyed or
// assigned to. An unknown name gives null.
const fnt_FontFamily* fnt_FontCatalog::Find(std::string_view name) const {
    const auto it = std::ranges::find_if(
        m_families, [&](const auto& family) { return EqualsIgnoringAsciiCase(family.name, name); });
    return it == m_families.end() ? nullptr : &*it;
}
