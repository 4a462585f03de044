/*
 * Runs Find on four people and three addresses and compares the returned keys, including their
 * order by last name. A result stands for a matching row and not for a person, so someone with two
 * matching addresses is listed twice.
 */
#include "addressbook_engine/tests/abe_testbook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AbeFind : public AbeTestBook {
protected:
    void SetUp() override {
        AbeTestBook::SetUp();
        // The order of these calls matters: the SQL below relies on the keys 1 to 4 they produce.
        // Adams (3) gets addresses 1 and 3, Müller (2) gets address 2, and O'Neil and moss have
        // none.
        m_oneil = AddPerson("O'Neil");
        m_muller = AddPerson("M\xC3\xBCller");
        m_adams = AddPerson("Adams");
        // The lower-case name must sort between Adams and Müller, which a comparison by character
        // code would not do.
        m_moss = AddPerson("moss");
        // Stored escaped, as the engine stores texts.
        Sql("UPDATE Person SET Lastname = 'O\\27Neil' WHERE PersonID = 1;"
            "INSERT INTO Address VALUES (1, '1 High Street\r\nBrigtown\r\n'),"
            " (2, 'Upper Lane\r\n\r\nKell'), (3, 'High Field');"
            "INSERT INTO Person_Address_XRef VALUES (3, 1), (2, 2), (3, 3);");
    }

    std::vector<std::int32_t> Keys(std::int32_t type, std::int32_t field,
                                   std::optional<std::string_view> text) {
        std::vector<com_Variant> results;
        EXPECT_TRUE(m_book->Find(results, type, field, text)) << Log();
        std::vector<std::int32_t> keys;
        for (const auto& value : results)
            keys.push_back(value.Type() == VT_I4 ? value.Get().lVal : -1);
        // A result that is not an integer appears as -1, so a wrong type fails the comparison.
        return keys;
    }

    std::int32_t m_oneil = 0, m_muller = 0, m_adams = 0, m_moss = 0;
};

TEST_F(AbeFind, SearchesNamesWithoutRegardToCase) {
    using Keys_ = std::vector<std::int32_t>;
    // ftALL ignores the text, and a missing text below matches everybody as well.
    EXPECT_EQ(Keys(ftALL, ffLASTNAME, "zzz"), (Keys_{m_adams, m_moss, m_muller, m_oneil}));
    EXPECT_EQ(Keys(ftCONTAINS, ffLASTNAME, std::nullopt),
              (Keys_{m_adams, m_moss, m_muller, m_oneil}));
    EXPECT_EQ(Keys(ftBEGINSWITH, ffLASTNAME, "MO"), Keys_{m_moss});
    EXPECT_EQ(Keys(ftBEGINSWITH, ffLASTNAME, "m\xC3\xBC"), Keys_{m_muller});
    // The stored form holds \27 and no apostrophe, so the search text has to be matched in its
    // escaped form or against the unescaped name.
    EXPECT_EQ(Keys(ftCONTAINS, ffLASTNAME, "'"), Keys_{m_oneil});
    EXPECT_EQ(Keys(ftENDSWITH, ffLASTNAME, "MS"), Keys_{m_adams});
    EXPECT_EQ(Keys(ftEXACT, ffLASTNAME, "adams"), Keys_{m_adams});
    EXPECT_EQ(Keys(ftCONTAINS, ffADDRESS, "high"), (Keys_{m_adams, m_adams}));
    EXPECT_EQ(Log(), "");
}

TEST_F(AbeFind, ComparesWholeAddressesFlattened) {
    using Keys_ = std::vector<std::int32_t>;
    struct Case {
        const char* name;
        const char* text;
        Keys_ keys;
    };
    // Each line break counts as one space, so the blank line in "Upper Lane" needs two. A break at
    // the very end adds none, which is why the trailing space finds nothing.
    const Case kCases[] = {
        {"LinesJoinedAnyCase", "1 HIGH street brigtown", {m_adams}},
        {"TrailingSpaceMatchesNothing", "1 high street brigtown ", {}},
        {"BlankLineNeedsTwoSpaces", "upper lane  kell", {m_muller}},
        {"BlankLineWithOneSpace", "upper lane kell", {}},
        {"OneLine", "high field", {m_adams}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keys(ftEXACT, ffADDRESS, c.text), c.keys);
    }
    EXPECT_EQ(Keys(ftEXACT, ffADDRESS, ""),
              (Keys_{m_moss, m_oneil})); // the entries without address
}

TEST_F(AbeFind, FailsOnAFieldOutsideTheList) {
    std::vector<com_Variant> results;
    EXPECT_FALSE(m_book->Find(results, ftCONTAINS, 7, "a"));
    EXPECT_TRUE(results.empty());
    const std::string log = Log();
    EXPECT_EQ(log.rfind("Database error in abe_DBAddressBook::Execute (_RecordsetPtr)\r\n", 0), 0u)
        << log;
    // Searching from position 1 skips the heading at the start, so this shows that the error was
    // logged only once.
    EXPECT_EQ(log.find("Database error", 1), std::string::npos);
}

} // namespace
