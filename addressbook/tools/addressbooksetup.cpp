// qn-addressbook-setup PROGRAM_FOLDER: readies the address book for a user of this build. Makes
// the default database under the user's data folder when it is missing, names it as the
// machine-wide "Database\Path" of the program, and names PROGRAM_FOLDER as the program's
// application path, through which the main program starts it.
#include "addressbook/module.h"
#include "addressbook/settings.h"
#include "addressbook_engine/defaultdatabase.h"
#include "core/reg/registry.h"
#include "platform/os/datafolder.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

constexpr const char* kAppPathsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HalvornAddressBook.exe";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qn-addressbook-setup PROGRAM_FOLDER\n";
        return 2;
    }
    const std::filesystem::path base = os_UserDataBase();
    if (base.empty()) {
        std::cerr << "qn-addressbook-setup: no data folder for this user\n";
        return 1;
    }
    const std::filesystem::path folder = base / "Halvorn" / "HalvornAddressBook 3.0";
    const std::filesystem::path database = folder / "HalvornAddressBook.db";
    try {
        std::filesystem::create_directories(folder);
        if (!std::filesystem::exists(database))
            abe_CreateDefaultDatabase(database);
    } catch (const std::exception& error) {
        std::cerr << "qn-addressbook-setup: " << database.string() << ": " << error.what() << '\n';
        return 1;
    }
    const std::filesystem::path program = std::filesystem::absolute(argv[1]);
    if (!ab_SetRegistryBase() ||
        !reg_WriteString(kRegMachine, ab_SettingName(107, "Database"), ab_SettingName(108, "Path"),
                         database.string()) ||
        !reg_WriteString(kRegAbsolute, kAppPathsKey, "Path", program.string())) {
        std::cerr << "qn-addressbook-setup: the settings cannot be written\n";
        return 1;
    }
    std::cout << "Address book database: " << database.string() << '\n';
    return 0;
}
