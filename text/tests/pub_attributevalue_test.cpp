/*
 * Exercises the attribute value, a holder of an id, a kind that follows from the id, and a payload
 * that may be absent. The first tests cover that state: setting, clearing, copying, comparing, and
 * the status a wrong accessor leaves behind. Others check the order of ids in the attribute sets
 * and how a value hands itself to a renderer or a layout. For the latter, two recording classes
 * stand in for the targets and note which setter was called, so the tests compare names of calls
 * instead of drawn output.
 */
#include "text/pub/attributevalue.h"

#include "text/pub/layoutattributes.h"
#include "text/pub/renderattributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Id = pub_AttributeId;
using Kind = pub_AttributeKind;

// The id is a plain integer so that the table can hold numbers outside the known ids; the test
// casts it.
struct IdKindCase {
    std::int32_t id;
    Kind kind;
};
// Covers 0 to 24, 99 to 117, 200 to 208, 300, 301 and -1. The numbers just outside the groups,
// such as 24, 99, 117, 208 and 301, must give None, which catches a range check that is off by
// one.
constexpr IdKindCase kIdKinds[] = {
    {0, Kind::None},          {1, Kind::TriState},   {2, Kind::Color},      {3, Kind::TriState},
    {4, Kind::TriState},      {5, Kind::TriState},   {6, Kind::Color},      {7, Kind::String},
    {8, Kind::Float},         {9, Kind::TriState},   {10, Kind::TriState},  {11, Kind::Float},
    {12, Kind::Language},     {13, Kind::TriState},  {14, Kind::Float},     {15, Kind::TriState},
    {16, Kind::TriState},     {17, Kind::TriState},  {18, Kind::Float},     {19, Kind::TriState},
    {20, Kind::TriState},     {21, Kind::TriState},  {22, Kind::Integer},   {23, Kind::Integer},
    {24, Kind::None},         {99, Kind::None},      {100, Kind::Integer},  {101, Kind::TriState},
    {102, Kind::TriState},    {103, Kind::TriState}, {104, Kind::Indents},  {105, Kind::TriState},
    {106, Kind::LineSpacing}, {107, Kind::Integer},  {108, Kind::Integer},  {109, Kind::Integer},
    {110, Kind::Float},       {111, Kind::ListType}, {112, Kind::TriState}, {113, Kind::Float},
    {114, Kind::Float},       {115, Kind::Tabs},     {116, Kind::TabStop},  {117, Kind::None},
    {200, Kind::Float},       {201, Kind::Float},    {202, Kind::Float},    {203, Kind::Float},
    {204, Kind::LineSpacing}, {205, Kind::Color},    {206, Kind::Integer},  {207, Kind::Integer},
    {208, Kind::None},        {300, Kind::TriState}, {301, Kind::None},     {-1, Kind::None},
};

TEST(PubAttributeValue, KnowsTheKindOfEveryId) {
    for (const IdKindCase& c : kIdKinds)
        EXPECT_EQ(pub_AttributeValue::KindOfId(static_cast<Id>(c.id)), c.kind) << c.id;
}

TEST(PubAttributeValue, FreshClearedAndValueClearedHaveNoValue) {
    pub_AttributeValue value;
    EXPECT_FALSE(value.HasValue());
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(value.GetId(), Id::None);

    ASSERT_TRUE(value.SetFontSize(12.0f));
    EXPECT_TRUE(value.HasValue());
    // ClearValue drops the payload but keeps id and kind, so the object still says which attribute
    // it stands for. Clear, further down, drops those as well.
    value.ClearValue();
    EXPECT_FALSE(value.HasValue());
    EXPECT_EQ(value.GetId(), Id::FontSize);
    EXPECT_EQ(value.GetKind(), Kind::Float);

    // The value is set again so that Clear starts from a full object and not from one already
    // emptied.
    ASSERT_TRUE(value.SetFontSize(12.0f));
    value.Clear();
    EXPECT_FALSE(value.HasValue());
    EXPECT_EQ(value.GetId(), Id::None);
    EXPECT_EQ(value.GetKind(), Kind::None);
}

// A value holds one payload at a time. After the font name is set the tab list must be gone, and
// asking for it must fail instead of returning stale stops.
TEST(PubAttributeValue, ASetterOfAnotherKindReplacesThePayload) {
    pub_AttributeValue value;
    ASSERT_TRUE(value.SetTabs({{1.0f, 1, 1}, {2.0f, 2, 4}}));
    ASSERT_TRUE(value.SetFontName(u"Arial"));
    std::vector<pub_TabStop> tabs;
    EXPECT_FALSE(value.GetTabs(tabs));
    std::u16string name;
    EXPECT_TRUE(value.GetFontName(name));
    EXPECT_EQ(name, u"Arial");
    EXPECT_EQ(value.GetKind(), Kind::String);
}

// A failed access is remembered in the status, but it must not harm the stored value: bold is
// still readable after the wrong getter and the refused setter, and that successful read sets the
// status back to Ok.
TEST(PubAttributeValue, AWrongAccessorLeavesStatusThreeUntilTheNextSuccess) {
    pub_AttributeValue value;
    ASSERT_TRUE(value.SetBold(pub_TriOn));
    std::int16_t italic = 0;
    EXPECT_FALSE(value.GetItalic(italic));
    EXPECT_EQ(value.GetStatus(), pub_StatusWrongId);
    EXPECT_FALSE(value.SetLong(Id::Bold, 1)); // the kind is not the setter's
    std::int16_t bold = 0;
    EXPECT_TRUE(value.GetBold(bold));
    EXPECT_EQ(bold, pub_TriOn);
    EXPECT_EQ(value.GetStatus(), pub_StatusOk);
    // GetTriState reads by kind and names no id, so it accepts any attribute of that kind, here
    // bold.
    EXPECT_TRUE(value.GetTriState(bold));

    pub_AttributeValue empty;
    empty.MakeEmpty(Id::Tabs); // no payload: an empty list
    // The output starts with one stop, so the test notices if GetTabs reports success without
    // emptying it.
    std::vector<pub_TabStop> tabs{{1.0f, 1, 1}};
    EXPECT_TRUE(empty.GetTabs(tabs));
    EXPECT_TRUE(tabs.empty());
}

TEST(PubAttributeValue, CopiesDeeplyWithoutTheStatus) {
    pub_AttributeValue value;
    ASSERT_TRUE(value.SetTabs({{1.0f, 1, 1}}));
    std::int16_t bold = 0;
    // This wrong access puts the source into the error status, which the copy must not inherit.
    EXPECT_FALSE(value.GetBold(bold));
    pub_AttributeValue copy(value);
    EXPECT_EQ(copy.GetStatus(), pub_StatusOk);
    EXPECT_TRUE(copy.Equals(value));
    // Changing the source after the copy shows that the two do not share one tab list.
    ASSERT_TRUE(value.SetTabs({{2.0f, 1, 1}}));
    EXPECT_FALSE(copy.Equals(value));
    // Self-assignment must not release the payload before copying from it.
    copy = copy;
    EXPECT_TRUE(copy.HasValue());
}

// Builds a value from a list of stops so that the table below can name its operands inline.
pub_AttributeValue Tabs(std::vector<pub_TabStop> stops) {
    pub_AttributeValue value;
    value.SetTabs(stops);
    return value;
}

TEST(PubAttributeValue, EqualsComparesIdKindAndValue) {
    const pub_AttributeValue twoStops = Tabs({{1.0f, 1, 1}, {2.0f, 3, 4}});
    // MakeEmpty gives an id without a payload, which differs from a fresh value, whose id is None.
    pub_AttributeValue emptyTabs;
    emptyTabs.MakeEmpty(Id::Tabs);
    pub_AttributeValue emptyBold;
    emptyBold.MakeEmpty(Id::Bold);
    pub_AttributeValue bold;
    bold.SetBold(pub_TriOn);
    pub_AttributeValue italic;
    italic.SetItalic(pub_TriOn);
    struct Case {
        const char* name;
        pub_AttributeValue a;
        pub_AttributeValue b;
        bool equal;
    };
    // Stops are compared in order and field by field: OtherLeader differs just in the last number,
    // 4 against 3. A missing value equals another missing value of the same id, but not a present
    // one. Bold and italic hold the same tri-state and still differ, because their ids do.
    const Case cases[] = {
        {"SameStops", twoStops, Tabs({{1.0f, 1, 1}, {2.0f, 3, 4}}), true},
        {"FewerStops", twoStops, Tabs({{1.0f, 1, 1}}), false},
        {"OtherOrder", twoStops, Tabs({{2.0f, 3, 4}, {1.0f, 1, 1}}), false},
        {"OtherLeader", twoStops, Tabs({{1.0f, 1, 1}, {2.0f, 3, 3}}), false},
        {"BothWithoutValue", emptyTabs, emptyTabs, true},
        {"OnlyOneWithValue", emptyTabs, twoStops, false},
        {"OtherIdSameTriState", bold, italic, false},
        {"EmptyAgainstValue", emptyBold, bold, false},
        {"TwoFreshValues", pub_AttributeValue(), pub_AttributeValue(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.name;
}

// The order is part of the contract, since IndexInSet must return the very position at which the
// list holds the id.
TEST(PubAttributeValue, SetsListTheirIdsInOrder) {
    struct Case {
        pub_AttributeSetType set;
        std::vector<std::int32_t> ids;
    };
    // Character equals the first ten ids of Render, and Paragraph the first three of Layout. An
    // unknown set number is no error: the call succeeds with an empty list.
    const Case cases[] = {
        {pub_AttributeSetType::Render, {3, 23, 10, 8, 7, 22, 2, 6, 18, 11, 205, 300}},
        {pub_AttributeSetType::Layout, {104, 100, 106, 200, 201, 202, 203, 204, 206, 207}},
        {pub_AttributeSetType::Character, {3, 23, 10, 8, 7, 22, 2, 6, 18, 11}},
        {pub_AttributeSetType::Paragraph, {104, 100, 106}},
        {static_cast<pub_AttributeSetType>(9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        // The list starts with three elements, so the function has to replace what it finds; for
        // the unknown set it must shrink the list to nothing.
        pub_AttributeList list(3);
        ASSERT_TRUE(pub_MakeAttributeSet(c.set, list));
        ASSERT_EQ(list.size(), c.ids.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(static_cast<std::int32_t>(list[i].GetId()), c.ids[i]);
            EXPECT_EQ(list[i].GetKind(), pub_AttributeValue::KindOfId(list[i].GetId()));
            // The entries carry id and kind but no value; they tell a query what to fetch.
            EXPECT_TRUE(list[i].IsEmpty());
            std::int32_t index = -1;
            EXPECT_TRUE(list[i].IndexInSet(c.set, index));
            EXPECT_EQ(index, static_cast<std::int32_t>(i));
        }
    }
    // An attribute outside the set and a set number of 0 are both reported as not found.
    pub_AttributeValue margin;
    margin.SetLeftMargin(1.0f);
    std::int32_t index = -1;
    EXPECT_FALSE(margin.IndexInSet(pub_AttributeSetType::Render, index));
    EXPECT_FALSE(margin.IndexInSet(static_cast<pub_AttributeSetType>(0), index));
}

// Records each setter called, by name.
class RecordingRenderAttributes : public pub_RenderAttributes {
public:
    // Log returns nothing, so the comma operator supplies the true that the interface asks for.
    bool SetFontName(const std::u16string&) override { return Log("FontName"), true; }
    void SetSize(std::int32_t v) override { Log("Size " + std::to_string(v)); }
    void SetForeColour(const typ_RGBA&) override { Log("ForeColour"); }
    void SetBackColour(const typ_RGBA&) override { Log("BackColour"); }
    void SetTextColour(const typ_RGBA&) override { Log("TextColour"); }
    void SetFrameBackground(const typ_RGBA&) override { Log("FrameBackground"); }
    void SetLineWidth(float) override { Log("LineWidth"); }
    void SetLineStyle(std::int32_t) override { Log("LineStyle"); }
    void SetBold(bool v) override { Log(std::string("Bold ") + (v ? "1" : "0")); }
    void SetItalic(bool v) override { Log(std::string("Italic ") + (v ? "1" : "0")); }
    void SetUnderline(bool v) override { Log(std::string("Underline ") + (v ? "1" : "0")); }
    void SetKerning(bool v) override { Log(std::string("Kerning ") + (v ? "1" : "0")); }
    void SetSpacing(std::int32_t v) override { Log("Spacing " + std::to_string(v)); }
    void SetSelected(bool v) override { Log(std::string("Selected ") + (v ? "1" : "0")); }
    // The getters return fixed defaults because this class keeps calls, not attributes.
    std::u16string GetFontName() const override { return {}; }
    std::int32_t GetSize() const override { return 0; }
    typ_RGBA GetForeColour() const override { return {}; }
    typ_RGBA GetBackColour() const override { return {}; }
    typ_RGBA GetTextColour() const override { return {}; }
    typ_RGBA GetFrameBackground() const override { return {}; }
    float GetLineWidth() const override { return 0; }
    bool GetBold() const override { return false; }
    bool GetItalic() const override { return false; }
    bool GetUnderline() const override { return false; }
    bool GetKerning() const override { return false; }
    std::int32_t GetSpacing() const override { return 0; }
    bool GetSelected() const override { return false; }

    // Empties the log as it returns it, so that each case sees its own calls and nothing from the
    // case before.
    std::string Take() {
        std::string all = m_log;
        m_log.clear();
        return all;
    }

private:
    // Calls are joined with a semicolon. A value that triggered two setters would read "Bold 1;
    // Italic 0" and so fail against a single expected call.
    void Log(const std::string& call) { m_log += (m_log.empty() ? "" : "; ") + call; }
    std::string m_log;
};

TEST(PubAttributeValue, HandsCharacterAttributesToTheRenderer) {
    RecordingRenderAttributes render;
    pub_AttributeValue value;
    // Handled and calls are separate on purpose: an attribute can be accepted without leading to a
    // setter call.
    struct Case {
        const char* name;
        std::function<void(pub_AttributeValue&)> set;
        bool handled;
        const char* calls;
    };
    // Undetermined bold is accepted but changes nothing. Weight 1 turns bold on and 8 turns it
    // off; underline 4 draws, while 1 switches the line off. Fractions are cut towards zero: 12.7
    // gives 12 and -2.5 gives -2, not -3. Selected without a value counts as false and is still
    // passed on, whereas bold without a value is declined.
    const Case cases[] = {
        {"BoldOn", [](auto& v) { v.SetBold(1); }, true, "Bold 1"},
        {"BoldUndetermined", [](auto& v) { v.SetBold(0); }, true, ""},
        {"WeightBold", [](auto& v) { v.SetWeight(1); }, true, "Bold 1"},
        {"WeightNormal", [](auto& v) { v.SetWeight(8); }, true, "Bold 0"},
        {"ItalicOff", [](auto& v) { v.SetItalic(2); }, true, "Italic 0"},
        {"Size", [](auto& v) { v.SetFontSize(12.7f); }, true, "Size 12"},
        {"UnderlineDouble", [](auto& v) { v.SetUnderline(1); }, true, "Underline 0"},
        {"UnderlineSingle", [](auto& v) { v.SetUnderline(4); }, true, "Underline 1"},
        {"Kerning", [](auto& v) { v.SetKerning(0.5f); }, true, "Kerning 1"},
        {"Spacing", [](auto& v) { v.SetSpacing(-2.5f); }, true, "Spacing -2"},
        {"Fore", [](auto& v) { v.SetForeColor({}); }, true, "ForeColour"},
        {"Frame", [](auto& v) { v.SetFrameBackground({}); }, true, "FrameBackground"},
        {"Selected", [](auto& v) { v.SetSelected(1); }, true, "Selected 1"},
        {"SelectedWithoutValue", [](auto& v) { v.MakeEmpty(Id::Selected); }, true, "Selected 0"},
        {"BoldWithoutValue", [](auto& v) { v.MakeEmpty(Id::Bold); }, false, ""},
        {"NotCharacter", [](auto& v) { v.SetLeftMargin(1.0f); }, false, ""},
        {"NotDrawn", [](auto& v) { v.SetHidden(1); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all cases, so it is reset to keep an id or payload from reaching the
        // next case.
        value.Clear();
        c.set(value);
        EXPECT_EQ(value.ApplyToRenderAttributes(render), c.handled);
        // Checked for declined cases too: they must not have touched the renderer before returning
        // false.
        EXPECT_EQ(render.Take(), c.calls);
    }
}

// Records the last layout setter called.
class RecordingLayoutAttributes : public pub_LayoutAttributes {
public:
    // The setters keep their name and drop the argument, so these tests prove the routing but not
    // the numbers passed.
    void SetLineSpacing(const pub_LineSpacing&) override { last = "LineSpacing"; }
    void SetLeftMargin(float) override { last = "LeftMargin"; }
    void SetRightMargin(float) override { last = "RightMargin"; }
    void SetTopMargin(float) override { last = "TopMargin"; }
    void SetBottomMargin(float) override { last = "BottomMargin"; }
    void SetIndents(const pub_Indents&) override { last = "Indents"; }
    void SetAlignment(std::int32_t) override { last = "Alignment"; }
    void SetVerticalAlignment(std::int32_t) override { last = "VerticalAlignment"; }
    void SetTabs(const std::vector<pub_TabStop>&) override { last = "Tabs"; }
    void SetTabRepeat(const pub_TabStop&) override { last = "TabRepeat"; }
    pub_LineSpacing GetLineSpacing() const override { return {}; }
    float GetLeftMargin() const override { return 0; }
    float GetRightMargin() const override { return 0; }
    float GetTopMargin() const override { return 0; }
    float GetBottomMargin() const override { return 0; }
    pub_Indents GetIndents() const override { return {}; }
    std::int32_t GetAlignment() const override { return 0; }
    std::vector<pub_TabStop> GetTabs() const override { return {}; }
    pub_TabStop GetTabRepeat() const override { return {}; }

    std::string last;
};

TEST(PubAttributeValue, HandsParagraphAndFrameAttributesToTheLayout) {
    RecordingLayoutAttributes layout;
    pub_AttributeValue value;
    // Frame line spacing has no setter of its own in the layout interface; it must arrive at the
    // same one as paragraph line spacing.
    value.SetFrameLineSpacing({4, 12.0f});
    EXPECT_TRUE(value.ApplyToLayoutAttributes(layout));
    EXPECT_EQ(layout.last, "LineSpacing");
    value.SetBottomMargin(3.0f);
    EXPECT_TRUE(value.ApplyToLayoutAttributes(layout));
    EXPECT_EQ(layout.last, "BottomMargin");
    value.SetTabRepeat({5000.0f, 1, 1});
    EXPECT_TRUE(value.ApplyToLayoutAttributes(layout));
    EXPECT_EQ(layout.last, "TabRepeat");

    // Without this reset the name left by the tab repeat would hide whether the next two calls
    // reached a setter.
    layout.last.clear();
    // The id is still the tab repeat's, so it is the missing value alone that makes the layout
    // call fail.
    value.ClearValue();
    EXPECT_FALSE(value.ApplyToLayoutAttributes(layout));
    // Here a value is present, but bold is a character attribute and has no layout setter.
    value.SetBold(1);
    EXPECT_FALSE(value.ApplyToLayoutAttributes(layout));
    EXPECT_EQ(layout.last, "");
}

} // namespace
