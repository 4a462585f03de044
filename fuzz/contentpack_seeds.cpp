// Writes the seed corpus of the content-pack fuzz target into the folder given on the command
// line, through cph_ContentPack::Write.
#include "repository/cph/contentpack.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The stream is a temporary, so the file is closed by the end of the statement.
void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The folder has to exist already, since ofstream creates files but not directories.
    const std::string folder = argv[1];
    cph_ContentPack pack;
    pack.id = "{db76de91-e440-4636-9573-eaa1ae700aba}";
    pack.name = "Starter";
    pack.number = "1";
    pack.required = true;
    pack.universe = {"A1000000-0000-0000-0000-000000000001", "Home", "", "", ""};
    pack.volumes = {{"D1000000-0000-0000-0000-000000000001", "Disc 1", ""}};
    // The last value repeats the id of the volume above, tying the datastore to that disc.
    pack.datastores = {{"E1000000-0000-0000-0000-000000000001", "Clip Art", "",
                        "615C3251-2524-11d4-B675-00105AAA78C9", "Data\\clip.mgr",
                        "D1000000-0000-0000-0000-000000000001"}};
    Save(folder + "/starter.cp", pack.Write());
    // The second seed is the first plus this text; its 300 characters exceed 255, the most that
    // one byte can count.
    pack.description = std::string(300, 'd');
    Save(folder + "/long-text.cp", pack.Write());
    // A default pack gives a seed with no volumes or datastores added.
    Save(folder + "/empty.cp", cph_ContentPack().Write());
    return 0;
}
