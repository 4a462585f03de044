/*
 * Checks how the composer turns the properties of a text, and of the site above it, into a point
 * size, an outline thickness, a glyph context and a fitted frame. Most tests put properties on a
 * text, run the composer or single steps of it, and read the properties it wrote back. The fixture
 * swaps in a measurer with fixed character sizes, so that expected sizes can be worked out by
 * hand. The last two tests install the measurer of real faces, and the final one also draws its
 * results into an image.
 */
#include "repository/rep/textcomposer.h"

#include "repository/rep/brokers.h"
#include "repository/rep/register.h"
#include "repository/rep/text.h"

#include "core/aim/addin.h"
#include "core/gel/visitor.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/mre/resourcebroker.h"
#include "platform/gfx/cairodevice.h"
#include "text/gly/glyph.h"
#include "text/gly/metrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Characters 50 wide and 96 high; lines break at CR LF and, with a wrapping width, at blanks.
class FixedMeasurer : public rep_TextMeasurer {
public:
    bool GetMeasures(const typ_String&, std::int32_t, rep_FontMeasures& out) override {
        out = {96, 4, 50, 60};
        return true;
    }
    // Fills lines greedily, word by word. "ab cd" has two words of 100, which with the blank make
    // 250: a wrapping width of 300 gives one line, 250 by 96, and a width of 200 gives two, 100 by
    // 192. An empty text is 0 wide but still one line high.
    doc_RectI MeasureText(const typ_String&, std::int32_t, const typ_String& text,
                          std::int32_t wrapWidth) override {
        std::int32_t widest = 0, lines = 1, line = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t end = text.find(' ', i);
            if (end == typ_String::npos)
                end = text.size();
            const auto word = static_cast<std::int32_t>(end - i) * kWidth;
            const std::int32_t joined = line == 0 ? word : line + kWidth + word;
            // A wrapping width of 0 turns breaking off. The test for line > 0 lets a word wider
            // than the limit stand on the first line, where a break would only add an empty line
            // above it.
            if (wrapWidth > 0 && line > 0 && joined > wrapWidth) {
                ++lines;
                line = word;
            } else {
                line = joined;
            }
            widest = std::max(widest, line);
            // Steps over the blank. After the last word this lands one past the end of the text,
            // which also ends the loop.
            i = end + 1;
        }
        return {0, 0, widest, lines * 96};
    }
    static constexpr std::int32_t kWidth = 50;
};

// Serves the types it is registered for by making new objects; the hook answers null, so no stored
// object is ever read.
class MakingBroker : public rep_SchemaBroker {
public:
    MakingBroker() : rep_SchemaBroker(typ_GUID("{00000000-0000-0000-0000-00000000b0b1}")) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return nullptr;
    }
};

// Setting fails for a property the object does not have, so the property is then added. Tests can
// thus give a site or text properties that its type does not start with.
void Put(prs_PersistentObject& object, const typ_String& name, const xtp_Quantity& value) {
    if (!object.GetPropertyGroup().SetQuantity(name, value))
        object.GetPropertyGroup().AddProperty(xtp_Property(name, value));
}

// Holds the objects of one test and the measurer that was installed before it. The text and the
// site stay alive through m_text and m_site, while the helpers hand out plain references.
class RepTextComposer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
        // The fixed measurer goes in and the earlier one is kept for TearDown. A test may install
        // yet another measurer without saving anything, because TearDown puts back the one kept
        // here.
        m_previous = rep_SetTextMeasurer(std::make_unique<FixedMeasurer>());
        for (const typ_GUID* type : {&guid_ItemType, &guid_TextType})
            m_server.AddBroker(std::make_unique<MakingBroker>(), *type);
    }
    void TearDown() override {
        rep_SetTextMeasurer(std::move(m_previous));
        rep_UnregisterRepository();
    }

    std::shared_ptr<prs_PersistentObject> Make(const typ_GUID& type) {
        typ_GUID id;
        id.Generate();
        return m_server.FindBroker(type)->CreateObjectWithID(id);
    }
    // A text of the given properties, a child of a site when one is asked for.
    rep_TextObjectImpl& Text(const std::vector<xtp_Property>& properties, bool withSite = false) {
        // Replaces the text of an earlier call, so a reference returned before should not be used
        // after this. Without a site, m_site is left as it was.
        m_text = Make(guid_TextType);
        auto* text = dynamic_cast<rep_TextObjectImpl*>(m_text.get());
        EXPECT_TRUE(text);
        for (const xtp_Property& property : properties)
            Put(*text, property.GetName(), property.GetQuantity());
        if (withSite) {
            m_site = Make(guid_ItemType);
            EXPECT_TRUE(m_site->AddChild(*text));
        }
        return *text;
    }
    // The odd start value comes back when the property is missing or does not convert, so such a
    // case fails its comparison instead of passing as 0. Short and Float work the same way.
    static std::int32_t Long(prs_PersistentObject& object, const typ_String& name) {
        std::int32_t value = -12345;
        xtp_Property property;
        if (object.GetPropertyGroup().GetProperty(name, property))
            property.GetQuantity().GetLong(value);
        return value;
    }
    static std::int16_t Short(prs_PersistentObject& object, const typ_String& name) {
        std::int16_t value = -12345;
        xtp_Property property;
        if (object.GetPropertyGroup().GetProperty(name, property))
            property.GetQuantity().GetShort(value);
        return value;
    }
    static float Float(prs_PersistentObject& object, const typ_String& name) {
        float value = -12345;
        xtp_Property property;
        if (object.GetPropertyGroup().GetProperty(name, property))
            property.GetQuantity().GetFloat(value);
        return value;
    }

    rep_BrokerServer m_server{20, 5, true};
    std::shared_ptr<prs_PersistentObject> m_text;
    std::shared_ptr<prs_PersistentObject> m_site;
    std::unique_ptr<rep_TextMeasurer> m_previous;
};

// P, L, B and S differ in the type of their value, and that type decides the type of the stored
// quantity. A literal 12 becomes a 16-bit quantity through P and a 32-bit one through L.
xtp_Property P(const typ_String& name, std::int16_t value) {
    return {name, xtp_Quantity(value)};
}
xtp_Property L(const typ_String& name, std::int32_t value) {
    return {name, xtp_Quantity(value)};
}
xtp_Property B(const typ_String& name, bool value) {
    return {name, xtp_Quantity(value)};
}
xtp_Property S(const typ_String& name, const char* value) {
    return {name, xtp_Quantity(value)};
}

// Point size 0 asks for an automatic size. A column of 100 units at 72 per inch is 100 points
// high, and shared by five characters that makes 20. The code stored as outline thickness is then
// replaced by a thickness, on the text and on its site alike.
TEST_F(RepTextComposer, AnAutomaticSizeGetsAnOutlineThicknessForItsStyle) {
    // Five characters stood in a column of 100 at 72 units per inch size themselves to 20.
    const struct {
        std::int16_t code;
        std::int16_t thickness;
    } cases[] = {{300, 64}, {400, 75}, {200, 48}, {0, 27}};
    // Each round makes a new text and site, because composing overwrites the size and the
    // thickness code that the next case has to start from.
    for (const auto& c : cases) {
        rep_TextObjectImpl& text =
            Text({S(pk_text, "abcde"), P(pk_pointsize, 0), P(pk_outlinethickness, c.code),
                  P(pk_resolution, 72), L(pk_verticalwrappingheight, 100),
                  B(pk_verticalorientation, true)},
                 true);
        rep_TextObjectVisitorComposer composer;
        composer.Compose(text, text.GetGlyph());
        EXPECT_EQ(Short(text, pk_pointsize), 20) << c.code;
        EXPECT_EQ(Short(text, pk_outlinethickness), c.thickness) << c.code;
        EXPECT_EQ(Short(*m_site, pk_outlinethickness), c.thickness) << c.code;
    }

    // A stored size is kept, and so is the thickness.
    rep_TextObjectImpl& text = Text(
        {S(pk_text, "abcde"), P(pk_pointsize, 12), P(pk_outlinethickness, 300),
         P(pk_resolution, 72), L(pk_verticalwrappingheight, 100), B(pk_verticalorientation, true)});
    rep_TextObjectVisitorComposer composer;
    composer.Compose(text, text.GetGlyph());
    EXPECT_EQ(Short(text, pk_pointsize), 12);
    EXPECT_EQ(Short(text, pk_outlinethickness), 300);
}

// A font width of 100 appears in the context as percent 0 and scale 1, one of 80 as 80 and 0.8.
// The outline effect on the site turns its variations into the outline count and spacing: 6 and 3
// give spacing 2 and count 4, and a second variation of 8 gives count 0. An unknown effect id
// leaves both at 0, whatever the variations say.
TEST_F(RepTextComposer, TheContextTakesTheWidthAndTheParentsEffect) {
    // The table below keeps pointers into this string, so it has to live as long as the cases do.
    const typ_String outline = guid_TextEffectOutline.GetString();
    const struct {
        std::int16_t width;
        std::int32_t widthPercent;
        double scale;
        const char* effect;
        std::int16_t one, two;
        std::int16_t count;
        std::int32_t spacing;
        std::vector<std::int32_t> cutters;
    } cases[] = {
        {100, 0, 1.0, nullptr, 0, 0, 0, 0, {}},
        {80, 80, 0.8, outline.c_str(), 6, 3, 4, 2, {}},
        {100, 0, 1.0, outline.c_str(), 4, 8, 0, 1, {}},
        {100, 0, 1.0, outline.c_str(), -1, 0, 1, 3, {}},
        {100, 0, 1.0, "11111111-1111-1111-1111-111111111111", 6, 3, 0, 0, {}},
    };
    for (const auto& c : cases) {
        rep_TextObjectImpl& text =
            Text({S(pk_text, "ab"), P(pk_pointsize, 12), P(pk_fontwidth, c.width)}, true);
        // A null effect means that the site gets no effect id from the test, which is different
        // from an id that matches no effect.
        if (c.effect)
            Put(*m_site, pk_specialeffectid, xtp_Quantity(c.effect));
        Put(*m_site, pk_specialeffectvariationone, xtp_Quantity(c.one));
        Put(*m_site, pk_specialeffectvariationtwo, xtp_Quantity(c.two));
        rep_TextObjectVisitorComposer composer;
        composer.Compose(text, text.GetGlyph());
        const gly_Context& context = composer.GetContext();
        EXPECT_EQ(context.GetWidthPercent(), c.widthPercent) << c.width;
        EXPECT_DOUBLE_EQ(context.GetHorizontalScale(), c.scale) << c.width;
        EXPECT_EQ(context.GetMultiOutlineCount(), c.count) << c.two;
        EXPECT_EQ(context.GetMultiOutlineSpacing(), c.spacing) << c.one;
        EXPECT_EQ(context.GetCookieCutterIds(), c.cutters);
    }

    // The balloon effect is told apart by its cutter: it is the one case here that expects an id
    // in the list.
    rep_TextObjectImpl& text = Text({S(pk_text, "ab"), P(pk_pointsize, 12)}, true);
    Put(*m_site, pk_specialeffectid, xtp_Quantity(guid_TextEffectBalloon.GetString()));
    rep_TextObjectVisitorComposer composer;
    composer.Compose(text, text.GetGlyph());
    EXPECT_EQ(composer.GetContext().GetCookieCutterIds(), std::vector<std::int32_t>{4});
}

// The ink box has to start at (0, 0), so the composed extent equals its bottom edge. This text is
// not fitted to its frame, so its original size is simply the wrapping size, 3000 by 600.
TEST_F(RepTextComposer, ATextIsComposedFromItsPropertiesAndPlacedAtTheOrigin) {
    rep_TextObjectImpl& text = Text(
        {S(pk_text, "Hello"), S(pk_fontname, "Arial"), P(pk_pointsize, 24), P(pk_resolution, 300),
         L(pk_horizontalwrappingwidth, 3000), L(pk_verticalwrappingheight, 600)});
    text.Compose();
    EXPECT_FALSE(text.IsDirty());
    gly_GlyphColumn* glyph = text.GetGlyph();
    ASSERT_TRUE(glyph);
    const doc_RectI& ink = glyph->GetMetrics().GetInkBox();
    EXPECT_GT(ink.right, ink.left);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(text.GetComposedExtent(), ink.bottom - ink.top);
    EXPECT_EQ(Long(text, pk_originalwidth), 3000);
    EXPECT_EQ(Long(text, pk_originalheight), 600);

    // Without a text there is nothing to draw, and composing still succeeds.
    rep_TextObjectImpl& empty = Text({P(pk_pointsize, 24), P(pk_resolution, 300)});
    // The property itself is taken away, not set to an empty string, so the composer meets a text
    // without any pk_text.
    empty.GetPropertyGroup().RemoveProperty(pk_text);
    empty.Compose();
    EXPECT_FALSE(empty.IsDirty());
    EXPECT_EQ(empty.GetComposedExtent(), 0);
}

// For a vertical text the size is height / resolution x 72 / characters: 1000 / 300 x 72 / 5 = 48.
// Results are held between 1 and 235, so a height of 1 gives 1 and a height of 100000 gives 235.
// Where there is nothing to divide by or to measure, such as resolution 0 or an empty text, the
// stored 0 stays.
TEST_F(RepTextComposer, TheSizeRulesAreLimitedAndGuarded) {
    struct Case {
        const char* what;
        std::vector<xtp_Property> properties;
        std::int16_t size; // 0: nothing written, the stored 0 stays
    };
    const std::vector<Case> cases = {
        {"vertical",
         {S(pk_text, "abcde"), L(pk_verticalwrappingheight, 1000), P(pk_resolution, 300),
          B(pk_verticalorientation, true)},
         48},
        {"vertical below 1",
         {S(pk_text, "abcde"), L(pk_verticalwrappingheight, 1), P(pk_resolution, 300),
          B(pk_verticalorientation, true)},
         1},
        {"vertical above 235",
         {S(pk_text, "a"), L(pk_verticalwrappingheight, 100000), P(pk_resolution, 72),
          B(pk_verticalorientation, true)},
         235},
        {"vertical at resolution 0",
         {S(pk_text, "abcde"), L(pk_verticalwrappingheight, 1000), P(pk_resolution, 0),
          B(pk_verticalorientation, true)},
         0},
        {"vertical empty",
         {S(pk_text, ""), L(pk_verticalwrappingheight, 1000), P(pk_resolution, 300),
          B(pk_verticalorientation, true)},
         0},
        // 96 / 300 of 3000 by 600 is 960 by 192; "Hello" is 250 by 96: scale 2, size 144.
        {"one line",
         {S(pk_text, "Hello"), L(pk_horizontalwrappingwidth, 3000),
          L(pk_verticalwrappingheight, 600), P(pk_resolution, 300), B(pk_wordwrap, false)},
         144},
        {"one line, nothing to measure",
         {S(pk_text, ""), L(pk_horizontalwrappingwidth, 3000), L(pk_verticalwrappingheight, 600),
          P(pk_resolution, 300), B(pk_wordwrap, false)},
         0},
        // Two lines of 100 each: 300 / 200 x 96 x 0.75 = 108.
        {"wrapped",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 300),
          L(pk_verticalwrappingheight, 300), P(pk_resolution, 96), B(pk_wordwrap, true)},
         108},
        {"wrapped, justified 1",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 300),
          L(pk_verticalwrappingheight, 300), P(pk_resolution, 96), B(pk_wordwrap, true),
          P(pk_horizontaljustified, 1)},
         113},
        {"wrapped, justified 2",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 300),
          L(pk_verticalwrappingheight, 300), P(pk_resolution, 96), B(pk_wordwrap, true),
          P(pk_horizontaljustified, 2)},
         113},
        {"wrapped, justified 3",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 300),
          L(pk_verticalwrappingheight, 300), P(pk_resolution, 96), B(pk_wordwrap, true),
          P(pk_horizontaljustified, 3)},
         108},
        {"wrapped into width 0",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 0), L(pk_verticalwrappingheight, 300),
          P(pk_resolution, 96), B(pk_wordwrap, true)},
         0},
        {"wrapped into a negative height",
         {S(pk_text, "ab cd"), L(pk_horizontalwrappingwidth, 300),
          L(pk_verticalwrappingheight, -300), P(pk_resolution, 96), B(pk_wordwrap, true)},
         0},
    };
    for (const Case& c : cases) {
        std::vector<xtp_Property> properties = c.properties;
        // Added to every case, since a stored size other than 0 would be kept and no rule would
        // run.
        properties.push_back(P(pk_pointsize, 0));
        rep_TextObjectImpl& text = Text(properties);
        rep_TextObjectVisitorComposer composer;
        // Runs two steps of composing by themselves, so the result depends on the size rule alone.
        // AutoSize is given no glyph; what it knows of one comes from Collect, which therefore
        // goes first.
        composer.Collect(text, text.GetGlyph());
        composer.AutoSize(text);
        EXPECT_EQ(Short(text, pk_pointsize), c.size) << c.what;
    }
    // The limits are also checked directly: 0 is raised to 1 and 300 is lowered to 235.
    EXPECT_EQ(rep_TextObjectVisitorComposer::ClampPointSize(0), 1);
    EXPECT_EQ(rep_TextObjectVisitorComposer::ClampPointSize(300), 235);
}

// A glyph whose cell box is (0, 0, right, bottom).
std::unique_ptr<gly_GlyphColumn> Boxed(std::int32_t right, std::int32_t bottom) {
    auto glyph = std::make_unique<gly_GlyphColumn>();
    gly_Metrics metrics;
    // Both boxes get the same values, so the cases built on this glyph do not depend on which of
    // the two is read.
    metrics.SetCellBox({0, 0, right, bottom});
    metrics.SetInkBox({0, 0, right, bottom});
    glyph->SetMetrics(metrics);
    return glyph;
}

// The frame starts as 400 by 400 at (10, 20). A glyph of 200 by 100 fits at scale min(400 / 200,
// 400 / 100) = 2, so the frame becomes 400 by 200 and 200 of height are left over. Alignment 3
// puts half of that above, y = 120; alignment 2 all of it, y = 220; alignment 1 none. With
// stretching both ways the frame stays whole, with one way it is still fitted.
TEST_F(RepTextComposer, ARectangleFrameTakesTheGlyphsShape) {
    const struct {
        std::int32_t right, bottom;
        bool hs, vs;
        std::int16_t ha, va;
        std::int32_t x, y, w, h; // the frame afterwards
    } cases[] = {
        {200, 100, false, false, 3, 3, 10, 120, 400, 200},
        {100, 200, false, false, 3, 3, 110, 20, 200, 400},
        {200, 100, false, false, 1, 2, 10, 220, 400, 200},
        {100, 200, false, false, 2, 1, 210, 20, 200, 400},
        {200, 100, true, true, 3, 3, 10, 20, 400, 400},
        {200, 100, true, false, 3, 3, 10, 120, 400, 200},
        {0, 100, false, false, 3, 3, 10, 20, 400, 400},
    };
    for (const auto& c : cases) {
        // The -1 marks an original size that was not written. The fit stores the size of the glyph
        // box there, and the case of width 0 must leave both marks standing.
        rep_TextObjectImpl& text = Text({P(pk_pointsize, 0), B(pk_fitlettertoframe, true),
                                         L(pk_originalwidth, -1), L(pk_originalheight, -1)},
                                        true);
        Put(*m_site, pk_placementtype, xtp_Quantity(std::int16_t{0x30}));
        Put(*m_site, pk_xpos, xtp_Quantity(std::int32_t{10}));
        Put(*m_site, pk_ypos, xtp_Quantity(std::int32_t{20}));
        Put(*m_site, pk_width, xtp_Quantity(std::int32_t{400}));
        Put(*m_site, pk_height, xtp_Quantity(std::int32_t{400}));
        Put(*m_site, pk_horizontalstretching, xtp_Quantity(c.hs));
        Put(*m_site, pk_verticalstretching, xtp_Quantity(c.vs));
        Put(*m_site, pk_horizontalalignment, xtp_Quantity(c.ha));
        Put(*m_site, pk_verticalalignment, xtp_Quantity(c.va));
        const auto glyph = Boxed(c.right, c.bottom);
        rep_TextObjectVisitorComposer composer;
        // FitFrame gets only the text, so the glyph has to reach the composer through Collect
        // first.
        composer.Collect(text, glyph.get());
        composer.FitFrame(text);
        const std::string what = std::to_string(c.right) + "x" + std::to_string(c.bottom);
        EXPECT_EQ(Long(*m_site, pk_xpos), c.x) << what;
        EXPECT_EQ(Long(*m_site, pk_ypos), c.y) << what;
        EXPECT_EQ(Long(*m_site, pk_width), c.w) << what;
        EXPECT_EQ(Long(*m_site, pk_height), c.h) << what;
        // An empty glyph box fits nothing, not even the text's own size.
        EXPECT_EQ(Long(text, pk_originalwidth), c.right == 0 ? -1 : c.right) << what;
        EXPECT_EQ(Long(text, pk_originalheight), c.right == 0 ? -1 : c.bottom) << what;
    }
}

// The wrapping width of 1000 over a skew of 2 gives a middle radius of 500, and the height of 100
// a band from 450 to 550. The glyph of 500 by 100 fits at scale 1 and takes 500 / 500 = 1 radian.
// Alignment 1 moves the middle by half of the free radian: the rotation of 1 becomes 0.5 for type
// 1 and 1.5 for type 2, which runs the other way.
TEST_F(RepTextComposer, AnArcFrameTakesTheGlyphsLength) {
    const struct {
        std::int16_t type;
        float skew;
        std::int32_t height, width; // the frame afterwards
        float newSkew, rotation;
    } cases[] = {
        {1, 2.0f, 550, 450, 1.0f, 0.5f},
        {2, 2.0f, 550, 450, 1.0f, 1.5f},
        {1, 0.0f, 7, 8, 0.0f, 1.0f}, // no skew: nothing to fit
    };
    for (const auto& c : cases) {
        rep_TextObjectImpl& text =
            Text({P(pk_pointsize, 0), B(pk_fitlettertoframe, true),
                  L(pk_horizontalwrappingwidth, 1000), L(pk_verticalwrappingheight, 100)},
                 true);
        Put(*m_site, pk_placementtype, xtp_Quantity(c.type));
        // On an arc, height holds the outer radius and width the inner one. The 7 and 8 are marks:
        // they are still there when the skew is 0 and no radius can be worked out.
        Put(*m_site, pk_height, xtp_Quantity(std::int32_t{7}));
        Put(*m_site, pk_width, xtp_Quantity(std::int32_t{8}));
        Put(*m_site, pk_skewangle, xtp_Quantity(c.skew));
        Put(*m_site, pk_rotationangle, xtp_Quantity(1.0f));
        Put(*m_site, pk_horizontalstretching, xtp_Quantity(false));
        Put(*m_site, pk_verticalstretching, xtp_Quantity(false));
        Put(*m_site, pk_horizontalalignment, xtp_Quantity(std::int16_t{1}));
        Put(*m_site, pk_verticalalignment, xtp_Quantity(std::int16_t{3}));
        const auto glyph = Boxed(500, 100);
        rep_TextObjectVisitorComposer composer;
        composer.Collect(text, glyph.get());
        composer.FitFrame(text);
        EXPECT_EQ(Long(*m_site, pk_height), c.height) << c.type;
        EXPECT_EQ(Long(*m_site, pk_width), c.width) << c.type;
        EXPECT_FLOAT_EQ(Float(*m_site, pk_skewangle), c.newSkew) << c.type;
        EXPECT_FLOAT_EQ(Float(*m_site, pk_rotationangle), c.rotation) << c.type;
    }
}

// A placement of type 3 has no fit here, so with fitting on even the original size keeps its -1.
// With fitting off, the original size takes the wrapping size of 1000 by 100 and the frame is not
// touched.
TEST_F(RepTextComposer, OtherFramesAndUnfittedTextsKeepTheirFrame) {
    for (const bool fit : {true, false}) {
        rep_TextObjectImpl& text =
            Text({P(pk_pointsize, 0), B(pk_fitlettertoframe, fit), L(pk_originalwidth, -1),
                  L(pk_originalheight, -1), L(pk_horizontalwrappingwidth, 1000),
                  L(pk_verticalwrappingheight, 100)},
                 true);
        Put(*m_site, pk_placementtype, xtp_Quantity(std::int16_t{3}));
        Put(*m_site, pk_width, xtp_Quantity(std::int32_t{8}));
        const auto glyph = Boxed(500, 100);
        rep_TextObjectVisitorComposer composer;
        composer.Collect(text, glyph.get());
        composer.FitFrame(text);
        EXPECT_EQ(Long(*m_site, pk_width), 8);
        EXPECT_EQ(Long(text, pk_originalwidth), fit ? -1 : 1000);
        EXPECT_EQ(Long(text, pk_originalheight), fit ? -1 : 100);
    }
}

// Real faces differ between machines, so the expected values are built from what the measurer
// itself reports. A width one unit short of the whole line is enough to force the break at the
// blank.
TEST_F(RepTextComposer, TheInstalledFacesSizeALineOfText) {
    rep_FaceTextMeasurer faces;
    rep_FontMeasures measures;
    ASSERT_TRUE(faces.GetMeasures("Arial", 0, measures));
    EXPECT_GT(measures.height, 90);
    const doc_RectI one = faces.MeasureText("Arial", 0, "Hello world", 0);
    EXPECT_EQ(one.bottom, measures.height);
    // Broken at its blank, the text is two lines no wider than its longer word.
    const doc_RectI two = faces.MeasureText("Arial", 0, "Hello world", one.right - 1);
    EXPECT_EQ(two.bottom, 2 * measures.height);
    EXPECT_LT(two.right, one.right);
    EXPECT_EQ(faces.MeasureText("Arial", 0, "Hello\r\nworld", 0).bottom, 2 * measures.height);

    // 600 by 150 at 300 units per inch is 192 by 48 pixels of the measuring font.
    const float scale =
        std::min(192.0f / static_cast<float>(one.right), 48.0f / static_cast<float>(one.bottom));
    // The 0.75 takes pixels at 96 per inch to points at 72 per inch. The cast cuts the fraction
    // off, and the composer has to arrive at the same whole number.
    const auto expected =
        static_cast<std::int16_t>(static_cast<float>(measures.height) * scale * 0.75f);
    rep_SetTextMeasurer(std::make_unique<rep_FaceTextMeasurer>());
    rep_TextObjectImpl& text =
        Text({S(pk_text, "Hello world"), S(pk_fontname, "Arial"), P(pk_pointsize, 0),
              P(pk_resolution, 300), L(pk_horizontalwrappingwidth, 600),
              L(pk_verticalwrappingheight, 150), B(pk_wordwrap, false)});
    text.Compose();
    EXPECT_EQ(Short(text, pk_pointsize), expected);
    // Makes sure that the comparison above was about a real size and not about two values at the
    // lower limit.
    EXPECT_GT(expected, 10);
}

// Draws each placed outline of a text through the matrix that places it, after a page matrix.
class PlacedRender : public rep_GraphicObjectVisitor {
public:
    PlacedRender(rta_RenderTarget& target, const mat_Matrix2d& page)
        : m_target(target), m_page(page) {}
    // The glyph places the element in units of the text, and the page matrix takes those to the
    // units of the target. The page is held as a copy, so the caller may change its own matrix
    // later.
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& placing) override {
        const mat_Matrix2d both = m_page * placing;
        rta_rtTransform placed(&m_target);
        // The transform is passed by address, so both has to stay in scope until the matching pop.
        placed.PushTransform(&both);
        gel_RenderVisitor renderer(placed);
        renderer.VisitElement(element);
        placed.PopTransform();
    }

private:
    rta_RenderTarget& m_target;
    mat_Matrix2d m_page;
};

// The sector of an arc placement of kind 1 around a centre: the unit square's u runs along the
// arc, v = 0 lies on the outer radius.
class ArcWarp {
public:
    // An angle of 0 for the middle means the top of the circle, hence the quarter turn taken off:
    // with y growing downwards, -pi/2 points up. The y range runs from outer to inner on purpose,
    // which puts the top edge of a text on the outer radius.
    ArcWarp(const mat_Matrix2d& page, float middle, float sweep, float inner, float outer)
        : m_page(page) {
        const double centre = middle - std::numbers::pi / 2;
        m_linear.SetTargetXRange(centre - sweep * 0.5, centre + sweep * 0.5);
        m_linear.SetTargetYRange(outer, inner);
        // The maps are added from the outermost to the innermost. A point of the unit square first
        // becomes an angle and a radius, then a position around the centre, and last a place on
        // the page. The composite is given the addresses of the other members, so an ArcWarp is
        // used where it was built and not copied.
        m_composite.Add(&m_page);
        m_composite.Add(&m_polar);
        m_composite.Add(&m_linear);
    }
    const mat_Transform& Get() const { return m_composite; }

private:
    mat_Matrix2d m_page;
    mat_LinearMap m_linear;
    mat_PolarToCartesian m_polar;
    mat_TransformComposite m_composite;
};

// Composes three quotes in rectangles and one on an arc, checks the fitted frames and draws them
// all into one image. The assertions compare shapes and bounds, not exact sizes, because those
// depend on the installed faces.
TEST_F(RepTextComposer, QuotesSizedIntoTheirFramesForALook) {
    rep_SetTextMeasurer(std::make_unique<rep_FaceTextMeasurer>());
    constexpr float kScale = 0.25f; // pixels per unit at 300 units per inch
    auto device = gfx_CairoDevice::CreateImage(1300, 400);
    rta_rtGdiPlus target(device.get());
    target.SetFillColor({255, 255, 255, 255});
    target.Rectangle(doc_RectF{0, 0, 1300, 400});
    const std::vector<typ_RGBA> black(18, typ_RGBA{20, 20, 60, 255});
    const typ_RGBA grey{180, 180, 180, 255}, red{220, 40, 40, 255};
    // Writes to m_site, which quote creates anew together with each text. So quote has to run
    // before site, and both before Compose, which replaces the frame by the fitted one.
    const auto site = [&](std::int16_t type, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h) {
        Put(*m_site, pk_placementtype, xtp_Quantity(type));
        Put(*m_site, pk_xpos, xtp_Quantity(x));
        Put(*m_site, pk_ypos, xtp_Quantity(y));
        Put(*m_site, pk_width, xtp_Quantity(w));
        Put(*m_site, pk_height, xtp_Quantity(h));
        Put(*m_site, pk_horizontalstretching, xtp_Quantity(false));
        Put(*m_site, pk_verticalstretching, xtp_Quantity(false));
        Put(*m_site, pk_horizontalalignment, xtp_Quantity(std::int16_t{3}));
        Put(*m_site, pk_verticalalignment, xtp_Quantity(std::int16_t{3}));
    };
    const auto quote = [&](const char* words, std::int32_t w, std::int32_t h, bool wrap) {
        // A lambda with a deduced return type would drop the reference and return a copy of the
        // text. The wrapper keeps it a reference to the object held by m_text.
        return std::ref(Text({S(pk_text, words), S(pk_fontname, "Arial"), P(pk_pointsize, 0),
                              P(pk_resolution, 300), L(pk_horizontalwrappingwidth, w),
                              L(pk_verticalwrappingheight, h), B(pk_wordwrap, wrap),
                              B(pk_fitlettertoframe, true)},
                             true));
    };
    const struct {
        const char* text;
        std::int32_t x, y, w, h;
        bool wrap;
    } quotes[] = {
        {"Hello world", 100, 100, 1600, 400, false},
        {"Less is more", 2000, 100, 600, 1200, true},
        {"To be or not to be", 100, 700, 1600, 800, true},
    };
    for (const auto& q : quotes) {
        rep_TextObjectImpl& text = quote(q.text, q.w, q.h, q.wrap);
        site(0, q.x, q.y, q.w, q.h);
        text.Compose();
        // The wrapping box in grey, the fitted frame in red, the text scaled into the frame.
        const auto frame = [&](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               typ_RGBA pen) {
            target.SetPenColor(pen);
            target.SetFillColor({255, 255, 255, 0});
            target.Rectangle(doc_RectF{x * kScale, y * kScale, (x + w) * kScale, (y + h) * kScale});
        };
        frame(q.x, q.y, q.w, q.h, grey);
        // Read after Compose, when the site no longer holds the box from the table but the frame
        // fitted to the text.
        const std::int32_t fx = Long(*m_site, pk_xpos), fy = Long(*m_site, pk_ypos);
        const std::int32_t fw = Long(*m_site, pk_width), fh = Long(*m_site, pk_height);
        frame(fx, fy, fw, fh, red);
        const std::int32_t ow = Long(text, pk_originalwidth), oh = Long(text, pk_originalheight);
        ASSERT_GT(ow, 0) << q.text;
        ASSERT_GT(oh, 0) << q.text;
        // The fitted frame keeps the text's shape.
        EXPECT_NEAR(static_cast<double>(fw) / fh, static_cast<double>(ow) / oh, 0.05) << q.text;
        mat_Matrix2d page;
        // Scales the text from its original size to the fitted frame, in pixels. With fw = 1600
        // and ow = 800 the factor is 0.25 x 1600 / 800 = 0.5. The float comes first so that the
        // division is not done in integers.
        page.SetScale(kScale * fw / ow, kScale * fh / oh);
        page.SetTranslation(fx * kScale, fy * kScale);
        target.SetColorTable(&black);
        PlacedRender render(target, page);
        text.Accept(render);
        // The target was given a pointer to the table, and the table is destroyed before the
        // target, so the pointer is taken back after each drawing.
        target.SetColorTable(nullptr);
    }

    // A quote on an arc of kind 1, 1.6 radians wide at the top, around a centre right of the
    // rectangles. Its band before the fit runs from w / sweep - h / 2 to w / sweep + h / 2.
    const std::int32_t w = 1600, h = 300;
    const float sweep = 1.6f;
    rep_TextObjectImpl& text = quote("Round and round", w, h, false);
    // The 7 and 8 only fill width and height until the fit writes the two radii there. The skew
    // and rotation that the fit needs are added next, before Compose.
    site(1, 0, 0, 7, 8);
    Put(*m_site, pk_skewangle, xtp_Quantity(sweep));
    Put(*m_site, pk_rotationangle, xtp_Quantity(0.0f));
    text.Compose();
    const std::int32_t outer = Long(*m_site, pk_height), inner = Long(*m_site, pk_width);
    const float fitted = Float(*m_site, pk_skewangle);
    const float middle = Float(*m_site, pk_rotationangle);
    // 1600 / 1.6 + 150 gives an outer radius of 1150, and taking off the height of 300 leaves 850
    // inside. The fitted radii are whole numbers, so the checks allow one unit either way.
    const float bandOuter = w / sweep + h * 0.5f, bandInner = bandOuter - h;
    EXPECT_LE(outer, bandOuter + 1);
    EXPECT_GE(inner, bandInner - 1);
    EXPECT_LT(inner, outer);
    EXPECT_GT(fitted, 0.0f);
    EXPECT_LE(fitted, sweep + 1e-4f);
    EXPECT_FLOAT_EQ(middle, 0.0f); // centred: no turn
    const std::int32_t ow = Long(text, pk_originalwidth), oh = Long(text, pk_originalheight);
    ASSERT_GT(ow, 0);
    ASSERT_GT(oh, 0);

    mat_Matrix2d centre;
    centre.SetScale(kScale, kScale);
    // The centre lies at 987.5 by 362.5 pixels. The outer radius of 1150 units is 287.5 pixels, so
    // the arc reaches up to y = 75 and stays inside the image.
    centre.SetTranslation(3950 * kScale, 1450 * kScale);
    // Draws the outline of a band as a unit square that is bent on its way to the target. The
    // objects form a chain: the segmentor cuts, the transform bends and the target draws.
    const auto sector = [&](float angle, float width, float in, float out, typ_RGBA pen) {
        const ArcWarp warp(centre, angle, width, in, out);
        rta_rtTransform bent(&target);
        bent.PushTransform(&warp.Get());
        rta_rtSegmentor cut(&bent);
        // Straight edges have to be cut into short pieces before they are bent. Otherwise only the
        // four corners would move, and the band would come out with straight sides.
        cut.SetSegmentWidth(0.01f);
        target.SetPenColor(pen);
        target.SetFillColor({255, 255, 255, 0});
        const Point2<float> square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        cut.Polygon(square);
        bent.PopTransform();
    };
    sector(0.0f, sweep, bandInner, bandOuter, grey);
    sector(middle, fitted, static_cast<float>(inner), static_cast<float>(outer), red);
    {
        const ArcWarp warp(centre, middle, fitted, static_cast<float>(inner),
                           static_cast<float>(outer));
        rta_rtTransform bent(&target);
        bent.PushTransform(&warp.Get());
        rta_rtSegmentor cut(&bent);
        cut.SetSegmentWidth(0.01f);
        mat_Matrix2d unit;
        // Shrinks the text to the unit square that ArcWarp expects: the point (ow, oh) lands on
        // (1, 1), which is the end of the sweep on the inner radius.
        unit.SetScale(1.0 / ow, 1.0 / oh);
        target.SetColorTable(&black);
        // Draws into the segmentor and not into the target, so the outlines of the letters are cut
        // and bent in the same way as the band around them.
        PlacedRender render(cut, unit);
        text.Accept(render);
        target.SetColorTable(nullptr);
        bent.PopTransform();
    }
    // The image is meant for the eye; the test itself checks only that it could be written.
    EXPECT_TRUE(device->WritePng(std::string(QN_REPOSITORY_TEST_OUTPUT) + "/rep_autosize.png"));
}

} // namespace
