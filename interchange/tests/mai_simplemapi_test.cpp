// E-mail through the mail program: the recipient records, the session marks, and the message a
// stand-in mail program named by QN_MAIL_COMMAND receives.
#include "interchange/mai/simplemapi.h"

#include "interchange/tests/mai_standinmailer.h"

#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TEST(MaiMAPIRecipientVector, AddressesEachRecipientByNameOrElseByItsAddress) {
    const std::vector<typ_String> names = {"Ann Lee", "", "Bo"};
    const std::vector<typ_String> addresses = {"ann@example.org", "bo@example.org", ""};
    mai_MAPIRecipientVector recipients(names, addresses);
    ASSERT_EQ(recipients.Build(), 3u);
    // With an empty name the prefixed address also serves as the name. With an empty address no
    // prefix is written, so the third record has only its name.
    EXPECT_EQ(
        recipients.GetRecipients(),
        (std::vector<mai_MapiRecipient>{{mai_kMapiTo, "SMTP:ann@example.org", "Ann Lee"},
                                        {mai_kMapiTo, "SMTP:bo@example.org", "SMTP:bo@example.org"},
                                        {mai_kMapiTo, "", "Bo"}}));

    // The addresses set the count: one name against three addresses still gives three records.
    // Index 1 lies past the end of the names and is treated like an empty name.
    const std::vector<typ_String> fewerNames = {"Cy"};
    mai_MAPIRecipientVector unnamed(fewerNames, addresses);
    ASSERT_EQ(unnamed.Build(), 3u) << "one per address";
    EXPECT_EQ(unnamed.GetRecipients()[1].name, "SMTP:bo@example.org");
    const std::vector<typ_String> none;
    mai_MAPIRecipientVector empty(none, none);
    EXPECT_EQ(empty.Build(), 0u);
}

TEST(MaiSimpleMAPI, ASessionIsOpenFromLogonToLogoff) {
    mai_SimpleMAPI mapi;
    EXPECT_FALSE(mapi.Logoff()) << "no session yet";
    // Starts as true, so the check below shows that Logon clears the flag itself.
    bool cancelled = true;
    EXPECT_TRUE(mapi.Logon(cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(mapi.Logon(cancelled)) << "the open session is closed first";
    EXPECT_TRUE(mapi.HasSession());
    EXPECT_TRUE(mapi.Logoff());
    EXPECT_FALSE(mapi.HasSession());
    EXPECT_FALSE(mapi.Logoff());
}

TEST(MaiSimpleMAPI, HandsTheAddressesSubjectAndFileToTheMailProgram) {
    const testdata::TempFolder folder;
    const mai_test::StandInMailer mailer(folder);
    const std::string project = folder.File("Party Project.qn");
    std::ofstream(project) << "project";

    mai_SimpleMAPI mapi;
    bool cancelled = false;
    ASSERT_TRUE(mapi.Logon(cancelled));
    // The subject goes in as Cp1252, where the accented letter is the single byte E9; the mail
    // program must get the two bytes C3 A9.
    ASSERT_TRUE(mapi.SendMail("Party \xe9t\xe9", {"Ann Lee", ""},
                              {"ann@example.org", "bo@example.org"}, project));
    std::vector<std::string> lines = mailer.Arguments();
    ASSERT_EQ(lines.size(), 7u);
    // Only the file name of the attachment is fixed. Its path is then overwritten with a marker,
    // so that the whole list can be compared at once.
    EXPECT_EQ(std::filesystem::path(lines[4]).filename(), "Party Project.qn");
    lines[4] = "(copy)";
    EXPECT_EQ(lines,
              (std::vector<std::string>{"--utf8", "--subject", "Party \xc3\xa9t\xc3\xa9",
                                        "--attach", "(copy)", "ann@example.org", "bo@example.org"}))
        << "no display names, the subject in UTF-8";

    ASSERT_TRUE(mapi.SendMail("Empty", {}, {}, project));
    // Without addresses the five fixed arguments remain: --utf8, --subject, the subject, --attach
    // and the file. Each run overwrites the output, so the first message leaves nothing behind.
    EXPECT_EQ(mailer.Arguments().size(), 5u)
        << "no recipients: the user adds them in the mail program";
    // A file that does not exist makes the send fail.
    EXPECT_FALSE(mapi.SendMail("Gone", {}, {}, folder.File("missing.qn")));
}
