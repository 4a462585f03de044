// The application object of the quillan program: start-up and shutdown, the process-wide
// folders, temporary project names, product strings, opening files and web pages through the
// desktop, and the File/New, File/Open and Exit commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/app/recentfiles.h"

#include "platform/ui/app.h"
#include "platform/ui/command.h"

#include "core/typ/guid.h"
#include "core/typ/string.h"

class app_BasicDocument;
class app_BasicMainFrame;
class app_ScriptRunner;
class clp_DataTransfer;
class CGraphicsGrabberDlg;
class cui_ObjectPropertyDlg;
class doc_CommandController;
class QN_SplashDialog;
class uis_CustomSettings;
class os_SingleInstance;
class vcw_ViewContextImpl;
class wxDocManager;
class wxDocTemplate;
class wxWindow;

// A list of file extensions from a string resource, each followed by the separator.
class app_ExtensionList {
public:
    app_ExtensionList(std::string_view extensions, char separator, bool caseSensitive);
    // True for an empty text; otherwise whether the extension (with its dot) is listed.
    bool Contains(std::string_view extension) const;

private:
    typ_String m_list;
    char m_separator;
    bool m_caseSensitive;
};

// Temporary project files "~QN<n>.qn" in one folder. Each name is created exclusively, so two
// programs never get the same file, and the files made are removed again at exit.
class app_TempFiles {
public:
    // The next free name in folder with that extension, created empty; the counter moves past
    // it. Empty when every number up to 999 is taken.
    std::filesystem::path Make(const std::filesystem::path& folder,
                               std::string_view extension = ".qn");
    // Removes the files this object made that still exist; other files are left alone.
    void RemoveAll();
    std::int32_t GetCounter() const { return m_counter; }

private:
    std::int32_t m_counter = 1;
    std::vector<std::filesystem::path> m_made;
};

// The per-user data folder below base: base/Halvorn/<product>/<major>.<minor>, each level made
// when missing; the product name loses the characters a folder name must not hold. Empty when a
// level cannot be made.
std::filesystem::path app_MakeDataFolder(const std::filesystem::path& base,
                                         std::string_view product, std::int32_t major,
                                         std::int32_t minor);

// The web address of a page kind: the string of the kind with the product number appended
// ("71nnn" while the machine-wide "ProductID" is missing), escaped for a query.
typ_String app_MakeWebAddress(std::int32_t kind);

// What the command line asks for.
struct app_CommandLine {
    std::vector<std::string> files;
    std::string script;            // --script FILE
    bool reportFirstPaint = false; // --report-first-paint
    bool ignored = false;          // started as an embedded or automation server
    bool help = false;             // --help: the arguments are printed, nothing starts
    bool version = false;          // --version: the product and version are printed
};
app_CommandLine app_ParseCommandLine(const std::vector<std::string>& arguments);
// What --help or --version prints (the product and version from the string table); empty for
// a line that starts the program.
std::string app_CommandLineAnswer(const app_CommandLine& line);

// What start-up knows of the screen: pixels and colour depth.
struct app_DisplayFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
};
// Answers the facts of the display; tests set their own. Returns the previous source.
using app_DisplaySource = std::function<app_DisplayFacts()>;
app_DisplaySource app_SetDisplaySource(app_DisplaySource source);
// At least 800 x 600 pixels at 16 bits per pixel.
bool app_IsDisplayLargeEnough(const app_DisplayFacts& display);

// "<folder>/<base>.<extension>", else the first free "<folder>/<base> <n>.<extension>" for n from
// 1 to 1000; empty when all are taken.
std::filesystem::path app_MakeFreeFileName(const std::filesystem::path& folder,
                                           const std::string& base, const std::string& extension);

// Whether the program may do an action of a kind (1: open a web page, 2: hand a file to the mail
// program). Without an answer installed every action is allowed; tests install refusals. Returns
// the previous one.
using app_ActionPermission = std::function<bool(std::int32_t kind)>;
app_ActionPermission app_SetActionPermission(app_ActionPermission permission);

class app_BasicApplication : public ui_App {
public:
    app_BasicApplication();
    ~app_BasicApplication() override;

    // --- product hooks ---
    virtual std::string GetWindowClassName() const = 0;
    virtual std::uint32_t GetMainResourceId() const = 0;
    virtual std::uint32_t GetProjectResourceId() const = 0;
    virtual std::uint32_t GetTextAcceleratorId() const = 0;
    virtual typ_String GetProjectExtension(std::int32_t kind) const;
    virtual typ_String GetOpenFilter() const;
    virtual typ_String GetSaveFilter() const;
    const app_ExtensionList& GetProjectExtensions() const;
    const app_ExtensionList& GetCopyOnlyExtensions() const;
    virtual typ_String GetProductString(std::int32_t kind) const;
    virtual typ_String GetRegistryKey() const;
    virtual typ_String GetCompanyName() const;
    virtual wxDocTemplate* CreateDocTemplate(wxDocManager& manager) = 0;
    virtual app_BasicMainFrame* CreateMainFrame(wxDocManager& manager) = 0;
    // Registers every built subsystem's add-in factories and seams; false when a seam the shell
    // relies on stays empty.
    virtual bool RegisterBrokers();
    virtual void InitializeRepository();
    // Asked before the program hands something to another program; the installed permission's
    // answer, true without one.
    virtual bool IsActionAllowed(std::int32_t kind) const;

    // --- services ---
    const std::filesystem::path& GetProgramFolder();
    const std::filesystem::path& GetDataFolder();
    const std::filesystem::path& GetDocumentsFolder();
    const std::filesystem::path& GetPicturesFolder();
    // A new temporary file in the data folder, a project file unless another extension is
    // given; empty (logged) when none is free.
    std::filesystem::path MakeTempFileName(std::string_view extension = ".qn");
    typ_String FormatMessage(std::uint32_t id, std::int32_t kind) const;
    // The string of the id, or empty.
    static typ_String LoadString(std::uint32_t id);
    // Opens a file or web address with the desktop's program, when an action of actionKind is
    // allowed; a failure shows the message of errorId formatted with the product string of
    // errorKind.
    void ShellOpen(const typ_String& target, std::uint32_t errorId, std::int32_t errorKind,
                   std::int32_t actionKind, const std::filesystem::path* folder = nullptr);
    // Starts the program that file string fileId names (a final ".exe" dropped) from folder,
    // with folder as its working folder, without waiting for it, when an action of actionKind is
    // allowed; a program that cannot be started, or a folder that is not absolute, shows the
    // message of errorId formatted with the product string of errorKind.
    void ShellOpenResource(std::uint32_t fileId, std::uint32_t errorId, std::int32_t errorKind,
                           std::int32_t actionKind, const std::filesystem::path& folder);
    // The counted wait cursor: step 1 begins a wait, -1 ends one, 0 shows the busy cursor again
    // during a wait after something else set another. The count never goes below 0.
    void DoWaitCursor(std::int32_t step);

    // Handed to the page-size dialog: true hides its "Resize objects" box. False here.
    virtual bool GetDimensionsDialogFlag() const { return false; }
    // The tab bitmaps the Effects window is given when it is made (normal, large).
    virtual void GetEffectsWindowIds(std::uint32_t& normal, std::uint32_t& large) const;

    // The two floating windows, kept across projects. The Effects window is made on first use
    // (hidden) and follows the view context it is attached to; a page of -1 keeps the active
    // one. The Graphics Grabber is made on first show (parent the main frame); binding and
    // refreshing reach it once it exists, enabling only while it is visible.
    wxWindow* GetEffectsWindow();
    void ShowEffectsWindow(vcw_ViewContextImpl* context, std::int32_t page);
    void ShowHideEffectsWindow(bool hide);
    bool IsEffectsWindowVisible() const;
    // The Effects window's active page; -1 before it is made.
    std::int32_t GetEffectsWindowPage() const;
    void AttachEffectsWindow(vcw_ViewContextImpl* context, bool flag);
    void ShowGraphicsGrabber(doc_CommandController* controller, clp_DataTransfer* transfer,
                             std::int32_t kind, std::int32_t display);
    void ShowHideGraphicsGrabber(bool hide);
    bool IsGraphicsGrabberVisible() const;
    // Null until it was first shown.
    CGraphicsGrabberDlg* GetGraphicsGrabber() const { return m_graphicsGrabber; }
    void BindGraphicsGrabber(doc_CommandController* controller, clp_DataTransfer* transfer);
    void RefreshGraphicsGrabber();
    void EnableGraphicsGrabber(bool enable);

    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    app_BasicMainFrame* GetMainFrame() const { return m_mainFrame; }
    // Called by the main frame as it goes, so that no idle update reaches it afterwards.
    void ForgetMainFrame(const app_BasicMainFrame* frame);
    // The document of the active project window, or null.
    app_BasicDocument* GetActiveDocument() const;
    std::vector<app_BasicDocument*> GetDocuments() const;

    bool m_openCopy = false;
    // The project named on the command line while it opens: why it fails goes to standard
    // error too, for whoever started the program from a shell.
    typ_String m_commandLineFile;
    bool m_firstDocument = true;
    std::int32_t m_untitledCounter = 1;
    typ_GUID m_universe;

    void SetUniverse(const typ_GUID& universe);
    app_RecentFileList& GetRecentFiles() { return m_recentFiles; }
    // Lists the file first in the recent-file list and stores the list.
    void AddRecentFile(const typ_String& path);

    // --- the window layer ---
    bool OnInit() override;
    int OnExit() override;
    int OnRun() override;
    int FilterEvent(wxEvent& event) override;
    // The exit code of a scripted run that failed; kept until OnRun returns.
    void SetExitCode(int code) { m_exitCode = code; }

    // File/New and File/Open. NewProject answers whether a project window came of it.
    bool NewProject();
    void OnFileOpen();
    // Opens a project file into a new window (or answers the window it is open in already).
    app_BasicDocument* OpenProject(const typ_String& path);
    void Exit();

    // The splash screen, shown without taking the activation; null when it cannot be made.
    QN_SplashDialog* ShowSplash();
    void CloseSplash();
    QN_SplashDialog* GetSplash() const { return m_splash; }
    // With a splash on the screen: false, after closing it and showing message 292, when the
    // display is too small or has too few colours.
    bool CheckDisplay();
    // The About box, modal over the main window.
    void ShowAbout();
    // The look of the Select Project dialog: the product's, made on first use and kept for the
    // run. Callers ask each time rather than keep it.
    const uis_CustomSettings& GetCustomSettings();
    // Hands a request for the tutorial to the help entry; false when help is not shown.
    bool ShowTutorialHelp(std::uint32_t command, std::uint32_t context);

    // Spawn to first painted main window, written to standard error once.
    void ReportFirstPaint();

protected:
    ui_CommandTarget m_commands;

private:
    bool InitInstance();
    void InstallHooks();
    void ReceiveInstanceArguments();
    void OnIdleUpdate(wxIdleEvent& event);

    std::unique_ptr<os_SingleInstance> m_instance;
    wxTimer m_instanceTimer;           // looks for the files later programs hand over
    bool m_objectsInitialized = false; // the object layer, for the address book engine's check
    std::unique_ptr<wxDocManager> m_docManager;
    app_BasicMainFrame* m_mainFrame = nullptr; // owned by the window system
    QN_SplashDialog* m_splash = nullptr;       // a top-level window; CloseSplash destroys it
    std::unique_ptr<app_ScriptRunner> m_script;
    app_CommandLine m_commandLine;
    app_TempFiles m_tempFiles;
    app_RecentFileList m_recentFiles{0};
    std::optional<std::filesystem::path> m_programFolder;
    std::optional<std::filesystem::path> m_dataFolder;
    std::optional<std::filesystem::path> m_documentsFolder;
    std::optional<std::filesystem::path> m_picturesFolder;
    mutable std::unique_ptr<app_ExtensionList> m_projectExtensions;
    mutable std::unique_ptr<app_ExtensionList> m_copyOnlyExtensions;
    std::unique_ptr<uis_CustomSettings> m_customSettings;
    int m_exitCode = 0;
    bool m_firstPaintReported = false;
    std::unique_ptr<cui_ObjectPropertyDlg> m_effects; // made on first use, destroyed at exit
    wxWindow* m_effectsWindow = nullptr;   // its top-level window; hidden when closed
    // The same; it destroys itself when the desktop's session ends.
    wxWeakRef<CGraphicsGrabberDlg> m_graphicsGrabber;
};

// The running application; null when the window layer's application is another.
app_BasicApplication* app_GetApplication();

// One level of the application's wait cursor (the window layer's own without the application).
void app_BeginWaitCursor();
void app_EndWaitCursor();

// Shows a floating window, active and with the focus on its first control that takes it, or
// hides it; nothing happens when it is already as asked.
void app_ShowHideFloatingWindow(wxWindow& window, bool hide);
