// The content-pack description file: the pack, its universe, the volumes that carry its files
// and the catalogues on them, as one archived cph_ContentPack object.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/typ/string.h"

class cph_Archive;

struct cph_Universe {
    void Serialize(cph_Archive& archive);

    typ_String id; // GUID text
    typ_String text1;
    typ_String text2;
    typ_String text3;
    typ_String text4;
};

struct cph_Volume {
    void Serialize(cph_Archive& archive);

    typ_String id; // GUID text
    typ_String name;
    typ_String second;
};

struct cph_DataStore {
    void Serialize(cph_Archive& archive);

    typ_String id; // GUID text
    typ_String name;
    typ_String second;
    typ_String type;   // the datastore type's GUID text
    typ_String path;   // relative to its volume
    typ_String volume; // GUID text
};

class cph_ContentPack {
public:
    static constexpr std::uint16_t kSchema = 2;

    // Fields after the class header, in the archive's direction and stored schema. Throws
    // cph_ArchiveError when a loading archive's bytes do not hold them.
    void Serialize(cph_Archive& archive);

    // The whole file: the new-class tag, the schema (1 or 2 accepted), the class name, the pack.
    static cph_ContentPack Read(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Write() const;

    typ_String id; // GUID text
    typ_String name;
    typ_String description;
    typ_String number;  // decimal digits
    typ_String picture; // file name
    bool required = false;
    cph_Universe universe;
    std::vector<cph_Volume> volumes;
    std::vector<cph_DataStore> datastores;
};
