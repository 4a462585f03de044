// qn-metafile FILE OUT.png: writes the metafile played into a picture beside its converted
// graphic elements. A file that cannot be read as a metafile writes nothing and exits 1.
#include "interchange/tools/metafilepicture.h"
#include "interchange/wmf/file.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qn-metafile FILE OUT.png\n");
        return 1;
    }
    wmf_File file;
    if (!file.OpenFile(argv[1])) {
        std::fprintf(stderr, "qn-metafile: %s cannot be read as a metafile\n", argv[1]);
        return 1;
    }
    if (!qn_WriteMetafileComparison({&file}, 400, argv[2])) {
        std::fprintf(stderr, "qn-metafile: %s could not be drawn or written\n", argv[2]);
        return 1;
    }
    return 0;
}
