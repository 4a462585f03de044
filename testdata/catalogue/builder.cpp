/*
 * Turns a catalogue description into binary index files and a text group file that names them. The
 * builder sorts objects by GUID and by name, works out where their records will stand, and writes
 * streams that point into each other by byte position, so the position arithmetic and the writing
 * loops must change together. The resulting sections go to WriteCatalogue, which stores each
 * stream as a separate file or a container entry and writes the group file last. The older group
 * file identifies files by line number alone, so the order of sections and of files within them is
 * part of the format.
 */
#include "testdata/catalogue/builder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace testdata {

namespace {

// A 16-byte GUID plus 12 bytes, either three Int32 or two Int32 and two Int16. Positions are
// computed from these constants, so a field added to a record must change its constant too.
constexpr std::int16_t kRecord28 = 28;
// A GUID and one Int32, the name position: 16 + 4.
constexpr std::int16_t kRecord20 = 20;
// A GUID, three list positions and three Int16 counts: 16 + 12 + 6.
constexpr std::int16_t kRecord34 = 34;
constexpr const char* kContainerName = "catalogue.dat";

// These names head the sections of the current group file; the older form does not write them.
const char* kCategorySection = "{615C3251-2524-11d4-B675-80105AAA78C8}";
const char* kGraphicSection = "{615C3252-2524-11d4-B675-80105AAA78C8}";
const char* kLayoutSection = "{615C3253-2524-11d4-B675-80105AAA78C8}";
const char* kQuoteSection = "{615C3254-2524-11d4-B675-80105AAA78C8}";
const char* kKeywordSection = "{615C3255-2524-11d4-B675-80105AAA78C8}";
const char* kVolumeSection = "{615C3256-2524-11d4-B675-80105AAA78C8}";
const char* kAuthorSection = "{615C3257-2524-11d4-B675-80105AAA78C8}";
// Differs from kQuoteSection in a single digit, 81105 against 80105, so the two are easily
// confused.
const char* kFileTableSection = "{615C3254-2524-11d4-B675-81105AAA78C8}";

// The common shape that lets one set of sort and write helpers serve categories, keywords,
// authors, items and quotes. A Layout refers to objects by index, so their vector must keep its
// order after Arrange.
struct Object {
    std::string id;
    std::string name;
    std::string second;
};

// Where each object of one kind stands in its GUID index and its name file.
struct Layout {
    std::vector<std::size_t> byGuid; // object indexes in GUID order
    std::vector<std::size_t> byName;
    std::vector<std::int32_t> ordinal;      // object -> record ordinal in the GUID index
    std::vector<std::int32_t> namePosition; // object -> position of its name record
};

// Sorts lists of indexes and leaves the objects in place, so callers can use the same index in the
// description's own vectors. twoLines must match the value passed to NameFile, or the name
// positions no longer fit the bytes written.
Layout Arrange(const std::vector<Object>& objects, bool twoLines) {
    Layout layout;
    const std::size_t n = objects.size();
    for (std::size_t i = 0; i < n; ++i) {
        layout.byGuid.push_back(i);
        layout.byName.push_back(i);
    }
    // The key is the converted GUID bytes, not the text. Objects with equal keys keep their
    // description order, which makes the output repeatable.
    std::ranges::stable_sort(layout.byGuid, {},
                             [&](std::size_t i) { return MrfGuidBytes(objects[i].id); });
    std::ranges::stable_sort(layout.byName, [&](std::size_t a, std::size_t b) {
        return CatalogueNameLess(objects[a].name, objects[b].name);
    });
    // ordinal is the inverse of byGuid: for byGuid {2, 0, 1} it becomes {1, 2, 0}.
    layout.ordinal.resize(n);
    layout.namePosition.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        layout.ordinal[layout.byGuid[k]] = static_cast<std::int32_t>(k);
    // The first record stands at 8, behind the stream's header. Each takes a 4-byte position, the
    // name and one line-end byte, so the names "ab" and "c" stand at 8 and 15. With twoLines and
    // "xy" as the second text of "ab", "c" moves to 18.
    std::int32_t position = 8;
    for (const std::size_t i : layout.byName) {
        layout.namePosition[i] = position;
        position += 4 + static_cast<std::int32_t>(objects[i].name.size()) + 1;
        if (twoLines)
            position += static_cast<std::int32_t>(objects[i].second.size()) + 1;
    }
    return layout;
}

// Must write in byName order with exactly the fields Arrange counted, because other files already
// hold the resulting positions.
Bytes NameFile(const std::vector<Object>& objects, const Layout& layout, std::int16_t recordSize,
               bool twoLines) {
    StreamBytes s(static_cast<std::int32_t>(objects.size()), 0, twoLines ? 3 : 0);
    for (const std::size_t i : layout.byName) {
        // Points back to the object's GUID index record: ordinal 2 with 28-byte records gives 8 +
        // 56 = 64.
        s.Int32(8 + layout.ordinal[i] * recordSize).Line(objects[i].name);
        if (twoLines)
            s.Line(objects[i].second);
    }
    return s.Data();
}

// Division rounded up: 7 records in blocks of 3 give (7 + 2) / 3 = 3 blocks, and no records give
// none. The size must be positive.
std::int32_t Blocks(std::size_t n, std::int32_t size) {
    return static_cast<std::int32_t>((n + static_cast<std::size_t>(size) - 1) /
                                     static_cast<std::size_t>(size));
}

// Writes one 24-byte entry per block of the GUID index: the block's first GUID, its position and
// its record count. Seven 28-byte records in blocks of 3 give positions 8, 92 and 176 with counts
// 3, 3 and 1.
Bytes GuidSuper(const std::vector<Object>& objects, const Layout& layout, std::int16_t recordSize,
                std::int32_t blockSize, std::optional<std::int32_t> lastCount = {}) {
    const std::int32_t blocks = Blocks(objects.size(), blockSize);
    StreamBytes s(blocks, 24, 0);
    for (std::int32_t b = 0; b < blocks; ++b) {
        const std::int32_t start = b * blockSize;
        std::int32_t count =
            std::min<std::int32_t>(blockSize, static_cast<std::int32_t>(objects.size()) - start);
        // Only the written count of the final block is replaced; the positions and the records
        // themselves stay correct.
        if (b + 1 == blocks && lastCount)
            count = *lastCount;
        s.Guid(objects[layout.byGuid[static_cast<std::size_t>(start)]].id)
            .Int32(8 + start * recordSize)
            .Int32(count);
    }
    return s.Data();
}

// Does for the name file what GuidSuper does for the GUID index. Name records vary in length, so a
// block's position is looked up in namePosition instead of being multiplied out.
Bytes NameSuper(const std::vector<Object>& objects, const Layout& layout, std::int32_t blockSize) {
    const std::int32_t blocks = Blocks(objects.size(), blockSize);
    StreamBytes s(blocks, 0, 0);
    for (std::int32_t b = 0; b < blocks; ++b) {
        const std::int32_t start = b * blockSize;
        const std::size_t first = layout.byName[static_cast<std::size_t>(start)];
        s.Int32(layout.namePosition[first])
            .Int32(std::min<std::int32_t>(blockSize,
                                          static_cast<std::int32_t>(objects.size()) - start))
            .Line(objects[first].name);
    }
    return s.Data();
}

// Reference lists, one per owner, in the order they are added.
class References {
public:
    // Answers the list's position.
    std::int32_t Add(const std::vector<std::string>& ids) {
        // Taken before the insertion, so it is where this list's first entry will stand: after
        // three earlier ids, 8 + 60 = 68. An empty list gets the position the next list will also
        // get, and only the count stored beside it tells them apart.
        const std::int32_t position = 8 + 20 * static_cast<std::int32_t>(m_ids.size());
        m_ids.insert(m_ids.end(), ids.begin(), ids.end());
        return position;
    }
    Bytes File() const {
        // Each entry is a GUID and a zero Int32, the 20 bytes that Add multiplies by.
        StreamBytes s(static_cast<std::int32_t>(m_ids.size()), 20, 0);
        for (const auto& id : m_ids)
            s.Guid(id).Int32(0);
        return s.Data();
    }

private:
    std::vector<std::string> m_ids;
};

// Points into the description's category tree, which must stay alive and unchanged while this is
// in use.
struct FlatCategory {
    const CatalogueCategory* category;
    std::int32_t children;
};

// Puts each category directly before its descendants and counts direct children only, so order and
// counts together describe the tree. Roots A and D, with B under A and C under B, give A 1, B 1, C
// 0, D 0.
void Flatten(const std::vector<CatalogueCategory>& level, std::vector<FlatCategory>& out) {
    for (const auto& category : level) {
        out.push_back({&category, static_cast<std::int32_t>(category.children.size())});
        Flatten(category.children, out);
    }
}

bool Has(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::find(ids, id) != ids.end();
}

// One file of the catalogue: its name in the group file and its logical stream.
struct CatalogueFile {
    std::string name;
    Bytes logical;
};

// A section of the group file: its name, its trailing comment and its files in template order.
struct Section {
    const char* name;
    const char* comment;
    std::vector<CatalogueFile> files;
};

class Builder {
public:
    // Keeps a reference, so the description must outlive the builder.
    explicit Builder(const CatalogueDescription& d) : m_d(d) {}

    // Call it once per builder, as Flatten appends to m_flat. The returned sections own their
    // bytes and may outlive the builder. OlderFormLines addresses them by index: categories first,
    // then quotes or items, then keywords, then authors or volumes.
    std::vector<Section> Build() {
        std::vector<Section> sections;
        Flatten(m_d.categories, m_flat);
        const bool quotes = m_d.kind == CatalogueKind::Quotes;
        sections.push_back(Categories());
        if (quotes) {
            sections.push_back(Quotes());
            sections.push_back(Named(m_d.keywords, "k", kKeywordSection, "\t// Keyword", false));
            sections.push_back(Named(m_d.authors, "a", kAuthorSection, "\t// Author", true));
            return sections;
        }
        sections.push_back(Items());
        sections.push_back(Named(m_d.keywords, "k", kKeywordSection, "\t// Keyword", false));
        sections.push_back(Volumes());
        return sections;
    }

private:
    // The items, then the quotes, that list id among their categories or keywords, each once.
    std::vector<std::string> Owners(const std::string& id, bool byCategory) {
        // Inverts the description's lists once per flag, so later lookups need not scan all items
        // and quotes again.
        auto& index = m_owners[byCategory ? 1 : 0];
        if (!index) {
            index.emplace();
            const auto add = [&](const std::vector<std::string>& ids, const std::string& owner) {
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    // Accepts an id only at its first place in the list: in {x, y, x} the search
                    // for the last x stops at index 0, not 2, so the owner is not added twice.
                    if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i),
                                  ids[i]) == ids.begin() + static_cast<std::ptrdiff_t>(i))
                        (*index)[ids[i]].push_back(owner);
                }
            };
            for (const auto& item : m_d.items)
                add(byCategory ? item.categories : item.keywords, item.id);
            for (const auto& quote : m_d.quotes)
                add(byCategory ? quote.categories : quote.keywords, quote.id);
        }
        // Ids are matched as exact text, not as GUID values. An id that nobody lists yields an
        // empty list and so a count of zero.
        const auto found = index->find(id);
        return found != index->end() ? found->second : std::vector<std::string>{};
    }

    Section Categories() {
        std::vector<Object> objects;
        for (const auto& f : m_flat)
            objects.push_back({f.category->id, f.category->name, {}});
        const Layout layout = Arrange(objects, false);
        References refs;
        StreamBytes hierarchy(static_cast<std::int32_t>(objects.size()), kRecord28, 2);
        // The hierarchy keeps the flattened order and is not sorted by GUID, since the child
        // counts make sense only in that order.
        for (std::size_t i = 0; i < m_flat.size(); ++i) {
            const auto owned = Owners(objects[i].id, true);
            const std::int32_t position = refs.Add(owned);
            // An entry in childCounts replaces only the number written; the child records still
            // follow as they are.
            const auto damaged = m_d.childCounts.find(objects[i].id);
            const std::int32_t children =
                damaged != m_d.childCounts.end() ? damaged->second : m_flat[i].children;
            hierarchy.Guid(objects[i].id)
                .Int32(layout.namePosition[i])
                .Int32(position)
                .Int16(static_cast<std::int16_t>(owned.size()))
                .Int16(static_cast<std::int16_t>(children));
        }
        StreamBytes guid(static_cast<std::int32_t>(objects.size()), kRecord28, 0);
        // The third field is the category's place in the hierarchy file, so it uses the flat index
        // i and not the GUID ordinal: i = 3 gives 8 + 84 = 92.
        for (const std::size_t i : layout.byGuid)
            guid.Guid(objects[i].id)
                .Int32(layout.namePosition[i])
                .Int32(8 + kRecord28 * static_cast<std::int32_t>(i))
                .Int32(0);
        return {kCategorySection,
                "\t// Category",
                {{"cg.idx", guid.Data()},
                 {"cgs.idx", GuidSuper(objects, layout, kRecord28, m_d.blockSize)},
                 {"cn.idx", NameFile(objects, layout, kRecord28, false)},
                 {"cns.idx", NameSuper(objects, layout, m_d.blockSize)},
                 {"cr.idx", refs.File()},
                 {"ch.idx", hierarchy.Data()}}};
    }

    // Serves both keywords and authors. The authors flag adds the second text line to the name
    // file and takes owners from the quotes' author lists; keywords take theirs from Owners.
    Section Named(const std::vector<CatalogueNamed>& named, const std::string& prefix,
                  const char* section, const char* comment, bool authors) {
        std::vector<Object> objects;
        for (const auto& n : named)
            objects.push_back({n.id, n.name, n.second});
        const Layout layout = Arrange(objects, authors);
        References refs;
        StreamBytes guid(static_cast<std::int32_t>(objects.size()), kRecord28, 0);
        for (const std::size_t i : layout.byGuid) {
            std::vector<std::string> owned;
            if (authors) {
                for (const auto& quote : m_d.quotes) {
                    // A membership test, so a quote that names the same author twice is still
                    // added once.
                    if (Has(quote.authors, objects[i].id))
                        owned.push_back(quote.id);
                }
            } else {
                owned = Owners(objects[i].id, false);
            }
            guid.Guid(objects[i].id)
                .Int32(layout.namePosition[i])
                .Int32(refs.Add(owned))
                .Int32(static_cast<std::int32_t>(owned.size()));
        }
        return {section,
                comment,
                {{prefix + "g.idx", guid.Data()},
                 {prefix + "gs.idx", GuidSuper(objects, layout, kRecord28, m_d.blockSize)},
                 {prefix + "n.idx", NameFile(objects, layout, kRecord28, authors)},
                 {prefix + "ns.idx", NameSuper(objects, layout, m_d.blockSize)},
                 {prefix + "r.idx", refs.File()}}};
    }

    Section Items() {
        std::vector<Object> objects;
        for (const auto& item : m_d.items)
            objects.push_back({item.id, item.name, {}});
        const Layout layout = Arrange(objects, false);
        const std::size_t n = objects.size();

        StreamBytes names(static_cast<std::int32_t>(n), 0, 0);
        StreamBytes data(static_cast<std::int32_t>(n), 12, 0);
        StreamBytes thumbs(static_cast<std::int32_t>(n), 0, 0);
        // Zero stands for no thumbnail; it cannot be mistaken for a record, as those start at 8.
        std::vector<std::int32_t> thumbPosition(n, 0);
        for (const std::size_t i : layout.byGuid) {
            const CatalogueItem& item = m_d.items[i];
            // Reads the position before the file name is appended below, so it is where that name
            // will start. The fields add up to the 12 bytes given to the stream: 4 + 4 + four
            // single bytes.
            data.Int32(names.Position())
                .Int32(item.fileValue)
                .Byte(item.format)
                .Byte(item.licence)
                .Byte(item.volume)
                .Byte(0);
            names.Line(item.file);
            // Only items with thumbnail data of their own get a record in this pass; sharers wait
            // for the next one.
            if (!item.thumbnail.empty() && item.shareWith.empty()) {
                thumbPosition[i] = thumbs.Position();
                thumbs.Int32(static_cast<std::int32_t>(item.thumbnail.size()))
                    .Line(item.folder)
                    .Raw(item.thumbnail);
            }
        }
        // A second pass, because a sharing record holds the position of the other item's
        // thumbnail, and that item may come later in GUID order.
        for (const std::size_t i : layout.byGuid) {
            const CatalogueItem& item = m_d.items[i];
            if (item.shareWith.empty())
                continue;
            // An unknown id throws here, while everything is still in memory and no file has been
            // written.
            const auto shared = std::ranges::find(m_d.items, item.shareWith, &CatalogueItem::id);
            if (shared == m_d.items.end())
                throw std::invalid_argument("a shared thumbnail names an unknown item");
            const auto target = static_cast<std::size_t>(shared - m_d.items.begin());
            // The sharer's index entry leads to its own short record, which in turn leads to the
            // shared one.
            thumbPosition[i] = thumbs.Position();
            // A negative size marks a sharing record: for a 500-byte thumbnail at position 8 it
            // holds -500, the folder line and then 8 in place of image data. sharedSize is written
            // as given, sign included.
            thumbs
                .Int32(
                    item.sharedSize.value_or(-static_cast<std::int32_t>(shared->thumbnail.size())))
                .Line(item.folder)
                .LittleInt32(thumbPosition[target]);
        }

        References xdata;
        StreamBytes guid(static_cast<std::int32_t>(n), kRecord28, 0);
        StreamBytes xref(static_cast<std::int32_t>(n), kRecord28, 2);
        for (const std::size_t i : layout.byGuid) {
            const CatalogueItem& item = m_d.items[i];
            // The data position follows from the ordinal because the data records were written in
            // this same GUID order.
            guid.Guid(item.id)
                .Int32(layout.namePosition[i])
                .Int32(8 + 12 * layout.ordinal[i])
                .Int32(thumbPosition[i]);
            // Both lists go into one file, keywords first: with two keywords, the categories start
            // 40 bytes after them. Repeated ids are kept, so the counts below match the lists.
            const std::int32_t keywords = xdata.Add(item.keywords);
            const std::int32_t categories = xdata.Add(item.categories);
            xref.Guid(item.id)
                .Int32(keywords)
                .Int32(categories)
                .Int16(static_cast<std::int16_t>(item.keywords.size()))
                .Int16(static_cast<std::int16_t>(item.categories.size()));
        }
        // Graphics and layouts differ only in the section's name and comment; files and records
        // are the same, and lastGraphicBlockCount applies to both.
        const bool layouts = m_d.kind == CatalogueKind::Layouts;
        return {layouts ? kLayoutSection : kGraphicSection,
                layouts ? "\t// Layout" : "\t// Graphic",
                {{"ig.idx", guid.Data()},
                 {"igs.idx",
                  GuidSuper(objects, layout, kRecord28, m_d.blockSize, m_d.lastGraphicBlockCount)},
                 {"in.idx", NameFile(objects, layout, kRecord28, false)},
                 {"ins.idx", NameSuper(objects, layout, m_d.blockSize)},
                 {"id.idx", data.Data()},
                 {"it.idx", thumbs.Data()},
                 {"if.idx", names.Data()},
                 {"ix.idx", xref.Data()},
                 {"ixd.idx", xdata.File()}}};
    }

    // The quote's text takes the place of a name, so quotes are sorted and found by it.
    Section Quotes() {
        std::vector<Object> objects;
        for (const auto& quote : m_d.quotes)
            objects.push_back({quote.id, quote.text, {}});
        const Layout layout = Arrange(objects, false);
        const std::size_t n = objects.size();
        References xdata;
        StreamBytes guid(static_cast<std::int32_t>(n), kRecord20, 0);
        StreamBytes xref(static_cast<std::int32_t>(n), kRecord34, 2);
        // Both streams are filled in this one loop, so record k of the GUID index and record k of
        // the cross reference belong to the same quote, at 8 + 20k and 8 + 34k.
        for (const std::size_t i : layout.byGuid) {
            const CatalogueQuote& quote = m_d.quotes[i];
            guid.Guid(quote.id).Int32(layout.namePosition[i]);
            const std::int32_t keywords = xdata.Add(quote.keywords);
            const std::int32_t categories = xdata.Add(quote.categories);
            const std::int32_t authors = xdata.Add(quote.authors);
            xref.Guid(quote.id)
                .Int32(keywords)
                .Int32(categories)
                .Int32(authors)
                .Int16(static_cast<std::int16_t>(quote.keywords.size()))
                .Int16(static_cast<std::int16_t>(quote.categories.size()))
                .Int16(static_cast<std::int16_t>(quote.authors.size()));
        }
        return {kQuoteSection,
                "\t// Quote",
                {{"qg.idx", guid.Data()},
                 {"qgs.idx", GuidSuper(objects, layout, kRecord20, m_d.blockSize)},
                 {"qn.idx", NameFile(objects, layout, kRecord20, false)},
                 {"qns.idx", NameSuper(objects, layout, m_d.blockSize)},
                 {"qx.idx", xref.Data()},
                 {"qxd.idx", xdata.File()}}};
    }

    Section Volumes() {
        // Volumes keep their description order and get no GUID or name index; the text makes their
        // records vary in length, hence the record size 0.
        StreamBytes s(static_cast<std::int32_t>(m_d.volumes.size()), 0, 0);
        for (const auto& volume : m_d.volumes)
            s.Int16(volume.number).Int16(0).Line(volume.text);
        return {kVolumeSection, "\t// Volume", {{"vol.idx", s.Data()}}};
    }

    const CatalogueDescription& m_d;
    // Filled by Build before Categories reads it.
    std::vector<FlatCategory> m_flat;
    // Owners by listed id, for keywords [0] and categories [1]; built on first use.
    std::optional<std::unordered_map<std::string, std::vector<std::string>>> m_owners[2];
};

const char* TypeOf(CatalogueKind kind) {
    switch (kind) {
    case CatalogueKind::Graphics:
        return "{615C3251-2524-11d4-B675-81105AAA78C8}";
    case CatalogueKind::Layouts:
        return "{615C3252-2524-11d4-B675-81105AAA78C8}";
    case CatalogueKind::Quotes:
        return "{615C3253-2524-11d4-B675-81105AAA78C8}";
    }
    // Reached only if kind holds a value outside the enumeration.
    return "";
}

// The 27 lines of the older form, by section and template ordinal.
std::vector<std::string>
OlderFormLines(const std::vector<Section>& sections,
               const std::function<std::string(const CatalogueFile&)>& line, bool quotes) {
    // Lines that no file claims stay empty but are still written, which keeps every later file on
    // its expected line.
    std::vector<std::string> lines(27);
    // Copies up to count files of a section, beginning with file first, to the lines from at
    // onwards. It stops early if the section has fewer files.
    const auto put = [&](std::size_t section, std::size_t first, std::size_t count,
                         std::size_t at) {
        for (std::size_t i = 0; i < count && first + i < sections[section].files.size(); ++i)
            lines[at + i] = line(sections[section].files[first + i]);
    };
    put(0, 0, 6, 0);
    if (quotes) {
        put(1, 0, 4, 6);
        put(1, 4, 2, 13);
        put(2, 0, 5, 15);
        put(3, 0, 5, 21);
    } else {
        put(1, 0, 9, 6);
        put(2, 0, 5, 15);
        put(3, 0, 1, 20);
    }
    return lines;
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the "\r\n" endings as they are; text mode on Windows would write "\r\r\n".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Catches a failed open as well as a failed write, since both leave the stream in a failed
    // state.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

// 'B' (66) compares as 'b' (98), so "apple" comes before "Bee", and '_' (95) comes before every
// letter. Names that differ only in ASCII case count as equal, and the stable sort in Arrange then
// keeps their description order.
bool CatalogueNameLess(const std::string& a, const std::string& b) {
    const auto fold = [](char c) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would
        // sort before ASCII.
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
}

// The folder must exist by the time the group file is written, as std::ofstream creates no
// directories. An exception before that point leaves the group file unwritten.
std::string WriteCatalogue(const CatalogueDescription& description, const std::string& folder,
                           const std::string& groupName) {
    const std::vector<Section> sections = Builder(description).Build();
    ChunkedOptions chunked;
    chunked.chunkSize = description.chunkSize;

    // Container entries alternate between the chunked and the plain form.
    std::map<std::string, std::int32_t> entryOf;
    std::vector<Bytes> entries;
    for (const auto& section : sections) {
        for (const auto& file : section.files) {
            if (description.form == CatalogueForm::Container) {
                // Must come before the push_back, while the size still equals the index of the new
                // entry. The file names within one catalogue are distinct, so they can serve as
                // keys.
                entryOf[file.name] = static_cast<std::int32_t>(entries.size());
                // Entry 0 is chunked, entry 1 plain and so on, so one container exercises both
                // forms.
                entries.push_back(entries.size() % 2 == 0
                                      ? WriteChunkedStream(file.logical, chunked)
                                      : WritePlainStream(file.logical));
            } else {
                WriteBytes(folder + "/" + file.name, description.form == CatalogueForm::Chunked
                                                         ? WriteChunkedStream(file.logical, chunked)
                                                         : WritePlainStream(file.logical));
            }
        }
    }
    const bool container = description.form == CatalogueForm::Container;
    if (container)
        WriteBytes(folder + "/" + kContainerName, WriteContainer(entries));
    // Used only by container lines of the current form; the older form names the container file
    // itself.
    const std::string fileIndex = std::to_string(description.fileIndex.value_or(0));

    std::string text;
    if (description.olderForm) {
        // For the fifth category file this gives "catalogue.dat|4|cr.idx" in a container and
        // "cr.idx" otherwise.
        const auto line = [&](const CatalogueFile& file) {
            return container ? std::string(kContainerName) + "|" +
                                   std::to_string(entryOf[file.name]) + "|" + file.name
                             : file.name;
        };
        for (const auto& l :
             OlderFormLines(sections, line, description.kind == CatalogueKind::Quotes))
            text += l + "\r\n";
    } else {
        text += "[version]\r\n<\"1.0\">\r\n";
        // Names the container file that the index at the start of each later file line refers to.
        // A fileIndex other than 0 therefore points past this one-entry table.
        if (container)
            text += std::string("[") + kFileTableSection + "]\r\n<\"" + kContainerName + "\">\r\n";
        text += std::string("[type]\r\n<\"") + TypeOf(description.kind) + "\">\r\n";
        for (const auto& section : sections) {
            text += std::string("[") + section.name + "]" + section.comment + "\r\n";
            for (const auto& file : section.files) {
                // The same file reads <0|4|"cr.idx"> here, or <"cr.idx"> when it is stored as a
                // separate file.
                text += container ? "<" + fileIndex + "|" + std::to_string(entryOf[file.name]) +
                                        "|\"" + file.name + "\">\r\n"
                                  : "<\"" + file.name + "\">\r\n";
            }
        }
    }
    const std::string path = folder + "/" + groupName + ".mgr";
    WriteText(path, text);
    return path;
}

} // namespace testdata
