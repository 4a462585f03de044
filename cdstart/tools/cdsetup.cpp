// qn-cd-setup [FOLDER]: the stand-in setup program of the CD tree that the build lays out. In
// the product's bundle folder ("Quillan 2003") it records the product as installed in FOLDER
// (default: the built program's folder) by writing the machine-wide "Directory" value; in any
// other bundle folder it says that the bundle is not part of this build.
#include "platform/registry/registry.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string bundle = self.parent_path().filename().string();
    if (argc < 2 && bundle != "Quillan 2003") {
        std::printf("qn-cd-setup: the bundle %s is not part of this build\n", bundle.c_str());
        return 0;
    }
    const std::string folder = argc > 1 ? argv[1] : QN_CD_PRODUCT_FOLDER;
    registry_Key key;
    const std::string text = folder + '\0';
    if (registry_Key::Create(registry_Root::LocalMachine, "Software\\Halvorn\\Quillan 2003", key) !=
            registry_Status::Ok ||
        key.SetValue("Directory", kRegistryTypeString,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) !=
            registry_Status::Ok) {
        std::fprintf(stderr, "qn-cd-setup: cannot write the product's folder\n");
        return 1;
    }
    std::printf("qn-cd-setup: Quillan 2003 is installed in %s\n", folder.c_str());
    return 0;
}
