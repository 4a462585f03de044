/*
 * Runs a modal folder choice through ui_FileDialog and turns the answer into a return code of 1 or
 * 2. The constructor settles the title once, and DoModal copies it into the request.
 */
#include "editors/cui/folderdialog.h"

#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/ui/filedialog.h"

namespace {

constexpr std::uint32_t kDefaultTitle = 5207;

} // namespace

TFolderDialog::TFolderDialog(const char* initialFolder, const char* title,
                             std::uint32_t extraFlags, wxWindow* owner)
    : m_initialFolder(initialFolder ? initialFolder : ""),
      m_flags(extraFlags | cui_kFolderReturnOnlyFileSystem | cui_kFolderStatusText),
      m_owner(owner) {
    if (title)
        m_title = title;
    else
        res_FindString(kDefaultTitle, m_title);
}

int TFolderDialog::DoModal() {
    // Set before the dialog opens, so after a cancelled or empty answer the caller reads the
    // initial folder.
    m_folder = m_initialFolder;
    ui_FileDialogRequest request;
    request.chooseFolder = true;
    request.title = os_Cp1252ToUtf8(m_title);
    request.folder = m_initialFolder;
    const ui_FileDialogResult result = ui_FileDialog(request, m_owner);
    if (!result.accepted || result.path.empty())
        return 2;
    m_folder = result.path;
    return 1;
}
