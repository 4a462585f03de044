/*
 * Checks the Customize Color dialog, which works on a preview copy of the selected object and
 * writes to the project only on OK. A test builds a title or a text frame, opens the dialog on it,
 * chooses a region and a colour or clicks a button, and then compares the preview's colour table
 * or, after OK, the object's properties. The fixture keeps one dialog at a time in m_dialog, so a
 * test that opens several has to destroy each and clear the pointer before the next. Most tests
 * use Block titles, whose third variation decides how many regions are listed.
 */
#include "editors/cui/customcolordlg.h"

#include "editors/cui/colorcombo.h"
#include "editors/tests/cui_effectsfixture.h"
#include "document/cui/properties.h"
#include "document/doc/commandcontroller.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kBlock = "e87a0fc7-18e4-11d3-b40d-00105a272d2a";
const typ_RGBA kRed(255, 0, 0, 255);
const typ_RGBA kGreen(0, 255, 0, 255);
const typ_RGBA kBlue(0, 0, 255, 255);

class CuiCustomColor : public CuiEffectsFixture {
protected:
    ~CuiCustomColor() override {
        // Tests that close the dialog themselves set the pointer to null, which keeps it from
        // being destroyed twice here.
        if (m_dialog)
            m_dialog->Destroy();
    }
    CCustomColorDlg& Open(std::initializer_list<prs_ObjectProxy> selection) {
        // The selection is made before the dialog is built, since the dialog receives only the
        // view and takes its object from there.
        Select(selection);
        m_dialog = new CCustomColorDlg(m_world.GetView(), nullptr);
        EXPECT_TRUE(m_dialog->Build(nullptr));
        return *m_dialog;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        cui_NamedColorListBox* list = m_dialog->GetRegionList();
        // Without a region list the result is empty, so a comparison of names fails instead of
        // crashing.
        for (int i = 0; list && i < list->GetCount(); ++i)
            names.push_back(list->GetString(i));
        return names;
    }
    // The position decides which region gets the colour, so the selection has to precede
    // ColorChosen. This changes the preview only.
    void Choose(int position, typ_RGBA colour) {
        m_dialog->GetRegionList()->SetSelection(position);
        m_dialog->ColorChosen(colour);
    }
    // Returns a copy, so a table taken before an edit can be compared with a later one.
    std::vector<std::uint32_t> PreviewTable() {
        std::vector<std::uint32_t> table;
        cui_GetColorListProperty(m_dialog->GetPreviewItem(), pk_customcolortable, table);
        return table;
    }
    typ_RGBA Colour(const prs_ObjectProxy& object, const typ_String& key) {
        typ_RGBA colour;
        EXPECT_TRUE(cui_GetRGBAPropertyByHandle(object, key, colour)) << key;
        return colour;
    }
    // The event goes straight to the button's handler, so a click here says nothing about whether
    // the button is enabled; the tests check that separately.
    void Click(std::uint32_t id) {
        wxWindow* button = m_dialog->GetControl(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    prs_ObjectProxy BlockTitle(const typ_String& text = "Title") {
        const prs_ObjectProxy title = AddTitle();
        prs_SetStringByProxy(title, pk_specialeffectid, kBlock);
        prs_SetShortByProxy(title, pk_specialeffectvariationthree, 4); // six regions
        prs_SetStringByProxy(Content(title), pk_text, text);
        return title;
    }

    CCustomColorDlg* m_dialog = nullptr;
};

TEST_F(CuiCustomColor, TextFrameListsThreeRegionsAndOkSendsEachColourToItsPlace) {
    const prs_ObjectProxy frame = AddFrame();
    CCustomColorDlg& dialog = Open({frame});
    ASSERT_TRUE(dialog.IsTextFrameMode());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Background", "Background Outline", "Face"}));
    // One editable region: only Invert works on it.
    for (const std::uint32_t id : {CCustomColorDlg::kBlend, CCustomColorDlg::kReverse,
                                   CCustomColorDlg::kRotate})
        EXPECT_FALSE(dialog.GetControl(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog.GetControl(CCustomColorDlg::kInvert)->IsEnabled());
    typ_String sample;
    prs_GetString(*prs_Resolve(prs_GetChildAt(dialog.GetPreviewItem(), 0)), pk_text, sample);
    EXPECT_EQ(sample, "Sample Text");
    Choose(0, kRed);
    Choose(1, kGreen);
    Choose(2, kBlue);
    // Three colours chosen and still no command: everything so far is in the preview.
    EXPECT_EQ(UndoCount(), 0u);
    dialog.OnOK();
    // All the colours go out together as one step, so a single undo takes them back.
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(m_world.GetController().GetUndoNames().back(), "Custom Color Effect");
    EXPECT_EQ(Colour(frame, pk_backgroundcolor), kRed);
    EXPECT_EQ(Colour(frame, pk_bordercolor), kGreen);
}

TEST_F(CuiCustomColor, BlockTitleNamesItsRegionsAndOkSetsTheCustomEffect) {
    // The text has 25 characters and the preview shows the first 20, which end in the middle of
    // "five".
    const prs_ObjectProxy title = BlockTitle("A title of twenty-five ch");
    CCustomColorDlg& dialog = Open({title});
    const std::vector<std::string> names = Names();
    EXPECT_EQ(names, (std::vector<std::string>{"Background", "Background Outline", "Face",
                                               "Face Outline", "Shade 1", "Side Outlines"}));
    typ_String shown;
    prs_GetString(*prs_Resolve(prs_GetChildAt(dialog.GetPreviewItem(), 0)), pk_text, shown);
    EXPECT_EQ(shown, "A title of twenty-fi");
    Choose(3, kBlue);
    dialog.OnOK();
    typ_String effect;
    prs_GetString(*prs_Resolve(title), pk_coloreffectid, effect);
    // OK also switches the title to the custom colour effect; the stored table is tested together
    // with that id.
    EXPECT_EQ(typ_GUID(effect), guid_ColorEffect);
    std::vector<std::uint32_t> table;
    cui_GetColorListProperty(title, pk_customcolortable, table);
    EXPECT_EQ(table, PreviewTable());
}

TEST_F(CuiCustomColor, AnArcTitleIsPreviewedUnrotatedWithItsArcsBoxAtTheOrigin) {
    const prs_ObjectProxy title = BlockTitle();
    prs_SetShortByProxy(title, pk_placementtype, 1);
    prs_SetLongByProxy(title, pk_xpos, 5000);
    prs_SetLongByProxy(title, pk_ypos, 4000);
    prs_SetLongByProxy(title, pk_height, 1500); // outer radius
    prs_SetLongByProxy(title, pk_width, 700);   // inner radius
    prs_SetFloatByProxy(title, pk_skewangle, 3.1415926f);
    prs_SetFloatByProxy(title, pk_rotationangle, 0.5f);
    // The expected box is measured on a clone with its rotation set to 0, so the title itself
    // keeps its 0.5 for the dialog to deal with.
    const auto unrotated = prs_Resolve(title)->Clone();
    unrotated->SetQuantity(pk_rotationangle, xtp_Quantity(0.0f));
    doc_RectF arc{};
    ASSERT_TRUE(vcw_GetPlacementBounds(*unrotated, arc));

    CCustomColorDlg& dialog = Open({title});
    const auto item = prs_Resolve(dialog.GetPreviewItem());
    // Starts at 1 so that a failed read cannot look like an unrotated preview.
    float rotation = 1.0f;
    prs_GetFloatByProxy(dialog.GetPreviewItem(), pk_rotationangle, rotation);
    EXPECT_EQ(rotation, 0.0f);
    doc_RectF shown{};
    ASSERT_TRUE(vcw_GetPlacementBounds(*item, shown));
    // The title stands at (5000, 4000), but its preview begins at the origin. One unit of
    // tolerance allows for positions stored as whole numbers.
    EXPECT_NEAR(shown.left, 0.0f, 1.0f);
    EXPECT_NEAR(shown.top, 0.0f, 1.0f);
    EXPECT_NEAR(shown.right - shown.left, arc.right - arc.left, 1.0f);
    EXPECT_NEAR(shown.bottom - shown.top, arc.bottom - arc.top, 1.0f);
    // The page is the arc's box.
    const prs_ObjectProxy page = prs_Resolve(item->GetParents().GetCurrent())->GetParents().GetCurrent();
    std::int32_t pageWidth = 0;
    prs_GetLongByProxy(page, pk_width, pageWidth);
    // The page width is a whole number, so the measured width is rounded the same way before the
    // exact comparison.
    EXPECT_EQ(pageWidth, static_cast<std::int32_t>(std::lround(arc.right - arc.left)));
}

TEST_F(CuiCustomColor, EditableRegionsDecideTheTableButtons) {
    struct Case {
        std::int16_t variation; // of the Block effect: 6, 7 or 23 regions, 4 + 1 not editable
        std::size_t names;
        bool blend, reverseAndRotate;
    };
    // Without the five fixed regions, 6, 7 and 23 leave 1, 2 and 18 editable ones. Reverse and
    // Rotate are on with two, while Blend is still off there and on with 18.
    const Case cases[] = {{4, 6, false, false}, {5, 7, false, true}, {7, 23, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variation);
        const prs_ObjectProxy title = BlockTitle();
        prs_SetShortByProxy(title, pk_specialeffectvariationthree, c.variation);
        CCustomColorDlg& dialog = Open({title});
        EXPECT_EQ(Names().size(), c.names);
        EXPECT_EQ(dialog.GetControl(CCustomColorDlg::kBlend)->IsEnabled(), c.blend);
        EXPECT_EQ(dialog.GetControl(CCustomColorDlg::kReverse)->IsEnabled(), c.reverseAndRotate);
        EXPECT_EQ(dialog.GetControl(CCustomColorDlg::kRotate)->IsEnabled(), c.reverseAndRotate);
        if (c.blend) {
            const std::vector<std::uint32_t> before = PreviewTable();
            Click(CCustomColorDlg::kBlend);
            EXPECT_NE(PreviewTable(), before);
            EXPECT_TRUE(dialog.GetControl(CCustomColorDlg::kRevert)->IsEnabled());
        }
        // Closed on each pass, because Open overwrites m_dialog and the fixture destroys only the
        // last one.
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

TEST_F(CuiCustomColor, BackgroundSetsItsRegionAndRevertRestoresEverything) {
    const prs_ObjectProxy title = BlockTitle();
    CCustomColorDlg& dialog = Open({title});
    // Table, background and border are all saved before the first edit, because Revert has to
    // bring back all three.
    const std::vector<std::uint32_t> before = PreviewTable();
    const typ_RGBA background = Colour(dialog.GetPreviewItem(), pk_backgroundcolor);
    const typ_RGBA border = Colour(dialog.GetPreviewItem(), pk_bordercolor);
    wxWindow* revert = dialog.GetControl(CCustomColorDlg::kRevert);
    EXPECT_FALSE(revert->IsEnabled());
    Choose(0, kRed);
    EXPECT_EQ(Colour(dialog.GetPreviewItem(), pk_backgroundcolor), kRed);
    const std::vector<std::uint32_t> after = PreviewTable();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ++changed;
            // The table holds packed colours, so the chosen red is packed before it is compared.
            EXPECT_EQ(after[i], kRed.ToPacked()) << i;
        }
    // Exactly one entry may change: a background colour that spread to other regions would be
    // counted here.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(revert->IsEnabled());
    Choose(1, kGreen);
    // A second region and an inversion of the table come on top, so Revert has to undo several
    // edits at once and not just the last.
    Click(CCustomColorDlg::kInvert);
    Click(CCustomColorDlg::kRevert);
    EXPECT_EQ(PreviewTable(), before);
    EXPECT_EQ(Colour(dialog.GetPreviewItem(), pk_backgroundcolor), background);
    EXPECT_EQ(Colour(dialog.GetPreviewItem(), pk_bordercolor), border);
    // With the starting state back there is nothing left to revert, so the button is off again.
    EXPECT_FALSE(revert->IsEnabled());
    // Closing without OK changes nothing in the project.
    m_dialog->Destroy();
    m_dialog = nullptr;
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiCustomColor, CustomTablesAreKeptAndShortOnesPaddedFromTheDefaults) {
    const prs_ObjectProxy title = BlockTitle();
    // The first dialog is opened only to learn the default table of this title, whose length the
    // cases below depend on.
    CCustomColorDlg& first = Open({title});
    const std::vector<std::uint32_t> defaults = PreviewTable();
    ASSERT_FALSE(defaults.empty());
    first.Destroy();
    m_dialog = nullptr;
    // Entry i becomes i * 3 with the top byte full, so entry 2 is 0xFF000006. Each entry is
    // distinct and its place can be told from its value.
    std::vector<std::uint32_t> own = defaults;
    for (std::size_t i = 0; i < own.size(); ++i)
        own[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 3);
    struct Case {
        const char* name;
        std::vector<std::uint32_t> table;
        std::vector<std::uint32_t> expected;
    };
    std::vector<std::uint32_t> two = {own[0], own[1]};
    // An empty expected table means that no exact comparison is made and only the length and the
    // leading entries count.
    const Case cases[] = {
        {"the item's own table", own, own},
        {"two entries", two, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on every pass so that the title has the custom effect, with which its own table is
        // meant to be used.
        prs_SetStringByProxy(title, pk_coloreffectid, guid_ColorEffect.GetString());
        cui_SetColorListProperty(title, pk_customcolortable, c.table);
        Open({title});
        const std::vector<std::uint32_t> baked = PreviewTable();
        // Two entries or none are filled up to at least the default length, so no region is left
        // without a colour.
        ASSERT_GE(baked.size(), defaults.size());
        if (!c.expected.empty()) {
            EXPECT_EQ(baked, c.expected);
        }
        // Stored entries keep their places at the front. For the empty table this loop does
        // nothing and the length check above carries the case.
        for (std::size_t i = 0; i < c.table.size(); ++i) {
            EXPECT_EQ(baked[i], c.table[i]) << i;
        }
        EXPECT_FALSE(Names().empty());
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

TEST_F(CuiCustomColor, HelpAsksForTheActiveColourPage) {
    std::vector<std::uint32_t> asked;
    // The hook records the requested context instead of letting help open, and the earlier hook is
    // put back after the click.
    const shell_HelpHook previous = shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request.context);
        return true;
    });
    CCustomColorDlg& dialog = Open({BlockTitle()});
    ASSERT_TRUE(dialog.GetControl(CCustomColorDlg::kHelp)->IsEnabled());
    // Pages count from 0, so this is the third one, and the context expected below has to be its
    // own.
    dialog.GetSheet().SetActivePage(std::size_t{2});
    Click(CCustomColorDlg::kHelp);
    shell_SetHelpHook(previous);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{135220}));
}

} // namespace
