/*
 * Breaks text into words, words into rows and rows into a column, building a tree of glyphs whose
 * metrics grow with each addition. One iterator and one word glyph are passed down through the
 * levels: a word that does not fit its row stays in that glyph and opens the next row. The column
 * composer asks its row composer for a row at a time, sets its cell to the wrapping height, and
 * then justifies and aligns. The factory at the end chooses the composers and their modes from the
 * properties of a text object.
 */
#include "text/cmpr/composer.h"

#include <algorithm>

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "text/cmpr/alignment.h"
#include "text/cmpr/justify.h"
#include "text/cmpr/wordbuilder.h"
#include "text/gly/context.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"

namespace {

// Brings a copy of the metrics to where the glyph stands, so that AddWord and AddRow can measure
// the distance between glyphs.
gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

// a + b held to the 32-bit range, for edges offset by an unlimited wrapping size.
std::int32_t AddHeld(std::int32_t a, std::int32_t b) {
    // Added in 64 bits, because signed 32-bit overflow is undefined: 2147483640 + 100 is held to
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// --- composer ---

cmpr_Composer::cmpr_Composer(std::int32_t horizontalAlignment, std::int32_t verticalAlignment,
                             std::int32_t horizontalJustification,
                             std::int32_t verticalJustification, std::int32_t wrappingWidth,
                             std::int32_t wrappingHeight, bool noWrap, bool fit)
    : m_horizontalAlignment(cmpr_AlignmentFactory::Create(horizontalAlignment, 0, 0, 0)),
      m_verticalAlignment(cmpr_AlignmentFactory::Create(0, 0, 0, verticalAlignment)),
      m_horizontalJustification(horizontalJustification),
      m_horizontalJustifier(cmpr_JustifyFactory::CreateHorz(horizontalJustification)),
      m_verticalJustification(verticalJustification),
      m_verticalJustifier(cmpr_JustifyFactory::CreateVert(verticalJustification)),
      m_wrappingWidth(wrappingWidth), m_wrappingHeight(wrappingHeight), m_noWrap(noWrap),
      m_fit(fit) {}

cmpr_Composer::~cmpr_Composer() = default;

// The children go back through the factory that made them. The metrics are reset but the position
// is kept, and the result tells whether there was anything to remove.
bool cmpr_Composer::Clear(gly_GlyphFactory& factory, gly_Glyph& composite) {
    const bool had = !composite.IsEmpty();
    for (auto& child : composite.RemoveAll())
        factory.DeleteGlyph(std::move(child));
    composite.SetMetrics(gly_Metrics());
    return had;
}

// The iterator stays on the break, so the caller has to step over it.
bool cmpr_Composer::IsBreakChar(gly_CharContextItor& itor) const {
    const gly_CharContext* context = itor.GetCharContext();
    return context && !itor.IsDone() &&
           m_breakChars.find(static_cast<char>(context->GetCharacter())) != std::string::npos;
}

// Matches a break of two characters. On a match the iterator is left on the second one, so that
// the single Next in the row's Compose passes the whole pair; otherwise it is put back. A first
// character at the very end of the text is no match, as nothing follows it.
bool cmpr_Composer::IsLineBreak(gly_CharContextItor& itor) const {
    const gly_CharContext* context = itor.GetCharContext();
    if (!context || itor.IsDone() ||
        context->GetCharacter() != static_cast<std::uint8_t>(m_lineBreak[0]) ||
        itor.GetIndex() + 1 >= itor.GetCount())
        return false;
    itor.Next();
    // The pointer fetched before Next is read again, so it has to show the iterator's current
    // character.
    if (context->GetCharacter() == static_cast<std::uint8_t>(m_lineBreak[1]))
        return true;
    itor.Previous();
    return false;
}

// The horizontal object has only a child mode and the vertical one only a self mode: each row is
// aligned sideways by itself, while vertically the rows move as one block and keep their spacing.
// The second pass measures the ink box that the first one stored.
void cmpr_Composer::AlignContent(gly_Glyph& composite) {
    m_horizontalAlignment->Align(composite);
    m_verticalAlignment->Align(composite);
}

// --- row ---

cmpr_ComposerRow::cmpr_ComposerRow(std::int32_t horizontalAlignment, std::int32_t verticalAlignment,
                                   std::int32_t horizontalJustification,
                                   std::int32_t verticalJustification, std::int32_t wrappingWidth,
                                   std::int32_t wrappingHeight, bool noWrap, bool fit)
    : cmpr_Composer(horizontalAlignment, verticalAlignment, horizontalJustification,
                    verticalJustification, wrappingWidth, wrappingHeight, noWrap, fit) {
    SetWordBuilder(cmpr_WordBuilderFactory::Create(0));
}

cmpr_ComposerRow::~cmpr_ComposerRow() = default;

// Without a builder AddWord makes no words of its own and places only one that is handed in
// filled.
void cmpr_ComposerRow::SetWordBuilder(std::unique_ptr<cmpr_WordBuilder> builder) {
    m_wordBuilder = std::move(builder);
    if (m_wordBuilder)
        m_wordBuilder->SetMaxWidth(m_wrappingWidth);
}

bool cmpr_ComposerRow::AddWord(gly_GlyphFactory& factory, gly_Glyph& row, gly_CharContextItor& itor,
                               gly_Glyph& word) {
    // A filled word is either left over from the previous row or the space that Compose prepared,
    // and is placed as it is.
    if (word.IsEmpty() && m_wordBuilder)
        m_wordBuilder->BuildWord(factory, itor, word);
    if (word.IsEmpty())
        return false;
    gly_Metrics combined = word.GetMetrics();
    if (!row.IsEmpty()) {
        combined = row.GetMetrics();
        combined.AppendHorizontally(word.GetMetrics());
    }
    // The limit itself is too wide: with a wrapping width of 100 a row of 99 is taken and one of
    // 100 refused. Row and word are still untouched at this point, so the refused word can be
    // tried again unchanged.
    if (std::max(combined.GetCellWidth(), combined.GetInkWidth()) >= m_wrappingWidth && !m_noWrap)
        return false; // the word waits for the next row

    if (row.IsEmpty()) {
        row.SetPosition(word.GetPosition());
    } else {
        // The word's origin is brought to the row's end point: end (50, 20) and origin (0, 20)
        // move it by (50, 0).
        const Point2<float> end = Placed(row).GetEndPoint();
        const Point2<float> origin = Placed(word).GetOrigin();
        cmpr_MoveGlyph(word, end.x - origin.x, end.y - origin.y);
    }
    // The row takes over the word's children, not the word. The emptied word tells the next call
    // to build a new one, and its metrics and position are cleared so that nothing of this word
    // carries over.
    for (auto& child : word.RemoveAll())
        row.AddLast(std::move(child));
    word.SetMetrics(gly_Metrics());
    word.SetPosition({0, 0});
    row.SetMetrics(combined);
    return true;
}

// With a null row a temporary one is composed and dropped on return, leaving only the iterator and
// word changed. The result speaks of the iterator alone; a pending word has to be checked by the
// caller.
bool cmpr_ComposerRow::Compose(gly_GlyphFactory& factory, gly_Glyph* row, gly_CharContextItor& itor,
                               gly_Glyph& word) {
    std::unique_ptr<gly_Glyph> made;
    if (row) {
        Clear(factory, *row);
    } else {
        made = factory.CreateRow();
        row = made.get();
    }
    // The condition does the work; without m_multiple the row stops after one word.
    while (AddWord(factory, *row, itor, word) && m_multiple) {
    }
    // A pending word means that the row ended for lack of width, and the break comes after that
    // word, so it is left alone. IsBreakChar is asked first because it does not move the iterator.
    if (!itor.IsDone() && word.IsEmpty() && (IsBreakChar(itor) || IsLineBreak(itor))) {
        // The break ends the row and stays as a space at its end.
        gly_CharContext space(*itor.GetCharContext());
        space.SetCharacter(' ');
        // Put into word so that AddWord can place it like any other. On an empty row this makes a
        // blank line with the height of a space.
        std::unique_ptr<gly_Glyph> glyph = factory.CreateCharacterGlyph(space);
        const Point2<float> origin = glyph->GetMetrics().GetOrigin();
        glyph->SetPosition(origin);
        word.SetPosition(origin);
        word.SetMetrics(glyph->GetMetrics());
        word.AddFirst(std::move(glyph));
        // Stepping on first is harmless to AddWord, which finds the word filled and does not read
        // the iterator. A space refused for its width stays behind as the pending word.
        itor.Next();
        AddWord(factory, *row, itor, word);
    }
    if (row->IsEmpty())
        return !itor.IsDone();
    gly_Metrics metrics = row->GetMetrics();
    doc_RectI cell = metrics.GetCellBox();
    // Without a wrapping width there is no frame to fill, so the cell only grows to enclose ink
    // that sticks out at the sides.
    if (m_wrappingWidth == cmpr_kUnlimited) {
        cell.left = std::min(cell.left, metrics.GetInkBox().left);
        cell.right = std::max(cell.right, metrics.GetInkBox().right);
        metrics.SetCellBox(cell);
        row->SetMetrics(metrics);
        row->SetPosition(metrics.GetOrigin());
    } else {
        const auto originX = mat_ToCoordinate<std::int32_t>(metrics.GetOrigin().x);
        // The cell reaches at least the wrapping width, even for a short row: origin 10 and width
        // 100 give a right edge of 110 or more. A wider row, possible with m_noWrap, keeps its own
        // edge.
        cell.right = std::max(cell.right, AddHeld(originX, m_wrappingWidth));
        metrics.SetCellBox(cell);
        row->SetMetrics(metrics);
    }
    return !itor.IsDone();
}

// Returns true even when text is left over, since the answer of Compose is not passed on.
bool cmpr_ComposerRow::ComposeText(gly_GlyphFactory& factory, const typ_String& text,
                                   gly_Glyph& row, const gly_Context& context) {
    std::unique_ptr<gly_Glyph> word = factory.CreateRow();
    gly_CharContextItorSimpleText itor(text, context);
    Compose(factory, &row, itor, *word);
    return true;
}

// --- column ---

cmpr_ComposerColumn::cmpr_ComposerColumn(std::int32_t horizontalAlignment,
                                         std::int32_t verticalAlignment,
                                         std::int32_t horizontalJustification,
                                         std::int32_t verticalJustification,
                                         std::int32_t wrappingWidth, std::int32_t wrappingHeight,
                                         bool noWrap, bool fit)
    : cmpr_Composer(horizontalAlignment, verticalAlignment, horizontalJustification,
                    verticalJustification, wrappingWidth, wrappingHeight, noWrap, fit),
      m_rowComposer(std::make_unique<cmpr_ComposerRow>(0, 0, 0, 0, wrappingWidth, wrappingHeight,
                                                       noWrap, fit)) {
    // Set on this default row composer alone; one given to SetRowComposer brings its own break
    // characters.
    m_rowComposer->SetBreakChars("\n");
}

cmpr_ComposerColumn::~cmpr_ComposerColumn() = default;

// AddRow uses the composer without a check, so it must not be null.
void cmpr_ComposerColumn::SetRowComposer(std::unique_ptr<cmpr_ComposerRow> composer) {
    m_rowComposer = std::move(composer);
}

bool cmpr_ComposerColumn::AddRow(gly_GlyphFactory& factory, gly_Glyph& column,
                                 gly_CharContextItor& itor, gly_Glyph& word) {
    std::unique_ptr<gly_Glyph> row = factory.CreateRow();
    m_rowComposer->Compose(factory, row.get(), itor, word);
    // Either the text is used up or the next word is too wide for an empty row. Stopping here
    // keeps the loop in Compose from trying such a word for ever.
    if (row->IsEmpty())
        return false;
    const gly_Metrics& rowMetrics = row->GetMetrics();
    gly_Metrics combined = rowMetrics;
    Point2<float> target{};
    if (!column.IsEmpty()) {
        // The next-row point is the top of the new row and y grows downwards, so adding the ascent
        // gives the height at which the row's origin belongs.
        target = Placed(column).GetNextRowPoint();
        target.y += static_cast<float>(rowMetrics.GetAscent());
        combined = column.GetMetrics();
        combined.AppendVertically(rowMetrics);
    }
    // An ink height equal to the wrapping height still fits, and m_fit accepts any height. A
    // refused row is dropped and the iterator goes back one step per child, which leaves text for
    // Compose to report.
    if (combined.GetInkHeight() > m_wrappingHeight && !m_fit) {
        for (std::size_t i = 0; i < row->GetChildren()->size(); ++i)
            itor.Previous();
        return false;
    }
    if (column.IsEmpty()) {
        // The first row decides where the column stands; later ones are moved to the target with
        // their whole subtree.
        column.SetPosition(row->GetPosition());
    } else {
        const Point2<float>& origin = row->GetPosition();
        cmpr_MoveGlyph(*row, target.x - origin.x, target.y - origin.y);
    }
    column.AddLast(std::move(row));
    column.SetMetrics(combined);
    return true;
}

// Returns true when text is left over. A null column composes nothing and only reports whether the
// iterator has more.
bool cmpr_ComposerColumn::Compose(gly_GlyphFactory& factory, gly_Glyph* column,
                                  gly_CharContextItor& itor, gly_Glyph& word) {
    if (!column)
        return !itor.IsDone();
    Clear(factory, *column);
    while (AddRow(factory, *column, itor, word) && m_multiple) {
    }
    // Has to come before the alignment, which measures against this cell. With top 0 and height
    // 200, ink that ends at 80 is moved down by 120 when aligned to the bottom. With unlimited
    // height the cell stays that of the rows.
    if (!column->IsEmpty() && m_wrappingHeight != cmpr_kUnlimited) {
        gly_Metrics metrics = column->GetMetrics();
        doc_RectI cell = metrics.GetCellBox();
        cell.bottom = AddHeld(cell.top, m_wrappingHeight);
        metrics.SetCellBox(cell);
        column->SetMetrics(metrics);
    }
    m_horizontalJustifier->Justify(*column);
    m_verticalJustifier->Justify(*column);
    AlignContent(*column);
    // A pending word that was never placed is text left over too.
    if (m_multiple)
        return !itor.IsDone() || !word.IsEmpty();
    // With a single row the rest of the text is not counted, only a word that found no place.
    return !word.IsEmpty();
}

// Builds the column, row and character directly, without word building or justification. True
// means, as in Compose, that the text was not placed; the column is then left empty.
bool cmpr_ComposerColumn::ComposeSingleCharacter(gly_GlyphFactory& factory, std::uint8_t character,
                                                 gly_Glyph& column, const gly_Context& context) {
    Clear(factory, column);
    gly_CharContext charContext(character, context);
    std::unique_ptr<gly_Glyph> glyph = factory.CreateCharacterGlyph(charContext);
    gly_Metrics metrics = glyph->GetMetrics();
    const Point2<float> origin = metrics.GetOrigin();
    glyph->SetPosition(origin);
    const auto x = mat_ToCoordinate<std::int32_t>(origin.x);
    doc_RectI cell = metrics.GetCellBox();
    std::int32_t bottom = 0;
    // With the fit set, the character is always placed and its cell grows to at least the frame.
    // Without it the cell becomes exactly the frame, and larger ink is refused: ink 30 wide in a
    // width of 20 returns true.
    if (m_singleCharacterFit) {
        cell.right = std::max(cell.right, AddHeld(m_wrappingWidth, x));
        bottom = std::max(cell.bottom, AddHeld(m_wrappingHeight, cell.top));
    } else {
        if (m_wrappingWidth < metrics.GetInkWidth() || m_wrappingHeight < metrics.GetInkHeight())
            return true;
        cell.right = AddHeld(m_wrappingWidth, x);
        bottom = AddHeld(m_wrappingHeight, cell.top);
    }
    // The row gets the full width but the character's own height; only the column's cell, set
    // further down, reaches to the bottom of the frame.
    metrics.SetCellBox(cell);
    std::unique_ptr<gly_Glyph> row = factory.CreateRow();
    row->SetMetrics(metrics);
    row->SetPosition(metrics.GetOrigin());
    row->AddLast(std::move(glyph));
    cell.bottom = bottom;
    metrics.SetCellBox(cell);
    column.SetMetrics(metrics);
    column.SetPosition(metrics.GetOrigin());
    column.AddLast(std::move(row));
    AlignContent(column);
    return false;
}

bool cmpr_ComposerColumn::ComposeText(gly_GlyphFactory& factory, const typ_String& text,
                                      gly_Glyph& column, const gly_Context& context) {
    // Exactly one character takes the short path; empty text goes through Compose. The cast to an
    // unsigned byte keeps codes above 127 from turning negative.
    if (text.size() == 1)
        return ComposeSingleCharacter(factory, static_cast<std::uint8_t>(text[0]), column, context);
    std::unique_ptr<gly_Glyph> word = factory.CreateRow();
    gly_CharContextItorSimpleText itor(text, context);
    return Compose(factory, &column, itor, *word);
}

// --- factory ---

std::unique_ptr<cmpr_ComposerColumn>
cmpr_ComposerFactory::Create(const prs_PersistentObject* textObject) {
    if (!textObject)
        return nullptr;
    const prs_PersistentObject& o = *textObject;
    // The getters' results are not looked at: each value starts at 0 or false, which stands if
    // nothing is written to it.
    const auto shortOf = [&](const typ_String& key) {
        std::int16_t value = 0;
        prs_GetShort(o, key, value);
        return static_cast<std::int32_t>(value);
    };
    const auto longOf = [&](const typ_String& key) {
        std::int32_t value = 0;
        prs_GetLong(o, key, value);
        return value;
    };
    const auto boolOf = [&](const typ_String& key) {
        bool value = false;
        prs_GetBool(o, key, value);
        return value;
    };
    const std::int32_t width = longOf(pk_horizontalwrappingwidth);
    const std::int32_t height = longOf(pk_verticalwrappingheight);
    std::int32_t hAlign = shortOf(pk_horizontalalignment);
    const std::int32_t vAlign = shortOf(pk_verticalalignment);
    const std::int32_t hJustify = shortOf(pk_horizontaljustified);
    const std::int32_t vJustify = shortOf(pk_verticaljustified);
    const bool fit = boolOf(pk_fitlettertoframe);

    if (boolOf(pk_verticalorientation)) {
        auto column = std::make_unique<cmpr_ComposerColumn>(hAlign, vAlign, hJustify, vJustify,
                                                            width, height, false, fit);
        column->SetSingleCharacterFit(fit);
        // Replaces the default row composer with one that takes a single word per row, so the
        // words stand below each other. With the fit set no width can end a row.
        auto row = std::make_unique<cmpr_ComposerRow>(0, 0, 0, 0, fit ? cmpr_kUnlimited : width,
                                                      cmpr_kUnlimited, false, fit);
        row->SetMultiple(false);
        row->SetWordBuilder(cmpr_WordBuilderFactory::Create(1));
        column->SetRowComposer(std::move(row));
        return column;
    }
    const bool wordWrap = boolOf(pk_wordwrap);
    // Compose aligns after it justifies, so the alignment read from the object gives way to left
    // here, and the rows start at the left edge of the cell.
    if (wordWrap && hJustify == 2)
        hAlign = 1;
    // Rows run on past the width only when word wrap is off and the fit is on; with both off they
    // still break at the width.
    auto column = std::make_unique<cmpr_ComposerColumn>(hAlign, vAlign, hJustify, vJustify, width,
                                                        height, wordWrap ? false : fit, fit);
    column->SetSingleCharacterFit(fit);
    return column;
}
