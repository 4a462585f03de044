/*
 * Runs the application from its start to its exit and holds what its windows share: commands,
 * folders, recent files, the document manager and two floating windows. OnInit parses the
 * arguments, then InitInstance brings the parts up in a fixed order, because later steps use what
 * earlier ones made; OnExit takes them down. In between, menu commands bound in the constructor
 * and a timer that collects files from later program starts lead to NewProject and OpenProject,
 * which both work through the document manager. Folders, extension lists and the floating windows'
 * objects are made at first use and then kept.
 */
#include "app/app/application.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "app/app/comclient.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/productdialogs.h"
#include "app/app/script.h"
#include "app/app/shellservices.h"
#include "app/app/view.h"
#include "app/cui/repbrowse.h"
#include "app/uis/customsettings.h"

#include "browsers/cui/graphicsgrabber.h"
#include "browsers/cui/opendocumentdlg.h"
#include "browsers/cui/shellservices.h"
#include "editors/cui/controls.h"
#include "editors/cui/objectpropertydlg.h"
#include "interchange/clp/datatransfer.h"
#include "interchange/clp/formatlist.h"
#include "interchange/clp/systemclipboard.h"
#include "interchange/flt/filterbroker.h"

#include "document/doc/registration.h"
#include "document/mre/documentobject.h"

#include "effects/eff/registration.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"
#include "repository/rep/usercatalogue.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"
#include "view/vcw/viewcontext.h"

#include "platform/os/codepage.h"
#include "platform/os/datafolder.h"
#include "platform/os/instance.h"
#include "platform/os/storedpath.h"
#include "platform/os/tempfile.h"
#include "platform/shell/help.h"
#include "platform/shell/open.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/reg/registry.h"
#include "core/reg/settings.h"
#include "core/reg/startup.h"
#include "core/typ/loadstring.h"

namespace {

constexpr std::uint32_t kFileNew = 57600;
constexpr std::uint32_t kImportUniverse = 3904; // the universe of files that open only as copies
constexpr std::uint32_t kFileOpen = 57601;
constexpr std::uint32_t kFileClose = 57602;
constexpr std::uint32_t kExit = 57665;
constexpr std::uint32_t kAbout = 57664;
constexpr std::uint32_t kScreenTooSmall = 292;
constexpr std::uint32_t kEffectsCaption = 151; // "Effects Gallery"
constexpr std::int32_t kMajorVersion = 18;
constexpr std::int32_t kMinorVersion = 0;

// The seams the shell's own commands need today; the others are reported and left to the
// commands that use them.
const char* const kSeamsRelied[] = {"tpl_TemplateBroker", "mre_ResourceBroker", "flt_FilterBroker"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// An empty variable counts as an unset one. With XDG_CONFIG_HOME unset and HOME=/home/u, the
// fallback ".config" gives /home/u/.config; with neither variable the path is empty.
std::filesystem::path EnvFolder(const char* name, const char* fallback) {
    if (const char* value = std::getenv(name); value && *value)
        return value;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallback;
    return {};
}

// Reads a folder of the user's from xdg-user-dirs' file; empty when it names none.
std::filesystem::path UserDir(std::string_view key) {
    const auto config = EnvFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
    std::FILE* file = std::fopen(config.c_str(), "r");
    if (!file)
        return {};
    std::filesystem::path found;
    char line[1024];
    // For the key DOCUMENTS a line must begin with XDG_DOCUMENTS_DIR=" to count, so lines
    // commented out with # don't match. From XDG_DOCUMENTS_DIR="$HOME/Papers" the prefix goes
    // first, then all from the closing quote on, and the five characters of $HOME are replaced:
    // /home/u/Papers. If several lines match, the last one wins.
    const std::string prefix = "XDG_" + std::string(key) + "_DIR=\"";
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        if (!text.starts_with(prefix))
            continue;
        text = text.substr(prefix.size());
        text = text.substr(0, text.find('"'));
        if (text.starts_with("$HOME"))
            if (const char* home = std::getenv("HOME"))
                text = home + text.substr(5);
        found = text;
    }
    std::fclose(file);
    return found;
}

// Works byte by byte, so a UTF-8 character of two bytes gives two escapes. A space is 0x20: the
// high half picks hex[2], the low half hex[0], and the result is %20.
std::string QueryEscape(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

} // namespace

// --- small parts ---

app_ExtensionList::app_ExtensionList(std::string_view extensions, char separator,
                                     bool caseSensitive)
    : m_list(caseSensitive ? std::string(extensions) : Lower(extensions)), m_separator(separator),
      m_caseSensitive(caseSensitive) {
    // The closing separator lets the last entry be found in the same way as the ones before it.
    m_list += separator;
}

bool app_ExtensionList::Contains(std::string_view extension) const {
    // An empty extension counts as listed, whatever the list holds.
    if (extension.empty())
        return true;
    std::string wanted = m_caseSensitive ? std::string(extension) : Lower(extension);
    // With the separator appended, a mere beginning of an entry doesn't match: "abc;" is not found
    // in "abcd;".
    wanted += m_separator;
    return m_list.find(wanted) != std::string::npos;
}

std::filesystem::path app_TempFiles::Make(const std::filesystem::path& folder,
                                          std::string_view extension) {
    // The search starts after the last number handed out. With m_counter at 3 and ~QN3 already on
    // disk, ~QN4 is made and m_counter becomes 5. Numbers end at 999; when none can be created, be
    // it for taken names or a folder that can't be written, the path is empty.
    for (std::int32_t i = m_counter; i < 1000; ++i) {
        const auto path = folder / ("~QN" + std::to_string(i) + std::string(extension));
        // O_EXCL makes the test for a free name and the creation one step, so two programs can't
        // get the same file. The file stays on disk, empty and readable by its owner alone, to
        // hold the name.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        ::close(fd);
        m_counter = i + 1;
        m_made.push_back(path);
        return path;
    }
    return {};
}

void app_TempFiles::RemoveAll() {
    for (const auto& path : m_made) {
        // A file that is already gone or can't be removed must not keep the others from being
        // removed.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    // m_counter is left as it is, so numbers handed out before are not tried again.
    m_made.clear();
}

// Walks down from base to the target and makes the missing levels. create_directory makes one
// level at a time, so base itself must exist; GetDataFolder creates it first. If a level can't be
// made the answer is an empty path, and levels made before it stay.
std::filesystem::path app_MakeDataFolder(const std::filesystem::path& base,
                                         std::string_view product, std::int32_t major,
                                         std::int32_t minor) {
    const std::filesystem::path target = os_DataFolderPath(base, product, major, minor);
    std::filesystem::path folder = base;
    for (const auto& level : target.lexically_relative(base)) {
        folder /= level;
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error) &&
            !std::filesystem::create_directory(folder, error))
            return {};
    }
    return folder;
}

typ_String app_MakeWebAddress(std::int32_t kind) {
    // Kinds other than 2 and 3 share string 28025.
    const std::uint32_t id = kind == 2 ? 28028 : kind == 3 ? 28026 : 28025;
    typ_String address;
    if (!typ_LoadString(address, id))
        return {};
    typ_String product;
    reg_GetProductID(product, app_BasicApplication::LoadString(28024));
    // The product ID is escaped, so that a space or an & in it can't change how the address is
    // read.
    return address + QueryEscape(product);
}

// Sorts the arguments in one pass. The options with two dashes must match in case, while
// -embedding and -automation are compared in lower case. Whatever else starts with a dash is
// dropped without a message, as is a --script that comes last and so has no file name. For
// example, "a", "--script", "s", "b" gives the files a and b and the script s, since ++i consumes
// the name.
app_CommandLine app_ParseCommandLine(const std::vector<std::string>& arguments) {
    app_CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string lower = Lower(argument);
        if (argument == "--script" && i + 1 < arguments.size())
            line.script = arguments[++i];
        else if (argument == "--report-first-paint")
            line.reportFirstPaint = true;
        else if (argument == "--help")
            line.help = true;
        else if (argument == "--version")
            line.version = true;
        else if (lower == "-embedding" || lower == "-automation")
            line.ignored = true;
        else if (!argument.starts_with("-"))
            line.files.push_back(argument);
    }
    return line;
}

// Returns the text to print, or an empty string when neither option was given. Help comes before
// version if both are set, and its text ends with the version line.
std::string app_CommandLineAnswer(const app_CommandLine& line) {
    const std::string version = os_Cp1252ToUtf8(app_BasicApplication::LoadString(46)) + " " +
                                std::to_string(kMajorVersion) + "." +
                                std::to_string(kMinorVersion) + "\n";
    if (line.help)
        return "Usage: quillan [PROJECT...] [--script FILE] [--report-first-paint]\n"
               "       quillan --help | --version\n"
               "\n"
               "  PROJECT               a project file to open\n"
               "  --script FILE         run the lines of FILE as a scripted session\n"
               "  --report-first-paint  print the time to the first paint of the window\n"
               "  --help                print this text\n"
               "  --version             print the product and its version\n"
               "\n" +
               version;
    return line.version ? version : std::string();
}

app_BasicApplication* app_GetApplication() {
    // The cast gives null while there is no application object, and also when it is of another
    // class; callers have to test for it.
    return dynamic_cast<app_BasicApplication*>(wxApp::GetInstance());
}

// --- the application ---

app_BasicApplication::app_BasicApplication() {
    Bind(wxEVT_IDLE, &app_BasicApplication::OnIdleUpdate, this);
    GetRouter().SetTarget(ui_Route::Application, &m_commands);
    m_commands.OnCommand(kFileNew, [this] { NewProject(); });
    m_commands.OnCommand(kFileOpen, [this] { OnFileOpen(); });
    m_commands.OnCommand(kExit, [this] { Exit(); });
    m_commands.OnCommand(kAbout, [this] { ShowAbout(); });
    m_commands.OnCommand(kFileClose, [this] {
        if (auto* document = GetActiveDocument())
            m_docManager->CloseDocument(document);
    });
    // The loop ties sixteen consecutive command ids to positions in the recent list, so
    // kFirstCommand + 3 opens the fourth entry. i is captured by value, which gives each handler
    // its own position. The path is copied before the project opens, because the list can change
    // while the handler still needs the text.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t id = app_RecentFileList::kFirstCommand + i;
        m_commands.OnCommand(id, [this, i] {
            if (i >= m_recentFiles.GetFiles().size())
                return;
            // An entry whose file is gone leaves the list when picking it fails.
            const std::string path = m_recentFiles.GetFiles()[i];
            std::error_code error;
            if (!OpenProject(path) && !std::filesystem::exists(path, error)) {
                m_recentFiles.Remove(path);
                m_recentFiles.Save();
            }
        });
        m_commands.OnUpdate(id, [this, i](ui_CommandUpdate& update) {
            update.enabled = i < m_recentFiles.GetFiles().size();
            if (update.enabled)
                update.text = m_recentFiles.GetMenuText(i);
        });
    }
    m_commands.OnUpdate(kFileClose,
                        [this](ui_CommandUpdate& update) { update.enabled = GetActiveDocument(); });
}

app_BasicApplication::~app_BasicApplication() = default;

typ_String app_BasicApplication::LoadString(std::uint32_t id) {
    typ_String text;
    // The result of the load is not passed on. Code that must know whether the string exists calls
    // typ_LoadString itself, as app_MakeWebAddress does.
    typ_LoadString(text, id);
    return text;
}

typ_String app_BasicApplication::GetProjectExtension(std::int32_t kind) const {
    const typ_String pattern = LoadString(94);
    if (kind == 3)
        return pattern;
    // Cuts the front off the pattern. From a pattern such as "*.abc", kind 3 gets "*.abc", kind 2
    // drops one character and gets ".abc", and the other kinds drop two and get "abc". A pattern
    // shorter than the cut gives an empty string, as substr would throw.
    const std::size_t drop = kind == 2 ? 1 : 2;
    return pattern.size() >= drop ? pattern.substr(drop) : typ_String();
}

typ_String app_BasicApplication::GetOpenFilter() const {
    return LoadString(96);
}

typ_String app_BasicApplication::GetSaveFilter() const {
    return LoadString(93);
}

const app_ExtensionList& app_BasicApplication::GetProjectExtensions() const {
    if (!m_projectExtensions)
        m_projectExtensions = std::make_unique<app_ExtensionList>(LoadString(97), ';', false);
    return *m_projectExtensions;
}

const app_ExtensionList& app_BasicApplication::GetCopyOnlyExtensions() const {
    if (!m_copyOnlyExtensions)
        m_copyOnlyExtensions = std::make_unique<app_ExtensionList>(LoadString(98), ';', false);
    return *m_copyOnlyExtensions;
}

typ_String app_BasicApplication::GetProductString(std::int32_t kind) const {
    switch (kind) {
    case 2:
        return LoadString(90);
    case 3:
        return LoadString(46);
    case 4:
        return std::to_string(kMajorVersion);
    case 5:
        return std::to_string(kMinorVersion);
    case 6:
        return LoadString(99);
    default:
        // Kind 1, which the data folder and the message box caption ask for, has no case of its
        // own and ends here, like any unknown kind.
        return LoadString(91);
    }
}

typ_String app_BasicApplication::GetRegistryKey() const {
    return LoadString(52) + "\\" + GetCompanyName() + "\\" + LoadString(57344) + "\\";
}

typ_String app_BasicApplication::GetCompanyName() const {
    return LoadString(53);
}

const std::filesystem::path& app_BasicApplication::GetProgramFolder() {
    // An optional tells "not looked up yet" from "looked up and empty", so a failed lookup is
    // remembered and not repeated.
    if (!m_programFolder) {
        std::error_code error;
        // On Linux this link names the running program's file, whatever the working directory and
        // however the program was started.
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        m_programFolder = error ? std::filesystem::path() : program.parent_path();
    }
    return *m_programFolder;
}

// Tries the user's data folder first and a private temporary folder second, and keeps the answer
// for the session. It can still be empty when both fail; InitInstance tests for that and ends the
// start, so code that runs later can count on a folder.
const std::filesystem::path& app_BasicApplication::GetDataFolder() {
    if (!m_dataFolder) {
        const auto base = os_UserDataBase();
        std::error_code error;
        if (!base.empty())
            std::filesystem::create_directories(base, error);
        std::filesystem::path folder;
        // The error code is tested, not the return value of create_directories, which is also
        // false when the folder existed already.
        if (!base.empty() && !error)
            folder = app_MakeDataFolder(base, GetProductString(1), kMajorVersion, kMinorVersion);
        // Never the shared temporary folder itself: other users could plant files there.
        if (folder.empty())
            folder = os_PrivateTemporaryFolder("quillan-data");
        m_dataFolder = folder;
    }
    return *m_dataFolder;
}

const std::filesystem::path& app_BasicApplication::GetDocumentsFolder() {
    if (!m_documentsFolder)
        m_documentsFolder = UserDir("DOCUMENTS");
    return *m_documentsFolder;
}

const std::filesystem::path& app_BasicApplication::GetPicturesFolder() {
    if (!m_picturesFolder) {
        auto pictures = UserDir("PICTURES");
        // Without a pictures folder of its own the user gets the documents folder, which can be
        // empty too.
        m_picturesFolder = pictures.empty() ? GetDocumentsFolder() : pictures;
    }
    return *m_picturesFolder;
}

std::filesystem::path app_MakeFreeFileName(const std::filesystem::path& folder,
                                           const std::string& base, const std::string& extension) {
    std::error_code error;
    auto path = folder / (base + "." + extension);
    // Tries "Plan.x", then "Plan 1.x" up to "Plan 1000.x", and gives an empty path if all are
    // taken. A failed check counts as taken, so a folder that can't be examined ends with an empty
    // path and not with a doubtful name. The file isn't created, so the name is free just at the
    // time of the check.
    for (unsigned n = 1; std::filesystem::exists(path, error) || error; ++n) {
        if (n > 1000)
            return {};
        path = folder / (base + " " + std::to_string(n) + "." + extension);
    }
    return path;
}

namespace {

app_ActionPermission& ActionPermission() {
    // Starts as an empty function, which IsActionAllowed takes as permission for everything.
    static app_ActionPermission permission;
    return permission;
}

} // namespace

app_ActionPermission app_SetActionPermission(app_ActionPermission permission) {
    // Hands back the permission that held before, so a caller can put it in place again later.
    return std::exchange(ActionPermission(), std::move(permission));
}

bool app_BasicApplication::IsActionAllowed(std::int32_t kind) const {
    return !ActionPermission() || ActionPermission()(kind);
}

std::filesystem::path app_BasicApplication::MakeTempFileName(std::string_view extension) {
    auto path = m_tempFiles.Make(GetDataFolder(), extension);
    if (path.empty())
        dia_DiagnosticLogger::Instance().Log("No temporary project name is free", 1);
    return path;
}

// Replaces the first %s by plain text replacement and not by a printf call, so other percent signs
// in the string stay as they are.
typ_String app_BasicApplication::FormatMessage(std::uint32_t id, std::int32_t kind) const {
    typ_String text = LoadString(id);
    const auto at = text.find("%s");
    if (at != typ_String::npos)
        text.replace(at, 2, GetProductString(kind));
    return text;
}

void app_BasicApplication::ShellOpen(const typ_String& target, std::uint32_t errorId,
                                     std::int32_t errorKind, std::int32_t actionKind,
                                     const std::filesystem::path* folder) {
    // A forbidden action ends without a message, unlike one that fails.
    if (!IsActionAllowed(actionKind))
        return;
    std::int32_t result = 0;
    {
        // The block ends the wait cursor before the warning can appear.
        const ui_WaitCursor wait;
        const std::filesystem::path where = folder ? *folder : GetDataFolder();
        result = shell_Open(target, where.string());
    }
    // Results above 32 mean success, as with the Windows ShellExecute call.
    if (result <= 32)
        ui_MessageBox(os_Cp1252ToUtf8(FormatMessage(errorId, errorKind)), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning);
}

void app_BasicApplication::ShellOpenResource(std::uint32_t fileId, std::uint32_t errorId,
                                             std::int32_t errorKind, std::int32_t actionKind,
                                             const std::filesystem::path& folder) {
    if (!IsActionAllowed(actionKind))
        return;
    // Only a program in a named folder is started, never one found along the search path.
    const std::string program = os_ProgramName(LoadString(fileId));
    // An empty folder, such as GetProgramFolder gives when its lookup failed, is not absolute
    // either and ends in the same warning as a program that doesn't start.
    if (!folder.is_absolute() || !shell_Start({(folder / program).string()}, folder.string()))
        ui_MessageBox(os_Cp1252ToUtf8(FormatMessage(errorId, errorKind)), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning);
}

void app_BasicApplication::DoWaitCursor(std::int32_t step) {
    // Just the sign of step counts: a positive value begins one wait, a negative one ends one, and
    // 0 restores the cursor.
    if (step > 0)
        ui_BeginWaitCursor();
    else if (step < 0)
        ui_EndWaitCursor();
    else
        ui_RestoreWaitCursor();
}

void app_BeginWaitCursor() {
    if (auto* app = app_GetApplication())
        app->DoWaitCursor(1);
    else
        ui_BeginWaitCursor();
}

void app_EndWaitCursor() {
    if (auto* app = app_GetApplication())
        app->DoWaitCursor(-1);
    else
        ui_EndWaitCursor();
}

// --- floating windows ---

void app_ShowHideFloatingWindow(wxWindow& window, bool hide) {
    // True when nothing needs to change: a shown window with hide false, or a hidden one with hide
    // true. A window already on screen is therefore neither raised nor focused here;
    // ShowEffectsWindow and ShowGraphicsGrabber raise theirs themselves.
    if (window.IsShown() != hide)
        return;
    if (hide) {
        window.Hide();
        return;
    }
    window.Show();
    window.Raise();
    // Focus goes to the first direct child that can take it at this moment; if none can, it stays
    // where it is.
    for (wxWindow* child : window.GetChildren())
        if (child->IsShown() && child->IsEnabled() && child->AcceptsFocus()) {
            child->SetFocus();
            break;
        }
}

void app_BasicApplication::GetEffectsWindowIds(std::uint32_t& normal, std::uint32_t& large) const {
    normal = cui_ObjectPropertyDlgBase::kNormalTabBitmap;
    large = cui_ObjectPropertyDlgBase::kLargeTabBitmap;
}

wxWindow* app_BasicApplication::GetEffectsWindow() {
    if (!m_effects) {
        // The sheet is made once and gets its tab bitmaps before Create builds its window.
        m_effects = std::make_unique<cui_ObjectPropertyDlg>(kEffectsCaption, GetMainFrame(), 0);
        std::uint32_t normal = 0, large = 0;
        GetEffectsWindowIds(normal, large);
        m_effects->SetTabBitmaps(normal, large);
    }
    // Create is called each time, not just for a new sheet, and m_effectsWindow keeps its latest
    // answer. That can be null, so callers must test it.
    m_effectsWindow = m_effects->Create();
    return m_effectsWindow;
}

void app_BasicApplication::ShowEffectsWindow(vcw_ViewContextImpl* context, std::int32_t page) {
    wxWindow* window = GetEffectsWindow();
    if (!window)
        return;
    window->Raise();
    // The sheet starts on its first page when its window is first shown: the page asked for is
    // activated after showing.
    app_ShowHideFloatingWindow(*window, false);
    // A page outside 0 to 3, such as -1, leaves the sheet on the page it shows.
    if (page >= 0 && page < 4)
        m_effects->GetSheet()->SetActivePage(static_cast<std::size_t>(page));
    AttachEffectsWindow(context, false);
}

void app_BasicApplication::ShowHideEffectsWindow(bool hide) {
    // Hiding uses the stored window, so that none is made merely to be hidden; showing makes it if
    // needed.
    if (wxWindow* window = hide ? m_effectsWindow : GetEffectsWindow())
        app_ShowHideFloatingWindow(*window, hide);
}

bool app_BasicApplication::IsEffectsWindowVisible() const {
    return m_effectsWindow && m_effectsWindow->IsShown();
}

std::int32_t app_BasicApplication::GetEffectsWindowPage() const {
    return m_effects && m_effects->GetSheet()
               ? static_cast<std::int32_t>(m_effects->GetSheet()->GetActiveIndex())
               : -1;
}

// Detaching leaves a window that follows another view context as it is.
void app_BasicApplication::AttachEffectsWindow(vcw_ViewContextImpl* context, bool flag) {
    if (!m_effects || (flag && m_effects->GetViewContext() != context))
        return;
    m_effects->SetView(context, flag);
}

void app_BasicApplication::ShowGraphicsGrabber(doc_CommandController* controller,
                                               clp_DataTransfer* transfer, std::int32_t kind,
                                               std::int32_t display) {
    // A grabber already on screen skips the building and just gets its new target, type and mode.
    if (!IsGraphicsGrabberVisible()) {
        const ui_WaitCursor wait;
        if (!m_graphicsGrabber)
            m_graphicsGrabber = new CGraphicsGrabberDlg(m_mainFrame);
        if (!m_graphicsGrabber->Build()) {
            // wx windows are released with Destroy, not delete. The pointer is cleared as well, so
            // the next call starts with a new dialog instead of the failed one.
            m_graphicsGrabber->Destroy();
            m_graphicsGrabber = nullptr;
            return;
        }
    }
    m_graphicsGrabber->Raise();
    m_graphicsGrabber->SetTarget(controller, transfer);
    app_ShowHideFloatingWindow(*m_graphicsGrabber, false);
    m_graphicsGrabber->SetGraphicType(kind);
    m_graphicsGrabber->SetInsertNew(display != 0);
}

void app_BasicApplication::ShowHideGraphicsGrabber(bool hide) {
    if (m_graphicsGrabber)
        app_ShowHideFloatingWindow(*m_graphicsGrabber, hide);
}

bool app_BasicApplication::IsGraphicsGrabberVisible() const {
    return m_graphicsGrabber && m_graphicsGrabber->IsShown();
}

void app_BasicApplication::BindGraphicsGrabber(doc_CommandController* controller,
                                               clp_DataTransfer* transfer) {
    // A hidden grabber gets the new target too, whereas EnableGraphicsGrabber acts on a visible
    // one alone.
    if (m_graphicsGrabber)
        m_graphicsGrabber->SetTarget(controller, transfer);
}

void app_BasicApplication::RefreshGraphicsGrabber() {
    if (m_graphicsGrabber)
        m_graphicsGrabber->ForceRefresh();
}

void app_BasicApplication::EnableGraphicsGrabber(bool enable) {
    if (IsGraphicsGrabberVisible())
        m_graphicsGrabber->Enable(enable);
}

app_DisplaySource& DisplaySource() {
    // What is kept is the function, not its result, so the display is measured anew at each call.
    // app_SetDisplaySource can replace it, for instance with fixed sizes, and returns the former
    // one.
    static app_DisplaySource source = [] {
        const wxSize size = wxGetDisplaySize();
        return app_DisplayFacts{size.GetWidth(), size.GetHeight(), wxDisplayDepth()};
    };
    return source;
}

app_DisplaySource app_SetDisplaySource(app_DisplaySource source) {
    return std::exchange(DisplaySource(), std::move(source));
}

bool app_IsDisplayLargeEnough(const app_DisplayFacts& display) {
    // The limits themselves pass: 800 by 600 at 16 bits is large enough, 1024 by 599 is not.
    return display.width >= 800 && display.height >= 600 && display.bitsPerPixel >= 16;
}

QN_SplashDialog* app_BasicApplication::ShowSplash() {
    auto* splash = new QN_SplashDialog;
    if (!splash->Create(GetProgramFolder())) {
        splash->Destroy();
        return nullptr;
    }
    splash->ShowWithoutActivating();
    // Set only after the dialog has been created, so a non-null m_splash means a splash that was
    // shown.
    m_splash = splash;
    return splash;
}

void app_BasicApplication::CloseSplash() {
    if (m_splash)
        m_splash->Destroy();
    m_splash = nullptr;
}

bool app_BasicApplication::CheckDisplay() {
    // The check depends on the splash: if none could be created, the start goes on whatever the
    // display's size.
    if (!m_splash || app_IsDisplayLargeEnough(DisplaySource()()))
        return true;
    CloseSplash();
    ui_MessageBox(os_Cp1252ToUtf8(LoadString(kScreenTooSmall)), ui_MessageBoxButtons::Ok);
    return false;
}

const uis_CustomSettings& app_BasicApplication::GetCustomSettings() {
    if (!m_customSettings)
        m_customSettings = std::make_unique<QN_CustomSettings>();
    return *m_customSettings;
}

bool app_BasicApplication::ShowTutorialHelp(std::uint32_t command, std::uint32_t context) {
    return shell_ShowHelp(shell_HelpFile::Tutorial, command, context);
}

void app_BasicApplication::ShowAbout() {
    QN_AboutDialog about;
    if (about.Create(m_mainFrame))
        about.ShowModal();
}

app_BasicDocument* app_BasicApplication::GetActiveDocument() const {
    if (!m_docManager)
        return nullptr;
    // Null also when the current document is of another class.
    return dynamic_cast<app_BasicDocument*>(m_docManager->GetCurrentDocument());
}

std::vector<app_BasicDocument*> app_BasicApplication::GetDocuments() const {
    std::vector<app_BasicDocument*> documents;
    if (m_docManager)
        for (auto* document : m_docManager->GetDocumentsVector())
            if (auto* project = dynamic_cast<app_BasicDocument*>(document))
                documents.push_back(project);
    return documents;
}

void app_BasicApplication::AddRecentFile(const typ_String& path) {
    m_recentFiles.Add(path);
    // Saved at once, so the entry doesn't depend on a regular exit.
    m_recentFiles.Save();
}

void app_BasicApplication::SetUniverse(const typ_GUID& universe) {
    if (universe == m_universe)
        return;
    m_universe = universe;
    // Every datastore asks the repository which universe's packs it may answer for.
    if (rep_Repository* repository = rep_Repository::Get())
        repository->m_currentUniverse = universe;
}

bool app_BasicApplication::RegisterBrokers() {
    doc_RegisterDocumentModel();
    flt_RegisterInterchange();
    clp_RegisterClipboardFormats();
    clp_SystemClipboard::InstallForProcess();
    pub_RegisterTextEngine();
    eff_RegisterEffects();
    vcw_RegisterView();
    // The repository's folder is set before the registration that follows, so it is in place when
    // that runs.
    rep_SetUserDataFolder(GetDataFolder().string());
    rep_RegisterRepository();
    // An empty seam named in kSeamsRelied makes the answer false, which ends the start in
    // InitInstance. The loops still run to the end, so that the log names all of them and not just
    // the first. Empty clipboard seams are logged without changing the answer.
    bool complete = true;
    for (const auto& seam : aim_ReportEmptySeams(doc_ListSeams()))
        for (const char* relied : kSeamsRelied)
            if (seam.name == relied) {
                dia_DiagnosticLogger::Instance().Log("The shell needs the seam " + seam.name, 0);
                complete = false;
            }
    for (const auto& seam : aim_ReportEmptySeams(clp_ListClipboardSeams()))
        dia_DiagnosticLogger::Instance().Log("The shell needs the seam " + seam.name, 0);
    return complete;
}

void app_BasicApplication::InitializeRepository() {
    const dia_DiagnosticContext context("void app_BasicApplication::InitializeRepository()", 5);
    const std::uint32_t count = reg_GetDefragCount();
    const std::uint32_t threshold = reg_GetDefragThreshold();
    // A threshold of 0 turns the question off. Otherwise the count must exceed it: with a
    // threshold of 10, a count of 10 passes quietly and 11 asks.
    if (threshold == 0 || threshold >= count)
        return;
    if (ui_MessageBox(os_Cp1252ToUtf8(LoadString(163)), ui_MessageBoxButtons::YesNo,
                      ui_MessageBoxIcon::Question) != ui_kIdYes)
        return;
    bool compacted = false;
    {
        const wxBusyCursor busy;
        compacted = rep_CompactDatastore().Compact();
    }
    // A failed compaction leaves the count, so the question comes again at the next start.
    if (compacted)
        reg_SetDefragCount(0);
}

void app_BasicApplication::InstallHooks() {
    ui_SetMessageBoxCaption(os_Cp1252ToUtf8(GetProductString(1)));
    // Sends the logger's messages through ui_MessageBox, so they carry the caption set above. The
    // hook's second argument is unused.
    dia_DiagnosticLogger::Instance().SetMessageBoxHook([](std::string_view text, std::string_view) {
        ui_MessageBox(os_Cp1252ToUtf8(text), ui_MessageBoxButtons::Ok);
    });
}

bool app_BasicApplication::OnInit() {
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    m_commandLine = app_ParseCommandLine(arguments);
    return InitInstance();
}

// Any step that returns false ends the program, since OnInit passes the answer on to wx. The order
// carries dependencies: the data folder is checked before RegisterBrokers hands it to the
// repository, the caption is set before CheckDisplay may show its message, and brokers, manager
// and frame exist before the first project opens.
bool app_BasicApplication::InitInstance() {
    // A second program on the same display hands its files to the running one and ends
    // without a window. A scripted run is a session of its own, never handed over.
    if (m_commandLine.script.empty()) {
        m_instance =
            std::make_unique<os_SingleInstance>(os_SessionInstanceName(GetWindowClassName()));
        // False is the normal end for a second start, even when the files were handed over
        // successfully.
        if (!m_instance->IsFirst()) {
            if (m_instance->SendArguments(m_commandLine.files))
                std::printf("The program is already running on this display; %zu file(s) were "
                            "handed to it.\n",
                            m_commandLine.files.size());
            else
                std::fprintf(stderr, "The program already running on this display does not "
                                     "answer.\n");
            std::fflush(stdout);
            return false;
        }
    }
    std::setlocale(LC_ALL, "");
    app_InitializeObjects();
    // Remembered so that OnExit undoes the initialization only if it took place.
    m_objectsInitialized = true;
    if (GetDataFolder().empty()) {
        ui_MessageBox("The program cannot start: no private folder for its files can be made.",
                      ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Error);
        return false;
    }
    if (auto* paths = rep_Paths::Instance())
        paths->SetUI(std::make_unique<cui_repIBrowse>());
    app_InstallShellServices();
    // The editors' own controls that dialog templates name by class.
    cui_RegisterControlClasses();
    for (const auto& seam : aim_ReportEmptySeams(cui_ListShellSeams()))
        dia_DiagnosticLogger::Instance().Log("The shell needs the seam " + seam.name, 0);
    const typ_String key = GetRegistryKey();
    if (!reg_SetRootKey(kRegMachine, key) || !reg_SetRootKey(kRegPerUser, key))
        return false;
    m_recentFiles = app_RecentFileList(prf_LoadStartupPreferences());
    m_recentFiles.Load();
    reg_StartLogger();
    InstallHooks();
    const dia_DiagnosticContext context("BOOL app_BasicApplication::InitInstance()", 5);
    ShowSplash();
    if (!CheckDisplay())
        return false;
    if (!RegisterBrokers())
        return false;

    // Made first, as both the document template and the main frame are built on it.
    m_docManager = std::make_unique<wxDocManager>(0, false);
    CreateDocTemplate(*m_docManager); // the template joins the manager itself
    m_mainFrame = CreateMainFrame(*m_docManager);
    if (!m_mainFrame || !m_mainFrame->LoadFrame(GetMainResourceId()))
        return false;
    SetTopWindow(m_mainFrame);
    m_mainFrame->SetupToolBars();
    GetAccelerators().Load(GetMainResourceId());
    m_mainFrame->UpdateTitle();
    m_mainFrame->Show(true);
    // Asks four times a second for files from later starts. In a scripted run m_instance is null
    // and the handler returns at once.
    m_instanceTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReceiveInstanceArguments(); });
    m_instanceTimer.Start(250);

    if (!m_commandLine.script.empty()) {
        // Made before the first project, so that its dialog lines can answer start-up dialogs.
        m_script = std::make_unique<app_ScriptRunner>(*this);
        // A script that can't be loaded ends the start, before any project is opened.
        if (!m_script->Load(m_commandLine.script))
            return false;
        m_script->QueueStartDialogs();
    }
    // With -embedding or -automation the whole block is skipped: no compaction question, no files
    // opened and no new project.
    if (!m_commandLine.ignored) {
        InitializeRepository();
        CloseSplash();
        bool opened = false;
        for (const auto& file : m_commandLine.files) {
            // Holds the file's name just while that file is being opened.
            m_commandLineFile = file;
            // OpenProject stands on the left of || so that it runs for every file; the other way
            // round, the first success would skip the rest.
            opened = OpenProject(file) || opened;
            m_commandLineFile.clear();
        }
        if (m_commandLine.files.empty())
            opened = NewProject();
        // If nothing could be opened the program ends, except in a scripted run, whose lines may
        // still open something.
        if (!opened && m_commandLine.script.empty())
            return false;
    }
    if (m_script)
        m_script->Start();
    return true;
}

void app_BasicApplication::ReceiveInstanceArguments() {
    if (!m_instance)
        return;
    // One list comes from one later start. A start without files has an empty list, opens nothing
    // and still brings the window to the front.
    for (const auto& files : m_instance->ReceiveArguments()) {
        for (const auto& file : files)
            OpenProject(file);
        if (m_mainFrame)
            m_mainFrame->Raise();
    }
}

void app_BasicApplication::ForgetMainFrame(const app_BasicMainFrame* frame) {
    // Clears the pointer only for the frame in use, so another frame's call does no harm. After
    // that, the null tests in Exit, OnIdleUpdate and ReceiveInstanceArguments take effect.
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
}

void app_BasicApplication::OnIdleUpdate(wxIdleEvent& event) {
    // Passes the event on, so that other idle handlers, wx's own among them, still run.
    event.Skip();
    // The window layer updates the main frame's own bar; a project window shows its own.
    if (!m_mainFrame)
        return;
    m_mainFrame->UpdateWallpaper();
    if (wxMenuBar* bar = m_mainFrame->GetMenuBar())
        m_recentFiles.UpdateMenuBar(*bar);
    if (auto* child = m_mainFrame->GetActiveChild())
        if (wxMenuBar* bar = child->GetMenuBar()) {
            m_recentFiles.UpdateMenuBar(*bar);
            m_mainFrame->UpdateWindowMenu(*bar);
            UpdateMenuBar(*bar);
        }
}

int app_BasicApplication::FilterEvent(wxEvent& event) {
    // The filter sees an event before its handlers do, so at this point nothing has been painted.
    // CallAfter puts the report behind the current event. A paint of any control inside the main
    // frame counts, but not one of the splash, which is a top-level window of its own.
    if (event.GetEventType() == wxEVT_PAINT && m_mainFrame && !m_firstPaintReported)
        if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
            if (wxGetTopLevelParent(window) == m_mainFrame)
                CallAfter([this] { ReportFirstPaint(); });
    return ui_App::FilterEvent(event);
}

int app_BasicApplication::OnRun() {
    const int result = ui_App::OnRun();
    // A nonzero m_exitCode takes the place of the event loop's result.
    return m_exitCode != 0 ? m_exitCode : result;
}

int app_BasicApplication::OnExit() {
    const dia_DiagnosticContext context("int app_BasicApplication::ExitInstance() ", 5);
    // The script runner goes first, as it was given this application and could use any of the
    // parts released below.
    m_script.reset();
    CloseSplash();
    // The Effects window goes with its sheet.
    m_effects.reset();
    if (m_graphicsGrabber)
        m_graphicsGrabber->Destroy();
    // These windows are gone or going, so the pointers must not outlive them.
    m_effectsWindow = nullptr;
    m_graphicsGrabber = nullptr;
    m_tempFiles.RemoveAll();
    app_UninstallShellServices();
    rep_UnregisterRepository();
    pub_UnregisterTextEngine();
    // Stopped before the document manager and the instance are released, because the timer's
    // handler uses both.
    m_instanceTimer.Stop();
    m_docManager.reset();
    m_instance.reset();
    // The exchange clears the flag as it reads it, so the objects are released at most once.
    if (std::exchange(m_objectsInitialized, false))
        app_UninitializeObjects();
    return ui_App::OnExit();
}

bool app_BasicApplication::NewProject() {
    const dia_DiagnosticContext context("void app_BasicApplication::OnFileNew()", 5);
    if (!m_docManager)
        return false;
    // With wxDOC_NEW the manager makes an empty document and doesn't ask for a file.
    wxDocument* document = m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    if (!document)
        return false;
    document->UpdateAllViews();
    return true;
}

app_BasicDocument* app_BasicApplication::OpenProject(const typ_String& path) {
    if (!m_docManager)
        return nullptr;
    // The path is taken as UTF-8, and wxDOC_SILENT keeps the manager from asking for a file. The
    // answer is null if opening fails or the document is of another class.
    auto* document = dynamic_cast<app_BasicDocument*>(
        m_docManager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    if (document)
        document->UpdateAllViews();
    return document;
}

void app_BasicApplication::OnFileOpen() {
    const dia_DiagnosticContext context("app_BasicApplication::OnFileOpen()", 5);
    cui_OpenDocumentDlg dialog(
        true, {}, {}, GetOpenFilter(), m_mainFrame,
        [this](std::string_view extension) { return GetProjectExtensions().Contains(extension); },
        [this](std::string_view extension) {
            return GetCopyOnlyExtensions().Contains(extension);
        });
    if (dialog.DoModal() != wxID_OK)
        return;
    // Set just for this one opening and cleared below, so that projects opened later from the
    // recent list or by another start don't become copies.
    m_openCopy = dialog.IsOpenCopy();
    // A file of a copy-only type gives its new objects the universe of such imports while it
    // opens; the previous one holds again afterwards.
    const typ_GUID previous =
        dialog.IsCopyForced() ? mre_SetCurrentUniverse(typ_GUID(LoadString(kImportUniverse)))
                              : typ_GUID();
    OpenProject(dialog.GetPathName());
    if (dialog.IsCopyForced())
        mre_SetCurrentUniverse(previous);
    m_openCopy = false;
}

void app_BasicApplication::Exit() {
    // Closing the frame, rather than leaving the event loop, gives its close handlers the chance
    // to refuse.
    if (m_mainFrame)
        m_mainFrame->Close();
}

void app_BasicApplication::ReportFirstPaint() {
    // Several paints can queue this call before the first one runs, so the flag is tested again
    // here and one line is printed at most.
    if (m_firstPaintReported || !m_commandLine.reportFirstPaint)
        return;
    m_firstPaintReported = true;
    // The number is the clock time in milliseconds since the start of 1970 in UTC. A duration
    // needs the starting time from whoever launched the program.
    std::fprintf(stderr, "first-paint %lld\n",
                 static_cast<long long>(wxGetUTCTimeMillis().GetValue()));
}
