// Mounted optical and removable media, and the label and serial number of the volume that holds
// a path: what the content catalogues need to find discs and notice that one was exchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the facts come from; tests point them at files of their own.
struct media_Sources {
    std::string mountTable = "/proc/self/mountinfo";
    std::string byLabel = "/dev/disk/by-label";
    std::string byUuid = "/dev/disk/by-uuid";
    std::string sysBlock = "/sys/class/block";
};

// Replaces the sources for the rest of the process (tests).
void media_SetSources(media_Sources sources);

struct media_Mount {
    std::string mountPoint;
    std::string fsType;
    std::string device;
};

// The mount table in its order.
std::vector<media_Mount> media_ReadMounts();

// The mount points of optical (iso9660, udf, /dev/sr*) and removable media in the mount table's
// order, followed by the folders named in QN_MEDIA_ROOTS (separated by ":").
std::vector<std::string> media_MediaRoots();

struct media_VolumeInfo {
    std::string label;        // the by-label name, else the filesystem UUID
    std::uint32_t serial = 0; // from the UUID's first eight hex digits, else the filesystem id
};

// The volume of the mount that holds path (the longest matching mount point). False when path
// cannot be examined.
bool media_GetVolumeInformation(const std::string& path, media_VolumeInfo& out);
