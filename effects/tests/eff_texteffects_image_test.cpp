// Draws "Quillan" under every preset of the text effects, coloured by the Rainbow gradient, into
// text_effects_1.png (plain, outline, layer, block) and text_effects_2.png (perspective, the two
// shadows, strata, balloon) beside the test program, for a person to look at.
#include "effects/eff/texteffect.h"

#include "effects/tests/eff_testworld.h"
#include "effects/tests/eff_textdoubles.h"

#include "view/vcw/renderstate.h"

#include "text/gly/context.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"
#include "text/tests/gly_testdoubles.h"

#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"

#include <stdexcept>

namespace {

constexpr int kPanelWidth = 420;
constexpr int kPanelHeight = 170;
// At 10000 units per inch this comes to 150 pixels per inch, so a box 2000 units wide covers 30
// pixels of its panel.
constexpr float kScale = 0.015f; // pixels per document unit (10000 per inch)

class EffTextEffectsImage : public eff_test::World {
protected:
    // The site's colours under the Rainbow gradient, as list entries.
    std::vector<typ_RGBA> RainbowColours(prs_PersistentObject& site) {
        auto& rainbow = ColorEffect(guid_ColorPresetRainbow);
        rainbow.BindToSite(site);
        // All forty inputs are the same grey, so differences between the answered entries come
        // from the gradient and not from the input.
        const std::vector<std::uint32_t> in(40, eff_test::Rgb(40, 40, 40));
        std::vector<std::uint32_t> out;
        try {
            // If this throws out_of_range, whatever the output holds by then is replaced as a
            // whole by the input greys, so the list keeps forty entries and the sheet is still
            // drawn.
            rainbow.ApplyToColors(out, in);
        } catch (const std::out_of_range&) {
            out = in;
        }
        std::vector<typ_RGBA> colours;
        for (const auto packed : out)
            colours.push_back(typ_RGBA::FromPacked(packed));
        return colours;
    }

    // Draws every preset of the effects, panel by panel, and answers the panel count.
    int DrawSheet(std::span<const typ_GUID* const> effects, int columns, int rows,
                  const std::string& file) {
        // Both factories are shared instances, so they are reset before any text is composed, and
        // nothing they kept from an earlier sheet reaches this one.
        gly_GlyphFactory::Instance().Reset();
        gly_StyleCookieCutterFactory::Instance().Reset();
        auto device = gfx_CairoDevice::CreateImage(columns * kPanelWidth, rows * kPanelHeight);
        rta_rtGdiPlus target(device.get());
        target.SetFillColor({255, 255, 255, 255});
        // The pen is white like the fill, so the rectangle that lays the background leaves no
        // visible border.
        target.SetPenColor({255, 255, 255, 255});
        target.RectangleI({0, 0, columns * kPanelWidth, rows * kPanelHeight});
        int panel = 0;
        for (const auto* id : effects) {
            // A cast to a reference throws std::bad_cast if the broker hands back something other
            // than a text effect, which fails the test here rather than in the drawing.
            auto& effect = dynamic_cast<eff_TextEffect&>(
                *Broker(guid_TextEffectBroker).CreateEffect(id->GetString()));
            for (const auto& preset : effect.GetPresets()) {
                SCOPED_TRACE(preset->GetText(0));
                const auto& v = preset->GetVariations();
                auto& site = EffectSite(
                    *id, static_cast<std::int16_t>(v.Get(0)), static_cast<std::int16_t>(v.Get(1)),
                    static_cast<std::int16_t>(v.Get(2)), static_cast<std::int16_t>(v.Get(3)));
                EXPECT_TRUE(effect.SetUp(site));
                // Panels fill a row before the next one starts: with 3 columns, panel 7 goes to
                // column 1 of row 2, both counted from 0.
                DrawPanel(effect, site, target, panel % columns, panel / columns);
                ++panel;
            }
        }
        EXPECT_TRUE(device->WritePng(std::string(QN_EFFECTS_TEST_OUTPUT) + "/" + file));
        return panel;
    }

    void DrawPanel(eff_TextEffect& effect, prs_PersistentObject& site, rta_RenderTarget& target,
                   int column, int row) {
        eff_test::ComposedText text("Quillan", 40);
        // The balloon is composed with cookie cutter 4, so the id has to be in the context before
        // the text is marked for composing.
        if (effect.GetId() == guid_TextEffectBalloon)
            text.GetContext().SetCookieCutterIds({4});
        text.MarkForCompose();
        // Prepare can compose the text again or move its rows, so the glyph is measured only after
        // it.
        effect.Prepare(&text);
        const gly_Metrics cell = [&] {
            gly_Metrics metrics = text.GetGlyph()->GetMetrics();
            // Moving the origin to the glyph's position turns its own box into one in the
            // coordinates of the text.
            metrics.MoveOriginTo(text.GetGlyph()->GetPosition());
            return metrics;
        }();
        const doc_RectI box = cell.GetCellBox();
        const doc_RectF bounds{static_cast<float>(box.left), static_cast<float>(box.top),
                               static_cast<float>(box.right), static_cast<float>(box.bottom)};

        const float x = static_cast<float>(column * kPanelWidth + 60);
        const float y = static_cast<float>(row * kPanelHeight + 45);
        mat_Matrix2d toPanel;
        toPanel.SetScale(kScale, kScale);
        // The translation is in pixels and takes the scaled corner off again. With x = 60 and a
        // left edge of 1000 units, it is 60 - 15 = 45, so that edge lands on 15 + 45 = 60.
        toPanel.SetTranslation(x - bounds.left * kScale, y - bounds.top * kScale);

        vcw_RenderState state;
        state.colourList = RainbowColours(site);
        state.outlineWidth = 2;
        // The placement is the same box in panel pixels, while SetBounds below gets it in document
        // units; the effect needs both to relate glyph heights to the drawn size.
        state.placement = eff_test::Frame(x, y, (bounds.right - bounds.left) * kScale,
                                          (bounds.bottom - bounds.top) * kScale);
        target.SetColorTable(&state.colourList);
        target.SetPenWidth(1);

        rta_rtTransform head;
        head.PushTransform(&toPanel);
        rta_rtTransform middle;
        effect.SetBounds(bounds);
        effect.Render(&text, state, &head, &middle, &target);
        // Render leaves the head linked to the middle transform. Both are locals and the middle is
        // destroyed first, so the links are cut while both ends still exist.
        head.DetachTarget();
        middle.DetachTarget();
    }
};

TEST_F(EffTextEffectsImage, DrawsEveryPresetOfThePlainOutlineLayerAndBlockEffects) {
    const typ_GUID* const effects[] = {&guid_TextEffectPlain, &guid_TextEffectOutline,
                                       &guid_TextEffectLayer, &guid_TextEffectBlock};
    // Twelve presets fill the grid of 3 by 4 exactly; one more would be drawn below the image, so
    // a new preset needs a new row as well as a new count.
    EXPECT_EQ(DrawSheet(effects, 3, 4, "text_effects_1.png"), 12);
}

TEST_F(EffTextEffectsImage, DrawsEveryPresetOfThePerspectiveShadowStrataAndBalloonEffects) {
    // The repository with the balloon has to stand before DrawSheet composes text and stay until
    // the sheet is done, hence a local of the test.
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    const typ_GUID* const effects[] = {&guid_TextEffectPerspective, &guid_TextEffectFloatingShadow,
                                       &guid_TextEffectAnchoredShadow, &guid_TextEffectStrata,
                                       &guid_TextEffectBalloon};
    // The grid of 4 by 6 has 24 cells, so the last two stay white.
    EXPECT_EQ(DrawSheet(effects, 4, 6, "text_effects_2.png"), 22);
}

} // namespace
