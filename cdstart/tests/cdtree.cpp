#include "cdstart/tests/cdtree.h"

#include "platform/registry/registry.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

CdTree::CdTree() {
    m_folder.UseAsHome();
    m_root = m_folder.Path() / "cd";
    m_temporary = m_folder.Path() / "tmp";
    fs::create_directories(m_root / "Autorun");
    fs::create_directories(m_temporary);
    if (const char* old = std::getenv("TMPDIR")) {
        m_hadTemporary = true;
        // The text is copied, because the setenv below may make the pointer from getenv invalid.
        m_oldTemporary = old;
    }
    setenv("TMPDIR", m_temporary.c_str(), 1);
}

CdTree::~CdTree() {
    if (m_hadTemporary)
        setenv("TMPDIR", m_oldTemporary.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

void CdTree::StandIn(const fs::path& path, const std::string& record) const {
    const std::string target = (m_folder.Path() / record).string();
    // The script writes to a ".part" file and then renames it, so a record that exists is complete
    // and Record can't read half of it.
    Write(path, "#!/bin/sh\n{ pwd; printf '%s\\n' \"$0\" \"$@\"; } > '" + target +
                    ".part' && mv '" + target + ".part' '" + target + "'\n");
    fs::permissions(path, fs::perms::owner_all);
}

bool CdTree::HasRecord(const std::string& record) const {
    return fs::exists(m_folder.Path() / record);
}

std::vector<std::string> CdTree::Record(const std::string& record) const {
    for (int i = 0; i < 1000 && !HasRecord(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(m_folder.Path() / record);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void CdTree::Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void CdTree::SetProductFolder(const std::string& folder) {
    registry_Key key;
    // The terminating null is stored with the text: "/a" is written as 3 bytes.
    const std::string text = folder + '\0';
    ASSERT_EQ(
        registry_Key::Create(registry_Root::LocalMachine, "Software\\Halvorn\\Quillan 2003", key),
        registry_Status::Ok);
    ASSERT_EQ(key.SetValue("Directory", kRegistryTypeString,
                           {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
              registry_Status::Ok);
}
