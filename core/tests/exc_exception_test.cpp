/*
 * Exceptions are built, changed, copied and thrown, and their texts are read back directly or
 * through the line that Log sends to the capturing sink. A code selects a fixed error text, while
 * message and location are texts of the exception's own, cut to a fixed length. The tests that
 * call Log use the fixture; the others need no logger and stand in plain suites.
 */
#include "core/exc/exception.h"

#include "core/tests/dia_capturefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ExcException : public DiaCaptureFixture {};

struct ErrorTextCase {
    std::int32_t code;
    const char* text;
};

// Codes without a text of their own share one fallback: -4 and -5 read the same as the unlisted 4
// and -1.
constexpr ErrorTextCase kErrorTexts[] = {
    {0, "No Error occurred"},
    {-4, "No Error to Describe"},
    {-5, "No Error to Describe"},
    {-6, "Fatal Error has occurred"},
    {-9, "Operation Not supported"},
    {-10, "System Error has occurred"},
    {-11, "Failure"},
    {4, "No Error to Describe"},
    {-1, "No Error to Describe"},
};

} // namespace

// The log line is put together from error text, location and message, followed by the fixed word
// "error", which is why "Allocation Error" is followed by a second one. what() answers the
// location, not the message.
TEST_F(ExcException, LogsItsLineAndAnswersItsLocation) {
    const exc_Exception error(-4, "Allocation Error", "mrf_Resource::GetData");
    error.Log();
    ASSERT_EQ(m_capture->GetLines().size(), 1u);
    EXPECT_EQ(m_capture->GetLines()[0].text,
              "Exception: No Error to Describe in mrf_Resource::GetData with message Allocation "
              "Error error");
    EXPECT_EQ(m_capture->GetLines()[0].level, 5);
    EXPECT_STREQ(error.what(), "mrf_Resource::GetData");

    // Catching by the standard base class shows that what() is overridden and that the location
    // survives the copy made by the throw.
    try {
        throw error;
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "mrf_Resource::GetData");
    }
}

TEST_F(ExcException, MissingTextsReadAsEmpty) {
    const exc_Exception none;
    EXPECT_EQ(none.GetCode(), 0);
    EXPECT_EQ(none.GetSystemErrorValue(), 0);
    ASSERT_NE(none.what(), nullptr);
    EXPECT_STREQ(none.what(), "");
    EXPECT_STREQ(none.GetMessage(), "");
    none.Log();
    // Empty location and message leave their surrounding blanks in place, so the expected line has
    // two double blanks.
    EXPECT_EQ(m_capture->GetTexts(),
              std::vector<typ_String>{"Exception: No Error occurred in  with message  error"});

    const exc_Exception nulls(-6, nullptr, nullptr);
    EXPECT_STREQ(nulls.what(), "");
    EXPECT_STREQ(nulls.GetErrorText(), "Fatal Error has occurred");
}

TEST(ExcExceptionCodes, ErrorTextsByCode) {
    for (const auto& c : kErrorTexts) {
        SCOPED_TRACE(c.code);
        exc_Exception error;
        error.SetCode(c.code);
        EXPECT_STREQ(error.GetErrorText(), c.text);
    }
}

// The stored value is kept whatever the code is, but GetSystemError answers it only while the code
// is -10. Changing the code afterwards is enough to make 1234 visible.
TEST(ExcExceptionCodes, SystemErrorOnlyForCodeMinusTen) {
    exc_Exception error(-11, "m", "l");
    error.SetSystemError(1234);
    EXPECT_EQ(error.GetSystemError(), 0);
    EXPECT_EQ(error.GetSystemErrorValue(), 1234);
    error.SetCode(-10);
    EXPECT_EQ(error.GetSystemError(), 1234);
}

TEST(ExcExceptionTexts, SettersReplaceOneTextAndCopiesAreDeep) {
    exc_Exception error(0, "message", "first");
    error.SetLocation("second");
    error.SetLocation("third");
    EXPECT_STREQ(error.GetMessage(), "message");
    EXPECT_STREQ(error.GetLocation(), "third");

    // The original is changed after the copy is made; shared text buffers would show the changes
    // in the copy.
    exc_Exception copy(error);
    error.SetMessage("changed");
    error.SetLocation(nullptr);
    EXPECT_STREQ(copy.GetMessage(), "message");
    EXPECT_STREQ(copy.GetLocation(), "third");
    EXPECT_STREQ(error.GetLocation(), "");
}

TEST(ExcExceptionTexts, FormatSetsMessageAndCode) {
    exc_Exception error;
    error.Format(-5, "Unsupported data type \"%d\"", {17});
    EXPECT_EQ(error.GetCode(), -5);
    EXPECT_STREQ(error.GetMessage(), "Unsupported data type \"17\"");

    error.Format(-11, "String \"%s\" cannot be converted to a whole number", {"12a"});
    EXPECT_STREQ(error.GetMessage(), "String \"12a\" cannot be converted to a whole number");
    // With no arguments to fill in, the conversions stay in the text as they are, the unknown %q
    // included.
    error.Format(0, "%s %d %q", {});
    EXPECT_STREQ(error.GetMessage(), "%s %d %q");
}

TEST_F(ExcException, LongTextsAreCutToTheirBuffers) {
    const std::string longText(1000, 'x');
    exc_Exception error;
    error.Format(0, "%s", {longText});
    // A message holds at most 259 characters. Below, 258 characters and the "!" make exactly 259,
    // so nothing is lost at the limit.
    EXPECT_EQ(std::string(error.GetMessage()), std::string(259, 'x'));
    error.Format(0, "%s!", {std::string(258, 'y')});
    EXPECT_EQ(std::string(error.GetMessage()), std::string(258, 'y') + "!");

    error.SetLocation(longText.c_str());
    error.Log();
    ASSERT_EQ(m_capture->GetLines().size(), 1u);
    const std::string& line = m_capture->GetLines()[0].text;
    // The whole log line is cut to 255 characters. The text before the location takes 32, which
    // leaves room for 223 of its x characters and none for the message part.
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line, ("Exception: No Error occurred in " + longText).substr(0, 255));
}

// Catching by reference to the base keeps the whole object, so the cast can reach the unsigned
// code. That code is held apart from the base's own, which stays 0.
TEST(ExcSEHException, KeepsItsCodeOverADefaultBase) {
    try {
        throw exc_SEHException(0xC0000005u);
    } catch (const exc_Exception& caught) {
        EXPECT_EQ(caught.GetCode(), 0);
        EXPECT_STREQ(caught.what(), "");
        EXPECT_EQ(dynamic_cast<const exc_SEHException&>(caught).GetSECode(), 0xC0000005u);
    }
}
