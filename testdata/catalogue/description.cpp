/*
 * Parses the line form of a catalogue description into a CatalogueDescription.
 * ReadCatalogueDescription splits a line at "|", lets the first field choose the branch and stores
 * the other fields in the description. Categories take a detour: they gather in a flat list and
 * are checked and nested by Tree after the last line, since a parent may be listed below its
 * child. Thumbnails are read from disk while their item is parsed.
 */
#include "testdata/catalogue/description.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace testdata {

namespace {

// Keeps empty fields, because the callers address fields by position: "a||b|" gives "a", "", "b"
// and "". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // std::getline reports no field after a closing separator, so it is added here. Without it a
    // record that ends in an empty list would come up one field short.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Drops empty entries, so an empty field is an empty list and "a,,b" gives two ids.
std::vector<std::string> Ids(const std::string& list) {
    std::vector<std::string> ids;
    for (const auto& id : Split(list, ','))
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

struct FlatCategory {
    std::string id;
    std::string parent;
    std::string name;
};

// Builds the tree from its lines: each category under its parent, in line order.
std::vector<CatalogueCategory> Tree(const std::vector<FlatCategory>& flat,
                                    const std::string& parent, int depth) {
    // Tree calls itself for leaves too, so 64 nested levels pass and the 65th throws. An id listed
    // once as a root and again as its own child would otherwise recurse without end.
    if (depth > 64)
        throw std::runtime_error("the category tree is deeper than 64 levels or has a cycle");
    std::vector<CatalogueCategory> level;
    for (const auto& c : flat) {
        if (c.parent == parent)
            level.push_back({c.id, c.name, Tree(flat, c.id, depth + 1)});
    }
    return level;
}

// Binary mode keeps the bytes as they are on disk; text mode could translate line ends inside a
// picture.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

CatalogueDescription ReadCatalogueDescription(std::istream& in,
                                              const std::filesystem::path& folder) {
    CatalogueDescription d;
    std::vector<FlatCategory> categories;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A file with CR LF line ends would otherwise carry the CR into its last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = Split(line, '|');
        // n counts the record name as well, hence n - 1 in the message: need(4) for a category
        // reports 3 fields. Surplus fields are ignored.
        const auto need = [&](std::size_t n) {
            if (f.size() < n)
                throw std::runtime_error("line " + std::to_string(number) + ": " + f[0] +
                                         " needs " + std::to_string(n - 1) + " fields");
        };
        try {
            // f[0] exists because empty lines were skipped above and Split returns at least one
            // part for other text.
            const std::string& kind = f[0];
            if (kind == "kind") {
                need(2);
                d.kind = f[1] == "layouts"  ? CatalogueKind::Layouts
                         : f[1] == "quotes" ? CatalogueKind::Quotes
                                            : CatalogueKind::Graphics;
            } else if (kind == "form") {
                need(2);
                d.form = f[1] == "chunked"     ? CatalogueForm::Chunked
                         : f[1] == "container" ? CatalogueForm::Container
                                               : CatalogueForm::Plain;
            } else if (kind == "older") {
                need(2);
                d.olderForm = f[1] == "1";
            } else if (kind == "block") {
                need(2);
                d.blockSize = std::stoi(f[1]);
            } else if (kind == "chunk") {
                need(2);
                d.chunkSize = static_cast<std::int16_t>(std::stoi(f[1]));
            } else if (kind == "volume") {
                need(3);
                d.volumes.push_back({static_cast<std::int16_t>(std::stoi(f[1])), f[2]});
            } else if (kind == "category") {
                need(4);
                // Kept flat for now; the parent's line may still be to come.
                categories.push_back({f[1], f[2], f[3]});
            } else if (kind == "keyword") {
                need(3);
                d.keywords.push_back({f[1], f[2], {}});
            } else if (kind == "author") {
                need(4);
                d.authors.push_back({f[1], f[2], f[3]});
            } else if (kind == "item") {
                need(9);
                CatalogueItem item;
                item.id = f[1];
                item.name = f[2];
                item.file = f[3];
                item.format = static_cast<std::uint8_t>(std::stoi(f[4]));
                // An empty field stands for 'F'; of a longer text just the first character counts.
                item.licence = static_cast<std::uint8_t>(f[5].empty() ? 'F' : f[5][0]);
                item.volume = static_cast<std::uint8_t>(std::stoi(f[6]));
                item.categories = Ids(f[7]);
                item.keywords = Ids(f[8]);
                // The thumbnail field may be left empty to give a folder without a thumbnail, as
                // in "...||core".
                if (f.size() > 9 && !f[9].empty())
                    item.thumbnail = ReadFile(folder / f[9]);
                if (f.size() > 10)
                    item.folder = f[10];
                d.items.push_back(item);
            } else if (kind == "quote") {
                need(6);
                d.quotes.push_back({f[1], f[2], Ids(f[3]), Ids(f[4]), Ids(f[5])});
            } else {
                throw std::runtime_error("line " + std::to_string(number) + ": unknown record " +
                                         kind);
            }
        } catch (const std::invalid_argument&) {
            // std::stoi throws this when no number starts the field and std::out_of_range when it
            // does not fit an int. The runtime errors thrown inside the try block match neither
            // handler and pass through unchanged.
            throw std::runtime_error("line " + std::to_string(number) + ": a number is expected");
        } catch (const std::out_of_range&) {
            throw std::runtime_error("line " + std::to_string(number) + ": a number is too large");
        }
    }
    // Tree starts at the roots and would silently leave out a category whose parent does not
    // exist, so that is reported first.
    for (const auto& c : categories) {
        if (!c.parent.empty() &&
            std::none_of(categories.begin(), categories.end(),
                         [&](const FlatCategory& p) { return p.id == c.parent; }))
            throw std::runtime_error("category " + c.name + " names an unknown parent");
    }
    d.categories = Tree(categories, "", 0);
    return d;
}

} // namespace testdata
