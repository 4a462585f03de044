/*
 * Cuts the next word out of a text and lays its character glyphs end to end in a word glyph.
 * BuildWord draws characters from the iterator until a space, a break, the maximum width or the
 * end of the text stops it. The iterator is left where the next word starts, so repeated calls
 * with an emptied word walk the whole text.
 */
#include "text/cmpr/wordbuilder.h"

#include <algorithm>

#include "text/cmpr/alignment.h"
#include "text/gly/context.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"

namespace {

gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

} // namespace

bool cmpr_WordBuilderByToken::IsHardBreak(gly_CharContextItor& itor) const {
    const gly_CharContext* context = itor.GetCharContext();
    return context && !itor.IsDone() &&
           m_hardBreaks.find(static_cast<char>(context->GetCharacter())) != std::string::npos;
}

bool cmpr_WordBuilderByToken::IsLineBreak(gly_CharContextItor& itor) const {
    const gly_CharContext* context = itor.GetCharContext();
    if (!context || itor.IsDone() || m_lineBreak.size() != 2 ||
        context->GetCharacter() != static_cast<std::uint8_t>(m_lineBreak[0]))
        return false;
    // On the last character there is nothing to look ahead to, and a step past the end would leave
    // the old character in the context.
    if (itor.GetIndex() + 1 >= itor.GetCount())
        return false;
    itor.Next();
    const bool found = context->GetCharacter() == static_cast<std::uint8_t>(m_lineBreak[1]);
    itor.Previous();
    return found;
}

bool cmpr_WordBuilderByToken::IsToken(std::uint8_t character) const {
    return m_tokens.find(static_cast<char>(character)) != std::string::npos;
}

void cmpr_WordBuilderByToken::BuildWord(gly_GlyphFactory& factory, gly_CharContextItor& itor,
                                        gly_Glyph& word) {
    if (!word.IsEmpty())
        return;
    while (!itor.IsDone()) {
        // The break stays current; when it comes first, the word stays empty and the caller has to
        // step over it.
        if (IsHardBreak(itor) || IsLineBreak(itor))
            return;
        gly_CharContext& context = *itor.GetCharContext();
        // Kept as a copy because moving the iterator overwrites the context.
        const std::uint8_t character = context.GetCharacter();
        std::unique_ptr<gly_Glyph> glyph = factory.CreateCharacterGlyph(context);
        bool ended = false;
        // The first glyph is taken whatever its width, so a narrow maximum cannot stall the walk.
        if (word.IsEmpty()) {
            const Point2<float> origin = glyph->GetMetrics().GetOrigin();
            glyph->SetPosition(origin);
            word.SetPosition(origin);
            word.SetMetrics(glyph->GetMetrics());
            word.AddLast(std::move(glyph));
        } else {
            glyph->SetPosition(Placed(word).GetEndPoint());
            gly_Metrics combined = word.GetMetrics();
            combined.AppendHorizontally(glyph->GetMetrics());
            // The fit is strict: with a maximum of 30 and glyphs 10 wide, two fit and the third,
            // reaching 30, does not.
            if (std::max(combined.GetCellWidth(), combined.GetInkWidth()) < GetMaxWidth()) {
                word.AddLast(std::move(glyph));
                word.SetMetrics(combined);
            } else {
                glyph.reset();
                // Stepping back cancels the Next below, so the refused character is current again.
                if (!IsToken(character))
                    itor.Previous();
                ended = true;
            }
        }
        itor.Next();
        if (ended || itor.IsDone() || IsToken(character) || !m_continue)
            return;
    }
}

std::unique_ptr<cmpr_WordBuilder> cmpr_WordBuilderFactory::Create(int kind) {
    auto builder = std::make_unique<cmpr_WordBuilderByToken>();
    if (kind == 1)
        builder->SetContinue(false);
    return builder;
}
