// The view's photo commands: Edit Photo hands the selected photo to the outside photo editor and
// imports the edited file into the same photo.
#include "app/app/view.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/photoeditor.h"

#include "document/doc/commandcontroller.h"
#include "repository/rep/graphic.h"
#include "repository/rep/graphicobject.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"

#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"

// Last: the X11 headers define names such as None that the headers above use.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

constexpr std::uint32_t kEditPhoto = 5971;
constexpr std::uint32_t kAppTitle = 57344;
constexpr std::uint32_t kEditorName = 61447;
constexpr std::uint32_t kEditPhotoName = 61446;
constexpr std::uint32_t kMsgRemoveEffects = 61450;
constexpr std::uint32_t kMsgCommandFailed = 61705;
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

} // namespace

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
        ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgRemoveEffects)),
                      ui_MessageBoxButtons::OkCancel, ui_MessageBoxIcon::Question) != ui_kIdOk)
        return;
    if (!picture)
        return;
    const std::filesystem::path path = app->MakeTempFileName(ExtensionOf(*picture));
    if (path.empty())
        return;
    // Made for this edit alone: gone again whatever happens below.
    struct Remover {
        const std::filesystem::path& path;
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } remover{path};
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
    if (!imported || status != 0)
        ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgCommandFailed)),
                      ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Information);
    RefreshAfterChange(true, false, false);
}

void app_BasicView::AddPhotoCommands() {
    OnCommand(kEditPhoto, [this] { EditPhoto(); });
    ui_CommandTarget::OnUpdate(kEditPhoto,
                               [this](ui_CommandUpdate& update) { update.enabled = CanEditPhoto(); });
}
