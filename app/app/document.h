// The project document: one open project's document model, its command controller and print
// settings; new, open, save, save as and close through the native project filter; the title
// with "Untitled-" numbers and the modified mark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/weakref.h>

#include "document/doc/commandcontroller.h"
#include "document/doc/dimensioncommands.h"
#include "document/doc/printsettings.h"
#include "document/doc/runtimedoccontainer.h"
#include "document/flt/filters.h"

#include "platform/ui/command.h"

#include "core/typ/subject.h"

class app_PrintPreviewView;
class doc_DocDocument;
class tpl_Data;
class uis_Main;

// Whether a file may be written. Tests run as root, for whom every file is writable; they answer
// through this seam instead.
using app_WritableTest = std::function<bool(const std::filesystem::path&)>;
app_WritableTest app_SetWritableTest(app_WritableTest test);
bool app_IsWritable(const std::filesystem::path& path);

// The title with the modified mark added or removed: " *" appended once while dirty, the last
// two characters dropped from a marked title when clean.
wxString app_MarkTitle(const wxString& title, bool dirty);

// Renames layers of the neutral words "Default" and "Layer ..." to the localized ones.
void app_LocalizeLayerNames(doc_DocDocument& model);

class app_BasicDocument : public wxDocument,
                          public tpl_DocumentOwner,
                          public typ_Observer,
                          public doc_IRuntimeDocContainer,
                          public ui_CommandTarget {
public:
    app_BasicDocument();
    ~app_BasicDocument() override;

    doc_CommandController& GetCommandController() { return *m_controller; }
    doc_DocDocument* GetModel() const { return m_current; }
    // The project's model for the dimension commands (only while one is open), and every view
    // redrawn after they ran, cursor reset and zoom applied again.
    doc_DocDocument& GetDocument() override { return *m_current; }
    void Refresh() override;
    doc_PrintSettings& GetPrintSettings() { return m_printSettings; }
    // The preview showing this project or its report; it is let go of before either closes.
    void SetPrintPreview(app_PrintPreviewView* preview);
    flt_DocumentSlot& GetModelSlot() { return m_model; }
    flt_FilterProxy GetFilterProxy() const { return m_filter; }
    bool IsReadOnly() const { return m_readOnly; }
    // When the user was last reminded to save, seconds since the epoch; 0 never.
    std::int64_t GetReminderTime() const { return m_reminderTime; }
    void SetReminderTime(std::int64_t time) { m_reminderTime = time; }
    const typ_String& GetTemplatePath() const { return m_templatePath; }
    // The number of pages of the project; 0 without a model.
    std::int32_t GetPageCount() const;

    // --- wxDocument ---
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    // The class library's title, shown on the project's window too.
    void SetTitle(const wxString& title);

    // --- doc_IRuntimeDocContainer ---
    void SetDocument(doc_DocDocument* document, bool destroyPrevious) override;
    void SetPathName(const typ_String& path, bool addToRecentFiles) override;
    void ClearPathName() override;
    void SetSecondName(const typ_String& text) override;
    void SetModifiedFlag(bool modified) override;
    doc_DocDocument* GetReportDocument() override;
    bool IsReportActive() const override { return m_reportActive; }
    doc_PrintSettings& GetReportPrintSettings() override { return m_reportSettings; }
    void SetReportActive(bool active) override { m_reportActive = active; }
    void ReleaseReport(bool deleteFile) override;
    bool SetReportDocument(std::unique_ptr<doc_DocDocument> model,
                           const typ_GUID& creationTemplate) override;
    void SaveReport() override;
    bool PrintColorSwatches() override;

    // --- typ_Observer ---
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    // "Untitled-" and the application's counter; reusing takes the number given last.
    void SetUntitledTitle(bool reuseNumber);
    // Opens a project file into this document.
    bool OpenProjectFile(const typ_String& path, bool openAsCopy, bool temporary);
    void UpdateModifiedMark(bool force);
    // The title without the modified mark (" *") and trailing blanks, as questions name it.
    std::string GetTitleWithoutMark() const;

    // File/Save and File/Save As; false when nothing was saved.
    bool FileSave();
    bool SaveAsDialog();
    // Before a save over path: when another program has changed the project's file since it was
    // read, asks whether to replace it or save under another name. False when the save is
    // settled already (saved tells whether something was saved).
    bool ConfirmChangedFile(const wxString& path, bool& saved);
    // Reads the project back from its file, dropping the changes; false when it was not.
    bool Revert();
    // Writes a copy of the project into the data folder and hands it to the mail program; the
    // project keeps its path, recent-file entry and modified state. False, after telling why,
    // when nothing was sent. The mail goes to the addresses (Windows-1252), when there are any.
    bool SendAsProject(const std::vector<typ_String>& addresses = {});
    // The same with the project's animated picture, a GIF file in the data folder; 363 when it
    // cannot be written.
    bool SendAsGreeting(const std::vector<typ_String>& addresses = {});

    // Prints a generated document instead of the project: it becomes the report copy and
    // File/Print runs on it. kind: 1 font catalogue, 2 graphics catalogue, 3 mail merge.
    void PrintReport(std::unique_ptr<doc_DocDocument> model, const typ_GUID& creationTemplate,
                     std::int32_t kind);
    // Mail Merge: the wizard on the view's page, its merged project printed as the report copy.
    void OnMailMerge();
    // The catalogue dialogs; OK prints their document as the report.
    void OnPrintFontsCatalog();
    void OnPrintGraphicsCatalog();
    // Not for a double-sided project; only while a site of the current page shows a merge field.
    bool CanMailMerge() const;
    // What the report copy is: 0 none, or the kind PrintReport was given.
    std::int32_t GetReportKind() const { return m_reportKind; }
    // The report copy's file: this document's own in the data folder; empty while none exists.
    const std::filesystem::path& GetReportPath() const { return m_reportPath; }
    virtual typ_GUID GetColorSwatchLayoutId() const;

    // The dialog in which File/New chooses the new project; none by default.
    virtual std::unique_ptr<uis_Main> CreateSelectProjectDialog();

protected:
    // The new project File/New makes when the layout is not installed.
    virtual std::unique_ptr<doc_DocDocument> MakeBlankProject();

private:
    bool OpenStartupDocument();
    bool OpenLayout(const typ_String& layoutId);
    // Runs the Select Project dialog and opens what it chose; false when nothing was opened.
    bool OpenFromSelectProject();
    // The new model's settings name the universe; false when there is no place for it.
    bool SetModelUniverse(const typ_GUID& universe);
    bool LoadProject(const typ_String& path, bool& proceed);
    std::unique_ptr<doc_DocDocument> LoadModel(const typ_String& path, bool& proceed,
                                               bool writable);
    bool ProbeProject(const typ_String& path, bool& proceed, tpl_Data& dates);
    // Mail Merge, from the view tools' source.
    void AddToolCommands();
    // The message of a failed open: m_openFailure, else the general one.
    void TellOpenFailure();
    // A mail attachment's name: the string of formatId with the title in place of its "%s".
    std::string MailBaseName(std::uint32_t formatId) const;
    // Mails the file with the subject to the addresses and removes it; 370 when it fails.
    bool MailFile(const std::filesystem::path& path, std::uint32_t subjectId,
                  const std::vector<typ_String>& addresses);
    bool SaveAs(const typ_String& path);
    void ReplaceModel(flt_DocumentSlot model);
    void RefreshViewTitles();
    void ReleasePrintPreview();

    flt_FilterProxy m_filter;
    bool m_openCancelled = false; // the user cancelled the open (a calendar's dates)
    std::unique_ptr<doc_CommandController> m_controller;
    flt_DocumentSlot m_model;             // the model the document owns
    doc_DocDocument* m_current = nullptr; // the model shown and observed
    doc_PrintSettings m_printSettings;
    typ_String m_templatePath;
    bool m_readOnly = false;
    // Why the last open failed when the message for it is not the general one: the sharing
    // message for a project another program has open.
    std::string m_openFailure;
    std::int64_t m_reminderTime = 0;
    doc_PrintSettings m_reportSettings;
    flt_DocumentSlot m_report; // loaded from m_reportPath on request
    std::filesystem::path m_reportPath;
    bool m_reportActive = false;
    std::int32_t m_reportKind = 0;
    wxWeakRef<app_PrintPreviewView> m_preview; // a window of its own; null once it is gone
};
