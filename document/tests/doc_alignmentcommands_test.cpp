// The alignment, justification, tab-stop and original-size commands: the values each works out,
// the objects it reaches and what undo restores.

#include "document/doc/alignmentcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocAlignmentCommands : public ::testing::Test, public CommandFixture {
protected:
    // Gives the object the property, whether or not it carries it already.
    static void Put(const prs_ObjectProxy& object, const xtp_Property& property) {
        // Removing first replaces the whole property, so the stored quantity takes the type given
        // here even if the object already held one of another type.
        auto& group = object.GetObject()->GetPropertyGroup();
        group.RemoveProperty(property.GetName());
        group.AddProperty(property);
    }
    // A title carrying the four text-position properties, each -1.
    prs_ObjectProxy AddPositionedTitle() {
        // No justification code writes -1; the values the command sets run from 0 to 3. A property
        // still at -1 was therefore left alone.
        const auto title = Document().CreateObject(guid_TextType);
        for (const auto* key : {&pk_horizontalalignment, &pk_horizontaljustified,
                                &pk_verticalalignment, &pk_verticaljustified})
            Put(title, xtp_Property(*key, xtp_Quantity(std::int16_t{-1})));
        return title;
    }
    // A site of a graphic with the pixel size and resolution.
    prs_ObjectProxy AddGraphicSite(std::int32_t subtype, std::int16_t resolution) {
        const auto graphic = Document().CreateObject(guid_GraphicType);
        Put(graphic, xtp_Property(pk_subtype, xtp_Quantity(subtype)));
        Put(graphic, xtp_Property(pk_originalwidth, xtp_Quantity(std::int32_t{1200})));
        Put(graphic, xtp_Property(pk_originalheight, xtp_Quantity(std::int32_t{900})));
        Put(graphic, xtp_Property(pk_resolution, xtp_Quantity(resolution)));
        const auto site = tpl_CreateSite(Document(), layer, graphic, -1);
        // Unlike the size worked out in the test, so a resized site and an untouched one cannot be
        // confused.
        prs_SetLongByProxy(site, pk_width, 3000);
        prs_SetLongByProxy(site, pk_height, 4000);
        return site;
    }
};

TEST_F(DocAlignmentCommands, AligningGivesEverySelectedObjectTheFirstOnesCentreLine) {
    const auto first = AddSite(layer, 40, 100);
    // The odd size leaves half a unit to lose: the first centre is 100 + 25.5 = 125.5, less half
    // of 30 gives 110.5, and the second object lands on 110. Across, 40 + 25.5 - 15 = 50.5 becomes
    // 50.
    prs_SetLongByProxy(first, pk_height, 51);
    prs_SetLongByProxy(first, pk_width, 51);
    const auto second = AddSite(layer, 7, 3);
    prs_SetLongByProxy(second, pk_height, 30);
    prs_SetLongByProxy(second, pk_width, 30);
    view.selection.Select({first, second});

    doc_cmdAlignObject across("Align", Document(), cursor, Selection(),
                              doc_AlignMode::Horizontally);
    across.Do();
    EXPECT_EQ(Long(first, pk_ypos), 100);
    EXPECT_EQ(Long(second, pk_ypos), 110);
    EXPECT_EQ(Long(second, pk_xpos), 7);
    // Taken back first, so the vertical run starts from the old ypos of 3 and can show that it
    // leaves it there.
    across.Undo();
    EXPECT_EQ(Long(second, pk_ypos), 3);

    doc_cmdAlignObject down("Align", Document(), cursor, Selection(), doc_AlignMode::Vertically);
    down.Do();
    EXPECT_EQ(Long(second, pk_xpos), 50);
    EXPECT_EQ(Long(second, pk_ypos), 3);

    // With nothing selected there is no first object to take the centre line from, and the command
    // must do nothing instead of failing.
    view.selection.Select({});
    doc_cmdAlignObject nothing("Align", Document(), cursor, Selection(),
                               doc_AlignMode::Horizontally);
    EXPECT_NO_THROW(nothing.Do());
}

TEST_F(DocAlignmentCommands, EachJustificationCodeSetsItsTwoProperties) {
    struct Case {
        std::int32_t code;
        std::int16_t horizontal, horizontalJustified, vertical, verticalJustified;
    };
    // Codes 0 to 2 write horizontal alignment 1 to 3 and zero its justified property; 3 and 4 zero
    // the alignment and write justified 1 and 2. Codes 5 to 7 and 8 do the same vertically, with
    // one justified value. For 9 and -1 all four stay at -1.
    constexpr Case cases[] = {
        {0, 1, 0, -1, -1}, {1, 2, 0, -1, -1},   {2, 3, 0, -1, -1},    {3, 0, 1, -1, -1},
        {4, 0, 2, -1, -1}, {5, -1, -1, 1, 0},   {6, -1, -1, 2, 0},    {7, -1, -1, 3, 0},
        {8, -1, -1, 0, 1}, {9, -1, -1, -1, -1}, {-1, -1, -1, -1, -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.code);
        // A new title for each code, so no value from an earlier row can pass for this one's
        // result.
        const auto title = AddPositionedTitle();
        const auto site = tpl_CreateSite(Document(), layer, title, -1);
        view.selection.Select({site});
        doc_cmdSetJustify command("Justify", Document(), cursor, Selection(),
                                  static_cast<doc_Justification>(each.code));
        command.Do();
        EXPECT_EQ(Short(title, pk_horizontalalignment), each.horizontal);
        EXPECT_EQ(Short(title, pk_horizontaljustified), each.horizontalJustified);
        EXPECT_EQ(Short(title, pk_verticalalignment), each.vertical);
        EXPECT_EQ(Short(title, pk_verticaljustified), each.verticalJustified);
        command.Undo();
        for (const auto* key : {&pk_horizontalalignment, &pk_horizontaljustified,
                                &pk_verticalalignment, &pk_verticaljustified})
            EXPECT_EQ(Short(title, *key), -1);
    }
}

TEST_F(DocAlignmentCommands, TabStopsReachEveryStoryOfTheProject) {
    prs_ObjectProxy firstStory;
    prs_ObjectProxy secondStory;
    const auto site = AddFrameSite(firstStory, 0);
    AddFrameSite(secondStory, 0);
    const auto container = Document().GetPublishingContainer();
    // Starting from 100 makes both the change to 2500 and the undo visible on each object.
    for (const auto& each : {container, firstStory, secondStory})
        prs_SetLongByProxy(each, pk_tab_repeat, 100);
    // One frame is selected, yet the container and the story of the other frame must change too.
    view.selection.Select({site});

    doc_cmdSetTabStops command("Tab Stops", &view, Document(), Selection(), cursor, 2500,
                               typ_ULongList{1000, 3000});
    command.Do();
    for (const auto& each : {container, firstStory, secondStory}) {
        EXPECT_EQ(Long(each, pk_tab_repeat), 2500);
        xtp_Property list;
        ASSERT_TRUE(each.GetObject()->GetProperty(pk_tab_list, list));
        EXPECT_EQ(list.GetQuantity(), xtp_Quantity(typ_ULongList{1000, 3000}));
    }
    command.Undo();
    for (const auto& each : {container, firstStory, secondStory})
        EXPECT_EQ(Long(each, pk_tab_repeat), 100);
}

TEST_F(DocAlignmentCommands, OriginalSizeSizesRasterGraphicsByTheirResolutionOnly) {
    // With 10000 units, 1200 pixels at resolution 200 give 1200 / 200 * 10000 = 60000, and 900
    // pixels give 45000.
    prs_SetShortByProxy(Document().GetSettingsObject(), pk_documentunits, 10000);
    const auto photo = AddGraphicSite(4, 200);
    // Subtype 7 is not treated as raster, so its resolution of 200 is not used.
    const auto vector = AddGraphicSite(7, 200);
    // A resolution of 0 cannot be divided by, so this site keeps its size although its subtype is
    // the raster one.
    const auto noResolution = AddGraphicSite(4, 0);
    view.selection.Select({photo, vector, noResolution});
    doc_cmdMakeOriginalSize command("Make Original Size", Document(), cursor, Selection());
    command.Do();
    EXPECT_EQ(Long(photo, pk_width), 60000);
    EXPECT_EQ(Long(photo, pk_height), 45000);
    for (const auto& unchanged : {vector, noResolution}) {
        EXPECT_EQ(Long(unchanged, pk_width), 3000);
        EXPECT_EQ(Long(unchanged, pk_height), 4000);
    }
    command.Undo();
    EXPECT_EQ(Long(photo, pk_width), 3000);
    EXPECT_EQ(Long(photo, pk_height), 4000);
}

} // namespace
