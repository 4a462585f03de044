// The view's photo commands: Edit Photo hands the selected photo to the outside photo editor and
// imports the edited file into the same photo; From Camera or Scanner inserts an acquired picture.
#include "app/app/view.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/photoeditor.h"

#include "document/doc/commandcontroller.h"
#include "interchange/clp/commands.h"
#include "repository/rep/graphic.h"
#include "repository/rep/graphicobject.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"
#include "platform/scan/scan.h"
#include "platform/ui/cursor.h"
#include "platform/ui/command.h"
#include "platform/ui/messagebox.h"

#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/settingsgroup.h"

#include <wx/frame.h>
#include <wx/menu.h>

// Last: the X11 headers define names such as None that the headers above use.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#undef None // X11's: ui_MessageBoxIcon::None is needed below

namespace {

constexpr std::uint32_t kEditPhoto = 5971;
constexpr std::uint32_t kInsertFromScanner = 5795;
constexpr std::uint32_t kMsgNoScanner = 4041;
constexpr std::uint32_t kScanFileName = 5168;
constexpr std::uint32_t kMsgScanNotSaved = 5169;
constexpr std::uint32_t kAppTitle = 57344;
constexpr std::uint32_t kEditorName = 61447;
constexpr std::uint32_t kEditPhotoName = 61446;
constexpr std::uint32_t kMsgRemoveEffects = 61450;
constexpr std::int16_t kEditableFlag = 0x2000;

std::int16_t ShortOf(const prs_ObjectProxy& handle, std::string_view name) {
    std::int16_t value = 0;
    return prs_GetShortByProxy(handle, name, value) ? value : 0;
}

// Editing replaces the picture, so the Effects Gallery's effects on it would be lost.
bool HasRasterEffects(const prs_ObjectProxy& handle) {
    constexpr std::array<std::string_view, 9> kZeroWhenPlain = {
        "rasterbrightness", "rastercontrast",     "rasterhue",
        "rastersaturation", "rasterstretchintensity", "rasterhistocontrast",
        "rastersolarize",   "rasterposterize",    "rastermosaic"};
    for (const auto name : kZeroWhenPlain)
        if (ShortOf(handle, name) != 0)
            return true;
    return ShortOf(handle, "rastergammacorrect") != 100 ||
           (ShortOf(handle, "rasterlowintensitydetect") != 0 &&
            ShortOf(handle, "rasterhighintensitydetect") != 0);
}

// The picture held by the photo's first child, or null.
const img_ImageFile* PictureOf(const prs_ObjectProxy& site) {
    const prs_HandleList children = prs_GetChildHandles(site);
    if (children.empty())
        return nullptr;
    const auto child = prs_Resolve(children.front());
    auto* graphic = dynamic_cast<rep_GraphicObject*>(child.get());
    if (!graphic)
        return nullptr;
    rep_GetRasterImageData raster;
    return raster.Extract(*graphic);
}

const char* ExtensionOf(const img_ImageFile& picture) {
    imk_FileInfo info;
    picture.CopyInfo(info);
    switch (info.format) {
    case imk_Format::Bmp: return ".bmp";
    case imk_Format::Jpeg: return ".jpg";
    case imk_Format::Png: return ".png";
    case imk_Format::Gif: return ".gif";
    case imk_Format::Tiff: return ".tif";
    case imk_Format::Pcx: return ".pcx";
    case imk_Format::Tga: return ".tga";
    case imk_Format::Pict: return ".pct";
    default: return ".img";
    }
}

// The X11 window id of the main window, 0 without one.
unsigned long OwnerWindow(app_BasicApplication& app) {
    wxWindow* frame = app.GetMainFrame();
    GtkWidget* widget = frame ? frame->GetHandle() : nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window || !GDK_IS_X11_WINDOW(window))
        return 0;
    return GDK_WINDOW_XID(window);
}

std::string Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// Removes a file or a folder with its contents when it goes out of scope.
struct Remover {
    std::filesystem::path path;
    ~Remover() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// Whether menu is the bar's or one of its menus' submenus. Compared by address alone: a slot's
// menu may be gone with its bar.
bool HoldsMenu(const wxMenu& parent, const wxMenu* menu) {
    for (const wxMenuItem* item : parent.GetMenuItems()) {
        const wxMenu* sub = item->GetSubMenu();
        if (sub && (sub == menu || HoldsMenu(*sub, menu)))
            return true;
    }
    return false;
}

bool HoldsMenu(const wxWindow* window, const wxMenu* menu) {
    const auto* frame = dynamic_cast<const wxFrame*>(window);
    const wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    for (std::size_t i = 0; bar && i < bar->GetMenuCount(); ++i) {
        const wxMenu* top = bar->GetMenu(i);
        if (top == menu || HoldsMenu(*top, menu))
            return true;
    }
    return false;
}

} // namespace

bool app_BasicView::IsMenuBarMenu(const wxMenu* menu) const {
    auto* app = app_GetApplication();
    return HoldsMenu(GetFrame(), menu) || (app && HoldsMenu(app->GetMainFrame(), menu));
}

app_BasicView::PhotoMenuSlot* app_BasicView::PhotoSlotFor(wxMenu& menu) {
    for (PhotoMenuSlot& slot : m_photoSlots)
        if (slot.menu && !IsMenuBarMenu(slot.menu))
            slot = {}; // its bar is gone
    for (PhotoMenuSlot& slot : m_photoSlots)
        if (slot.menu == &menu)
            return &slot;
    // A context menu is built anew each time it is shown: nothing of it is kept.
    if (!IsMenuBarMenu(&menu))
        return nullptr;
    for (PhotoMenuSlot& slot : m_photoSlots)
        if (!slot.menu) {
            slot.menu = &menu;
            return &slot;
        }
    return nullptr;
}

void app_BasicView::RestorePhotoItem(PhotoMenuSlot& slot) {
    if (!slot.menu || slot.position < 0)
        return;
    wxMenu& menu = *slot.menu;
    const int id = ui_ToWindowId(kEditPhoto);
    // Never a second item.
    if (!menu.FindChildItem(id)) {
        const std::size_t position = std::min(std::size_t(slot.position), menu.GetMenuItemCount());
        menu.Insert(position, new wxMenuItem(&menu, id, wxString::FromUTF8(slot.label),
                                             wxString::FromUTF8(slot.help),
                                             static_cast<wxItemKind>(slot.kind)));
    }
    slot = {};
}

void app_BasicView::UpdateEditPhoto(ui_CommandUpdate& update) {
    const bool available = CanEditPhoto();
    update.enabled = available;
    if (!update.menu)
        return; // a toolbar button: its state is all
    PhotoMenuSlot* slot = PhotoSlotFor(*update.menu);
    if (available) {
        if (slot)
            RestorePhotoItem(*slot);
        return;
    }
    wxMenu& menu = *update.menu;
    const int id = ui_ToWindowId(kEditPhoto);
    for (std::size_t position = 0; position < menu.GetMenuItemCount(); ++position) {
        wxMenuItem* item = menu.FindItemByPosition(position);
        if (item->GetId() != id)
            continue;
        if (slot) {
            slot->position = int(position);
            slot->label = item->GetItemLabel().utf8_string();
            slot->help = item->GetHelp().utf8_string();
            slot->kind = item->GetKind();
        }
        menu.Destroy(item);
        return;
    }
}

void app_BasicView::RefreshEditPhoto() {
    // Toolbar buttons follow at the next idle update.
    if (!CanEditPhoto())
        return;
    for (PhotoMenuSlot& slot : m_photoSlots) {
        if (slot.menu && !IsMenuBarMenu(slot.menu))
            slot = {};
        RestorePhotoItem(slot);
    }
}

bool app_BasicView::CanEditPhoto() const {
    if (!m_context || m_context->GetSelection().GetEntries().size() != 1)
        return false;
    const auto& handle = m_context->GetSelection().GetEntries().front().handle;
    const auto object = prs_Resolve(handle);
    return object && object->GetTypeID() == guid_RasterPlacementType &&
           (ShortOf(handle, "placementtype") & kEditableFlag) != 0 &&
           app_GetPhotoEditor().IsEnabled();
}

void app_BasicView::EditPhoto() {
    auto* project = GetProject();
    auto* app = app_GetApplication();
    if (!project || !app || !CanEditPhoto())
        return;
    const prs_ObjectProxy site = m_context->GetSelection().GetEntries().front().handle;
    const img_ImageFile* picture = PictureOf(site);
    if (HasRasterEffects(site) &&
        ui_MessageBox(Text(kMsgRemoveEffects), ui_MessageBoxButtons::OkCancel, ui_MessageBoxIcon::Question) != ui_kIdOk)
        return;
    if (!picture)
        return;
    const std::filesystem::path path = app->MakeTempFileName(ExtensionOf(*picture));
    if (path.empty())
        return;
    // Made for this edit alone: gone again whatever happens below.
    const Remover remover{path};
    if (picture->WriteToFile(path.string()) != 3)
        return;
    const int edited = app_GetPhotoEditor().Launch(
        OwnerWindow(*app), app_BasicApplication::LoadString(kAppTitle),
        app_BasicApplication::LoadString(kEditorName), path.string());
    if (edited != 0)
        return;
    std::int32_t status = 0;
    const bool imported = project->GetCommandController().ImportGraphicInto(
        app_BasicApplication::LoadString(kEditPhotoName), path.string(), false, &status);
    if (!imported || status != 0) {
        // Only the message counts here: the photo stays as it was, nothing is tried again.
        bool asRaster = false;
        bool asVector = false;
        AskPasteResult(status, asRaster, asVector, typ_String(path.string()), m_window);
    }
    RefreshAfterChange(true, false, false);
}

void app_BasicView::InsertFromScanner() {
    auto* app = app_GetApplication();
    clp_DataTransfer* transfer = GetTransfer();
    if (!app || !transfer)
        return;
    scn_Scanner scanner;
    if (!scanner.IsAvailable()) {
        ui_MessageBox(Text(kMsgNoScanner), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None,
                      m_window);
        return;
    }
    if (!scanner.SelectSource(m_window))
        return;
    imk_Bitmap picture;
    {
        const ui_WaitCursor busy;
        if (scanner.Acquire(picture) != scn_Result::Acquired)
            return;
    }
    bool copy = true;
    xtp_SettingsGroup::GetBool(xtp_SettingsGroup::kImportCopyFlag, copy);
    // A copied picture lives in a folder of its own, made for this scan and removed after it;
    // a kept one takes the next free name in the imported-graphics folder.
    Remover temporary;
    typ_String path;
    if (copy) {
        std::string folder = (app->GetDataFolder() / "~QNscanXXXXXX").string();
        if (!::mkdtemp(folder.data()))
            return;
        temporary.path = folder;
        path = (temporary.path / app_BasicApplication::LoadString(kScanFileName)).string();
    } else if (!transfer->MakeScanFileName(path)) {
        return;
    }
    if (!scn_SaveBitmap(picture, path)) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored); // the name reserved for nothing goes back
        ui_MessageBox(Text(kMsgScanNotSaved), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Information, m_window);
        return;
    }
    InsertGraphicFile(path);
    if (!copy)
        AddImportedFileToCatalog(path, m_window);
}

void app_BasicView::AddPhotoCommands() {
    OnCommand(kEditPhoto, [this] { EditPhoto(); });
    OnCommand(kInsertFromScanner, [this] { InsertFromScanner(); });
    ui_CommandTarget::OnUpdate(kEditPhoto,
                               [this](ui_CommandUpdate& update) { UpdateEditPhoto(update); });
}
