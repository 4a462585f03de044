/*
 * Builds recipient records from parallel lists of names and addresses and hands a message with one
 * attachment to the user's mail program. SendMail makes its records afresh for the one call and
 * does not look at the session, so it works the same before and after Logon.
 */
#include "interchange/mai/simplemapi.h"

#include "platform/mail/mail.h"
#include "platform/os/codepage.h"

#include <string_view>

namespace {

constexpr std::string_view kAddressType = "SMTP:";

} // namespace

mai_MAPIRecipientVector::mai_MAPIRecipientVector(const std::vector<typ_String>& names,
                                                 const std::vector<typ_String>& addresses)
    : m_names(names), m_addresses(addresses) {}

std::size_t mai_MAPIRecipientVector::Build() {
    m_recipients.clear();
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        mai_MapiRecipient recipient;
        if (!m_addresses[i].empty())
            recipient.address = typ_String(kAddressType) + m_addresses[i];
        // The name list may be the shorter one: with two addresses and one name, the second record
        // takes its address text as its name.
        const bool named = i < m_names.size() && !m_names[i].empty();
        recipient.name = named ? m_names[i] : recipient.address;
        m_recipients.push_back(std::move(recipient));
    }
    return m_recipients.size();
}

mai_SimpleMAPI::~mai_SimpleMAPI() {
    Logoff();
}

bool mai_SimpleMAPI::Logon(bool& cancelled) {
    cancelled = false;
    Logoff();
    m_session = 1;
    return true;
}

bool mai_SimpleMAPI::Logoff() {
    if (m_session == 0)
        return false;
    m_session = 0;
    return true;
}

bool mai_SimpleMAPI::SendMail(const typ_String& subject, const std::vector<typ_String>& names,
                              const std::vector<typ_String>& addresses, const typ_String& path) {
    mai_MAPIRecipientVector recipients(names, addresses);
    recipients.Build();
    mai_Message message;
    message.subject = os_Cp1252ToUtf8(subject);
    // A record with an empty address keeps its place in the vector but is left out of the message.
    // The cut takes off the five characters that Build put in front.
    for (const mai_MapiRecipient& recipient : recipients.GetRecipients())
        if (!recipient.address.empty())
            message.recipients.push_back(
                os_Cp1252ToUtf8(recipient.address.substr(kAddressType.size())));
    message.attachments.push_back(path);
    return mai_SendMail(message);
}
