// The library's strings filled in by the system's formatter, one string per placeholder form.
#include "core/typ/format.h"
#include "core/typ/loadstring.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Loads real strings of qnres by id, fills them in with typ_Format and compares the results with
// fixed texts. The static object links the library, without which the lookups would find no
// strings.
const QN_ResourceDLL s_resourceDll;

// One row: a label for failure messages, the string's id, the arguments in order and the finished
// text.
struct FormatCase {
    const char* name;
    std::uint32_t id;
    std::initializer_list<typ_FormatArg> args;
    const char* expected;
};

} // namespace

TEST(QNResourceFormat, FillsEveryPlaceholderFormOfTheRealStrings) {
    // Expected texts are Windows-1252, hence the single byte \xB0. The last row passes no
    // argument, and its %d must stay as it is.
    const FormatCase cases[] = {
        {"QuotedString", 158, {"a.bmp"}, "Failed to import the file \"a.bmp\""},
        {"TwoStrings",
         164,
         {"P1", "it"},
         "The document P1 has not been saved recently. Doing so will free up valuable system "
         "resources. You may save it after closing this message box."},
        {"NumberThenString", 399, {3, "pages"}, "3 pages"},
        {"StringThenNumber", 4000, {"Size", 12}, "Size: 12"},
        {"Positional", 4692, {"1", "99"}, "The measurement must be between 1 and 99."},
        {"PositionalTyped", 25202, {42}, "Records selected: 42"},
        {"ZeroPaddedFloat", 4755, {7.0}, "Rotation 007\xB0"},
        {"Width", 5223, {5}, "Alt-  5"},
        {"MissingArgumentStaysText", 4693, {}, "Layer %d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typ_String pattern;
        ASSERT_TRUE(typ_LoadString(pattern, c.id));
        EXPECT_EQ(typ_Format(pattern, c.args), c.expected);
    }
}
