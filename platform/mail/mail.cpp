#include "platform/mail/mail.h"

#include "platform/shell/open.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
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
        arguments.insert(arguments.end(), {"--subject", message.subject});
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
    // An address starting with "-" would read as an option.
    for (const auto& recipient : message.recipients)
        if (!recipient.empty() && recipient[0] != '-')
            arguments.push_back(recipient);
    return shell_Run(arguments) == shell_kOpened;
}
