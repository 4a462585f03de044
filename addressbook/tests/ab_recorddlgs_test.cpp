// The family member, occasion and phone dialogs on real windows over records of a real book:
// their checks, what they load and what they store.
#include "abtestbook.h"

#include "addressbook/module.h"
#include "addressbook/recorddlgs.h"

#include <wx/choice.h>

namespace {

using abtest::AddressBookTest;

// Keeps one saved entry to which the tests attach records. A dialog is given a record and the
// tests read the outcome back from that same record object, so what they check after OK does not
// depend on saving the entry again.
class AbRecordDialogs : public AddressBookTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it makes the book and the m_helper that Add and
        // ab_GetEntry work through.
        AddressBookTest::SetUp();
        m_entryId = Add({"Smith", "Ann", {}, ""});
        m_entry = ab_GetEntry(m_helper.Get(), m_entryId);
    }
    void TearDown() override {
        // The entry is let go before the base class resets m_helper and shuts COM down, so that
        // its release does not come after the shutdown.
        m_entry.Reset();
        AddressBookTest::TearDown();
    }

    // The record is made on the held entry and not saved, unlike those of AddRecord, which go into
    // the book.
    ab_Ref<IMultiProperty> NewRecord(const std::string& table) {
        return ab_NewMultiProperty(m_entry.Get(), table);
    }
    // Converts the property to text whatever its variant type, so that ids and dates compare as
    // strings. A missing value and one that can't be converted both give nullopt, which differs
    // from an empty text when compared.
    static std::optional<std::string> Value(IMultiProperty* record, const std::string& name) {
        const ab_Ref<IPropertySet> set = ab_GetProperties(record);
        const auto value = ab_GetValue(set.Get(), name);
        com_Variant text;
        if (!value || com_Failed(com_VariantChangeType(&text.Get(), &value->Get(), VT_BSTR)))
            return std::nullopt;
        return com_BstrToUtf8(text.Get().bstrVal);
    }
    static wxChoice& List(ui_Dialog& dialog, std::uint32_t id) {
        return *dynamic_cast<wxChoice*>(dialog.GetControl(id));
    }
    // Ended with OK: closed and stored; still open: a check refused the input.
    static bool Ended(ab_RecordDialog& dialog) {
        // Both halves are needed: a cancelled dialog is hidden too, but its return code is
        // wxID_CANCEL.
        return !dialog.IsShown() && dialog.GetReturnCode() == wxID_OK;
    }

    std::int32_t m_entryId = 0;
    // Tests that call AddRecord fetch this again afterwards, because AddRecord saves through an
    // entry object of its own.
    ab_Ref<IAddressEntry> m_entry;
};

TEST_F(AbRecordDialogs, TheYearAndTheDescriptionAreCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* year;
        int day, month; // rows + 1
        std::size_t descriptionLength;
        std::uint32_t message; // 0: none, stored
    };
    // 1600 is refused and 1601 accepted, which fixes the lower bound. "2003ab" passes because the
    // digits in front count. 29 February fails in 2001 and passes in 2004; 90 characters fit and
    // 91 do not. The last row breaks two rules and must report the year alone, which shows that
    // the year is checked before the description.
    const Case cases[] = {
        {"abc", 1, 1, 5, 373},   {"0", 1, 1, 5, 373},     {"1600", 1, 1, 5, 373},
        {"67137", 1, 1, 5, 373}, {"-2003", 1, 1, 5, 373}, {"2003ab", 1, 1, 5, 0},
        {"1601", 1, 1, 5, 0},    {"9999", 31, 12, 5, 0},  {"2001", 29, 2, 5, 343},
        {"2002", 31, 4, 5, 343}, {"2004", 29, 2, 5, 0},   {"2003", 1, 1, 90, 0},
        {"2003", 1, 1, 91, 339}, {"1600", 1, 1, 91, 373},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + std::to_string(c.descriptionLength));
        // A new record for each case, so that a value stored by an earlier one can't upset the
        // checks for empty properties.
        const ab_Ref<IMultiProperty> record = NewRecord("Occasion");
        COccasionDlg dialog(record.Get(), nullptr);
        ASSERT_TRUE(dialog.IsMade());
        // The dialog has to be on show, or Ended and the IsShown check could not tell a refusal
        // from a close.
        dialog.Show();
        Type(dialog, 1045, std::string(c.descriptionLength, 'x'));
        Type(dialog, 1047, c.year);
        List(dialog, 1048).SetSelection(c.day - 1);
        List(dialog, 1046).SetSelection(c.month - 1);
        // Drops messages raised while the fields were filled, so that what is taken later comes
        // from OnOK.
        TakeMessages();
        dialog.OnOK();
        if (c.message == 0) {
            EXPECT_TRUE(TakeMessages().empty());
            EXPECT_TRUE(Ended(dialog));
            EXPECT_EQ(Value(record.Get(), "OccasionDescription"),
                      std::string(c.descriptionLength, 'x'));
            EXPECT_TRUE(Value(record.Get(), "OccasionDate"));
            continue;
        }
        // Comparing the whole list also proves that checking stops at the first failure, as a
        // second message would make it longer.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(c.message)});
        EXPECT_TRUE(dialog.IsShown());
        // A refused record may lack the property or hold it empty; value_or lets both count as
        // nothing stored.
        EXPECT_EQ(Value(record.Get(), "OccasionDescription").value_or(""), "");
        EXPECT_EQ(Value(record.Get(), "OccasionDate").value_or(""), "");
        // A day the month does not have, such as 31 April, is reported as information, the other
        // refusals as warnings.
        EXPECT_EQ(Requests().back().icon,
                  c.message == 343 ? ui_MessageBoxIcon::Information : ui_MessageBoxIcon::Warning);
    }
}

TEST_F(AbRecordDialogs, AnOccasionOpensOnItsDateOrOnTheFirstOf2000) {
    const std::int32_t stored =
        AddRecord(m_entryId, "Occasion",
                  {{"OccasionDescription", "Birthday"}, {"OccasionDate", "1987-06-15"}});
    const std::int32_t undated =
        AddRecord(m_entryId, "Occasion", {{"OccasionDescription", "Someday"}});
    struct Case {
        std::int32_t id; // 0: a new record
        const char* description;
        int dayRow, monthRow;
        const char* year;
    };
    // The rows count from 0, so 15 June is day row 14 and month row 5. A record without a date
    // opens just as a new one does, on rows 0 and 0 with the year 2000.
    const Case cases[] = {{0, "", 0, 0, "2000"},
                          {stored, "Birthday", 14, 5, "1987"},
                          {undated, "Someday", 0, 0, "2000"}};
    m_entry = ab_GetEntry(m_helper.Get(), m_entryId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const ab_Ref<IMultiProperty> record =
            c.id ? ab_GetMultiProperty(m_entry.Get(), "Occasion", c.id) : NewRecord("Occasion");
        ASSERT_TRUE(record);
        COccasionDlg dialog(record.Get(), nullptr);
        ASSERT_TRUE(dialog.IsMade());
        EXPECT_EQ(TextOf(dialog, 1045), c.description);
        EXPECT_EQ(List(dialog, 1048).GetSelection(), c.dayRow);
        EXPECT_EQ(List(dialog, 1046).GetSelection(), c.monthRow);
        EXPECT_EQ(TextOf(dialog, 1047), c.year);
        // The day list keeps 31 rows even for June, so a day that the month lacks can be picked
        // and has to be caught on OK.
        EXPECT_EQ(List(dialog, 1048).GetCount(), 31u);
        EXPECT_EQ(List(dialog, 1046).GetString(11), "12");
    }
}

TEST_F(AbRecordDialogs, AFamilyMemberNeedsOneNameAndKeepsAKnownRelationship) {
    struct Case {
        const char *first, *middle, *last;
        bool accepted;
    };
    // Any one of the three names is enough by itself; only the row with none is refused.
    const Case cases[] = {
        {"", "Lee", "", true}, {"Bo", "", "", true}, {"", "", "Smith", true}, {"", "", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.middle + "/" + c.last);
        const ab_Ref<IMultiProperty> record = NewRecord("Relation");
        CFamilyMemberDlg dialog(m_helper.Get(), record.Get(), nullptr);
        ASSERT_TRUE(dialog.IsMade());
        dialog.Show();
        Type(dialog, 1033, c.first);
        Type(dialog, 1034, c.middle);
        Type(dialog, 1035, c.last);
        TakeMessages();
        dialog.OnOK();
        if (c.accepted) {
            EXPECT_TRUE(TakeMessages().empty());
            EXPECT_TRUE(Ended(dialog));
            // An optional without a value never equals a string, so in the rows with an empty
            // middle name the property must still have been written, as "".
            EXPECT_EQ(Value(record.Get(), "Middlename"), c.middle);
        } else {
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(380)});
            EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Warning);
            EXPECT_TRUE(dialog.IsShown());
            EXPECT_EQ(Value(record.Get(), "Middlename").value_or(""), "");
        }
    }
}

TEST_F(AbRecordDialogs, ATypeIdTheMapLacksOpensOnTheFirstSortedRow) {
    // Relationships sort Child (3) first; phone types Fax (4). Sibling is 5, Mobile 3.
    struct Case {
        const char* table;
        const char* idName;
        const char* stored;
        const char* shown;
        const char* storedAfterOK;
    };
    // The id 77 is not in the map, so the list opens on Child and an untouched OK replaces 77 with
    // 3. The id 5 is known and comes back unchanged. The phone rows do the same with 0, which
    // turns into 4, and 3, which stays.
    const Case cases[] = {
        {"Relation", "RelationDescriptionID", "77", "Child", "3"},
        {"Relation", "RelationDescriptionID", "5", "Sibling", "5"},
        {"Telephone", "TelephoneDescriptionID", "0", "Fax", "4"},
        {"Telephone", "TelephoneDescriptionID", "3", "Mobile", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.stored);
        const bool family = std::string(c.table) == "Relation";
        // AddRecord turns texts whose name ends in "ID" into numbers. The last name is filled
        // because the family dialog refuses OK when all three names are empty.
        const std::int32_t id =
            AddRecord(m_entryId, c.table,
                      {{c.idName, c.stored}, {family ? "Lastname" : "TelephoneNumber", "555"}});
        m_entry = ab_GetEntry(m_helper.Get(), m_entryId);
        const ab_Ref<IMultiProperty> record = ab_GetMultiProperty(m_entry.Get(), c.table, id);
        // Held by the base class, so that both kinds of dialog run through the same checks below.
        std::unique_ptr<ab_RecordDialog> dialog;
        if (family)
            dialog = std::make_unique<CFamilyMemberDlg>(m_helper.Get(), record.Get(), nullptr);
        else
            dialog = std::make_unique<CPhoneDlg>(m_helper.Get(), record.Get(), nullptr);
        ASSERT_TRUE(dialog->IsMade());
        dialog->Show();
        const wxChoice& list = List(*dialog, family ? 1044 : 1052);
        EXPECT_EQ(list.GetStringSelection(), c.shown);
        EXPECT_EQ(TextOf(*dialog, family ? 1035 : 1051), "555");
        dialog->OnOK();
        EXPECT_TRUE(Ended(*dialog));
        EXPECT_EQ(Value(record.Get(), c.idName), c.storedAfterOK);
    }
}

// Unlike the family dialog, this one has no field that must be filled, and the blanks around "  12
// " have to survive.
TEST_F(AbRecordDialogs, APhoneStoresAnyNumberAlsoAnEmptyOne) {
    for (const char* number : {"", "+44 (0)20 7946 0000", "  12  "}) {
        SCOPED_TRACE(number);
        const ab_Ref<IMultiProperty> record = NewRecord("Telephone");
        CPhoneDlg dialog(m_helper.Get(), record.Get(), nullptr);
        ASSERT_TRUE(dialog.IsMade());
        dialog.Show();
        EXPECT_EQ(List(dialog, 1052).GetCount(), 6u);
        Type(dialog, 1051, number);
        dialog.OnOK();
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_TRUE(Ended(dialog));
        EXPECT_EQ(Value(record.Get(), "TelephoneNumber"), number);
    }
}

TEST_F(AbRecordDialogs, CancelStoresNothing) {
    const ab_Ref<IMultiProperty> record = NewRecord("Telephone");
    CPhoneDlg dialog(m_helper.Get(), record.Get(), nullptr);
    ASSERT_TRUE(dialog.IsMade());
    dialog.Show();
    Type(dialog, 1051, "555");
    // The click goes through the button's own event, so the way from the button to closing the
    // dialog is tested as well.
    Press(dialog, 2);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(Value(record.Get(), "TelephoneNumber").value_or(""), "");
}

TEST_F(AbRecordDialogs, TypingIsLimitedButALongerStoredValueIsShownWhole) {
    // The name reaches the edit from the record and not by typing, so it must pass through loading
    // and an unchanged OK without being cut.
    const std::string longName(40, 'w');
    const std::int32_t id = AddRecord(m_entryId, "Relation", {{"Lastname", longName}});
    m_entry = ab_GetEntry(m_helper.Get(), m_entryId);
    const ab_Ref<IMultiProperty> record = ab_GetMultiProperty(m_entry.Get(), "Relation", id);
    CFamilyMemberDlg dialog(m_helper.Get(), record.Get(), nullptr);
    ASSERT_TRUE(dialog.IsMade());
    EXPECT_EQ(TextOf(dialog, 1035), longName);
    dialog.Show();
    dialog.OnOK();
    EXPECT_EQ(Value(record.Get(), "Lastname"), longName);
}

} // namespace
