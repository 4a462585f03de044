// The balloon text effect.
#include "effects/eff/tfxballoon.h"

#include "view/vcw/renderstate.h"

#include "text/gly/glyph.h"
#include "text/gly/render.h"

#include "core/typ/guids.h"

namespace {

// Draws text through the glyph engine's cookie-cutter visitor, which Draw runs over the composed
// glyph tree with the artwork number that SetUp stores and the state's colour list. Prepare has to
// compose the text before Draw walks its glyphs.
constexpr std::int32_t kBalloonArtwork = 4;

} // namespace

eff_tfxBalloon::eff_tfxBalloon()
    : eff_TextEffect(guid_TextEffectBalloon, "eff_tfxBalloon", "Balloon") {
    InitPresets();
}

void eff_tfxBalloon::BuildPresets() {
    AddPreset(21138, 1, {-1, -1, -1, -1}, "Balloon");
}

bool eff_tfxBalloon::SetUp(prs_PersistentObject&) {
    m_cookieCutterId = kBalloonArtwork;
    return true;
}

void eff_tfxBalloon::Prepare(rep_GraphicObject* content) {
    if (auto* text = dynamic_cast<rep_TextObject*>(content)) {
        text->MarkForCompose();
        text->Compose();
    }
}

void eff_tfxBalloon::Draw(rta_RenderTarget* head, rep_GraphicObject* content,
                          vcw_RenderState& state) {
    // Content that is not a text object, a text without a glyph tree or a null head target draws
    // nothing.
    auto* text = dynamic_cast<rep_TextObject*>(content);
    gly_Glyph* root = text ? text->GetGlyph() : nullptr;
    if (!head || !root)
        return;
    gly_VisitorRenderCookieCutter drawer(*head, m_cookieCutterId, &state.colourList);
    drawer.SetStretch(text->GetElementCount() > 0);
    root->Traverse(drawer);
}
