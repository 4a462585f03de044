// The effect, colour and text-format commands: the groups they apply, the recomposing of title
// texts by the special effect, and the text colour written into a copy of the palette.

#include "core/aim/seam.h"
#include "document/doc/formatcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include "document/mre/colortable.h"

#include <gtest/gtest.h>

namespace {

// Built during static initialisation, so it already exists when the fixture and the test bodies
// run.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

// A title text that counts how often it is composed after being marked.
class CountingText : public doc_test::TestTextObject {
public:
    using doc_test::TestTextObject::TestTextObject;
    // Copies into the same dynamic type, so a clone made through a base pointer still counts its
    // compositions. The copy carries over the current mark as well.
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new CountingText(*this));
    }
    void Compose() override {
        // Only a marked object counts, and composing clears the mark. Two calls after a single
        // mark therefore add one, not two.
        if (marked)
            ++composed;
        marked = false;
    }
    // Shared by all instances, because the class maker creates the objects and a test holds only
    // proxies to them. It outlives each fixture, so the fixture constructor sets it back to zero.
    inline static int composed = 0;
};

class DocFormatCommands : public ::testing::Test, public CommandFixture {
protected:
    // As a member this is initialised before the constructor body, so the maker is in place when
    // CreateObject builds the title there. Moving that creation into an earlier initialiser would
    // yield a text that does not count.
    const aim_SeamGuard m_textMaker{mre_SetClassMaker, mre_ObjectClass::TextObject,
                                    [](const typ_GUID& type) {
                                        return std::unique_ptr<prs_PersistentObject>(
                                            std::make_unique<CountingText>(type, true));
                                    }};

    DocFormatCommands() {
        CountingText::composed = 0;
        // The text properties such as bold and font are read from this object, while the effect
        // and colour properties are read from the site that places it on the layer.
        title = Document().CreateObject(guid_TextType);
        titleSite = tpl_CreateSite(Document(), layer, title, -1);
    }
    // Removes the old value first so that the new one replaces it. The write goes straight to the
    // property group and not through a command, which makes it suitable for setting a starting
    // state.
    static void Put(const prs_ObjectProxy& object, const xtp_Property& property) {
        auto& group = object.GetObject()->GetPropertyGroup();
        group.RemoveProperty(property.GetName());
        group.AddProperty(property);
    }
    // The result starts as false, so a property that cannot be read looks the same as one set to
    // false. Tests that need the difference first write a value with Put.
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
    static std::vector<std::uint32_t> Colors(const prs_ObjectProxy& object) {
        std::vector<std::uint32_t> colors;
        prs_GetColorList(*object.GetObject(), pk_customcolortable, colors);
        return colors;
    }
    // Gives 0 when the object lacks the property, so expected colours should be non-zero to prove
    // that something was written.
    static std::uint32_t Rgba(const prs_ObjectProxy& object, std::string_view name) {
        std::uint32_t color = 0;
        xtp_Property property;
        if (object.GetObject()->GetProperty(name, property))
            property.GetQuantity().GetRGBA(color);
        return color;
    }
    // Looks the built-in palette up afresh on each call, through the registered resource factory.
    // Call it only while that factory is registered, which means before the add-in registry is
    // reset.
    static const mre_ColorVector& Palette() {
        auto* factory = aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString());
        auto* tables =
            dynamic_cast<mre_ColorTable*>(factory->Create(guid_ColorTableResource.GetString()));
        return *tables->GetTable(guid_BuiltInPalette.GetString());
    }

    prs_ObjectProxy title;
    prs_ObjectProxy titleSite;
    const typ_String colorEffect = guid_ColorEffect.GetString();
};

TEST_F(DocFormatCommands, TheSpecialEffectRecomposesTitlesOnDoAndUndo) {
    // Confirms that the replaced class maker really built the title; otherwise the counts below
    // would mean nothing.
    ASSERT_NE(dynamic_cast<CountingText*>(title.GetObject().get()), nullptr);
    const auto oldId = String(titleSite, pk_specialeffectid);
    const auto oldVariation = Short(titleSite, pk_specialeffectvariationtwo);
    view.selection.Select({titleSite});
    // The four variations land in order in the properties zero to three, so the first value 1 is
    // expected in zero and the last value 4 in three.
    doc_cmdSpecialEffect command("Special Effect", Document(), Selection(), cursor,
                                 "e87a0fc2-18e4-11d3-b40d-00105a272d2a",
                                 eff_Variations(1, 2, 3, 4));
    command.Do();
    EXPECT_EQ(String(titleSite, pk_specialeffectid),
              typ_String("e87a0fc2-18e4-11d3-b40d-00105a272d2a"));
    EXPECT_EQ(Short(titleSite, pk_specialeffectvariationzero), 1);
    EXPECT_EQ(Short(titleSite, pk_specialeffectvariationthree), 4);
    // Only the site is selected, yet the text it holds must be marked and composed once. Undo and
    // redo each add one more, giving 2 and then 3.
    EXPECT_EQ(CountingText::composed, 1);
    command.Undo();
    EXPECT_EQ(String(titleSite, pk_specialeffectid), oldId);
    EXPECT_EQ(Short(titleSite, pk_specialeffectvariationtwo), oldVariation);
    EXPECT_EQ(CountingText::composed, 2);
    command.Do();
    EXPECT_EQ(CountingText::composed, 3);
}

TEST_F(DocFormatCommands, TheTextFormatSetsOnlyWhatItsFlagsSay) {
    Put(title, xtp_Property(pk_bold, xtp_Quantity(false)));
    Put(title, xtp_Property(pk_italic, xtp_Quantity(false)));
    Put(title, xtp_Property(pk_pointsize, xtp_Quantity(std::int16_t{12})));
    const auto font = String(title, pk_fontname);
    view.selection.Select({titleSite});
    // The six trailing flags choose which of the values before them are applied: the first is for
    // the colour, the last for bold, and the second and third together cover size and font. Here
    // only bold is on, so size 40 and the italic value must be ignored.
    doc_cmdSetTextFormat boldOnly("Set Text Format", Document(), Selection(), cursor, "Other",
                                  std::int16_t{40}, true, true, true, 0xFF0000FFu, false, false,
                                  false, false, false, true);
    boldOnly.Do();
    EXPECT_TRUE(Bool(title, pk_bold));
    EXPECT_FALSE(Bool(title, pk_italic));
    EXPECT_EQ(Short(title, pk_pointsize), 12);
    EXPECT_EQ(String(title, pk_fontname), font);
    boldOnly.Undo();
    EXPECT_FALSE(Bool(title, pk_bold));

    doc_cmdSetTextFormat sizeAndFont("Set Text Format", Document(), Selection(), cursor, "Other",
                                     std::int16_t{40}, true, true, true, 0, false, true, true,
                                     false, false, false);
    // Set to true beforehand so that the false expected after Do can only come from the command: a
    // fixed point size and font switch fitting to the frame off.
    Put(title, xtp_Property(pk_fitlettertoframe, xtp_Quantity(true)));
    sizeAndFont.Do();
    EXPECT_EQ(Short(title, pk_pointsize), 40);
    EXPECT_FALSE(Bool(title, pk_fitlettertoframe));
    EXPECT_EQ(String(title, pk_fontname), typ_String("Other"));
    EXPECT_FALSE(Bool(title, pk_bold));

    // With all flags off the command has nothing to apply, and Do must still run without throwing.
    doc_cmdSetTextFormat nothing("Set Text Format", Document(), Selection(), cursor, "Other",
                                 std::int16_t{40}, true, true, true, 0, false, false, false, false,
                                 false, false);
    EXPECT_NO_THROW(nothing.Do());
    EXPECT_FALSE(Bool(title, pk_bold));
}

TEST_F(DocFormatCommands, TheTextColourGoesIntoACopyOfThePaletteWhenItHasAThirdColour) {
    // Taken by value, so the later comparison with a fresh Palette() shows whether the command
    // altered the shared table.
    const auto palette = Palette();
    ASSERT_GE(palette.size(), 3u);
    view.selection.Select({titleSite});
    const std::uint32_t red = 0xFF0000FFu;
    // The empty font and size 0 are never applied, as only the colour flag is on.
    doc_cmdSetTextFormat colour("Set Text Format", Document(), Selection(), cursor, "", 0, false,
                                false, false, red, true, false, false, false, false, false);
    colour.Do();
    const auto table = Colors(titleSite);
    ASSERT_EQ(table.size(), palette.size());
    // The text colour replaces index 2, the third entry, and the other entries are carried over
    // from the palette.
    EXPECT_EQ(table[2], red);
    // Colours are packed with red in the lowest byte, then green, blue and alpha, so 0xFF0000FF is
    // opaque red. The cast on alpha keeps the shift by 24 unsigned, since a byte of 128 or more
    // promoted to int would reach the sign bit.
    EXPECT_EQ(table[1], static_cast<std::uint32_t>(palette[1].red) | palette[1].green << 8 |
                            palette[1].blue << 16 |
                            static_cast<std::uint32_t>(palette[1].alpha) << 24);
    EXPECT_EQ(String(titleSite, pk_coloreffectid), colorEffect);
    EXPECT_EQ(Palette(), palette);
    colour.Undo();
    // The site had no colour list of its own before, so undo must take the whole list away and not
    // just restore the third entry.
    EXPECT_TRUE(Colors(titleSite).empty());

    // Without the palette resource there is no third colour to replace.
    aim_addin::Instance().Reset();
    doc_cmdSetTextFormat noPalette("Set Text Format", Document(), Selection(), cursor, "", 0, false,
                                   false, false, red, true, false, false, false, false, false);
    noPalette.Do();
    // No list is written in this case, but the custom colour effect id is still expected on the
    // site.
    EXPECT_TRUE(Colors(titleSite).empty());
    EXPECT_EQ(String(titleSite, pk_coloreffectid), colorEffect);
}

TEST_F(DocFormatCommands, CustomColourEffectsResetReversalAndLightness) {
    // Reversal and lightness start at non-default values, so the test can see both the reset by Do
    // and the return to true and 30 on Undo.
    Put(titleSite, xtp_Property(pk_reversecolors, xtp_Quantity(true)));
    Put(titleSite, xtp_Property(pk_colorlightness, xtp_Quantity(std::int16_t{30})));
    view.selection.Select({titleSite});
    doc_cmdCustomColorEffect command("Custom Color Effect", Document(), Selection(), cursor,
                                     {1u, 2u, 3u}, 0x11223344u, 0x55667788u);
    command.Do();
    EXPECT_EQ(String(titleSite, pk_coloreffectid), colorEffect);
    EXPECT_EQ(Colors(titleSite), (std::vector<std::uint32_t>{1u, 2u, 3u}));
    EXPECT_EQ(Rgba(titleSite, pk_backgroundcolor), 0x11223344u);
    EXPECT_EQ(Rgba(titleSite, pk_bordercolor), 0x55667788u);
    EXPECT_FALSE(Bool(titleSite, pk_reversecolors));
    EXPECT_EQ(Short(titleSite, pk_colorlightness), 0);
    command.Undo();
    EXPECT_TRUE(Bool(titleSite, pk_reversecolors));
    EXPECT_EQ(Short(titleSite, pk_colorlightness), 30);

    // Runs after the undo above and stores the given id as it stands, in place of the custom
    // colour effect id.
    doc_cmdSetColorEffect preset("Color Effect", Document(), Selection(), cursor, "preset");
    preset.Do();
    EXPECT_EQ(String(titleSite, pk_coloreffectid), typ_String("preset"));
}

} // namespace
