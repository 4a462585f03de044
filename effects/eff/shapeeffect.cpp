// The envelope shapes and the shape effect: definitions, their warps and the process-wide table.
#include "effects/eff/shapeeffect.h"

#include "core/mat/parametric.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"

#include <array>

namespace {

// Turns a constant list of envelope shapes into definitions held on the heap, and makes shape
// effects from them. The first call of Instance constructs the table, which converts each row
// through MakeDefinition and files the result under its GUID. From then on the code here only
// reads the map. CreateEffect looks a definition up and has it build a new warp from its two
// curves, so no two effects share a warp.
struct ShapeRow {
    const typ_GUID* id;
    std::int32_t firstText; // the three display texts follow one another
    // In every row the picture id follows directly on the three text ids: the first row has texts
    // 21000 to 21002 and picture 21003, and the next row starts at 21004.
    std::int32_t picture;
    // The kind must agree with the number of points written into the row. Nothing checks this: a
    // row marked 0 with only two points would pass two default points on to its Bezier curve.
    std::int16_t topKind;
    std::int16_t bottomKind;
    // The capacity is fixed at four so that the whole table can be constant. The unused tail of a
    // line is cut off when the row is converted.
    std::array<Point2<float>, 4> top; // the first 2 for a line
    std::array<Point2<float>, 4> bottom;
};

// "Taper Up" uses 0.185 for its second control point, not its mirror image's 0.1875.
constexpr ShapeRow kShapes[] = {
    {&guid_EnvelopeRectangle,
     21000,
     21003,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {1.0f, 1.0f}}}}, // Default
    {&guid_EnvelopeRightPennant,
     21004,
     21007,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.5f}}},
     {{{0.0f, 1.0f}, {1.0f, 0.5f}}}}, // Right Pennant
    {&guid_EnvelopeLeftPennant,
     21008,
     21011,
     1,
     1,
     {{{0.0f, 0.5f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.5f}, {1.0f, 1.0f}}}}, // Left Pennant
    {&guid_EnvelopeRightFlag,
     21012,
     21015,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.4f}}},
     {{{0.0f, 1.0f}, {1.0f, 0.6f}}}}, // Right Flag
    {&guid_EnvelopeLeftFlag,
     21016,
     21019,
     1,
     1,
     {{{0.0f, 0.4f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.6f}, {1.0f, 1.0f}}}}, // Left Flag
    {&guid_EnvelopeSlashUp,
     21020,
     21023,
     1,
     1,
     {{{0.0f, 0.4f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {1.0f, 0.6f}}}}, // Slash Up
    {&guid_EnvelopeSlashDown,
     21024,
     21027,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.4f}}},
     {{{0.0f, 0.6f}, {1.0f, 1.0f}}}}, // Slash Down
    {&guid_EnvelopeAdvancing,
     21028,
     21031,
     1,
     1,
     {{{0.0f, 0.4f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {1.0f, 1.0f}}}}, // Advancing
    {&guid_EnvelopeReceding,
     21032,
     21035,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.4f}}},
     {{{0.0f, 1.0f}, {1.0f, 1.0f}}}}, // Receding
    {&guid_EnvelopeRising,
     21036,
     21039,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {1.0f, 0.6f}}}}, // Rising
    {&guid_EnvelopeFalling,
     21040,
     21043,
     1,
     1,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.6f}, {1.0f, 1.0f}}}}, // Falling
    {&guid_EnvelopeTaperUp,
     21044,
     21047,
     1,
     0,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {0.185f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}}}}, // Taper Up
    {&guid_EnvelopeTaperDown,
     21048,
     21051,
     1,
     0,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.5f}, {0.5f, 0.5f}, {0.8125f, 0.5f}, {1.0f, 1.0f}}}}, // Taper Down
    {&guid_EnvelopeTaperLeft,
     21052,
     21055,
     0,
     0,
     {{{0.0f, 0.3125f}, {0.5f, 0.3125f}, {0.8125f, 0.3125f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.6875f}, {0.5f, 0.6875f}, {0.8125f, 0.6875f}, {1.0f, 1.0f}}}}, // Taper Left
    {&guid_EnvelopeTaperRight,
     21056,
     21059,
     0,
     0,
     {{{0.0f, 0.0f}, {0.1875f, 0.3125f}, {0.5f, 0.3125f}, {1.0f, 0.3125f}}},
     {{{0.0f, 1.0f}, {0.1875f, 0.6875f}, {0.5f, 0.6875f}, {1.0f, 0.6875f}}}}, // Taper Right
    {&guid_EnvelopeConcaveUp,
     21060,
     21063,
     1,
     0,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 1.0f}}}}, // Concave Up
    {&guid_EnvelopeArchUp,
     21064,
     21067,
     0,
     0,
     {{{0.0f, 0.25f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.25f}}},
     {{{0.0f, 1.0f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {1.0f, 1.0f}}}}, // Arch Up
    {&guid_EnvelopeConvexUp,
     21068,
     21071,
     0,
     1,
     {{{0.0f, 0.5f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.5f}}},
     {{{0.0f, 1.0f}, {1.0f, 1.0f}}}}, // Convex Up
    {&guid_EnvelopeConcaveDown,
     21072,
     21075,
     0,
     1,
     {{{0.0f, 0.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {1.0f, 1.0f}}}}, // Concave Down
    {&guid_EnvelopeArchDown,
     21076,
     21079,
     0,
     0,
     {{{0.0f, 0.0f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.75f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.75f}}}}, // Arch Down
    {&guid_EnvelopeConvexDown,
     21080,
     21083,
     1,
     0,
     {{{0.0f, 0.0f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.5f}}}}, // Convex Down
    {&guid_EnvelopeDoubleConvex,
     21084,
     21087,
     0,
     0,
     {{{0.0f, 0.25f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.25f}}},
     {{{0.0f, 0.75f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.75f}}}}, // Double Convex
    {&guid_EnvelopeDoubleConcave,
     21088,
     21091,
     0,
     0,
     {{{0.0f, 0.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 1.0f}}}}, // Double Concave
    {&guid_EnvelopeRecedingWave,
     21092,
     21095,
     0,
     0,
     {{{0.0f, 0.1f}, {0.25f, -0.23f}, {0.75f, 0.4f}, {1.0f, 0.1f}}},
     {{{0.0f, 0.9f}, {0.25f, 0.57f}, {0.75f, 1.23f}, {1.0f, 0.9f}}}}, // Receding Wave
    {&guid_EnvelopeAdvancingWave,
     21096,
     21099,
     0,
     0,
     {{{0.0f, 0.1f}, {0.25f, 0.4f}, {0.75f, -0.23f}, {1.0f, 0.1f}}},
     {{{0.0f, 0.9f}, {0.25f, 1.23f}, {0.75f, 0.57f}, {1.0f, 0.9f}}}}, // Advancing Wave
    {&guid_EnvelopeRibbon,
     21100,
     21103,
     0,
     0,
     {{{0.0f, 0.375f}, {0.3125f, 0.0f}, {0.9375f, 0.5f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {0.3125f, 0.5f}, {0.9375f, 1.0f}, {1.0f, 0.625f}}}}, // Ribbon
    {&guid_EnvelopeKinkyRibbon,
     21104,
     21107,
     0,
     0,
     {{{0.0f, 0.375f}, {0.9375f, 0.0f}, {0.3125f, 0.75f}, {1.0f, 0.0f}}},
     {{{0.0f, 1.0f}, {0.9375f, 0.25f}, {0.3125f, 1.0f}, {1.0f, 0.625f}}}}, // Kinky Ribbon
    {&guid_EnvelopeEye,
     21108,
     21111,
     0,
     0,
     {{{0.0f, 0.5f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.5f}}},
     {{{0.0f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.5f}}}}, // Eye
    {&guid_EnvelopeTeardrop,
     21112,
     21115,
     0,
     0,
     {{{0.0f, 0.5f}, {0.5039f, 0.376f}, {1.0f, -0.5f}, {1.0f, 0.624f}}},
     {{{0.0f, 0.5f}, {0.5039f, 0.624f}, {1.0f, 1.5f}, {1.0f, 0.376f}}}}, // Teardrop
    {&guid_EnvelopeOverPaisley,
     21116,
     21119,
     0,
     0,
     {{{0.0f, 1.0f}, {0.246f, -0.2307f}, {1.0f, -0.2307f}, {1.0f, 0.5f}}},
     {{{0.0f, 1.0f}, {0.3203f, -0.2307f}, {1.0f, 1.0961f}, {1.0f, 0.5f}}}}, // Over Paisley
    {&guid_EnvelopeUnderPaisley,
     21120,
     21123,
     0,
     0,
     {{{0.0f, 0.5f}, {0.0f, -0.0961f}, {0.6757f, 1.2307f}, {1.0f, 0.0f}}},
     {{{0.0f, 0.5f}, {0.0f, 1.2307f}, {0.75f, 1.2307f}, {1.0f, 0.0f}}}}, // Under Paisley
    {&guid_EnvelopeUrn,
     21124,
     21127,
     0,
     0,
     {{{0.0f, 0.1847f}, {0.1367f, 0.7f}, {0.0f, -0.5f}, {1.0f, 0.4f}}},
     {{{0.0f, 0.8153f}, {0.1367f, 0.3f}, {0.0f, 1.5f}, {1.0f, 0.6f}}}}, // Urn
    {&guid_EnvelopeVase,
     21128,
     21131,
     0,
     0,
     {{{0.0f, 0.2874f}, {0.1367f, 0.84f}, {1.0f, -0.5f}, {1.0f, 0.5f}}},
     {{{0.0f, 0.7126f}, {0.1367f, 0.16f}, {1.0f, 1.5f}, {1.0f, 0.5f}}}}, // Vase
};

// Makes the curve object for one side of a shape and hands it the control points. The points must
// already have the length that the kind calls for, because the count is not checked here;
// MakeDefinition sees to that.
std::unique_ptr<mat_ParametricFunction> MakeCurve(std::int16_t kind,
                                                  const std::vector<Point2<float>>& points) {
    std::unique_ptr<mat_ParametricFunction> curve;
    // Only 1 selects a line. Every other value, not just the 0 used in the rows, falls through to
    // the Bezier curve, and the point count in MakeDefinition follows the same rule.
    if (kind == 1)
        curve = std::make_unique<mat_LineFunction>();
    else
        curve = std::make_unique<mat_BezierFunction>();
    curve->SetPoints(points);
    return curve;
}

// Copies one constant row into a definition of its own. If something throws on the way, the local
// pointer frees the half-filled definition and the exception goes on to RegisterAll.
std::unique_ptr<eff_ShapeFxData> MakeDefinition(const ShapeRow& row) {
    auto data = std::make_unique<eff_ShapeFxData>();
    data->id = *row.id;
    // The row starting at 21044 loads 21044, 21045 and 21046. The order matters, since
    // CreateEffect takes slot 0 as the name and slot 1 as the description.
    for (std::int32_t i = 0; i < 3; ++i)
        typ_LoadString(data->texts[i], static_cast<std::uint32_t>(row.firstText + i));
    data->pictureId = row.picture;
    data->topKind = row.topKind;
    data->bottomKind = row.bottomKind;
    // This repeats the kind test of MakeCurve and has to change together with it, or a curve would
    // receive the wrong number of points.
    const auto count = [](std::int16_t kind) { return kind == 1 ? 2 : 4; };
    // For Taper Up the top side takes the first two of its four entries and the bottom side all
    // four, so the filler entries of a line never reach the curve.
    data->top.assign(row.top.begin(), row.top.begin() + count(row.topKind));
    data->bottom.assign(row.bottom.begin(), row.bottom.begin() + count(row.bottomKind));
    return data;
}

} // namespace

// The texts arrive by value and are moved on to the base class. The warp is taken over for the
// life of the effect, so a pointer obtained from GetWarp must not be used after the effect is
// gone.
eff_ShapeEffect::eff_ShapeEffect(const typ_GUID& id, typ_String name, typ_String description,
                                 std::int32_t pictureId, std::unique_ptr<mat_ShapeFx> warp)
    : aim_effect(id, std::move(name), std::move(description), "eff_ShapeEffect"),
      m_warp(std::move(warp)), m_pictureId(pictureId) {}

eff_ShapeEffect::~eff_ShapeEffect() = default;

// Every call makes two new curves and a new warp around them. Users set a warp's domain before
// use, so with a shared warp the domain set for one effect would show up in another.
std::unique_ptr<mat_ShapeFx> eff_ShapeFxData::MakeWarp() const {
    return std::make_unique<mat_ShapeFx>(MakeCurve(topKind, top), MakeCurve(bottomKind, bottom));
}

eff_ShapeFxDataTable& eff_ShapeFxDataTable::Instance() {
    // The language guards this initialisation: threads that arrive during the first call wait for
    // it to finish, and if the constructor throws, the next call tries again. The shape texts are
    // loaded within that first call and are not loaded again later.
    static eff_ShapeFxDataTable table;
    return table;
}

eff_ShapeFxDataTable::eff_ShapeFxDataTable() {
    // The map is filled before Instance can return its reference, so a caller does not see a
    // half-filled table.
    RegisterAll();
}

eff_ShapeFxDataTable::~eff_ShapeFxDataTable() = default;

void eff_ShapeFxDataTable::RegisterAll() {
    for (const auto& row : kShapes) {
        // The try block sits inside the loop so that running out of memory costs only the current
        // row. Any other exception leaves the constructor, and the table is then not created.
        try {
            // The definition is complete before it goes into the map. With a duplicate GUID,
            // emplace would keep the earlier entry and the later definition would be dropped. The
            // order of the rows does not matter, as the map sorts by GUID.
            m_shapes.emplace(*row.id, MakeDefinition(row));
        } catch (const std::bad_alloc&) {
            // a shape that cannot be made is left out; the others still register
        }
    }
}

// The table keeps ownership of the result. Entries are not removed or replaced after construction,
// so the pointer stays good as long as the table lives.
const eff_ShapeFxData* eff_ShapeFxDataTable::Find(const typ_GUID& id) const {
    const auto found = m_shapes.find(id);
    return found == m_shapes.end() ? nullptr : found->second.get();
}

std::unique_ptr<eff_ShapeEffect> eff_ShapeFxDataTable::CreateEffect(const typ_GUID& id) const {
    const auto* data = Find(id);
    // An unknown GUID and a shape that was left out during registration look the same to the
    // caller: both give null.
    if (!data)
        return nullptr;
    // Only the first two texts go into the effect; the third stays in the definition.
    return std::make_unique<eff_ShapeEffect>(data->id, data->texts[0], data->texts[1],
                                             data->pictureId, data->MakeWarp());
}

void eff_ShapeFxDataTable::ListShapes(std::vector<typ_String>& out) const {
    // The list is extended, not cleared first. Shapes left out during registration do not appear,
    // so each GUID listed here can also be found by CreateEffect.
    for (const auto& [id, data] : m_shapes)
        out.push_back(id.GetString());
}
