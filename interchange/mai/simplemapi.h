// Sending a project or a picture of it as an e-mail attachment: the message with its recipients
// goes to the user's mail program, whose compose window lets the user review and send it.
#pragma once

#include "core/typ/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The recipient class of a main recipient.
inline constexpr std::uint32_t mai_kMapiTo = 1;

// One recipient of a message: its class, "SMTP:" and the address (empty for an empty address),
// and the caller's name or, without one, that address text. Windows-1252.
struct mai_MapiRecipient {
    std::uint32_t recipientClass = mai_kMapiTo;
    typ_String address;
    typ_String name;
    friend bool operator==(const mai_MapiRecipient&, const mai_MapiRecipient&) = default;
};

// The recipients of one message, built from the caller's parallel lists, which must outlive
// it. The count is that of the addresses; a missing name counts as empty.
class mai_MAPIRecipientVector {
public:
    mai_MAPIRecipientVector(const std::vector<typ_String>& names,
                            const std::vector<typ_String>& addresses);
    virtual ~mai_MAPIRecipientVector() = default;
    mai_MAPIRecipientVector(const mai_MAPIRecipientVector&) = delete;
    mai_MAPIRecipientVector& operator=(const mai_MAPIRecipientVector&) = delete;

    // Makes the records afresh; answers their number.
    std::size_t Build();
    const std::vector<mai_MapiRecipient>& GetRecipients() const { return m_recipients; }

private:
    const std::vector<typ_String>& m_names;
    const std::vector<typ_String>& m_addresses;
    std::vector<mai_MapiRecipient> m_recipients;
};

// One per send command: made, logged on, used for one message, destroyed. The mail program needs
// no library and no logon here, so the object is always usable and a session is only a mark
// that Logon set and Logoff clears.
class mai_SimpleMAPI {
public:
    mai_SimpleMAPI() = default;
    // Logs off.
    virtual ~mai_SimpleMAPI();
    mai_SimpleMAPI(const mai_SimpleMAPI&) = delete;
    mai_SimpleMAPI& operator=(const mai_SimpleMAPI&) = delete;

    // Opens a session after closing an open one; never cancelled.
    bool Logon(bool& cancelled);
    // False without a session.
    bool Logoff();
    // Hands the subject, the recipients' addresses and the file to the mail program (texts in
    // Windows-1252, the path in the file system's bytes); true when it took them. Display names
    // do not reach it: its command line takes addresses only.
    bool SendMail(const typ_String& subject, const std::vector<typ_String>& names,
                  const std::vector<typ_String>& addresses, const typ_String& path);

    bool HasSession() const { return m_session != 0; }

private:
    std::uint32_t m_session = 0;
};
