// The page walk and the object renderers, drawn on a recording target: the transforms each kind
// of object adds, what each render mode draws, the raster and outline settings of a site, the
// placeholder of an empty text, and a failing object that leaves its siblings drawn.
#include "view/vcw/objectadaptor.h"
#include "view/vcw/objectrender.h"
#include "view/vcw/renderperformer.h"

#include "testdata/doc/standins.h"
#include "text/pub/publishingobject.h"
#include "view/tests/vcw_rendertestworld.h"

#include "repository/rep/text.h"

#include "effects/eff/registration.h"

#include "core/aim/addin.h"
#include "core/mat/transform.h"
#include "core/rta/recordingtarget.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vcw_test::MemoryBroker;

constexpr float kPi = std::numbers::pi_v<float>;

// Apply works in place on a span of one. Since p is a by-value copy, the caller's point stays as
// it was and the moved copy is returned.
Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

// Compares whole recorded lines, so name, arguments and number format must all agree. A false
// result means only that no call had exactly this text; the same operation may still have been
// recorded with other arguments.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::ranges::find(calls, call) != calls.end();
}

// The transforms of the builder for one object, in one mode, with or without the mirror flag.
struct Builder {
    // The builder is made from the two members above it, so they must stay declared before it. The
    // tests assign mode and state.mirrored after construction and expect the result to follow, so
    // the builder has to see these members themselves and not values taken from them at the start.
    int mode = 2;
    vcw_RenderState state;
    vcw_RenderTransformBuilder builder{mode, state};
};

TEST(VcwRenderTransformBuilder, TurnsAndMirrorsPagesOnlyWhenPrinting) {
    MemoryBroker broker;
    auto& page = vcw_test::Placed(broker, guid_PageType, 0, 0, 200, 100);
    vcw_test::SetFloat(page, "rotationangle", kPi / 2);
    const vcw_prsObjectAdaptor adaptor(page);

    // The modes 0 and 1 count as printing. For the other three the same rotated page must report
    // false, and the matrix is then not looked at.
    for (const int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Builder b;
        b.mode = mode;
        mat_Matrix2d m;
        const bool printing = mode <= 1;
        ASSERT_EQ(b.builder.BuildPerformTransform(vcw_ObjectKind::Page, adaptor, m), printing);
        if (!printing)
            continue;
        // Turned about the centre: the centre stays, the right edge's middle goes above or
        // below it.
        const auto centre = Map(m, {100, 50});
        EXPECT_NEAR(centre.x, 100, 1e-3);
        EXPECT_NEAR(centre.y, 50, 1e-3);
        const auto right = Map(m, {200, 50});
        EXPECT_NEAR(right.x, 100, 1e-3);
        // The middle of the right edge lies 100 from the centre, so a quarter turn puts it at
        // (100, 150) or (100, -50). The absolute value accepts both, which leaves the direction of
        // the turn open.
        EXPECT_NEAR(std::fabs(right.y - 50), 100, 1e-3);
    }
}

TEST(VcwRenderTransformBuilder, MirrorsThePageLeftToRightWhenPrinting) {
    MemoryBroker broker;
    const vcw_prsObjectAdaptor adaptor(vcw_test::Placed(broker, guid_PageType, 0, 0, 200, 100));
    for (const int mode : {1, 2}) {
        Builder b;
        b.mode = mode;
        b.state.mirrored = true;
        mat_Matrix2d m;
        if (mode == 2) {
            // The mirror flag alone is not enough: in mode 2 the page has nothing to add, even
            // with the flag set.
            EXPECT_FALSE(b.builder.BuildPerformTransform(vcw_ObjectKind::Page, adaptor, m));
            continue;
        }
        ASSERT_TRUE(b.builder.BuildPerformTransform(vcw_ObjectKind::Page, adaptor, m));
        const auto corner = Map(m, {0, 0});
        // Mirrored about the vertical line x = 100, the middle of the 200-unit page: x = 0 goes to
        // 200 and y keeps its value.
        EXPECT_NEAR(corner.x, 200, 1e-3);
        EXPECT_NEAR(corner.y, 0, 1e-3);
    }
}

// The box is 200 by 300 and the original content 100 by 100. The width would allow a factor of 2
// and the height 3, yet both axes are expected to use 2, so the proportions are kept. The content
// then takes 200 of the 300 units of height and is centred, from y = 50 to y = 250.
TEST(VcwRenderTransformBuilder, FitsAGroupsChildrenIntoItsBox) {
    struct Case {
        const char* name;
        std::int32_t originalWidth;
        std::int32_t originalHeight;
        bool flip;
        int mode;
        bool built;
        // Signed, so a flip shows as a negative factor. The value is not read for cases that build
        // nothing.
        float scaleX;
    };
    const Case cases[] = {
        {"twice as wide, three times as high", 100, 100, false, 2, true, 2.0f},
        {"flipped", 100, 100, true, 2, true, -2.0f},
        {"printing", 100, 100, false, 1, true, 2.0f},
        {"hit testing", 100, 100, false, 3, false, 0.0f},
        {"no original width", 0, 100, false, 2, false, 0.0f},
        {"no original height", 100, 0, false, 2, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBroker broker;
        auto& group = vcw_test::Placed(broker, guid_PlacementType, 0, 0, 200, 300);
        vcw_test::SetLong(group, "originalwidth", c.originalWidth);
        vcw_test::SetLong(group, "originalheight", c.originalHeight);
        vcw_test::SetBool(group, "fliphorz", c.flip);
        Builder b;
        b.mode = c.mode;
        mat_Matrix2d m;
        ASSERT_EQ(
            b.builder.BuildPerformTransform(vcw_ObjectKind::Group, vcw_prsObjectAdaptor(group), m),
            c.built);
        // Without an original width or height there is no ratio to scale by, so the builder has to
        // answer false. Mode 3 also answers false although both sizes are there.
        if (!c.built)
            continue;
        // Subtracting the mapped origin removes the translation, so the differences below are the
        // pure scale factors of the two axes.
        const auto origin = Map(m, {0, 0});
        const auto x = Map(m, {1, 0});
        const auto y = Map(m, {0, 1});
        EXPECT_NEAR(x.x - origin.x, c.scaleX, 1e-4);
        EXPECT_NEAR(y.y - origin.y, 2.0f, 1e-4);
        // Centred in the box.
        const auto centre = Map(m, {50, 50});
        // Holds for the flipped case too: there x goes to 200 - 2x, which takes 50 to 100 just as
        // 2x does.
        EXPECT_NEAR(centre.x, 100, 1e-3);
        EXPECT_NEAR(centre.y, 150, 1e-3);
    }
}

TEST(VcwRenderTransformBuilder, PlacesEveryKindWithAPositionByIt) {
    MemoryBroker broker;
    // The same object at (30, 40) serves every row of the table, so only the kind passed in can
    // decide whether its position is used.
    const vcw_prsObjectAdaptor adaptor(vcw_test::Placed(broker, guid_ItemType, 30, 40, 10, 10));
    Builder b;
    const std::pair<vcw_ObjectKind, bool> kinds[] = {
        {vcw_ObjectKind::Document, true},  {vcw_ObjectKind::Page, true},
        {vcw_ObjectKind::Layer, false},    {vcw_ObjectKind::Group, true},
        {vcw_ObjectKind::Item, true},      {vcw_ObjectKind::RasterItem, true},
        {vcw_ObjectKind::Graphic, false},  {vcw_ObjectKind::Text, false},
        {vcw_ObjectKind::TextFrame, false}};
    for (const auto& [kind, placed] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        mat_Matrix2d m;
        // The return value says whether the object shifts the coordinates of what is drawn below
        // it. The kinds marked false must ignore the position although the object has one.
        ASSERT_EQ(b.builder.BuildTransitionTransform(kind, adaptor, m), placed);
        if (placed) {
            const auto p = Map(m, {0, 0});
            EXPECT_FLOAT_EQ(p.x, 30);
            EXPECT_FLOAT_EQ(p.y, 40);
        }
    }
}

// A page with one layer; sites are added to the layer.
struct Scene {
    // Runs after the members declared further down are initialised, so page and layer already
    // exist here. The opaque green is unlike the white and black used elsewhere, which lets a test
    // recognise the page's own fill as "0,255,0,255".
    Scene() {
        vcw_test::Set(page, "backgroundcolor", xtp_Quantity::MakeRGBA(0xFF00FF00));
        page.AddChild(layer);
    }
    // Sites always sit at y = 10 and are square, so a test can tell two of them apart by x alone.
    // The returned reference lets a test set further properties on the site before it renders.
    prs_PersistentObject& AddSite(prs_PersistentObject& content, std::int32_t x = 10,
                                  std::int32_t size = 100) {
        auto& site = vcw_test::Placed(broker, guid_ItemType, x, 10, size, size);
        vcw_test::SetShort(site, "placementtype", 0);
        site.AddChild(content);
        layer.AddChild(site);
        return site;
    }
    // Each call uses a performer of its own that dies on return, so the renderer must not keep a
    // pointer to it.
    void Render(vcw_GraphicObjectRender& renderer, const prs_PersistentObject& root) {
        vcw_RenderPerformer performer;
        performer.Render(root.GetProxy(), renderer);
    }

    // Must stay the first member: page and layer are made through the broker in their
    // initialisers, and members are destroyed in reverse order, so it also outlives the two
    // references.
    MemoryBroker broker;
    prs_PersistentObject& page = vcw_test::Placed(broker, guid_PageType, 0, 0, 1000, 1000);
    prs_PersistentObject& layer = vcw_test::Placed(broker, guid_LayerType, 0, 0, 0, 0);
    rta_RecordingTarget target;
};

TEST(VcwGraphicObjectRender, DrawsASiteThroughItsPlacementInEveryMode) {
    for (const auto mode : {vcw_RenderMode::Page, vcw_RenderMode::Screen, vcw_RenderMode::Export}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Scene scene;
        // A 50-unit square in a 100-unit site gives a factor of 2, so the far corner lands at 10 +
        // 2 x 50 = 110 on both axes.
        scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50));
        vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
        renderer.SetMode(mode);
        scene.Render(renderer, scene.page);
        const auto& calls = scene.target.GetCalls();
        // The 50-unit square drawn once, as one filled path, into the 100-unit site at (10, 10).
        EXPECT_EQ(std::ranges::count(calls, "MoveTo 10,10"), 1);
        EXPECT_EQ(std::ranges::count(calls, "PolylineTo 110,10 110,110 10,110 10,10"), 1);
        EXPECT_EQ(std::ranges::count(calls, "StrokeAndFillPath"), 1);
        // Every clip pushed during the walk must have been popped again; a depth left above 0
        // would cut off whatever is drawn next on the same target.
        EXPECT_EQ(scene.target.GetClipDepth(), 0);
    }
}

TEST(VcwGraphicObjectRender, DrawsThePageByMode) {
    struct Case {
        vcw_RenderMode mode;
        bool clip;       // clipped to the page
        bool background; // page filled with its background colour
        bool border;     // drawn with its border pen
    };
    const Case cases[] = {
        {vcw_RenderMode::Canvas, true, false, false},
        {vcw_RenderMode::Page, true, false, false},
        {vcw_RenderMode::Screen, false, true, true},
        {vcw_RenderMode::Export, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Scene scene;
        vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
        renderer.SetMode(c.mode);
        // The layer has no sites here, so the clip, the fill and the pen looked for below can come
        // only from drawing the page itself.
        scene.Render(renderer, scene.page);
        const auto& calls = scene.target.GetCalls();
        EXPECT_EQ(Has(calls, "ClipToCurrentPath 1"), c.clip);
        // The green given to the page by Scene, in the order red, green, blue, alpha.
        EXPECT_EQ(Has(calls, "SetFillColor 0,255,0,255"), c.background);
        EXPECT_EQ(Has(calls, "SetPenColor 0,0,0,255"), c.border);
    }
}

TEST(VcwGraphicObjectRender, DrawsTheDocumentRectangleWithoutAPenOnlyForExport) {
    for (const auto mode : {vcw_RenderMode::Screen, vcw_RenderMode::Export, vcw_RenderMode::Page}) {
        SCOPED_TRACE(static_cast<int>(mode));
        MemoryBroker broker;
        auto& canvas = vcw_test::Placed(broker, guid_DocumentType, 0, 0, 500, 400);
        rta_RecordingTarget target;
        vcw_GraphicObjectRender renderer(target, mat_Matrix2d{}, 300);
        renderer.SetMode(mode);
        vcw_RenderPerformer performer;
        // The document object is rendered as the root and has no children, so no page can add a
        // fill or a pen of its own.
        performer.Render(canvas.GetProxy(), renderer);
        const auto& calls = target.GetCalls();
        EXPECT_EQ(Has(calls, "SetFillColor 255,255,255,255"), mode != vcw_RenderMode::Page);
        EXPECT_EQ(Has(calls, "SetPenColor 0,0,0,255"), mode == vcw_RenderMode::Screen);
        // Export still sets a pen, but with alpha 0, so the white rectangle gets no visible edge.
        // In Page mode neither the white fill nor either of the two pens may appear.
        EXPECT_EQ(Has(calls, "SetPenColor 0,0,0,0"), mode == vcw_RenderMode::Export);
    }
}

// A gamma of 100 is neutral and has to reach the target as 0, while 120 is passed on unchanged.
// The brightness of 7 is there to show that the other raster settings are sent in both cases.
TEST(VcwGraphicObjectRender, SetsGammaOnlyWhenItDiffersFromNeutral) {
    for (const auto& [gamma, recorded] :
         {std::pair{100, "SetRasterGammaCorrect 0"}, std::pair{120, "SetRasterGammaCorrect 120"}}) {
        SCOPED_TRACE(gamma);
        Scene scene;
        auto& site = scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50));
        vcw_test::SetShort(site, "rastergammacorrect", static_cast<std::int16_t>(gamma));
        vcw_test::SetShort(site, "rasterbrightness", 7);
        vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
        scene.Render(renderer, scene.page);
        EXPECT_TRUE(Has(scene.target.GetCalls(), recorded));
        EXPECT_TRUE(Has(scene.target.GetCalls(), "SetRasterBrightness 7"));
    }
}

TEST(VcwGraphicObjectRender, DrawsOnlyTheBluePlaceholderForAnEmptyText) {
    for (const auto mode : {vcw_RenderMode::Screen, vcw_RenderMode::Page, vcw_RenderMode::Export}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Scene scene;
        auto& text = vcw_test::SquareGraphic(scene.broker, 50);
        scene.broker.Drop(text);
        auto& empty = scene.broker.Make<rep_GraphicObjectImpl>(guid_TextType);
        // The property exists but holds no characters, which is the case that should lead to the
        // placeholder.
        vcw_test::SetText(empty, "text", "");
        scene.AddSite(empty);
        vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
        renderer.SetMode(mode);
        scene.Render(renderer, scene.page);
        const auto& calls = scene.target.GetCalls();
        const bool screen = mode == vcw_RenderMode::Screen;
        EXPECT_EQ(Has(calls, "SetPenColor 0,0,255,255"), screen);
        // The unit square mapped onto the 100-unit site at (10, 10).
        EXPECT_EQ(Has(calls, "Polygon 10,10 110,10 110,110 10,110 10,10"), screen);
    }
}

// Remembers the outline width of each site whose graphic it draws.
class OutlineProbe : public vcw_GraphicObjectRender {
public:
    using vcw_GraphicObjectRender::vcw_GraphicObjectRender;
    // The width is read before the base class draws, while the site's state is in force. Calling
    // the base keeps the rest of the walk the same as with the plain renderer.
    int DrawGraphic(vcw_prsObjectAdaptor& adaptor) override {
        widths.push_back(GetRenderState().outlineWidth);
        return vcw_GraphicObjectRender::DrawGraphic(adaptor);
    }
    std::vector<std::int16_t> widths;
};

TEST(VcwGraphicObjectRender, GivesAnOutlineWidthInDevicePixels) {
    struct Case {
        std::int16_t thickness; // hundredths of a point
        std::int16_t resolution;
        double scale;
        std::int16_t width;
    };
    const Case cases[] = {{0, 72, 1.0, -1},
                          {100, 72, 1.0, 1},
                          {100, 300, 1.0, 4},
                          {100, 300, 0.5, 2},
                          {1, 72, 1.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.thickness) + " at " + std::to_string(c.resolution));
        Scene scene;
        auto& site = scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50));
        vcw_test::SetShort(site, "outlinethickness", c.thickness);
        mat_Matrix2d view;
        view.SetScale(c.scale, c.scale);
        OutlineProbe renderer(scene.target, view, c.resolution);
        scene.Render(renderer, scene.page);
        // One site with one graphic must give one entry; the assertion also guards the index in
        // the next line.
        ASSERT_EQ(renderer.widths.size(), 1u);
        EXPECT_EQ(renderer.widths[0], c.width);
    }
}

// A title whose composed text is 1000 units high.
class ComposedTitle : public rep_TextObjectImpl {
public:
    using rep_TextObjectImpl::rep_TextObjectImpl;
    void Compose() override { ++composed; }
    // Gives 0 until Compose has run, so a renderer that asks for the extent too early would get no
    // widening and the bold cases would fail.
    std::int32_t GetComposedExtent() const override { return composed > 0 ? 1000 : 0; }
    int composed = 0;
};

// Remembers the outline width of each site whose text it draws.
class TextOutlineProbe : public vcw_GraphicObjectRender {
public:
    using vcw_GraphicObjectRender::vcw_GraphicObjectRender;
    // Only records and does not call the base class: the test needs the state prepared for the
    // text, not its drawing.
    int DrawText(vcw_prsObjectAdaptor&) override {
        widths.push_back(GetRenderState().outlineWidth);
        return 0;
    }
    std::vector<std::int16_t> widths;
};

// Bold adds 3.5 % of the composed height, here 35, to the normal outline. With a thickness of 100,
// which is 1 pixel at 72 dpi, the sum is 36. The -1 for no outline is a marker and takes no part
// in the sum, so bold alone gives 35 and not 34.
TEST(VcwGraphicObjectRender, WidensTheOutlineOfABoldTitle) {
    struct Case {
        bool bold;
        std::int16_t thickness;
        std::int16_t width; // 72 dpi, scale 1: 1000 x 0.035 = 35 for bold
    };
    const Case cases[] = {{false, 0, -1}, {true, 0, 35}, {true, 100, 36}, {false, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bold) + " " + std::to_string(c.thickness));
        Scene scene;
        auto& title = scene.broker.Make<ComposedTitle>(guid_TextType);
        // The bold flag belongs to the text object, while the outline thickness is set on the site
        // that holds it.
        title.GetPropertyGroup().AddProperty(xtp_Property("bold", xtp_Quantity(c.bold)));
        auto& site = scene.AddSite(title);
        vcw_test::SetShort(site, "outlinethickness", c.thickness);
        TextOutlineProbe renderer(scene.target, mat_Matrix2d{}, 72);
        scene.Render(renderer, scene.page);
        ASSERT_EQ(renderer.widths.size(), 1u);
        EXPECT_EQ(renderer.widths[0], c.width);
        // Composing is needed only for the height that bold uses, so a title that is not bold must
        // not be composed at all, and a bold one just once.
        EXPECT_EQ(title.composed, c.bold ? 1 : 0);
    }
}

// A graphic whose drawing fails.
class FailingGraphic : public rep_GraphicObjectImpl {
public:
    using rep_GraphicObjectImpl::rep_GraphicObjectImpl;
    // Throws a standard exception from the middle of the walk, after the renderer has already
    // entered the site.
    void Accept(rep_GraphicObjectVisitor&) override { throw std::out_of_range("colour list"); }
};

TEST(VcwRenderPerformer, GoesOnWithTheNextSiteWhenOneFails) {
    Scene scene;
    auto& failing = scene.broker.Make<FailingGraphic>(guid_GraphicType);
    vcw_test::SetLong(failing, "width", 10);
    vcw_test::SetLong(failing, "height", 10);
    // The failing site is added first, so the second one is reached only if the walk survives the
    // exception.
    scene.AddSite(failing, 10);
    scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50), 500);
    vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
    scene.Render(renderer, scene.page);
    // Only the second site starts at x = 500, so this call proves that it was drawn after the
    // failure.
    EXPECT_TRUE(Has(scene.target.GetCalls(), "MoveTo 500,10"));
    // The failed site's state is gone: the next site starts clean.
    EXPECT_FALSE(renderer.GetRenderState().built);
    // The performer was a local of Scene::Render and is gone by now; a pointer still held by the
    // renderer would dangle.
    EXPECT_EQ(renderer.GetPerformer(), nullptr);
}

TEST(VcwRenderPerformer, SkipsObjectsItCannotWalk) {
    Scene scene;
    // A freshly generated type id matches none of the known types, so there is no way to draw this
    // object.
    typ_GUID unknown;
    unknown.Generate();
    auto& stranger = vcw_test::Placed(scene.broker, unknown, 0, 0, 10, 10);
    scene.layer.AddChild(stranger);
    auto& gone = vcw_test::Placed(scene.broker, guid_ItemType, 0, 0, 10, 10);
    scene.layer.AddChild(gone);
    // Dropped only after it was added to the layer, so the layer still refers to a child that the
    // broker no longer holds.
    scene.broker.Drop(gone);
    scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50), 300);
    vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
    scene.Render(renderer, scene.page);
    // The good site was added last, so its drawing shows that the walk got past both the unknown
    // type and the lost child.
    EXPECT_TRUE(Has(scene.target.GetCalls(), "MoveTo 300,10"));
}

// Each mode looks at one flag only. Screen follows "visible" and draws a layer that is not
// printable; Page follows "printable" and draws one that is hidden on screen.
TEST(VcwGraphicObjectRender, SkipsHiddenLayersAndUnprintableOnesWhenPrinting) {
    struct Case {
        bool visible;
        bool printable;
        vcw_RenderMode mode;
        bool drawn;
    };
    const Case cases[] = {{true, false, vcw_RenderMode::Screen, true},
                          {false, true, vcw_RenderMode::Screen, false},
                          {false, true, vcw_RenderMode::Page, true},
                          {true, false, vcw_RenderMode::Page, false}};
    for (const Case& c : cases) {
        Scene scene;
        scene.layer.SetProperty("visible", xtp_Property("visible", xtp_Quantity(c.visible)));
        scene.layer.SetProperty("printable", xtp_Property("printable", xtp_Quantity(c.printable)));
        scene.AddSite(vcw_test::SquareGraphic(scene.broker, 50));
        vcw_GraphicObjectRender renderer(scene.target, mat_Matrix2d{}, 300);
        renderer.SetMode(c.mode);
        scene.Render(renderer, scene.page);
        EXPECT_EQ(Has(scene.target.GetCalls(), "MoveTo 10,10"), c.drawn);
    }
}

} // namespace

namespace {

// Counts the text graphics it is handed and records whether each had its text effect.
class TextProbe : public vcw_GraphicObjectRender {
public:
    using vcw_GraphicObjectRender::vcw_GraphicObjectRender;
    // The flag is noted on entry, before the base class draws, so the list tells both how many
    // texts were handed over and whether each had its effect switched on.
    int DrawText(vcw_prsObjectAdaptor& adaptor) override {
        effects.push_back(GetRenderState().textEffectEnabled);
        return vcw_GraphicObjectRender::DrawText(adaptor);
    }
    std::vector<bool> effects;
};

// A site holding a one-letter title of one square element, with a text effect.
struct TitleScene : Scene {
    // The registry of effects is shared by the whole process, so it is emptied before the effects
    // are registered; entries left by an earlier test would otherwise mix with these.
    TitleScene(const typ_GUID& effect, std::int16_t two) {
        aim_addin::Instance().Reset();
        eff_RegisterEffects();
        auto& title = broker.Make<rep_GraphicObjectImpl>(guid_TextType);
        vcw_test::SetText(title, "text", "A");
        vcw_test::SetLong(title, "xpos", 0);
        vcw_test::SetLong(title, "ypos", 0);
        vcw_test::SetLong(title, "width", 50);
        vcw_test::SetLong(title, "height", 50);
        auto& square = vcw_test::SquareGraphic(broker, 50);
        // The element is cloned and its record copied before ClearElements removes the originals,
        // so the title owns its own pieces. Clearing also ends the loop, which means that one
        // element is carried over.
        while (square.GetElementCount() > 0) {
            title.AddElement(
                std::unique_ptr<gel_PrimitiveCommand>(
                    square.GetElement(0)->GetPrimitives()->Clone()),
                std::make_unique<gel_ElementRecord>(*square.GetElement(0)->GetRecord()));
            square.ClearElements();
        }
        auto& site = AddSite(title);
        // The site refers to its effect by the id in text form. Of the four variations only the
        // third depends on the test; the others stay at -1.
        vcw_test::SetText(site, "specialeffectid", effect.GetString());
        for (const auto& [name, value] : {std::pair{"specialeffectvariationzero", std::int16_t{-1}},
                                          {"specialeffectvariationone", std::int16_t{-1}},
                                          {"specialeffectvariationtwo", two},
                                          {"specialeffectvariationthree", std::int16_t{-1}}})
            vcw_test::SetShort(site, name, value);
    }
    // Empties the shared registry again, so that the effects do not reach tests that run later in
    // the same process.
    ~TitleScene() { aim_addin::Instance().Reset(); }
};

TEST(VcwGraphicObjectRender, DrawsTheTextOfASiteOutsideTheViewWhenItsEffectPaintsBeyond) {
    struct Case {
        const char* name;
        const typ_GUID* effect;
        bool drawn;
    };
    const Case cases[] = {{"outline", &guid_TextEffectOutline, true},
                          {"plain", &guid_TextEffectPlain, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleScene scene(*c.effect, 2);
        // Makes the target report everything as out of view. A site would normally be skipped
        // then, but the outline effect paints outside the site's box and may still touch the
        // visible part, so its text has to be drawn.
        scene.target.SetVisible(false);
        TextProbe renderer(scene.target, mat_Matrix2d{}, 300);
        scene.Render(renderer, scene.page);
        EXPECT_EQ(renderer.effects.size(), c.drawn ? 1u : 0u);
    }
}

// The outline effect accepts 2 as its third variation and refuses 99. A refusal must only switch
// the effect off; the text itself still has to be drawn.
TEST(VcwGraphicObjectRender, DrawsTheTextPlainlyWhenItsEffectRefusesTheSite) {
    for (const std::int16_t two : {std::int16_t{2}, std::int16_t{99}}) {
        SCOPED_TRACE(two);
        TitleScene scene(guid_TextEffectOutline, two);
        TextProbe renderer(scene.target, mat_Matrix2d{}, 300);
        scene.Render(renderer, scene.page);
        ASSERT_EQ(renderer.effects.size(), 1u);
        EXPECT_EQ(renderer.effects[0], two == 2);
        // Either way the letter's square reaches the device.
        const auto& calls = scene.target.GetCalls();
        // (110, 110) is the far corner of the site, 10 + 100 on each axis. Searching for it inside
        // any call leaves open which drawing operation carries it, as that may differ with and
        // without the effect.
        EXPECT_TRUE(std::ranges::any_of(calls, [](const std::string& call) {
            return call.find("110,110") != std::string::npos;
        }));
    }
}

// A story that records how it is asked to draw its frames, drawing a small triangle at page
// point (5, 5).
class DrawingText : public doc_test::TestRichText {
public:
    // Draws at fixed coordinates without looking at the site's position, so where the triangle
    // ends up depends only on the transform the renderer has set on the target.
    void RenderSite(const prs_ObjectProxy& site, rta_RenderTarget& target,
                    bool highlight) override {
        sites.push_back(site.GetGUID());
        highlights.push_back(highlight);
        const std::vector<Point2<float>> corner = {{5.0f, 5.0f}, {6.0f, 5.0f}, {5.0f, 6.0f}};
        target.Polygon(corner);
    }
    std::vector<typ_GUID> sites;
    std::vector<bool> highlights;
};

class DrawingStory : public pub_PublishingObject {
public:
    using pub_PublishingObject::pub_PublishingObject;
    std::unique_ptr<prs_PersistentObject> Clone() const override { return nullptr; }
    // Hands out a pointer to a member, so the story keeps ownership and the pointer is good only
    // as long as the story lives.
    IPubObject* GetPubObject() override { return &text; }
    void NotifyPubObject() override {}
    DrawingText text;
};

TEST(VcwGraphicObjectRender, HasTheStoryDrawATextFrameInTheSitesUnitsDecoratedOnlyOnScreen) {
    struct Case {
        vcw_RenderMode mode;
        std::int16_t placementType;
        bool decorated;
    };
    // Decoration needs both Screen mode and a suitable placement: the same mode with placement
    // type 0x13 must pass false, and so must Page and Export with type 0.
    const Case cases[] = {{vcw_RenderMode::Screen, 0, true},
                          {vcw_RenderMode::Screen, 0x13, false},
                          {vcw_RenderMode::Page, 0, false},
                          {vcw_RenderMode::Export, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Scene scene;
        auto& frame = scene.broker.Make(guid_PubFrameType);
        auto& story = scene.broker.Make<DrawingStory>(guid_PubTextType);
        // The link from the frame to the story is how the renderer finds what to draw, so it must
        // be in place before rendering.
        ASSERT_TRUE(frame.InsertLink(story, 0));
        auto& site = scene.AddSite(frame);
        // Replaces the 0 that AddSite has put there.
        site.SetProperty("placementtype",
                         xtp_Property("placementtype", xtp_Quantity(c.placementType)));
        mat_Matrix2d view;
        view.SetScale(2.0, 2.0);
        vcw_GraphicObjectRender renderer(scene.target, view, 300);
        renderer.SetMode(c.mode);
        scene.Render(renderer, scene.page);
        ASSERT_EQ(story.text.sites.size(), 1u);
        EXPECT_EQ(story.text.sites[0], site.GetID());
        EXPECT_EQ(story.text.highlights[0], c.decorated);
        // The story draws in the site's own units, which the site at (10, 10) and the view's
        // matrix place.
        const auto& calls = scene.target.GetCalls();
        // The point (5, 5) moves by the site to (15, 15) and is doubled by the view to (30, 30);
        // (6, 5) becomes (32, 30). Were the story treated like a graphic that is scaled to fill
        // the 100-unit site, the triangle would land elsewhere. Only the start of the call is
        // compared, so a closing point may follow.
        EXPECT_EQ(std::ranges::count_if(calls,
                                        [](const std::string& call) {
                                            return call.starts_with("Polygon 30,30 32,30 30,32");
                                        }),
                  1);
    }
}

} // namespace
