// The boxes every message of the program goes through, the text of an engine error, the About
// box and the delete confirmation.
#include "abtestbook.h"

#include "addressbook/messages.h"
#include "addressbook/smalldialogs.h"
#include "platform/com/error.h"

#include <wx/stattext.h>

namespace {

using abtest::AddressBookTest;

TEST_F(AddressBookTest, EngineErrorsShowTheirCodeTextAndDescription) {
    struct Case {
        std::uint32_t code;
        std::optional<std::string> description;
        std::uint32_t format;
        const char* text;
    };
    // A code above 0x80040200 is named by its distance from it: 0x80040205 gives "IDispatch error
    // #5". At distance 0 the text falls back to "Unknown error" with the whole code. Without a
    // description, nothing follows the colon, but the line stays.
    const Case cases[] = {
        {0x80040205u, std::nullopt, 344,
         "Database error.\nDescription : \nErrorMessage : IDispatch error #5\n"
         "Interface error : 80040205\n"},
        {0x80040200u, "no such table", 344,
         "Database error.\nDescription : no such table\nErrorMessage : Unknown error "
         "0x80040200\nInterface error : 80040200\n"},
        {0x80004003u, std::nullopt, 347,
         "The database could not be opened\nDescription : \nErrorMessage : A required pointer "
         "argument is null.\nInterface error : 80004003\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ab_ShowComError(nullptr, com_Error(static_cast<HRESULT>(c.code), c.description), c.format);
        // back() needs at least one request, so an empty list has to end the test here.
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().back().text, c.text);
        EXPECT_EQ(Requests().back().caption, "Address Book");
        EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Error);
    }
}

TEST_F(AddressBookTest, MessagesComeFromTheProgramsTable) {
    EXPECT_EQ(ab_MessageBox(nullptr, 352, ui_MessageBoxIcon::Information), 0);
    ab_MessageBox(nullptr, 9999, ui_MessageBoxIcon::Warning);
    // Number 9999 has no text, yet its box is still requested, with an empty message. The caption
    // check below reads Requests() after this call, so taking the messages must leave the requests
    // in place.
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"A new entry could could not be created.", ""}));
    EXPECT_EQ(Requests().front().caption, "Address Book");
}

TEST_F(AddressBookTest, TheAboutBoxShowsNameVersionAndNotice) {
    CAboutDlg about(nullptr);
    // Asserted first because text() dereferences whatever GetControl() returns.
    ASSERT_TRUE(about.IsMade());
    const auto text = [&](std::uint32_t id) {
        return about.GetControl(id)->GetLabel().utf8_string();
    };
    EXPECT_EQ(text(1089), "Halvorn Address Book");
    EXPECT_EQ(text(1066), "3,0,00,34");
    EXPECT_NE(text(1067).find("Halvorn Tessary"), std::string::npos);
    EXPECT_EQ(about.GetTitle(), "About Halvorn Address Book");
}

TEST_F(AddressBookTest, TheConfirmationDrawsTheWarningIconOverItsPlaceholder) {
    CDeleteConfirmDlg confirm(nullptr);
    ASSERT_TRUE(confirm.IsMade());
    EXPECT_TRUE(confirm.HasIcon());
    // Control 1088 only marks the place: the icon takes its position, and the control itself must
    // stay hidden so that the two do not overlap.
    EXPECT_EQ(confirm.GetIconPosition(), confirm.GetControl(1088)->GetPosition());
    EXPECT_FALSE(confirm.GetControl(1088)->IsShown());
    EXPECT_EQ(confirm.GetControl(1)->GetLabel(), "Delete");
}

} // namespace
