/*
 * Makes a starter content pack and enters it in the registry. WriteStarterContent creates the
 * folders, then writes the graphics, the blank layouts and the pack file that points to both
 * catalogues; InstallStarterContent records where the pack lies. A catalogue item and its resource
 * in the .mrb file belong together by id, which the resource carries in braces. Graphics and
 * layouts are built as real document objects and then serialized, so a maker for graphic objects
 * must be registered beforehand. The order of the two item tables matters, because outlines and
 * designs are chosen by position.
 */
#include "testdata/content/content.h"

#include "testdata/catalogue/builder.h"
#include "testdata/mrf/catalogue.h"
#include "testdata/mrf/fixturewriter.h"
#include "testdata/tempfolder.h"

#include "core/aim/addin.h"
#include "core/flt/storageconverter.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/flt/graphicbrokers.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"
#include "platform/imaging/codec.h"
#include "platform/registry/registry.h"
#include "repository/cph/contentpack.h"
#include "repository/rep/graphicobject.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testdata {

namespace {

namespace fs = std::filesystem;

// The ids for lines and balloons do double duty: they file a graphic in the catalogue and choose
// its outline in OutlineOf.
constexpr const char* kLinesCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B20";
constexpr const char* kShapesCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B21";
constexpr const char* kBalloonsCategory = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B22";
constexpr const char* kStarterKeyword = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B30";
constexpr const char* kLayoutKeyword = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B31";
constexpr const char* kCoreDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B40";
constexpr const char* kLayoutDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B41";
constexpr const char* kUserDatastore = "1D6E2C70-5A3B-4E0C-9B7A-3C5E0F1A2B42";
// Used twice by InstallStarterContent, as a name inside the KeyMapping value and as the key that
// holds the path. Both must be the same text.
constexpr const char* kUserPathKey = "UserDatastore";

using Outline = std::vector<Point2<float>>;

// The outline of the n-th core graphic in a 100 x 100 box: lines, frames and rectangles, the
// ellipses, polygons with three to eight corners, and the balloon with its tail.
Outline OutlineOf(const StarterItem& graphic, std::size_t n) {
    // Places the corners on a circle of radius 50 around (50, 50). The loop runs to corners
    // inclusive, so the last point repeats the first and closes the outline.
    const auto polygon = [](int corners, float turn) {
        Outline points;
        for (int i = 0; i <= corners; ++i) {
            const double angle = turn + 2 * 3.14159265358979 * i / corners;
            points.push_back({static_cast<float>(50 + 50 * std::cos(angle)),
                              static_cast<float>(50 + 50 * std::sin(angle))});
        }
        return points;
    };
    if (graphic.category == kLinesCategory)
        return {{0, 50}, {100, 50}};
    if (graphic.category == kBalloonsCategory) {
        Outline points = polygon(24, 0);
        // Corner 6 of 24 stands at 90 degrees, at (50, 100), and corner 7 at 105 degrees. The two
        // tail points go between them, and the tip at y = 110 reaches below the 100-unit box.
        points.insert(points.begin() + 7, {{30, 110}, {40, 95}});
        return points;
    }
    // n is the place in StarterGraphics, where 5 and 6 are Shape 1 and Shape 2. An entry inserted
    // ahead of them would shift the outlines of the shapes.
    if (graphic.name.find("Rectangle") != std::string::npos || n == 5 || n == 6)
        return {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    if (graphic.name == "Ellipse")
        return polygon(72, 0);
    // Shape 3 and Shape 4: a polygon of 24 corners passes for a circle.
    if (n == 7 || n == 8)
        return polygon(24, 0);
    // Shape 5 has n = 9, and 3 + 9 % 6 gives it six corners. The quarter turn backwards puts the
    // first corner at the top of the box.
    return polygon(3 + static_cast<int>(n % 6), -1.5707963f);
}

// Gives the graphic one element: the outline, stroked in black and filled in grey with filled
// (indices of the built-in palette, whose entry 0 is no colour). The element is drawn in the
// 4096-unit square of the built-in graphics, which the 100 x 100 box of the outline fills; the
// graphic's box, which the view maps onto its site, is that square, grown to hold what lies
// below it (the balloon's tail).
void DrawOutline(rep_GraphicObject& graphic, const Outline& outline, bool filled) {
    // Maps 100 to 4095 rather than 4096, so that a point on the far edge, with the 1 added below,
    // still fits the 4096-unit square.
    constexpr float kScale = 4095.0f / 100.0f;
    constexpr std::uint16_t kGrey = 8, kBlack = 17;
    Outline scaled;
    for (const auto& point : outline)
        scaled.push_back({point.x * kScale, point.y * kScale});
    gel_pcBuilder builder;
    // The first point goes under 'm' and the rest under 'l'. The outline must not be empty, or
    // size() - 1 would wrap round to a huge count.
    builder.Begin('m');
    builder.AddPoints(std::span(scaled.data(), 1));
    builder.Begin('l');
    builder.AddPoints(std::span(scaled.data() + 1, scaled.size() - 1));
    gel_GraphicElement& element = *graphic.AddElement();
    element.SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 41;
    record->stroke = 1;
    record->fill = filled ? 1 : 0;
    record->colors = {gel_ColorPair{kGrey, kBlack}};
    element.SetRecord(std::move(record));
    // The box never shrinks below the square. The balloon's tip at 110 scales to 4504.5, so its
    // box becomes 4506 high while its width stays 4096.
    float right = 4096, bottom = 4096;
    for (const auto& point : scaled) {
        right = std::max(right, point.x + 1);
        bottom = std::max(bottom, point.y + 1);
    }
    prs_SetLong(graphic, pk_xpos, 0);
    prs_SetLong(graphic, pk_ypos, 0);
    prs_SetLong(graphic, pk_originalwidth, static_cast<std::int32_t>(std::ceil(right)));
    prs_SetLong(graphic, pk_originalheight, static_cast<std::int32_t>(std::ceil(bottom)));
}

// The element stream of a graphic with one element of the outline.
Bytes GraphicResource(const StarterItem& item, const Outline& outline, bool filled) {
    // The object comes from the maker registered for graphic objects. The cast gives null both for
    // a missing object and for one of another class, so one test covers both.
    auto object = mre_DocumentObject().CreateObject(guid_GraphicType);
    auto* graphic = dynamic_cast<rep_GraphicObject*>(object.get());
    if (!graphic)
        throw std::runtime_error("no graphic object maker is installed");
    // The stream carries the GUID that the catalogue's entry gives the graphic.
    graphic->SetObjectID(typ_GUID(item.id));
    prs_SetString(*graphic, pk_graphicname, item.name);
    DrawOutline(*graphic, outline, filled);
    // Serializing into memory yields the bytes that WriteGraphics stores as the resource.
    prs_MemoryStore store;
    if (!flt_GraphicObjectSerializer(&store, true).Write(*graphic))
        throw std::runtime_error("a core graphic cannot be written");
    return store.GetBuffer();
}

// One face of a blank layout: its face name ("resourceid"), its place in reading order, and
// whether it is printed upside down (the panels that a fold turns over).
struct FaceRole {
    std::int32_t resourceId = 0;
    std::int32_t travId = 1;
    bool upsideDown = false;
};

// The second numbers are the reading order: front, inside left, inside right, back. The back is
// face 5 but fourth in order, so neither number can be worked out from the other.
constexpr FaceRole kFront{1, 1}, kInsideLeft{2, 2}, kInsideRight{3, 3}, kBack{5, 4};
// Faces of a repeated item share this one face name, since they all show the same content.
constexpr std::int32_t kItemFace = 50;

// Letter sheets with half-inch margins, in document units (10,000 per inch).
constexpr tpl_CanvasDimensions kPortrait{85000, 110000, 5000, 5000, 5000, 5000};
constexpr tpl_CanvasDimensions kLandscape{110000, 85000, 5000, 5000, 5000, 5000};

// What a blank layout is made of, in document units (10,000 per inch): its document type, the
// sheet, the grid of faces on it, and what the faces are.
struct BlankDesign {
    // A pointer, not a copy: the GUID it names has to outlive the design. The same goes for
    // traversal.
    const typ_GUID* type = &guid_SimpleDocType;
    tpl_CanvasDimensions sheet = kPortrait;
    std::int16_t across = 1;
    std::int16_t down = 1;
    std::int32_t faceWidth = 0; // 0: one face filling the sheet inside its margins
    std::int32_t faceHeight = 0;
    // The pitch is the distance from the start of one face to the start of the next; what it
    // exceeds the face size by is the gap between them.
    std::int32_t horizontalPitch = 0;
    std::int32_t verticalPitch = 0;
    bool folded = false; // a fold line between neighbouring faces
    bool items = false;  // the same item repeated: labels and cards, printed face by face
    // Per sheet side (canvas), the face roles in the order the faces lie in; none: one side of
    // plain pages, or of items.
    std::vector<std::vector<FaceRole>> sides;
    const typ_GUID* traversal = nullptr; // the page order; none: the settings' default
};

// The designs of the blank layouts, in their order. 28034 is a portrait page (catalogue
// printing reuses it).
std::vector<BlankDesign> BlankDesigns() {
    // Builds a design from the numbers that define its grid. Type, folding, sides and traversal
    // keep their defaults until they are set below.
    const auto grid = [](tpl_CanvasDimensions sheet, std::int16_t across, std::int16_t down,
                         std::int32_t width, std::int32_t height, std::int32_t hPitch,
                         std::int32_t vPitch) {
        BlankDesign d;
        d.sheet = sheet;
        d.across = across;
        d.down = down;
        d.faceWidth = width;
        d.faceHeight = height;
        d.horizontalPitch = hPitch;
        d.verticalPitch = vPitch;
        return d;
    };
    BlankDesign landscape;
    landscape.sheet = kLandscape;
    // A quarter-fold card: folded across and then down, the inside panels upside down on top.
    BlankDesign greeting = grid(kPortrait, 2, 2, 37500, 50000, 37500, 50000);
    greeting.folded = true;
    // The first two roles fall to the upper row and the last two to the lower. kBack and kFront
    // are used as they are, the right way up.
    greeting.sides = {{{kInsideRight.resourceId, kInsideRight.travId, true},
                       {kInsideLeft.resourceId, kInsideLeft.travId, true},
                       kBack,
                       kFront}};
    greeting.traversal = &guid_TraversalFacesByTravId;
    BlankDesign calendar;
    calendar.type = &guid_CalendarDocType;
    // Six feet long, printed across several sheets.
    BlankDesign banner;
    banner.sheet = {720000, 85000, 5000, 5000, 5000, 5000};
    BlankDesign booklet;
    booklet.type = &guid_BookletDocType;
    // Across, two pitches and one label make 2 * 27500 + 26250 = 81250, and with margins of 1875
    // on both sides that is the full 85000. Down, ten labels of 10000 and two margins of 5000 make
    // 110000.
    BlankDesign labels =
        grid({85000, 110000, 5000, 5000, 1875, 1875}, 3, 10, 26250, 10000, 27500, 10000);
    // Here pitch and card size are equal, so the cards touch: 2 * 35000 plus two margins of 7500
    // is 85000.
    BlankDesign businessCards =
        grid({85000, 110000, 5000, 5000, 7500, 7500}, 2, 5, 35000, 20000, 35000, 20000);
    // A half-fold card printed on both sides: the back of the sheet lies mirrored, so that the
    // inside right panel is behind the back panel.
    BlankDesign folded = grid(kLandscape, 2, 1, 50000, 75000, 50000, 75000);
    folded.type = &guid_BookletDocType;
    folded.folded = true;
    // Two entries mean two canvases: the outer side of the card first, then the inner side.
    folded.sides = {{kBack, kFront}, {kInsideRight, kInsideLeft}};
    folded.traversal = &guid_TraversalFacesByTravId;
    BlankDesign postcards =
        grid({85000, 110000, 2500, 2500, 2500, 2500}, 2, 2, 40000, 52500, 40000, 52500);
    // The items flag gives the faces the shared face name and switches off the regular faces
    // setting in BlankProject.
    for (BlankDesign* multi : {&labels, &businessCards, &postcards}) {
        multi->items = true;
        multi->traversal = &guid_TraversalFacesByCanvas;
    }
    // The order must match StarterBlankLayouts, because WriteLayouts pairs the two by index. The
    // empty entry is a default design, the portrait page, and calendar appears twice: for the
    // calendar and for the year calendar.
    return {landscape, {},       greeting,      calendar, banner,   booklet,
            labels,    calendar, businessCards, folded,   postcards};
}

// The result is 0 if the call leaves value untouched.
std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

struct Box {
    std::int32_t x, y, width, height;
};

// The position is relative to what the object lies on: the sheet for a face, the face for a site.
Box BoxOf(const prs_ObjectProxy& object) {
    return {Long(object, pk_xpos), Long(object, pk_ypos), Long(object, pk_width),
            Long(object, pk_height)};
}

// DressFaces turns a face by half a circle, about 3.14 radians, or leaves it alone. A limit of 1
// tells the two apart without comparing floats for equality.
bool UpsideDown(const prs_ObjectProxy& face) {
    float angle = 0;
    prs_GetFloatByProxy(face, pk_rotationangle, angle);
    return std::fabs(angle) > 1.0f;
}

constexpr std::int32_t kFoldLineWidth = 400;

// Puts a fold line on the face along its left or top edge, as it lies on the sheet.
void AddFoldLine(doc_DocDocument& document, const prs_ObjectProxy& face, bool vertical) {
    const Box f = BoxOf(face);
    const bool turned = UpsideDown(face);
    // The line goes on the first layer, so the face must have one.
    const auto layer = prs_GetChildHandles(face).front();
    // The edit is opened before the site is added to the layer, and the layer is marked as changed
    // once the site is complete.
    document.BeginEditObject(layer);
    const auto site =
        tpl_CreateSite(document, layer, tpl_CreateNamedObject(document, "foldline"), -1);
    // Positions are in the face's own coordinates. On an upside-down face the edge that lies left
    // on the sheet is the face's right edge, and the top one is its bottom, hence the switch to
    // f.width or f.height.
    if (vertical) {
        // The line graphic runs across its box: a quarter turn about the centre stands it up.
        const std::int32_t u = turned ? f.width : 0;
        // The box is given as it lies before the turn, with its centre on the edge. For a face of
        // 50000 x 75000 it starts at (-37500, 37300) and is 75000 wide, so its centre is (0,
        // 37500). After the quarter turn the line covers the edge from 0 to 75000.
        prs_SetLongByProxy(site, pk_xpos, u - f.height / 2);
        prs_SetLongByProxy(site, pk_ypos, f.height / 2 - kFoldLineWidth / 2);
        prs_SetLongByProxy(site, pk_width, f.height);
        prs_SetFloatByProxy(site, pk_rotationangle, 1.5707964f);
    } else {
        // The graphic already lies flat, so no turn is needed; half the line's width falls on
        // either side of the edge.
        const std::int32_t v = turned ? f.height : 0;
        prs_SetLongByProxy(site, pk_xpos, 0);
        prs_SetLongByProxy(site, pk_ypos, v - kFoldLineWidth / 2);
        prs_SetLongByProxy(site, pk_width, f.width);
    }
    prs_SetLongByProxy(site, pk_height, kFoldLineWidth);
    document.DirtyObject(layer);
}

// Gives the faces of a canvas their roles and, on a folded sheet, a fold line where a face meets
// the face to its left or above it.
void DressFaces(doc_DocDocument& document, const BlankDesign& design, const prs_ObjectProxy& canvas,
                std::size_t side) {
    // Assumes that the child order of the canvas is the order in which the design lists its roles.
    const auto faces = prs_GetChildHandles(canvas);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // The default for a face without a role of its own: numbered from 1 in the order of the
        // faces, with the shared face name for items and 0 for plain pages.
        FaceRole role{design.items ? kItemFace : 0, static_cast<std::int32_t>(i + 1)};
        if (side < design.sides.size() && i < design.sides[side].size())
            role = design.sides[side][i];
        document.BeginEditObject(faces[i]);
        tpl_Templates::SetFaceNumbers(faces[i], role.resourceId, role.travId);
        if (role.upsideDown)
            prs_SetFloatByProxy(faces[i], pk_rotationangle, 3.14159265f);
        document.DirtyObject(faces[i]);
    }
    if (!design.folded)
        return;
    // Runs after all the roles are set, because AddFoldLine needs to know which faces are upside
    // down.
    for (const auto& face : faces) {
        const Box f = BoxOf(face);
        for (const auto& other : faces) {
            const Box o = BoxOf(other);
            // Exact comparison works because the coordinates are integers and both folded designs
            // have a pitch equal to the face size. Faces with a gap between them would get no
            // line. The line belongs to the right or lower face of a pair, so a fold is not drawn
            // twice.
            if (o.x + o.width == f.x && o.y == f.y)
                AddFoldLine(document, face, true);
            if (o.y + o.height == f.y && o.x == f.x)
                AddFoldLine(document, face, false);
        }
    }
}

// A blank project of the design, made by the document model: one prototype canvas per sheet
// side, copied into the project, then sized, laid out and its faces named.
std::unique_ptr<doc_DocDocument> BlankProject(flt_QN6Filter& filter, const BlankDesign& design) {
    auto document = filter.CreateDefault();
    auto& doc = *document;
    doc.SetTemplate(tpl_TemplateProxy(
        *design.type, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
    tpl_CreateRootChildren(doc);
    const auto settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
    const auto holder = tpl_GetRootChild(doc, tpl_RootChildKind::PrototypeHolder);
    // The settings carry the document type as well, in text form, beside the template set on the
    // document above.
    prs_SetStringByProxy(settings, pk_templateid, design.type->GetString());
    if (design.traversal)
        prs_SetStringByProxy(settings, pk_doctraversal, design.traversal->GetString());
    // True for a design with two sides; an empty list counts as one side.
    prs_SetBoolByProxy(settings, pk_isdoublesided, design.sides.size() > 1);
    prs_SetBoolByProxy(settings, pk_regularfaces, !design.items);
    // Pages may be added to a plain layout; a folded card keeps its sheets.
    const auto sheets = static_cast<std::int16_t>(std::max<std::size_t>(design.sides.size(), 1));
    // Equal limits fix the number of sheets: 1 for the greeting card and 2 for the folded card.
    // The other designs may have from 1 to 999.
    prs_SetShortByProxy(settings, pk_mincanvas, design.folded ? sheets : std::int16_t(1));
    prs_SetShortByProxy(settings, pk_maxcanvas, design.folded ? sheets : std::int16_t(999));
    // The prototypes have to be in the holder before AddPrototypeCanvases is called further down.
    for (std::size_t side = 0; side < std::max<std::size_t>(design.sides.size(), 1); ++side)
        tpl_Templates::AddCanvas(doc, holder, nullptr, nullptr);
    if (design.folded) {
        // The project's own fold line, which the "foldline" name then finds in it.
        const StarterItem& line = StarterGraphics().front();
        // The fixed id matters: LayoutThumbnail recognises fold lines by this GUID.
        const auto made =
            prs_Resolve(doc.CreateObjectWithId(guid_GraphicType, guid_FoldLineGraphic));
        auto* graphic = dynamic_cast<rep_GraphicObject*>(made.get());
        if (!graphic)
            throw std::runtime_error("no graphic object maker is installed");
        prs_SetString(*graphic, pk_graphicname, line.name);
        // The outline of the line graphic is a level stroke at half height, which is why
        // AddFoldLine turns it for a vertical fold. Position 0 is its place in StarterGraphics.
        DrawOutline(*graphic, OutlineOf(line, 0), false);
    }
    tpl_Templates& type = *doc.GetTemplate().GetObject();
    // The order counts: the canvases are added first and then sized, and a failure of the first
    // call skips the second.
    if (!type.AddPrototypeCanvases(doc, nullptr) ||
        !type.SetCanvasDimensions(doc, design.sheet, false, false, false, false))
        throw std::runtime_error("a blank layout cannot be laid out");
    // Every face laid out on the sheet, a single page inside the margins too.
    tpl_LayoutInfo layout;
    // Reads the present layout first, so that whatever is not overwritten below keeps its value.
    type.GetLayoutInfo(doc, layout, false);
    layout.regularFaces = !design.items;
    layout.facesAcross = design.across;
    layout.facesDown = design.down;
    // A width of 0 means one face: the size and pitch just read are then kept. The four values are
    // set together or not at all.
    if (design.faceWidth > 0) {
        layout.faceWidth = design.faceWidth;
        layout.faceHeight = design.faceHeight;
        layout.horizontalPitch = design.horizontalPitch;
        layout.verticalPitch = design.verticalPitch;
    }
    if (!type.SetFaceLayout(doc, layout, false, false, false))
        throw std::runtime_error("a blank layout cannot be laid out");
    // The canvases under the settings and the prototypes in the holder get the same roles.
    // Counting starts afresh for each owner, so canvas k of either one takes sides[k]. This
    // follows SetFaceLayout because it needs the final faces and their positions.
    for (const auto& owner : {settings, holder}) {
        std::size_t side = 0;
        for (const auto& canvas : prs_GetChildHandles(owner))
            DressFaces(doc, design, canvas, side++);
    }
    return document;
}

// Draws a line from a to b into the bitmap, every other stretch of three pixels with dashed.
void DrawLine(imk_Bitmap& bitmap, Point2<float> a, Point2<float> b, imk_Color ink, bool dashed) {
    // The longer of the two extents, so that a slanted line takes enough steps along its main
    // direction. At least one step is made, which keeps the division below valid when both ends
    // are the same point.
    const float length = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    // Half-pixel steps, so that rounding never skips a pixel.
    const int steps = std::max(1, static_cast<int>(std::ceil(2 * length)));
    for (int step = 0; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        // t * length is the distance covered in pixels. Stretches 0 to 3, 6 to 9 and so on are
        // drawn, the ones between are skipped.
        if (dashed && static_cast<int>(t * length / 3) % 2 == 1)
            continue;
        const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
        const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
        // Clipping pixel by pixel lets a line run past the edge of the bitmap.
        if (x >= 0 && x < bitmap.Width() && y >= 0 && y < bitmap.Height())
            bitmap.SetPixel(x, y, ink);
    }
}

// The right and bottom coordinates are part of the frame, so a frame round a whole bitmap ends at
// width - 1 and height - 1.
void DrawFrame(imk_Bitmap& bitmap, float left, float top, float right, float bottom,
               imk_Color ink) {
    DrawLine(bitmap, {left, top}, {right, top}, ink, false);
    DrawLine(bitmap, {right, top}, {right, bottom}, ink, false);
    DrawLine(bitmap, {right, bottom}, {left, bottom}, ink, false);
    DrawLine(bitmap, {left, bottom}, {left, top}, ink, false);
}

constexpr int kThumbnailSide = 48;

// The first sheet of the project drawn in proportion: the margins grey, each face white in a
// frame, and the fold lines dashed where the faces carry them.
Bytes LayoutThumbnail(const doc_DocDocument& document) {
    const auto canvas = document.GetFirstCanvas();
    const Box sheet = BoxOf(canvas);
    // The longer side spans 47 steps and so covers 48 pixels. A sheet of 85000 x 110000 becomes 37
    // x 48, since 85000 * 47 / 110000 rounds to 36 and one is added.
    const double scale =
        (kThumbnailSide - 1) / static_cast<double>(std::max(sheet.width, sheet.height));
    // The lower limit of 3 leaves a pixel between the borders of a very narrow sheet.
    const int width = std::max(3, static_cast<int>(std::lround(sheet.width * scale)) + 1);
    const int height = std::max(3, static_cast<int>(std::lround(sheet.height * scale)) + 1);
    imk_Bitmap bitmap(width, height, {225, 225, 225, 255});
    const auto at = [&](double x, double y) {
        return Point2<float>{static_cast<float>(x * scale), static_cast<float>(y * scale)};
    };
    const auto faces = prs_GetChildHandles(canvas);
    // All faces filled before any frame, so that a neighbour's fill leaves the frames whole.
    for (const bool frames : {false, true})
        for (const auto& face : faces) {
            const Box f = BoxOf(face);
            const auto a = at(f.x, f.y), b = at(f.x + f.width, f.y + f.height);
            if (frames) {
                DrawFrame(bitmap, a.x, a.y, b.x, b.y, {150, 170, 200, 255});
                continue;
            }
            // Both ends are included, so the white reaches the pixels on which the frame is drawn
            // in the second pass.
            for (int y = std::lround(a.y); y <= std::lround(b.y) && y < height; ++y)
                for (int x = std::lround(a.x); x <= std::lround(b.x) && x < width; ++x)
                    bitmap.SetPixel(x, y, imk_Bitmap::kWhite);
        }
    for (const auto& face : faces) {
        const Box f = BoxOf(face);
        const bool turned = UpsideDown(face);
        for (const auto& layer : prs_GetChildHandles(face))
            for (const auto& site : prs_GetChildHandles(layer)) {
                // A site counts as a fold line by the GUID of its first child; empty sites are
                // passed over.
                const auto content = prs_GetChildHandles(site);
                if (content.empty() || content.front().GetGUID() != guid_FoldLineGraphic)
                    continue;
                const Box s = BoxOf(site);
                float angle = 0;
                prs_GetFloatByProxy(site, pk_rotationangle, angle);
                // Finds the ends of the line from the centre of its box, half the width away along
                // the angle. The upright line of a 50000 x 75000 face has its centre at (0, 37500)
                // and its ends at about (0, 0) and (0, 75000).
                const double cx = s.x + s.width / 2.0, cy = s.y + s.height / 2.0;
                const double dx = std::cos(angle) * s.width / 2, dy = std::sin(angle) * s.width / 2;
                // Face coordinates on the sheet; an upside-down face turns about its centre.
                const auto onSheet = [&](double u, double v) {
                    // Undoes the switch made in AddFoldLine: a line at u = f.width on an
                    // upside-down face comes out at 0, the left edge as seen on the sheet.
                    if (turned) {
                        u = f.width - u;
                        v = f.height - v;
                    }
                    return at(f.x + u, f.y + v);
                };
                DrawLine(bitmap, onSheet(cx - dx, cy - dy), onSheet(cx + dx, cy + dy),
                         {40, 40, 140, 255}, true);
            }
    }
    // Drawn last, so that the border of the sheet lies over faces and fold lines.
    DrawFrame(bitmap, 0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1),
              {110, 110, 110, 255});
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

// A blank project of the design, packed into its flat form, with its thumbnail.
std::pair<Bytes, Bytes> PackedProject(const BlankDesign& design, const fs::path& scratch) {
    // Declared outside the block below, because the filter also has to close the document it made.
    flt_QN6Filter filter;
    const fs::path project = scratch / "layout.qnp";
    const fs::path packed = scratch / "layout.pack";
    // The file names are the same for each layout, so the project of the previous call is removed
    // first. It is no error if there is none.
    fs::remove(project);
    Bytes thumbnail;
    {
        // The thumbnail is taken while the document is open. The block ends the document's life
        // before the saved file is packed.
        auto document = BlankProject(filter, design);
        thumbnail = LayoutThumbnail(*document);
        if (!filter.Save(project.string(), *document))
            throw std::runtime_error("the layout project cannot be saved");
        filter.Close(document.get());
    }
    if (!flt_StorageConverter().PackFile(project.string(), packed.string()))
        throw std::runtime_error("the layout project cannot be packed");
    std::ifstream in(packed, std::ios::binary);
    return {Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
            std::move(thumbnail)};
}

void WriteLayouts(const fs::path& folder) {
    CatalogueDescription d;
    d.kind = CatalogueKind::Layouts;
    d.categories = {
        {kLayoutRootCategory,
         "Blank Layouts",
         {{kLayoutUniverseCategory, "Quillan", {{kBlankPagesCategory, "Blank Pages", {}}}}}},
        {kHiddenLayoutCategory, "Hidden Layouts", {}}};
    d.keywords = {{kLayoutKeyword, "blank", {}}};
    d.volumes = {{1, kStarterContentVolume}};
    // Gathers the projects in step with d.items and goes into a single .mrb file at the end.
    MrfType layouts{kMrfLayoutType, "Layouts", 24, {}, false, {}};
    const TempFolder scratch;
    const auto add = [&](const StarterItem& layout, const BlankDesign& design) {
        // Makes one catalogue item and its resource from the same StarterItem, so that their ids
        // cannot differ.
        auto [project, thumbnail] = PackedProject(design, scratch.Path());
        CatalogueItem item;
        item.id = layout.id;
        item.name = layout.name;
        item.file = "layouts.mrb";
        item.folder = "layouts";
        item.categories = {layout.category};
        // A visible layout is listed in the parent category and also in its child "Blank Pages".
        // The hidden one stays in its own category.
        if (layout.category == kLayoutUniverseCategory)
            item.categories.push_back(kBlankPagesCategory);
        item.keywords = {kLayoutKeyword};
        item.thumbnail = std::move(thumbnail);
        d.items.push_back(item);
        // The resource name has braces round the id, while the catalogue item has it bare.
        layouts.resources.push_back({"{" + layout.id + "}", std::move(project), {}, {}});
    };
    const auto& blanks = StarterBlankLayouts();
    const auto designs = BlankDesigns();
    // Needs a design for each blank layout; a new entry in one table calls for one at the same
    // place in the other.
    for (std::size_t i = 0; i < blanks.size(); ++i)
        add(blanks[i], designs[i]);
    // Not part of StarterBlankLayouts, so callers of that function do not see it. It is a plain
    // portrait page.
    add({kColorSwatchLayout, "Colour Swatches", kHiddenLayoutCategory}, BlankDesign{});
    // The base name has to agree with "layouts/layouts.mgr" in WritePack.
    WriteCatalogue(d, folder.string(), "layouts");
    MrfFile file;
    file.types.push_back(std::move(layouts));
    WriteBytes((folder / "layouts.mrb").string(), WriteMrfVersion1(file));
}

// The outline drawn into a 40 x 40 picture.
Bytes OutlineThumbnail(const Outline& outline) {
    imk_Bitmap bitmap(40, 40);
    // Maps 0 to 2 and 100 to 32. The balloon's tail at 110 comes to 35, still inside the picture.
    const auto at = [](Point2<float> p) { return Point2<float>{2 + p.x * 0.3f, 2 + p.y * 0.3f}; };
    // Joins each point to the one before it. Closed outlines repeat their first point, so no
    // closing line is needed here.
    for (std::size_t i = 1; i < outline.size(); ++i)
        DrawLine(bitmap, at(outline[i - 1]), at(outline[i]), {0, 0, 0, 255}, false);
    return imk_Encode(bitmap, {imk_Format::Png, 24});
}

void WriteGraphics(const fs::path& folder) {
    CatalogueDescription d;
    d.categories = {{kLinesCategory, "Lines", {}},
                    {kShapesCategory, "Shapes", {}},
                    {kBalloonsCategory, "Balloons", {}}};
    d.keywords = {{kStarterKeyword, "starter", {}}};
    d.volumes = {{1, kStarterContentVolume}};
    MrfType bodies{kMrfGraphicType, "Graphics", 28, {}, false, {}};
    std::size_t n = 0;
    for (const auto& graphic : StarterGraphics()) {
        // n must advance once per graphic, as OutlineOf chooses shapes by position. The same
        // outline serves the thumbnail and the resource, so the two agree.
        const Outline outline = OutlineOf(graphic, n++);
        CatalogueItem item;
        item.id = graphic.id;
        item.name = graphic.name;
        item.file = "core.mrb";
        item.folder = "core";
        item.categories = {graphic.category};
        item.keywords = {kStarterKeyword};
        item.thumbnail = OutlineThumbnail(outline);
        d.items.push_back(item);
        // The fill depends on the name: of the starter graphics, "Filled Rectangle" alone begins
        // with "Filled".
        bodies.resources.push_back(
            {"{" + graphic.id + "}",
             GraphicResource(graphic, outline, graphic.name.starts_with("Filled")),
             MrfGraphicFields(100, 100),
             {}});
    }
    // The base name has to agree with "core/core.mgr" in WritePack.
    WriteCatalogue(d, folder.string(), "core");
    MrfFile file;
    file.types.push_back(std::move(bodies));
    WriteBytes((folder / "core.mrb").string(), WriteMrfVersion1(file));
}

void WritePack(const fs::path& folder) {
    cph_ContentPack pack;
    // The id goes into the pack file with braces; the registry key made by InstallStarterContent
    // uses it without them.
    pack.id = std::string("{") + kStarterPack + "}";
    pack.name = "Starter Content";
    pack.description = "Blank layouts, shapes and lines";
    pack.number = "1";
    pack.required = true;
    pack.universe = {"", "", "", "", ""};
    pack.volumes = {{kStarterContentVolume, "Starter Content", ""},
                    {kStarterUserVolume, "User Content", ""}};
    // Each datastore names the volume it lies on, by an id from the list above. The first two are
    // the catalogues written by WriteGraphics and WriteLayouts; the third points to the user
    // volume and no file is written for it here.
    pack.datastores = {
        {kCoreDatastore, "CoreDatastore", "", "615C3251-2524-11d4-B675-00105AAA78C9",
         "core/core.mgr", kStarterContentVolume},
        {kLayoutDatastore, "LayoutDatastore", "", "615C3251-2524-11d4-B675-00105AAA78CA",
         "layouts/layouts.mgr", kStarterContentVolume},
        {kUserDatastore, "ReadWriteGraphicsDatastore", "", "615C3251-2524-11d4-B675-00105AAA78C7",
         kUserCatalogueFile, kStarterUserVolume}};
    const auto bytes = pack.Write();
    WriteBytes((folder / "starter.cp").string(), Bytes(bytes.begin(), bytes.end()));
}

// Registry strings are stored with their closing zero, which a std::string_view does not count.
Bytes Text(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Lowest byte first, as the registry keeps a DWORD: 50 becomes 32 00 00 00.
Bytes DWord(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Sets the value under the machine-wide product key unless it is there already.
void SeedValue(const std::string& productKey, const std::string& key, const char* name,
               std::uint32_t type, const Bytes& data) {
    const std::string path = productKey + key;
    registry_Key handle;
    if (registry_Key::Create(registry_Root::LocalMachine, path, handle) != registry_Status::Ok)
        throw std::runtime_error("the key " + path + " cannot be created");
    // A value already present wins, so settings changed since the first installation survive
    // another one. For the same reason, installing from another folder leaves the old Location in
    // place.
    registry_Value existing;
    if (handle.QueryValue(name, existing) == registry_Status::Ok)
        return;
    if (handle.SetValue(name, type, data) != registry_Status::Ok)
        throw std::runtime_error(std::string("the value ") + name + " cannot be written");
}

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The order
// is tied to BlankDesigns.
const std::vector<StarterItem>& StarterBlankLayouts() {
    static const std::vector<StarterItem> layouts = {
        {"BC71C833-F0FF-4160-B000-F501C5F4BC5D", "Blank Landscape Page", kLayoutUniverseCategory},
        {"235BDCBB-46A3-4A32-A8A3-24560214B3AF", "Blank Portrait Page", kLayoutUniverseCategory},
        {"7353B8FB-5EA6-431F-8A02-4B16C37B9EC2", "Blank Greeting Card", kLayoutUniverseCategory},
        {"0F73A254-CD10-4766-9E34-DD32231B0ECA", "Blank Calendar", kLayoutUniverseCategory},
        {"566FA419-9B1E-466E-B16E-63F76EFA1904", "Blank Banner", kLayoutUniverseCategory},
        {"5D22BE93-6B8D-4093-A6DF-A3AB32CEB38A", "Blank Booklet", kLayoutUniverseCategory},
        {"B2CD8325-6D9E-4D99-AD7B-BE1546DA522B", "Blank Labels", kLayoutUniverseCategory},
        {"176D920C-5C17-4705-B959-A294BFFE825D", "Blank Year Calendar", kLayoutUniverseCategory},
        {"0FF626F6-8782-46D8-AD44-DC180A6CAE92", "Blank Business Cards", kLayoutUniverseCategory},
        {"0F0807C0-9F94-4F47-AA20-9106BB01B23C", "Blank Folded Card", kLayoutUniverseCategory},
        {"5556C280-D190-4AB5-8DE9-3260E11A1BFB", "Blank Postcards", kLayoutUniverseCategory},
    };
    return layouts;
}

// "Line" must stay first, because BlankProject takes the front entry for its fold line. The five
// named graphics fill places 0 to 4 and the numbered shapes follow from 5.
const std::vector<StarterItem>& StarterGraphics() {
    static const std::vector<StarterItem> graphics = [] {
        std::vector<StarterItem> list = {
            {"7A4D71E7-0FA4-11D3-BA4E-00104BC9B67E", "Line", kLinesCategory},
            {"87F28F6C-0FA4-11D3-BA4E-00104BC9B67E", "Rectangle", kShapesCategory},
            {"8C9EFCC5-0FA4-11D3-BA4E-00104BC9B67E", "Ellipse", kShapesCategory},
            {"8B2A320C-0FA4-11D3-BA4E-00104BC9B67E", "Filled Rectangle", kShapesCategory},
            {"D58E000E-439B-11D3-BA54-00104BC9B67E", "Balloon", kBalloonsCategory},
        };
        // The place in this array gives a shape its name and, through OutlineOf, its outline. New
        // ids belong at the end, or existing shapes change both.
        const char* const shapes[] = {
            "9DE5BA70-490F-11D3-BA54-00104BC9B67E", "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA6E-490F-11D3-BA54-00104BC9B67E", "84F81D68-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA71-490F-11D3-BA54-00104BC9B67E", "74D41811-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA72-490F-11D3-BA54-00104BC9B67E", "7639B288-0FA4-11D3-BA4E-00104BC9B67E",
            "7639B5E5-0FA4-11D3-BA4E-00104BC9B67E", "8C9F0024-0FA4-11D3-BA4E-00104BC9B67E",
            "9DE5BA6F-490F-11D3-BA54-00104BC9B67E", "7044C427-0FA4-11D3-BA4E-00104BC9B67E",
            "78E95DDC-0FA4-11D3-BA4E-00104BC9B67E", "8666CD82-0FA4-11D3-BA4E-00104BC9B67E",
            "74D41BC8-0FA4-11D3-BA4E-00104BC9B67E", "7210A9A5-0FA4-11D3-BA4E-00104BC9B67E",
            "7F092802-0FA4-11D3-BA4E-00104BC9B67E", "7639C3B5-0FA4-11D3-BA4E-00104BC9B67E",
            "6D5E0E8F-0FA4-11D3-BA4E-00104BC9B67E", "7639C541-0FA4-11D3-BA4E-00104BC9B67E",
            "78E95C1A-0FA4-11D3-BA4E-00104BC9B67E", "7D9C0267-0FA4-11D3-BA4E-00104BC9B67E",
            "7639C96E-0FA4-11D3-BA4E-00104BC9B67E", "6EDC0B1E-0FA4-11D3-BA4E-00104BC9B67E",
            "8B2A41DF-0FA4-11D3-BA4E-00104BC9B67E", "6D5DFD5A-0FA4-11D3-BA4E-00104BC9B67E",
            "81E9BC66-0FA4-11D3-BA4E-00104BC9B67E", "84F81B94-0FA4-11D3-BA4E-00104BC9B67E",
            "7044A696-0FA4-11D3-BA4E-00104BC9B67E", "6EDC2350-0FA4-11D3-BA4E-00104BC9B67E",
            "78E94A77-0FA4-11D3-BA4E-00104BC9B67E", "8666C6A2-0FA4-11D3-BA4E-00104BC9B67E",
            "7210A713-0FA4-11D3-BA4E-00104BC9B67E", "81E9AF00-0FA4-11D3-BA4E-00104BC9B67E",
            "74D43166-0FA4-11D3-BA4E-00104BC9B67E", "84F80B94-0FA4-11D3-BA4E-00104BC9B67E",
        };
        int n = 0;
        for (const char* id : shapes)
            list.push_back({id, "Shape " + std::to_string(++n), kShapesCategory});
        return list;
    }();
    return graphics;
}

// The folders come first, because the files are written straight into them. Folders that exist
// already are left as they are.
void WriteStarterContent(const std::filesystem::path& folder) {
    fs::create_directories(folder / "core");
    fs::create_directories(folder / "layouts");
    WriteGraphics(folder / "core");
    WriteLayouts(folder / "layouts");
    WritePack(folder);
}

void InstallStarterContent(const std::filesystem::path& folder, const std::string& productKey) {
    // Binds the product key, so the calls below name just the part of the path beneath it.
    const auto Seed = [&](const std::string& key, const char* name, std::uint32_t type,
                          const Bytes& data) { SeedValue(productKey, key, name, type, data); };
    // An absolute path keeps the stored value independent of the directory the program was started
    // from.
    const std::string content = fs::absolute(folder).lexically_normal().string();
    // Gives "U:\", the root of the user volume.
    const std::string user = std::string(1, 'U') + ":\\";
    Seed("ContentPacks", "CPDatabase", kRegistryTypeString, Text(user + "CPDatabase"));
    const std::string pack = std::string("ContentPacks\\") + kStarterPack;
    Seed(pack, "CPData", kRegistryTypeString, Text(content + "/starter.cp"));
    // The volume keys lie beneath the key of the pack and have their ids in braces.
    const std::string contentVolume = pack + "\\{" + kStarterContentVolume + "}";
    Seed(contentVolume, "InstallFlag", kRegistryTypeDWord, DWord(1));
    Seed(contentVolume, "Location", kRegistryTypeString, Text(content));
    const std::string userVolume = pack + "\\{" + kStarterUserVolume + "}";
    Seed(userVolume, "InstallFlag", kRegistryTypeDWord, DWord(1));
    Seed(userVolume, "Location", kRegistryTypeString, Text(user));
    // A list of zero-terminated strings, closed by one more zero: the datastore name (27 bytes),
    // the path key (14) and the end mark, 42 bytes in all. The name must match the datastore in
    // WritePack.
    Bytes mapping = Text("ReadWriteGraphicsDatastore");
    const Bytes key = Text(kUserPathKey);
    mapping.insert(mapping.end(), key.begin(), key.end());
    mapping.push_back(0);
    Seed("Settings\\Paths", "KeyMapping", kRegistryTypeBinary, mapping);
    const std::string path = std::string("Settings\\Paths\\") + kUserPathKey;
    Seed(path, "Path", kRegistryTypeString, Text(user));
    // The same constant as the path of the user datastore in the pack file, so both lead to one
    // catalogue.
    Seed(path, "RelPath", kRegistryTypeString, Text(kUserCatalogueFile));
    Seed(path, "Title", kRegistryTypeString, Text("User Catalogue"));
    Seed(path, "InstallFlags", kRegistryTypeDWord, DWord(2));
    Seed("Settings\\SpellCheck", "LexPath", kRegistryTypeString, Text("/usr/share/hunspell"));
    // The number of Lex values that follow; raise it when a dictionary is added.
    Seed("Settings\\SpellCheck", "LexFileCount", kRegistryTypeDWord, DWord(2));
    Seed("Settings\\SpellCheck", "Lex1", kRegistryTypeString, Text("en_US.dic"));
    Seed("Settings\\SpellCheck", "Lex2", kRegistryTypeString, Text("userdic.tlx"));
    Seed("Settings\\SpellCheck", "IgnoreNumbers", kRegistryTypeDWord, DWord(1));
    Seed("Settings", "DefragCount", kRegistryTypeDWord, DWord(0));
    Seed("Settings", "DefragThreshold", kRegistryTypeDWord, DWord(50));
}

} // namespace testdata
