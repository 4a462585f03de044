/*
 * Replaces the engine's LIKE on one connection with a version that ignores case across Unicode,
 * and offers the same folding to other code. Pattern, text and escape pass through one pipeline:
 * UTF-8 to UTF-16, ICU case folding, then code points, so that comparison is by whole characters.
 * The pattern is then compiled into literals and wildcards and matched against the text.
 */
#include "platform/db/unicodelike.h"

#include "platform/db/database.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::u16string ToUtf16(std::string_view text) {
    std::u16string result;
    // UTF-16 never needs more units than UTF-8 has bytes, so this is enough.
    result.reserve(text.size());
    std::int32_t at = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // U8_NEXT gives a negative value for a malformed sequence but still advances, so the loop
        // ends.
        if (c < 0)
            c = 0xFFFD;
        // Characters above U+FFFF take two units: U+1F600 becomes D83D DE00.
        if (c > 0xFFFF) {
            result.push_back(static_cast<char16_t>(U16_LEAD(c)));
            result.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            result.push_back(static_cast<char16_t>(c));
        }
    }
    return result;
}

std::u16string Folded(std::string_view text) {
    const std::u16string source = ToUtf16(text);
    std::u16string folded(source.size() * 3 + 1, u'\0'); // folding grows a text at most threefold
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length = u_strFoldCase(
        reinterpret_cast<UChar*>(folded.data()), static_cast<std::int32_t>(folded.size()),
        reinterpret_cast<const UChar*>(source.data()), static_cast<std::int32_t>(source.size()),
        U_FOLD_CASE_DEFAULT, &error);
    if (U_FAILURE(error))
        return source;
    folded.resize(static_cast<std::size_t>(length));
    return folded;
}

std::vector<char32_t> CodePoints(std::u16string_view text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        UChar32 c = 0;
        // Joins surrogate pairs, so that "_" matches such a character as one and not as two
        // halves.
        U16_NEXT(text.data(), at, text.size(), c);
        points.push_back(static_cast<char32_t>(c));
    }
    return points;
}

struct PatternItem {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    // Meaningful for Literal alone; the wildcards carry 0.
    char32_t point;
};

std::vector<PatternItem> Compile(const std::vector<char32_t>& pattern,
                                 std::optional<char32_t> escape) {
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        // Tested before the wildcards, so an escaped one becomes a literal: with escape "!", the
        // pattern "5!%" gives the literals "5" and "%". An escape at the very end stands for
        // itself.
        if (escape && c == *escape && i + 1 < pattern.size())
            items.push_back({PatternItem::Literal, pattern[++i]});
        else if (c == U'%')
            items.push_back({PatternItem::AnyRun, 0});
        else if (c == U'_')
            items.push_back({PatternItem::AnyOne, 0});
        else
            items.push_back({PatternItem::Literal, c});
    }
    return items;
}

// Matches with one backtracking point, the last "%" seen, so the work stays linear in practice.
bool Matches(const std::vector<PatternItem>& pattern, const std::vector<char32_t>& text) {
    std::size_t p = 0;
    std::size_t t = 0;
    // npos means that no "%" has been met yet, so a mismatch is final.
    std::size_t starP = std::string::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == PatternItem::AnyOne || pattern[p].point == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            // Lets the last "%" swallow one more character and retries behind it. For "%ab" on
            // "aab", the first "a" matches but "b" fails on the second, so matching restarts at
            // text position 1 and succeeds. Earlier "%" need no retry, as the last one can take up
            // any extra text.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, and a remaining "%" matches nothing: "ab%" accepts "ab".
    while (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun)
        ++p;
    return p == pattern.size();
}

std::string_view ArgumentText(sqlite3_value* value) {
    // The text is fetched before its size, as fetching may convert the value. The view points into
    // the engine's memory and serves for the current call only.
    const auto* text = sqlite3_value_text(value);
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// like(pattern, text[, escape]): text LIKE pattern [ESCAPE escape].
void Like(sqlite3_context* context, int count, sqlite3_value** values) {
    // As in SQL, a NULL operand makes the result NULL, neither true nor false.
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    try {
        std::optional<char32_t> escape;
        if (count == 3) {
            // The escape is folded like the pattern; an escape "X" would otherwise not be found
            // among folded characters.
            const auto points = CodePoints(Folded(ArgumentText(values[2])));
            if (points.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = points.front();
        }
        const auto pattern = Compile(CodePoints(Folded(ArgumentText(values[0]))), escape);
        sqlite3_result_int(context, Matches(pattern, CodePoints(Folded(ArgumentText(values[1])))));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

std::string db_FoldCase(std::string_view text) {
    const std::u16string folded = Folded(text);
    std::string result;
    result.reserve(folded.size());
    for (const char32_t c : CodePoints(folded)) {
        char bytes[4];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(bytes), length, c); // c is a scalar value
        result.append(bytes, static_cast<std::size_t>(length));
    }
    return result;
}

void db_Database::UseUnicodeLike() {
    // INNOCUOUS keeps LIKE usable inside views and triggers where the schema is not trusted.
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Plain LIKE calls the function with two arguments and LIKE with ESCAPE with three; each form
    // is registered separately, and leaving one out would keep the engine's version for it.
    for (const int arguments : {2, 3}) {
        const int rc = sqlite3_create_function_v2(m_db, "like", arguments, kFlags, nullptr, Like,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db_Error(rc, sqlite3_errmsg(m_db));
    }
}
