// The recent-file list of the File menu: the newest file first, each file once, at most the
// length the preferences give (0 to 16), kept in the per-user "Recent File List" values
// "File1", "File2", ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class wxMenu;
class wxMenuBar;

class app_RecentFileList {
public:
    // The first command of the list; the n-th file has the command 57616 + n.
    static constexpr std::uint32_t kFirstCommand = 57616;

    explicit app_RecentFileList(std::int32_t length);

    void Load();
    void Save() const;
    // Puts the file first; a file already listed (under any name of it) moves up.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& GetFiles() const { return m_files; }
    std::int32_t GetLength() const { return m_length; }
    // The menu text of the n-th file: "&<n+1> <name>".
    std::string GetMenuText(std::size_t index) const;
    // Gives the bar one item for each listed file after the first one's, so that the router's
    // texts and states reach them.
    void UpdateMenuBar(wxMenuBar& bar) const;
    // The same for a menu that holds the first file's item at its top level.
    void UpdateMenu(wxMenu& menu) const;

private:
    std::int32_t m_length;
    std::vector<std::string> m_files;
};
