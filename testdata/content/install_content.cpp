// Seeds the machine-wide settings hive (QN_MACHINE_ROOT) with the settings that name the starter
// content of a folder, keeping values already there: qn_content_install <content folder>.
#include "testdata/content/content.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qn_content_install <content folder>\n");
        return 2;
    }
    if (!std::filesystem::exists(std::filesystem::path(argv[1]) / "starter.cp")) {
        std::fprintf(stderr, "qn_content_install: %s holds no starter content\n", argv[1]);
        return 1;
    }
    try {
        testdata::InstallStarterContent(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qn_content_install: %s\n", error.what());
        return 1;
    }
    return 0;
}
