/*
 * Tests property sets on their own, as named values in memory whose texts can be read and replaced
 * line by line, and attached to a book, where Insert, Restore and Delete work on table rows. A set
 * accepts only names announced through AddField, so every test adds its fields first. The key held
 * in the set decides which row Restore and Delete address.
 */
#include "addressbook_engine/propertyset.h"
#include "addressbook_engine/tests/abe_testbook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LineCase {
    const char* name;
    std::optional<const char*> value; // absent: never set
    std::int32_t index;
    std::optional<const char*> text;   // absent: a null text
    std::optional<const char*> result; // absent: SetLine fails and nothing changes
};

// Lines count from 1, and the one just after the last may be set, which appends it: with three
// lines, 4 is accepted and 5 refused. A text with a line break of its own goes in whole, so
// "x\r\ny" in place of "a" turns two lines into three.
const LineCase kSetLineCases[] = {
    {"FirstLineOfEmptyText", "", 1, "new", "new"},
    {"NeverSet", std::nullopt, 1, "new", std::nullopt},
    {"ReplacesMiddle", "a\r\nb\r\nc", 2, "X", "a\r\nX\r\nc"},
    {"AppendsFourth", "a\r\nb\r\nc", 4, "d", "a\r\nb\r\nc\r\nd"},
    {"FifthIsTooFar", "a\r\nb\r\nc", 5, "e", std::nullopt},
    {"IndexZero", "a", 0, "e", std::nullopt},
    {"NullText", "a", 1, std::nullopt, std::nullopt},
    {"TextWithLines", "a\r\nb", 1, "x\r\ny", "x\r\ny\r\nb"},
};

TEST(AbeDBPropertySet, SetsLinesOfTextValues) {
    for (const auto& c : kSetLineCases) {
        SCOPED_TRACE(c.name);
        // No book is needed here, since fields and lines live in memory.
        abe_DBPropertySet set(nullptr);
        set.AddField("AddressText");
        if (c.value) {
            VARIANT value = abe_TestText(*c.value);
            ASSERT_TRUE(set.SetValue("AddressText", value));
            com_VariantClear(&value);
        }
        // Keeps an absent text apart from an empty one: SetLine refuses the former.
        const auto text = c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
        EXPECT_EQ(set.SetLine(c.index, "AddressText", text), c.result.has_value());
        VARIANT value;
        ASSERT_TRUE(set.GetValue("AddressText", value));
        // A refused call must leave the old text in place, or VT_EMPTY if the field was never set.
        if (c.result)
            EXPECT_EQ(com_BstrToUtf8(value.bstrVal), *c.result);
        else if (c.value)
            EXPECT_EQ(com_BstrToUtf8(value.bstrVal), *c.value);
        else
            EXPECT_EQ(value.vt, VT_EMPTY);
        com_VariantClear(&value);
    }
}

TEST(AbeDBPropertySet, GetsLinesAndMatchesNamesExactly) {
    abe_DBPropertySet set(nullptr);
    set.AddField("AddressText");
    VARIANT value = abe_TestText("one\r\n");
    ASSERT_TRUE(set.SetValue("AddressText", value));
    EXPECT_FALSE(set.SetValue("addresstext", value));
    com_VariantClear(&value);
    std::string line = "stale";
    EXPECT_TRUE(set.GetLine(1, "AddressText", line));
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(set.GetLine(2, "AddressText", line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(set.GetLine(3, "AddressText", line));
    EXPECT_FALSE(set.GetLine(1, "ADDRESSTEXT", line));
    EXPECT_FALSE(set.GetValue("Other", value));
    EXPECT_FALSE(set.HasValue("Other"));

    VARIANT empty = abe_TestText("");
    set.SetValue("AddressText", empty);
    // An empty string counts as no value, whereas VT_NULL further down counts as one.
    EXPECT_FALSE(set.HasValue("AddressText"));
    EXPECT_FALSE(set.GetLine(1, "AddressText", line)); // an empty string has no lines
    com_VariantClear(&empty);
    VARIANT null;
    null.vt = VT_NULL;
    set.SetValue("AddressText", null);
    EXPECT_TRUE(set.HasValue("AddressText"));
}

using AbeDBPropertySetRows = AbeTestBook;

TEST_F(AbeDBPropertySetRows, InsertsEscapedTextAndReadsItsOwnKey) {
    const abe_TableSchema& person = m_book->GetSchema().entryTable;
    // A row whose values a pattern of the new row's values would also match.
    AddPerson("O%", "_");
    abe_DBPropertySet set(m_book.get());
    set.AddField(person.IDName);
    for (const auto& field : person.fields)
        set.AddField(field);
    VARIANT last = abe_TestText("O'Neil");
    VARIANT first = abe_TestText("P");
    set.SetValue("Lastname", last);
    set.SetValue("Firstname", first);
    com_VariantClear(&last);
    com_VariantClear(&first);
    ASSERT_TRUE(set.Insert(person)) << Log();
    // The row added beforehand has key 1. Getting 2 shows that Insert found the key of its own row
    // and not that of the look-alike.
    EXPECT_EQ(set.GetKey("PersonID"), 2);
    // The query compares the raw column, which holds the escaped text; Restore below must give the
    // apostrophe back.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Lastname = 'O\\27Neil' AND PersonID = 2"),
              1);

    abe_DBPropertySet other(m_book.get());
    other.AddField("PersonID");
    other.AddField("Lastname");
    VARIANT key = abe_TestInt(2);
    // Only the key is set, so the last name read afterwards can come only from the restored row.
    other.SetValue("PersonID", key);
    ASSERT_TRUE(other.Restore(person));
    VARIANT value;
    ASSERT_TRUE(other.GetValue("Lastname", value));
    EXPECT_EQ(Text(value), "O'Neil");
    com_VariantClear(&value);

    key.lVal = 77; // no row: true, values unchanged
    other.SetValue("PersonID", key);
    // Starts as true, so the false checked below must have been written by Restore.
    bool found = true;
    EXPECT_TRUE(other.Restore(person, &found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(other.GetValue("Lastname", value));
    EXPECT_EQ(Text(value), "O'Neil");
    com_VariantClear(&value);

    abe_DBPropertySet keyless(m_book.get());
    keyless.AddField("PersonID");
    // Without a key Delete must refuse, so that both rows stay. The empty log shows that no
    // failing statement was sent either.
    EXPECT_FALSE(keyless.Delete("Person", "PersonID"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 2);
    EXPECT_EQ(Log(), "");
}

} // namespace
