// The installed fonts as the system sees them: families with their styles for pickers and
// catalogues, and the matching of a font request to one installed face file.
#pragma once

#include "platform/fonts/logicalfont.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct fnt_FontStyle {
    std::string name;        // the face's own style name ("Bold Oblique"), Windows-1252
    std::int32_t weight = 0; // 100..1000
    bool italic = false;     // italic or oblique
    friend bool operator==(const fnt_FontStyle&, const fnt_FontStyle&) = default;
};

// A family under the name a Windows program knows it by (the face's legacy family name: the
// condensed cut of a family is a family of its own).
struct fnt_FontFamily {
    std::string name;                   // Windows-1252
    bool trueType = false;              // every face of the family is a TrueType file
    bool fixedPitch = false;            // every face is monospaced
    std::vector<std::uint8_t> charSets; // the fnt_k...Charset codes the faces cover, ascending
    std::vector<fnt_FontStyle> styles;  // by weight, upright first
};

// The installed face file that answers a request.
struct fnt_FontMatch {
    std::string file; // path of the font file
    int index = 0;    // face index inside the file
    // The realised family: the requested face name when the face carries it (in the face's own
    // spelling), else the face's family name. Windows-1252.
    std::string family;
    bool substituted = false; // the face does not carry the requested face name
};

// A snapshot of the fonts fontconfig knows, taken at Load. A value; nothing refers back to it.
class fnt_FontCatalog {
public:
    // Lists every scalable face; an empty catalogue when fontconfig has none.
    static fnt_FontCatalog Load();

    // The best installed face for the request, as fontconfig substitutes (Arial to Liberation
    // Sans, a missing face to the default sans-serif face). Only scalable faces are considered,
    // TrueType files only when the request's outPrecision is fnt_kOutTtOnlyPrecis. None when no
    // face qualifies. Answers are kept in a small process-wide cache.
    static std::optional<fnt_FontMatch> Match(const fnt_LogicalFont& font);

    // Sorted by name, byte order, each name once.
    const std::vector<fnt_FontFamily>& GetFamilies() const { return m_families; }
    // The family of that name, compared without regard to ASCII case; null when none.
    const fnt_FontFamily* Find(std::string_view name) const;

private:
    std::vector<fnt_FontFamily> m_families;
};
