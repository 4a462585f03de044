/*
 * Takes entries through creation, saving, reloading, updating and removal, and checks the outcome
 * both through the entry objects and by counting table rows. Values are set on the property set of
 * the entry or of one of its multi-properties; Save writes them all and fills in the keys, and
 * GetEntry builds a new object from the rows. The tests also cover what happens when a save fails
 * midway and when an entry outlives its book. Row counts are taken over whole tables, which works
 * because each test starts with no people stored.
 */
#include "addressbook_engine/entry.h"
#include "addressbook_engine/tests/abe_testbook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AbeDBAddressEntry : public AbeTestBook {
protected:
    // Takes over the value and clears it, so callers can pass a freshly made text inline and must
    // not clear it again. This relies on SetValue keeping its own copy.
    static void Set(abe_DBPropertySet* set, const char* name, VARIANT value) {
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->SetValue(name, value)) << name;
        com_VariantClear(&value);
    }
    // A null set or an unknown name gives a marker text, so the failure shows in the caller's
    // comparison instead of ending in a crash.
    std::string Get(abe_DBPropertySet* set, const char* name) {
        VARIANT value;
        if (set == nullptr || !set->GetValue(name, value))
            return "<none>";
        const std::string text = Text(value);
        com_VariantClear(&value);
        return text;
    }
    // Keeps the order in which GetMultiIDs lists the keys, since the tests compare that order too.
    std::vector<std::int32_t> Ids(abe_DBAddressEntry& entry, const char* table) {
        std::vector<com_Variant> ids;
        EXPECT_TRUE(entry.GetMultiIDs(table, ids));
        std::vector<std::int32_t> keys;
        for (const auto& id : ids)
            keys.push_back(id.Get().lVal);
        return keys;
    }
    // A new entry with a name, an address, two phones, a relation and an occasion.
    std::int32_t SaveFullEntry() {
        auto entry = m_book->NewEntry();
        EXPECT_NE(entry, nullptr);
        Set(entry->GetValues(), "Lastname", abe_TestText("O'Neil"));
        // The literal is split because a hexadecimal escape takes in every hex digit that follows
        // it: the "d" would otherwise become part of \xA1.
        Set(entry->GetValues(), "Firstname",
            abe_TestText("P\xC3\xA1"
                         "draig"));
        Set(entry->GetValues(), "AddressText", abe_TestText("1 High Street\r\nBrigtown"));
        // The apostrophe above and the brackets here are characters that are stored escaped, so
        // reading them back also tests the unescaping.
        for (const char* number : {"0123 456", "0987 [work]"}) {
            abe_DBMultiProperty* phone = entry->NewMulti("Telephone");
            Set(phone->GetValues(), "TelephoneNumber", abe_TestText(number));
            Set(phone->GetValues(), "TelephoneDescriptionID", abe_TestInt(2));
        }
        abe_DBMultiProperty* relation = entry->NewMulti("Relation");
        Set(relation->GetValues(), "Firstname", abe_TestText("Ann"));
        Set(relation->GetValues(), "RelationDescriptionID", abe_TestInt(1));
        abe_DBMultiProperty* occasion = entry->NewMulti("Occasion");
        Set(occasion->GetValues(), "OccasionDescription", abe_TestText("Birthday"));
        VARIANT date;
        date.vt = VT_DATE;
        // A VT_DATE counts days as a floating-point number. A whole number is held exactly, so the
        // reloaded date can be compared with plain equality.
        date.date = 36526;
        Set(occasion->GetValues(), "OccasionDate", date);
        EXPECT_TRUE(entry->Save()) << Log();
        // The set has a PersonID only once Save has inserted the row.
        return *entry->GetValues()->GetKey("PersonID");
    }
};

TEST_F(AbeDBAddressEntry, SavesAndReloadsAWholeEntry) {
    const std::int32_t key = SaveFullEntry();
    // A second entry object is loaded, so the values checked below come from the database and not
    // from the memory of the entry that was saved.
    auto entry = m_book->GetEntry(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Get(entry->GetValues(), "Lastname"), "O'Neil");
    EXPECT_EQ(Get(entry->GetValues(), "Firstname"), "P\xC3\xA1"
                                                    "draig");
    EXPECT_EQ(Get(entry->GetValues(), "AddressText"), "1 High Street\r\nBrigtown");
    const auto phones = Ids(*entry, "Telephone");
    ASSERT_EQ(phones.size(), 2u);
    std::vector<std::string> numbers;
    for (const auto id : phones)
        numbers.push_back(Get(entry->GetMulti("Telephone", id)->GetValues(), "TelephoneNumber"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"0987 [work]", "0123 456"})); // newest first
    ASSERT_EQ(Ids(*entry, "Relation").size(), 1u);
    const auto occasions = Ids(*entry, "Occasion");
    ASSERT_EQ(occasions.size(), 1u);
    VARIANT date;
    ASSERT_TRUE(
        entry->GetMulti("Occasion", occasions[0])->GetValues()->GetValue("OccasionDate", date));
    EXPECT_EQ(date.vt, VT_DATE);
    EXPECT_EQ(date.date, 36526);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM Person_Telephone_XRef WHERE PersonID = " + std::to_string(key)),
        2);

    // An update rewrites the rows; an emptied address row goes with its cross-reference.
    Set(entry->GetValues(), "AddressText", abe_TestText(""));
    // The first key is the newest phone, "0987 [work]", so one of the two Telephone rows must be
    // left after the save.
    EXPECT_TRUE(entry->RemoveMulti("Telephone", phones[0]));
    EXPECT_TRUE(entry->Save()) << Log();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Address"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person_Address_XRef"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Telephone"), 1);

    // Removing the entry must also take its remaining phone, relation and occasion and their
    // cross-references, not just the Person row.
    EXPECT_TRUE(m_book->RemoveEntry(key));
    for (const char* table : {"Person", "Telephone", "Person_Telephone_XRef", "Relation",
                              "Occasion", "Person_Occasion_XRef"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    EXPECT_EQ(Log(), "");
}

// New multi-properties get temporary negative keys, -1 and then -2, which cannot clash with a
// stored key such as 5. The latest one is listed first.
TEST_F(AbeDBAddressEntry, NumbersNewMultiPropertiesDownwards) {
    const std::int32_t key = AddPerson("Adams");
    // The cross-reference names person 1, the key that the first person added receives.
    Sql("INSERT INTO Telephone VALUES (5, '1', 1); INSERT INTO Person_Telephone_XRef VALUES (1, "
        "5);");
    auto entry = m_book->GetEntry(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Ids(*entry, "Telephone"), std::vector<std::int32_t>{5});
    ASSERT_NE(entry->NewMulti("Telephone"), nullptr);
    ASSERT_NE(entry->NewMulti("Telephone"), nullptr);
    EXPECT_EQ(Ids(*entry, "Telephone"), (std::vector<std::int32_t>{-2, -1, 5}));
    EXPECT_EQ(entry->NewMulti("Nothing"), nullptr);
}

// One phone that cannot be saved must undo the whole save, including the rows of the person, the
// address and the good phone.
TEST_F(AbeDBAddressEntry, AFailingSaveWritesNothingAndCanBeRetried) {
    auto entry = m_book->NewEntry();
    Set(entry->GetValues(), "Lastname", abe_TestText("Adams"));
    Set(entry->GetValues(), "AddressText", abe_TestText("Street"));
    abe_DBMultiProperty* phone = entry->NewMulti("Telephone");
    Set(phone->GetValues(), "TelephoneNumber", abe_TestText("1"));
    abe_DBMultiProperty* empty = entry->NewMulti("Telephone"); // no column set: cannot be saved
    EXPECT_FALSE(entry->Save());
    for (const char* table :
         {"Person", "Address", "Person_Address_XRef", "Telephone", "Person_Telephone_XRef"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // The keys must be gone as well: an entry that kept them would take its rows for stored and
    // try to update them on the retry.
    EXPECT_FALSE(entry->GetValues()->HasValue("PersonID"));
    EXPECT_FALSE(entry->GetValues()->HasValue("AddressID"));
    EXPECT_FALSE(phone->GetValues()->HasValue("TelephoneID"));

    // Marking the empty phone as removed takes it out of the next save, so the same entry object
    // can now be written, with a single phone.
    EXPECT_TRUE(empty->MarkRemoved());
    EXPECT_TRUE(entry->Save()) << Log();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person_Address_XRef"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person_Telephone_XRef"), 1);
}

// Asking for rows that do not exist is an ordinary answer and not a database error, hence the
// empty log at the end.
TEST_F(AbeDBAddressEntry, MissingRowsGiveNullOrFalse) {
    EXPECT_EQ(m_book->GetEntry(42), nullptr);
    EXPECT_FALSE(m_book->RemoveEntry(42));
    auto entry = m_book->GetEntry(AddPerson("Adams"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMulti("Telephone", 9), nullptr);
    EXPECT_FALSE(entry->RemoveMulti("Telephone", 9));

    auto blank = m_book->NewEntry();
    Set(blank->GetValues(), "AddressText", abe_TestText("only an address"));
    EXPECT_FALSE(blank->Save()); // no column of the entry table is set
    // The address was set and could have been stored, but it must not be left behind without a
    // person.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Address"), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(AbeDBAddressEntry, ADetachedEntryKeepsItsValuesButReachesNoDatabase) {
    auto entry = m_book->GetEntry(AddPerson("Adams"));
    ASSERT_NE(entry, nullptr);
    // Destroying the book detaches the entry. Its values stay readable and writable in memory,
    // while Save answers false and the stored row keeps its old name.
    m_book.reset();
    EXPECT_FALSE(entry->IsValid());
    Set(entry->GetValues(), "Lastname", abe_TestText("Baker"));
    EXPECT_EQ(Get(entry->GetValues(), "Lastname"), "Baker");
    EXPECT_FALSE(entry->Save());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Lastname = 'Adams'"), 1);
}

} // namespace
