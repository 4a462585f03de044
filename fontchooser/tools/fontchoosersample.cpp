// qn-fontchooser-sample FOLDER: writes a folder of three font groups for the picker.
#include "fontchooser/sample.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qn-fontchooser-sample FOLDER\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        QN_WriteFontChooserSample(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qn-fontchooser-sample: %s\n", error.what());
        return 1;
    }
    return 0;
}
