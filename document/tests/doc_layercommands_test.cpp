// The layer commands: moving a layer in the page's order and back, the flag toggles and when
// they clear the selection, the switch of the selection's layer scope and show-all by kind.

#include "document/doc/layercommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

// Works on a page with three layers: layer and otherLayer come from the base fixture, and third is
// added here. As children of the page they have the indexes 0, 1 and 2, which the commands use to
// name a layer.
class DocLayerCommands : public ::testing::Test, public doc_test::CommandFixture {
protected:
    DocLayerCommands() {
        third = tpl_Templates::AddLayer(Document(), Page());
        // Unlocks the new layer explicitly, so its lock state doesn't depend on what the template
        // gives it.
        prs_SetBoolByProxy(third, pk_locked, false);
    }
    // The layers hang from the first face, so its child list is the layer order under test.
    prs_ObjectProxy Page() { return m_page.faces[0]; }

    prs_ObjectProxy third;
};

TEST_F(DocLayerCommands, MovingALayerReordersThePageAndUndoMovesItBack) {
    struct Case {
        std::int16_t source;
        std::int16_t target;
        std::vector<int> order; // indexes into A, B, C
    };
    // The target is the layer's index after the move. Taking A out of A, B, C and putting it at 2
    // gives B, C, A; moving C to 0 gives C, A, B. A move from 1 to 1 must leave the order as it is
    // and still undo properly.
    const std::array<Case, 3> cases{{{0, 2, {1, 2, 0}}, {2, 0, {2, 0, 1}}, {1, 1, {0, 1, 2}}}};
    const std::vector<prs_ObjectProxy> abc{layer, otherLayer, third};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.target);
        std::vector<prs_ObjectProxy> expected;
        for (int i : c.order)
            expected.push_back(abc[static_cast<std::size_t>(i)]);
        doc_cmdMoveLayer command("Move", c.source, c.target, Document(), cursor, Selection());
        command.Do();
        EXPECT_EQ(Children(Page()), expected);
        command.Undo();
        EXPECT_EQ(Children(Page()), abc);
        // A second round shows that undo leaves the command ready to run again with the same
        // result.
        command.Do();
        EXPECT_EQ(Children(Page()), expected);
        command.Undo();
        // Do and Undo must balance the page's edit count. The page is shared by the three cases,
        // so a leftover from one would also show in the next.
        EXPECT_EQ(EditCount(Page()), 0);
    }
}

TEST_F(DocLayerCommands, HidingOrLockingClearsTheSelectionShowingUnlockingAndPrintingDoNot) {
    const auto site = AddSite(layer, 0, 0);
    struct Case {
        const char* name;
        doc_LayerProperty property;
        bool before;
        bool clears;
    };
    // Each flag is toggled in both directions. Only turning visible off or locked on clears the
    // selection, since those make objects unavailable for editing; printing has no bearing on
    // that.
    const std::array<Case, 6> cases{{
        {"hide", doc_LayerProperty::Visible, true, true},
        {"show", doc_LayerProperty::Visible, false, false},
        {"lock", doc_LayerProperty::Locked, false, true},
        {"unlock", doc_LayerProperty::Locked, true, false},
        {"printable off", doc_LayerProperty::Printable, true, false},
        {"printable on", doc_LayerProperty::Printable, false, false},
    }};
    // Indexed by the numeric value of doc_LayerProperty, so the order must match the enum:
    // printable, locked, visible. Reordering either one alone would make the test set and read the
    // wrong flag.
    const std::array<const typ_String*, 3> keys{&pk_printable, &pk_locked, &pk_visible};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& key = *keys[static_cast<std::size_t>(c.property)];
        prs_SetBoolByProxy(otherLayer, key, c.before);
        // The selected site is on layer, but the command toggles index 1, which is otherLayer. The
        // selection is thus cleared even though its object isn't on the layer that changed. It is
        // selected anew for every case because an earlier one may have cleared it.
        view.selection.Select({site});
        doc_cmdToggleLayerProperty command("Toggle", Document(), Selection(), cursor, 1,
                                           c.property);
        command.Do();
        // Starts at the old value, so a read that changes nothing fails the check for the toggled
        // one.
        bool value = c.before;
        prs_GetBoolByProxy(otherLayer, key, value);
        EXPECT_EQ(value, !c.before);
        EXPECT_EQ(view.selection.Objects().empty(), c.clears);
        command.Undo();
        prs_GetBoolByProxy(otherLayer, key, value);
        EXPECT_EQ(value, c.before);
    }
}

TEST_F(DocLayerCommands, EditAllLayersSwitchesTheScopeAndClearsOnlyForTheCurrentLayer) {
    const auto site = AddSite(layer, 0, 0);
    // Begins with the page as scope, so the first toggle narrows it to the current layer. That may
    // leave selected objects out of reach, hence the clearing.
    view.selection.SetTypeGuid(guid_PageType);
    view.selection.Select({site});
    doc_cmdToggleEditAllLayers toLayer("Toggle Edit All Layers", Selection());
    toLayer.Do();
    EXPECT_EQ(Selection().GetTypeGuid(), guid_LayerType);
    EXPECT_TRUE(view.selection.Objects().empty());

    // The first toggle emptied the selection, so it is filled again to show that widening the
    // scope to the page keeps it.
    view.selection.Select({site});
    doc_cmdToggleEditAllLayers toPage("Toggle Edit All Layers", Selection());
    toPage.Do();
    EXPECT_EQ(Selection().GetTypeGuid(), guid_PageType);
    EXPECT_EQ(view.selection.Objects(), std::vector{site});
    toPage.Undo();
    EXPECT_EQ(Selection().GetTypeGuid(), guid_LayerType);
}

TEST_F(DocLayerCommands, ShowAllShowsOnlyTheKindAskedForAndUndoHidesThemAgain) {
    // Makes a site on otherLayer whose content is a graphic of the given type; below, type 1
    // counts as a picture and type 4 as a shape.
    auto graphicSite = [&](std::int16_t graphicType) {
        const auto graphic = Document().CreateObject(guid_GraphicType);
        prs_SetShortByProxy(graphic, pk_graphictype, graphicType);
        return tpl_CreateSite(Document(), otherLayer, graphic, -1);
    };
    const auto picture = graphicSite(1);
    const auto shape = graphicSite(4);
    const auto text =
        tpl_CreateSite(Document(), third, Document().CreateObject(guid_PubFrameType), -1);
    // This site is visible from the start. It guards against an undo that hides everything instead
    // of just what the command showed.
    const auto shown = AddSite(layer, 0, 0);
    const std::vector<prs_ObjectProxy> all{picture, shape, text, shown};
    struct Case {
        const char* name;
        doc_ShowAllMode mode;
        std::vector<prs_ObjectProxy> showsUp;
    };
    // No site here holds a line, so that mode must change nothing. The last mode reaches hidden
    // sites on both otherLayer and third.
    const std::vector<Case> cases{
        {"graphics", doc_ShowAllMode::Graphics, {picture}},
        {"shapes", doc_ShowAllMode::Shapes, {shape}},
        {"text", doc_ShowAllMode::TextFrames, {text}},
        {"lines", doc_ShowAllMode::Lines, {}},
        {"all", doc_ShowAllMode::All, {picture, shape, text}},
    };
    auto visible = [](const prs_ObjectProxy& object) {
        bool value = false;
        prs_GetBoolByProxy(object, pk_visible, value);
        return value;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the starting state for each case: everything hidden except the site that is
        // visible from the start.
        for (const auto& each : all)
            prs_SetBoolByProxy(each, pk_visible, each == shown);
        doc_cmdShowAll command("Show All", Document(), cursor, Selection(), c.mode);
        command.Do();
        for (const auto& each : all) {
            const bool expected =
                each == shown || std::ranges::find(c.showsUp, each) != c.showsUp.end();
            EXPECT_EQ(visible(each), expected);
        }
        command.Undo();
        for (const auto& each : all)
            EXPECT_EQ(visible(each), each == shown);
    }
}

} // namespace
