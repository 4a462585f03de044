#include "platform/mail/mail.h"

#include "platform/shell/open.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folders holding the copies handed to mail programs, removed when this process ends.
class AttachmentFolders {
public:
    ~AttachmentFolders() {
        std::error_code error;
        for (const auto& folder : m_folders)
            fs::remove_all(folder, error);
    }

    // A new folder only this user can read, or an empty path.
    fs::path Create() {
        std::string pattern = (fs::temp_directory_path() / "qn-mail-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return {};
        const std::lock_guard lock(m_mutex);
        m_folders.emplace_back(pattern);
        return m_folders.back();
    }

private:
    std::mutex m_mutex;
    std::vector<fs::path> m_folders;
};

AttachmentFolders& Folders() {
    static AttachmentFolders folders;
    return folders;
}

// Whether an address can go to the mail program as one plain recipient: not read as an option,
// not a second recipient or a parameter of a mail address, nothing that ends a line.
bool IsPlainAddress(const std::string& address) {
    if (address.empty() || address.front() == '-')
        return false;
    constexpr std::string_view kSeparators = "?&,;<>";
    return std::ranges::none_of(address, [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || kSeparators.find(c) != std::string_view::npos;
    });
}

// Control characters and line breaks become spaces, so the subject stays one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

bool IsExecutable(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string mai_GetMailCommand() {
    const char* command = std::getenv("QN_MAIL_COMMAND");
    return command && *command ? command : "xdg-email";
}

bool mai_IsMailAvailable() {
    const std::string command = mai_GetMailCommand();
    if (command.find('/') != std::string::npos)
        return IsExecutable(command);
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (IsExecutable(fs::path(folder.empty() ? "." : folder) / command))
            return true;
        start = end + 1;
    }
    return false;
}

bool mai_SendMail(const mai_Message& message) {
    std::vector<std::string> arguments{mai_GetMailCommand(), "--utf8"};
    if (!message.subject.empty())
        arguments.insert(arguments.end(), {"--subject", OneLine(message.subject)});
    if (!message.body.empty())
        arguments.insert(arguments.end(), {"--body", message.body});
    if (!message.attachments.empty()) {
        const fs::path folder = Folders().Create();
        if (folder.empty())
            return false;
        for (const auto& attachment : message.attachments) {
            const fs::path copy = folder / fs::path(attachment).filename();
            std::error_code error;
            if (!fs::copy_file(attachment, copy, error))
                return false;
            arguments.insert(arguments.end(), {"--attach", copy.string()});
        }
    }
    for (const auto& recipient : message.recipients) {
        if (IsPlainAddress(recipient))
            arguments.push_back(recipient);
        else if (!recipient.empty())
            std::fprintf(stderr, "mail: the recipient \"%s\" is left out\n",
                         OneLine(recipient).c_str());
    }
    return shell_Run(arguments) == shell_kOpened;
}
