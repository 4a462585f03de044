// qn-emfdump [--details] FILE: prints the record trace of a Windows or enhanced metafile, with
// the fields of each record under --details. A file that cannot be read prints no records and
// exits 1.
#include "interchange/wmf/debugtarget.h"
#include "interchange/wmf/file.h"

#include <cstdio>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    bool details = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--details" && !details)
            details = true;
        else if (!path)
            path = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: qn-emfdump [--details] FILE\n");
        return 1;
    }
    wmf_File file;
    if (!file.OpenFile(path)) {
        std::fprintf(stderr, "qn-emfdump: %s cannot be read as a metafile\n", path);
        return 1;
    }
    wmf_DebugTarget target;
    target.AttachStream(&std::cout);
    target.SetDetails(details);
    for (std::uint32_t type = 0; type < wmf_DebugTarget::kNameCount; ++type)
        target.SetDetailsFlag(type, details);
    file.Enumerate(&target);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
