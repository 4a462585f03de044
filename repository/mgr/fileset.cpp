/*
 * Reads a group file into sections of entries and answers which file, and which entry in it,
 * serves a role of an index kind. The type section adds template sections whose entries carry
 * keys, and sections read later fill those templates by position, so the type must come before
 * them. A file without section headers is converted from a form with fixed line positions into the
 * same sections. Lookups go from kind to section and key, then to an entry, its name or its place
 * in the file table, and last to a path in the group's folder.
 */
#include "repository/mgr/fileset.h"

#include "platform/os/storedpath.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <utility>

namespace {

// Lines are used by position, 0 to 26, and the last one names the category keyword file.
constexpr int kOlderFormLines = 27;

// Works on ASCII letters alone, so the result does not depend on the locale; other bytes compare
// as they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// Decimal like atoi (blanks, a sign, digits), saturated to the 32-bit range.
std::int32_t ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The sign is read and stepped over in one go, so the digits start at the next character.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    // The cap is applied after each digit, so a long run of digits cannot overflow 64 bits. It
    // lies one above INT_MAX so that "-2147483648" still gives INT_MIN, while the same digits
    // without a sign end at 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{INT_MAX} + 1);
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// A number of an entry line runs up to "|", a double quote or ">" (consumed) or "/" (kept).
std::int32_t ParseNumber(std::string_view line, std::size_t& at) {
    // An empty field gives 0, not -1, because ParseDecimal finds no digits in it.
    const std::size_t start = at;
    while (at < line.size() && line[at] != '|' && line[at] != '"' && line[at] != '>' &&
           line[at] != '/')
        ++at;
    const std::int32_t value = ParseDecimal(line.substr(start, at - start));
    if (at < line.size() && line[at] != '/')
        ++at;
    return value;
}

// A quoted name runs up to a double quote followed by ">" (both consumed) or up to "/".
typ_String ParseName(std::string_view line, std::size_t& at) {
    const std::size_t start = at;
    for (; at < line.size(); ++at) {
        // A double quote without ">" after it is part of the name.
        if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '>') {
            typ_String name(line.substr(start, at - start));
            at += 2;
            return name;
        }
        if (line[at] == '/')
            break;
    }
    return typ_String(line.substr(start, at - start));
}

// Two forms are read. In <"Pics"> the name is itself the file and both numbers stay -1. In
// <3|12|"Pics"> the first number is 3, an index into the file table, the second is 12, the entry
// inside that file, and the name comes last; it may be left out, as in <3|12>.
void ParseEntryLine(std::string_view line, mgr_GroupFileEntry& entry, bool keepLines) {
    std::size_t at = 1; // after "<"
    entry.fileIndex = -1;
    entry.entry = -1;
    if (at < line.size() && line[at] == '"') {
        entry.fileName = ParseName(line, ++at);
    } else {
        entry.fileIndex = ParseNumber(line, at);
        entry.entry = ParseNumber(line, at);
        if (at < line.size() && line[at] == '"')
            entry.fileName = ParseName(line, ++at);
    }
    // What follows the entry is kept from the first character not consumed, so a comment keeps its
    // leading blanks.
    if (keepLines)
        entry.trailing = typ_String(line.substr(at));
}

// Names in a group file are relative to its folder: absolute names and ".." are refused.
bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // A colon in second place is a drive prefix, which would lead away from the group's folder.
    if (name.size() > 1 && name[1] == ':')
        return false;
    std::size_t start = 0;
    // Both kinds of slash part the name, whatever the platform. A trailing slash puts start at the
    // size, where substr still gives an empty part. A part must be exactly ".." to be refused, so
    // "a..b" passes and "data\..\x" does not.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view part =
            name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

// "Graphics" becomes "Graphics.mgr", while "Graphics.dat" stays as it is.
typ_String WithExtension(const typ_String& name) {
    return name.find('.') == typ_String::npos ? name + ".mgr" : name;
}

} // namespace

bool mgr_File::Open(const typ_String& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // With the whole text in memory, going back to an earlier line is a mere change of position,
    // which the section and entry readers rely on.
    m_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_position = 0;
    return true;
}

bool mgr_File::ReadLine(typ_String& line) {
    line.clear();
    // A file that ends in a line end gives no extra empty line. Blank lines do answer true with an
    // empty text, so callers test for empty before they look at the first character.
    if (m_position >= m_text.size())
        return false;
    const std::size_t end = m_text.find('\n', m_position);
    // The last line may lack its line end and is then taken as it stands.
    if (end == typ_String::npos) {
        line = m_text.substr(m_position);
        m_position = m_text.size();
        return true;
    }
    line = m_text.substr(m_position, end - m_position);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_position = end + 1;
    return true;
}

// The layout flag matters to the older form alone, where the lines cannot always tell layouts from
// graphics. Once the file is open the answer is true, whatever it holds.
bool mgr_FileSet::Parse(bool keepLines, bool layout) {
    mgr_File file;
    if (!file.Open(os_JoinPath(m_folder, WithExtension(m_name))))
        return false;
    // Sections are cleared after the file has opened, so a failed parse leaves the earlier ones in
    // place.
    m_sections.clear();
    bool any = false;
    bool typed = false;
    for (;;) {
        mgr_GroupEntry header;
        if (!ReadSectionHeader(file, header, keepLines))
            break;
        any = true;
        // ApplyType adds its templates without this section, so it is added when its header turns
        // up.
        if (EqualsIgnoringCase(header.name, kMgrCategoryKeywordSection)) {
            AddCategoryKeywordSection();
            FillTemplate(file, m_sections.back(), keepLines);
        } else if (mgr_GroupEntry* known = FindSection(header.name)) {
            // The header's texts move into the template section, but the template keeps its own
            // entries, because their keys are what lookups search for.
            known->lines = std::move(header.lines);
            known->trailing = std::move(header.trailing);
            FillTemplate(file, *known, keepLines);
        } else {
            // A section without a template takes as many entries as the file gives it.
            ReadFreeEntries(file, header, keepLines);
            m_sections.push_back(std::move(header));
        }
        // Applied after each section, so that the templates exist before the next header is looked
        // up.
        ApplyType(typed);
    }
    if (!any) {
        file.Seek(0);
        ConvertOlderForm(file, layout);
    }
    return true;
}

// On success the position is after the header line. On failure it goes back to where the search
// began, whether an entry line or the end of the file stopped it.
bool mgr_FileSet::ReadSectionHeader(mgr_File& file, mgr_GroupEntry& section, bool keepLines) {
    const std::size_t start = file.Tell();
    typ_String line;
    while (file.ReadLine(line)) {
        // An entry line before the next header ends the search, and Parse then reads no further
        // sections.
        if (!line.empty() && line[0] == '<')
            break;
        if (!line.empty() && line[0] == '[') {
            // For "[type]" followed by a comment, end is 5 and the name is the four characters
            // "type"; the rest goes to trailing. A "/" also ends the name but stays in trailing,
            // since it starts the comment.
            const std::size_t end = line.find_first_of("]/", 1);
            section.name = line.substr(1, end == typ_String::npos ? typ_String::npos : end - 1);
            if (end != typ_String::npos)
                section.trailing = line.substr(line[end] == ']' ? end + 1 : end);
            section.keepLines = keepLines;
            return true;
        }
        if (keepLines)
            section.lines.push_back(line);
    }
    file.Seek(start);
    return false;
}

bool mgr_FileSet::ReadEntry(mgr_File& file, mgr_GroupFileEntry& entry, bool keepLines) {
    const std::size_t start = file.Tell();
    // The texts are cleared first, so a template's preset name does not survive an entry line that
    // gives none.
    entry.lines.clear();
    entry.fileName.clear();
    entry.trailing.clear();
    typ_String line;
    while (file.ReadLine(line)) {
        if (!line.empty() && line[0] == '[') {
            // Going back to the start, not just before the header, lets ReadSectionHeader collect
            // the lines in between as the section's own.
            file.Seek(start);
            return false;
        }
        if (!line.empty() && line[0] == '<') {
            ParseEntryLine(line, entry, keepLines);
            return true;
        }
        if (keepLines)
            entry.lines.push_back(line);
    }
    return false;
}

// Matching is by position: the first entry line goes to the first template entry, and so on.
// Reordering a template would therefore give files the wrong keys. A section with too few lines
// ends the filling early.
void mgr_FileSet::FillTemplate(mgr_File& file, mgr_GroupEntry& section, bool keepLines) {
    for (auto& entry : section.entries) {
        if (!ReadEntry(file, entry, keepLines))
            return;
    }
}

void mgr_FileSet::ReadFreeEntries(mgr_File& file, mgr_GroupEntry& section, bool keepLines) {
    for (;;) {
        mgr_GroupFileEntry entry;
        entry.keepLines = keepLines;
        if (!ReadEntry(file, entry, keepLines))
            return;
        section.entries.push_back(std::move(entry));
    }
}

// The first type section decides, and later calls return at once. A type that matches none of the
// three names adds no templates, and sections are then read as free ones.
void mgr_FileSet::ApplyType(bool& typed) {
    if (typed)
        return;
    const mgr_GroupEntry* type = FindSection("type");
    if (!type)
        return;
    typed = true;
    for (const auto& entry : type->entries) {
        if (EqualsIgnoringCase(entry.fileName, kMgrGraphicsType)) {
            // Adding sections may move the whole vector, which leaves type and entry dangling;
            // returning straight afterwards is required here and in the branches below.
            AddGraphicsTemplates(false);
            return;
        }
        if (EqualsIgnoringCase(entry.fileName, kMgrLayoutsType)) {
            AddLayoutTemplates(false, true);
            return;
        }
        if (EqualsIgnoringCase(entry.fileName, kMgrQuotesType)) {
            AddQuoteTemplates(false);
            return;
        }
    }
}

// The lines have fixed places: 0 to 5 category, 6 to 14 the object's own files, 15 to 19 keyword,
// 20 volume, 21 to 25 author and 26 category keyword. Which of them are filled tells the kind of
// the set.
void mgr_FileSet::ConvertOlderForm(mgr_File& file, bool layout) {
    std::vector<typ_String> lines(kOlderFormLines);
    // Lines past the end of a short file stay empty and count as blank ones.
    for (auto& line : lines) {
        if (!file.ReadLine(line))
            break;
    }
    AddVersionSection("1.0");
    const bool categoryKeyword = !lines[26].empty();
    const auto fill = [&](std::string_view section, int first, int count, int from) {
        for (int i = 0; i < count; ++i)
            FillFromLine(section, first + i, lines[static_cast<std::size_t>(from + i)]);
    };
    // An author line means quotes. Without one, a set lacking keyword lines is taken as layouts;
    // with keywords, the caller's flag chooses between layouts and graphics.
    if (!lines[21].empty()) {
        AddTypeSection(typ_String(kMgrQuotesType));
        // The templates must exist before the filling, because FillFromLine passes over a section
        // it cannot find.
        AddQuoteTemplates(categoryKeyword);
        fill(kMgrCategorySection, 0, 6, 0);
        fill(kMgrQuoteSection, 0, 4, 6);
        fill(kMgrQuoteSection, 4, 2, 13);
        fill(kMgrKeywordSection, 0, 5, 15);
        fill(kMgrAuthorSection, 0, 5, 21);
    } else if (lines[15].empty()) {
        AddTypeSection(typ_String(kMgrLayoutsType));
        AddLayoutTemplates(categoryKeyword, false);
        fill(kMgrCategorySection, 0, 6, 0);
        fill(kMgrLayoutSection, 0, 9, 6);
        fill(kMgrVolumeSection, 0, 1, 20);
    } else {
        AddTypeSection(typ_String(layout ? kMgrLayoutsType : kMgrGraphicsType));
        if (layout)
            AddLayoutTemplates(categoryKeyword, true);
        else
            AddGraphicsTemplates(categoryKeyword);
        fill(kMgrCategorySection, 0, 6, 0);
        fill(layout ? kMgrLayoutSection : kMgrGraphicSection, 0, 9, 6);
        fill(kMgrKeywordSection, 0, 5, 15);
        fill(kMgrVolumeSection, 0, 1, 20);
    }
    if (categoryKeyword)
        fill(kMgrCategoryKeywordSection, 0, 1, 26);
}

void mgr_FileSet::FillFromLine(std::string_view section, std::int32_t ordinal,
                               const typ_String& line) {
    // "Pics.mgr|12|Graphics" registers Pics.mgr in the file table and gives the entry that index,
    // entry number 12 and the name "Graphics". A line without a bar is the file's own name, so
    // both numbers become -1. An empty line leaves the template entry as it was.
    mgr_GroupEntry* target = FindSection(section);
    if (line.empty() || !target || ordinal >= static_cast<std::int32_t>(target->entries.size()))
        return;
    mgr_GroupFileEntry& entry = target->entries[static_cast<std::size_t>(ordinal)];
    const std::size_t bar = line.find('|');
    if (bar == typ_String::npos) {
        entry.fileName = line;
        entry.fileIndex = -1;
        entry.entry = -1;
        return;
    }
    const std::size_t second = line.find('|', bar + 1);
    const typ_String container = line.substr(0, bar);
    // Without a second bar the number runs to the end of the line and the name is empty.
    const typ_String number =
        line.substr(bar + 1, second == typ_String::npos ? typ_String::npos : second - bar - 1);
    // The table may grow here: take the index before looking the entry up again.
    const std::int32_t index = RegisterFile(container);
    mgr_GroupFileEntry& filled = FindSection(section)->entries[static_cast<std::size_t>(ordinal)];
    filled.fileIndex = index;
    filled.entry = ParseDecimal(number);
    filled.fileName = second == typ_String::npos ? typ_String() : line.substr(second + 1);
}

// The order of the keys is the order of the lines in a file, while the key numbers serve the
// lookups. Each entry holds its key's name as the file name until a line replaces it. The section
// is added once complete, so running out of memory leaves no partial one behind.
bool mgr_FileSet::AddTemplate(std::string_view name, std::string_view trailing,
                              std::initializer_list<std::pair<const char*, std::int32_t>> keys) {
    try {
        mgr_GroupEntry section;
        section.name = name;
        section.trailing = trailing;
        for (const auto& [keyName, key] : keys) {
            mgr_GroupFileEntry entry;
            entry.key = key;
            entry.fileName = keyName;
            section.entries.push_back(std::move(entry));
        }
        m_sections.push_back(std::move(section));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The identifier index comes first in the file but has key 2, and its super index comes second
// with key 1. The name pair is 4 and 3 in the same way, and key 5 is the hierarchy.
bool mgr_FileSet::AddCategorySection() {
    return AddTemplate(kMgrCategorySection, "\t// Category",
                       {{"CategoryGuid", 2},
                        {"CategoryGuidSuper", 1},
                        {"CategoryName", 4},
                        {"CategoryNameSuper", 3},
                        {"CategoryReference", 6},
                        {"CategoryHierarchy", 5}});
}

// Keys 9 and 10 are the cross-reference index and data, which the cross-reference kinds look up in
// this same section.
bool mgr_FileSet::AddGraphicSection() {
    return AddTemplate(kMgrGraphicSection, "\t// Graphic",
                       {{"GraphicGuid", 2},
                        {"GraphicGuidSuper", 1},
                        {"GraphicName", 4},
                        {"GraphicNameSuper", 3},
                        {"GraphicData", 6},
                        {"GraphicThumbnail", 8},
                        {"GraphicFilename", 7},
                        {"GraphicXRefIndex", 9},
                        {"GraphicXRefData", 10}});
}

bool mgr_FileSet::AddLayoutSection() {
    return AddTemplate(kMgrLayoutSection, "\t// Layout",
                       {{"LayoutGuid", 2},
                        {"LayoutGuidSuper", 1},
                        {"LayoutName", 4},
                        {"LayoutNameSuper", 3},
                        {"LayoutData", 6},
                        {"LayoutThumbnail", 8},
                        {"LayoutFilename", 7},
                        {"LayoutXRefIndex", 9},
                        {"LayoutXRefData", 10}});
}

// There is no key 6, 7 or 8, which is why GetDataPath answers nothing for quotes.
bool mgr_FileSet::AddQuoteSection() {
    return AddTemplate(kMgrQuoteSection, "\t// Quote",
                       {{"QuoteGuid", 2},
                        {"QuoteGuidSuper", 1},
                        {"QuoteName", 4},
                        {"QuoteNameSuper", 3},
                        {"QuoteXRefIndex", 9},
                        {"QuoteXRefData", 10}});
}

// The reference file has key 6, so GetDataPath finds it as it finds the data of graphics.
bool mgr_FileSet::AddKeywordSection() {
    return AddTemplate(kMgrKeywordSection, "\t// Keyword",
                       {{"KeywordGuid", 2},
                        {"KeywordGuidSuper", 1},
                        {"KeywordName", 4},
                        {"KeywordNameSuper", 3},
                        {"KeywordReference", 6}});
}

bool mgr_FileSet::AddAuthorSection() {
    return AddTemplate(kMgrAuthorSection, "\t// Author",
                       {{"AuthorGuid", 2},
                        {"AuthorGuidSuper", 1},
                        {"AuthorName", 4},
                        {"AuthorNameSuper", 3},
                        {"AuthorReference", 6}});
}

// The one entry has key 4, and GetVolumePath and GetVolumeEntry ask for exactly that.
bool mgr_FileSet::AddVolumeSection() {
    return AddTemplate(kMgrVolumeSection, "\t// Volume", {{"Volume", 4}});
}

bool mgr_FileSet::AddCategoryKeywordSection() {
    return AddTemplate(kMgrCategoryKeywordSection, "\t// CategoryKeyword",
                       {{"CategoryKeyword", 2}});
}

// The chain stops at the first section that cannot be added; those added before it stay.
bool mgr_FileSet::AddGraphicsTemplates(bool withCategoryKeyword) {
    return AddCategorySection() && AddGraphicSection() && AddKeywordSection() &&
           AddVolumeSection() && (!withCategoryKeyword || AddCategoryKeywordSection());
}

// Keywords are left out for older layout sets that have no keyword lines.
bool mgr_FileSet::AddLayoutTemplates(bool withCategoryKeyword, bool withKeyword) {
    return AddCategorySection() && AddLayoutSection() && (!withKeyword || AddKeywordSection()) &&
           AddVolumeSection() && (!withCategoryKeyword || AddCategoryKeywordSection());
}

// Quotes get an author section where the other two sets have a volume section.
bool mgr_FileSet::AddQuoteTemplates(bool withCategoryKeyword) {
    return AddCategorySection() && AddQuoteSection() && AddKeywordSection() && AddAuthorSection() &&
           (!withCategoryKeyword || AddCategoryKeywordSection());
}

bool mgr_FileSet::AddVersionSection(const typ_String& text) {
    mgr_GroupEntry section;
    section.name = "version";
    mgr_GroupFileEntry entry;
    entry.fileName = text;
    section.entries.push_back(std::move(entry));
    m_sections.push_back(std::move(section));
    return true;
}

// A converted file gets a type section like that of a file with sections, but ApplyType does not
// run for it, so ConvertOlderForm adds the templates itself.
bool mgr_FileSet::AddTypeSection(const typ_String& type) {
    mgr_GroupEntry section;
    section.name = "type";
    mgr_GroupFileEntry entry;
    entry.fileName = type;
    section.entries.push_back(std::move(entry));
    m_sections.push_back(std::move(section));
    return true;
}

// Names are compared without regard to case, so lines that name the same container share one
// index. New names go to the end, which keeps the indices already handed out valid. Creating the
// table may move the sections, so pointers into them must be looked up again after this call.
std::int32_t mgr_FileSet::RegisterFile(const typ_String& name) {
    mgr_GroupEntry* table = FindSection(kMgrFileTableSection);
    if (!table) {
        mgr_GroupEntry section;
        section.name = kMgrFileTableSection;
        m_sections.push_back(std::move(section));
        table = &m_sections.back();
    }
    for (std::size_t i = 0; i < table->entries.size(); ++i) {
        if (EqualsIgnoringCase(table->entries[i].fileName, name))
            return static_cast<std::int32_t>(i);
    }
    mgr_GroupFileEntry entry;
    entry.fileName = name;
    table->entries.push_back(std::move(entry));
    return static_cast<std::int32_t>(table->entries.size() - 1);
}

// Among sections of equal name the first one wins. The pointer holds until a section is added.
const mgr_GroupEntry* mgr_FileSet::FindSection(std::string_view name) const {
    for (const auto& section : m_sections) {
        if (EqualsIgnoringCase(section.name, name))
            return &section;
    }
    return nullptr;
}

mgr_GroupEntry* mgr_FileSet::FindSection(std::string_view name) {
    // Casting const away is allowed because this overload runs on an object that is not const.
    return const_cast<mgr_GroupEntry*>(std::as_const(*this).FindSection(name));
}

const mgr_GroupFileEntry* mgr_FileSet::Find(Role role) const {
    // An empty section name stands for a kind without a section and finds nothing.
    const mgr_GroupEntry* section = role.section.empty() ? nullptr : FindSection(role.section);
    if (!section)
        return nullptr;
    for (const auto& entry : section->entries) {
        if (entry.key == role.key)
            return &entry;
    }
    return nullptr;
}

typ_String mgr_FileSet::FileNameOf(const mgr_GroupFileEntry& entry) const {
    // An index of -1 means that the entry's own name is the file. Otherwise the file is the
    // container in the table, and the entry's name plays no part in the path.
    if (entry.fileIndex == -1)
        return entry.fileName;
    const mgr_GroupEntry* table = FindSection(kMgrFileTableSection);
    // An index outside the table gives an empty name, which Resolve turns into an empty path.
    if (!table || entry.fileIndex < 0 ||
        entry.fileIndex >= static_cast<std::int32_t>(table->entries.size()))
        return {};
    return table->entries[static_cast<std::size_t>(entry.fileIndex)].fileName;
}

typ_String mgr_FileSet::Resolve(const typ_String& fileName) const {
    // Refused names and empty ones give the same empty path, so callers have one failure to test
    // for.
    if (!IsSafeRelativeName(fileName))
        return {};
    return os_JoinPath(m_folder, WithExtension(fileName));
}

typ_String mgr_FileSet::PathOf(Role role) const {
    const mgr_GroupFileEntry* entry = Find(role);
    return entry ? Resolve(FileNameOf(*entry)) : typ_String();
}

// -1 is the answer for a role without an entry and also for a file that stands alone outside a
// container; the path tells the two apart.
std::int32_t mgr_FileSet::EntryOf(Role role) const {
    const mgr_GroupFileEntry* entry = Find(role);
    return entry ? entry->entry : -1;
}

namespace {

// The section of an index kind; the cross-reference kinds use their object's section.
std::string_view SectionOf(std::int32_t kind) {
    // An unknown kind gives an empty section, so its paths come out empty and its entry numbers
    // -1.
    switch (kind) {
    case kMgrCategoryKind:
        return kMgrCategorySection;
    case kMgrGraphicKind:
    case kMgrGraphicXRefKind:
        return kMgrGraphicSection;
    case kMgrLayoutKind:
    case kMgrLayoutXRefKind:
        return kMgrLayoutSection;
    case kMgrQuoteKind:
    case kMgrQuoteXRefKind:
        return kMgrQuoteSection;
    case kMgrKeywordKind:
        return kMgrKeywordSection;
    case kMgrAuthorKind:
        return kMgrAuthorSection;
    default:
        return {};
    }
}

bool IsCrossReference(std::int32_t kind) {
    return kind == kMgrGraphicXRefKind || kind == kMgrLayoutXRefKind || kind == kMgrQuoteXRefKind;
}

} // namespace

// Roles by index kind: key 2 (9 for cross references), 1, 4, 3 and 6 (10 for cross references).
typ_String mgr_FileSet::GetGuidIndexPath(std::int32_t kind) const {
    return PathOf({SectionOf(kind), IsCrossReference(kind) ? 9 : 2});
}
std::int32_t mgr_FileSet::GetGuidIndexEntry(std::int32_t kind) const {
    return EntryOf({SectionOf(kind), IsCrossReference(kind) ? 9 : 2});
}
typ_String mgr_FileSet::GetGuidSuperPath(std::int32_t kind) const {
    return PathOf({SectionOf(kind), 1});
}
std::int32_t mgr_FileSet::GetGuidSuperEntry(std::int32_t kind) const {
    return EntryOf({SectionOf(kind), 1});
}
typ_String mgr_FileSet::GetNamePath(std::int32_t kind) const {
    // Cross references have no name index. Without this test they would get the names of their
    // object, whose section they share.
    return IsCrossReference(kind) ? typ_String() : PathOf({SectionOf(kind), 4});
}
std::int32_t mgr_FileSet::GetNameEntry(std::int32_t kind) const {
    return IsCrossReference(kind) ? -1 : EntryOf({SectionOf(kind), 4});
}
typ_String mgr_FileSet::GetNameSuperPath(std::int32_t kind) const {
    return IsCrossReference(kind) ? typ_String() : PathOf({SectionOf(kind), 3});
}
std::int32_t mgr_FileSet::GetNameSuperEntry(std::int32_t kind) const {
    return IsCrossReference(kind) ? -1 : EntryOf({SectionOf(kind), 3});
}
// Gives the name as stored, without checking or joining it to the folder. mgr_BasicIndexData::Open
// uses it to see whether the kind has a name super index before it tries to load one.
typ_String mgr_FileSet::GetNameSuperName(std::int32_t kind) const {
    const mgr_GroupFileEntry* entry = IsCrossReference(kind) ? nullptr : Find({SectionOf(kind), 3});
    return entry ? FileNameOf(*entry) : typ_String();
}
typ_String mgr_FileSet::GetDataPath(std::int32_t kind) const {
    if (kind == kMgrQuoteKind)
        return {};
    // For the graphics cross references this is key 10 of the graphic section, "GraphicXRefData";
    // for graphics themselves it is key 6, "GraphicData".
    return PathOf({SectionOf(kind), IsCrossReference(kind) ? 10 : 6});
}
std::int32_t mgr_FileSet::GetDataEntry(std::int32_t kind) const {
    if (kind == kMgrQuoteKind)
        return -1;
    return EntryOf({SectionOf(kind), IsCrossReference(kind) ? 10 : 6});
}

// A set with a graphic section uses that, and others fall back to the layout section. When neither
// exists the lookup finds nothing, so the path is empty and the entry -1.
mgr_FileSet::Role mgr_FileSet::ThumbnailRole(std::int32_t key) const {
    return {FindSection(kMgrGraphicSection) ? kMgrGraphicSection : kMgrLayoutSection, key};
}

typ_String mgr_FileSet::GetThumbnailPath() const {
    return PathOf(ThumbnailRole(8));
}
std::int32_t mgr_FileSet::GetThumbnailEntry() const {
    return EntryOf(ThumbnailRole(8));
}
typ_String mgr_FileSet::GetFileNamePath() const {
    return PathOf(ThumbnailRole(7));
}
std::int32_t mgr_FileSet::GetFileNameEntry() const {
    return EntryOf(ThumbnailRole(7));
}
typ_String mgr_FileSet::GetHierarchyPath() const {
    return PathOf({kMgrCategorySection, 5});
}
std::int32_t mgr_FileSet::GetHierarchyEntry() const {
    return EntryOf({kMgrCategorySection, 5});
}
typ_String mgr_FileSet::GetVolumePath() const {
    return PathOf({kMgrVolumeSection, 4});
}
std::int32_t mgr_FileSet::GetVolumeEntry() const {
    return EntryOf({kMgrVolumeSection, 4});
}

bool mgr_FileSet::AllFilesPresent() const {
    for (const auto& section : m_sections) {
        // Sections such as version and type hold plain values in place of file names, so sections
        // without the leading brace are passed over.
        if (section.name.empty() || section.name[0] != '{')
            continue;
        for (const auto& entry : section.entries) {
            // An entry inside a container has no file of its own to look for.
            if (entry.fileIndex != -1)
                continue;
            const typ_String path = Resolve(entry.fileName);
            // The word struct is needed because the function stat hides the type of the same name.
            struct stat info {};
            // A name that Resolve refuses counts as a missing file, as does an empty one.
            if (path.empty() || stat(path.c_str(), &info) != 0)
                return false;
        }
    }
    return true;
}
