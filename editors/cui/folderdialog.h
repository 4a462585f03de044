// The folder chooser: the toolkit's folder dialog (through ui_FileDialog, so tests answer it),
// starting at an initial folder. The toolkit's chooser shows its own selection and offers only
// folders of the file system.
#pragma once

#include <cstdint>
#include <string>

class wxWindow;

// Bits of the extra flags, in the values callers pass.
inline constexpr std::uint32_t cui_kFolderReturnOnlyFileSystem = 0x0001;
inline constexpr std::uint32_t cui_kFolderStatusText = 0x0004;

class TFolderDialog {
public:
    // Folders are paths (the file system's UTF-8); the title is Windows-1252, string 5207
    // "Current Selection" when none is given.
    TFolderDialog(const char* initialFolder, const char* title, std::uint32_t extraFlags,
                  wxWindow* owner);
    virtual ~TFolderDialog() = default;
    TFolderDialog(const TFolderDialog&) = delete;
    TFolderDialog& operator=(const TFolderDialog&) = delete;

    // 1 (OK) with the chosen folder in m_folder, or 2 (Cancel) leaving it at the initial folder.
    virtual int DoModal();

    const std::string& GetTitle() const { return m_title; }
    std::uint32_t GetFlags() const { return m_flags; }

    std::string m_folder; // the chosen folder, read by the caller after DoModal

private:
    std::string m_initialFolder;
    std::string m_title;
    std::uint32_t m_flags;
    wxWindow* m_owner; // may be null; outlives the dialog
};
