// The title text, centre, maximise and strata commands: what each writes, what undo restores and
// which objects each leaves alone.

#include "core/aim/seam.h"
#include "document/doc/titlecommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// The tests put sites on the fixture's layer, select them through the view, build a command from
// Selection(), run Do and read the properties back through proxies, mostly followed by an Undo
// that must bring the old values back. The selection is set before the command is constructed,
// because Selection() is passed to its constructor. The text and strata tests also select a
// graphic that must stay as it is.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocTitleCommands : public ::testing::Test, public CommandFixture {
protected:
    // A page of 75000 by 100000 has its centre at 37500, 50000, from which the centring tests
    // derive their positions, and it gives the maximise test its target size.
    DocTitleCommands() {
        page = cursor.GetCurrent(guid_PageType);
        prs_SetLongByProxy(page, pk_width, 75000);
        prs_SetLongByProxy(page, pk_height, 100000);
    }
    // Returns the site, not the title inside it; the text is on the title, so tests go through
    // ContentOf to read it.
    prs_ObjectProxy AddTitleSite(const char* text) {
        const auto title = Document().CreateObject(guid_TextType);
        prs_SetStringByProxy(title, pk_text, typ_String(text));
        return tpl_CreateSite(Document(), layer, title, -1);
    }
    static typ_String Text(const prs_ObjectProxy& object) {
        typ_String text;
        xtp_GetStringProperty(object, pk_text, text);
        return text;
    }

    prs_ObjectProxy page;
};

TEST_F(DocTitleCommands, CentringMovesTheCentreOfTheBoundsToThePageCentre) {
    struct Case {
        doc_CenterMode mode;
        std::int32_t x;
        std::int32_t y;
    };
    // The site is 1000 wide and 500 high, so its centre lies 500, 250 from its corner: x becomes
    // 37500 - 500 = 37000 and y 50000 - 250 = 49750. A mode that works on one axis leaves the
    // other at 200 or 300.
    constexpr Case cases[] = {{doc_CenterMode::Both, 37000, 49750},
                              {doc_CenterMode::Horizontally, 37000, 300},
                              {doc_CenterMode::Vertically, 200, 49750}};
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.mode));
        const auto site = AddSite(layer, 200, 300);
        prs_SetLongByProxy(site, pk_height, 500);
        view.selection.Select({site});
        doc_cmdObjectCenter command("Center", Document(), cursor, Selection(), &view, each.mode);
        command.Do();
        EXPECT_EQ(Long(site, pk_xpos), each.x);
        EXPECT_EQ(Long(site, pk_ypos), each.y);
        command.Undo();
        EXPECT_EQ(Long(site, pk_xpos), 200);
        EXPECT_EQ(Long(site, pk_ypos), 300);
    }
}

TEST_F(DocTitleCommands, CentringUsesThePlacedBoundsAndNeedsASelectionAndAView) {
    const auto site = AddSite(layer, 0, 0);
    prs_SetLongByProxy(site, pk_height, 500);
    // A placement whose outline reaches 1000 further right than the rectangle.
    {
        // The replaced bounds action widens the box from 1000 to 3000, so its centre lies 1500
        // from the left and x becomes 37500 - 1500 = 36000 instead of 37000. The enclosing braces
        // end the guard's life before the later commands run.
        const aim_SeamGuard bounds(doc_SetPlacementBoundsAction,
                                   [](vcw_ViewContext&, const prs_ObjectProxy& object) {
                                       auto box = doc_GetObjectBounds(object);
                                       box.right += 2000;
                                       return box;
                                   });
        view.selection.Select({site});
        doc_cmdObjectCenter placed("Center", Document(), cursor, Selection(), &view,
                                   doc_CenterMode::Horizontally);
        placed.Do();
        EXPECT_EQ(Long(site, pk_xpos), 36000);
    }

    // Mode Both would give 37000 again from the plain bounds, so an x still at 36000 shows that a
    // null view makes Do leave the site where it is.
    doc_cmdObjectCenter noView("Center", Document(), cursor, Selection(), nullptr,
                               doc_CenterMode::Both);
    noView.Do();
    EXPECT_EQ(Long(site, pk_xpos), 36000);
    view.selection.Select({});
    doc_cmdObjectCenter nothing("Center", Document(), cursor, Selection(), &view,
                                doc_CenterMode::Both);
    EXPECT_NO_THROW(nothing.Do());
    EXPECT_NO_THROW(nothing.Undo());
}

TEST_F(DocTitleCommands, MaximisingFillsThePageUnrotatedWithPlacementKindZero) {
    const auto site = AddSite(layer, 500, 700);
    prs_SetFloatByProxy(site, pk_rotationangle, 0.5f);
    prs_SetFloatByProxy(site, pk_skewangle, 0.25f);
    // The low digit 3 must become 0 while the 0x3800 bits stay, so the command may not simply
    // store zero.
    prs_SetShortByProxy(site, pk_placementtype, std::int16_t{0x3803});
    view.selection.Select({site});
    doc_cmdObjectMaximize command("Maximize", Document(), Selection(), cursor);
    command.Do();
    EXPECT_EQ(Long(site, pk_xpos), 0);
    EXPECT_EQ(Long(site, pk_ypos), 0);
    EXPECT_EQ(Long(site, pk_width), 75000);
    EXPECT_EQ(Long(site, pk_height), 100000);
    EXPECT_EQ(Short(site, pk_placementtype), 0x3800);
    float angle = -1.0f;
    prs_GetFloatByProxy(site, pk_skewangle, angle);
    EXPECT_EQ(angle, 0.0f);
    command.Undo();
    EXPECT_EQ(Long(site, pk_width), 1000);
    EXPECT_EQ(Short(site, pk_placementtype), 0x3803);
    prs_GetFloatByProxy(site, pk_rotationangle, angle);
    EXPECT_EQ(angle, 0.5f);
}

TEST_F(DocTitleCommands, EditingTextChangesTheTitlesOfSelectedSitesOnly) {
    const auto graphic = Document().CreateObject(guid_GraphicType);
    // The graphic gets a pk_text of its own, so a command choosing by property rather than by
    // content type would overwrite it. It comes first in the selection, so the command has to pass
    // over it and go on to the title.
    graphic.GetObject()->GetPropertyGroup().AddProperty(
        xtp_Property(pk_text, xtp_Quantity(typ_String("picture"))));
    const auto graphicSite = tpl_CreateSite(Document(), layer, graphic, -1);
    const auto titleSite = AddTitleSite("old");
    view.selection.Select({graphicSite, titleSite});
    doc_cmdEditText command("Edit Text", Document(), cursor, Selection(), "new");
    command.Do();
    EXPECT_EQ(Text(ContentOf(titleSite)), typ_String("new"));
    EXPECT_EQ(Text(graphic), typ_String("picture"));
    command.Undo();
    EXPECT_EQ(Text(ContentOf(titleSite)), typ_String("old"));
}

TEST_F(DocTitleCommands, TheStrataEffectReachesTheTitlesThatCarryEffects) {
    const auto titleSite = AddTitleSite("strata");
    const auto title = ContentOf(titleSite);
    auto& carried = title.GetObject()->GetPropertyGroup();
    // The effect properties are added by hand, and the variations start at -1, unlike the 16, 8, 8
    // and 3 that Do writes, so both the change and its undo can be seen.
    carried.AddProperty(xtp_Property(pk_specialeffectid, xtp_Quantity(typ_String(""))));
    for (const auto* key : {&pk_specialeffectvariationzero, &pk_specialeffectvariationone,
                            &pk_specialeffectvariationtwo, &pk_specialeffectvariationthree})
        carried.AddProperty(xtp_Property(*key, xtp_Quantity(std::int16_t{-1})));
    const auto graphicSite =
        tpl_CreateSite(Document(), layer, Document().CreateObject(guid_GraphicType), -1);
    view.selection.Select({titleSite, graphicSite});
    doc_cmdStrataEffect command("Strata Effect", Document(), Selection(), cursor);
    command.Do();
    typ_String id;
    xtp_GetStringProperty(title, pk_specialeffectid, id);
    EXPECT_EQ(typ_GUID(id), typ_GUID("e87a0fc2-18e4-11d3-b40d-00105a272d2a"));
    EXPECT_EQ(Short(title, pk_specialeffectvariationzero), 16);
    EXPECT_EQ(Short(title, pk_specialeffectvariationone), 8);
    EXPECT_EQ(Short(title, pk_specialeffectvariationtwo), 8);
    EXPECT_EQ(Short(title, pk_specialeffectvariationthree), 3);
    // The graphic has no effect properties, and Do must skip it rather than add them.
    EXPECT_FALSE(ContentOf(graphicSite).GetObject()->HasProperty(pk_specialeffectid));
    command.Undo();
    xtp_GetStringProperty(title, pk_specialeffectid, id);
    EXPECT_EQ(id, typ_String(""));
    EXPECT_EQ(Short(title, pk_specialeffectvariationzero), -1);
}

} // namespace
