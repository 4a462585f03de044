// Handing a message to the user's mail program: "xdg-email", or the program named by
// QN_MAIL_COMMAND, run with each part of the message as its own argument.
#pragma once

#include <string>
#include <vector>

// Texts in UTF-8; attachments are paths.
struct mai_Message {
    std::string subject;
    std::string body;
    std::vector<std::string> recipients; // addresses
    std::vector<std::string> attachments;
};

// The mail program: QN_MAIL_COMMAND when set and not empty, else "xdg-email".
std::string mai_GetMailCommand();

// Whether the mail program can be run: an executable file at the path, or on PATH for a bare
// name.
bool mai_IsMailAvailable();

// Copies the attachments into a private folder (so the caller may remove its files at once and a
// mail program that reads them after its command returned still finds them), runs the mail
// program with "--utf8", "--subject", "--body", an "--attach" per file and the recipients, and
// waits for it. The subject's control characters and line breaks become spaces; a recipient that
// starts with "-" or holds white space, a control character or one of ?&,;<> is left out (and
// logged), so that none reads as an option, a second recipient or a parameter of an address. The copies stay until this process ends. False when a copy cannot be made or the
// program cannot be started or reports failure.
bool mai_SendMail(const mai_Message& message);
