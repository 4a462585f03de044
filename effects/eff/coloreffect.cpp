// Colour effects: site classification, region lists, reversing and lightening, the HSL
// conversions, gradient colours and the editing of custom colour lists.
#include "effects/eff/coloreffect.h"

#include "document/mre/colortable.h"

#include "repository/rep/graphicobject.h"

#include "core/gel/element.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "core/xtp/quantity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Both shadow ids map to the one Shadow value, because region counts, tables and skips are the
// same for them. Unknown covers a missing or unrecognised id and leads to no regions, no table and
// no edit range.
enum class TextEffect {
    Unknown,
    Plain,
    Outline,
    Strata,
    Balloon,
    Shadow,
    Layer,
    Block,
    Perspective
};

// The text effect a site is drawn with and its four variation values (-1 when missing).
struct SiteEffect {
    TextEffect kind = TextEffect::Unknown;
    // Indexed by variation number. Plain is told apart by v[1], Outline by v[2], Strata, Shadow,
    // Layer and Block by v[3], and Perspective by v[0] with v[3]; Balloon needs none. The default
    // -1 lies outside the lists and ranges tested below, so a missing value simply matches
    // nothing.
    std::int32_t v[4] = {-1, -1, -1, -1};
};

// The value is accepted in either width, short first and then long; missing comes back when
// neither read succeeds.
std::int32_t IntOf(const prs_PersistentObject& object, std::string_view key, std::int32_t missing) {
    std::int16_t shortValue = 0;
    if (prs_GetShort(object, key, shortValue))
        return shortValue;
    std::int32_t longValue = 0;
    if (prs_GetLong(object, key, longValue))
        return longValue;
    return missing;
}

// The site's special effect id, null when it has none or it is not text. Read where it is
// stored, without a copy: every repaint asks.
typ_GUID EffectIdOf(const prs_PersistentObject& site) {
    const xtp_Property* stored = site.GetPropertyGroup().Find(pk_specialeffectid);
    return stored ? xtp_GetGUID(stored->GetQuantity()) : typ_GUID();
}

SiteEffect EffectOf(const prs_PersistentObject& site) {
    struct Entry {
        const typ_GUID* id;
        TextEffect kind;
    };
    static const Entry kEffects[] = {
        {&guid_TextEffectPlain, TextEffect::Plain},
        {&guid_TextEffectOutline, TextEffect::Outline},
        {&guid_TextEffectStrata, TextEffect::Strata},
        {&guid_TextEffectBalloon, TextEffect::Balloon},
        {&guid_TextEffectAnchoredShadow, TextEffect::Shadow},
        {&guid_TextEffectFloatingShadow, TextEffect::Shadow},
        {&guid_TextEffectLayer, TextEffect::Layer},
        {&guid_TextEffectBlock, TextEffect::Block},
        {&guid_TextEffectPerspective, TextEffect::Perspective},
    };
    SiteEffect effect;
    const typ_GUID id = EffectIdOf(site);
    // The null test keeps a site without an effect at Unknown. The variations are read afterwards
    // whatever the kind.
    for (const auto& entry : kEffects)
        if (!id.IsNull() && *entry.id == id)
            effect.kind = entry.kind;
    const std::string_view keys[] = {pk_specialeffectvariationzero, pk_specialeffectvariationone,
                                     pk_specialeffectvariationtwo, pk_specialeffectvariationthree};
    for (int i = 0; i < 4; ++i)
        effect.v[i] = IntOf(site, keys[i], -1);
    return effect;
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// Perspective's three families by variation zero: 0 to 3 like the shadows, 4 to 7 and 12 to 15
// like Layer, 8 to 11 with a table of their own.
enum class PerspectiveFamily { None, Shadow, Layer, Own };

PerspectiveFamily FamilyOf(const SiteEffect& e) {
    if (InRange(e.v[0], 0, 3))
        return PerspectiveFamily::Shadow;
    if (InRange(e.v[0], 4, 7) || InRange(e.v[0], 12, 15))
        return PerspectiveFamily::Layer;
    if (InRange(e.v[0], 8, 11))
        return PerspectiveFamily::Own;
    return PerspectiveFamily::None;
}

// The index of value in values, or -1.
int IndexOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
    // The position links parallel lists: IndexOf(6, {4, 5, 6, 7}) is 2, which Pick turns into the
    // third result and TableOf into the third table of a run.
    int i = 0;
    for (const auto v : values) {
        if (v == value)
            return i;
        ++i;
    }
    return -1;
}

// There is no upper bound check, so results must have as many entries as the list given to
// IndexOf. A failed lookup (-1) becomes 0 regions.
int Pick(int index, std::initializer_list<int> results) {
    return index < 0 ? 0 : results.begin()[index];
}

// Gives the number of colour regions the effect variant is drawn with, or 0 for an unlisted
// variation. Strata with v[3] = 2 has index 2 and so 9 regions; Outline with v[2] = 3 has 3 + 4 =
// 7. The value lists here must stay in step with those in TableOf, or a variant would have regions
// but no table.
int RegionCountOf(const SiteEffect& e) {
    switch (e.kind) {
    case TextEffect::Plain:
        return Pick(IndexOf(e.v[1], {0, 1, 2, 3}), {4, 5, 9, 21});
    case TextEffect::Outline:
        return InRange(e.v[2], 0, 7) ? e.v[2] + 4 : 0;
    case TextEffect::Strata:
        return Pick(IndexOf(e.v[3], {0, 1, 2, 3}), {5, 7, 9, 21});
    case TextEffect::Balloon:
        return 14;
    case TextEffect::Shadow:
        return Pick(IndexOf(e.v[3], {4, 5, 6, 7}), {5, 6, 10, 22});
    case TextEffect::Layer:
        return Pick(IndexOf(e.v[3], {8, 9, 10, 11}), {6, 8, 11, 23});
    case TextEffect::Block:
        return Pick(IndexOf(e.v[3], {4, 5, 6, 7}), {6, 7, 11, 23});
    case TextEffect::Perspective:
        switch (FamilyOf(e)) {
        case PerspectiveFamily::Shadow:
            return Pick(IndexOf(e.v[3], {4, 5, 6, 7}), {5, 6, 10, 22});
        case PerspectiveFamily::Layer:
            return Pick(IndexOf(e.v[3], {8, 9, 10, 11}), {6, 8, 11, 23});
        case PerspectiveFamily::Own:
            return Pick(IndexOf(e.v[3], {4, 12, 13, 14}), {6, 7, 11, 23});
        case PerspectiveFamily::None:
            return 0;
        }
        return 0;
    case TextEffect::Unknown:
        return 0;
    }
    return 0;
}

// The gradient table (0 is the picture table) serving a text effect; -1 when none does.
int TableOf(const SiteEffect& e) {
    // Keeps -1 as "no table" instead of letting it turn into first - 1, a table of another effect.
    // Plain with v[1] = 2 gives 1 + 2 = table 3. The highest number returned is 34 + 3 = 37, so a
    // gradient needs 38 tables counting the picture table.
    const auto from = [](int first, int index) { return index < 0 ? -1 : first + index; };
    switch (e.kind) {
    case TextEffect::Plain:
        return from(1, IndexOf(e.v[1], {0, 1, 2, 3}));
    case TextEffect::Outline:
        return InRange(e.v[2], 0, 7) ? 5 + e.v[2] : -1;
    case TextEffect::Strata:
        return from(13, IndexOf(e.v[3], {0, 1, 2, 3}));
    case TextEffect::Balloon:
        return 17;
    case TextEffect::Shadow:
        return from(18, IndexOf(e.v[3], {4, 5, 6, 7}));
    case TextEffect::Layer:
        return from(22, IndexOf(e.v[3], {8, 9, 10, 11}));
    case TextEffect::Block:
        return from(30, IndexOf(e.v[3], {4, 5, 6, 7}));
    case TextEffect::Perspective:
        switch (FamilyOf(e)) {
        case PerspectiveFamily::Shadow:
            return from(30, IndexOf(e.v[3], {4, 5, 6, 7}));
        case PerspectiveFamily::Layer:
            // Variation zero from 4 to 7 shares Layer's tables 22 to 25, and 12 to 15 has 26 to
            // 29. For example v[0] = 13 with v[3] = 9 gives 26 + 1 = 27.
            return from(InRange(e.v[0], 4, 7) ? 22 : 26, IndexOf(e.v[3], {8, 9, 10, 11}));
        case PerspectiveFamily::Own:
            return from(34, IndexOf(e.v[3], {4, 12, 13, 14}));
        case PerspectiveFamily::None:
            return -1;
        }
        return -1;
    case TextEffect::Unknown:
        return -1;
    }
    return -1;
}

// How many regions at each end of the sorted region list are left out of editing. known separates
// "skip none" from "variant not recognised", for which GetEditRange returns an empty range.
struct Skips {
    int start = 0;
    int end = 0;
    bool known = false;
};

// Outline answers without checking v[2]; an out-of-range value does no harm because RegionCountOf
// then gives 0 regions and GetEditRange rejects the negative count.
Skips SkipsOf(const SiteEffect& e) {
    switch (e.kind) {
    case TextEffect::Plain:
        if (e.v[1] == 0)
            return {2, 0, true};
        return InRange(e.v[1], 1, 3) ? Skips{2, 1, true} : Skips{};
    case TextEffect::Outline:
        return {3, 0, true};
    case TextEffect::Strata:
        return {2, 1, true};
    case TextEffect::Balloon:
        return {4, 4, true};
    case TextEffect::Shadow:
        return {4, 0, true};
    case TextEffect::Layer:
        if (InRange(e.v[3], 8, 9))
            return {2, 0, true};
        return InRange(e.v[3], 10, 11) ? Skips{4, 1, true} : Skips{};
    case TextEffect::Block:
        return {4, 1, true};
    case TextEffect::Perspective:
        if (InRange(e.v[0], 0, 3))
            return {4, 0, true};
        return InRange(e.v[0], 4, 15) ? Skips{4, 1, true} : Skips{};
    case TextEffect::Unknown:
        return {};
    }
    return {};
}

// Collects the colour indices of a graphic's elements, pen before fill, each once, in order of
// first use.
class UniqueColors : public rep_GraphicObjectVisitor {
public:
    void VisitGraphicElement(gel_GraphicElement& element) override {
        const auto* record = element.GetRecord();
        if (!record)
            return;
        for (const auto& pair : record->colors) {
            Add(pair.penIndex);
            Add(pair.fillIndex);
        }
    }
    std::vector<std::uint16_t> indices;

private:
    // A linear search instead of a set keeps the order of first use, which matters because
    // GetColorPosition takes the front entry.
    void Add(std::uint16_t index) {
        if (std::ranges::find(indices, index) == indices.end())
            indices.push_back(index);
    }
};

// One RGB channel from a hue angle: it climbs from m1 to m2 over 0 to 60 degrees, stays at m2
// until 180, falls back by 240 and is m1 for the rest. With m1 = 0 and m2 = 1, h = 30 gives 0.5.
// One correction by 360 is enough, since callers add at most 120 either way to a hue that blending
// carries less than half a turn past the circle.
double Channel(double m1, double m2, double h) {
    if (h > 360.0)
        h -= 360.0;
    else if (h < 0.0)
        h += 360.0;
    constexpr double kSixtieth = 0.016666666666666666;
    if (h < 60.0)
        return m1 + (m2 - m1) * h * kSixtieth;
    if (h < 180.0)
        return m2;
    if (h < 240.0)
        return m1 + (m2 - m1) * (240.0 - h) * kSixtieth;
    return m1;
}

// Adding 0.5 makes the cast round to nearest: 0.5 becomes 128. The mask keeps the result from
// spilling into the neighbouring channel when HslToRgb packs it.
std::uint32_t Byte(double channel) {
    return static_cast<std::uint32_t>(channel * 255.0 + 0.5) & 0xFFu;
}

// Packed colours hold red in the lowest byte, then green, blue and alpha, so opaque red is
// 0xFF0000FF.
std::uint32_t Red(std::uint32_t c) {
    return c & 0xFFu;
}
std::uint32_t Green(std::uint32_t c) {
    return (c >> 8) & 0xFFu;
}
std::uint32_t Blue(std::uint32_t c) {
    return (c >> 16) & 0xFFu;
}
std::uint32_t Alpha(std::uint32_t c) {
    return c >> 24;
}

// Without a built-in palette the copy is empty, so users of m_palette have to allow for size 0.
std::vector<std::uint32_t> PaletteCopy() {
    std::vector<std::uint32_t> colors;
    if (const auto* palette = mre_GetBuiltInPalette())
        for (const auto& color : *palette)
            colors.push_back(color.ToPacked());
    return colors;
}

} // namespace

eff_ColorEffect::eff_ColorEffect(const typ_GUID& id, typ_String name)
    : aim_effect(id, name, name, "eff_ColorEffect"), m_palette(PaletteCopy()) {}

eff_ColorEffect::~eff_ColorEffect() = default;

// The input is copied first, so an unbound effect passes colours through unchanged. The lightness
// is read from the site at each call and not at binding, so a changed property takes effect
// without a new bind.
void eff_ColorEffect::ApplyToColor(std::uint32_t& out, std::uint32_t in) const {
    out = in;
    if (!m_site)
        return;
    if (const auto percent = IntOf(*m_site, pk_colorlightness, 0); percent != 0)
        LightenColor(out, percent);
}

void eff_ColorEffect::ApplyToColors(std::vector<std::uint32_t>& out,
                                    const std::vector<std::uint32_t>& in) const {
    // Callers may pass one vector as both arguments to work in place, as the gradient does.
    if (&out != &in)
        out = in;
    if (!m_site)
        return;
    bool reverse = false;
    // ReverseColors uses at(), so the list must reach each edit position or std::out_of_range is
    // thrown.
    if (prs_GetBool(*m_site, pk_reversecolors, reverse) && reverse)
        ReverseColors(out, out);
    if (const auto percent = IntOf(*m_site, pk_colorlightness, 0); percent != 0)
        LightenColors(out, out, percent);
}

// State of the previous site is dropped first, because the effect object is reused from site to
// site. Only a pointer to the site is kept, so the site must outlive the binding. The region list
// is left unbuilt until Regions() asks for it. Classify has to run before the colours are read,
// since its flags decide whether they are read and widened.
void eff_ColorEffect::BindToSite(prs_PersistentObject& site) {
    m_site = &site;
    m_regions.clear();
    m_regionsBuilt = false;
    m_raw.clear();
    m_graphicColors.clear();
    m_colors.clear();
    Classify(site);
    if (m_inactive)
        return;
    prs_GetColorList(site, pk_customcolortable, m_colors);
    // A grey picture is left at 23 entries because its positions are counted from the end of the
    // list, and widening would shift them.
    if (!m_greyPicture && m_colors.size() == 23)
        WidenColors();
}

void eff_ColorEffect::Classify(prs_PersistentObject& site) {
    // All flags are reset before the early returns below, so a site that matches nothing is
    // treated as an ordinary one and not as its predecessor.
    m_inactive = m_picture = m_greyPicture = m_effectGraphic = m_defaultPlainText = m_textFrame =
        false;
    if (site.GetTypeID() == guid_RasterPlacementType) {
        m_inactive = true;
        return;
    }
    if (site.GetTypeID() != guid_ItemType)
        return;
    auto children = site.GetChildren();
    if (children.IsDone())
        return;
    // Only the first child decides what the site contains.
    const auto content = children.GetCurrent().GetObject();
    if (!content)
        return;
    const auto isDefaultPlain = [&] {
        const auto effect = EffectOf(site);
        return effect.kind == TextEffect::Plain && effect.v[1] == 0;
    };
    const auto& type = content->GetTypeID();
    const auto subtype = IntOf(*content, pk_subtype, -1);
    if (type == guid_GraphicType) {
        if (subtype == 4) {
            m_inactive = true;
        } else if (subtype == 7) {
            m_picture = m_greyPicture = true;
        } else if (subtype == 5) {
            m_picture = true;
            if (InRange(IntOf(*content, pk_graphictype, -1), 4, 6)) {
                // m_picture stays set here as well, which is why other methods test m_picture
                // together with !m_effectGraphic when they mean a plain picture.
                m_effectGraphic = true;
                m_defaultPlainText = isDefaultPlain();
            }
        }
    } else if (type == guid_TextType) {
        if (subtype == 6)
            m_defaultPlainText = isDefaultPlain();
    } else if (type == guid_PubFrameType) {
        m_textFrame = true;
    }
    // Only a picture's raw indices and a default plain text's colour positions read the
    // graphic's colours; collecting them walks every element.
    if ((m_picture && !m_effectGraphic) || m_defaultPlainText)
        CollectPictureColors(*content);
}

// Content that is not a rep_GraphicObject leaves the list empty; GetColorPosition then falls back
// to position 16 for default plain text.
void eff_ColorEffect::CollectPictureColors(prs_PersistentObject& content) {
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&content);
    if (!graphic)
        return;
    UniqueColors visitor;
    graphic->Accept(visitor);
    m_graphicColors = std::move(visitor.indices);
}

// The indices come from one of three sources: the graphic's own colours for a picture, a fixed
// three for a text frame, otherwise 0 up to the effect's region count. They may be unsorted;
// BuildRegionList turns them into keys and orders those.
void eff_ColorEffect::CollectRawIndices() {
    m_raw.clear();
    if (!m_site)
        return;
    if (m_picture && !m_effectGraphic) {
        m_raw = m_graphicColors;
        return;
    }
    if (m_textFrame) {
        m_raw = {0, 1, 2};
        return;
    }
    const int count = GetRegionCount();
    for (int i = 0; i < count; ++i)
        m_raw.push_back(static_cast<std::uint16_t>(i));
}

void eff_ColorEffect::BuildRegionList() {
    m_regionsBuilt = true;
    CollectRawIndices();
    m_regions.clear();
    for (const auto index : m_raw)
        m_regions.push_back(GetRegionKey(index));
    // Different indices can share a key, for example two palette colours of the same level. unique
    // drops only neighbouring equals, so the sort must come first: 5, 2, 5 becomes 2, 5, 5 and
    // then 2, 5.
    std::ranges::sort(m_regions);
    const auto duplicates = std::ranges::unique(m_regions);
    m_regions.erase(duplicates.begin(), duplicates.end());
}

// Built on first use and cached until the next BindToSite. Although const, the first call writes
// to the object, so concurrent first calls need outside locking. For an unbound or inactive effect
// the list is empty. The returned reference shows changed contents after a rebind.
const std::vector<std::uint16_t>& eff_ColorEffect::Regions() const {
    if (!m_regionsBuilt && m_site && !m_inactive)
        const_cast<eff_ColorEffect*>(this)->BuildRegionList();
    return m_regions;
}

std::uint16_t eff_ColorEffect::GetRegionKey(std::uint16_t index) const {
    return index;
}

// Translates a region key into an index into the colour list. A text frame draws keys 0 and 1 from
// position 0 and key 2 from 16. In default plain text, keys 2 and 3 share the first colour its
// graphic uses, or 16 if none was collected, and the others use 0. Several keys can therefore land
// on one position.
std::uint16_t eff_ColorEffect::GetColorPosition(std::uint16_t key) const {
    if (!m_site)
        return 0;
    if (m_picture && !m_effectGraphic)
        return key;
    if (m_textFrame)
        return key == 2 ? 16 : 0;
    if (!m_defaultPlainText)
        return key;
    if (key == 2 || key == 3)
        return m_graphicColors.empty() ? 16 : m_graphicColors.front();
    return 0;
}

// An empty result means that the effect does not support inversion; InvertColors probes for it
// before touching the list.
std::optional<std::uint32_t> eff_ColorEffect::InvertColor(std::uint32_t) const {
    return std::nullopt;
}

int eff_ColorEffect::GetRegionCount() const {
    return m_site ? RegionCountOf(EffectOf(*m_site)) : 0;
}

// The range indexes Regions(), not the colour list. Strata with v[3] = 1 has 7 regions and skips 2
// and 1, giving first 2, last 5 and count 4. A picture is editable throughout.
eff_EditRange eff_ColorEffect::GetEditRange() const {
    const int size = static_cast<int>(Regions().size());
    // An empty picture is answered separately because size - 1 would wrap round when cast to
    // size_t.
    if (m_picture && !m_effectGraphic)
        return size == 0 ? eff_EditRange{}
                         : eff_EditRange{0, static_cast<std::size_t>(size - 1), size};
    if (!m_site)
        return {};
    const auto skips = SkipsOf(EffectOf(*m_site));
    const int count = size - skips.start - skips.end;
    if (!skips.known || count <= 0)
        return {};
    return {static_cast<std::size_t>(skips.start), static_cast<std::size_t>(size - 1 - skips.end),
            count};
}

// Positions follow the sorted region order. Regions without a position are dropped, so the result
// can be shorter than the range's count, and callers must test the size of this vector.
std::vector<std::uint16_t> eff_ColorEffect::EditPositions() const {
    std::vector<std::uint16_t> positions;
    const auto range = GetEditRange();
    for (int i = 0; i < range.count; ++i)
        if (const auto p = GetColorPosition(Regions()[range.first + static_cast<std::size_t>(i)]);
            p != eff_NoPosition)
            positions.push_back(p);
    return positions;
}

void eff_ColorEffect::ReverseColors(std::vector<std::uint32_t>& out,
                                    const std::vector<std::uint32_t>& in) const {
    if (&out != &in)
        out = in;
    if (m_inactive)
        return;
    const auto positions = EditPositions();
    if (positions.size() < 2)
        return;
    // Swaps pairs from the outside in and leaves the middle of an odd count alone: positions 2, 3,
    // 4, 5, 6 swap 2 with 6 and 3 with 5.
    for (std::size_t i = 0, j = positions.size() - 1; i < positions.size() / 2; ++i, --j)
        std::swap(out.at(positions[i]), out.at(positions[j]));
}

// Writes only the positions that regions use; other entries of a separate out keep what they held,
// or are zero where the resize added them. The result is false only for an inactive site, and does
// not tell whether a colour changed.
bool eff_ColorEffect::LightenColors(std::vector<std::uint32_t>& out,
                                    const std::vector<std::uint32_t>& in, int percent) const {
    if (m_inactive)
        return false;
    if (&out != &in && out.size() < in.size())
        out.resize(in.size());
    for (const auto key : Regions()) {
        const auto position = GetColorPosition(key);
        if (position == eff_NoPosition)
            continue;
        out.at(position) = in.at(position);
        LightenColor(out[position], percent);
    }
    return true;
}

// A negative percent moves lightness towards white, a positive one towards black. From 0.4, -50
// gives 0.4 + 0.5 * 0.6 = 0.7 and 50 gives 0.2. Zero, near-white when lightening and near-black
// when darkening leave the colour as it is and return false. A changed colour comes back opaque,
// since HslToRgb sets alpha to 255.
bool eff_ColorEffect::LightenColor(std::uint32_t& color, int percent) {
    if (color == eff_NoColor)
        return false;
    const double c = std::abs(percent) * 0.01;
    auto hsl = RgbToHsl(color);
    const double l = hsl.lightness;
    if (percent < 0 && l <= 0.984)
        hsl.lightness = l + c * (1.0 - l);
    else if (percent > 0 && l >= 0.016)
        hsl.lightness = l - l * c;
    else
        return false;
    color = HslToRgb(hsl);
    return true;
}

eff_Hsl eff_ColorEffect::RgbToHsl(std::uint32_t color) {
    constexpr double kByte = 0.00392156862745098;
    const double r = Red(color) * kByte;
    const double g = Green(color) * kByte;
    const double b = Blue(color) * kByte;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    eff_Hsl hsl;
    hsl.lightness = (max + min) / 2.0;
    // Greys have no hue, and the divisions by d below would be by zero, so they leave here with
    // the eff_NoHue marker that BlendColors and HslToRgb test.
    if (max == min) {
        hsl.saturation = 0.0;
        hsl.hue = eff_NoHue;
        return hsl;
    }
    const double d = max - min;
    hsl.saturation = hsl.lightness > 0.5 ? d / (2.0 - max - min) : d / (max + min);
    double hue = 0.0;
    if (max == r)
        hue = (g - b) / d;
    else if (max == g)
        hue = (b - r) / d + 2.0;
    else
        hue = (r - g) / d + 4.0;
    hue *= 60.0;
    // Reds leaning to blue come out negative: r = 1, g = 0, b = 0.5 gives -0.5 * 60 = -30, which
    // becomes 330.
    if (hue < 0.0)
        hue += 360.0;
    hsl.hue = hue;
    return hsl;
}

std::uint32_t eff_ColorEffect::HslToRgb(const eff_Hsl& hsl) {
    const double l = hsl.lightness;
    const double s = hsl.saturation;
    // m2 is the largest channel and m1 the smallest, with lightness midway between them. Pure red
    // (hue 0, saturation 1, lightness 0.5) gives m2 = 1 and m1 = 0; its channels are read at 120,
    // 0 and 240 degrees and come out as 1, 0, 0.
    const double m2 = l > 0.5 ? l + s - l * s : l * (1.0 + s);
    double red = l;
    double green = l;
    double blue = l;
    if (!(s == 0.0 && hsl.hue == eff_NoHue)) {
        const double m1 = 2.0 * l - m2;
        red = Channel(m1, m2, hsl.hue + 120.0);
        green = Channel(m1, m2, hsl.hue);
        blue = Channel(m1, m2, hsl.hue - 120.0);
    }
    return Byte(red) | Byte(green) << 8 | Byte(blue) << 16 | 0xFF000000u;
}

// Weighs the channels by luminance and maps the darkness to levels 1 to 16. White leaves 255 - 149
// - 29 - 76 = 1 after integer division and gets level 1; black keeps 255 and gets 255 * 16 / 256 +
// 1 = 16. Level 0 is reserved for colours that are not fully opaque.
int eff_ColorEffect::GreyLevel(std::uint32_t color) {
    if (Alpha(color) != 255)
        return 0;
    const auto r = static_cast<int>(Red(color));
    const auto g = static_cast<int>(Green(color));
    const auto b = static_cast<int>(Blue(color));
    return ((255 - g * 587 / 1000 - b * 114 / 1000 - r * 299 / 1000) * 16) / 256 + 1;
}

// Lays the bound colours over a copy of the palette, so indices past the bound list still find a
// colour. The resize covers a palette shorter than the list.
void eff_ColorEffect::WidenColors() {
    auto widened = m_palette;
    if (widened.size() < m_colors.size())
        widened.resize(m_colors.size(), eff_NoColor);
    std::ranges::copy(m_colors, widened.begin());
    std::size_t next = 0;
    // Fills unset entries from 22 downwards with the first palette colours and stops at the first
    // one that is set: if 22 and 21 are unset, they get palette entries 0 and 1. Entries 0 to 3
    // are never filled. Index 22 is valid because BindToSite widens only lists of 23.
    for (std::size_t i = 22; i > 3 && widened[i] == eff_NoColor && next < m_palette.size(); --i)
        widened[i] = m_palette[next++];
    m_colors = std::move(widened);
}

// Callers must have checked that a site is bound. Updating m_colors as well lets the next edit
// start from the stored list without a rebind.
void eff_ColorEffect::WriteColors(const std::vector<std::uint32_t>& colors) {
    m_site->BeginEdit();
    m_site->SetQuantity(pk_customcolortable, xtp_Quantity(colors));
    m_site->EndEdit();
    m_colors = colors;
}

// Keeps the first and last edit colours and spaces those between evenly in HSL, so fewer than
// three positions leave nothing to do. The bound list must reach each edit position, as at()
// throws otherwise.
void eff_ColorEffect::BlendColors() {
    if (!m_site || m_inactive)
        return;
    const auto positions = EditPositions();
    const auto n = positions.size();
    if (n < 3)
        return;
    auto colors = m_colors;
    const auto from = RgbToHsl(colors.at(positions.front()));
    const auto to = RgbToHsl(colors.at(positions.back()));
    double hue = from.hue;
    double hueStep = 0.0;
    // A grey end has no hue to step towards, so the other end's hue is held throughout and only
    // saturation and lightness change.
    if (to.hue == eff_NoHue) {
        hue = from.hue;
    } else if (from.hue == eff_NoHue) {
        hue = to.hue;
    } else {
        // Takes the shorter way round the circle: 350 to 30 is -320, corrected to 40. With five
        // positions the step is 10 and the middle hues are 360, 370 and 380, which Channel wraps.
        hueStep = to.hue - from.hue;
        if (hueStep > 180.0)
            hueStep -= 360.0;
        else if (hueStep < -180.0)
            hueStep += 360.0;
    }
    const auto steps = static_cast<float>(n - 1);
    const float dh = static_cast<float>(hueStep) / steps;
    const float ds = static_cast<float>(to.saturation - from.saturation) / steps;
    const float dl = static_cast<float>(to.lightness - from.lightness) / steps;
    eff_Hsl running{hue, from.saturation, from.lightness};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        running.hue += dh;
        running.saturation += ds;
        running.lightness += dl;
        colors.at(positions[i]) = HslToRgb(running);
    }
    WriteColors(colors);
}

// Changes the stored list itself, whereas pk_reversecolors reverses a copy each time colours are
// applied; with both, the two reversals cancel out.
void eff_ColorEffect::ReverseCustomColors() {
    if (!m_site || m_inactive)
        return;
    auto colors = m_colors;
    ReverseColors(colors, colors);
    WriteColors(colors);
}

void eff_ColorEffect::RotateColors() {
    if (!m_site || m_inactive)
        return;
    const auto positions = EditPositions();
    if (positions.size() < 2)
        return;
    auto colors = m_colors;
    // Swapping neighbours in turn carries the first colour to the last position and moves the rest
    // one place forward: A, B, C becomes B, A, C and then B, C, A.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i)
        std::swap(colors.at(positions[i]), colors.at(positions[i + 1]));
    WriteColors(colors);
}

void eff_ColorEffect::InvertColors() {
    // The colour passed to the probe is irrelevant; what counts is whether the effect returns a
    // value at all. An effect that keeps the base InvertColor stops here without writing to the
    // site.
    if (!m_site || m_inactive || !InvertColor(0))
        return;
    auto colors = m_colors;
    for (const auto position : EditPositions())
        if (auto& color = colors.at(position); color != eff_NoColor)
            color = *InvertColor(color);
    WriteColors(colors);
}

eff_ColorPlain::eff_ColorPlain() : eff_ColorEffect(guid_ColorPresetPlain, "Plain") {}

// Pictures are grouped by shade: an index becomes its palette level or, in a grey picture, the
// grey level of the bound colour at that index. In that last case the bound list must cover each
// index the picture uses, as at() throws otherwise.
std::uint16_t eff_ColorSurfaceBased::GetRegionKey(std::uint16_t index) const {
    if (IsEffectRegionSite())
        return index;
    if (!IsGreyPicture())
        return static_cast<std::uint16_t>(eff_PaletteLevel(index));
    return static_cast<std::uint16_t>(GreyLevel(GetBoundColors().at(index)));
}

// In a grey picture the levels sit at the end of the bound list, with level 16 on the last entry.
// For 23 colours, level 1 is 1 + 23 - 17 = 7 and level 16 is 22. In a list of 8, level 3 gives -6
// and so has no position; the signed arithmetic is needed to see that.
std::uint16_t eff_ColorSurfaceBased::GetColorPosition(std::uint16_t key) const {
    if (!IsGreyPicture())
        return key;
    const auto position =
        static_cast<std::int32_t>(key) + static_cast<std::int32_t>(GetBoundColors().size()) - 17;
    return position < 0 ? eff_NoPosition : static_cast<std::uint16_t>(position);
}

eff_ColorGradient::eff_ColorGradient(const typ_GUID& id, typ_String name,
                                     const eff_GradientTables& tables)
    : eff_ColorSurfaceBased(id, std::move(name)), m_tables(tables) {}

// Gradient tables hold palette indices, not colours; an index beyond the palette throws.
std::uint32_t eff_ColorGradient::PaletteColor(std::uint16_t index) const {
    return GetPalette().at(index);
}

// An empty result means unbound, or an effect variation that no table serves; ApplyToColors then
// leaves the colours unmapped. Sites without effect regions use the picture table.
std::optional<std::span<const std::uint16_t>> eff_ColorGradient::ChooseTable() const {
    if (!GetSite())
        return std::nullopt;
    if (!IsEffectRegionSite())
        return m_tables[0];
    const int table = TableOf(EffectOf(*GetSite()));
    if (table < 0)
        return std::nullopt;
    return m_tables[static_cast<std::size_t>(table)];
}

// Maps a single colour through the picture table whatever the site, since one colour carries no
// region key. A grey picture takes the level from the colour itself, others from the nearest
// palette entry.
void eff_ColorGradient::ApplyToColor(std::uint32_t& out, std::uint32_t in) const {
    const auto& palette = GetPalette();
    int level = 0;
    if (IsGreyPicture()) {
        level = GreyLevel(in);
    } else {
        std::size_t nearest = 0;
        auto best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // The differences can be negative, so the unsigned channels are widened to signed 64
            // bits first. Alpha plays no part in the match, and the strict comparison below gives
            // a tie to the lower index.
            const auto dr = std::int64_t{Red(palette[i])} - Red(in);
            const auto dg = std::int64_t{Green(palette[i])} - Green(in);
            const auto db = std::int64_t{Blue(palette[i])} - Blue(in);
            const auto distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        level = eff_PaletteLevel(static_cast<std::int32_t>(nearest));
    }
    std::uint32_t mapped = in;
    // With no palette the colour goes on unmapped, and the base class still applies the site's
    // lightness.
    if (!palette.empty())
        mapped = PaletteColor(m_tables[0][static_cast<std::size_t>(level)]);
    eff_ColorEffect::ApplyToColor(out, mapped);
}

void eff_ColorGradient::ApplyToColors(std::vector<std::uint32_t>& out,
                                      const std::vector<std::uint32_t>& in) const {
    const auto table = IsInactive() ? std::nullopt : ChooseTable();
    if (!table) {
        eff_ColorEffect::ApplyToColors(out, in); // the caller's colours, reversed and lightened
        return;
    }
    if (&out != &in) {
        // Entries out holds already are kept; those it gains come from in.
        const auto kept = std::min(out.size(), in.size());
        out.resize(in.size());
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(kept), in.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    // The key selects the table entry and the position says where the colour goes; the two differ
    // in a grey picture. Keys past the end of the table leave their entry untouched.
    for (const auto key : GetRegionIndices()) {
        const auto position = GetColorPosition(key);
        if (position == eff_NoPosition || key >= table->size())
            continue;
        out.at(position) = PaletteColor((*table)[key]);
    }
    // Reversing and lightening come last, so that they act on the gradient's colours and not on
    // those it replaces.
    eff_ColorEffect::ApplyToColors(out, out);
}

eff_ColorCustom::eff_ColorCustom() : eff_ColorSurfaceBased(guid_ColorEffect, "Custom") {}

// The first bind is needed before asking whether this site is inactive or already has colours.
// Only an active site with no list is given the palette, so existing custom colours are kept. The
// second bind loads the list just stored, which the edit methods work on.
void eff_ColorCustom::BindAndSeed(prs_PersistentObject& site) {
    BindToSite(site);
    if (IsInactive() || !GetBoundColors().empty())
        return;
    site.BeginEdit();
    site.SetQuantity(pk_customcolortable, xtp_Quantity(GetPalette()));
    site.EndEdit();
    BindToSite(site);
}

// Flips the three colour bytes and keeps alpha: 0xFF0000FF becomes 0xFFFFFF00. Applying it twice
// restores the colour.
std::optional<std::uint32_t> eff_ColorCustom::InvertColor(std::uint32_t color) const {
    return (color & 0xFF000000u) | (~color & 0x00FFFFFFu);
}
