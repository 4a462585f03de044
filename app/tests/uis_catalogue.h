// Content packs for the Select Project tests: each pack has its own folder as its one installed
// volume, with a layout or graphics catalogue written by the catalogue builder; the starter
// content of the build is installed beside them.
#pragma once

#include "testdata/catalogue/builder.h"
#include "testdata/tempfolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace uis_test {

struct CataloguePack {
    std::string id; // GUID text without braces
    std::string name;
    std::string universe;                     // content universe GUID text; empty for none
    testdata::CatalogueDescription catalogue; // layouts or graphics
};

class CataloguePacks {
public:
    // Installs the starter content too and reads the repository again.
    explicit CataloguePacks(const std::vector<CataloguePack>& packs);
    // Removes the packs and reads the repository again.
    ~CataloguePacks();
    CataloguePacks(const CataloguePacks&) = delete;
    CataloguePacks& operator=(const CataloguePacks&) = delete;

    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    testdata::TempFolder m_folder;
    std::vector<std::string> m_ids;
};

// Layouts of two top categories with pictures, for the pictures of the pages.
CataloguePack PicturePack();

// A small PNG picture of that size in one colour.
std::vector<std::uint8_t> Thumbnail(int width, int height, std::uint8_t grey);

} // namespace uis_test
