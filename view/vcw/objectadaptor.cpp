// The property adaptor's cache and typed reads, and the placement factory.
#include "view/vcw/objectadaptor.h"

#include "view/vcw/placements.h"

#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/xtp/quantity.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

// An entry's index is the numeric value of the vcw_Key it names, because the table below stores
// the loop index as the key and VisitProperty uses it to index m_entries. A name inserted, removed
// or moved here without the same change in the enum makes the later keys read the wrong
// properties.
constexpr std::array<std::string_view, static_cast<std::size_t>(vcw_Key::Count)> kKeys{
    "xpos",
    "ypos",
    "width",
    "height",
    "originalwidth",
    "originalheight",
    "scale",
    "resolution",
    "rotationangle",
    "skewangle",
    "horizontalstretching",
    "verticalstretching",
    "horizontalalignment",
    "verticalalignment",
    "",
    "",
    "canskew",
    "topmargin",
    "bottommargin",
    "leftmargin",
    "rightmargin",
    "visible",
    "printable",
    "locked",
    "bordercolor",
    "fillbackground",
    "shapeeffectid",
    "backgroundcolor",
    "coloreffectid",
    "paletteid",
    "customcolortable",
    "presetcolorindex",
    "fitlettertoframe",
    "outlinethickness",
    "cutout",
    "text",
    "rasterbrightness",
    "rastercontrast",
    "rasterhue",
    "rastersaturation",
    "rasterstretchintensity",
    "rastergammacorrect",
    "rasterlowintensitydetect",
    "rasterhighintensitydetect",
    "rasterhistocontrast",
    "rastersolarize",
    "rasterposterize",
    "rastermosaic",
    "rasterunderlay",
    "specialeffectid",
    "placementtype",
    "fliphorz",
    "vertflip",
    "graphictype",
    "org_xpos",
    "org_ypos",
    "keepinframe",
    "bold"};

// The keys by their interned names' addresses, in open addressing: a visited property is
// matched by its name's address, without reading the name.
class KeyTable {
public:
    KeyTable() {
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            if (kKeys[k].empty())
                continue;
            // The table keeps this address, not the text, so a lookup succeeds only if the
            // property's GetName refers to the same interned string.
            const typ_String* name = &xtp_InternName(kKeys[k]);
            std::size_t slot = SlotOf(name);
            // On a collision the name goes into the next free slot, wrapping from 127 to 0. Find
            // walks the same way, so it meets every name stored along that path.
            while (m_slots[slot].name)
                slot = (slot + 1) % kSlots;
            m_slots[slot] = {name, static_cast<std::uint8_t>(k)};
        }
    }

    // The key named name, or kNoKey.
    std::uint8_t Find(const typ_String* name) const {
        for (std::size_t slot = SlotOf(name);; slot = (slot + 1) % kSlots) {
            if (m_slots[slot].name == name)
                return m_slots[slot].key;
            // An empty slot ends the search: the constructor would have used it for this name
            // before probing further. Properties that have no key end here.
            if (!m_slots[slot].name)
                return kNoKey;
        }
    }

    static constexpr std::uint8_t kNoKey = 0xFF;

private:
    static constexpr std::size_t kSlots = 128; // over twice the keys, so probes stay short
    // Beyond speed, this guarantees empty slots, without which the loops in the constructor and in
    // Find might not end. It also keeps every key below 64, clear of kNoKey.
    static_assert(kKeys.size() < kSlots / 2);

    // Aligned addresses differ little in their low bits, so the product's top bits are taken
    // instead. Shifting 64 bits by 57 leaves 7, a slot from 0 to 127. The shift has to change
    // together with kSlots.
    static std::size_t SlotOf(const typ_String* name) {
        return static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15ULL) >> 57);
    }

    struct Slot {
        const typ_String* name = nullptr;
        std::uint8_t key = kNoKey;
    };
    std::array<Slot, kSlots> m_slots{};
};

// Built on the first call, so the names are not interned during static initialisation. Later calls
// only read the table.
const KeyTable& Keys() {
    static const KeyTable table;
    return table;
}

} // namespace

// Fills the cache in one pass over the property group, with VisitProperty as the callback. The
// entries are plain pointers to the object's own properties, so the adaptor must not be used after
// those are gone.
vcw_prsObjectAdaptor::vcw_prsObjectAdaptor(prs_PersistentObject& object) : m_object(&object) {
    object.GetPropertyGroup().Accept(*this);
}

// Properties without a key are ignored. If two share a name, the one visited last is kept.
void vcw_prsObjectAdaptor::VisitProperty(xtp_Property& property) {
    const std::uint8_t key = Keys().Find(&property.GetName());
    if (key != KeyTable::kNoKey)
        m_entries[key] = &property;
}

bool vcw_prsObjectAdaptor::Flag(vcw_Key key) const {
    bool value = false;
    if (const auto* p = GetEntry(key))
        p->GetQuantity().GetBool(value);
    return value;
}

// Reads a 32-bit integer, 0 when the property is absent. A float holds whole numbers exactly only
// up to 16,777,216, so larger values may be rounded.
float vcw_prsObjectAdaptor::Long(vcw_Key key) const {
    std::int32_t value = 0;
    if (const auto* p = GetEntry(key))
        p->GetQuantity().GetLong(value);
    return static_cast<float>(value);
}

std::int16_t vcw_prsObjectAdaptor::Short(vcw_Key key, std::int16_t absent) const {
    std::int16_t value = absent;
    if (const auto* p = GetEntry(key))
        p->GetQuantity().GetShort(value);
    return value;
}

// Leaves out as it was when the property is absent, so the caller sets the default beforehand. The
// other getters with an out parameter work the same way.
void vcw_prsObjectAdaptor::Guid(vcw_Key key, typ_GUID& out) const {
    if (const auto* p = GetEntry(key))
        out = xtp_GetGUID(p->GetQuantity());
}

void vcw_prsObjectAdaptor::GetPosition(Point2<float>& out) const {
    if (GetEntry(vcw_Key::XPos))
        out.x = Long(vcw_Key::XPos);
    if (GetEntry(vcw_Key::YPos))
        out.y = Long(vcw_Key::YPos);
}

// Width and height count only as a pair. With a width of 200, no height and an original size of
// 400 by 300, the result is 400 by 300, not 200 by 300.
void vcw_prsObjectAdaptor::GetSize(Point2<float>& out) const {
    if (GetEntry(vcw_Key::Width) && GetEntry(vcw_Key::Height))
        out = {Long(vcw_Key::Width), Long(vcw_Key::Height)};
    else if (GetEntry(vcw_Key::OriginalWidth) && GetEntry(vcw_Key::OriginalHeight))
        out = {Long(vcw_Key::OriginalWidth), Long(vcw_Key::OriginalHeight)};
}

void vcw_prsObjectAdaptor::GetOriginalSize(Point2<float>& out) const {
    if (GetEntry(vcw_Key::OriginalWidth))
        out.x = Long(vcw_Key::OriginalWidth);
    if (GetEntry(vcw_Key::OriginalHeight))
        out.y = Long(vcw_Key::OriginalHeight);
}

// The incoming rectangle supplies whatever the object lacks. Given 0, 0, 50, 20 and an object with
// position 10, 5 but no size, the result is 10, 5, 60, 25.
void vcw_prsObjectAdaptor::GetRect(doc_RectF& out) const {
    Point2<float> position{out.left, out.top};
    Point2<float> size{out.right - out.left, out.bottom - out.top};
    GetPosition(position);
    GetSize(size);
    // Puts the edges in order when a size is negative: x 100 with width -40 gives left 60 and
    // right 100.
    out = {std::min(position.x, position.x + size.x), std::min(position.y, position.y + size.y),
           std::max(position.x, position.x + size.x), std::max(position.y, position.y + size.y)};
}

void vcw_prsObjectAdaptor::GetBorderColor(std::uint32_t& rgba) const {
    if (const auto* p = GetEntry(vcw_Key::BorderColor))
        p->GetQuantity().GetRGBA(rgba);
}

void vcw_prsObjectAdaptor::GetBackgroundColor(std::uint32_t& rgba) const {
    if (const auto* p = GetEntry(vcw_Key::BackgroundColor))
        p->GetQuantity().GetRGBA(rgba);
}

void vcw_prsObjectAdaptor::GetCustomColorTable(std::vector<std::uint32_t>& out) const {
    if (const auto* p = GetEntry(vcw_Key::CustomColorTable))
        p->GetQuantity().GetColorList(out);
}

float vcw_prsObjectAdaptor::GetRotation() const {
    float value = 0.0f;
    if (const auto* p = GetEntry(vcw_Key::RotationAngle))
        p->GetQuantity().GetFloat(value);
    return value;
}

float vcw_prsObjectAdaptor::GetSkew() const {
    float value = 0.0f;
    if (const auto* p = GetEntry(vcw_Key::SkewAngle))
        p->GetQuantity().GetFloat(value);
    return value;
}

// Adds the value to the first raster key, so vcw_RasterValue must run in the same order as the
// raster names in kKeys. Value 2, for example, reads "rasterhue".
std::int16_t vcw_prsObjectAdaptor::GetRasterValue(vcw_RasterValue value) const {
    return Short(
        static_cast<vcw_Key>(static_cast<int>(vcw_Key::RasterBrightness) + static_cast<int>(value)),
        0);
}

// An object without a text property counts as empty too.
bool vcw_prsObjectAdaptor::IsTextEmpty() const {
    typ_String text;
    if (const auto* p = GetEntry(vcw_Key::Text))
        p->GetQuantity().GetString(text);
    return text.empty();
}

// Builds the shape around the local origin. The object's position is not applied, so a caller that
// needs it has to put it into matrix. The result is null for an unknown kind or when memory runs
// out.
std::unique_ptr<vcw_Placement> vcw_CreatePlacement(const vcw_prsObjectAdaptor& adaptor,
                                                   const mat_Matrix2d& matrix) {
    // Only the low four bits choose the shape: a type of 0x12 gives kind 2, an arc.
    const int kind = adaptor.GetPlacementType() & 0xF;
    try {
        if (kind == 1 || kind == 2) {
            auto arc = std::make_unique<vcw_ArcPlacement>(matrix, kind);
            // An arc's "width" and "height" are its two radii, its rotation the middle
            // direction and its skew the sweep.
            arc->SetPosition(0.0f, 0.0f);
            arc->SetMiddleAngle(adaptor.GetRotation());
            arc->SetSweep(adaptor.GetSkew());
            arc->SetValue3(adaptor.GetWidth());
            arc->SetValue4(adaptor.GetHeight());
            arc->SetReversed(adaptor.IsFlippedHorizontally(), adaptor.IsFlippedVertically());
            return arc;
        }
        if (kind != 0 && kind != 3 && kind != 4)
            return nullptr;
        auto rectangle = std::make_unique<vcw_RectanglePlacement>(matrix);
        Point2<float> size{};
        Point2<float> origin{};
        adaptor.GetSize(size);
        // A flip starts at the opposite edge and runs backwards, so the frame covers the same
        // area. A width of 200 becomes origin x 200 with width -200. Arcs take their flips as
        // flags instead.
        if (adaptor.IsFlippedHorizontally()) {
            origin.x += size.x;
            size.x = -size.x;
        }
        if (adaptor.IsFlippedVertically()) {
            origin.y += size.y;
            size.y = -size.y;
        }
        rectangle->SetPosition(origin.x, origin.y);
        rectangle->SetSize(size.x, size.y);
        rectangle->SetRotation(adaptor.GetRotation());
        // A stored skew angle has no effect while the object may not skew.
        rectangle->SetSkew(adaptor.CanSkew() ? adaptor.GetSkew() : 0.0f);
        return rectangle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<vcw_Placement> vcw_CreatePlacement(const vcw_prsObjectAdaptor& adaptor) {
    return vcw_CreatePlacement(adaptor, mat_Matrix2d{});
}

std::unique_ptr<vcw_Placement> vcw_CreatePlacementForObject(prs_PersistentObject& object,
                                                            const mat_Matrix2d& matrix) {
    const vcw_prsObjectAdaptor adaptor(object);
    return vcw_CreatePlacement(adaptor, matrix);
}

std::unique_ptr<vcw_Placement> vcw_CreatePlacementForObject(prs_PersistentObject& object) {
    return vcw_CreatePlacementForObject(object, mat_Matrix2d{});
}

// Answers false when no placement can be made or it has no bounds to give.
bool vcw_GetPlacementBounds(prs_PersistentObject& object, doc_RectF& bounds) {
    const vcw_prsObjectAdaptor adaptor(object);
    Point2<float> position{};
    adaptor.GetPosition(position);
    mat_Matrix2d translation;
    // The factory leaves the position out, so it goes in through the matrix; otherwise the bounds
    // would lie around the origin instead of at the object's place.
    translation.SetTranslation(position.x, position.y);
    const auto placement = vcw_CreatePlacement(adaptor, translation);
    return placement && placement->GetBounds(bounds);
}
