// The selection commands: properties set on what carries them below the selection (or on the
// selected objects themselves), deleting and reselecting, and duplicating with the offset and
// with one new story per duplicated chain.

#include "document/doc/selectioncommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// At file scope, so it is built before the first test runs and outlives the last one.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocSelectionCommands : public ::testing::Test, public CommandFixture {
protected:
    // A group site on the layer holding a site with a title text; answers the group.
    prs_ObjectProxy AddGroupedTitle(prs_ObjectProxy& site, prs_ObjectProxy& text) {
        const auto group = tpl_CreateObject(Document(), guid_PlacementType);
        layer.GetObject()->AddChild(*group.GetObject());
        text = tpl_CreateNamedObject(Document(), "text");
        site = tpl_CreateSite(Document(), group, text, -1);
        return group;
    }
    static typ_String Text(const prs_ObjectProxy& object, std::string_view name) {
        // The preset text makes a failed comparison readable if the lookup leaves the value
        // untouched.
        typ_String value = "(none)";
        xtp_GetStringProperty(object, name, value);
        return value;
    }
};

TEST_F(DocSelectionCommands, PropertiesReachWhatCarriesThemBelowTheSelection) {
    prs_ObjectProxy site, text;
    const auto group = AddGroupedTitle(site, text);
    // The font is read rather than assumed, so the undo check does not depend on the default of a
    // new text.
    const auto font = Text(text, pk_fontname);
    prs_SetLongByProxy(site, pk_xpos, 40);
    view.selection.Select({group});
    const auto fontname = xtp_Property(pk_fontname, xtp_Quantity("Courier New"));
    const auto xpos = xtp_Property(pk_xpos, xtp_Quantity(std::int32_t{7000}));

    // By default each property is looked for separately, from the selected object downwards. The
    // group has no font, so that change reaches the text inside it; the group carries a position
    // itself, so that change stops there.
    doc_cmdSetPropertyForSelection search("Font", Document(), Selection(), cursor, fontname);
    search.AddProperty(xpos);
    search.Do();
    EXPECT_EQ(Text(text, pk_fontname), "Courier New");
    EXPECT_EQ(Long(group, pk_xpos), 7000);
    EXPECT_EQ(Long(site, pk_xpos), 40); // inside the group: passed over
    search.Undo();
    EXPECT_EQ(Text(text, pk_fontname), font);
    EXPECT_EQ(Long(group, pk_xpos), 0);

    // Without the search the selected object itself is the target, and a property it lacks is
    // not added to it.
    doc_cmdSetPropertyForSelection own("Font", Document(), Selection(), cursor, fontname);
    own.AddProperty(xpos);
    // Set before Do, which is where the targets are worked out.
    own.SetSearch(false);
    own.Do();
    // The two properties are judged one by one: the position is set although the font finds no
    // target.
    EXPECT_EQ(Long(group, pk_xpos), 7000);
    EXPECT_FALSE(group.GetObject()->HasProperty(pk_fontname));
    EXPECT_EQ(Text(text, pk_fontname), font);
}

TEST_F(DocSelectionCommands, APropertyNothingCarriesRecordsNothing) {
    const auto site = AddSite(layer, 0, 0);
    view.selection.Select({site});
    // The count is taken after the site is built, so only edits by the command would show.
    const auto edits = EditCount(site);
    doc_cmdSetPropertyForSelection command("Set", Document(), Selection(), cursor,
                                           xtp_Property("nosuchproperty", xtp_Quantity("x")));
    command.Do();
    // A later selection does not widen what was recorded.
    view.selection.Select({AddSite(layer, 0, 0)});
    // Undo and redo both work from the empty record of the first run, although another site is
    // selected by now.
    command.Undo();
    command.Do();
    EXPECT_EQ(EditCount(site), edits);
    EXPECT_FALSE(site.GetObject()->HasProperty("nosuchproperty"));
}

TEST_F(DocSelectionCommands, DeletingTheSelectionAndUndoingReselectsTheObjects) {
    const auto a = AddSite(layer, 0, 0);
    const auto b = AddSite(layer, 0, 0);
    const auto c = AddSite(layer, 0, 0);
    // The selection order {c, a} differs from the layer order on purpose: undo has to restore
    // both, each in its own order.
    view.selection.Select({c, a});
    doc_cmdDeleteObjectsForSelection command("Delete", Document(), cursor, Selection(), &view);
    command.Do();
    EXPECT_EQ(Children(layer), (std::vector{b}));
    EXPECT_TRUE(view.selection.Objects().empty());
    EXPECT_EQ(view.clearings, (std::vector{true}));
    command.Undo();
    EXPECT_EQ(Children(layer), (std::vector{a, b, c}));
    EXPECT_EQ(view.selection.Objects(), (std::vector{c, a}));
    command.Do(); // redo deletes what the first run found, not the selection of the moment
    EXPECT_EQ(Children(layer), (std::vector{b}));
}

TEST_F(DocSelectionCommands, DuplicatesAreOffsetAQuarterInchAndBecomeTheSelection) {
    // The originals sit on the other layer while the copies land on the cursor's layer, so the
    // children of that layer are exactly the copies.
    const auto a = AddSite(otherLayer, 1000, 2000);
    const auto text = tpl_CreateNamedObject(Document(), "text");
    // A position on the content itself, to show that the offset is applied to the site alone; the
    // copied text must still have 10.
    prs_SetLongByProxy(text, pk_xpos, 10);
    const auto b = tpl_CreateSite(Document(), otherLayer, text, -1);
    prs_SetLongByProxy(b, pk_xpos, 3000);
    view.selection.Select({a, b});
    doc_cmdDuplicateObjects command("Duplicate", true, Document(), cursor, Selection(), &view,
                                    guid_LayerType.GetString());
    // The second round checks that redo makes a full set of copies again after undo has removed
    // the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "do" : "redo");
        command.Do();
        const auto copies = Children(layer);
        // An ASSERT, because the lines below index both copies.
        ASSERT_EQ(copies.size(), 2u);
        // The copies come in reverse selection order.
        EXPECT_EQ(Long(copies[0], pk_xpos), 5500);
        // The offset is 2500 units: a goes from (1000, 2000) to (3500, 4500), and b from 3000 to
        // 5500 across.
        EXPECT_EQ(Long(copies[1], pk_xpos), 3500);
        EXPECT_EQ(Long(copies[1], pk_ypos), 4500);
        EXPECT_EQ(Long(ContentOf(copies[0]), pk_xpos), 10);
        EXPECT_NE(copies[1].GetGUID(), a.GetGUID());
        EXPECT_EQ(view.selection.Objects(), copies);
        EXPECT_EQ(Long(a, pk_xpos), 1000);
        command.Undo();
        EXPECT_TRUE(Children(layer).empty());
        EXPECT_EQ(view.selection.Objects(), (std::vector{a, b}));
    }
}

TEST_F(DocSelectionCommands, DuplicatedFramesOfOneChainShareOneNewStory) {
    prs_ObjectProxy story;
    // The first call fills in the story and the second passes it on, so both frames belong to one
    // chain.
    const auto first = AddFrameSite(story, 0);
    const auto second = AddFrameSite(story, 1);
    view.selection.Select({first, second});
    doc_cmdDuplicateObjects command("Duplicate", true, Document(), cursor, Selection(), &view,
                                    guid_LayerType.GetString());
    command.Do();
    const auto stories = Children(m_world.container);
    // The original story and a single new one, not one for each copied frame.
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(stories[0], story);
    const auto copies = view.selection.Objects();
    ASSERT_EQ(copies.size(), 2u);
    // Copies come in reverse selection order, so copies[1] stems from the first frame. The new
    // story must nevertheless link them in chain order, with order numbers 0 and 1 to match.
    EXPECT_EQ(Links(stories[1]), (std::vector{ContentOf(copies[1]), ContentOf(copies[0])}));
    EXPECT_EQ(Short(ContentOf(copies[1]), pk_order_no), 0);
    EXPECT_EQ(Short(ContentOf(copies[0]), pk_order_no), 1);
    EXPECT_EQ(Short(ContentOf(copies[0]), pk_owner_id), 1);
    // The original chain must not pick up the copies or lose its own frames.
    EXPECT_EQ(Links(story), (std::vector{ContentOf(first), ContentOf(second)}));
    EXPECT_EQ(Long(copies[0], pk_xpos), Long(second, pk_xpos) + 2500);
    // Starts as true so that the false checked below can only come from the copy's own property.
    bool canSkew = true;
    prs_GetBoolByProxy(copies[0], pk_canskew, canSkew);
    EXPECT_FALSE(canSkew);

    command.Undo();
    // Undo takes the new story out of the container along with the copied sites.
    EXPECT_EQ(Children(m_world.container), (std::vector{story}));
    EXPECT_EQ(Children(layer), (std::vector{first, second}));
    command.Do();
    // Redo has to build the new story again with both links, so the container is read afresh
    // instead of reusing the earlier list.
    ASSERT_EQ(Children(m_world.container).size(), 2u);
    EXPECT_EQ(Links(Children(m_world.container)[1]).size(), 2u);
}

} // namespace
