/*
 * The start menu is copied from the medium into a fresh private folder, each copy is verified, and
 * the copied menu is started there. Separate checks tell whether a menu or setup is already up, by
 * a lock and by walking the X window tree for titles, and whether a given folder is one that
 * cdl_LoadMenu made. That last check relies on the same temporary folder and name prefix as the
 * copying, so the two must change together.
 */
#include "cdstart/loader.h"

#include "platform/os/instance.h"
#include "platform/shell/open.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// When a required file fails, the whole load is undone; the failure of another file only drops
// that file.
struct CopiedFile {
    const char* name;
    mode_t mode;
    bool required;
};
// The menu first: without it nothing is started.
constexpr std::array<CopiedFile, 4> kFiles{{
    {"cdmenu.pvb", 0700, true},
    {"Launcher.hlp", 0600, false},
    {"Launcher.cnt", 0600, false},
    {"Halvorn.htm", 0600, false},
}};

// Used both to make the folder and to recognise it again before it is deleted.
constexpr std::string_view kFolderPrefix = "cdmenu-";

fs::path TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    return tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
}

// The title of one window: its UTF-8 _NET_WM_NAME, else WM_NAME.
std::string Title(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // On a type mismatch Xlib reports the real type and no usable text, so both type and
        // format are checked first.
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (!title.empty())
        return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Top-level windows and, below each, the windows a frame holds (a window manager reparents its
// clients one or two levels down).
bool HasTitled(Display* display, Window window, std::string_view prefix, int depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    // The first match ends the loop but not the function, because the child list still has to be
    // freed. With depth 3 from the root, the children, grandchildren and great-grandchildren are
    // examined.
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = Title(display, children[i]).starts_with(prefix) ||
                (depth > 1 && HasTitled(display, children[i], prefix, depth - 1));
    }
    if (children)
        XFree(children);
    return found;
}

// Ignores errors of windows that vanish while they are walked.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    if (!first || !second)
        return false;
    // The form with four iterators also answers false when one file is merely a prefix of the
    // other.
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Copies source to a new file target with the mode and compares it; answers 0 or errno.
int CopyChecked(const fs::path& source, const fs::path& target, mode_t mode) {
    std::ifstream in(source, std::ios::binary);
    // A stream need not set errno when opening fails, and 0 would read as success.
    if (!in)
        return errno ? errno : ENOENT;
    // O_EXCL refuses any existing name, a symbolic link included, so nothing is overwritten or
    // followed.
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    std::vector<char> buffer(1 << 16);
    int error = 0;
    while (error == 0 && in) {
        // The last read usually comes up short and fails the stream, yet its bytes still count. A
        // file of 100000 bytes is written as 65536 and then 34464, after which the loop ends.
        in.read(buffer.data(), std::streamsize(buffer.size()));
        for (std::streamsize done = 0; done < in.gcount();) {
            // write may take only part of the data, so the inner loop goes on from what was
            // accepted.
            const ssize_t n = write(fd, buffer.data() + done, std::size_t(in.gcount() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            done += n;
        }
    }
    if (in.bad() && error == 0)
        error = EIO;
    if (fchmod(fd, mode) != 0 && error == 0) // the umask may have narrowed it
        error = errno;
    // Closing can still report a write error; the first error found is the one kept.
    if (close(fd) != 0 && error == 0)
        error = errno;
    // Compared only after the close, so that the target is complete.
    if (error == 0 && !SameBytes(source, target))
        error = EIO;
    return error;
}

} // namespace

bool cdl_IsWindowShown(std::string_view prefix) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Xlib's default handler ends the process on an error, which a window closing during the walk
    // would cause. The handler is process-wide, so the old one is put back.
    const auto previous = XSetErrorHandler(IgnoreError);
    const bool found = HasTitled(display, DefaultRootWindow(display), prefix, 3);
    // Brings in outstanding errors while they are still ignored.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

bool cdl_IsMenuOrSetupShown() {
    // The menu takes its lock before it shows a window, so the lock also covers a menu that is
    // just starting.
    return os_SingleInstance::IsHeld(os_SessionInstanceName(std::string(cdl_kMenuTitle))) ||
           cdl_IsWindowShown(cdl_kMenuTitle) || cdl_IsWindowShown(cdl_kSetupTitle);
}

bool cdl_IsLoaderFolder(const fs::path& folder) {
    std::error_code error;
    // cdl_LoadMenu resolves the temporary folder in the same way, so the parents match even if
    // TMPDIR is a symbolic link.
    const fs::path temporary = fs::weakly_canonical(TemporaryFolder(), error);
    if (error || folder.parent_path() != temporary)
        return false;
    const std::string name = folder.filename().string();
    // The length must be 7 + 6 = 13, as in "cdmenu-a1B2c3".
    if (!name.starts_with(kFolderPrefix) || name.size() != kFolderPrefix.size() + 6)
        return false;
    struct stat info;
    // lstat does not follow a symbolic link, so a link to a folder is refused. The mask includes
    // the set-id and sticky bits, so the mode must be exactly 0700.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == 0700;
}

fs::path cdl_LoadMenu(const fs::path& root, const std::function<void(const std::string&)>& report) {
    std::error_code ignored;
    const fs::path temporary = fs::weakly_canonical(TemporaryFolder(), ignored);
    std::string pattern = (temporary / (std::string(kFolderPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) {
        report(std::strerror(errno));
        return {};
    }
    const fs::path folder = pattern;
    for (const CopiedFile& file : kFiles) {
        const int error = CopyChecked(root / "Autorun" / file.name, folder / file.name, file.mode);
        if (error != 0 && file.required) {
            fs::remove_all(folder, ignored);
            report(std::strerror(error));
            return {};
        }
        // A copy that failed halfway is deleted, so the menu finds either a verified help file or
        // none.
        if (error != 0)
            fs::remove(folder / file.name, ignored);
    }
    const fs::path menu = folder / std::string(cdl_kMenuFile);
    const shell_Started started =
        shell_Start({menu.string(), root.string()}, folder.string(), shell_Session::New);
    if (!started) {
        fs::remove_all(folder, ignored);
        report(std::strerror(started.error));
        return {};
    }
    // After a successful start the folder stays; the menu removes it when it closes.
    return folder;
}
