// The graphic, title and double-arc title insertion commands: the kind of site, its placement
// bits and skewing, the shape of the two arcs, and a graphic the repository does not hold.

#include "document/doc/insertcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

// Lets the tests shape sites of a chosen size.
class ArcText : public doc_cmdInsertDoubleArcText {
public:
    using doc_cmdInsertDoubleArcText::doc_cmdInsertDoubleArcText;
    using doc_cmdInsertDoubleArcText::SetupSite;
};

// Adds a graphics repository to the command fixture, along with readers for what a command has
// inserted. Inserted sites are checked through the command's own list and through the layer's
// children, so both views of the result must agree.
class DocInsertCommands : public ::testing::Test, public CommandFixture {
protected:
    // The bases are constructed before the members, so m_resources already exists when the
    // repository is built on it.
    DocInsertCommands() : repository(m_resources) {}

    // Copies the command's list into a vector in list order, which lets tests index it; the
    // double-arc test depends on this order to tell its two sites apart.
    std::vector<prs_ObjectProxy> Inserted(doc_cmdInsertObjects& command) {
        std::vector<prs_ObjectProxy> sites;
        for (auto list = command.GetInserted().GetIterator(); !list.IsDone(); list.Next())
            sites.push_back(list.GetCurrent());
        return sites;
    }
    static bool Bool(const prs_ObjectProxy& object, std::string_view name) {
        bool value = false;
        prs_GetBoolByProxy(object, name, value);
        return value;
    }
    static typ_String String(const prs_ObjectProxy& object, std::string_view name) {
        typ_String value;
        xtp_GetStringProperty(object, name, value);
        return value;
    }

    flt_test::TestRepository repository;
    // The commands take the type of container they insert into as a GUID string. With the layer
    // type, the sites end up on the fixture's current layer.
    const typ_String layerType = guid_LayerType.GetString();
};

TEST_F(DocInsertCommands, GraphicSitesTakeTheirKindAndPlacementFromTheContent) {
    struct Case {
        const char* name;
        std::int32_t subtype;
        bool frame;
        const typ_GUID* site;
        std::uint16_t placement;
        bool canSkew;
    };
    // Subtype 4 gets its own site type and may not skew. The last two cases share subtype 7 and
    // differ only in the frame flag, which changes the placement bits from 0xB000 to 0xC000 and
    // turns skewing off.
    const Case cases[] = {
        {"raster image", 4, false, &guid_RasterPlacementType, 0xA000, false},
        {"imported graphic", 7, false, &guid_ItemType, 0xB000, true},
        {"framed", 7, true, &guid_ItemType, 0xC000, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The pointer difference is the case's index, 0 to 2, and fills the last digit of the
        // GUID. That gives each case its own graphic, and works for at most ten cases because only
        // one digit is left open.
        const typ_GUID id("5a1e0000-0000-4000-8000-00000000000" + std::to_string(&each - cases));
        auto graphic = repository.Add(id, "clip");
        // The subtype is set on the repository's graphic before the command runs, since the
        // command finds the graphic by its id and picks the kind of site from it.
        prs_SetLong(*graphic, pk_subtype, each.subtype);
        doc_cmdInsertGraphic command("Insert Graphic", true, Document(), cursor, Selection(), &view,
                                     layerType, std::nullopt, id.GetString(), "Fish",
                                     std::int16_t{3}, each.frame);
        command.Do();
        const auto sites = Inserted(command);
        // Stops the test here if the count is wrong, because the following lines index sites[0].
        ASSERT_EQ(sites.size(), 1u);
        EXPECT_EQ(sites[0].GetObject()->GetTypeID(), *each.site);
        // The property is a signed 16-bit value and these patterns have the top bit set, so 0xA000
        // reads back as -24576. The cast makes it comparable with the unsigned constant.
        EXPECT_EQ(static_cast<std::uint16_t>(Short(sites[0], pk_placementtype)), each.placement);
        EXPECT_EQ(Bool(sites[0], pk_canskew), each.canSkew);
        const auto content = ContentOf(sites[0]);
        // The content keeps the GUID of the repository's graphic, while its graphicname comes from
        // the command's argument.
        EXPECT_EQ(content.GetGUID(), id);
        EXPECT_EQ(String(content, pk_graphicname), typ_String("Fish"));
        EXPECT_EQ(Children(layer).back(), sites[0]);
        // Besides testing undo, this leaves the layer empty for the next case.
        command.Undo();
        EXPECT_TRUE(Children(layer).empty());
    }
}

TEST_F(DocInsertCommands, AGraphicTheRepositoryDoesNotHoldInsertsNothing) {
    // No graphic with this id was added to the repository. The command must take the failed lookup
    // quietly: no exception, and no site without content left on the layer.
    doc_cmdInsertGraphic command("Insert Graphic", true, Document(), cursor, Selection(), &view,
                                 layerType, std::nullopt,
                                 typ_GUID("5a1e0000-0000-4000-8000-0000000000ff").GetString(),
                                 "None", std::int16_t{0}, false);
    EXPECT_NO_THROW(command.Do());
    EXPECT_TRUE(Children(layer).empty());
}

TEST_F(DocInsertCommands, ATitleSiteMaySkewAndCarriesTheTitleBits) {
    doc_cmdInsertText command("Insert Title", true, Document(), cursor, Selection(), &view,
                              layerType, std::nullopt, "Hello", "Serif", true, std::int16_t{36});
    command.Do();
    const auto sites = Inserted(command);
    ASSERT_EQ(sites.size(), 1u);
    // These are the bits of a skewable imported graphic, 0xB000, with 0x0800 added.
    EXPECT_EQ(static_cast<std::uint16_t>(Short(sites[0], pk_placementtype)), 0xB800);
    EXPECT_TRUE(Bool(sites[0], pk_canskew));
    const auto title = ContentOf(sites[0]);
    EXPECT_EQ(title.GetObject()->GetTypeID(), guid_TextType);
    EXPECT_EQ(String(title, pk_text), typ_String("Hello"));
    EXPECT_EQ(String(title, pk_fontname), typ_String("Serif"));
    EXPECT_TRUE(Bool(title, pk_fitlettertoframe));
    EXPECT_EQ(Short(title, pk_pointsize), 36);
    // The new site becomes the whole selection, so a following command acts on the title.
    EXPECT_EQ(view.selection.Objects(), sites);
}

TEST_F(DocInsertCommands, ADropPointPlacesOnlyWhileTheViewIsLaidOut) {
    // Runs a fresh command per call and returns where its site ended up. Nothing is undone, so
    // earlier titles stay on the layer while later ones are placed.
    const auto inserted = [&](std::optional<Point2<float>> point) {
        doc_cmdInsertText command("Insert Title", true, Document(), cursor, Selection(), &view,
                                  layerType, point, "Hello", "Serif", false, std::int16_t{36});
        command.Do();
        // An ASSERT macro can't be used in a lambda that returns a value. Instead, at() throws if
        // nothing was inserted, which fails the test without reading past the end.
        const auto site = Inserted(command).at(0);
        return Point2<std::int32_t>{Long(site, pk_xpos), Long(site, pk_ypos)};
    };
    const auto made = inserted(std::nullopt);
    // The view has no matrix yet, so the point can't be converted to page units and is ignored:
    // the title goes where it would have gone without one.
    EXPECT_EQ(inserted(Point2<float>{5000.0f, 7000.0f}), made);

    view.matrix = std::make_unique<mat_Matrix2d>();
    view.matrix->SetIdentity();
    // With an identity matrix the same point can be converted, and now it decides the position.
    EXPECT_NE(inserted(Point2<float>{5000.0f, 7000.0f}), made);
}

TEST_F(DocInsertCommands, DoubleArcTitlesAreTwoArcsOfTheSameText) {
    ArcText command("Insert Title", true, Document(), cursor, Selection(), &view, layerType,
                    std::nullopt, "Round", "Serif", false, std::int16_t{24});
    command.Do();
    const auto sites = Inserted(command);
    ASSERT_EQ(sites.size(), 2u);
    // The low four bits tell the arcs apart, 1 for the first and 2 for the second; the text and
    // the skew are the same for both.
    EXPECT_EQ(Short(sites[0], pk_placementtype) & 0x000F, 1);
    EXPECT_EQ(Short(sites[1], pk_placementtype) & 0x000F, 2);
    for (const auto& site : sites) {
        // Only the three bits shared with a plain title are tested (0xB800 & 0x3800 is 0x3800),
        // since the low bits differ between the arcs.
        EXPECT_EQ(Short(site, pk_placementtype) & 0x3800, 0x3800);
        EXPECT_TRUE(Bool(site, pk_canskew));
        float skew = 0.0f;
        prs_GetFloatByProxy(site, pk_skewangle, skew);
        // The skew angle is stored in radians: 172 degrees is about 3.002.
        EXPECT_FLOAT_EQ(skew, 172.0f * std::numbers::pi_v<float> / 180.0f);
        EXPECT_EQ(String(ContentOf(site), pk_text), typ_String("Round"));
        EXPECT_EQ(Short(ContentOf(site), pk_pointsize), 24);
    }

    struct Case {
        std::int32_t width, height, arcHeight, arcWidth;
    };
    // The arc's width is a quarter of its height with the fraction dropped: 1000 / 4 = 250 and
    // 2769 / 4 = 692.25, stored as 692. An empty site must stay empty.
    constexpr Case cases[] = {{6000, 4000, 1000, 250}, {6000, 2000, 2769, 692}, {0, 0, 0, 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.width << " x " << each.height);
        // SetupSite reads the site's size and then overwrites it, so each case needs a new site.
        // It runs here without content, as the shape depends on the size alone.
        const auto site = AddSite(layer, 0, 0);
        prs_SetLongByProxy(site, pk_width, each.width);
        prs_SetLongByProxy(site, pk_height, each.height);
        command.SetupSite(site, prs_ObjectProxy(), 0);
        EXPECT_EQ(Long(site, pk_height), each.arcHeight);
        EXPECT_EQ(Long(site, pk_width), each.arcWidth);
    }
}

} // namespace
