/*
 * Realises a font request as a matched, installed face file opened through FreeType, then answers
 * metrics, kerning, text placement and outline queries in logical units. Table values are read
 * once per opened file in font units and shared by the faces built on it; each face holds just its
 * scales, slant and thickening and applies them on the way out. Outlines run from the FreeType
 * callbacks into figures of doubles, and are rounded, flattened and cleaned in a last pass. One
 * mutex guards the library and the list of opened files, and another in each opened file guards
 * its FreeType face, so text calls lock the file before they look up or load glyphs.
 */
#include "platform/fonts/face.h"

#include "platform/fonts/catalog.h"
#include "platform/gfx/pathgeometry.h"
#include "platform/os/codepage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

namespace {

constexpr std::size_t kOpenFileCacheSize = 16;
constexpr double kDefaultEmHeight = 16;     // logical units, for a request of height 0
constexpr double kObliqueShear = 0.2126;    // tan 12 degrees, the slant of simulated italic
// A 2048-unit em is thickened by about 85 units.
constexpr double kEmboldenPerEm = 1.0 / 24; // stem thickening of simulated bold
constexpr std::int32_t kSimulateBoldFrom = 600;
constexpr unsigned kContinuation = ~0u; // glyph slot of the second unit of a surrogate pair

std::int32_t Round(double value) {
    // NaN passes through clamp unchanged and has no integer value, so it is settled first.
    if (std::isnan(value))
        return 0;
    const double clamped = std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                                      double(std::numeric_limits<std::int32_t>::max()));
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The clamp keeps the cast within range.
    return static_cast<std::int32_t>(std::lround(clamped));
}

gfx_Point RoundPoint(const gfx_PointD& p) {
    return {Round(p.x), Round(p.y)};
}

gfx_PointD Apply(const gfx_Transform& t, double x, double y) {
    // Points are row vectors: m11 and m12 say where the x axis goes, m21 and m22 where the y axis
    // goes.
    return {x * t.m11 + y * t.m21 + t.dx, x * t.m12 + y * t.m22 + t.dy};
}

// Turns counter-clockwise on the page (y down) by the escapement about the reference point.
gfx_Transform Rotation(std::int32_t tenthsOfDegree, gfx_Point reference) {
    // Whole turns skip the trigonometry, so upright text picks up no noise from sine and cosine.
    if (tenthsOfDegree % 3600 == 0)
        return {};
    const double angle = tenthsOfDegree / 10.0 * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double rx = reference.x;
    const double ry = reference.y;
    // The last two terms keep the reference point fixed. With 900 tenths about (0, 0), c is 0 and
    // s is 1, so (10, 0) goes to (0, -10), which is straight up on the page.
    return {c, -s, s, c, rx - rx * c - ry * s, ry + rx * s - ry * c};
}

// A weight of zero or less means none was asked for and counts as normal when compared with the
// bold threshold.
std::int32_t NormalWeight(std::int32_t weight) {
    return weight <= 0 ? fnt_kWeightNormal : weight;
}

} // namespace

// Values read from the font's tables once, in font units.
struct fnt_Face::File {
    // Null until the file has been opened; the destructor relies on that.
    FT_Face face = nullptr;
    std::mutex mutex;       // FreeType faces are not thread-safe; guards face and kerningPairs
    bool symbolMap = false; // only a symbol character map: characters sit at U+F000 + code
    bool trueType = false;
    bool fixedPitch = false;
    double unitsPerEm = 2048;
    double winAscent = 0;
    double winDescent = 0; // positive below the baseline
    double typoAscent = 0;
    double typoDescent = 0; // negative below the baseline
    double typoLineGap = 0;
    double hheaAscent = 0;
    double hheaDescent = 0; // negative below the baseline
    double hheaLineGap = 0;
    // Made positive by ReadTables, because a requested width is divided by it.
    double avgCharWidth = 0;
    double maxAdvance = 0;
    // Top edge of the bar, positive above the baseline.
    double strikeoutPosition = 0;
    double strikeoutSize = 0;
    std::int32_t weight = fnt_kWeightNormal;
    bool italic = false;
    std::int32_t caretRise = 1;
    std::int32_t caretRun = 0;
    std::int32_t italicAngle = 0; // tenths of a degree
    std::uint32_t lowestPpem = 0;
    std::uint8_t familyClass = fnt_kFamilyDontCare;
    struct RawPair {
        unsigned char first;
        unsigned char second;
        // Kept in font units so that faces of different sizes can share one list.
        double amount;
    };
    std::optional<std::vector<RawPair>> kerningPairs; // Windows-1252 pairs, read on first use

    ~File();
    // The caller holds the mutex once the file is shared. Returns 0, the missing glyph, for a
    // character the font lacks.
    unsigned GlyphIndex(char32_t ch) const;
    double Kerning(unsigned left, unsigned right) const;
};

namespace {

// The FreeType library and the cache of opened files. It is never destroyed, since faces held
// in other static objects may outlive any order of destruction at exit.
struct Library {
    std::mutex mutex; // guards ft (opening and closing faces) and files
    FT_Library ft = nullptr;
    // The key is path, '#' and face index, so two faces of one collection file are separate
    // entries.
    std::vector<std::pair<std::string, std::shared_ptr<fnt_Face::File>>> files; // newest last
};

// The static initialiser runs once even when threads race to it. If FreeType fails to start, ft
// stays null and OpenFile finds no file it can open.
Library& TheLibrary() {
    static Library* const library = [] {
        auto* created = new Library;
        if (FT_Init_FreeType(&created->ft) != 0)
            created->ft = nullptr;
        return created;
    }();
    return *library;
}

// Fixed pitch decides before the PANOSE bytes are looked at. Within family type 2, serif styles 11
// to 13 give Swiss and the rest give Roman, 0 and 1 included.
std::uint8_t FamilyClassOf(const TT_OS2& os2, bool fixedPitch) {
    if (fixedPitch)
        return fnt_kFamilyModern;
    const auto familyType = os2.panose[0];
    const auto serifStyle = os2.panose[1];
    if (familyType == 3)
        return fnt_kFamilyScript;
    if (familyType == 4)
        return fnt_kFamilyDecorative;
    if (familyType == 2)
        return serifStyle >= 11 && serifStyle <= 13 ? fnt_kFamilySwiss : fnt_kFamilyRoman;
    return fnt_kFamilyDontCare;
}

// Fills the fields in layers: first values FreeType offers for the face, then those of the font's
// own tables where present, last the fallbacks that keep later divisors above zero. A later layer
// overwrites an earlier one, so the order matters. It runs before the file is shared, hence
// without the file's mutex.
void ReadTables(fnt_Face::File& file) {
    FT_Face face = file.face;
    file.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // An sfnt container is not proof enough, since OpenType fonts with CFF outlines use one too;
    // the format name tells them apart.
    file.trueType = FT_IS_SFNT(face) && FT_Get_Sfnt_Table(face, FT_SFNT_MAXP) != nullptr &&
                    std::string_view(FT_Get_Font_Format(face)) == "TrueType";
    file.fixedPitch = FT_IS_FIXED_WIDTH(face);
    file.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    file.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? fnt_kWeightBold : fnt_kWeightNormal;
    file.hheaAscent = face->ascender;
    file.hheaDescent = face->descender;
    // The descender is negative, so adding it subtracts the depth: height 2355, ascender 1854 and
    // descender -434 leave a gap of 67.
    file.hheaLineGap = std::max(0, face->height - face->ascender + face->descender);
    file.maxAdvance = face->max_advance_width;
    file.winAscent = face->ascender;
    // The sign flips here because the win descent counts downwards as positive.
    file.winDescent = -face->descender;
    file.typoAscent = face->ascender;
    file.typoDescent = face->descender;
    file.strikeoutPosition = file.unitsPerEm * 0.26;
    file.strikeoutSize = face->underline_thickness;
    if (const auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        file.hheaLineGap = hhea->Line_Gap;
        file.caretRise = hhea->caret_Slope_Rise;
        file.caretRun = hhea->caret_Slope_Run;
    }
    // The table holds degrees in 16.16 fixed point: -786432 is -12 degrees and becomes -120.
    if (const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        file.italicAngle = Round(post->italicAngle / 65536.0 * 10);
    if (const auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        file.lowestPpem = head->Lowest_Rec_PPEM;
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        // When both win values are zero the ascender and descender set above stay in force.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            file.winAscent = os2->usWinAscent;
            file.winDescent = os2->usWinDescent;
        }
        file.typoAscent = os2->sTypoAscender;
        file.typoDescent = os2->sTypoDescender;
        file.typoLineGap = os2->sTypoLineGap;
        file.avgCharWidth = os2->xAvgCharWidth;
        // Single-digit weight classes are taken as hundreds, so 7 becomes 700.
        if (os2->usWeightClass > 0)
            file.weight = os2->usWeightClass < 10 ? os2->usWeightClass * 100 : os2->usWeightClass;
        if (os2->yStrikeoutSize > 0) {
            file.strikeoutPosition = os2->yStrikeoutPosition;
            file.strikeoutSize = os2->yStrikeoutSize;
        }
        file.familyClass = FamilyClassOf(*os2, file.fixedPitch);
    } else if (file.fixedPitch) {
        file.familyClass = fnt_kFamilyModern;
    }
    // The constructor divides by this sum for a positive height, so it must not be zero or less.
    if (file.winAscent + file.winDescent <= 0) {
        file.winAscent = file.unitsPerEm * 0.8;
        file.winDescent = file.unitsPerEm * 0.2;
    }
    if (file.avgCharWidth <= 0) {
        FT_Fixed advance = 0;
        // GlyphIndex needs the character map and symbolMap, so OpenFile selects the map before it
        // reads the tables.
        const unsigned x = file.GlyphIndex(U'x');
        if (x != 0 && FT_Get_Advance(face, x, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
            file.avgCharWidth = double(advance);
        else
            file.avgCharWidth = file.unitsPerEm / 2;
    }
}

// Returns the shared opened file for a path and face index, from the cache if it is there. Null
// when FreeType did not start or cannot open the file; failures are not cached, so the next
// request tries again.
std::shared_ptr<fnt_Face::File> OpenFile(const std::string& path, int index) {
    Library& library = TheLibrary();
    const std::string key = path + '#' + std::to_string(index);
    // Held through the opening as well, so two threads asking for the same face cannot both open
    // it.
    const std::lock_guard lock(library.mutex);
    const auto hit =
        std::ranges::find(library.files, key, &decltype(library.files)::value_type::first);
    if (hit != library.files.end()) {
        // Moves the hit to the newest end and keeps the others in order: a, b, c with a hit on a
        // becomes b, c, a. The iterator then points at another entry, so the result is taken from
        // the back.
        std::rotate(hit, hit + 1, library.files.end());
        return library.files.back().second;
    }
    if (library.ft == nullptr)
        return nullptr;
    auto file = std::make_shared<fnt_Face::File>();
    if (FT_New_Face(library.ft, path.c_str(), index, &file->face) != 0) {
        // With a null face the destructor returns before it asks for the library mutex, which is
        // still held here.
        file->face = nullptr;
        return nullptr;
    }
    // The symbol map is tried only when there is no Unicode map, so symbolMap stays false for
    // fonts that have both.
    if (FT_Select_Charmap(file->face, FT_ENCODING_UNICODE) != 0)
        file->symbolMap = FT_Select_Charmap(file->face, FT_ENCODING_MS_SYMBOL) == 0;
    ReadTables(*file);
    if (library.files.size() == kOpenFileCacheSize)
        library.files.erase(library.files.begin());
    library.files.emplace_back(key, file);
    return file;
}

} // namespace

fnt_Face::File::~File() {
    if (face == nullptr)
        return;
    // Closing a face changes the FreeType library object, so it takes the same mutex as opening
    // one.
    const std::lock_guard lock(TheLibrary().mutex);
    FT_Done_Face(face);
}

unsigned fnt_Face::File::GlyphIndex(char32_t ch) const {
    // In a symbol font 'A', code 0x41, is looked up at U+F041 first. If nothing is there, the
    // plain code is tried below.
    if (symbolMap && ch < 0x100) {
        if (const unsigned glyph = FT_Get_Char_Index(face, 0xF000 + ch))
            return glyph;
    }
    return FT_Get_Char_Index(face, ch);
}

// The result is in font units, negative when the pair moves closer. Pairs with a missing glyph,
// and failed lookups, count as no kerning.
double fnt_Face::File::Kerning(unsigned left, unsigned right) const {
    FT_Vector kerning{0, 0};
    if (left == 0 || right == 0 ||
        FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning) != 0)
        return 0;
    return double(kerning.x);
}

// One figure at a time: points in logical units, still in doubles, with their type bytes.
struct fnt_Face::Figures {
    // Runs parallel to types; the two must grow and shrink together.
    std::vector<gfx_PointD> points;
    std::vector<std::uint8_t> types;
    std::size_t figureStart = 0;
    bool open = false;

    void MoveTo(gfx_PointD p) {
        // A new contour ends the one before it, since FreeType does not announce the end of a
        // contour.
        Close();
        figureStart = points.size();
        open = true;
        Add(p, gfx_kPtMoveTo);
    }
    void Add(gfx_PointD p, std::uint8_t type) {
        points.push_back(p);
        types.push_back(type);
    }
    // The closing line back to the start is implied by the close flag, so it is dropped.
    void Close() {
        if (!open)
            return;
        open = false;
        const gfx_PointD& start = points[figureStart];
        // Exact comparison is enough, because equal font coordinates under one transform give
        // equal doubles. A curve that ends at the start keeps its end point, as it needs all three
        // of its points.
        if (types.back() == gfx_kPtLineTo && points.back().x == start.x &&
            points.back().y == start.y) {
            points.pop_back();
            types.pop_back();
        }
        // A figure with nothing but its move draws nothing and is taken out whole, so that no
        // close flag lands on a move.
        if (points.size() - figureStart < 2) {
            points.resize(figureStart);
            types.resize(figureStart);
            return;
        }
        types.back() |= gfx_kPtCloseFigure;
    }
    // The corners are transformed one by one, so the bar turns with the text. The fourth side
    // comes from the close flag.
    void AddRectangle(const gfx_Transform& t, double left, double top, double right,
                      double bottom) {
        MoveTo(Apply(t, left, top));
        Add(Apply(t, right, top), gfx_kPtLineTo);
        Add(Apply(t, right, bottom), gfx_kPtLineTo);
        Add(Apply(t, left, bottom), gfx_kPtLineTo);
        Close();
    }
};

namespace {

struct DecomposeState {
    fnt_Face::Figures* figures;
    const gfx_Transform* transform;
    // FreeType passes a curve's controls and end but not its start, which the quadratic conversion
    // needs.
    gfx_PointD last; // font units
};

gfx_PointD ToLogical(const DecomposeState& s, double x, double y) {
    return Apply(*s.transform, x, y);
}

int MoveToCallback(const FT_Vector* to, void* user) {
    auto& s = *static_cast<DecomposeState*>(user);
    s.last = {double(to->x), double(to->y)};
    s.figures->MoveTo(ToLogical(s, s.last.x, s.last.y));
    // Zero tells FreeType to go on; any other value would stop the decomposition.
    return 0;
}

int LineToCallback(const FT_Vector* to, void* user) {
    auto& s = *static_cast<DecomposeState*>(user);
    s.last = {double(to->x), double(to->y)};
    s.figures->Add(ToLogical(s, s.last.x, s.last.y), gfx_kPtLineTo);
    return 0;
}

int CubicToCallback(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& s = *static_cast<DecomposeState*>(user);
    // A cubic is stored as three consecutive Bezier points, and Finish steps over them in threes.
    s.figures->Add(ToLogical(s, double(c1->x), double(c1->y)), gfx_kPtBezierTo);
    s.figures->Add(ToLogical(s, double(c2->x), double(c2->y)), gfx_kPtBezierTo);
    s.last = {double(to->x), double(to->y)};
    s.figures->Add(ToLogical(s, s.last.x, s.last.y), gfx_kPtBezierTo);
    return 0;
}

// A quadratic segment is the cubic with controls two thirds of the way to the quadratic one.
int ConicToCallback(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& s = *static_cast<DecomposeState*>(user);
    const double cx = double(control->x);
    const double cy = double(control->y);
    const gfx_PointD p0 = s.last;
    const gfx_PointD p3{double(to->x), double(to->y)};
    // From (0, 0) to (60, 0) with control (30, 60), the cubic controls are (20, 40) and (40, 40).
    // The sums are done in font units; being affine, the transform does not change the curve they
    // describe.
    s.figures->Add(ToLogical(s, p0.x + 2.0 / 3 * (cx - p0.x), p0.y + 2.0 / 3 * (cy - p0.y)),
                   gfx_kPtBezierTo);
    s.figures->Add(ToLogical(s, p3.x + 2.0 / 3 * (cx - p3.x), p3.y + 2.0 / 3 * (cy - p3.y)),
                   gfx_kPtBezierTo);
    s.last = p3;
    s.figures->Add(ToLogical(s, p3.x, p3.y), gfx_kPtBezierTo);
    return 0;
}

// Drops line points that rounding made equal to the one before (moving a close flag back onto
// the kept point) and figures left with a lone move.
gfx_Path WithoutRepeats(const gfx_Path& path) {
    gfx_Path clean;
    std::size_t figureStart = 0;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        const std::uint8_t type = path.types[i];
        // Only line points may be dropped. Removing a Bezier point would break its group of three.
        const bool isLine = (type & ~gfx_kPtCloseFigure) == gfx_kPtLineTo;
        if (type == gfx_kPtMoveTo) {
            // The figure just finished shrank to its move alone, so that goes before the next one
            // starts.
            if (clean.points.size() - figureStart == 1) {
                clean.points.pop_back();
                clean.types.pop_back();
            }
            figureStart = clean.points.size();
        } else if (isLine && clean.points.back() == path.points[i]) {
            // The flag moves back only if the figure has a point besides its move; otherwise the
            // lone move is removed later.
            if ((type & gfx_kPtCloseFigure) && clean.points.size() - figureStart > 1)
                clean.types.back() |= gfx_kPtCloseFigure;
            continue;
        }
        clean.points.push_back(path.points[i]);
        clean.types.push_back(type);
    }
    if (clean.points.size() - figureStart == 1) {
        clean.points.pop_back();
        clean.types.pop_back();
    }
    return clean;
}

// Turns the collected figures into the final integer path. Curves are flattened from the unrounded
// points and rounding comes after, so errors do not build up; repeats can be found only once the
// points are rounded.
fnt_Outline Finish(fnt_Face::Figures& figures, gfx_PointD penEnd, fnt_Curves curves,
                   double tolerance) {
    figures.Close();
    fnt_Outline result;
    result.penEnd = RoundPoint(penEnd);
    gfx_Path path;
    std::vector<gfx_PointD> pieces;
    const auto& points = figures.points;
    const auto& types = figures.types;
    for (std::size_t i = 0; i < points.size();) {
        if (curves == fnt_Curves::Bezier || (types[i] & ~gfx_kPtCloseFigure) != gfx_kPtBezierTo) {
            path.points.push_back(RoundPoint(points[i]));
            path.types.push_back(types[i]);
            ++i;
            continue;
        }
        pieces.clear();
        // The curve starts at the point before its three. There is one, because each figure opens
        // with a move.
        gfx_FlattenCubic(points[i - 1], points[i], points[i + 1], points[i + 2], tolerance, pieces);
        for (const auto& piece : pieces) {
            path.points.push_back(RoundPoint(piece));
            path.types.push_back(gfx_kPtLineTo);
        }
        // The close flag sat on the curve's end point and passes to the last line that replaces
        // it.
        path.types.back() |= types[i + 2] & gfx_kPtCloseFigure;
        i += 3;
    }
    result.path = WithoutRepeats(path);
    return result;
}

} // namespace

// Works out the scales and simulated styles once, then the text metrics that follow from them. The
// file must not be null.
fnt_Face::fnt_Face(const fnt_LogicalFont& font, std::string family, bool substituted,
                   std::shared_ptr<File> file)
    : m_font(font), m_family(std::move(family)), m_substituted(substituted),
      m_file(std::move(file)) {
    const File& f = *m_file;
    const double cellUnits = f.winAscent + f.winDescent;
    // A negative height asks for the em size, a positive one for the whole cell. With 1000 units
    // per em and a cell of 1250, height 20 gives an em of 16 and height -20 an em of 20 in a cell
    // of 25.
    double em = kDefaultEmHeight;
    if (font.height < 0)
        em = -double(font.height);
    else if (font.height > 0)
        em = font.height * f.unitsPerEm / cellUnits;
    m_scaleY = em / f.unitsPerEm;
    // A given width is the average character width wanted: 10 over an average of 500 units scales
    // x by 0.02, whatever the height.
    m_scaleX = font.width == 0 ? m_scaleY : std::abs(double(font.width)) / f.avgCharWidth;
    // Bold is simulated only when the request reaches the threshold and the file does not, so a
    // face that is bold already is not thickened again.
    if (NormalWeight(font.weight) >= kSimulateBoldFrom && f.weight < kSimulateBoldFrom)
        m_emboldenUnits = f.unitsPerEm * kEmboldenPerEm;
    if (font.italic && !f.italic)
        m_shear = kObliqueShear;

    fnt_TextMetrics& tm = m_metrics;
    // A requested cell height is reported unchanged, without a trip through the scale. Descent is
    // the remainder, so ascent and descent add up to the height exactly.
    tm.height = font.height > 0 ? font.height : Round(cellUnits * m_scaleY);
    tm.ascent = Round(f.winAscent * m_scaleY);
    tm.descent = tm.height - tm.ascent;
    tm.internalLeading = tm.height - Round(em);
    const double hheaCell = f.hheaAscent - f.hheaDescent;
    // The win cell may already take up some of the hhea line gap, and only the rest is reported:
    // gap 100, win cell 1250 and hhea cell 1200 leave 50 units.
    tm.externalLeading = std::max(0, Round((f.hheaLineGap - (cellUnits - hheaCell)) * m_scaleY));
    tm.aveCharWidth = Round(f.avgCharWidth * m_scaleX);
    tm.maxCharWidth = Round((f.maxAdvance + m_emboldenUnits) * m_scaleX);
    // Weight and italic describe the file, so simulated styles do not show here.
    tm.weight = f.weight;
    tm.italic = f.italic;
    tm.underlined = font.underline;
    tm.struckOut = font.strikeOut;
    tm.pitchAndFamily = std::uint8_t((f.fixedPitch ? 0 : fnt_kTmpfVariablePitch) | fnt_kTmpfVector |
                                     (f.trueType ? fnt_kTmpfTrueType : 0) | f.familyClass);
    tm.charSet = f.symbolMap ? fnt_kSymbolCharset : fnt_kAnsiCharset;
}

fnt_Face::~fnt_Face() = default;

// Returns null when no installed face qualifies or the chosen file cannot be opened.
std::unique_ptr<fnt_Face> fnt_Face::Create(const fnt_LogicalFont& font) {
    const auto match = fnt_FontCatalog::Match(font);
    if (!match)
        return nullptr;
    auto file = OpenFile(match->file, match->index);
    if (!file)
        return nullptr;
    return std::unique_ptr<fnt_Face>(
        new fnt_Face(font, match->family, match->substituted, std::move(file)));
}

fnt_OutlineMetrics fnt_Face::GetOutlineMetrics() const {
    const File& f = *m_file;
    fnt_OutlineMetrics om;
    om.textMetrics = m_metrics;
    om.familyName = m_family;
    om.styleName = f.face->style_name ? os_Utf8ToCp1252(f.face->style_name) : std::string();
    om.emSquare = std::uint32_t(f.unitsPerEm);
    om.ascent = Round(f.typoAscent * m_scaleY);
    // Stays negative below the baseline, unlike the descent in the text metrics.
    om.descent = Round(f.typoDescent * m_scaleY);
    om.lineGap = Round(f.typoLineGap * m_scaleY);
    om.macAscent = Round(f.hheaAscent * m_scaleY);
    om.macDescent = Round(f.hheaDescent * m_scaleY);
    om.macLineGap = Round(f.hheaLineGap * m_scaleY);
    om.charSlopeRise = f.caretRise;
    om.charSlopeRun = f.caretRun;
    om.italicAngle = f.italicAngle;
    om.minimumPpem = f.lowestPpem;
    om.underscorePosition = Round(f.face->underline_position * m_scaleY);
    // Line thicknesses are kept to at least one unit so that small sizes do not round them away.
    om.underscoreSize = std::max(1, Round(f.face->underline_thickness * m_scaleY));
    om.strikeoutPosition = Round(f.strikeoutPosition * m_scaleY);
    om.strikeoutSize = std::max(1, Round(f.strikeoutSize * m_scaleY));
    return om;
}

bool fnt_Face::HasKerning() const {
    return FT_HAS_KERNING(m_file->face);
}

std::int32_t fnt_Face::GetKerning(char32_t first, char32_t second) const {
    const std::lock_guard lock(m_file->mutex);
    return Round(m_file->Kerning(m_file->GlyphIndex(first), m_file->GlyphIndex(second)) * m_scaleX);
}

// The first call tries all pairs of codes from 0x20 up and keeps the non-zero amounts with the
// file. Each call then scales that list for its own face.
std::vector<fnt_KerningPair> fnt_Face::GetKerningPairs() const {
    File& f = *m_file;
    const std::lock_guard lock(f.mutex);
    if (!f.kerningPairs) {
        // Set even when the font has no kerning, so that an empty result is remembered too.
        f.kerningPairs.emplace();
        if (FT_HAS_KERNING(f.face)) {
            unsigned glyphs[256] = {};
            for (int code = 0x20; code < 256; ++code)
                glyphs[code] = f.GlyphIndex(os_Cp1252ToChar16(static_cast<unsigned char>(code)));
            for (int left = 0x20; left < 256; ++left) {
                for (int right = 0x20; right < 256; ++right) {
                    const double amount = f.Kerning(glyphs[left], glyphs[right]);
                    if (amount != 0)
                        f.kerningPairs->push_back({static_cast<unsigned char>(left),
                                                   static_cast<unsigned char>(right), amount});
                }
            }
        }
    }
    std::vector<fnt_KerningPair> pairs;
    pairs.reserve(f.kerningPairs->size());
    // Zero was filtered in font units, so a pair can still round to 0 here: -10 units at scale
    // 0.02 is -0.2.
    for (const auto& raw : *f.kerningPairs)
        pairs.push_back({raw.first, raw.second, Round(raw.amount * m_scaleX)});
    return pairs;
}

// The caller holds the file's mutex. If FreeType gives no advance, it counts as 0 before the
// thickening of simulated bold is added.
double fnt_Face::AdvanceUnits(unsigned glyph) const {
    FT_Fixed advance = 0;
    FT_Get_Advance(m_file->face, glyph, FT_LOAD_NO_SCALE, &advance);
    return double(advance) + m_emboldenUnits;
}

// Each advance is rounded by itself and texts add up the rounded values: three glyphs of 7.4 make
// 21, not 22.
std::int32_t fnt_Face::ScaledAdvance(unsigned glyph) const {
    return Round(AdvanceUnits(glyph) * m_scaleX);
}

// Gives one slot per UTF-16 unit, so indices match the text and the caller's dx. The caller holds
// the file's mutex.
std::vector<unsigned> fnt_Face::GlyphsOf(std::u16string_view text) const {
    std::vector<unsigned> glyphs(text.size(), kContinuation);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // D83D DE00 is a pair and gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without
        // its partner is looked up as it stands.
        const bool pair = ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        glyphs[i] = m_file->GlyphIndex(ch);
        if (pair)
            ++i; // the trailing unit stays kContinuation
    }
    return glyphs;
}

fnt_Placement fnt_Face::GetCharacterPlacement(std::u16string_view text, fnt_Kerning kerning,
                                              std::int32_t maxExtent) const {
    fnt_Placement placement;
    placement.height = m_metrics.height;
    std::vector<std::int32_t> advances(text.size(), 0);
    {
        const std::lock_guard lock(m_file->mutex);
        const std::vector<unsigned> glyphs = GlyphsOf(text);
        const bool kern = kerning == fnt_Kerning::On && FT_HAS_KERNING(m_file->face);
        // The text length stands for "no character yet", as it is never a valid index.
        std::size_t previous = text.size(); // the unit of the character before
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (glyphs[i] == kContinuation)
                continue;
            advances[i] = ScaledAdvance(glyphs[i]);
            // Kerning changes the advance of the left character, so the caret of the right one
            // moves with it.
            if (kern && previous < text.size())
                advances[previous] +=
                    Round(m_file->Kerning(glyphs[previous], glyphs[i]) * m_scaleX);
            previous = i;
        }
    }
    std::int64_t width = 0;
    for (const std::int32_t advance : advances) {
        // Stops at the first unit that does not fit. Advances 7, 7, 7 with a limit of 15 give
        // carets 0 and 7 and width 14. A trailing surrogate adds 0, so it fits whenever its lead
        // does and pairs are not split.
        if (width + advance > maxExtent)
            break;
        placement.carets.push_back(Round(double(width)));
        placement.advances.push_back(advance);
        width += advance;
    }
    placement.width = Round(double(width));
    return placement;
}

fnt_Extent fnt_Face::GetTextExtent(std::u16string_view text, std::int32_t extra) const {
    const fnt_Placement placement = GetCharacterPlacement(text, fnt_Kerning::Off);
    // The extra space is added per UTF-16 unit, after the last one too, which agrees with how
    // GetStringOutline moves its pen.
    return {Round(double(placement.width) + double(extra) * double(text.size())), placement.height};
}

gfx_Transform fnt_Face::GlyphTransform(double penX, double baselineY, gfx_Point reference) const {
    // Font y points up and page y down, hence the negative y scale. The shear moves a point right
    // in proportion to its height, by about 213 units at 1000 units up. Rotation comes last, so
    // the pen moves along an unturned line.
    const gfx_Transform place{m_scaleX, 0, m_scaleX * m_shear, -m_scaleY, penX, baselineY};
    return place.Then(Rotation(m_font.escapement, reference));
}

// Appends one glyph's contours to the figures. The caller holds the file's mutex, since loading
// overwrites the glyph slot that all users of the FreeType face share.
void fnt_Face::AddGlyph(Figures& figures, unsigned glyph, const gfx_Transform& t) const {
    FT_Face face = m_file->face;
    // A glyph that fails to load or has no outline adds nothing; the callers still advance the pen
    // for it.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_Outline& outline = face->glyph->outline;
    // This alters the outline in the slot, which the next load replaces, so the thickening does
    // not add up between glyphs.
    if (m_emboldenUnits > 0)
        FT_Outline_Embolden(&outline, FT_Pos(std::lround(m_emboldenUnits)));
    static const FT_Outline_Funcs funcs{
        MoveToCallback, LineToCallback, ConicToCallback, CubicToCallback, 0, 0};
    DecomposeState state{&figures, &t, {}};
    FT_Outline_Decompose(&outline, &funcs, &state);
    // The last contour has no following move to close it.
    figures.Close();
}

// Flattening follows the curve to half a unit, or to 1/512 em for large sizes.
double fnt_Face::FlatteningTolerance() const {
    // The product is the em size: an em of 256 gives 0.5 and one of 1024 gives 2.
    return std::max(0.5, m_scaleY * m_file->unitsPerEm / 512);
}

fnt_Outline fnt_Face::GetCharOutline(char32_t ch, fnt_Curves curves) const {
    const gfx_Point reference{0, 0};
    Figures figures;
    double advance = 0;
    {
        const std::lock_guard lock(m_file->mutex);
        const unsigned glyph = m_file->GlyphIndex(ch);
        advance = ScaledAdvance(glyph);
        // The baseline lies one ascent below the origin, which puts the top left corner of the
        // cell at (0, 0).
        AddGlyph(figures, glyph, GlyphTransform(0, m_metrics.ascent, reference));
    }
    const gfx_Transform turn = Rotation(m_font.escapement, reference);
    // The pen end is measured from the cell's corner, not from the baseline. The figures hold
    // their own copies of the points, so this step needs no lock.
    return Finish(figures, Apply(turn, advance, 0), curves, FlatteningTolerance());
}

// The origin lies on the baseline and is also the point the text turns about.
fnt_Outline fnt_Face::GetStringOutline(std::u16string_view text, gfx_Point origin,
                                       std::span<const std::int32_t> dx, std::int32_t extra,
                                       fnt_Curves curves) const {
    Figures figures;
    double penX = origin.x;
    {
        const std::lock_guard lock(m_file->mutex);
        const std::vector<unsigned> glyphs = GlyphsOf(text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool trailing = glyphs[i] == kContinuation;
            if (!trailing)
                AddGlyph(figures, glyphs[i], GlyphTransform(penX, origin.y, origin));
            const double own = trailing ? 0.0 : double(ScaledAdvance(glyphs[i]));
            // A dx entry replaces the unit's own advance, and units beyond the end of dx use
            // theirs. With dx {12}, extra 1 and own advances 7 and 7, the pen moves 13, then 8.
            // Trailing surrogates take their dx entry and the extra as well.
            penX += (i < dx.size() ? double(dx[i]) : own) + extra;
        }
    }
    const gfx_Transform turn = Rotation(m_font.escapement, origin);
    const double baseline = origin.y;
    if (m_font.underline) {
        // FreeType gives the underline's centre, negative below the baseline, so subtracting moves
        // it down: -100 units at scale 0.02 is 2 below.
        const double centre = baseline - m_file->face->underline_position * m_scaleY;
        const double half = std::max(1.0, m_file->face->underline_thickness * m_scaleY) / 2;
        figures.AddRectangle(turn, origin.x, centre - half, penX, centre + half);
    }
    if (m_font.strikeOut) {
        // The strikeout position is the bar's top edge, so the thickness extends downwards from it
        // rather than to both sides.
        const double top = baseline - m_file->strikeoutPosition * m_scaleY;
        const double size = std::max(1.0, m_file->strikeoutSize * m_scaleY);
        figures.AddRectangle(turn, origin.x, top, penX, top + size);
    }
    return Finish(figures, Apply(turn, penX, baseline), curves, FlatteningTolerance());
}
