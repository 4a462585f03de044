// The delete command puts objects back at their indexes with their GUIDs and stories, and leaves
// the parents' modified counts where they were; copy-compatible-properties by placement kind.

#include "document/doc/deletecommands.h"

#include "document/tests/doc_commandfixture.h"

#include "core/exc/exception.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// Runs the delete and the copy-compatible-properties commands through Do and Undo and compares the
// document before and after. The fixture supplies the document, a layer, a cursor and a view whose
// selection the commands work with. The delete tests look at child order, GUIDs, edit counts and
// the links between text frames and their stories, and at refusals that must leave the layer as it
// was. The copy test goes through pairs of source and target placement values and checks which
// properties reach the selected site.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocDeleteCommands : public ::testing::Test, public CommandFixture {
protected:
    // Only builds the command, with the objects in the order given. The caller runs Do, so a test
    // can place it inside a throw check.
    std::unique_ptr<doc_cmdDeleteObjects> Delete(const std::vector<prs_ObjectProxy>& objects) {
        auto command = std::make_unique<doc_cmdDeleteObjects>("Delete", Document(), cursor,
                                                              Selection(), &view);
        for (const auto& object : objects)
            command->AddObject(object);
        return command;
    }
};

TEST_F(DocDeleteCommands, UndoPutsObjectsBackAtTheirIndexesWithTheirGuids) {
    std::vector<prs_ObjectProxy> sites;
    // Each site gets its own index as its x position, which lets the test recognise it after undo.
    for (int i = 0; i < 5; ++i)
        sites.push_back(AddSite(layer, i, 0));
    // This site is not deleted, so it has to be the selection again after undo.
    view.selection.Select({sites[1]});
    const auto edits = EditCount(layer);
    doc_cmdDeleteObjects command("Delete", Document(), cursor, Selection(), &view);
    // Added out of index order on purpose: 3 cannot go back to its place while the layer holds
    // just two sites. Undo has to arrive at the original order whatever the order of adding.
    for (const auto& object : {sites[3], sites[0], sites[4]})
        command.AddObject(object);

    // The second round shows that Undo leaves the command and the document in a state from which
    // Do works again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "do" : "redo");
        command.Do();
        EXPECT_EQ(Children(layer), (std::vector{sites[1], sites[2]}));
        // The parent is counted as edited once per deleted child, so three deletions add 3, and
        // undo takes the same 3 off.
        EXPECT_EQ(EditCount(layer), edits + 3);
        EXPECT_EQ(Document().FindObjectById(sites[0].GetGUID().GetString()).GetBroker(), nullptr);
        command.Undo();
        EXPECT_EQ(Children(layer), sites);
        EXPECT_EQ(EditCount(layer), edits);
        EXPECT_EQ(Long(Children(layer)[4], pk_xpos), 4);
        EXPECT_EQ(view.selection.Objects(), (std::vector{sites[1]}));
    }
}

TEST_F(DocDeleteCommands, DeletingTheLastFrameTakesTheStoryAlongUntilUndo) {
    // Passed by reference: using one variable for two frames puts both on the same story, so
    // "alone" has one frame and "chained" has two.
    prs_ObjectProxy alone, chained;
    const auto last = AddFrameSite(alone, 0);
    const auto first = AddFrameSite(chained, 0);
    const auto second = AddFrameSite(chained, 1);
    const auto container = m_world.container;
    const auto secondFrame = ContentOf(second);

    auto command = Delete({last, first});
    command->Do();
    EXPECT_EQ(Children(container), (std::vector{chained}));
    // The second frame moves up: with the first one gone its order drops from 1 to 0. Its owner_id
    // is 0 because "chained" is now the one story in the container.
    EXPECT_EQ(Links(chained), (std::vector{secondFrame}));
    EXPECT_EQ(Short(secondFrame, pk_order_no), 0);
    EXPECT_EQ(Short(secondFrame, pk_owner_id), 0);
    // The view is told about the story that went, not about the one that still has a frame.
    EXPECT_EQ(view.removed, (std::vector{alone}));

    command->Undo();
    const auto stories = Children(container);
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(Children(layer), (std::vector{last, first, second}));
    // The order of the two stories after undo is left open, so the restored one is found as the
    // one that is not "chained".
    const auto restoredAlone = stories[0] == chained ? stories[1] : stories[0];
    EXPECT_EQ(restoredAlone.GetGUID(), alone.GetGUID());
    EXPECT_EQ(Links(restoredAlone), (std::vector{ContentOf(last)}));
    EXPECT_EQ(Links(chained), (std::vector{ContentOf(first), secondFrame}));
    EXPECT_EQ(Short(ContentOf(first), pk_order_no), 0);
    EXPECT_EQ(Short(secondFrame, pk_order_no), 1);
}

TEST_F(DocDeleteCommands, RefusesBeforeChangingAnything) {
    const auto kept = AddSite(layer, 0, 0);
    // Created without a parent, so there is no place to take it from. It comes second in the list,
    // which means the check has to run over all objects before the first is removed.
    const auto orphan = Document().CreateObject(guid_ItemType);
    auto command = Delete({kept, orphan});
    EXPECT_THROW(command->Do(), exc_Exception);
    EXPECT_EQ(Children(layer), (std::vector{kept}));

    // Acts on a shared instance, so it comes after the check that does not depend on it.
    aim_addin::Instance().Reset(); // no filter makes scratch documents
    auto withoutScratch = Delete({kept});
    EXPECT_THROW(withoutScratch->Do(), exc_Exception);
    EXPECT_EQ(Children(layer), (std::vector{kept}));
}

// --- copy compatible properties ---

xtp_PropertyGroup SourceGroup(std::int16_t placement) {
    // Stands in for the properties of a copied object. Its position and size differ from the
    // target's 1, 2, 1000 and 2000, so a value that was carried over can be told from one that was
    // kept.
    xtp_PropertyGroup group;
    const auto add = [&](const typ_String& name, xtp_Quantity value) {
        group.AddProperty(xtp_Property(name, std::move(value)));
    };
    add(pk_placementtype, xtp_Quantity(placement));
    add(pk_xpos, xtp_Quantity(std::int32_t{10000}));
    add(pk_ypos, xtp_Quantity(std::int32_t{20000}));
    add(pk_width, xtp_Quantity(std::int32_t{3000}));
    add(pk_height, xtp_Quantity(std::int32_t{4000}));
    add(pk_rotationangle, xtp_Quantity(0.5f));
    add(pk_skewangle, xtp_Quantity(0.25f));
    return group;
}

TEST_F(DocDeleteCommands, CompatiblePropertiesFollowThePlacementKinds) {
    struct Case {
        const char* name;
        std::uint16_t source;
        std::uint16_t target;
        bool canSkew;
        std::int32_t x, y, width, height;
        std::uint16_t placement;
        float skew;
    };
    // Arc to rectangle treats the height as the radius around the position: 10000 - 4000 is 6000,
    // 20000 - 4000 is 16000, and the sides are 2 x 4000. For 0x9000 the target keeps its own high
    // bits and takes the low ones of the source, giving 0x9001. The skew arrives between two
    // rectangles if the target can skew, and between two arcs even if it cannot.
    const Case cases[] = {
        {"rectangle to rectangle", 0x8000, 0x8000, true, 10000, 20000, 3000, 4000, 0x8000, 0.25f},
        {"to a group keeps its size", 0x8000, 0xC000, false, 10000, 20000, 1000, 2000, 0xC000, 0},
        {"arc to arc", 0x8001, 0x8002, false, 10000, 20000, 3000, 4000, 0x8001, 0.25f},
        {"rectangle to arc", 0x8000, 0x8001, false, 10000, 20000, 3000, 4000, 0x8000, 0},
        {"arc to rectangle: the square around it", 0x8001, 0x8000, true, 6000, 16000, 8000, 8000,
         0x8000, 0},
        {"arc to an arc-sized rectangle", 0x8001, 0x9000, false, 10000, 20000, 3000, 4000, 0x9001,
         0.25f},
        {"unplaced kinds: rotation only", 0x8005, 0x8000, true, 1, 2, 1000, 2000, 0x8000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto site = AddSite(layer, 1, 2);
        // These values do not fit a positive short: 0x8000 is stored as -32768. The expectations
        // cast back to unsigned before they compare.
        prs_SetShortByProxy(site, pk_placementtype, static_cast<std::int16_t>(c.target));
        prs_SetBoolByProxy(site, pk_canskew, c.canSkew);
        // The command takes its targets from the selection, so the site is selected before the
        // command is built.
        view.selection.Select({site});
        doc_cmdCopyCompatibleProperties command(Document(), Selection(),
                                                SourceGroup(static_cast<std::int16_t>(c.source)));
        command.Do();
        EXPECT_EQ(Long(site, pk_xpos), c.x);
        EXPECT_EQ(Long(site, pk_ypos), c.y);
        EXPECT_EQ(Long(site, pk_width), c.width);
        EXPECT_EQ(Long(site, pk_height), c.height);
        EXPECT_EQ(static_cast<std::uint16_t>(Short(site, pk_placementtype)), c.placement);
        // The skew starts at -1, so an expected 0 has to come from the site.
        float rotation = 0, skew = -1;
        prs_GetFloatByProxy(site, pk_rotationangle, rotation);
        prs_GetFloatByProxy(site, pk_skewangle, skew);
        EXPECT_FLOAT_EQ(rotation, 0.5f);
        EXPECT_FLOAT_EQ(skew, c.skew);
        // All the properties of a site are written in one edit, however many are copied, and undo
        // brings the count back to 0.
        EXPECT_EQ(EditCount(site), 1);

        command.Undo();
        EXPECT_EQ(Long(site, pk_xpos), 1);
        EXPECT_EQ(Long(site, pk_width), 1000);
        EXPECT_EQ(static_cast<std::uint16_t>(Short(site, pk_placementtype)), c.target);
        prs_GetFloatByProxy(site, pk_rotationangle, rotation);
        EXPECT_FLOAT_EQ(rotation, 0);
        EXPECT_EQ(EditCount(site), 0);
    }
}

} // namespace
