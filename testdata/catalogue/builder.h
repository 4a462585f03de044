// Builds read-only catalogues (graphics, layouts or quotes) from a description: every index
// file, the group file in its current or older form, in plain, chunked or container files, with
// switches that write damaged fields. Stands on the stream writer; shares no code with the
// readers in repository/mgr.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testdata/catalogue/streamwriter.h"

namespace testdata {

struct CatalogueCategory {
    std::string id; // GUID text
    std::string name;
    std::vector<CatalogueCategory> children;
};

struct CatalogueNamed { // keywords and authors
    std::string id;
    std::string name;
    std::string second; // an author's second text
};

struct CatalogueItem { // a graphic or a layout
    std::string id;
    std::string name;
    std::string file;
    std::uint8_t format = 1;
    std::uint8_t licence = 'F';
    std::uint8_t volume = 1;
    std::int32_t fileValue = 0;
    Bytes thumbnail;                        // none: thumbnail position 0 (unless shared)
    std::string folder;                     // the thumbnail record's text line
    std::string shareWith;                  // id of the item whose thumbnail data this one shares
    std::optional<std::int32_t> sharedSize; // written instead of minus the shared data's size
    std::vector<std::string> categories;    // ids
    std::vector<std::string> keywords;      // ids
};

struct CatalogueQuote {
    std::string id;
    std::string text;
    std::vector<std::string> categories;
    std::vector<std::string> keywords;
    std::vector<std::string> authors;
};

struct CatalogueVolume {
    std::int16_t number = 1;
    std::string text;
};

enum class CatalogueKind { Graphics, Layouts, Quotes };
enum class CatalogueForm { Plain, Chunked, Container };

struct CatalogueDescription {
    CatalogueKind kind = CatalogueKind::Graphics;
    std::vector<CatalogueCategory> categories; // the roots, in file order
    std::vector<CatalogueNamed> keywords;
    std::vector<CatalogueNamed> authors;
    std::vector<CatalogueItem> items;
    std::vector<CatalogueQuote> quotes;
    std::vector<CatalogueVolume> volumes;

    std::int32_t blockSize = 3; // records per super index block
    CatalogueForm form = CatalogueForm::Plain;
    std::int16_t chunkSize = 64;
    bool olderForm = false; // the 27-line group file

    // Damage.
    std::map<std::string, std::int32_t> childCounts;   // category id -> written child count
    std::optional<std::int32_t> fileIndex;             // written in every container line
    std::optional<std::int32_t> lastGraphicBlockCount; // of the item GUID super index
};

// The name order of catalogue name files: ASCII letters folded to lower case, then unsigned
// bytes.
bool CatalogueNameLess(const std::string& a, const std::string& b);

// Writes every file into folder; the group file is <groupName>.mgr. Answers its path.
std::string WriteCatalogue(const CatalogueDescription& description, const std::string& folder,
                           const std::string& groupName = "catalogue");

} // namespace testdata
