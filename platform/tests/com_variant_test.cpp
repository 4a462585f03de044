/*
 * Checks conversion, copying and clearing of VARIANT values, and the mapping between DATE numbers
 * and calendar time. Small builders make source values, and two tables pair inputs with expected
 * results, which loops run under a trace naming the row. Failing conversions must leave their
 * destination as it was, so the tests fill it with a marker first. Values that hold strings own
 * them, and the tests clear these after use.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

VARIANT I4(std::int32_t value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT R8(double value) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}
VARIANT Date(double value) {
    VARIANT v;
    v.vt = VT_DATE;
    v.date = value;
    return v;
}
// The result owns a newly made string, so whoever receives it has to clear it.
VARIANT Text(const char* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = com_BstrFromUtf8(text);
    return v;
}
VARIANT Bool(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, which is why the TrueToMinusOne case expects -1 as a number.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
// Differs from a default VARIANT, which is empty: empty converts to 0, while null is a type
// mismatch.
VARIANT Null() {
    VARIANT v;
    v.vt = VT_NULL;
    return v;
}

// The source is a function rather than a value, so each row builds its VARIANT, with any string it
// owns, only when the loop reaches it. Lambdas without captures convert to this pointer type.
struct ChangeCase {
    const char* name;
    VARIANT (*source)();
    VARTYPE type;
    HRESULT result;
    double number;    // the I4, R8 or DATE result
    const char* text; // the BSTR result
};

// Halves round to the even neighbour: 3.5 gives 4, but 2.5 and the text "4.5" give 2 and 4, and
// the date 36526.5 gives 36526. The I4 range ends at 2147483647, so 2147483648 overflows from a
// number and from text alike, while -2147483648 still fits.
const ChangeCase kChangeCases[] = {
    {"HalfUpToEven", [] { return R8(3.5); }, VT_I4, S_OK, 4, nullptr},
    {"HalfDownToEven", [] { return R8(2.5); }, VT_I4, S_OK, 2, nullptr},
    {"NegativeHalfToEven", [] { return R8(-2.5); }, VT_I4, S_OK, -2, nullptr},
    {"NegativeHalfAwayToEven", [] { return R8(-3.5); }, VT_I4, S_OK, -4, nullptr},
    {"TextToI4", [] { return Text(" 12 "); }, VT_I4, S_OK, 12, nullptr},
    {"TextFractionToI4", [] { return Text("4.5"); }, VT_I4, S_OK, 4, nullptr},
    {"LetterMismatch", [] { return Text("x"); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"EmptyTextMismatch", [] { return Text(""); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"TwoToThe31Overflows", [] { return R8(2147483648.0); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
    {"TextOverflows", [] { return Text("2147483648"); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
    {"SmallestI4", [] { return R8(-2147483648.0); }, VT_I4, S_OK, -2147483648.0, nullptr},
    {"NullMismatch", [] { return Null(); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"EmptyToZero", [] { return VARIANT(); }, VT_I4, S_OK, 0, nullptr},
    {"TrueToMinusOne", [] { return Bool(true); }, VT_I4, S_OK, -1, nullptr},
    {"DateToI4Rounds", [] { return Date(36526.5); }, VT_I4, S_OK, 36526, nullptr},
    {"I4ToR8", [] { return I4(-7); }, VT_R8, S_OK, -7, nullptr},
    {"TextToR8", [] { return Text("-1.25"); }, VT_R8, S_OK, -1.25, nullptr},
    {"I4ToText", [] { return I4(-42); }, VT_BSTR, S_OK, 0, "-42"},
    {"R8ToText", [] { return R8(0.1); }, VT_BSTR, S_OK, 0, "0.1"},
    {"DateToText", [] { return Date(36526); }, VT_BSTR, S_OK, 0, "2000-01-01"},
    {"DateTimeToText", [] { return Date(-1.5); }, VT_BSTR, S_OK, 0, "1899-12-29 12:00:00"},
    {"TextToDate", [] { return Text("2000-01-01"); }, VT_DATE, S_OK, 36526, nullptr},
    {"TextTimeToDate", [] { return Text("1899-12-29 12:00:00"); }, VT_DATE, S_OK, -1.5, nullptr},
    {"ImpossibleDateText", [] { return Text("2001-02-29"); }, VT_DATE, DISP_E_TYPEMISMATCH, 0,
     nullptr},
    {"NumberToDate", [] { return I4(2); }, VT_DATE, S_OK, 2, nullptr},
    {"DateOutOfRange", [] { return R8(3e6); }, VT_DATE, DISP_E_OVERFLOW, 0, nullptr},
    {"UnsupportedTarget", [] { return I4(1); }, VT_BOOL, DISP_E_TYPEMISMATCH, 0, nullptr},
};

TEST(ComVariant, ChangesTypeByTheAutomationRules) {
    for (const auto& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        VARIANT source = c.source();
        // A marker of another value than the rows expect, so a failed call that wrote to its
        // destination would show.
        VARIANT dest = I4(99);
        EXPECT_EQ(com_VariantChangeType(&dest, &source, c.type), c.result);
        if (c.result != S_OK) {
            EXPECT_EQ(dest.vt, VT_I4); // untouched
            EXPECT_EQ(dest.lVal, 99);
        } else {
            // Stops the test on a wrong type, since the checks below read the union member that
            // belongs to the requested type.
            ASSERT_EQ(dest.vt, c.type);
            if (c.type == VT_I4)
                EXPECT_EQ(dest.lVal, static_cast<std::int32_t>(c.number));
            else if (c.type == VT_R8)
                EXPECT_DOUBLE_EQ(dest.dblVal, c.number);
            else if (c.type == VT_DATE)
                EXPECT_DOUBLE_EQ(dest.date, c.number);
            else
                EXPECT_EQ(com_BstrToUtf8(dest.bstrVal), c.text);
        }
        com_VariantClear(&dest);
        com_VariantClear(&source);
    }
}

TEST(ComVariant, ChangesInPlaceAndRoundTripsDates) {
    VARIANT value = Date(-1.5);
    // Source and destination are the same variable, so the conversion must finish reading the old
    // value before it replaces it. The round trip goes through the text "1899-12-29 12:00:00".
    ASSERT_EQ(com_VariantChangeType(&value, &value, VT_BSTR), S_OK);
    ASSERT_EQ(com_VariantChangeType(&value, &value, VT_DATE), S_OK);
    EXPECT_DOUBLE_EQ(value.date, -1.5);
}

TEST(ComVariant, CopyOwnsItsOwnString) {
    VARIANT source = Text("copy");
    VARIANT dest = Text("old");
    ASSERT_EQ(com_VariantCopy(&dest, &source), S_OK);
    // The source goes first: if both shared one string, the next line would read freed memory.
    com_VariantClear(&source);
    EXPECT_EQ(com_BstrToUtf8(dest.bstrVal), "copy");
    com_VariantClear(&dest);
    EXPECT_EQ(dest.vt, VT_EMPTY);
}

struct DateCase {
    const char* name;
    double date;
    com_SystemTime time;
};

// The whole part counts days from 1899-12-30 and the fraction is the time of day, which runs
// forward even for negative dates. So -1.5 is day -1, 1899-12-29, plus half a day, hence noon, not
// noon two days before the epoch. 36585.75 is 59 days after 2000-01-01, which is February 29, at
// 18:00. The last two rows are the ends of the accepted range.
constexpr DateCase kDateCases[] = {
    {"Epoch", 0, {1899, 12, 30, 0, 0, 0}},
    {"Year2000", 36526, {2000, 1, 1, 0, 0, 0}},
    {"NoonBeforeEpoch", -1.5, {1899, 12, 29, 12, 0, 0}},
    {"NoonOfEpoch", 0.5, {1899, 12, 30, 12, 0, 0}},
    {"LeapDay", 36585.75, {2000, 2, 29, 18, 0, 0}},
    {"FirstDay", -657434, {100, 1, 1, 0, 0, 0}},
    {"LastDay", 2958465, {9999, 12, 31, 0, 0, 0}},
};

TEST(ComVariant, ConvertsDatesToCalendarAndBack) {
    for (const auto& c : kDateCases) {
        SCOPED_TRACE(c.name);
        com_SystemTime time;
        ASSERT_TRUE(com_VariantTimeToSystemTime(c.date, &time));
        EXPECT_EQ(time, c.time);
        DATE date = 0;
        ASSERT_TRUE(com_SystemTimeToVariantTime(c.time, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
    }
}

TEST(ComVariant, RefusesImpossibleDays) {
    // 1900 divides by 100 but not by 400, so it has no February 29. Years 99 and 10000 lie just
    // outside the range 100 to 9999, and hour 24 is not taken as the next day's midnight.
    constexpr com_SystemTime kImpossible[] = {
        {2001, 2, 29, 0, 0, 0}, {2001, 4, 31, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2001, 13, 1, 0, 0, 0},
        {2001, 1, 0, 0, 0, 0},  {2001, 1, 1, 24, 0, 0},
    };
    for (const auto& time : kImpossible) {
        SCOPED_TRACE(testing::Message() << time.year << "-" << time.month << "-" << time.day);
        // A marker that shows whether a refused time still wrote to the output.
        DATE date = 7;
        EXPECT_FALSE(com_SystemTimeToVariantTime(time, &date));
        EXPECT_EQ(date, 7);
    }
    com_SystemTime time;
    // One day before the first accepted date, -657434, and below it one day after the last,
    // 2958465.
    EXPECT_FALSE(com_VariantTimeToSystemTime(-657435, &time));
    EXPECT_FALSE(com_VariantTimeToSystemTime(2958466, &time));
}

} // namespace
