#include "platform/os/instance.h"

#include "platform/os/tempfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kListMarker = 'A';

std::string DefaultFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    return os_PrivateTemporaryFolder("quillan");
}

// A write lock over the whole file.
struct flock WholeFile() {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return range;
}

bool Address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int Connect(const std::string& path) {
    sockaddr_un address;
    if (!Address(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

os_SingleInstance::os_SingleInstance(const std::string& name, std::string folder) {
    if (folder.empty())
        folder = DefaultFolder();
    if (folder.empty()) {
        m_first = true; // no private folder: run on our own
        return;
    }
    m_lockPath = folder + "/" + name + ".lock";
    m_socketPath = folder + "/" + name + ".socket";
    m_lock = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        m_first = true; // no lock to decide by: run on our own
        return;
    }
    // The lock alone decides: its holder is alive (the lock goes with its process), though it
    // may not listen yet. A later start never takes its place.
    struct flock range = WholeFile();
    if (fcntl(m_lock, F_OFD_SETLK, &range) == 0) {
        m_first = true;
        Listen();
    }
}

bool os_SingleInstance::IsHeld(const std::string& name, std::string folder) {
    if (folder.empty())
        folder = DefaultFolder();
    if (folder.empty())
        return false;
    const int fd = open((folder + "/" + name + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // never made: no instance has run
    struct flock range = WholeFile();
    const bool held = fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    close(fd);
    return held;
}

os_SingleInstance::~os_SingleInstance() {
    if (m_listener >= 0) {
        close(m_listener);
        unlink(m_socketPath.c_str());
    }
    if (m_lock >= 0)
        close(m_lock);
}

bool os_SingleInstance::Listen() {
    sockaddr_un address;
    if (!Address(m_socketPath, address))
        return false;
    unlink(m_socketPath.c_str());
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return false;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 8) != 0) {
        close(m_listener);
        m_listener = -1;
        return false;
    }
    return true;
}

bool os_SingleInstance::SendArguments(const std::vector<std::string>& arguments,
                                      std::chrono::milliseconds patience) const {
    if (m_first)
        return false;
    // A holder that has just started may not listen yet: ask again for a while.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int fd = Connect(m_socketPath);
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fd = Connect(m_socketPath);
    }
    if (fd < 0)
        return false;
    // A marker byte, then each argument followed by a NUL byte; closing the connection ends the
    // list. Connections without the marker are passed over by the receiver.
    std::string data(1, kListMarker);
    for (const auto& argument : arguments) {
        data += argument;
        data += '\0';
    }
    const bool sent = WriteAll(fd, data);
    close(fd);
    return sent;
}

std::string os_SessionInstanceName(const std::string& name) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        display = std::getenv("DISPLAY");
    std::string session = name + "-";
    for (const char* c = display ? display : ""; *c; ++c)
        session += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return session;
}

std::vector<std::vector<std::string>> os_SingleInstance::ReceiveArguments() {
    std::vector<std::vector<std::string>> lists;
    if (m_listener < 0)
        return lists;
    for (;;) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // A sender writes its list and closes at once; a silent one is given up after 2 s.
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string data;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            data.append(buffer, std::size_t(n));
        }
        close(fd);
        if (data.empty() || data.front() != kListMarker)
            continue;
        std::vector<std::string> arguments;
        for (std::size_t start = 1, end; (end = data.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(data.substr(start, end - start));
        lists.push_back(std::move(arguments));
    }
    return lists;
}
