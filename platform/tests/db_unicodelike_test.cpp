/*
 * Checks the Unicode-aware LIKE that a connection can switch on, the case folding behind such
 * matching, and the column types a result row reports. Each test works on its own new database in
 * a temporary folder. LIKE is tested through one prepared statement that is reset and bound again
 * for each case.
 */
#include "platform/db/database.h"
#include "platform/db/unicodelike.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

namespace {

TEST(DbUnicodeLike, FoldsCaseBeyondAscii) {
    testdata::TempFolder folder;
    db_Database db(folder.File("like.db"), db_OpenMode::Create);
    db.UseUnicodeLike();
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // Folding changes case but keeps accents, so "MU%" does not match Müller, while ß folds to ss
    // and matches STRASSE. In "50!%%" the first % is literal and the second a wildcard, so "50
    // off" fails. Some literals are split because a hex escape would otherwise swallow the
    // following e or c.
    constexpr Case kCases[] = {
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true}, // été, ÉTÉ
        {"M\xC3\xBCller", "m\xC3\xBC%", true},            // Müller, mü%
        {"M\xC3\xBCller", "MU%", false},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", true}, // Straße
        {"O'Neil", "%'%", true},
        {"abc", "a_c", true},
        {"a\xCE\xA9"
         "c",
         "a_c", true}, // one code point for "_"
        {"abc", "%b", false},
        {"50% off", "50!%%", true}, // with ESCAPE '!'
        {"50 off", "50!%%", false},
    };
    auto query = db.Prepare("SELECT :text LIKE :pattern ESCAPE '!' AS m");
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        // The previous case left the statement on a row, and SQLite accepts new bindings only
        // after a reset.
        query.Reset();
        query.Bind("text", std::string_view(c.text));
        query.Bind("pattern", std::string_view(c.pattern));
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.GetInt("m"), c.matches ? 1 : 0);
    }
    EXPECT_EQ(db_FoldCase("\xC3\x89T\xC3\x89 Stra\xC3\x9F"
                          "e"),
              "\xC3\xA9t\xC3\xA9 strasse");
}

TEST(DbColumnType, ReportsStoredAndDeclaredTypes) {
    testdata::TempFolder folder;
    db_Database db(folder.File("types.db"), db_OpenMode::Create);
    db.Execute("CREATE TABLE t (d DATE, i INTEGER, s TEXT, r REAL);"
               "INSERT INTO t VALUES (36526.5, 7, 'x', NULL);");
    // The stored type belongs to the value, so the DATE column reports Float for 36526.5 and the
    // REAL column Null. The expression e comes from no single column and so has no declared type.
    auto row = db.Prepare("SELECT d, i, s, r, i + 1 AS e FROM t");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.GetDeclaredType("d"), "DATE");
    EXPECT_EQ(row.GetType("d"), db_ColumnType::Float);
    EXPECT_EQ(row.GetType("i"), db_ColumnType::Integer);
    EXPECT_EQ(row.GetDeclaredType("s"), "TEXT");
    EXPECT_EQ(row.GetType("s"), db_ColumnType::Text);
    EXPECT_EQ(row.GetType("r"), db_ColumnType::Null);
    EXPECT_EQ(row.GetDeclaredType("e"), "");
}

} // namespace
