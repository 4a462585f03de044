// One running instance per user: a lock file and a local socket beside it, through which a
// second instance hands its arguments to the first.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The instance name of this session: name and the display it runs on, so that each display has
// its own first instance.
std::string os_SessionInstanceName(const std::string& name);

// Made at start-up with the name of the main window's class. The first instance holds the lock
// (an open-file-description lock, released when the process ends however it ends) and listens on
// the socket; a later one finds the lock taken and sends its arguments there instead. The lock
// alone decides: a holder that does not listen (yet) is waited for, never taken over. Not copyable.
class os_SingleInstance {
public:
    // The folder is $XDG_RUNTIME_DIR, else a private folder of the user in the temporary folder;
    // a test passes its own.
    explicit os_SingleInstance(const std::string& name, std::string folder = {});
    ~os_SingleInstance();
    os_SingleInstance(const os_SingleInstance&) = delete;
    os_SingleInstance& operator=(const os_SingleInstance&) = delete;

    bool IsFirst() const { return m_first; }

    // Whether some instance of that name holds its lock now; asks without taking the lock, so a
    // start at the same moment is not disturbed. The folder as for the constructor.
    static bool IsHeld(const std::string& name, std::string folder = {});

    // A later instance: hands the arguments to the first one, which may take up to patience to
    // listen; false when it could not.
    bool SendArguments(const std::vector<std::string>& arguments,
                       std::chrono::milliseconds patience = std::chrono::seconds(5)) const;
    // The first instance: the argument lists that arrived since the last call, without waiting.
    std::vector<std::vector<std::string>> ReceiveArguments();
    // The listening socket, for an event loop to watch; -1 in a later instance.
    int GetDescriptor() const { return m_listener; }

private:
    bool Listen();

    std::string m_lockPath;
    std::string m_socketPath;
    int m_lock = -1;
    int m_listener = -1;
    bool m_first = false;
};
