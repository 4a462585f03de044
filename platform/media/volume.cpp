/*
 * Parses the mount table to find which mounts are discs or removable media and which one holds a
 * path, then matches that mount's device against the /dev/disk links to name and number the
 * volume. media_ReadMounts feeds both queries and reads the table afresh on each call, so a newly
 * mounted disc shows up without a refresh step. The locations it reads sit in one process-wide
 * media_Sources, which media_SetSources replaces for later calls.
 */
#include "platform/media/volume.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

media_Sources& Sources() {
    static media_Sources sources;
    return sources;
}

// Mount tables escape blanks and a few other bytes as backslash and three octal digits.
std::string UnescapeOctal(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three octal digits must follow the backslash: "\040" becomes byte 32, a space. The
        // search has to find no other character before i + 4; npos, the largest value, passes too
        // when digits run to the end of the text.
        if (text[i] == '\\' && i + 3 < text.size() &&
            text.find_first_not_of("01234567", i + 1) >= i + 4) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// /dev/disk names escape bytes as \xHH.
std::string UnescapeHex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "My\x20Disc" becomes "My Disc"; a prefix without two hex digits after it is copied as it
        // stands.
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Resolves links in the part of the path that exists and keeps the rest; on an error the path
// comes back unchanged.
std::string Canonical(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.string() : resolved.string();
}

bool IsOptical(const media_Mount& mount) {
    return mount.fsType == "iso9660" || mount.fsType == "udf" ||
           mount.device.rfind("/dev/sr", 0) == 0;
}

bool ReadsOne(const fs::path& file) {
    std::ifstream in(file);
    int value = 0;
    return in >> value && value == 1;
}

// A partition is removable when its disk is.
bool IsRemovable(const media_Mount& mount) {
    if (mount.device.rfind("/dev/", 0) != 0)
        return false;
    // The entry for a partition is a link into its disk's directory, and the system follows that
    // link before applying "..", so the second test reads the disk's own flag. Normalising the
    // path as text first would lose this.
    const fs::path block = fs::path(Sources().sysBlock) / fs::path(mount.device).filename();
    return ReadsOne(block / "removable") || ReadsOne(block / ".." / "removable");
}

// The name in folder whose link leads to device.
std::string NameLinkingTo(const std::string& folder, const std::string& device) {
    std::error_code error;
    const std::string target = Canonical(device);
    // With the error code given, a folder that cannot be opened yields no entries, and the result
    // is empty.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (Canonical(entry.path()) == target)
            return UnescapeHex(entry.path().filename().string());
    }
    return {};
}

// "1A2B-3C4D" gives 0x1A2B3C4D. Stopping at eight digits keeps the value within 32 bits; no digits
// give 0, which the caller treats as no serial.
std::uint32_t SerialFromUuid(const std::string& uuid) {
    std::string hex;
    for (const char c : uuid) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex.push_back(c);
        if (hex.size() == 8)
            break;
    }
    return hex.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
}

} // namespace

void media_SetSources(media_Sources sources) {
    Sources() = std::move(sources);
}

std::vector<media_Mount> media_ReadMounts() {
    std::vector<media_Mount> mounts;
    std::ifstream in(Sources().mountTable);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint, field;
        if (!(fields >> id >> parent >> numbers >> root >> mountPoint))
            continue;
        // A varying number of optional fields precedes the "-", so the type and device can only be
        // found by skipping to it.
        while (fields >> field && field != "-") {
        }
        media_Mount mount;
        mount.mountPoint = UnescapeOctal(mountPoint);
        if (fields >> mount.fsType >> mount.device)
            mount.device = UnescapeOctal(mount.device);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::vector<std::string> media_MediaRoots() {
    std::vector<std::string> roots;
    for (const auto& mount : media_ReadMounts()) {
        if (IsOptical(mount) || IsRemovable(mount))
            roots.push_back(mount.mountPoint);
    }
    if (const char* extra = std::getenv("QN_MEDIA_ROOTS")) {
        std::istringstream list(extra);
        std::string folder;
        while (std::getline(list, folder, ':')) {
            if (!folder.empty())
                roots.push_back(folder);
        }
    }
    return roots;
}

bool media_GetVolumeInformation(const std::string& path, media_VolumeInfo& out) {
    const std::string where = Canonical(path);
    const media_Mount* best = nullptr;
    const std::vector<media_Mount> mounts = media_ReadMounts();
    for (const auto& mount : mounts) {
        const std::string& point = mount.mountPoint;
        // The "/" check keeps "/media/cd" from claiming "/media/cd2/a". The root needs its own
        // case because its slash is already part of the mount point.
        const bool holds = where == point || point == "/" ||
                           (where.rfind(point, 0) == 0 && where.size() > point.size() &&
                            where[point.size()] == '/');
        // On equal length the later entry wins, since a mount placed on the same point hides the
        // earlier one.
        if (holds && (!best || point.size() >= best->mountPoint.size()))
            best = &mount;
    }
    out = {};
    if (best) {
        out.label = NameLinkingTo(Sources().byLabel, best->device);
        const std::string uuid = NameLinkingTo(Sources().byUuid, best->device);
        if (out.label.empty())
            out.label = uuid;
        out.serial = SerialFromUuid(uuid);
    }
    // Reached when no mount or UUID matched, or when the UUID's leading digits are all zero.
    if (out.serial == 0) {
        struct statvfs info {};
        if (statvfs(where.c_str(), &info) != 0)
            return false;
        out.serial = static_cast<std::uint32_t>(info.f_fsid);
    }
    return true;
}
