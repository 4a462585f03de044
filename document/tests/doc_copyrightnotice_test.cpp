// The copyright notice for output: which sheets need it, how its frame is fitted into the
// printable part of a page (margins, the mirrored frame of a turned face), and the teardown.

#include "document/doc/copyrightnotice.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// The tests build a canvas whose reserved layer carries the notice, run the setup command on it,
// and read back the layer's flags and the frame's box. Most share one fixture, where Run starts a
// new command each time, so only the document and the cursor carry state from one call to the
// next. The two-face test builds its own world because it needs another layout and traversal. The
// expected numbers rest on a page of 75000 by 100000 and a gap of 200 inside the margins on each
// side.
const QN_ResourceDLL s_resourceDll;

class DocCopyrightNotice : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // The base class has already built one canvas and attached the cursor to it, so this adds a
    // second canvas and then resets the cursor over the changed structure. Margins start at zero,
    // so a test sets just those it measures. The notice starts unprintable, invisible and locked,
    // the state that teardown is expected to bring back.
    DocCopyrightNotice() {
        doc_test::PrototypeCanvas layout;
        layout.reserved = doc_test::ReservedLayer::Last;
        layout.reservedText = true;
        sheet = doc_test::AddPrototypeCanvas(Document(), m_world.settings, layout);
        for (const auto* key : {&pk_leftmargin, &pk_topmargin, &pk_rightmargin, &pk_bottommargin})
            prs_SetLongByProxy(sheet.canvas, *key, 0);
        content = sheet.layers[0];
        notice = sheet.reservedLayers[0];
        for (const auto* key : {&pk_printable, &pk_visible})
            prs_SetBoolByProxy(content, *key, true);
        prs_SetBoolByProxy(notice, pk_printable, false);
        prs_SetBoolByProxy(notice, pk_visible, false);
        prs_SetBoolByProxy(notice, pk_locked, true);
        cursor.Reset(doc_CursorReason::StructureChanged, false);
    }

    // The universe GUID is what marks a site as catalogue content; a plain AddSite object lacks it
    // and must not call for the notice. AddSite gives a fixed size of 1000 by 2000, which is
    // overwritten here.
    prs_ObjectProxy Catalogue(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        const auto site = AddSite(content, x, y);
        prs_SetLongByProxy(site, pk_width, w);
        prs_SetLongByProxy(site, pk_height, h);
        prs_SetStringByProxy(site, pk_universe,
                             typ_GUID("8CDB4951-4772-11d2-A9E0-00104B369074").GetString());
        return site;
    }
    // With setup true the command prepares the notice, with false it tears it down. Null for
    // printable and paper leaves the canvas margins alone to decide the frame.
    void Run(bool setup, doc_OutputKind kind, const doc_RectI* printable = nullptr,
             const Point2<std::int32_t>* paper = nullptr) {
        doc_cmdSetupCopyrightForOutput command("Copyright", Document(), cursor, setup, kind,
                                               printable, paper);
        command.Do();
    }
    static bool Flag(const prs_ObjectProxy& object, std::string_view key) {
        bool value = false;
        prs_GetBoolByProxy(object, key, value);
        return value;
    }
    // The builder puts the notice's frame on the reserved layer because reservedText is set; at()
    // throws if the layer has no child.
    prs_ObjectProxy Frame() { return Children(notice).at(0); }
    static std::array<std::int32_t, 4> Box(const prs_ObjectProxy& object) {
        return {Long(object, "xpos"), Long(object, "ypos"), Long(object, "width"),
                Long(object, "height")};
    }

    doc_test::BuiltCanvas sheet;
    prs_ObjectProxy content;
    prs_ObjectProxy notice;
};

using Boxes = std::array<std::int32_t, 4>;

TEST_F(DocCopyrightNotice, OnlyCatalogueContentOnAnOutputLayerOfThePageNeedsTheNotice) {
    struct Case {
        const char* name;
        bool catalogue;
        std::int32_t x, w;
        float angle;
        bool layerPrintable;
        doc_OutputKind kind;
        bool shown;
    };
    const float quarter = static_cast<float>(std::numbers::pi / 4);
    // The pasteboard object spans x from -2900 to -100, wholly left of the page. Turned 45 degrees
    // about its centre at -1500, it reaches (1400 + 1000) * 0.707, about 1697, to each side, so a
    // corner lands near x = 197 and the notice is needed.
    const std::array<Case, 7> cases{{
        {"own object", false, 1000, 1000, 0.0f, true, doc_OutputKind::Print, false},
        {"catalogue object", true, 1000, 1000, 0.0f, true, doc_OutputKind::Print, true},
        {"on the pasteboard", true, -2900, 2800, 0.0f, true, doc_OutputKind::Print, false},
        {"rotated corner on the page", true, -2900, 2800, quarter, true, doc_OutputKind::Print,
         true},
        {"layer not printable", true, 1000, 1000, 0.0f, false, doc_OutputKind::Print, false},
        {"export of a visible layer", true, 1000, 1000, 0.0f, false, doc_OutputKind::Export, true},
        {"export of own object", false, 1000, 1000, 0.0f, false, doc_OutputKind::Export, false},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Children returns a separate list, so removing from the layer does not disturb the loop.
        // Without this, a catalogue object from an earlier case would still call for the notice.
        for (const auto& old : Children(content))
            content.GetObject()->RemoveChild(old);
        const auto object =
            c.catalogue ? Catalogue(c.x, 50000, c.w, 2000) : AddSite(content, c.x, 50000);
        prs_SetFloatByProxy(object, pk_rotationangle, c.angle);
        prs_SetBoolByProxy(content, pk_printable, c.layerPrintable);
        // Print goes by the printable flag and export by the visible one, on the content layer and
        // the notice alike. The content stays visible throughout, so an export case can need the
        // notice with printable off.
        const auto& key = c.kind == doc_OutputKind::Print ? pk_printable : pk_visible;

        Run(true, c.kind);
        EXPECT_EQ(Flag(notice, key), c.shown);
        // For export, a notice that is shown must also be unlocked, while one that is not needed
        // stays locked.
        if (c.kind == doc_OutputKind::Export) {
            EXPECT_EQ(Flag(notice, pk_locked), !c.shown);
        }
        Run(false, c.kind);
        EXPECT_FALSE(Flag(notice, key));
        EXPECT_TRUE(Flag(notice, pk_locked)); // hidden and locked again after teardown
    }
}

TEST_F(DocCopyrightNotice, TheFrameFitsThePrintablePartAndFollowsTheText) {
    Catalogue(1000, 1000, 1000, 1000);
    prs_SetLongByProxy(sheet.canvas, pk_bottommargin, 3000);
    // Each printer margin is at least the one before it: 2500 all round, 3000 at the bottom.
    const doc_RectI printable{2500, 1500, 74000, 99000};
    // The printer margins are 2500 left, 1500 top, 75000 - 74000 = 1000 right and 100000 - 99000 =
    // 1000 bottom. Raised in turn they all become 2500, and the canvas's own 3000 then wins at the
    // bottom.
    const Point2<std::int32_t> paper{75000, 100000};
    Run(true, doc_OutputKind::Print, &printable, &paper);
    const Boxes expected{2700, 2700, 75000 - 5000 - 400, 100000 - 5500 - 400};
    EXPECT_EQ(Box(Frame()), expected);
    // The text must wrap to the same size as the frame, 69600 by 94100 here.
    EXPECT_EQ(Long(sheet.reservedTexts[0], "horizontalwrappingwidth"), expected[2]);
    EXPECT_EQ(Long(sheet.reservedTexts[0], "verticalwrappingheight"), expected[3]);
}

TEST_F(DocCopyrightNotice, AFaceTurnedHalfwayGetsTheFrameInTheOppositeCorner) {
    Catalogue(1000, 1000, 1000, 1000);
    prs_SetLongByProxy(sheet.canvas, pk_leftmargin, 1000);
    prs_SetLongByProxy(sheet.canvas, pk_topmargin, 2000);
    prs_SetLongByProxy(sheet.canvas, pk_rightmargin, 3000);
    prs_SetLongByProxy(sheet.canvas, pk_bottommargin, 4000);
    struct Case {
        float angle;
        Boxes frame;
    };
    // Half a turn swaps opposite margins: the frame starts at right 3000 + 200 and bottom 4000 +
    // 200 instead of left 1000 + 200 and top 2000 + 200. The size stays the same, since each pair
    // of margins has the same sum.
    const std::array<Case, 2> cases{{
        {0.0f, {1200, 2200, 71000 - 400, 94000 - 400}},
        {static_cast<float>(std::numbers::pi), {3200, 4200, 71000 - 400, 94000 - 400}},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        prs_SetFloatByProxy(sheet.faces[0], pk_rotationangle, c.angle);
        // Setup runs again with no teardown between, so the second run must replace the box left
        // by the first.
        Run(true, doc_OutputKind::Print);
        EXPECT_EQ(Box(Frame()), c.frame);
    }
}

TEST(DocCopyrightNoticeSheets, FacesOfASheetShareTheFrameOfTheLastFace) {
    // m_world is protected in the base, so the work on the settings has to happen inside this
    // constructor.
    struct Fixture : doc_test::CommandFixture {
        Fixture() {
            doc_test::PrototypeCanvas layout;
            layout.facesAcross = 2;
            layout.reserved = doc_test::ReservedLayer::Last;
            sheet = doc_test::AddPrototypeCanvas(Document(), m_world.settings, layout);
            doc_test::SetSheetLayout(m_world.settings, 2, 1);
            const typ_GUID traversal("59485748-dc0d-11d2-a555-4a4553555301");
            prs_SetStringByProxy(m_world.settings, pk_doctraversal, traversal.GetString());
            // The cursor gets the same traversal that was just written to the settings, and is
            // attached once the two-face canvas exists.
            cursor.Attach(Document(), traversal);
        }
        doc_test::BuiltCanvas sheet;
    } world;
    auto& sheet = world.sheet;
    prs_SetLongByProxy(sheet.canvas, pk_leftmargin, 1000);
    prs_SetLongByProxy(sheet.canvas, pk_topmargin, 0);
    prs_SetLongByProxy(sheet.canvas, pk_rightmargin, 3000);
    prs_SetLongByProxy(sheet.canvas, pk_bottommargin, 0);
    for (const auto& layer : sheet.layers)
        prs_SetBoolByProxy(layer, pk_printable, true);
    std::vector<prs_ObjectProxy> frames;
    for (const auto& reserved : sheet.reservedLayers) {
        prs_SetBoolByProxy(reserved, pk_printable, false);
        // This layout asks for no reserved text, so each reserved layer is given an empty site to
        // serve as its frame.
        frames.push_back(tpl_CreateSite(world.Document(), reserved, prs_ObjectProxy(), -1));
    }
    // Just the first face holds catalogue content, yet the frames of both faces are checked below.
    const auto object = world.AddSite(sheet.layers[0], 1000, 1000);
    prs_SetStringByProxy(object, pk_universe,
                         typ_GUID("8CDB4951-4772-11d2-A9E0-00104B369074").GetString());

    doc_cmdSetupCopyrightForOutput command("Copyright", world.Document(), world.cursor, true,
                                           doc_OutputKind::Print, nullptr, nullptr);
    command.Do();
    bool shown = false;
    prs_GetBoolByProxy(sheet.reservedLayers[0], pk_printable, shown);
    EXPECT_TRUE(shown);
    // The second face's own frame (inside the right margin) is used for the first face too.
    for (const auto& frame : frames) {
        // The left margin of 1000 plays no part: x is 0 + 200, and the width loses just the right
        // margin, 75000 - 3000 - 400 = 71600.
        EXPECT_EQ(world.Long(frame, "xpos"), 200);
        EXPECT_EQ(world.Long(frame, "width"), 72000 - 400);
        EXPECT_EQ(world.Long(frame, "height"), 100000 - 400);
    }
}

} // namespace
