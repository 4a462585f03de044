// A content pack's picture as the packs dialogs show it: read from the pack's icon folder and
// placed in the dialog's picture area.
#pragma once

#include "core/typ/string.h"

#include <wx/gdicmn.h>

class rep_ContentPackData;
class rep_Repository;
class wxStaticBitmap;

// The picture file of the pack: its icon folder, "/", its picture name. Empty when the name is
// not a plain file name (empty, "." or "..", or holding a separator), so that pack data cannot
// point outside the folder.
typ_String uic_ContentPackPicturePath(rep_Repository& repository, const rep_ContentPackData& pack);

// Shows the picture of path in the control: centred at its own size when that leaves a margin
// on either axis, otherwise over the whole area. A missing, damaged or oversized file (beyond the
// imaging layer's limit) shows none; an empty path clears the picture.
void uic_ShowContentPackPicture(wxStaticBitmap& control, const wxRect& area,
                                const typ_String& path);
