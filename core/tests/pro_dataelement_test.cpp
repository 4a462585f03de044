/*
 * Checks how a pro_DataElement converts between types when it is written, read and assigned. The
 * tests rest on one rule: an element built without a value takes its type from the first setter,
 * and later plain setters convert into that type rather than change it. OfType prepares an element
 * with a known type and value, and the rows of kFailures then try one refused conversion each on
 * it. A refusal arrives as an exc_Exception with a code and a message, and must leave the element
 * as it was. The remaining tests pin accepted conversions, text forms and assignment.
 */
#include "core/pro/dataelement.h"

#include "core/exc/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using enum pro_DataType;

// Fixes the type through the first setter called on a new element. The named cases use the plain
// setter for their type; DT_BYTE, which has no case here, goes through SetTypedLong, which is told
// the type.
pro_DataElement OfType(pro_DataType type) {
    pro_DataElement element;
    switch (type) {
    case DT_STRING:
        element.SetText("7");
        break;
    case DT_SHORT:
        element.SetShort(7);
        break;
    case DT_LONG:
        element.SetLong(7);
        break;
    case DT_FLOAT:
        element.SetDouble(7.0);
        break;
    case DT_BOOL:
        element.SetBool(true);
        break;
    default:
        element.SetTypedLong(type, 7);
        break;
    }
    return element;
}

struct FailureCase {
    const char* name;
    pro_DataType type;
    std::function<void(pro_DataElement&)> give;
    std::int32_t code;
    const char* message;
};

// Each row gives a value to an element of the listed type and names the exact code and message
// expected. In these rows -5 reports a value out of range and -11 reports text that does not
// parse. The range messages quote the rejected value in full: 99999999999 does not fit 32 bits yet
// appears unchanged, and 1e20 is printed as a real with six decimals. The row "1e5" shows that
// text for a DT_FLOAT may not use an exponent, although "-2.25" is accepted further down.
const FailureCase kFailures[] = {
    {"LongIntoShort", DT_SHORT, [](auto& e) { e.SetLong(70000); }, -5,
     "Converison failed: value 70000 is outside of DT_SHORT range"},
    {"NegativeIntoByte", DT_BYTE, [](auto& e) { e.SetLong(-1); }, -5,
     "Converison failed: value -1 is outside of DT_SHORT range"},
    {"TextNotWhole", DT_LONG, [](auto& e) { e.SetText("12a"); }, -11,
     "String \"12a\" cannot be converted to a whole number"},
    {"PointNotWhole", DT_SHORT, [](auto& e) { e.SetText("1.5"); }, -11,
     "String \"1.5\" cannot be converted to a whole number"},
    {"TextOutsideLong", DT_LONG, [](auto& e) { e.SetText("99999999999"); }, -5,
     "Converison failed: value 99999999999 is outside of DT_LONG range"},
    {"TextOutsideShort", DT_SHORT, [](auto& e) { e.SetText("-32769"); }, -5,
     "Converison failed: value -32769 is outside of DT_SHORT range"},
    {"RealOutsideLong", DT_LONG, [](auto& e) { e.SetDouble(1e20); }, -5,
     "Converison failed: value 100000000000000000000.000000 is outside of DT_LONG range"},
    {"RealNotNumber", DT_FLOAT, [](auto& e) { e.SetText("1e5"); }, -11,
     "String \"1e5\" cannot be converted to a whole number"},
};

} // namespace

TEST(ProDataElement, FailedConversionThrowsAndKeepsTheValue) {
    for (const auto& c : kFailures) {
        SCOPED_TRACE(c.name);
        pro_DataElement element = OfType(c.type);
        // Taken before the failing call, as the text form lets elements of different types be
        // compared in the same way.
        const typ_String before = element.ToString();
        // EXPECT_THROW would check only the exception's type; catching it here allows its code and
        // message to be compared as well.
        try {
            c.give(element);
            ADD_FAILURE() << "no exception";
        } catch (const exc_Exception& error) {
            EXPECT_EQ(error.GetCode(), c.code);
            EXPECT_STREQ(error.GetMessage(), c.message);
        }
        // Runs after the catch, so it sees what the failed setter left behind. A setter that
        // changed the type or stored a partial result before throwing would fail here.
        EXPECT_EQ(element.GetType(), c.type);
        EXPECT_EQ(element.ToString(), before);
    }
}

TEST(ProDataElement, ConvertsIntoItsOwnType) {
    pro_DataElement longValue(std::int32_t{0});
    longValue.SetLong(70000);
    EXPECT_EQ(longValue.ToLong(), 70000);
    // A sign without digits reads as 0 and does not throw, unlike "12a", which is refused with
    // -11.
    longValue.SetText("-");
    EXPECT_EQ(longValue.ToLong(), 0);
    // A leading plus is accepted, and the value is the largest a 32-bit long can hold.
    longValue.SetText("+2147483647");
    EXPECT_EQ(longValue.ToLong(), 2147483647);
    // The fraction is cut off towards zero: -3.9 becomes -3, where rounding down would give -4.
    longValue.SetDouble(-3.9);
    EXPECT_EQ(longValue.ToLong(), -3);

    pro_DataElement text(typ_String("x"));
    // A text element stores the written form of what it is given. A bool becomes "1" here, while
    // ToString on a bool element answers "True", so the two forms are not interchangeable.
    text.SetLong(-12);
    EXPECT_EQ(text.GetText(), "-12");
    text.SetBool(true);
    EXPECT_EQ(text.GetText(), "1");
    text.SetDouble(0.5);
    EXPECT_EQ(text.GetText(), "0.500000");

    pro_DataElement byte;
    byte.SetTypedLong(DT_BYTE, 0);
    // SetShort into a byte keeps the low eight bits, so 0x1234 becomes 0x34. SetLong(-1) into a
    // byte throws instead, as the NegativeIntoByte row shows; the outcome depends on the setter
    // used.
    byte.SetShort(0x1234);
    EXPECT_EQ(byte.ToLong(), 0x34);

    pro_DataElement real;
    real.SetDouble(1.0);
    real.SetText("-2.25");
    EXPECT_EQ(real.ToString(), "-2.250000");

    pro_DataElement date;
    date.SetTypedDouble(DT_DATE, 5.0);
    // Neither a number nor text given to a date throws or changes its type.
    date.SetLong(9);
    date.SetText("x");
    EXPECT_EQ(date.GetType(), DT_DATE);
    EXPECT_EQ(date.ToString(), "");
}

TEST(ProDataElement, TruthValueOfText) {
    struct Case {
        const char* text;
        bool value;
    };
    // Case is ignored, as "No" and "FALSE" both read as false. The whole text has to match: "n" is
    // false, but "Nope" is true although it begins with "No".
    constexpr Case kCases[] = {{"No", false},    {"yes", true}, {"0", false},   {"", true},
                               {"FALSE", false}, {"n", false},  {"Nope", true}, {"1", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        pro_DataElement element;
        // Fixes the type as bool, so that the conversion takes place inside SetText and ToBool
        // only reads the result.
        element.SetBool(true);
        element.SetText(c.text);
        EXPECT_EQ(element.ToBool(), c.value);
    }
    // Here the element holds text, so the conversion happens in ToBool instead of in a setter.
    pro_DataElement none{typ_String()};
    EXPECT_FALSE(none.ToBool());
}

TEST(ProDataElement, ToStringForms) {
    pro_DataElement minusFive(std::int32_t{-5});
    EXPECT_EQ(minusFive.ToString(), "-5");
    pro_DataElement truth;
    truth.SetBool(true);
    EXPECT_EQ(truth.ToString(), "True");
    truth.SetBool(false);
    EXPECT_EQ(truth.ToString(), "False");
    pro_DataElement date;
    date.SetTypedDouble(DT_DATE, 1.0);
    EXPECT_EQ(date.ToString(), "");
    pro_DataElement integer;
    integer.SetTypedLong(DT_INT, 3);
    EXPECT_EQ(integer.ToString(), "");
    pro_DataElement byte;
    // A byte is shown as the character it encodes, so 65 gives "A" and not "65".
    byte.SetTypedLong(DT_BYTE, 'A');
    EXPECT_EQ(byte.ToString(), "A");

    pro_DataElement guid;
    // Fixes the type as a GUID so that the following SetText calls parse their text. Lower case
    // without braces is accepted, and ToString answers upper case within braces.
    guid.SetGuid(GUID{});
    guid.SetText("e31868c4-e7c2-11d2-9f44-00a0c985351d");
    EXPECT_EQ(guid.ToString(), "{E31868C4-E7C2-11D2-9F44-00A0C985351D}");
    // Text that stops early does not throw; it replaces the GUID stored before.
    guid.SetText("{E31868C4-E7C2-11D2");
    EXPECT_EQ(guid.ToString(), "{00000000-0000-0000-0000-000000000000}");

    // Room for three characters and the terminator, so the six digits are cut to "123" and the
    // result is still a valid C string.
    char buffer[4];
    minusFive.SetLong(123456);
    minusFive.ToCString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "123");
}

TEST(ProDataElement, AssignmentConvertsOrTakesTheType) {
    const pro_DataElement big(std::int32_t{70000});
    pro_DataElement shortValue(std::int16_t{1});
    // Assignment converts into the type the target already has, and 70000 is above the short
    // maximum of 32767.
    EXPECT_THROW(shortValue = big, exc_Exception);
    shortValue = pro_DataElement(std::int32_t{5});
    EXPECT_EQ(shortValue.GetType(), DT_SHORT);
    EXPECT_EQ(shortValue.ToLong(), 5);

    // Without a type of its own, the target takes over the type of the source.
    pro_DataElement empty;
    empty = big;
    EXPECT_EQ(empty.GetType(), DT_LONG);

    pro_DataElement byte;
    byte.SetTypedLong(DT_BYTE, 9);
    // Copy construction does not keep every type: a DT_BYTE element is copied as DT_LONG, and a
    // DT_DOUBLE element as DT_FLOAT.
    EXPECT_EQ(pro_DataElement(byte).GetType(), DT_LONG);
    pro_DataElement realDouble;
    realDouble.SetTypedDouble(DT_DOUBLE, 2.5);
    EXPECT_EQ(pro_DataElement(realDouble).GetType(), DT_FLOAT);

    pro_DataElement cleared(std::int32_t{4});
    // Assigning an element without a value resets the number to 0 but leaves the type in place.
    cleared = pro_DataElement();
    EXPECT_EQ(cleared.GetType(), DT_LONG);
    EXPECT_EQ(cleared.ToLong(), 0);
}

TEST(ProDataElement, TextWithoutCharactersIsNoNumber) {
    const pro_DataElement none{typ_String()};
    try {
        (void)none.ToLong();
        ADD_FAILURE() << "no exception";
    } catch (const exc_Exception& error) {
        EXPECT_EQ(error.GetCode(), -11);
        EXPECT_STREQ(error.GetMessage(), "Null string cannot be converted to a number");
    }
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // have type int. The next line goes one past the upper limit and must throw.
    EXPECT_EQ(pro_DataElement(typ_String("-2147483648")).ToLong(), -2147483647 - 1);
    EXPECT_THROW((void)pro_DataElement(typ_String("2147483648")).ToLong(), exc_Exception);
}
