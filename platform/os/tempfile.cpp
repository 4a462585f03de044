/*
 * Creates locked temporaries next to a target file, passes the target's permissions on to them,
 * and clears away those whose writer is gone. TemporaryPrefix ties creation to cleanup, and the
 * flock taken at creation is what os_IsStaleFile later probes. The writer must keep the descriptor
 * open until it is done, since closing it drops the lock; the rename over the target is left to
 * the caller.
 */
#include "platform/os/tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".saving-";

// Taken when the library is loaded, which is as early as the process can see.
const std::timespec kProcessStart = [] {
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + std::string(kMarker);
}

bool IsBefore(const std::timespec& a, const std::timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

} // namespace

int os_CreateTemporaryBeside(const fs::path& target, std::string& temporary) {
    // mkostemp writes the chosen letters over the X's in place, so temporary then holds the real
    // name.
    temporary = (target.parent_path() / (TemporaryPrefix(target) + "XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Nobody else knows the name yet, so the lock cannot be contended.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close and unlink may overwrite errno, and the caller is to see why the lock failed.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool os_IsStaleFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    // The lock is tried last, and only on an old regular file. For a file made after this process
    // started, the time test also covers the moment before its writer holds the lock.
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       IsBefore(info.st_mtim, kProcessStart) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // drops the probing lock
    return stale;
}

int os_RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    // A bare file name has an empty parent, which opendir would not accept.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || !name.starts_with(prefix))
            continue;
        const fs::path path = folder / entry->d_name;
        if (os_IsStaleFile(path) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

mode_t os_NewFileMode() {
    // Stays in force when the status file names no mask, giving 0644. The mask is read from there
    // because umask() can only report it by changing it for the whole process.
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // "Umask:" followed by a tab and "0022" is read as octal 022, and 0666 less that is
            // 0644.
            mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

void os_TakeTargetMode(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        ::fchmod(fd, os_NewFileMode());
        return;
    }
    ::fchmod(fd, old.st_mode & 07777);
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root can give a file away; the permissions match all the same.
    }
}

std::string os_PrivateTemporaryFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    // mkdir's result is ignored because the folder usually exists already; this check decides
    // instead. lstat does not follow a symbolic link, so a link fails the folder test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}
