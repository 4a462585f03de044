/*
 * A pack's picture name is turned into a path inside its icon folder, and the picture at such a
 * path is then fitted into a dialog's picture area. The two steps meet at the empty path: the
 * first answers it for an unusable name, and the second takes it as an order to show nothing.
 */
#include "browsers/uic/packpicture.h"

#include "platform/os/storedpath.h"
#include "platform/ui/picture.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/repository.h"

#include <wx/statbmp.h>

#include <filesystem>

namespace {

// "one.bmp" passes; "art/one.bmp" and "art\one.bmp" do not, since both kinds of separator are
// refused on every platform.
bool IsPlainFileName(const typ_String& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == typ_String::npos;
}

} // namespace

typ_String uic_ContentPackPicturePath(rep_Repository& repository, const rep_ContentPackData& pack) {
    if (!IsPlainFileName(pack.GetPictureFile()))
        return {};
    typ_String folder;
    repository.GetContentPackIcon(pack.GetId(), folder);
    typ_String path = os_NativePath(folder);
    // An empty folder gets no slash, which would otherwise turn the name into a path at the file
    // system's root.
    if (!path.empty())
        path += '/';
    return path + pack.GetPictureFile();
}

void uic_ShowContentPackPicture(wxStaticBitmap& control, const wxRect& area,
                                const typ_String& path) {
    // The old picture goes and the full area comes back first, so both early returns leave a blank
    // control of the right size.
    control.SetBitmap(wxNullBitmap);
    control.SetSize(area);
    if (path.empty())
        return;
    const wxImage image = ui_LoadPictureFile(std::filesystem::path(path.c_str()));
    if (!image.IsOk())
        return;
    const wxBitmap bitmap(image);
    control.SetBitmap(bitmap);
    // In an area of 200 by 150, a picture of 80 by 60 gets offsets 60 and 45. One of 900 by 700
    // gets -350 and -275 and so takes the whole area.
    const int dx = (area.width - bitmap.GetWidth()) / 2;
    const int dy = (area.height - bitmap.GetHeight()) / 2;
    if (dx > 0 || dy > 0)
        control.SetSize(area.x + dx, area.y + dy, bitmap.GetWidth(), bitmap.GetHeight());
    else
        control.SetSize(area);
}
