// What the tests of the missing-media dialogs and of the Available Content dialog share: content
// packs written into the running program's settings with the repository read again, and a
// driver that answers the modal dialogs the code under test shows.
#pragma once

#include "testdata/tempfolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ui_Dialog;

namespace cuitest {

struct TestPack {
    std::string id; // GUID text without braces
    std::string name;
    std::string universe; // GUID text; empty for none
    std::string picture;  // file name as the pack data holds it
    std::string volume;   // GUID text of its one volume
    std::string location; // where the volume's files are said to be
    bool installed = false;
};

// Writes pack files into a folder of their own and their records under a key of the
// machine-wide settings (relative to the product key, or absolute with root 3).
class PackFolder {
public:
    // Registers pack below key; its volume holds one graphics catalogue "art/x.mgr".
    void Write(const TestPack& pack, const std::string& key = "ContentPacks",
               std::int32_t root = 2);
    // Names the folder that holds the pack pictures of key.
    void SetPictureFolder(const std::filesystem::path& folder,
                          const std::string& key = "ContentPacks");
    // Removes the pack files written so far: the repository then skips those packs.
    void Forget();
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    testdata::TempFolder m_folder;
    std::vector<std::filesystem::path> m_files;
};

// Makes the process-wide repository read the settings again.
void ReloadRepository();

// Clicks the control of that template id as the user would.
void Click(ui_Dialog& dialog, std::uint32_t id);

// Acts once on each modal dialog shown while it lives, in order; a dialog beyond the actions is
// cancelled and counted.
class DialogDriver {
public:
    using Action = std::function<void(ui_Dialog&)>;
    explicit DialogDriver(std::vector<Action> actions);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    int GetShown() const;
    int GetExtra() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace cuitest
