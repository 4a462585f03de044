// The group file of a read-only catalogue: which file (or which entry of a container) holds each
// index of each kind of object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/typ/string.h"

// One entry line of a section.
struct mgr_GroupFileEntry {
    bool keepLines = false;
    std::int32_t key = 0;        // 0 for an entry not made from a template
    std::int32_t entry = -1;     // entry number in its container
    std::int32_t fileIndex = -1; // into the file table; -1 for a stand-alone file
    std::vector<typ_String> lines;
    typ_String fileName;
    typ_String trailing;
};

// One section.
struct mgr_GroupEntry {
    bool keepLines = false;
    std::vector<typ_String> lines;
    typ_String name;
    typ_String trailing;
    std::vector<mgr_GroupFileEntry> entries;
    std::int32_t current = 0;
};

// A line reader over one text file, read whole: group files are small. A carriage return
// before a line feed is dropped.
class mgr_File {
public:
    bool Open(const typ_String& path);
    // False at the end of the file.
    bool ReadLine(typ_String& line);
    std::size_t Tell() const { return m_position; }
    void Seek(std::size_t position) { m_position = position; }

private:
    typ_String m_text;
    std::size_t m_position = 0;
};

// Index kinds of the lookups.
constexpr std::int32_t kMgrCategoryKind = 1;
constexpr std::int32_t kMgrGraphicKind = 2;
constexpr std::int32_t kMgrLayoutKind = 3;
constexpr std::int32_t kMgrQuoteKind = 4;
constexpr std::int32_t kMgrGraphicXRefKind = 5;
constexpr std::int32_t kMgrLayoutXRefKind = 6;
constexpr std::int32_t kMgrQuoteXRefKind = 7;
constexpr std::int32_t kMgrKeywordKind = 8;
constexpr std::int32_t kMgrAuthorKind = 9;

// Section names and catalogue types as group files write them.
inline constexpr std::string_view kMgrFileTableSection = "{615C3254-2524-11d4-B675-81105AAA78C8}";
inline constexpr std::string_view kMgrCategorySection = "{615C3251-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrGraphicSection = "{615C3252-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrLayoutSection = "{615C3253-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrQuoteSection = "{615C3254-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrKeywordSection = "{615C3255-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrVolumeSection = "{615C3256-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrAuthorSection = "{615C3257-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrCategoryKeywordSection =
    "{615C3258-2524-11d4-B675-80105AAA78C8}";
inline constexpr std::string_view kMgrGraphicsType = "{615C3251-2524-11d4-B675-81105AAA78C8}";
inline constexpr std::string_view kMgrLayoutsType = "{615C3252-2524-11d4-B675-81105AAA78C8}";
inline constexpr std::string_view kMgrQuotesType = "{615C3253-2524-11d4-B675-81105AAA78C8}";

// Reads the group file and answers, per index kind and role, the resolved path of the file and
// its entry number (-1 for a stand-alone file, and for a missing section or entry). Owned by the
// datastore that reads the catalogue.
class mgr_FileSet {
public:
    // The folder of the group file, ending in "/" or empty.
    void SetFolder(const typ_String& folder) { m_folder = folder; }
    // ".mgr" is added when the name has no ".".
    void SetName(const typ_String& name) { m_name = name; }
    // False when the group file cannot be opened.
    bool Parse(bool keepLines, bool layout);

    typ_String GetGuidIndexPath(std::int32_t kind) const;
    std::int32_t GetGuidIndexEntry(std::int32_t kind) const;
    typ_String GetGuidSuperPath(std::int32_t kind) const;
    std::int32_t GetGuidSuperEntry(std::int32_t kind) const;
    typ_String GetNamePath(std::int32_t kind) const;
    std::int32_t GetNameEntry(std::int32_t kind) const;
    typ_String GetNameSuperPath(std::int32_t kind) const;
    std::int32_t GetNameSuperEntry(std::int32_t kind) const;
    typ_String GetNameSuperName(std::int32_t kind) const; // unresolved
    typ_String GetDataPath(std::int32_t kind) const;
    std::int32_t GetDataEntry(std::int32_t kind) const;
    typ_String GetThumbnailPath() const;
    std::int32_t GetThumbnailEntry() const;
    typ_String GetFileNamePath() const;
    std::int32_t GetFileNameEntry() const;
    typ_String GetHierarchyPath() const;
    std::int32_t GetHierarchyEntry() const;
    typ_String GetVolumePath() const;
    std::int32_t GetVolumeEntry() const;

    // Every stand-alone file named by a data section (and so every container) exists.
    bool AllFilesPresent() const;

    bool AddCategorySection();
    bool AddGraphicSection();
    bool AddLayoutSection();
    bool AddQuoteSection();
    bool AddKeywordSection();
    bool AddVolumeSection();
    bool AddAuthorSection();
    bool AddCategoryKeywordSection();
    bool AddGraphicsTemplates(bool withCategoryKeyword);
    bool AddLayoutTemplates(bool withCategoryKeyword, bool withKeyword);
    bool AddQuoteTemplates(bool withCategoryKeyword);
    bool AddVersionSection(const typ_String& text);
    bool AddTypeSection(const typ_String& type);
    // The file's index in the file table (names compare ignoring case); a new name is appended.
    std::int32_t RegisterFile(const typ_String& name);

    const std::vector<mgr_GroupEntry>& Sections() const { return m_sections; }

private:
    struct Role {
        std::string_view section;
        std::int32_t key;
    };

    const mgr_GroupEntry* FindSection(std::string_view name) const;
    mgr_GroupEntry* FindSection(std::string_view name);
    const mgr_GroupFileEntry* Find(Role role) const;
    typ_String PathOf(Role role) const;
    std::int32_t EntryOf(Role role) const;
    typ_String FileNameOf(const mgr_GroupFileEntry& entry) const;
    typ_String Resolve(const typ_String& fileName) const;
    Role ThumbnailRole(std::int32_t key) const;

    bool ReadSectionHeader(mgr_File& file, mgr_GroupEntry& section, bool keepLines);
    bool ReadEntry(mgr_File& file, mgr_GroupFileEntry& entry, bool keepLines);
    void FillTemplate(mgr_File& file, mgr_GroupEntry& section, bool keepLines);
    void ReadFreeEntries(mgr_File& file, mgr_GroupEntry& section, bool keepLines);
    void ApplyType(bool& typed);
    void ConvertOlderForm(mgr_File& file, bool layout);
    void FillFromLine(std::string_view section, std::int32_t ordinal, const typ_String& line);
    bool AddTemplate(std::string_view name, std::string_view trailing,
                     std::initializer_list<std::pair<const char*, std::int32_t>> keys);

    typ_String m_name;
    typ_String m_folder;
    std::vector<mgr_GroupEntry> m_sections;
};
