// Builds a read-only catalogue from its line description: qn_catalogue_build <description>
// <folder>. The folder receives every index file and "catalogue.mgr".
#include "testdata/catalogue/description.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description> <folder>\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const auto description =
            testdata::ReadCatalogueDescription(in, std::filesystem::path(argv[1]).parent_path());
        std::filesystem::create_directories(argv[2]);
        std::printf("%s\n", testdata::WriteCatalogue(description, argv[2]).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}
