/*
 * Checks glyph trees, the iterators that walk them and the visitors that pass over them. Two
 * helpers build the trees: one makes a character whose data holds metrics and a one-point outline,
 * the other puts such characters into a column of rows. Composites own their children, so the list
 * test also watches when data objects die. A fresh walk counts as done until First is called, and
 * Traverse reaches a whole subtree where Accept stops at one glyph.
 */
#include "text/gly/glyph.h"

#include <gtest/gtest.h>

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/mat/transform.h"
#include "text/gly/iterator.h"
#include "text/gly/visitor.h"

namespace {

// Counts how many data objects are destroyed.
class CountedData : public gly_DataGraphicElement {
public:
    explicit CountedData(int& deleted) : m_deleted(deleted) {}
    ~CountedData() override { ++m_deleted; }

private:
    int& m_deleted;
};

// The cell top 0 and ascent 15 put the data's origin at (0, 15), so with x = 0 the glyph stands
// exactly on its data origin and needs no shift to be drawn.
std::unique_ptr<gly_CharacterGlyph> Character(char code, float x = 0) {
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 10, 20});
    metrics.SetAscent(15);
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{1, 2}}));
    auto glyph = std::make_unique<gly_CharacterGlyph>(
        static_cast<std::uint8_t>(code),
        std::make_unique<gly_DataGraphicElement>(metrics, std::move(element)));
    glyph->SetPosition({x, 15});
    return glyph;
}

// A column holding an empty row, then a row of "ab".
std::unique_ptr<gly_GlyphColumn> EmptyRowThenAb() {
    auto column = std::make_unique<gly_GlyphColumn>();
    // The childless row comes first, so a walk has to step past a composite without leaves before
    // it finds 'a'.
    column->AddLast(std::make_unique<gly_RowGlyph>());
    auto row = std::make_unique<gly_RowGlyph>();
    row->AddLast(Character('a', 0));
    row->AddLast(Character('b', 10));
    column->AddLast(std::move(row));
    return column;
}

} // namespace

TEST(GlyGlyph, CharacterStartsAtItsDataOrigin) {
    gly_Metrics metrics;
    metrics.SetCellBox({5, 10, 15, 30});
    metrics.SetAscent(12);
    const gly_CharacterGlyph glyph('x', std::make_unique<gly_DataGraphicElement>(metrics, nullptr));
    // The default anchor lies on the baseline at the cell's left edge: x = 5, y = 10 + 12 = 22.
    EXPECT_EQ(glyph.GetPosition(), (Point2<float>{5, 22}));
    EXPECT_EQ(glyph.GetCharacter(), 'x');
}

TEST(GlyGlyph, CompositeListOperations) {
    gly_RowGlyph row;
    EXPECT_EQ(row.RemoveFirst(), nullptr);
    EXPECT_EQ(row.RemoveLast(), nullptr);
    row.DeleteFirst(); // nothing when empty

    int deleted = 0;
    for (int i = 0; i < 3; ++i)
        row.AddLast(
            std::make_unique<gly_CharacterGlyph>('a' + i, std::make_unique<CountedData>(deleted)));
    const gly_Position second = std::next(row.GetChildren()->begin());
    // Insert places the new glyph before the given position: a b c with 'b' given becomes a z b c.
    row.Insert(second, Character('z'));
    ASSERT_EQ(row.GetChildren()->size(), 4u);
    EXPECT_EQ((*std::next(row.GetChildren()->begin()))->GetCharacter(), 'z');
    // The returned owner is a temporary that dies at the end of this statement and takes the
    // counted data of 'a' with it, hence the 1 below.
    EXPECT_EQ(row.RemoveFirst()->GetCharacter(), 'a'); // unlinked and handed over
    EXPECT_EQ(deleted, 1);
    row.DeleteFirst(); // the 'z' is not counted
    EXPECT_EQ(deleted, 1);
    row.DeleteAll();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(row.IsEmpty());
}

TEST(GlyGlyph, CharacterAnswersNoneForCompositeOperations) {
    auto glyph = Character('a');
    EXPECT_EQ(glyph->GetComposite(), nullptr);
    EXPECT_EQ(glyph->AddLast(Character('b')), std::nullopt);
    EXPECT_EQ(glyph->GetChildren(), nullptr);
    EXPECT_TRUE(glyph->IsEmpty());
    // A leaf still gives a children iterator, one that is done at once, so callers can loop
    // without asking whether the glyph is a composite. Kind 2 gives null instead.
    auto children = glyph->CreateIterator(gly_kIteratorChildren);
    ASSERT_NE(children, nullptr);
    EXPECT_TRUE(children->IsDone());
    EXPECT_EQ(glyph->CreateIterator(2), nullptr);
}

TEST(GlyGlyph, ClonesDeeply) {
    auto column = EmptyRowThenAb();
    column->SetPosition({3, 4});
    const std::unique_ptr<gly_Glyph> copy = column->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition(), (Point2<float>{3, 4}));
    ASSERT_EQ(copy->GetChildren()->size(), 2u);
    const gly_Glyph& row = *copy->GetChildren()->back();
    const gly_Glyph& b = *row.GetChildren()->back();
    EXPECT_EQ(b.GetCharacter(), 'b');
    EXPECT_EQ(b.GetPosition(), (Point2<float>{10, 15}));
    auto* data = dynamic_cast<gly_DataGraphicElement*>(b.GetData());
    auto* original = dynamic_cast<gly_DataGraphicElement*>(
        column->GetChildren()->back()->GetChildren()->back()->GetData());
    ASSERT_NE(data, nullptr);
    // Different addresses show that the graphic element was cloned and is not shared with the
    // original.
    EXPECT_NE(data->GetGraphicElement(), original->GetGraphicElement());
    EXPECT_NE(data->GetGraphicElement()->GetPrimitives(), nullptr);
}

TEST(GlyGlyphIterator, PreOrderWalkYieldsLeavesOnly) {
    auto column = EmptyRowThenAb();
    const std::unique_ptr<gly_GlyphIterator> walk = column->CreateIterator(gly_kIteratorPreOrder);
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->IsDone()) << "done until First";
    std::string seen;
    for (walk->First(); !walk->IsDone(); walk->Next())
        seen += static_cast<char>(walk->CurrentItem()->GetCharacter());
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ(walk->CurrentItem(), nullptr);
    mat_Matrix2d matrix;
    EXPECT_EQ(walk->CurrentOutline(matrix), nullptr);
    walk->Next(); // stays done
    EXPECT_TRUE(walk->IsDone());
}

TEST(GlyGlyphIterator, PreOrderWalkOverEmptyTrees) {
    gly_GlyphColumn empty;
    auto walk = empty.CreateIterator(gly_kIteratorPreOrder);
    walk->First();
    EXPECT_TRUE(walk->IsDone());

    gly_GlyphColumn rowsOnly;
    rowsOnly.AddLast(std::make_unique<gly_RowGlyph>());
    rowsOnly.AddLast(std::make_unique<gly_RowGlyph>());
    walk = rowsOnly.CreateIterator(gly_kIteratorPreOrder);
    walk->First();
    EXPECT_TRUE(walk->IsDone());

    gly_GlyphIteratorPreOrder noRoot(nullptr);
    noRoot.First();
    EXPECT_TRUE(noRoot.IsDone());
}

TEST(GlyGlyphIterator, CurrentOutlineTranslatesTheDataOriginOntoThePosition) {
    gly_RowGlyph row;
    row.AddLast(Character('a', 40));
    row.GetChildren()->front()->SetPosition({40, 115});
    gly_GlyphIteratorChar walk(*row.GetChildren());
    walk.First();
    mat_Matrix2d matrix;
    gel_GraphicElement* outline = walk.CurrentOutline(matrix);
    ASSERT_NE(outline, nullptr);
    Point2<float> origin{0, 15}; // the data's origin
    // The matrix has to shift by (40, 100), which takes (0, 15) to (40, 115).
    matrix.Apply(std::span(&origin, 1));
    EXPECT_EQ(origin, (Point2<float>{40, 115}));
}

TEST(GlyVisitor, TranslationMovesASubtreeOrOneGlyph) {
    auto column = EmptyRowThenAb();
    gly_VisitorCurPosTranslation move(5, 0);
    // Traverse shifts the column, both rows and the characters by 5, since a child's position is
    // not relative to its parent's: 'b' goes from 10 to 15.
    column->Traverse(move);
    EXPECT_EQ(column->GetPosition(), (Point2<float>{5, 0}));
    for (const auto& row : *column->GetChildren())
        EXPECT_EQ(row->GetPosition(), (Point2<float>{5, 0}));
    const gly_Glyph& ab = *column->GetChildren()->back();
    EXPECT_EQ(ab.GetChildren()->front()->GetPosition(), (Point2<float>{5, 15}));
    EXPECT_EQ(ab.GetChildren()->back()->GetPosition(), (Point2<float>{15, 15}));

    // Accept reaches the column alone, so it goes from 5 to 10 while 'a' stays at 5.
    column->Accept(move);
    EXPECT_EQ(column->GetPosition(), (Point2<float>{10, 0}));
    EXPECT_EQ(ab.GetChildren()->front()->GetPosition(), (Point2<float>{5, 15}));
}
