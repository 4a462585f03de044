// Writes the sample catalogue in both versions, and a few damaged forms of it, into the folder
// given on the command line; the seed corpus of the resource-file fuzz target was made with it.
#include "testdata/mrf/catalogue.h"

#include <cstdio>
#include <string>

using namespace testdata;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    MrfFile small;
    small.types.push_back(
        {kMrfPngType, "PNG pictures", 24, {{kMrfPngIcon, MrfSampleData(8, 6), {}, {}}}, false, {}});
    MrfFile grobs;
    grobs.types.push_back(MrfSampleCatalogue().types[1]);

    WriteBytes(folder + "/catalogue-v1.mrf", WriteMrfVersion1(MrfSampleCatalogue()));
    WriteBytes(folder + "/catalogue-v2-block37.mrf",
               WriteMrfVersion2(MrfSampleCatalogue(), {37, {}, {}}));
    WriteBytes(folder + "/catalogue-v2-block4096.mrf",
               WriteMrfVersion2(MrfSampleCatalogue(), {4096, {}, {}}));
    WriteBytes(folder + "/png-v1.mrf", WriteMrfVersion1(small));
    WriteBytes(folder + "/png-v2-block16.mrf", WriteMrfVersion2(small, {16, {}, {}}));
    WriteBytes(folder + "/grobs-v2-block0.mrf", WriteMrfVersion2(grobs, {37, 0, {}}));
    WriteBytes(folder + "/header-only.mrf", {0, 1, 0, 0});
    return 0;
}
