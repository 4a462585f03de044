// The object renderers of the page walk.
#include "view/vcw/objectrender.h"

#include "view/vcw/objectadaptor.h"

#include "effects/eff/broker.h"
#include "effects/eff/coloreffect.h"
#include "effects/eff/shapeeffect.h"
#include "effects/eff/texteffect.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/mat/shapefx.h"
#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/polygon.h"
#include "document/doc/treehelpers.h"
#include "document/mre/colortable.h"
#include "platform/gfx/devicecontext.h"
#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace {

// The space a site draws in. BuildContentState maps the content's own box onto this square, and
// the placement's transform, or the current transform where there is no placement, carries it on
// to the device.
constexpr doc_RectF kUnitSquare{0.0f, 0.0f, 1.0f, 1.0f};
constexpr typ_RGBA kWhite{255, 255, 255, 255};
constexpr typ_RGBA kBlack{0, 0, 0, 255};
constexpr typ_RGBA kNone{0, 0, 0, 0};
// The placeholder of an empty text. Opaque, so that the anti-aliased target shows it too.
constexpr typ_RGBA kPlaceholderBlue{0, 0, 255, 255};
// Layers of these subtypes hold material shown only on output.
constexpr std::int32_t kReservedLayerSubtypes[] = {200, 201};

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// Null when no factory is registered under the id or when it is of another type. The render then
// goes on without that kind of effect, since KeptEffect tests its broker before using it.
template <typename T>
T* FindFactory(const typ_GUID& id) {
    return dynamic_cast<T*>(aim_addin::Instance().FindFactory(id.GetString()));
}

// The rectangle as a closed five-point polygon.
std::array<Point2<float>, 5> Corners(const doc_RectF& rect) {
    std::array<Point2<float>, 5> points{};
    xtp_RectToPoints(rect, points);
    return points;
}

// The adaptor leaves its output alone when the property is absent, so the variable starts out as
// the fallback colour and needs no separate test.
std::uint32_t ReadColor(const vcw_prsObjectAdaptor& adaptor, bool border, std::uint32_t absent) {
    std::uint32_t rgba = absent;
    if (border)
        adaptor.GetBorderColor(rgba);
    else
        adaptor.GetBackgroundColor(rgba);
    return rgba;
}

// The pen, fill and pen width stay set on the target afterwards; code that draws next has to
// choose its own.
void DrawRectangle(rta_RenderTarget& target, const doc_RectF& rect, const typ_RGBA& pen,
                   const typ_RGBA& fill) {
    target.SetPenColor(pen);
    target.SetFillColor(fill);
    target.SetPenWidth(0.0f);
    target.Rectangle(rect);
}

// Runs a clean-up at the end of a scope, also when drawing throws.
template <typename F>
class AtExit {
public:
    explicit AtExit(F f) : m_f(std::move(f)) {}
    // Runs while an exception unwinds too, and destructors are noexcept by default, so a clean-up
    // that throws would end the program. Several guards in one scope run in reverse order of
    // declaration.
    ~AtExit() { m_f(); }
    // With copying barred the clean-up runs once for each guard; a copy would, for example, pop a
    // clip twice.
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F m_f;
};

} // namespace

// ---- vcw_ObjectRender ----

int vcw_ObjectRender::Visit(vcw_ObjectKind kind, vcw_prsObjectAdaptor& adaptor) {
    // Passes the result of the visited method through: 0 means the object was skipped or could not
    // be drawn, 1 that it was handled. A kind not listed gives 0.
    switch (kind) {
    case vcw_ObjectKind::Document:
        return VisitDocument(adaptor);
    case vcw_ObjectKind::Page:
        return VisitPage(adaptor);
    case vcw_ObjectKind::Layer:
        return VisitLayer(adaptor);
    case vcw_ObjectKind::Group:
        return VisitGroup(adaptor);
    case vcw_ObjectKind::Item:
        return VisitSite(adaptor);
    case vcw_ObjectKind::RasterItem:
        return VisitRasterSite(adaptor);
    case vcw_ObjectKind::Graphic:
        return DrawGraphic(adaptor);
    case vcw_ObjectKind::Text:
        return DrawText(adaptor);
    case vcw_ObjectKind::TextFrame:
        return VisitTextFrame(adaptor);
    }
    return 0;
}

// Hands the children to the performer in list order, so later ones paint over earlier ones.
// Without a performer nothing below this object is drawn. The stop flag is looked at before each
// child, so a child already begun is finished first.
void vcw_ObjectRender::RenderChildren(vcw_prsObjectAdaptor& adaptor) {
    if (!m_performer)
        return;
    // A copy: drawing must not be disturbed by a list that changes under it. A site's one child
    // is copied without a list, as every site of every paint would allocate one.
    const auto children = adaptor.GetObject().GetChildren();
    if (children.GetCount() == 1) {
        const prs_ObjectProxy only = children.GetCurrent();
        if (!m_stop)
            m_performer->PerformTransition(only);
        return;
    }
    for (const prs_ObjectProxy& child : prs_GetHandles(children)) {
        if (m_stop)
            break;
        m_performer->PerformTransition(child);
    }
}

// ---- vcw_GraphicObjectRender ----

vcw_GraphicObjectRender::vcw_GraphicObjectRender(rta_RenderTarget& target,
                                                 const mat_Matrix2d& viewMatrix,
                                                 std::int16_t resolution)
    : m_device(target), m_resolution(resolution), m_builder(m_mode, m_state) {
    // The view matrix is the bottom of the transform stack; whatever the walk adds for pages,
    // groups and sites comes on top of it.
    m_state.transforms.Push(viewMatrix);
    // This proxy keeps the one transform m_composite for its whole life. GetPlainTarget refills
    // the composite in place instead of pushing and popping, and m_fitProxy works likewise:
    // DrawWithEffect just assigns a new m_fitMatrix.
    m_compositeProxy.PushTransform(&m_composite);
    m_compositeProxy.SetTarget(&m_device);
    m_fitProxy.PushTransform(&m_fitMatrix);
    m_shapes = FindFactory<eff_ShapeEffectBroker>(guid_ShapeEffectBroker);
    m_colors = FindFactory<eff_ColorEffectBroker>(guid_ColorEffectBroker);
    m_texts = FindFactory<eff_TextEffectBroker>(guid_TextEffectBroker);
    // The colour tables are optional. Without them BuildColorList finds no palette, logs it, and
    // PrepareDevice falls back to the built-in one.
    if (auto* resources = aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
        m_colorTables =
            dynamic_cast<mre_ColorTable*>(resources->Create(guid_ColorTableResource.GetString()));
}

vcw_GraphicObjectRender::~vcw_GraphicObjectRender() {
    // The proxies hold pointers to the target and to transforms owned elsewhere, some of them by
    // the render state. They are detached and emptied before the state is cleared, so that none is
    // left pointing at a transform that is gone.
    for (rta_rtTransform* proxy :
         {&m_compositeProxy, &m_headProxy, &m_placementProxy, &m_fitProxy}) {
        proxy->DetachTarget();
        while (proxy->PopTransform()) {
        }
    }
    m_segmentor.DetachTarget();
    m_state.Clear();
}

int vcw_GraphicObjectRender::VisitDocument(vcw_prsObjectAdaptor& adaptor) {
    // On paper the sheet is already there, so printing skips the white rectangle and its outline
    // and goes straight to the children.
    if (!IsPrinting()) {
        Point2<float> size{};
        adaptor.GetSize(size);
        const doc_RectF rect{0.0f, 0.0f, size.x, size.y};
        if (IsVisible(rect, m_device)) {
            const typ_RGBA pen = GetMode() == vcw_RenderMode::Export ? kNone : kBlack;
            // When the first page is known to paint over part of the sheet, that part is left out
            // of the fill, which saves painting the same pixels twice. Otherwise the whole sheet
            // is filled.
            if (const auto hole = PageCover(adaptor, rect))
                DrawSheetAround(GetPlainTarget(), rect, *hole, pen);
            else
                DrawRectangle(GetPlainTarget(), rect, pen, kWhite);
        }
    }
    // Set just while the children are drawn. DrawWithEffect reads it to reverse the sense of the
    // placement's angle, and the guard resets it even when a child throws.
    m_state.mirrored = m_mirror;
    const AtExit unmirror([this] { m_state.mirrored = false; });
    RenderChildren(adaptor);
    return 1;
}

namespace {

// The device pixels that a rectangle from the origin to size, mapped by matrix, covers whole
// however the target rounds, offsets or smooths its edges: one pixel inside them. None when the
// matrix turns or skews it or the numbers are not finite.
std::optional<gfx_Rect> CoveredPixels(const Point2<float>& size, const mat_Matrix2d& matrix) {
    // With both off-diagonal terms zero the rectangle stays parallel to the axes, so two opposite
    // corners are enough to describe it.
    if (matrix(0, 1) != 0.0 || matrix(1, 0) != 0.0)
        return std::nullopt;
    std::array<Point2<double>, 2> corners{{{0.0, 0.0}, {size.x, size.y}}};
    matrix.Apply(std::span(corners));
    for (const auto& corner : corners)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
            return std::nullopt;
    // Casting a double beyond the range of int32 is undefined. Limiting it to 2^30 first keeps the
    // cast valid and leaves room for the one added or subtracted below.
    static constexpr double kLimit = 1 << 30;
    const auto pixel = [](double v) {
        return static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit));
    };
    // The minimum and maximum sort the corners, since a negative scale swaps them. Edges at 10.3
    // and 50.7 give ceil 11 plus 1 = 12 and floor 50 minus 1 = 49, so the partly covered pixels
    // and one more on either side are left out.
    const gfx_Rect inner{
        pixel(std::ceil(std::min(corners[0].x, corners[1].x))) + 1,
        pixel(std::ceil(std::min(corners[0].y, corners[1].y))) + 1,
        pixel(std::floor(std::max(corners[0].x, corners[1].x))) - 1,
        pixel(std::floor(std::max(corners[0].y, corners[1].y))) - 1};
    if (inner.IsEmpty())
        return std::nullopt;
    return inner;
}

} // namespace

// Answers for a document root alone, using nothing but the given view matrix. A document without a
// size keeps 0 by 0, which leaves no covered pixels and so gives none.
std::optional<gfx_Rect> vcw_SheetPixels(prs_PersistentObject& root,
                                        const mat_Matrix2d& viewMatrix) {
    if (root.GetTypeID() != guid_DocumentType)
        return std::nullopt;
    const vcw_prsObjectAdaptor adaptor(root);
    Point2<float> size{};
    adaptor.GetSize(size);
    return CoveredPixels(size, viewMatrix);
}

// Where the document's first page, drawn next, paints its opaque background over whole pixels, in
// the document's units: the sheet need not be filled there. Only on the smoothed target, whose
// pixel centres lie on whole device numbers: a hole from one such number to another changes
// only pixels that the page's fill covers whole.
std::optional<doc_RectF> vcw_GraphicObjectRender::PageCover(vcw_prsObjectAdaptor& document,
                                                           const doc_RectF& sheet) const {
    // VisitPage fills the page in these two modes and in Export and in no others; without that
    // fill a hole would stay bare. The tests are written as !(x > 0) so that a size that is not a
    // number is turned away as well.
    const mat_Matrix2d& matrix = m_state.transforms.GetCurrent();
    if ((GetMode() != vcw_RenderMode::Screen && GetMode() != vcw_RenderMode::HitTest) ||
        m_state.placement || !(sheet.right > 0.0f) || !(sheet.bottom > 0.0f) ||
        matrix(0, 1) != 0.0 || matrix(1, 0) != 0.0 ||
        m_device.GetColorMode() == rta_ColorMode::Outline ||
        !dynamic_cast<const rta_rtGdiPlus*>(&m_device))
        return std::nullopt;
    // The front child is the one RenderChildren visits first. If it is something other than a
    // page, nothing is known to cover the sheet and the whole of it has to be filled.
    const prs_HandleList children = prs_GetHandles(document.GetObject().GetChildren());
    if (children.empty())
        return std::nullopt;
    const std::shared_ptr<prs_PersistentObject> first = prs_Resolve(children.front());
    if (!first || first->GetTypeID() != guid_PageType)
        return std::nullopt;
    const vcw_prsObjectAdaptor page(*first);
    // Uses the same fallback, opaque white, as VisitPage, so both agree on a page that has no
    // colour. With an alpha of 128, say, the unfilled hole would show through the page.
    if (typ_RGBA::FromPacked(ReadColor(page, false, kWhite.ToPacked())).alpha != 255)
        return std::nullopt;
    // Works out the matrix the page will be drawn under, on a copy, so the transform stack stays
    // as it is. The transition step comes first and the perform step second, each where the
    // builder supplies one. If the placing of pages changes, this has to follow, or the hole will
    // miss the page.
    mat_Matrix2d placed = matrix;
    mat_Matrix2d step;
    if (m_builder.BuildTransitionTransform(vcw_ObjectKind::Page, page, step))
        placed = placed * step;
    if (m_builder.WantsPerformTransform(vcw_ObjectKind::Page) &&
        m_builder.BuildPerformTransform(vcw_ObjectKind::Page, page, step))
        placed = placed * step;
    Point2<float> size{};
    page.GetSize(size);
    const auto pixels = CoveredPixels(size, placed);
    mat_Matrix2d inverse;
    if (!pixels || !matrix.Invert(inverse))
        return std::nullopt;
    // Takes the pixel edges back to document units, because DrawSheetAround draws through the
    // current transform. With a scale of 2 and an offset of 10, a page 100 wide spans 10 to 210,
    // covers 11 to 209, and gives a hole from 0.5 to 99.5.
    std::array<Point2<double>, 2> corners{{{double(pixels->left), double(pixels->top)},
                                           {double(pixels->right), double(pixels->bottom)}}};
    inverse.Apply(std::span(corners));
    // Within the sheet: a hole beyond it would fill what lies outside.
    const doc_RectF hole{std::max(float(std::min(corners[0].x, corners[1].x)), sheet.left),
                         std::max(float(std::min(corners[0].y, corners[1].y)), sheet.top),
                         std::min(float(std::max(corners[0].x, corners[1].x)), sheet.right),
                         std::min(float(std::max(corners[0].y, corners[1].y)), sheet.bottom)};
    // Empty when the page lies off the sheet, since the clamping above then crosses the edges
    // over. Put this way round, the test also rejects values that are not numbers.
    if (!(hole.left < hole.right && hole.top < hole.bottom))
        return std::nullopt;
    return hole;
}

// The white sheet less the hole, then its outline, as DrawRectangle fills and outlines it. The
// hole runs the other way round, so that it stays empty under either fill rule.
void vcw_GraphicObjectRender::DrawSheetAround(rta_RenderTarget& target, const doc_RectF& sheet,
                                              const doc_RectF& hole, const typ_RGBA& pen) {
    // Both polygons go into one path for the fill, so that the inner one cuts out of the outer one
    // instead of being painted by itself.
    const auto outer = Corners(sheet);
    auto inner = Corners(hole);
    std::ranges::reverse(inner);
    target.SetPenColor(pen);
    target.SetFillColor(kWhite);
    target.SetPenWidth(0.0f);
    target.BeginPath();
    target.Polygon(outer);
    target.Polygon(inner);
    target.EndPath();
    target.FillPath();
    // The outline needs a path of its own. Stroking the one used for the fill would also draw a
    // line round the hole.
    target.BeginPath();
    target.Polygon(outer);
    target.EndPath();
    target.StrokePath();
}

// Has two ways of drawing. On screen and in hit-testing the page is a bordered rectangle and its
// children may reach beyond it; in the other modes the children are cut off at the page's edge and
// no border is drawn.
int vcw_GraphicObjectRender::VisitPage(vcw_prsObjectAdaptor& adaptor) {
    Point2<float> size{};
    adaptor.GetSize(size);
    const doc_RectF rect{0.0f, 0.0f, size.x, size.y};
    const typ_RGBA background = typ_RGBA::FromPacked(ReadColor(adaptor, false, kWhite.ToPacked()));
    if (GetMode() == vcw_RenderMode::Screen || GetMode() == vcw_RenderMode::HitTest) {
        // This test guards the page's own rectangle and not the children, which are unclipped here
        // and can be in view when the page is not.
        if (IsVisible(rect, m_device)) {
            const typ_RGBA border =
                typ_RGBA::FromPacked(ReadColor(adaptor, true, kBlack.ToPacked()));
            DrawRectangle(GetPlainTarget(), rect, border, background);
        }
        RenderChildren(adaptor);
        return 1;
    }
    rta_RenderTarget& target = GetPlainTarget();
    // Saves the clip before narrowing it. The guard is declared right after the push, so the pop
    // matches it on every way out, including a throw from a child.
    target.PushClip();
    const AtExit restore([&target] { target.PopClip(); });
    const auto corners = Corners(rect);
    target.BeginPath();
    target.Polygon(corners);
    target.EndPath();
    // Intersecting keeps whatever clip was already in force; the page can narrow the drawing area
    // but not widen it.
    target.ClipToCurrentPath(rta_ClipMode::Intersect);
    // Of the modes that get this far, Export alone paints the page's background. It has to come
    // after the clip and before the children, which draw on top of it.
    if (GetMode() == vcw_RenderMode::Export)
        DrawRectangle(target, rect, kNone, background);
    RenderChildren(adaptor);
    return 1;
}

int vcw_GraphicObjectRender::VisitLayer(vcw_prsObjectAdaptor& adaptor) {
    // Printing goes by the printable flag and everything else by the visible flag, so a layer
    // hidden on screen can still print. A layer that lacks the flag in question is skipped, as
    // absent flags read false.
    if (!(IsPrinting() ? adaptor.IsPrintable() : adaptor.IsVisible()))
        return 0;
    std::int32_t subtype = 0;
    prs_GetLong(adaptor.GetObject(), pk_subtype, subtype);
    if (std::ranges::find(kReservedLayerSubtypes, subtype) == std::end(kReservedLayerSubtypes)) {
        RenderChildren(adaptor);
        return 1;
    }
    // The colour mode belongs to the shared device, so these layers switch it to Normal for their
    // own children and the guard puts the former mode back for the layers that follow.
    const rta_ColorMode previous = m_device.GetColorMode();
    m_device.SetColorMode(rta_ColorMode::Normal);
    const AtExit restore([this, previous] { m_device.SetColorMode(previous); });
    RenderChildren(adaptor);
    return 1;
}

// A group adds no state of its own; it just passes the walk on. It goes by the visible flag in
// every mode, printing included, unlike a layer.
int vcw_GraphicObjectRender::VisitGroup(vcw_prsObjectAdaptor& adaptor) {
    if (!adaptor.IsVisible())
        return 0;
    RenderChildren(adaptor);
    return 1;
}

// Builds the state that DrawGraphic and DrawText rely on, picks a clip, paints the frame's
// background and then walks to the content. On the way out the clip is put back first and the
// state cleared second, as the guards run in reverse.
int vcw_GraphicObjectRender::VisitSite(vcw_prsObjectAdaptor& adaptor) {
    if (!adaptor.IsVisible())
        return 0;
    // Declared before the state is built, so that a throw halfway through BuildSiteState still
    // leaves nothing behind for the next site.
    const AtExit clear([this] { ClearSiteState(); });
    BuildSiteState(adaptor);
    // Needs the placement, so it comes after BuildSiteState. MeetsRepaintRect reads m_repaint
    // without a test, and the check in front of it is what makes that valid.
    const Clip clip = !m_repaint || MeetsRepaintRect() ? Clip::Second : Clip::First;
    SelectClip(clip);
    const AtExit reselect([this, clip] {
        if (clip == Clip::First)
            SelectClip(Clip::Second);
    });

    Point2<float> size{};
    adaptor.GetSize(size);
    // The frame in the site's own units, tested under the current transform. The background below
    // is drawn as the unit square instead, because GetPlainTarget maps it through the placement.
    const doc_RectF frame{0.0f, 0.0f, size.x, size.y};
    // Export writes out everything, whether or not it is in view; the other modes skip frames that
    // cannot be seen.
    if (GetMode() == vcw_RenderMode::Export || IsVisible(frame, m_device)) {
        if (m_state.fillBackground) {
            std::uint32_t pen = ReadColor(adaptor, true, kBlack.ToPacked());
            std::uint32_t fill = ReadColor(adaptor, false, kWhite.ToPacked());
            // The colour effect changes the frame's border and background as well as the content's
            // colours, so that the two match.
            if (m_state.colourEffect) {
                m_state.colourEffect->ApplyToColor(pen, pen);
                m_state.colourEffect->ApplyToColor(fill, fill);
            }
            DrawRectangle(GetPlainTarget(), kUnitSquare, typ_RGBA::FromPacked(pen),
                          typ_RGBA::FromPacked(fill));
        }
        RenderChildren(adaptor);
    } else if (m_state.textEffect && !m_state.textEffectPlain) {
        // A text effect can paint outside its frame.
        RenderChildren(adaptor);
    }
    return 1;
}

// A lighter form of VisitSite: it sets the raster values and the placement but no background,
// outline, effects or colour list.
int vcw_GraphicObjectRender::VisitRasterSite(vcw_prsObjectAdaptor& adaptor) {
    if (!adaptor.IsVisible())
        return 0;
    // Takes back just what this method set, instead of clearing the whole state as VisitSite does.
    const AtExit clear([this] {
        m_state.placement.reset();
        m_state.placementHeld = false;
        m_state.ClearRaster();
    });
    TakeRasterValues(adaptor);
    m_state.placement = vcw_CreatePlacement(adaptor, m_state.transforms.GetCurrent());
    m_state.placementHeld = m_state.placement != nullptr;
    const Clip clip = !m_repaint || MeetsRepaintRect() ? Clip::Second : Clip::First;
    SelectClip(clip);
    const AtExit reselect([this, clip] {
        if (clip == Clip::First)
            SelectClip(Clip::Second);
    });
    Point2<float> size{};
    adaptor.GetSize(size);
    if (GetMode() == vcw_RenderMode::Export || IsVisible({0.0f, 0.0f, size.x, size.y}, m_device))
        RenderChildren(adaptor);
    return 1;
}

// Draws a graphic in one of two ways: as text through a text effect, for the types that have a
// mock-up, or else through the element renderer. Relies on the state VisitSite built. A missing
// effect or mock-up is logged and the graphic is drawn the plain way.
int vcw_GraphicObjectRender::DrawGraphic(vcw_prsObjectAdaptor& adaptor) {
    m_device.SetPolyFillMode(rta_FillMode::Alternate);
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&adaptor.GetObject());
    if (!graphic) {
        Log("vcw_GraphicObjectRender::DrawGraphic - failed to obtain rep_GraphicObject pointer");
        return 0;
    }
    const AtExit clear([this] { ClearContentState(); });
    // Has to come before both ways of drawing: it sets the content matrix or the warp's domain
    // that GetPlainTarget and BuildEffectChain pick up.
    BuildContentState(adaptor);
    if (m_state.textEffectEnabled && IsMockUpType(adaptor)) {
        if (!m_state.textEffect)
            Log("vcw_GraphicObjectRender::DrawGraphic - failed to obtain special effect pointer");
        else if (rep_GraphicObject* mockUp = MockUpOf(graphic)) {
            // A mock-up is fitted to the frame in all cases and gets no text margin.
            DrawWithEffect(*mockUp, true, false);
            return 1;
        } else {
            Log("vcw_GraphicObjectRender::DrawGraphic - failed to obtain text mock up of graphic "
                "object");
        }
    }
    rta_RenderTarget& target = GetPlainTarget(true);
    const rta_ColorMode saved = m_device.GetColorMode();
    // Replaces the Normal mode and no other, so a mode chosen further out, such as Outline, stays
    // in force. The effect pointer can be used untested because BuildSiteState sets the enabled
    // flag together with it.
    if (m_state.colourEffectEnabled && !m_state.colourEffectPlain &&
        saved == rta_ColorMode::Normal) {
        m_device.SetColorMode(m_state.colourEffect->IsGreyPicture() ? rta_ColorMode::Grey
                                                                    : rta_ColorMode::Reindexed);
    }
    const AtExit restore([this, saved] { m_device.SetColorMode(saved); });
    // The conversion wraps a negative index: -1 is passed on as 65535.
    m_elementRender.SetValue(static_cast<std::uint16_t>(m_state.presetColorIndex));
    m_elementRender.SetReduceBitmaps(GetMode() == vcw_RenderMode::Screen);
    m_elementRender.Render(target, graphic);
    return 1;
}

int vcw_GraphicObjectRender::DrawText(vcw_prsObjectAdaptor& adaptor) {
    m_device.SetPolyFillMode(rta_FillMode::Alternate);
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&adaptor.GetObject());
    if (!graphic)
        Log("vcw_GraphicObjectRender::DrawText - failed to obtain rep_GraphicObject pointer");
    // Asked before the graphic pointer is needed, so an empty text shows its placeholder even when
    // the cast above failed. No content state is built for it, as the placeholder is drawn on the
    // unit square.
    if (adaptor.IsTextEmpty()) {
        DrawPlaceholder();
        return 1;
    }
    if (!graphic)
        return 0;
    const AtExit clear([this] { ClearContentState(); });
    BuildContentState(adaptor);
    if (m_state.textEffectEnabled) {
        if (m_state.textEffect) {
            // The third argument asks for the text margin, so text keeps clear of the edges just
            // where the frame has a filled background.
            DrawWithEffect(*graphic, false, m_state.fillBackground);
            return 1;
        }
        Log("vcw_GraphicObjectRender::DrawText - failed to obtain special effect pointer");
    }
    m_elementRender.SetValue(static_cast<std::uint16_t>(m_state.presetColorIndex));
    m_elementRender.SetReduceBitmaps(GetMode() == vcw_RenderMode::Screen);
    m_elementRender.Render(GetPlainTarget(true), graphic);
    return 1;
}

bool vcw_GraphicObjectRender::IsMockUpType(const vcw_prsObjectAdaptor& adaptor) {
    const std::int16_t type = adaptor.GetGraphicType();
    // Both ends belong to the range. An object without the property reads 0 and so is not one of
    // these types.
    return type >= 4 && type <= 6;
}

rep_GraphicObject* vcw_GraphicObjectRender::MockUpOf(rep_GraphicObject* graphic) const {
    // A graphic drawn as text keeps the text object made from it; it takes the site's cutout.
    auto* mockUp =
        graphic ? dynamic_cast<rep_GraphicObject*>(graphic->GetFlattenedCopy()) : nullptr;
    // Writes the cutout when it differs from the site's and not otherwise, which spares the
    // mock-up a property change on each paint. Null is passed on when there is no graphic or its
    // copy is of another type.
    if (mockUp) {
        bool cutout = false;
        prs_GetBool(*mockUp, pk_cutout, cutout);
        if (cutout != m_state.cutout)
            mockUp->SetProperty(pk_cutout, xtp_Property(pk_cutout, xtp_Quantity(m_state.cutout)));
    }
    return mockUp;
}

// Sets up the head, the first part of the effect's drawing path, and the placement proxy behind
// it. What remains from the last site is detached and popped first. Head, placement proxy and tail
// are not joined here; DrawWithEffect hands them to the effect as three separate targets.
void vcw_GraphicObjectRender::BuildEffectChain() {
    m_headProxy.DetachTarget();
    while (m_headProxy.PopTransform()) {
    }
    m_segmentor.DetachTarget();
    m_head = &m_headProxy;
    if (m_state.envelopeEnabled) {
        mat_ShapeFx* warp = m_state.envelope ? m_state.envelope->GetWarp() : nullptr;
        m_headProxy.PushTransform(warp);
        if (m_state.warpActive) {
            // With an envelope the lines are cut before the warp, while points are still in
            // content units, so that long lines can bend. The piece length therefore comes from
            // the warp's domain: a box 500 wide gives pieces of 5.
            m_segmentor.SetTarget(&m_headProxy);
            m_segmentor.SetSegmentWidth(SegmentLength(warp ? warp->GetDomain() : kUnitSquare));
            m_head = &m_segmentor;
        }
    } else {
        m_headProxy.PushTransform(&m_state.contentMatrix);
        if (m_state.warpActive) {
            // Without an envelope the bending is done by the placement behind the head, so the
            // cutting comes after the content matrix. Points are then on the unit square and the
            // pieces are 0.01 long.
            m_segmentor.SetSegmentWidth(SegmentLength(kUnitSquare));
            m_headProxy.SetTarget(&m_segmentor);
        }
    }
    m_placementProxy.DetachTarget();
    while (m_placementProxy.PopTransform()) {
    }
    if (m_state.placement) {
        m_placementProxy.PushTransform(&m_state.placement->GetTransform());
    } else {
        // The proxy is given a pointer, so the current transform is copied into a member that
        // lasts until the drawing is done.
        m_placementMatrix = m_state.transforms.GetCurrent();
        m_placementProxy.PushTransform(&m_placementMatrix);
    }
    PrepareDevice(m_device);
    m_device.SetPenWidth(m_state.outlineWidth);
    m_fitProxy.DetachTarget();
}

void vcw_GraphicObjectRender::UnlinkEffectChain() {
    // Leaves m_device and m_compositeProxy alone; GetPlainTarget sets that proxy up for itself.
    for (rta_RenderTarget* proxy : {static_cast<rta_RenderTarget*>(&m_headProxy),
                                    static_cast<rta_RenderTarget*>(&m_segmentor),
                                    static_cast<rta_RenderTarget*>(&m_placementProxy),
                                    static_cast<rta_RenderTarget*>(&m_fitProxy)})
        proxy->DetachTarget();
    m_head = nullptr;
}

// Draws content through the site's text effect. It measures the frame and the area the effect will
// paint, adds a scaling where that area must fit the frame, skips drawing out of view, and lets
// the effect render into the chain.
void vcw_GraphicObjectRender::DrawWithEffect(rep_GraphicObject& content, bool fitAlways,
                                             bool textMargin) {
    BuildEffectChain();
    const AtExit unlink([this] { UnlinkEffectChain(); });
    // The frame without its rotation (F), what the effect paints (E) and what must fit (T).
    float angle = 0.0f;
    Point2<float> centre{};
    doc_RectF frame = kUnitSquare;
    if (m_state.placement) {
        // A mirrored view turns the other way, so the angle changes sign with it.
        angle = m_state.placement->GetAngle();
        if (m_state.mirrored)
            angle = -angle;
        centre = m_state.placement->GetCentre();
        xtp_PolygonRgn outline;
        // Turning the outline back by the angle makes a rectangular frame parallel to the axes, so
        // its bounds are the frame itself and not a larger box round a tilted one. Without an
        // outline the frame stays the unit square.
        if (m_state.placement->GetOutline(outline)) {
            mat_Matrix2d unrotate;
            unrotate.SetRotationAbout(-angle, centre);
            outline.Transform(unrotate);
            frame = outline.GetBounds().value_or(frame);
        }
    }
    doc_RectF effect = frame;
    // The area starts as the frame and the effect may replace it. The result says whether the
    // effect's area has to be considered for fitting when the site keeps its content in the frame.
    const bool extended = m_state.textEffect->GetOutlineRegion(&content, m_state, effect);
    // A pen paints half its width on either side of a line. The width is -1 when there is no
    // outline, and then nothing is added.
    const float half = m_state.outlineWidth > 0 ? m_state.outlineWidth / 2.0f : 0.0f;
    const auto grow = [half](doc_RectF r) {
        return doc_RectF{r.left - half, r.top - half, r.right + half, r.bottom + half};
    };
    rta_RenderTarget* tail = &m_device;
    if (fitAlways || (extended && m_state.keepInFrame)) {
        effect = fitAlways ? grow(effect) : effect;
        // With keep-in-frame the whole effect has to fit. Without it just the frame with its pen
        // has to, and the effect may still reach outside.
        const doc_RectF target = m_state.keepInFrame ? effect : grow(frame);
        const float tw = target.right - target.left;
        const float th = target.bottom - target.top;
        const float fw = frame.right - frame.left;
        const float fh = frame.bottom - frame.top;
        // The smaller ratio keeps the proportions and fits both ways: a frame of 200 by 100 and a
        // target of 250 by 100 give min(0.8, 1) = 0.8. A target smaller than the frame is
        // enlarged. One without extent keeps its scale, which avoids dividing by zero.
        const double s =
            tw != 0.0f && th != 0.0f ? std::min(std::fabs(fw / tw), std::fabs(fh / th)) : 1.0;
        mat_Matrix2d rotate;
        rotate.SetRotationAbout(angle, centre);
        mat_Matrix2d unrotate;
        unrotate.SetRotationAbout(-angle, centre);
        mat_Matrix2d toFrame;
        toFrame.SetTranslation((frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0);
        mat_Matrix2d scale;
        scale.SetScale(s, s);
        mat_Matrix2d fromTarget;
        fromTarget.SetTranslation(-(target.left + target.right) / 2.0,
                                  -(target.top + target.bottom) / 2.0);
        // Read from right to left: undo the rotation, move the target's centre to the origin,
        // scale, move to the frame's centre, turn back. The scaling has to happen on the upright
        // shape. m_fitProxy already points at this matrix, so assigning it is enough.
        m_fitMatrix = rotate * toFrame * scale * fromTarget * unrotate;
        m_fitProxy.SetTarget(&m_device);
        tail = &m_fitProxy;
    }
    if (GetMode() != vcw_RenderMode::Export) {
        // The area was measured upright and is turned back before the test. The question goes to
        // the tail and not to the device, so that the fitting matrix is part of the answer.
        xtp_PolygonRgn painted(effect);
        mat_Matrix2d rotate;
        rotate.SetRotationAbout(angle, centre);
        painted.Transform(rotate);
        if (!tail->IsPolygonVisible(painted.GetVertices()))
            return;
    }
    if (!textMargin) {
        m_state.textEffect->Render(&content, m_state, m_head, &m_placementProxy, tail);
        return;
    }
    // A filled frame keeps the text one percent inside its edges.
    doc_RectF box{};
    vcw_prsObjectAdaptor(content).GetRect(box);
    const float w = box.right - box.left;
    const float h = box.bottom - box.top;
    // The factors again apply from right to left. A box from 200 to 300 moves to 0 to 100, shrinks
    // to 0 to 98 and shifts by 201, so it ends up from 201 to 299.
    mat_Matrix2d shift;
    shift.SetTranslation(box.left + 0.01 * w, box.top + 0.01 * h);
    mat_Matrix2d shrink;
    shrink.SetScale(0.98, 0.98);
    mat_Matrix2d back;
    back.SetTranslation(-box.left, -box.top);
    const mat_Matrix2d margin = shift * shrink * back;
    // Stands in front of the head, so that the text shrinks in its own units before any warp or
    // content matrix. The proxy refers to the local matrix, which is declared earlier and so
    // outlives it.
    rta_rtTransform marginProxy(m_head);
    marginProxy.PushTransform(&margin);
    m_state.textEffect->Render(&content, m_state, &marginProxy, &m_placementProxy, tail);
    marginProxy.DetachTarget();
}

int vcw_GraphicObjectRender::VisitTextFrame(vcw_prsObjectAdaptor& adaptor) {
    // The story linked to the frame draws the text the frame shows.
    prs_PersistentObject& frame = adaptor.GetObject();
    // The frame's first parent is taken as its site. Its size, angle and placement type are read
    // from there, and a frame without a parent is not drawn.
    auto parents = frame.GetParents();
    if (parents.IsDone())
        return 0;
    const prs_ObjectProxy site = parents.GetCurrent();
    const auto story = doc_GetFramePublishingObject(frame.GetProxy());
    IPubObject* text = story ? story->GetPubObject() : nullptr;
    if (!text)
        return 0;
    float angle = 0.0f;
    prs_GetFloatByProxy(site, pk_rotationangle, angle);
    std::int16_t placementType = 0;
    prs_GetShortByProxy(site, pk_placementtype, placementType);
    // The site's transform already places its own units; the frame turns about its middle.
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLongByProxy(site, pk_width, width);
    prs_GetLongByProxy(site, pk_height, height);
    const Point2<float> centre{width * 0.5f, height * 0.5f};
    // Multiplied on the right, the rotation acts first, in the site's units, and the current
    // transform then takes the turned frame to the device.
    mat_Matrix2d rotation;
    rotation.SetRotationAbout(angle, centre);
    m_placementMatrix = m_state.transforms.GetCurrent();
    m_placementMatrix *= rotation;
    PrepareDevice(m_device);
    m_headProxy.SetTarget(&m_device);
    m_headProxy.PushTransform(&m_placementMatrix);
    // The head proxy is shared with the effect chain, so the matrix pushed here is popped and the
    // device detached as soon as the story has drawn.
    const AtExit unlink([this] {
        m_headProxy.PopTransform();
        m_headProxy.DetachTarget();
    });
    const vcw_RenderMode mode = GetMode();
    // The mask leaves the placement kind in the low four bits, so 0x13 counts as kind 3. That kind
    // goes undecorated in every mode, and Canvas, Page and Export leave the decoration out for all
    // kinds.
    const bool decorate = mode != vcw_RenderMode::Canvas && mode != vcw_RenderMode::Page &&
                          mode != vcw_RenderMode::Export && (placementType & 0xF) != 3;
    text->RenderSite(site, m_headProxy, decorate);
    return 1;
}

// Outlines the empty frame without filling it, on screen and in no other mode, so that it does not
// turn up in print, export or hit-testing.
void vcw_GraphicObjectRender::DrawPlaceholder() {
    if (GetMode() != vcw_RenderMode::Screen)
        return;
    DrawRectangle(GetPlainTarget(), kUnitSquare, kPlaceholderBlue, kNone);
}

// ---- render states ----

namespace {

// A colour list into its packed form or back, of the same length. The packed form keeps red in
// the lowest byte, so on a little-endian machine both are the same bytes and one copy does.
template <class From, class To>
void CopyColors(std::span<const From> from, std::span<To> to) {
    // The copy below works on raw bytes, which is valid just for trivially copyable types of four
    // bytes. The destination must already be as long as the source; its length is not checked.
    static_assert(sizeof(From) == 4 && sizeof(To) == 4 && std::is_trivially_copyable_v<From> &&
                  std::is_trivially_copyable_v<To>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(static_cast<void*>(to.data()), from.data(), from.size() * 4);
    } else if constexpr (std::is_same_v<From, typ_RGBA>) {
        std::ranges::transform(from, to.begin(), [](const typ_RGBA& c) { return c.ToPacked(); });
    } else {
        std::ranges::transform(from, to.begin(), typ_RGBA::FromPacked);
    }
}

// Bold titles are outlined wider, in proportion to the height of their composed text.
double BoldWidening(prs_PersistentObject& site) {
    // Looks at the first child alone. Anything but a text object with "bold" set adds nothing to
    // the outline.
    auto children = site.GetChildren();
    if (children.IsDone())
        return 0.0;
    const auto content = prs_Resolve(children.GetCurrent());
    auto* text = dynamic_cast<rep_TextObject*>(content.get());
    bool bold = false;
    if (!text || !prs_GetBool(*text, "bold", bold) || !bold)
        return 0.0;
    // Composing first brings the extent up to date with the text. An extent of 1000 then adds 35
    // to the outline's width, before scaling.
    text->Compose();
    return text->GetComposedExtent() * 0.035;
}

} // namespace

// Collects all that the content's drawing needs from its site. The order matters: the placement
// decides whether lines have to be cut, and the colour effect has to be bound before the colour
// list is built, because the list passes through it.
void vcw_GraphicObjectRender::BuildSiteState(vcw_prsObjectAdaptor& adaptor) {
    m_state.fillBackground = adaptor.GetFillBackground();
    m_state.placement = vcw_CreatePlacement(adaptor, m_state.transforms.GetCurrent());
    m_state.placementHeld = m_state.placement != nullptr;
    // An arc bends straight lines, so they must be cut into short pieces; a rectangular placement
    // leaves them straight.
    if (m_state.placement && !m_state.warpActive)
        m_state.warpActive = m_state.placement->IsArc();

    const float thickness = adaptor.GetOutlineThickness();
    const double extra = BoldWidening(adaptor.GetObject());
    if (thickness != 0.0f || extra != 0.0) {
        // The width in device units; fabs takes care of a mirrored scale. At a resolution of 720 a
        // thickness of 1.5 gives 720 * 1.5 * 0.013888889, about 15, and at half scale 7.5, cut
        // down to 7. Anything thinner than 1 is raised to 1, so a small view does not lose the
        // outline.
        const double scale = std::fabs(m_state.transforms.GetCurrent().GetScaleX());
        const double width = std::trunc(scale * (m_resolution * thickness * 0.013888889 + extra));
        m_state.outlineWidth = static_cast<std::int16_t>(std::max(width, 1.0));
    } else {
        // Stands for no outline; DrawWithEffect adds pen width to its areas for values above zero
        // alone.
        m_state.outlineWidth = -1;
    }
    m_state.built = true;
    m_state.cutout = adaptor.IsCutout();
    m_state.keepInFrame = adaptor.GetKeepInFrame();

    typ_GUID shape;
    adaptor.GetShapeEffectId(shape);
    // The rectangular envelope changes no shape, so it is treated like none and the site is spared
    // the warp and the cutting of lines.
    if (shape != typ_GUID() && shape != guid_EnvelopeRectangle) {
        auto* effect = KeptEffect(m_shapes, m_shapeEffect, shape);
        if (effect && effect->GetWarp()) {
            // The effect object is kept from site to site and may carry an earlier domain. It
            // starts on the unit square, which is what the frame's background is drawn in;
            // BuildContentState later sets the content's box.
            effect->GetWarp()->SetDomain(kUnitSquare);
            effect->GetWarp()->SetRange(kUnitSquare);
            m_state.envelope = effect;
            m_state.envelopeEnabled = true;
            m_state.warpActive = true;
        } else {
            Log("vcw_GraphicObjectRender::GetShapeEffect - failed to get shape effect");
        }
    }

    typ_GUID special;
    adaptor.GetSpecialEffectId(special);
    if (special != typ_GUID()) {
        auto* effect = KeptEffect(m_texts, m_textEffect, special);
        if (!effect) {
            Log("vcw_GraphicObjectRender::GetSpecialEffect - failed to get Special effect");
        } else if (effect->SetUp(adaptor.GetObject())) {
            m_state.textEffect = effect;
            m_state.textEffectEnabled = true;
            // VisitSite uses this to decide whether a frame out of view must be drawn after all;
            // the plain effect gives no cause for that.
            m_state.textEffectPlain = special == guid_TextEffectPlain;
        }
    }

    typ_GUID colour;
    adaptor.GetColorEffectId(colour);
    if (colour != typ_GUID()) {
        auto* effect = KeptEffect(m_colors, m_colourEffect, colour);
        if (effect) {
            // Bound before it is used: both the background colours in VisitSite and the list built
            // below go through the effect.
            effect->BindToSite(adaptor.GetObject());
            m_state.colourEffect = effect;
            m_state.colourEffectEnabled = true;
            m_state.colourEffectPlain = colour == guid_ColorPresetPlain;
        } else {
            Log("vcw_GraphicObjectRender::GetColorEffect - failed to get color effect");
        }
    }
    BuildColorList(adaptor, colour);
    m_state.presetColorIndex = adaptor.GetPresetColorIndex();
    TakeRasterValues(adaptor);
}

// Takes the colours from the site's own table or else from its palette, runs them through the
// colour effect if there is one, and marks the list valid. Works in a member vector, so its memory
// is used again from site to site.
void vcw_GraphicObjectRender::BuildColorList(vcw_prsObjectAdaptor& adaptor,
                                             const typ_GUID& colour) {
    std::vector<std::uint32_t>& colours = m_packedColours;
    colours.clear();
    if (colour == guid_ColorEffect ||
        (m_state.colourEffect && m_state.colourEffect->IsGreyPicture()))
        adaptor.GetCustomColorTable(colours);
    // Also reached when a custom table was asked for and the site has none.
    if (colours.empty()) {
        typ_GUID palette;
        adaptor.GetPaletteId(palette);
        const mre_ColorVector* table = m_palette.Get(palette, [&]() -> const mre_ColorVector* {
            return m_colorTables ? m_colorTables->GetTable(GuidText(palette)) : nullptr;
        });
        if (!table) {
            Log("vcw_GraphicObjectRender::GetColorTable - failed to get color table");
            // The list is not marked valid, so PrepareDevice uses the built-in palette instead.
            return;
        }
        // With no effect to apply, the palette is copied as it is, without the way through the
        // packed form.
        if (!m_state.colourEffect) {
            m_state.colourList.assign(table->begin(), table->end());
            m_state.colourListValid = true;
            return;
        }
        colours.resize(table->size());
        CopyColors(std::span(*table), std::span(colours));
    }
    // The effect works on packed colours and writes its result over its input.
    if (m_state.colourEffect)
        m_state.colourEffect->ApplyToColors(colours, colours);
    m_state.colourList.resize(colours.size());
    CopyColors(std::span<const std::uint32_t>(colours), std::span(m_state.colourList));
    m_state.colourListValid = true;
}

template <class Effect>
Effect* vcw_GraphicObjectRender::KeptEffect(eff_EffectBroker* broker, KeptById<Effect>& kept,
                                            const typ_GUID& id) {
    // Hands the slot a way to create the effect if it needs one. With no broker, or an effect of
    // another type, that gives null, and BuildSiteState logs it and goes on without.
    return kept.Get(id, [&]() -> Effect* {
        return broker ? dynamic_cast<Effect*>(broker->CreateEffect(GuidText(id))) : nullptr;
    });
}

std::string_view vcw_GraphicObjectRender::GuidText(const typ_GUID& id) {
    // The view points into a member that the next call overwrites, so it has to be used up before
    // another id is turned into text.
    id.GetString(m_guidText);
    return m_guidText;
}

void vcw_GraphicObjectRender::TakeRasterValues(const vcw_prsObjectAdaptor& adaptor) {
    for (std::size_t i = 0; i < vcw_RenderState::kRasterCount; ++i) {
        const auto which = static_cast<vcw_RasterValue>(i);
        const std::int16_t value = adaptor.GetRasterValue(which);
        // Neutral values are passed over, so the state holds just real changes. Gamma is neutral
        // at 100, the others at 0.
        const std::int16_t neutral = which == vcw_RasterValue::GammaCorrect ? 100 : 0;
        if (value != neutral)
            m_state.SetRaster(which, value);
    }
}

void vcw_GraphicObjectRender::ClearSiteState() {
    m_state.Clear();
}

// Fits the state to the content: prepares the text effect and then sets either the warp's domain
// or the content matrix. ClearContentState has to follow once the content is drawn.
void vcw_GraphicObjectRender::BuildContentState(vcw_prsObjectAdaptor& adaptor) {
    doc_RectF r{};
    adaptor.GetRect(r);
    if (m_state.textEffectEnabled && m_state.textEffect) {
        auto* content = dynamic_cast<rep_GraphicObject*>(&adaptor.GetObject());
        if (!content)
            Log("void vcw_GraphicObjectRender::BuildResourceRenderState(..) - failed Get graphic "
                "object");
        // The effect has to be prepared with the object it will draw, which is the mock-up for the
        // types DrawGraphic shows as text. The bounds still come from the original object.
        m_state.textEffect->Prepare(IsMockUpType(adaptor) ? MockUpOf(content) : content);
        m_state.textEffect->SetBounds(r);
    }
    if (m_state.envelopeEnabled) {
        // The warp takes the content's box directly, so the content matrix is neither needed nor
        // set in this case.
        if (mat_ShapeFx* warp = m_state.envelope ? m_state.envelope->GetWarp() : nullptr)
            warp->SetDomain(r);
        else
            Log("vcw_GraphicObjectRender::BuildResourceRenderState - shape effect is enabled, "
                "but failed to obtain pointer");
        return;
    }
    // The content's own box onto the unit square of its site; a box without extent keeps its
    // scale.
    const float width = r.right - r.left;
    const float height = r.bottom - r.top;
    mat_Matrix2d scale;
    scale.SetScale(width != 0.0f ? 1.0 / width : 1.0, height != 0.0f ? 1.0 / height : 1.0);
    mat_Matrix2d shift;
    shift.SetTranslation(-r.left, -r.top);
    // The shift acts first, then the scale. For a box from 100 to 300 across and 50 to 150 down,
    // the point (200, 100) becomes (100, 50) and then (0.5, 0.5).
    m_state.contentMatrix = scale * shift;
}

void vcw_GraphicObjectRender::ClearContentState() {
    if (!m_state.envelopeEnabled)
        return;
    // Sets the kept warp back to the domain BuildSiteState gave it, so that what the site draws
    // next on the unit square is not measured against this content's box.
    if (mat_ShapeFx* warp = m_state.envelope ? m_state.envelope->GetWarp() : nullptr)
        warp->SetDomain(kUnitSquare);
    else
        Log("vcw_GraphicObjectRender::ClearResourceRenderState - shape effect is enabled, but "
            "failed to obtain pointer");
}

// ---- targets ----

void vcw_GraphicObjectRender::PrepareDevice(rta_RenderTarget& device) {
    // Sets the palette and all raster values every time, neutral ones too, because the device is
    // shared and would otherwise go on using those of the site before.
    device.SetColorTable(m_state.colourListValid ? &m_state.colourList : mre_GetBuiltInPalette());
    // Read by position: the indices follow the order of vcw_RasterValue, so a new value in that
    // enumeration has to be matched here.
    const auto& v = m_state.rasterValues;
    device.SetRasterBrightness(v[0]);
    device.SetRasterContrast(v[1]);
    device.SetRasterHue(v[2]);
    device.SetRasterSaturation(v[3]);
    device.SetRasterStretchIntensity(v[4]);
    device.SetRasterGammaCorrect(v[5]);
    device.SetRasterLowIntensityDetect(v[6]);
    device.SetRasterHighIntensityDetect(v[7]);
    device.SetRasterHistoContrast(v[8]);
    device.SetRasterSolarize(v[9]);
    device.SetRasterPosterize(v[10]);
    device.SetRasterMosaic(v[11]);
    device.SetRasterUnderlay(v[12]);
}

// Builds the path for drawing without a text effect. With content the caller draws in the
// content's own units, otherwise on the unit square, or in the current units where there is no
// placement. Each call sets up the same members again, so a target obtained earlier changes with
// it.
rta_RenderTarget& vcw_GraphicObjectRender::GetPlainTarget(bool withContent) {
    PrepareDevice(m_device);
    m_composite.Clear();
    if (m_state.placement) {
        // The transform added last acts first: points go through the warp or content matrix onto
        // the unit square and then through the placement to the device.
        m_composite.Add(&m_state.placement->GetTransform());
    } else {
        m_placementMatrix = m_state.transforms.GetCurrent();
        m_composite.Add(&m_placementMatrix);
    }
    doc_RectF reference = kUnitSquare;
    if (m_state.envelopeEnabled) {
        if (mat_ShapeFx* warp = m_state.envelope ? m_state.envelope->GetWarp() : nullptr) {
            // Added with or without content. For a frame's background the domain is still the unit
            // square, so the background takes on the envelope's shape as well.
            m_composite.Add(warp);
            reference = warp->GetDomain();
        } else {
            Log("vcw_GraphicObjectRender::GetTargetFromState - Render state not "
                "consistent.IsShapeEffectEnabled == true, yet returns NULL shape effect");
        }
    } else if (withContent) {
        m_composite.Add(&m_state.contentMatrix);
    }
    m_compositeProxy.SetTarget(&m_device);
    rta_RenderTarget* chain = &m_compositeProxy;
    if (m_state.warpActive) {
        // Stands in front of the transforms, so that lines are cut in the caller's units before
        // anything bends them.
        m_segmentor.SetTarget(chain);
        m_segmentor.SetSegmentWidth(SegmentLength(reference));
        chain = &m_segmentor;
    }
    return *chain;
}

float vcw_GraphicObjectRender::SegmentLength(const doc_RectF& reference) const {
    // A hundredth of the width; the height plays no part. The unit square gives pieces of 0.01.
    return (reference.right - reference.left) / 100.0f;
}

// ---- visibility and clipping ----

bool vcw_GraphicObjectRender::IsVisible(const doc_RectF& rect, rta_RenderTarget& target) const {
    // The corners on the stack: this runs for every site of every paint.
    std::array<Point2<float>, 4> corners;
    xtp_RectToPoints(rect, corners);
    // The test is on the box round the four mapped corners. A turned rectangle may therefore count
    // as visible when just its box meets the clip, which costs some drawing but drops nothing.
    m_state.transforms.GetCurrent().Apply(std::span(corners));
    // Starts from a corner and not from zeros, which would stretch the box to the origin.
    doc_RectF bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point2<float>& corner : corners)
        bounds.Union({corner.x, corner.y, corner.x, corner.y});
    return target.IsRectVisible(bounds);
}

bool vcw_GraphicObjectRender::MeetsRepaintRect() {
    doc_RectF bounds{};
    // When the bounds are not known the site counts as meeting the rectangle, so it is drawn under
    // the usual clip and not left out.
    if (!m_state.placement || !m_state.placement->GetBounds(bounds))
        return true;
    const doc_RectF& r = *m_repaint;
    // Edges that just touch count as meeting: a site ending at 100 meets a rectangle that begins
    // at 100.
    return bounds.left <= r.right && r.left <= bounds.right && bounds.top <= r.bottom &&
           r.top <= bounds.bottom;
}

void vcw_GraphicObjectRender::SelectClip(Clip clip) {
    // Most sites in a row want the same clip, so the costly change is made when it differs.
    // Without a region for the wanted clip nothing happens, and m_clip still names the one in
    // force.
    if (clip == m_clip)
        return;
    const std::optional<gfx_Region>& region = clip == Clip::First ? m_first : m_second;
    if (!region)
        return;
    m_clip = clip;
    gfx_DeviceContext* dc = m_device.GetDC();
    if (!dc)
        return;
    // Targets take the device's clip when they attach, so the target attaches again.
    m_device.EndDraw();
    // Copy replaces the device's clip instead of intersecting with it, so switching back and forth
    // does not shrink the area.
    dc->ExtSelectClipRegion(&*region, gfx_CombineMode::Copy);
    m_device.BeginDraw(dc);
}
