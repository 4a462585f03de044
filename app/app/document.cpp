/*
 * Keeps one project behind its window: makes it from a layout, a file or a blank page, then saves,
 * reverts, mails or prints it. An open runs from LoadProject through LoadModel to ProbeProject,
 * and ReplaceModel then puts the loaded model into m_model. m_current is the model being shown and
 * observed, and its notifications drive the modified flag and the title mark. A report copy lives
 * beside the project with its own model, print settings and temporary file. m_filter creates,
 * opens and closes models, and this document stops observing a model before dropping it.
 */
#include "app/app/document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/frames.h"
#include "app/app/previewview.h"
#include "app/app/view.h"
#include "app/uis/selectproject.h"

#include "browsers/cui/calendartype.h"
#include "browsers/cui/importgraphicdlg.h"
#include "browsers/cui/saveasdlg.h"

#include "document/doc/document.h"
#include "document/flt/nativeserver.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/layout.h"
#include "repository/rep/repository.h"

#include "platform/mail/mail.h"
#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/flt/structuredstorage.h"
#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Root ids of the projects the filter writes today.
const typ_GUID kCurrentRoot("11111111-1111-1111-1111-000000000006");
const typ_GUID kCurrentRoot2("11111111-1111-1111-1111-000000000002");
// The layout File/New opens while the start-up document names none (string 28034).

constexpr std::uint32_t kMsgReadOnly = 105;
constexpr std::uint32_t kMsgAlreadyOpen = 104;
constexpr std::uint32_t kMsgCannotSave = 320;
constexpr std::uint32_t kMsgCannotOpen = 321;
// IsGraphicFile loads the strings from the first to the last of these ids, both included, which
// makes 30 possible patterns.
constexpr std::uint32_t kFirstGraphicPattern = 7970;
constexpr std::uint32_t kLastGraphicPattern = 7999;
constexpr int kDialogOk = 1;
constexpr const char* kCalendarTemplate = "83f911f1-4786-11d2-a9e0-00104b369074";
constexpr std::uint32_t kMsgOldKind = 157;
constexpr std::uint32_t kMsgInvalidLayout = 5195;
constexpr std::uint32_t kMsgNoMail = 370;
constexpr std::uint32_t kMsgNoSwatches = 319;
constexpr std::uint32_t kPrintCommand = 57607;
// The kind of action asked before handing a file to the mail program.
constexpr std::int32_t kMailAction = 2;
constexpr std::uint32_t kProjectMailName = 364;
constexpr std::uint32_t kProjectMailSubject = 368;
constexpr std::uint32_t kGreetingMailName = 365;
constexpr std::uint32_t kGreetingMailSubject = 369;
constexpr std::uint32_t kGreetingExtension = 3902;
constexpr std::uint32_t kMsgNoGreeting = 363;
constexpr std::uint32_t kBlankLayoutId = 28034;
constexpr std::uint32_t kUntitled = 5175;
// The neutral names are looked for in a document's layers, and the local names replace them;
// app_LocalizeLayerNames pairs default with default and layer with layer.
constexpr std::uint32_t kNeutralDefault = 3905;
constexpr std::uint32_t kNeutralLayer = 3906;
constexpr std::uint32_t kLocalDefault = 61448;
constexpr std::uint32_t kLocalLayer = 61449;

// The installed test lives in a function-local static, so it is built on first use. While it is
// empty, app_IsWritable asks the file system.
app_WritableTest& WritableTest() {
    static app_WritableTest test;
    return test;
}

// Shows the message (UTF-8); while a project named on the command line opens, also on
// standard error.
void Show(const std::string& text, ui_MessageBoxIcon icon = ui_MessageBoxIcon::None) {
    if (auto* app = app_GetApplication(); app && !app->m_commandLineFile.empty())
        std::fprintf(stderr, "%s: %s\n", app->m_commandLineFile.c_str(), text.c_str());
    ui_MessageBox(text, ui_MessageBoxButtons::Ok, icon);
}

// With a nonzero kind and a running application the text is formatted with that product string;
// otherwise the plain string of the id is shown. String table text is code page 1252, while Show
// takes UTF-8, hence the conversion.
void Tell(std::uint32_t id, std::int32_t kind = 0,
          ui_MessageBoxIcon icon = ui_MessageBoxIcon::None) {
    auto* app = app_GetApplication();
    const typ_String text =
        kind && app ? app->FormatMessage(id, kind) : app_BasicApplication::LoadString(id);
    Show(os_Cp1252ToUtf8(text), icon);
}

// Collects the proxies before the caller touches them, so that a caller can count or edit the
// children without a list iterator still being open. A parent that does not resolve gives an empty
// vector.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    if (const auto object = prs_Resolve(parent))
        for (auto list = object->GetChildren(); !list.IsDone(); list.Next())
            children.push_back(list.GetCurrent());
    return children;
}

// Canonical form of a path for telling whether two names are one file.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    // The weak form also accepts a path whose last parts do not exist yet, as a Save As target
    // may. If resolving fails, only the text is normalised: "/a/b/../c.qn" becomes "/a/c.qn", and
    // links are not followed.
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

// A file that is no project but carries the extension of one of the graphic file patterns.
bool IsGraphicFile(const typ_String& path) {
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::error_code error;
    const std::filesystem::path file(path);
    const std::string extension = lower(file.extension().string());
    // A size below 2 means no extension or a lone dot. The project extension is excluded so that a
    // project that failed to open is never taken for a picture.
    if (!std::filesystem::exists(file, error) || extension.size() < 2 || extension == ".qn")
        return false;
    for (std::uint32_t id = kFirstGraphicPattern; id <= kLastGraphicPattern; ++id) {
        const typ_String pattern = app_BasicApplication::LoadString(id);
        // Only the part from the last dot counts: a pattern "*.jpg" yields ".jpg", which matches
        // "Photo.JPG" because both sides are lowered. Ids without a string have no dot and are
        // passed over.
        const std::size_t dot = pattern.rfind('.');
        if (dot != typ_String::npos && lower(pattern.substr(dot)) == extension)
            return true;
    }
    return false;
}

// The graphic goes to the active project view, or to the import dialog's filing without one.
void SendGraphicFile(const typ_String& path, const wxDocument& opening) {
    auto* app = app_GetApplication();
    if (!app)
        return;
    if (auto* frame = app->GetMainFrame()) {
        // The window made for the discarded document goes before the frame's next idle time,
        // which would otherwise give the project window left active its own menu bar again.
        frame->m_justInserted = false;
        frame->Show();
        frame->Raise();
    }
    auto* view = dynamic_cast<app_BasicView*>(app->GetRouter().GetTarget(ui_Route::View));
    // The routed view may belong to the very document whose opening failed. That document is
    // discarded, so the picture must not go into it, and the import dialog takes over.
    if (view && view->GetDocument() != &opening) {
        view->OpenGraphicFile(path);
        return;
    }
    cui_ImportGraphicDlg(cui_ImportGraphicDlg::kImportToGrabber, path).DoModal();
}

} // namespace

// Hands back the previous test so that the caller can put it back later; an empty one brings back
// the file system check.
app_WritableTest app_SetWritableTest(app_WritableTest test) {
    return std::exchange(WritableTest(), std::move(test));
}

// A file that does not exist is not writable by this check, since access fails for it. FileSave
// and SaveAs therefore test for existence first, or new names would be refused as read-only.
bool app_IsWritable(const std::filesystem::path& path) {
    if (WritableTest())
        return WritableTest()(path);
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// Calling this twice with the same flag changes nothing more: "Plan" becomes "Plan *" and stays
// so, and clearing the flag cuts the last two characters to give "Plan" again. The length test
// covers a title that is just "*", which becomes empty.
wxString app_MarkTitle(const wxString& title, bool dirty) {
    const bool marked = title.EndsWith("*");
    if (dirty && !marked)
        return title + " *";
    if (!dirty && marked)
        return title.Left(title.length() >= 2 ? title.length() - 2 : 0);
    return title;
}

// Walks root, holder, canvas, face and layer, and renames layers that still carry a neutral name
// from the string table. Names the user chose stay as they are, unless they begin with the neutral
// layer prefix.
void app_LocalizeLayerNames(doc_DocDocument& model) {
    const typ_String neutralDefault = app_BasicApplication::LoadString(kNeutralDefault);
    const typ_String neutralLayer = app_BasicApplication::LoadString(kNeutralLayer);
    const typ_String localDefault = app_BasicApplication::LoadString(kLocalDefault);
    const typ_String localLayer = app_BasicApplication::LoadString(kLocalLayer);
    auto rename = [&](const prs_ObjectProxy& layer) {
        typ_String name;
        if (!xtp_GetStringProperty(layer, pk_name, name))
            return;
        typ_String renamed;
        if (!neutralDefault.empty() && name == neutralDefault)
            renamed = localDefault;
        else if (!neutralLayer.empty() && name.starts_with(neutralLayer))
            renamed = localLayer + name.substr(neutralLayer.size());
        // An empty name means that no rule matched or that the local string is missing. Skipping
        // equal names keeps the model from being marked dirty without a change.
        if (renamed.empty() || renamed == name)
            return;
        model.BeginEditObject(layer);
        prs_SetStringByProxy(layer, pk_name, renamed);
        model.DirtyObject(layer);
    };
    for (const auto& holder : Children(model.GetRootObject())) {
        std::int32_t subtype = 0;
        if (!prs_GetLongByProxy(holder, pk_subtype, subtype) || (subtype != 100 && subtype != 101))
            continue;
        for (const auto& canvas : Children(holder))
            for (const auto& face : Children(canvas))
                for (const auto& layer : Children(face))
                    rename(layer);
    }
}

// --- the document ---

app_BasicDocument::app_BasicDocument()
    : m_filter(guid_QN6Filter, aim_addin::Instance().FindFactory(guid_FilterBroker.GetString())),
      m_controller(std::make_unique<doc_CommandController>()) {
    // The save command goes to FileSave, so it passes the read-only check there and falls back to
    // Save As for a project without a file.
    OnCommand(57603, [this] { FileSave(); });
    AddToolCommands();
    if (auto* app = app_GetApplication())
        rep_SetResourceFileFolder(app->GetDataFolder().string());
}

// The preview and the report copy go first, while the project model still exists. Detaching comes
// before the filter closes the model, so that its end sends no event to a half-destroyed document.
app_BasicDocument::~app_BasicDocument() {
    ReleasePrintPreview();
    ReleaseReport(true);
    if (m_current)
        m_current->Detach(this);
    m_current = nullptr;
    if (m_model)
        if (auto* filter = m_filter.GetObject())
            filter->Close(m_model.get());
}

// Pages are counted as the direct children of the settings object, which is where MakeBlankProject
// puts its first sheet. Without a model the count is 0.
std::int32_t app_BasicDocument::GetPageCount() const {
    if (!m_current)
        return 0;
    return static_cast<std::int32_t>(Children(m_current->GetSettingsObject()).size());
}

// Observation moves to the new model while m_model still holds the old one, hence the false. After
// the swap the parameter owns the old model: the filter closes it, and it is freed when the
// function returns.
void app_BasicDocument::ReplaceModel(flt_DocumentSlot model) {
    SetDocument(model.get(), false);
    std::swap(m_model, model);
    if (model)
        if (auto* filter = m_filter.GetObject())
            filter->Close(model.get());
}

void app_BasicDocument::SetDocument(doc_DocDocument* document, bool destroyPrevious) {
    if (m_current)
        m_current->Detach(this);
    // The old model is freed only when this document owns it, is showing it, and is not about to
    // show it again. The detach above comes first, so its destruction does not call back into
    // Update.
    if (destroyPrevious && m_model && m_model.get() == m_current && m_current != document)
        m_model.reset();
    m_current = document;
    m_printSettings.SetDocument(document);
    if (document)
        document->Attach(this);
}

// The title becomes the bare file name: "/home/u/Plan.qn" gives "Plan.qn", without the modified
// mark. Callers that need the mark run UpdateModifiedMark(true) afterwards.
void app_BasicDocument::SetPathName(const typ_String& path, bool addToRecentFiles) {
    SetFilename(wxString::FromUTF8(path), true);
    SetTitle(wxFileName(wxString::FromUTF8(path)).GetFullName());
    // A file joins the recent files only once it was written (a save may set the name before
    // it fails).
    std::error_code error;
    if (addToRecentFiles && std::filesystem::is_regular_file(std::filesystem::path(path), error))
        if (auto* app = app_GetApplication())
            app->AddRecentFile(path);
}

void app_BasicDocument::ClearPathName() {
    SetFilename(wxString(), true);
    SetTitle(wxString());
}

void app_BasicDocument::SetSecondName(const typ_String& text) {
    m_templatePath = text;
}

void app_BasicDocument::SetModifiedFlag(bool modified) {
    Modify(modified);
}

// --- the report copy ---

doc_DocDocument* app_BasicDocument::GetReportDocument() {
    // Opens the copy again on demand. SaveReport closes the model but keeps its path, so the next
    // call loads it from the file, writable. Null when there is no copy or it cannot be loaded.
    if (!m_report && !m_reportPath.empty()) {
        bool proceed = true;
        m_report = LoadModel(m_reportPath.string(), proceed, true);
    }
    return m_report.get();
}

// With false only the model is closed, and path, active flag and kind stay for a later reopening.
// With true the file is deleted too and the report state is back to none.
void app_BasicDocument::ReleaseReport(bool deleteFile) {
    if (m_report) {
        // The settings point at the report model, so they must let go before it is closed and
        // freed.
        m_reportSettings.SetDocument(nullptr);
        if (auto* filter = m_filter.GetObject())
            filter->Close(m_report.get());
        m_report.reset();
    }
    if (!deleteFile)
        return;
    if (!m_reportPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_reportPath, ignored);
        m_reportPath.clear();
    }
    m_reportActive = false;
    m_reportKind = 0;
}

// Takes over the model and gives up the previous report copy even if making the new one fails. The
// content goes into a document made from creationTemplate, is saved to a file of its own, and is
// then opened again from there.
bool app_BasicDocument::SetReportDocument(std::unique_ptr<doc_DocDocument> model,
                                          const typ_GUID& creationTemplate) {
    ReleaseReport(true);
    auto* filter = m_filter.GetObject();
    auto* app = app_GetApplication();
    if (!model || !filter)
        return false;
    // The copy is this document's own file in the data folder, so two projects never share one
    // and no file of the user's is overwritten.
    auto copy = filter->Create(creationTemplate);
    const bool copied = copy && copy->AssignFrom(*model);
    // The source is closed before returning because it may rest on a file the caller deletes next,
    // as PrintColorSwatches does.
    filter->Close(model.get());
    model.reset();
    if (copied && app)
        m_reportPath = app->MakeTempFileName();
    const bool saved =
        copied && !m_reportPath.empty() && filter->Save(m_reportPath.string(), *copy);
    if (copy)
        filter->Close(copy.get());
    copy.reset();
    // GetReportDocument reads the saved file back, so the report counts as made only if its file
    // can be opened. On failure ReleaseReport(true) removes whatever was written.
    if (!saved || !GetReportDocument()) {
        dia_DiagnosticLogger::Instance().Log("The report copy could not be made", 2);
        ReleaseReport(true);
        return false;
    }
    m_reportSettings.SetDocument(m_report.get());
    m_reportSettings.Load();
    m_reportActive = true;
    return true;
}

void app_BasicDocument::SaveReport() {
    if (!m_report)
        return;
    m_reportSettings.SetDocument(m_report.get());
    m_reportSettings.Save();
    if (auto* filter = m_filter.GetObject())
        if (!filter->Save(m_reportPath.string(), *m_report))
            dia_DiagnosticLogger::Instance().Log("The report copy could not be saved", 2);
    m_reportActive = true;
    // The model is closed but the file, the active flag and the kind are kept, so
    // GetReportDocument can load the saved state again.
    ReleaseReport(false);
}

void app_BasicDocument::PrintReport(std::unique_ptr<doc_DocDocument> model,
                                    const typ_GUID& creationTemplate, std::int32_t kind) {
    if (!model)
        return;
    const ui_WaitCursor busy;
    // Without its copy the report is not printed: File/Print would print the project instead.
    if (!SetReportDocument(std::move(model), creationTemplate))
        return;
    // The kind is set only now, because SetReportDocument begins by releasing the old report,
    // which resets the kind to 0.
    m_reportKind = kind;
    if (auto* app = app_GetApplication())
        app->GetRouter().Send(kPrintCommand);
}

typ_GUID app_BasicDocument::GetColorSwatchLayoutId() const {
    return typ_GUID("b129384b-54df-11d3-ba5b-00104bc9b67e");
}

// Prepares the swatch layout as the report copy and answers whether that worked. Unlike
// PrintReport it sends no print command. Message 319 appears when the layout could not be loaded;
// a failure to copy it is only logged.
bool app_BasicDocument::PrintColorSwatches() {
    auto* app = app_GetApplication();
    auto* filter = m_filter.GetObject();
    std::filesystem::path temporary;
    std::unique_ptr<doc_DocDocument> swatches;
    if (app && filter && rep_Repository::Get()) {
        temporary = app->MakeTempFileName();
        if (!temporary.empty())
            swatches =
                rep_LoadLayoutDocument(GetColorSwatchLayoutId(), temporary.string(), *filter, 1);
    }
    bool made = false;
    if (swatches)
        made = SetReportDocument(std::move(swatches), guid_LinkedGraphicsTemplate);
    else
        Tell(kMsgNoSwatches);
    // The layout was extracted into the temporary file; the report copy is a file of its own.
    if (!temporary.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return made;
}

// Events from a model other than the current one are ignored. A null event, as sent by
// Notify(nullptr), is no destruction and so just refreshes the modified mark.
void app_BasicDocument::Update(typ_Subject* source, typ_AbstractEvent* event) {
    if (source != m_current)
        return;
    if (dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event)) {
        // The model is going away by itself, so the pointer is dropped at once; methods that test
        // m_current then see that there is no project.
        m_current->Detach(this);
        m_current = nullptr;
        return;
    }
    UpdateModifiedMark(false);
}

// The broker server's dirty state is the source, and the window layer's flag and the title are
// copies of it. Without force nothing is done while the flag already agrees, which spares a title
// update on each notification. Force is needed after the title was replaced, since the flag may be
// right while the mark is missing.
void app_BasicDocument::UpdateModifiedMark(bool force) {
    if (!m_current || !m_current->GetBrokerServer())
        return;
    const bool dirty = m_current->GetBrokerServer()->IsDirty();
    if (!force && dirty == IsModified())
        return;
    Modify(dirty);
    SetTitle(app_MarkTitle(GetTitle(), dirty));
}

// Title changes go through here so that the project windows and the main window follow at once.
void app_BasicDocument::SetTitle(const wxString& title) {
    wxDocument::SetTitle(title);
    RefreshViewTitles();
}

void app_BasicDocument::RefreshViewTitles() {
    for (auto* view : GetViewsVector())
        if (auto* frame = wxDynamicCast(view->GetFrame(), wxTopLevelWindow))
            frame->SetTitle(GetTitle());
    if (auto* app = app_GetApplication())
        if (auto* main = app->GetMainFrame())
            main->UpdateTitle();
}

void app_BasicDocument::SetUntitledTitle(bool reuseNumber) {
    auto* app = app_GetApplication();
    std::int32_t number = 1;
    if (app) {
        // The counter holds the next free number. Starting at 1, the first new project takes 1 and
        // leaves 2; a reuse then computes 2 - 1 and gives the same title again.
        number = reuseNumber ? app->m_untitledCounter - 1 : app->m_untitledCounter++;
    }
    SetTitle(wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kUntitled))) +
             wxString::Format("%d", static_cast<int>(number)));
    // The fresh title carries no mark, so a project that keeps its number gets the mark set again
    // from its dirty state.
    if (reuseNumber && m_current)
        UpdateModifiedMark(true);
}

// --- new and open ---

bool app_BasicDocument::OnNewDocument() {
    const dia_DiagnosticContext context("app_BasicDocument::OnNewDocument()", 5);
    // The start-up document is tried first and can succeed only for the first document of the run;
    // after that File/New leads to the Select Project step. Layer names are localised whichever
    // way the project came.
    bool opened = OpenStartupDocument();
    if (!opened)
        opened = OpenFromSelectProject();
    if (opened && m_current)
        app_LocalizeLayerNames(*m_current);
    return opened;
}

// Supplies no dialog here, which OpenFromSelectProject treats like a cancelled choice.
std::unique_ptr<uis_Main> app_BasicDocument::CreateSelectProjectDialog() {
    return nullptr;
}

namespace {

// Whether any layout catalogue is installed: without one the Select Project dialog has nothing
// to offer.
bool HasLayoutContent() {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        return false;
    const auto universes = repository->ExecuteQuery("LevelOneLayoutCategories", nullptr);
    return universes && universes->Count() > 0;
}

} // namespace

bool app_BasicDocument::OpenFromSelectProject() {
    // Without installed layouts a new project is still made: the blank page.
    if (!HasLayoutContent())
        return OpenLayout(app_BasicApplication::LoadString(kBlankLayoutId));
    std::unique_ptr<uis_Main> dialog = CreateSelectProjectDialog();
    if (!dialog)
        return false;
    if (auto* app = app_GetApplication())
        dialog->SetExtensionList(&app->GetProjectExtensions());
    if (dialog->DoModal() != uis_kIdOk)
        return false;
    // The dialog answers with either a file or a layout. A file opens as a project, possibly as a
    // copy; an empty path means nothing was chosen.
    if (!dialog->IsLayoutResult()) {
        bool openCopy = false;
        const typ_String path = dialog->GetFileResult(openCopy);
        return !path.empty() && OpenProjectFile(path, openCopy, false);
    }
    rep_IndexObject* layout = dialog->TakeLayoutResult();
    if (!layout || !OpenLayout(layout->GetID().GetString()))
        return false;
    if (dialog->HasUniverse() && !SetModelUniverse(dialog->GetUniverse())) {
        // The layout is already the current model at this point. Setting null with true detaches
        // and frees it, so a failed File/New leaves no half-prepared project behind.
        SetDocument(nullptr, true);
        return false;
    }
    return true;
}

// Stores the universe as text in the settings object. False means there is no model, no settings
// broker or no way to write the value, and the caller then gives up the new project.
bool app_BasicDocument::SetModelUniverse(const typ_GUID& universe) {
    if (!m_current)
        return false;
    const prs_ObjectProxy settings = m_current->GetSettingsObject();
    if (!settings.GetBroker())
        return false;
    try {
        return prs_SetStringByProxy(settings, pk_universe, universe.GetString());
    } catch (const exc_Exception&) {
        return false; // a settings object that cannot be read has no place for it
    }
}

bool app_BasicDocument::OpenStartupDocument() {
    auto* app = app_GetApplication();
    if (!app || !app->m_firstDocument)
        return false;
    // Cleared before anything below can fail or return, so the start-up document is tried once per
    // run and later File/New commands skip it.
    app->m_firstDocument = false;
    if (uip_OptionsProfile::GetDisplaySelectProjectDlg(true))
        return false;
    const typ_String start = uip_OptionsProfile::GetDefaultStartDoc();
    if (start.empty())
        return false;
    // A leading star marks a layout id rather than a path: "*<id>" opens the layout with the star
    // cut off, and other text is opened as a project file.
    if (start.front() == '*')
        return OpenLayout(start.substr(1));
    return OpenProjectFile(start, false, false);
}

bool app_BasicDocument::OpenLayout(const typ_String& layoutId) {
    const ui_WaitCursor busy;
    auto* app = app_GetApplication();
    auto* filter = m_filter.GetObject();
    if (!filter)
        return false;
    flt_DocumentSlot model;
    if (app && rep_Repository::Get()) {
        // The layout is extracted into a temporary project file; the new project is an untitled
        // copy of it, and the file goes again.
        const auto temporary = app->MakeTempFileName();
        if (!temporary.empty()) {
            if (auto loaded =
                    rep_LoadLayoutDocument(typ_GUID(layoutId), temporary.string(), *filter, 1)) {
                // The content is copied into a default document, so the project does not depend on
                // the temporary file. The loaded layout is closed before that file is removed.
                auto fresh = filter->CreateDefault();
                if (fresh && fresh->AssignFrom(*loaded))
                    model = std::move(fresh);
                filter->Close(loaded.get());
            }
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            if (model)
                m_templatePath = temporary.string();
        }
    }
    if (!model) {
        // Without installed content the program still starts a project: a blank page.
        dia_DiagnosticLogger::Instance().Log(
            "The layout " + layoutId + " is not installed; a blank page is used", 3);
        model = MakeBlankProject();
    }
    if (!model) {
        Tell(kMsgInvalidLayout);
        return false;
    }
    ReplaceModel(std::move(model));
    // An untitled copy has no file that could be write-protected, so a read-only state left from
    // an earlier project must not remain.
    m_readOnly = false;
    SetUntitledTitle(false);
    // Notifying comes after the model is in place and titled, so observers see the finished
    // project. The print settings are then read from that same model.
    m_current->Notify(nullptr);
    m_printSettings.Load();
    return true;
}

// Builds the smallest usable project in code, without installed content: one face per canvas,
// single-sided, with a canvas range from 1 to 999. An exception is logged and gives null, upon
// which OpenLayout shows its message.
std::unique_ptr<doc_DocDocument> app_BasicDocument::MakeBlankProject() {
    auto* filter = m_filter.GetObject();
    if (!filter)
        return nullptr;
    try {
        auto document = filter->Create(guid_EmbeddedGraphicsTemplate);
        auto& doc = *document;
        // The template is set before the root's children are made, and the settings object fetched
        // below is one of those children.
        doc.SetTemplate(
            tpl_TemplateProxy(guid_SimpleDocType,
                              aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
        tpl_CreateRootChildren(doc);
        const auto settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
        prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
        prs_SetShortByProxy(settings, pk_numfaceacross, 1);
        prs_SetShortByProxy(settings, pk_numfacedown, 1);
        prs_SetShortByProxy(settings, pk_numpercanvas, 1);
        prs_SetShortByProxy(settings, pk_mincanvas, 1);
        prs_SetShortByProxy(settings, pk_maxcanvas, 999);
        prs_SetBoolByProxy(settings, pk_isdoublesided, false);
        // A letter-sized page in the model's own units (10,000 per inch, as its print size and
        // margins are), as prototype and as the first sheet.
        const auto shape = [&](const prs_ObjectProxy& parent) {
            prs_ObjectProxy face;
            prs_ObjectProxy layer;
            const auto canvas = tpl_Templates::AddCanvas(doc, parent, &face, &layer);
            for (const auto& object : {canvas, face}) {
                // At 10,000 units per inch, 85000 by 110000 is 8.5 by 11 inches. Canvas and face
                // get the same size.
                prs_SetLongByProxy(object, pk_width, 85000);
                prs_SetLongByProxy(object, pk_height, 110000);
            }
            prs_SetLongByProxy(face, pk_travid, 1);
        };
        shape(tpl_GetRootChild(doc, tpl_RootChildKind::PrototypeHolder));
        shape(settings);
        return document;
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("A blank project could not be made: ") + error.what(), 2);
        return nullptr;
    }
}

bool app_BasicDocument::OpenProjectFile(const typ_String& path, bool openAsCopy, bool temporary) {
    // LoadProject takes no copy argument and reads this flag instead, so it must be set before the
    // load, including to false when an earlier open had asked for a copy.
    if (auto* app = app_GetApplication())
        app->m_openCopy = openAsCopy;
    bool proceed = true;
    m_openFailure.clear();
    m_openCancelled = false;
    if (!LoadProject(path, proceed)) {
        if (m_openCancelled)
            return false;
        if (temporary)
            Tell(kMsgInvalidLayout);
        else
            TellOpenFailure();
        return false;
    }
    // Once loaded, the temporary file is deleted, and only its path is remembered as the template
    // path.
    if (temporary) {
        m_templatePath = path;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return proceed;
}

// The two answers are read together. A missing file or foreign extension gives false with proceed
// false; an unreadable header gives false with proceed true; a cancelled date dialog gives true
// with proceed false. Only true with proceed true lets LoadModel go on.
bool app_BasicDocument::ProbeProject(const typ_String& path, bool& proceed, tpl_Data& dates) {
    proceed = false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    auto* app = app_GetApplication();
    const auto dot = path.rfind('.');
    // The extension keeps its dot, so "/a/Plan.qn" is looked up as ".qn". A path without a dot is
    // refused; without a running application the list is not consulted.
    const typ_String extension = dot == typ_String::npos ? typ_String() : path.substr(dot);
    if (extension.empty() || (app && !app->GetProjectExtensions().Contains(extension)))
        return false;
    proceed = true;
    auto* filter = m_filter.GetObject();
    flt_DocInfo info;
    if (!filter || !filter->GetDocInfo(path, info))
        return false;
    // A calendar whose header asks for its dates opens with the dates the user picks; Cancel
    // abandons the open without a message.
    if (typ_GUID(info.templateId) == typ_GUID(kCalendarTemplate) && info.templateData != 0) {
        cui_CalendarType dialog(info.templateData, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        if (dialog.DoModal() == kDialogOk) {
            dates.SetDates(dialog.GetFirstDate(), dialog.GetLastDate());
        } else {
            proceed = false;
            m_openCancelled = true;
        }
    }
    return true;
}

// Opens a file without making it the current project, so the report copy can use it as well.
// Exceptions are logged and become null. The proceed flag may still be true then, so callers have
// to check the returned model too.
std::unique_ptr<doc_DocDocument> app_BasicDocument::LoadModel(const typ_String& path, bool& proceed,
                                                              bool writable) {
    try {
        tpl_Data dates;
        if (!ProbeProject(path, proceed, dates) || !proceed)
            return nullptr;
        auto* filter = m_filter.GetObject();
        auto model = filter ? filter->Open(path, writable ? 1 : 0, dates.IsSet() ? &dates : nullptr,
                                           false)
                            : nullptr;
        // The file is probed only after a writable open failed, to learn whether another holder is
        // the cause. That text goes to m_openFailure, and TellOpenFailure prefers it to the
        // general message.
        if (!model && writable) {
            // Another program (or another start of this one) may have the file open: the
            // sharing refusal then says so instead of the general message.
            const auto probe = storage_File::Open(path, storage_Access::ReadWrite);
            if (probe.status == storage_Status::ShareViolation ||
                probe.status == storage_Status::LockViolation)
                m_openFailure = flt_StatusText(probe.status);
        }
        return model;
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("Opening a project failed: ") + error.what(), 2);
        return nullptr;
    }
}

bool app_BasicDocument::LoadProject(const typ_String& path, bool& proceed) {
    auto* app = app_GetApplication();
    const bool copy = app && app->m_openCopy;
    // A source opened for copying is never opened for writing, even when it could be. A file that
    // may not be written is opened for reading only, and FileSave then refuses to overwrite it.
    m_readOnly = copy || !app_IsWritable(path);
    auto loaded = LoadModel(path, proceed, !m_readOnly);
    if (loaded && proceed) {
        auto* filter = m_filter.GetObject();
        if (copy && filter) {
            auto fresh = filter->CreateDefault();
            if (!fresh || !fresh->AssignFrom(*loaded))
                return false;
            // The source is closed once its content is copied, so the original file is no longer
            // held while the user works on the copy.
            filter->Close(loaded.get());
            loaded.reset();
            ReplaceModel(std::move(fresh));
            m_readOnly = false;
            // The copy belongs to no file: saving it asks for a name.
            SetFilename(wxString(), false);
            SetUntitledTitle(false);
        } else {
            ReplaceModel(std::move(loaded));
            // An ordinary open keeps the file's name and title and puts the file into the recent
            // list.
            SetPathName(path, true);
        }
    }
    const bool result = m_current != nullptr && proceed;
    if (result) {
        m_current->Notify(nullptr);
        m_printSettings.Load();
    }
    return result;
}

bool app_BasicDocument::OnOpenDocument(const wxString& path) {
    const dia_DiagnosticContext context("app_BasicDocument::OnOpenDocument(LPCTSTR szPathName)", 5);
    bool proceed = true;
    const typ_String native = path.utf8_string();
    // Cleared before each open so that the reason or the cancellation of an earlier attempt does
    // not decide what is shown for this one.
    m_openFailure.clear();
    m_openCancelled = false;
    if (LoadProject(native, proceed)) {
        // The window frames are shown only after the project loaded, so a failed open shows none
        // of them.
        if (proceed)
            for (auto* view : GetViews())
                if (auto* frame = static_cast<wxView*>(view)->GetFrame())
                    frame->Show(true);
        return proceed;
    }
    if (m_openCancelled)
        return false;
    // A picture opened as a project is inserted instead; no project window opens.
    if (IsGraphicFile(native)) {
        SendGraphicFile(native, *this);
        return false;
    }
    TellOpenFailure();
    return false;
}

void app_BasicDocument::TellOpenFailure() {
    if (m_openFailure.empty())
        Tell(kMsgCannotOpen, 2);
    else
        Show(m_openFailure);
}

// --- save ---

bool app_BasicDocument::FileSave() {
    // A project whose file exists is saved in place unless it is read-only. One without a name, or
    // whose file has vanished, goes to Save As. The result tells OnSaveModified whether closing
    // may go on.
    m_templatePath.clear();
    const std::filesystem::path path = GetFilename().utf8_string();
    std::error_code error;
    if (!path.empty() && std::filesystem::exists(path, error)) {
        if (m_readOnly || !app_IsWritable(path)) {
            Tell(kMsgReadOnly);
            return false;
        }
        return OnSaveDocument(GetFilename());
    }
    return SaveAsDialog();
}

bool app_BasicDocument::OnSaveDocument(const wxString& path) {
    if (!m_current)
        return false;
    const typ_GUID root = m_current->GetRootObject().GetGUID();
    // Projects with another root id are not written back in place: the user is told, and the
    // project goes to a file chosen in Save As.
    if (root != kCurrentRoot && root != kCurrentRoot2) {
        Tell(kMsgOldKind);
        return SaveAsDialog();
    }
    bool proceed = true;
    // False means the question already settled the save, and proceed then holds the result: that
    // of Save As, or false after Cancel.
    if (!ConfirmChangedFile(path, proceed))
        return proceed;
    bool saved = false;
    bool userDocument = false;
    prs_GetBoolByProxy(m_current->GetRootObject(), pk_userdocument, userDocument);
    // A project flagged as user document that is also this document's own model is saved in place;
    // others are written with SaveDocumentAs to the same path.
    if (userDocument && m_model.get() == m_current)
        saved = m_controller->SaveDocument(*m_current, m_filter, path.utf8_string(), "", "");
    else
        saved = m_controller->SaveDocumentAs(*this, m_model, m_filter, path.utf8_string(), true);
    // The controller was handed this document and its model slot, so m_current is tested again
    // before it is used.
    if (m_current)
        m_current->Notify(nullptr);
    if (!saved) {
        Tell(kMsgCannotSave);
        return false;
    }
    UpdateModifiedMark(true);
    return true;
}

// True means go on and save to the path. False means the save is over and saved carries its
// outcome. The question arises only if the storage reports a change and the target is that same
// file, so saving elsewhere asks nothing.
bool app_BasicDocument::ConfirmChangedFile(const wxString& path, bool& saved) {
    auto* server =
        m_current ? dynamic_cast<flt_QN6DocBrokerServer*>(m_current->GetBrokerServer()) : nullptr;
    flt_StructuredStorage* storage = server ? server->GetStorage() : nullptr;
    if (!storage || !storage->IsFileChanged() ||
        Canonical(storage->GetPath()) != Canonical(path.utf8_string()))
        return true;
    // The project as the program holds it is saved whole, there or elsewhere: nothing of the
    // other file is mixed in, and nothing of the project is lost.
    const wxString text = wxString::Format(
        "Another program has changed %s since it was opened here. Replace it with the project "
        "as it is in this program? Choose No to save the project under another name.",
        path);
    switch (ui_MessageBox(text.utf8_string(), ui_MessageBoxButtons::YesNoCancel,
                          ui_MessageBoxIcon::Warning)) {
    case ui_kIdYes:
        // The storage has to be told that replacing the changed file is wanted before the caller
        // goes on to write it.
        storage->AllowChangedFile();
        return true;
    case ui_kIdNo:
        saved = SaveAsDialog();
        return false;
    default:
        saved = false;
        return false;
    }
}

bool app_BasicDocument::SaveAsDialog() {
    auto* app = app_GetApplication();
    // A stored project starts in its own folder under its name; a new one where projects were
    // last saved or opened, else in the documents folder.
    const std::string current = GetFilename().utf8_string();
    cui_SaveAsDlg dialog(false, {}, current.empty() ? std::string(GetTitleWithoutMark()) : current,
                         app ? app->GetSaveFilter() : typ_String(), nullptr, "qn");
    if (dialog.DoModal() != wxID_OK)
        return false;
    std::filesystem::path path = dialog.GetPathName();
    // The extension is appended, not exchanged, so a dot in the chosen name survives: "Plan.v2"
    // becomes "Plan.v2.qn".
    if (path.extension() != ".qn")
        path += ".qn";
    return SaveAs(path.string());
}

bool app_BasicDocument::SaveAs(const typ_String& target) {
    const std::filesystem::path path = target;
    std::error_code error;
    if (std::filesystem::exists(path, error) && !app_IsWritable(path)) {
        Tell(kMsgReadOnly);
        return false;
    }
    if (auto* app = app_GetApplication()) {
        // Canonical paths are compared, so a link or a detour through ".." to a file open in
        // another window is recognised too. Writing over it would pull the file from under that
        // project.
        const auto wanted = Canonical(path);
        for (auto* other : app->GetDocuments()) {
            if (other == this || other->GetFilename().empty())
                continue;
            if (Canonical(other->GetFilename().utf8_string()) == wanted) {
                Tell(kMsgAlreadyOpen);
                return false;
            }
        }
    }
    const wxString oldPath = GetFilename();
    const wxString oldTitle = GetTitle();
    if (!m_current || !m_controller->SaveDocumentAs(*this, m_model, m_filter, target, true)) {
        // The project keeps the name it had before the failed attempt.
        SetFilename(oldPath, true);
        SetTitle(oldTitle);
        Tell(kMsgCannotSave);
        return false;
    }
    // Reached only after a successful write. The project now belongs to the new file, so an
    // earlier read-only state ends here, and the name enters the recent list only now.
    m_readOnly = false;
    SetPathName(target, true);
    // SetPathName left a title without mark. The flag is cleared, then flag and title are both set
    // from the server's actual state.
    Modify(false);
    UpdateModifiedMark(true);
    return true;
}

bool app_BasicDocument::Revert() {
    const typ_String path = GetFilename().utf8_string();
    auto* filter = m_filter.GetObject();
    flt_DocInfo info;
    // The header is read before the model is touched, so a missing or unreadable file leaves the
    // open project as it is.
    if (!m_current || path.empty() || !filter || !filter->GetDocInfo(path, info)) {
        dia_DiagnosticLogger::Instance().Log("The project's file cannot be read back: " + path, 2);
        return false;
    }
    // The file is opened in the mode it had before: 0 when the project is read-only, otherwise 1.
    if (!m_controller->RevertDocument(*this, m_model, m_filter, path, m_readOnly ? 0 : 1, false))
        return false;
    if (m_current) {
        m_current->Notify(nullptr);
        m_printSettings.Load();
    }
    Modify(false);
    UpdateModifiedMark(true);
    return true;
}

// With the extension "qn", the title "Plan.qn *" loses its mark, then ".qn", and "Plan" takes the
// place of the first "%s" in the format string. It is a plain text replacement, so a percent sign
// in the title has no special meaning.
std::string app_BasicDocument::MailBaseName(std::uint32_t formatId) const {
    auto* app = app_GetApplication();
    // The file is named after the title, without the modified mark, the project extension or
    // anything that would read as a folder.
    std::string title = app_MarkTitle(GetTitle(), false).utf8_string();
    const std::string extension = app ? os_Cp1252ToUtf8(app->GetProjectExtension(1)) : "";
    // The size test keeps a title that consists of the extension alone, such as ".qn", from
    // becoming empty.
    if (title.size() > extension.size() + 1 && title.ends_with("." + extension))
        title.resize(title.size() - extension.size() - 1);
    std::replace(title.begin(), title.end(), '/', '_');
    std::string base = os_Cp1252ToUtf8(app_BasicApplication::LoadString(formatId));
    if (const auto at = base.find("%s"); at != std::string::npos)
        base.replace(at, 2, title);
    return base;
}

// Takes charge of the file: it is removed once mai_SendMail returns, sent or not. Callers
// therefore pass a copy made for the mail, never the project's own file.
bool app_BasicDocument::MailFile(const std::filesystem::path& path, std::uint32_t subjectId,
                                 const std::vector<typ_String>& addresses) {
    mai_Message message;
    message.subject = os_Cp1252ToUtf8(app_BasicApplication::LoadString(subjectId));
    for (const auto& address : addresses)
        message.recipients.push_back(os_Cp1252ToUtf8(address));
    message.attachments.push_back(path.string());
    const bool sent = mai_SendMail(message);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (!sent)
        Tell(kMsgNoMail, 0, ui_MessageBoxIcon::Warning);
    return sent;
}

bool app_BasicDocument::SendAsProject(const std::vector<typ_String>& addresses) {
    auto* app = app_GetApplication();
    // The permission is asked before a file is made, so a refusal leaves nothing behind and shows
    // no message.
    if (!app || !m_current || !app->IsActionAllowed(kMailAction))
        return false;
    const ui_WaitCursor busy;
    const auto path = app_MakeFreeFileName(app->GetDataFolder(), MailBaseName(kProjectMailName),
                                           os_Cp1252ToUtf8(app->GetProjectExtension(1)));
    // The copy is saved aside: the project stays the one the window shows.
    if (path.empty() ||
        !m_controller->SaveDocumentAs(*this, m_model, m_filter, path.string(), false)) {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove(path, error);
        Tell(kMsgCannotSave, 0, ui_MessageBoxIcon::Warning);
        return false;
    }
    return MailFile(path, kProjectMailSubject, addresses);
}

bool app_BasicDocument::SendAsGreeting(const std::vector<typ_String>& addresses) {
    auto* app = app_GetApplication();
    if (!app || !m_current || !app->IsActionAllowed(kMailAction))
        return false;
    const ui_WaitCursor busy;
    // The name is claimed by creating the file, so that no other writer shares it.
    std::filesystem::path path;
    // Another program may take the name between the search and the creation. Exclusive creation
    // then fails, the path is cleared and a new name is looked for, up to three times. An empty
    // name from the search means none is free, so trying again is pointless.
    for (int attempt = 0; attempt < 3 && path.empty(); ++attempt) {
        path = app_MakeFreeFileName(app->GetDataFolder(), MailBaseName(kGreetingMailName),
                                    os_Cp1252ToUtf8(app_BasicApplication::LoadString(
                                        kGreetingExtension)));
        if (path.empty())
            break;
        // The empty file reserves the name, and only its owner can read or write it. The export
        // then gets the path, not the descriptor, which is why it is closed at once.
        const int claimed = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (claimed < 0)
            path.clear();
        else
            ::close(claimed);
    }
    if (path.empty() || !m_controller->ExportAsGif(*m_current, path.string())) {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove(path, error);
        Tell(kMsgNoGreeting, 0, ui_MessageBoxIcon::Warning);
        return false;
    }
    return MailFile(path, kGreetingMailSubject, addresses);
}

// Removes each star in the title, not just the mark, and then the spaces left at the end: "Plan *"
// becomes "Plan". The result serves the save question and the name suggested in Save As.
std::string app_BasicDocument::GetTitleWithoutMark() const {
    std::string title = GetTitle().utf8_string();
    std::erase(title, '*');
    while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back())))
        title.pop_back();
    return title;
}

// True lets the close go on. Yes depends on FileSave, so a failed or cancelled save keeps the
// project open, as does Cancel.
bool app_BasicDocument::OnSaveModified() {
    if (!IsModified())
        return true;
    const std::string text = "Save changes to " + GetTitleWithoutMark() + "?";
    switch (ui_MessageBox(text, ui_MessageBoxButtons::YesNoCancel,
                          ui_MessageBoxIcon::Question)) {
    case ui_kIdYes:
        return FileSave();
    case ui_kIdNo:
        // Clearing the flag records that the changes are given up, so a further check during the
        // same close does not ask again.
        Modify(false);
        return true;
    default:
        return false;
    }
}

void app_BasicDocument::SetPrintPreview(app_PrintPreviewView* preview) {
    m_preview = preview;
}

void app_BasicDocument::ReleasePrintPreview() {
    if (app_PrintPreviewView* preview = m_preview.get()) {
        // Forgotten before the call, so that a call back into this method finds no preview and
        // does nothing.
        m_preview = nullptr;
        preview->ReleaseProject();
    }
}

bool app_BasicDocument::OnCloseDocument() {
    const dia_DiagnosticContext context("app_BasicDocument::OnCloseDocument()", 5);
    ReleasePrintPreview(); // it draws the model and edits the settings that go now
    if (m_model && m_model.get() == m_current) {
        // Detached and cleared before the controller closes the model, so its end is not reported
        // to this document. When no owned model is shown, only the window layer's own closing
        // remains.
        m_current->Detach(this);
        m_current = nullptr;
        m_controller->CloseDocument(m_model, m_filter);
    }
    return wxDocument::OnCloseDocument();
}

void app_BasicDocument::Refresh() {
    // The cast picks out the project views; views of another kind on the same document are left
    // alone.
    for (wxObject* view : GetViews())
        if (auto* project = dynamic_cast<app_BasicView*>(view))
            project->RefreshAfterChange(true, true, true);
}
