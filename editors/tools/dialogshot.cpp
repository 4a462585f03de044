// qn-dialog-shot NAME [--project FILE.qn [--select INDEX]] --out FILE.png
// Opens a dialog of its table by name, optionally on a project standing on one of its pages,
// and writes a picture of it once it has painted: "preview" (the page), "effects-font",
// "effects-effect", "effects-color" and "effects-shape" (the Effects window on that page),
// "custom-style" (the Customizing Special Effect dialog on the first title), "custom-color" (the
// Customize Color dialog on the page's first title), "spelling" (the project's texts, which it
// needs), "calendar" (the weeks of today), "zoom", and "page-numbers", "add-pages",
// "delete-pages" and "goto-page" (which need the project), "tabs", "special-characters", and
// "list", "link-boxes", "dimensions" and "item-dimensions" (which need the project),
// "graphic-properties" (its layout before an entry is loaded), "edit-categories",
// "import-graphic" (the Import Graphic dialog into the Graphics Grabber), "options" (the
// Options sheet's General page), "text-grabber", "quote-picker" and "graphics-grabber" (their
// layout; the tool opens no catalogues), and "font-catalog" and "graphic-catalog" (the printed
// catalogues on the content the machine-wide settings name). An unknown name, bad arguments or
// a project that cannot be read exit with status 1 and write nothing.
#include "../../view/tools/openproject.h"
#include "browsers/cui/calendartype.h"
#include "browsers/cui/fontcatalog.h"
#include "browsers/cui/graphiccatalog.h"
#include "browsers/cui/graphicsgrabber.h"
#include "browsers/cui/shellservices.h"
#include "browsers/cui/importgraphicdlg.h"
#include "browsers/cui/pagedialogs.h"
#include "browsers/cui/prefssheet.h"
#include "browsers/cui/quotepickerdlg.h"
#include "browsers/cui/textgrabberdlg.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "document/doc/registration.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "editors/cui/controls.h"
#include "editors/cui/customcolordlg.h"
#include "editors/cui/customstyledlg.h"
#include "editors/cui/dimensionsdlg.h"
#include "editors/cui/editcategories.h"
#include "editors/cui/graphicprops.h"
#include "editors/cui/listboxdialog.h"
#include "editors/cui/objectpropertydlg.h"
#include "editors/cui/previewpane.h"
#include "editors/cui/publinkdlg.h"
#include "editors/cui/resizedialog.h"
#include "editors/cui/specialchar.h"
#include "editors/cui/spellcheck.h"
#include "editors/cui/tabstops.h"
#include "editors/cui/treectrl.h"
#include "effects/eff/registration.h"
#include "interchange/flt/filterbroker.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"
#include "platform/os/tempfile.h"
#include "platform/res/module.h"
#include "platform/ui/app.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "resources/resourcedll.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/prs/objectset.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

QN_ResourceDLL s_resources;

// What a dialog of the table is shown with.
struct Subject {
    doc_DocDocument* document = nullptr; // null without --project
    std::int16_t page = 0;               // an index of the project's page list
};

// Moves the view to the subject's page.
void StandOnPage(vcw_ViewContextImpl& view, const Subject& subject) {
    doc_CursorManager* cursors = view.GetCursorManager();
    if (!cursors || subject.page == 0)
        return;
    cursors->GetPageIterator().MoveTo(subject.page);
    cursors->Reset(doc_CursorReason::Moved, true);
}

// A shown dialog and what it keeps alive until the picture is taken.
struct Shot {
    Shot() = default;
    Shot(wxWindow* shown, std::function<void()> then = {})
        : dialog(shown), release(std::move(then)) {}

    wxWindow* dialog = nullptr;
    std::function<void()> release; // before the dialog is destroyed
    // A dialog that only runs modally takes its own picture into the file instead.
    std::function<bool(const std::string& out)> picture;
};

using DialogMaker = std::function<Shot(const Subject&)>;

void Pump() {
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

constexpr std::uint32_t kPreviewTemplate = 0x7F00;
// The settings key of the program, as it composes it from its own strings 52, 53 and 57344.
constexpr const char* kProductKey = "Software\\Halvorn\\Quillan 2003\\";

// The preview pane in a resizable dialog: the project's current page.
Shot MakePreview(const Subject& subject) {
    static res_Module module("qn-dialog-shot", res_ModuleKind::Program);
    res_DialogTemplate layout;
    layout.caption = "Preview";
    layout.kind = res_DialogKind::Resizable;
    layout.width = 200;
    layout.height = 180;
    layout.controls = {{100, "static", "", 7, 7, 186, 146, 0},
                       {1, "default button", "OK", 143, 159, 50, 14, 0}};
    module.AddDialog(kPreviewTemplate, layout);
    auto* dialog = new CResizeDialog(kPreviewTemplate, nullptr, 0, -1);
    if (!dialog->Create()) {
        delete dialog;
        return {};
    }
    dialog->InitDialog();
    dialog->AddAnchorPreset(100, 2);
    dialog->AddAnchorPreset(1, 1);
    auto pane = std::make_shared<cui_PreviewPane>(dialog, dialog->GetControl(100));
    if (subject.document && pane->SetDocument(subject.document, -1) && pane->GetViewContext()) {
        StandOnPage(*pane->GetViewContext(), subject);
        pane->ZoomToFit();
    }
    return {dialog, [pane] { pane->Release(); }};
}

// Selects the title items of the view's current page.
void SelectTitles(vcw_ViewContextImpl& view) {
    prs_PersistentObjectSet layers;
    if (!view.GetCursorManager() || !view.GetCursorManager()->GetLayers(layers))
        return;
    vcw_Selection titles(&view);
    for (auto layer = layers.GetIterator(); !layer.IsDone(); layer.Next())
        for (const prs_ObjectProxy& site : prs_GetChildHandles(layer.GetCurrent()))
            if (prs_PrsObjSetQuery::ObjectHasChildProperty(site, guid_ItemType.GetString(),
                                                           guid_TextType.GetString(),
                                                           xtp_Property("text", xtp_Quantity())))
                titles.Add(site);
    view.SetSelection(titles);
}

// The Effects window on the given page, following a view of the project's current page with
// its titles selected.
Shot MakeEffectsWindow(const Subject& subject,
                       ui_PropertyPage& (*page)(cui_ObjectPropertyDlgBase&)) {
    if (!aim_addin::Instance().FindFactory(guid_ShapeEffectBroker.GetString()))
        eff_RegisterEffects();
    struct Parts {
        vcw_OffscreenWindow screen{400, 300};
        std::unique_ptr<vcw_ViewContextImpl> view;
        doc_CommandController controller;
        std::unique_ptr<cui_ObjectPropertyDlg> window;
    };
    auto parts = std::make_shared<Parts>();
    if (subject.document) {
        parts->view = std::make_unique<vcw_ViewContextImpl>(subject.document, &parts->screen, 0);
        parts->controller.Attach(*parts->view);
        parts->view->SetCommandController(&parts->controller);
        StandOnPage(*parts->view, subject);
        SelectTitles(*parts->view);
    }
    parts->window = std::make_unique<cui_ObjectPropertyDlg>(151, nullptr, 0);
    parts->window->SetTabBitmaps(cui_ObjectPropertyDlgBase::kNormalTabBitmap,
                                 cui_ObjectPropertyDlgBase::kLargeTabBitmap);
    wxWindow* window = parts->window->Create();
    if (!window)
        return {};
    parts->window->SetView(parts->view.get(), false);
    // The window starts on its first page once shown.
    window->Show();
    Pump();
    parts->window->GetSheet()->SetActivePage(page(*parts->window->GetSheet()));
    return {window, [parts] { parts->window->SetView(nullptr, true); }};
}

// The Customizing Special Effect dialog on the first of the project's titles.
Shot MakeCustomStyle(const Subject& subject) {
    if (!aim_addin::Instance().FindFactory(guid_TextEffectBroker.GetString()))
        eff_RegisterEffects();
    struct Parts {
        vcw_OffscreenWindow screen{400, 300};
        std::unique_ptr<vcw_ViewContextImpl> view;
    };
    auto parts = std::make_shared<Parts>();
    if (subject.document) {
        parts->view = std::make_unique<vcw_ViewContextImpl>(subject.document, &parts->screen, 0);
        StandOnPage(*parts->view, subject);
        SelectTitles(*parts->view);
    }
    auto* dialog = new CCustomStyleDlg(parts->view.get(), nullptr);
    if (!dialog->CreateWindow()) {
        delete dialog;
        return {};
    }
    return {dialog, [parts] { parts->view.reset(); }};
}

// The Customize Color dialog on the first of the titles of the project's current page.
Shot MakeCustomColor(const Subject& subject) {
    if (!subject.document)
        return {};
    if (!aim_addin::Instance().FindFactory(guid_ColorEffectBroker.GetString()))
        eff_RegisterEffects();
    // The preview document is made by the memory filter.
    if (!aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()))
        flt_RegisterInterchange();
    struct Parts {
        vcw_OffscreenWindow screen{400, 300};
        std::unique_ptr<vcw_ViewContextImpl> view;
        doc_CommandController controller;
    };
    auto parts = std::make_shared<Parts>();
    parts->view = std::make_unique<vcw_ViewContextImpl>(subject.document, &parts->screen, 0);
    parts->controller.Attach(*parts->view);
    parts->view->SetCommandController(&parts->controller);
    StandOnPage(*parts->view, subject);
    SelectTitles(*parts->view);
    auto* dialog = new CCustomColorDlg(*parts->view, nullptr);
    if (!dialog->Build(nullptr)) {
        dialog->Destroy();
        return {};
    }
    dialog->Show();
    return {dialog, [parts] {}};
}

// Every title text and body text under object, each once, in the order of the tree.
void CollectTexts(const prs_ObjectProxy& object, std::set<prs_PersistentObject*>& seen,
                  prs_HandleList& texts) {
    const auto resolved = prs_Resolve(object);
    if (!resolved || !seen.insert(resolved.get()).second)
        return;
    if (resolved->GetTypeID() == guid_TextType || resolved->GetTypeID() == guid_PubTextType)
        texts.push_back(object);
    for (auto children = resolved->GetChildren(); !children.IsDone(); children.Next())
        CollectTexts(children.GetCurrent(), seen, texts);
}

// The Spelling dialog on the project's texts, with the settings the program reads, standing on
// the first unknown word.
Shot MakeSpelling(const Subject& subject) {
    if (!subject.document)
        return {};
    reg_SetRootKey(kRegMachine, kProductKey);
    reg_SetRootKey(kRegPerUser, kProductKey);
    struct Parts {
        vcw_OffscreenWindow window{400, 300};
        std::unique_ptr<vcw_ViewContextImpl> view;
        doc_CommandController controller;
        prs_HandleList texts;
        prs_PersistentObjectIterator objects{&texts};
    };
    auto parts = std::make_shared<Parts>();
    parts->view = std::make_unique<vcw_ViewContextImpl>(subject.document, &parts->window, 0);
    parts->controller.Attach(*parts->view);
    std::set<prs_PersistentObject*> seen;
    CollectTexts(subject.document->GetRootObject(), seen, parts->texts);
    // Nothing is added to the user's word list here, so it may start empty in a folder of ours.
    auto* dialog = new cui_SpellCheck(parts->controller, parts->objects,
                                      os_PrivateTemporaryFolder("qn-dialog-shot"));
    if (!dialog->Start()) {
        delete dialog;
        return {};
    }
    return {dialog, [parts] { parts->view.reset(); }};
}

// A dialog that builds itself from its template, or nothing when it cannot.
template <typename Dialog>
Shot Built(Dialog* dialog, std::function<void()> release = {}) {
    if (!dialog->Build()) {
        delete dialog;
        return {};
    }
    return {dialog, std::move(release)};
}

// A view of the project standing on the subject's page, kept until the picture is taken.
struct SubjectView {
    vcw_OffscreenWindow window{400, 300};
    std::unique_ptr<vcw_ViewContextImpl> view;
};

std::shared_ptr<SubjectView> ViewOn(const Subject& subject) {
    auto parts = std::make_shared<SubjectView>();
    parts->view = std::make_unique<vcw_ViewContextImpl>(subject.document, &parts->window, 0);
    StandOnPage(*parts->view, subject);
    return parts;
}

// One of the page dialogs on a view of the project standing on the subject's page.
template <typename Dialog>
Shot MakePageDialog(const Subject& subject) {
    if (!subject.document)
        return {};
    const auto parts = ViewOn(subject);
    doc_CursorManager* cursors = parts->view->GetCursorManager();
    if (!cursors)
        return {};
    return Built(new Dialog(*cursors, nullptr), [parts] { parts->view.reset(); });
}

// The Import Graphic dialog into the Graphics Grabber, pictured once its category tree is
// filled, then cancelled.
Shot MakeImportGraphic(const Subject&) {
    Shot shot;
    shot.picture = [](const std::string& out) {
        cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kImportToGrabber);
        bool written = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ui_FilePanelDialog* shown = dialog.GetDialog();
            if (!shown || !dialog.GetTree() || dialog.GetTree()->GetCount() == 0)
                return; // the tree fills a second after the dialog opens
            timer.Stop();
            Pump();
            written = ui_WriteScreenPng(out, shown->GetWindow());
            shown->PressCancel();
        });
        timer.Start(50);
        dialog.DoModal();
        return written;
    };
    return shot;
}

// The Move to Layer list over the layers of the project's current page.
Shot MakeLayerList(const Subject& subject) {
    if (!subject.document)
        return {};
    vcw_ViewContextImpl view(subject.document);
    StandOnPage(view, subject);
    prs_PersistentObjectSet layers;
    if (!view.GetCursorManager() || !view.GetCursorManager()->GetLayers(layers))
        return {};
    auto* dialog = new cui_ListBoxDialog(4719, nullptr);
    dialog->SetObjects(layers.GetIterator());
    return Built(dialog);
}

// The linked text boxes dialog on a view of the project standing on the subject's page.
Shot MakeLinkBoxes(const Subject& subject) {
    if (!subject.document)
        return {};
    const auto parts = ViewOn(subject);
    return Built(new cui_PubLinkDlg(*parts->view, nullptr), [parts] { parts->view.reset(); });
}

// One of the dimension dialogs on the project's first canvas, with its preview.
template <typename Dialog>
Shot MakeDimensions(const Subject& subject) {
    if (!subject.document || !subject.document->GetTemplate().GetObject())
        return {};
    // The preview document is made by the memory filter.
    if (!aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()))
        flt_RegisterInterchange();
    doc_DocDocument& document = *subject.document;
    return Built(new Dialog(document, document.GetSettingsObject(), document.GetFirstCanvas(),
                            *document.GetTemplate().GetObject(), nullptr));
}

// The shell the printed catalogues ask for their temporary projects, made in a folder of this
// run, and for their layout, named by the program's strings.
class CatalogShell : public cui_ShellServices {
public:
    explicit CatalogShell(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override { return nullptr; }
    bool PostCommand(std::int32_t) override { return false; }
    std::filesystem::path GetDocumentsFolder() override { return m_folder; }
    std::filesystem::path GetPicturesFolder() override { return m_folder; }
    bool IsWritable(const std::filesystem::path&) override { return true; }
    std::filesystem::path MakeTempProjectName() override {
        return m_folder / ("~QN" + std::to_string(++m_made) + ".tmp");
    }
    typ_String GetCatalogLayoutId(std::int32_t kind) override {
        typ_String id;
        typ_LoadString(id, kind == 2 ? 28063 : 28062);
        return id;
    }
    std::string GetActiveProjectPath() override { return {}; }
    std::string GetActiveProjectTitle() override { return {}; }

private:
    std::filesystem::path m_folder;
    int m_made = 0;
};

// A printed catalogue on its first page. The content comes from the machine-wide settings
// (scripts/run installs the starter content there); its temporary projects go into the
// settings home of this run.
template <typename Dialog>
Shot MakeCatalog(const Subject&) {
    reg_SetRootKey(kRegMachine, kProductKey);
    reg_SetRootKey(kRegPerUser, kProductKey);
    if (!rep_Repository::Get()) {
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        pub_RegisterTextEngine();
        eff_RegisterEffects();
        vcw_RegisterView();
    }
    if (!aim_addin::Instance().FindFactory(guid_FilterBroker.GetString()))
        flt_RegisterInterchange();
    const char* home = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path folder = home ? home : ".";
    rep_SetUserDataFolder(folder.string());
    auto shell = std::make_shared<CatalogShell>(folder);
    cui_ShellServices* previous = cui_ShellServices::Install(shell.get());
    // Without content the dialog tells so and ends; the tool reports it instead of waiting.
    ui_MessageBoxHook previousHook = ui_SetMessageBoxHook([](const ui_MessageBoxRequest& request) {
        std::fprintf(stderr, "qn-dialog-shot: %s\n", request.text.c_str());
        return int(ui_kIdOk);
    });
    auto* dialog = new Dialog(nullptr);
    const bool built = dialog->Build() && dialog->GetResult() == 0;
    ui_SetMessageBoxHook(previousHook);
    if (!built) {
        dialog->Destroy();
        cui_ShellServices::Install(previous);
        return {};
    }
    return {dialog, [shell, previous] { cui_ShellServices::Install(previous); }};
}

const std::map<std::string, DialogMaker>& Table() {
    static const std::map<std::string, DialogMaker> table = {
        {"preview", MakePreview},
        {"effects-font",
         [](const Subject& subject) {
             return MakeEffectsWindow(subject, [](cui_ObjectPropertyDlgBase& sheet)
                                          -> ui_PropertyPage& { return sheet.GetFontPage(); });
         }},
        {"effects-effect",
         [](const Subject& subject) {
             return MakeEffectsWindow(subject, [](cui_ObjectPropertyDlgBase& sheet)
                                          -> ui_PropertyPage& { return sheet.GetEffectPage(); });
         }},
        {"effects-shape",
         [](const Subject& subject) {
             return MakeEffectsWindow(subject, [](cui_ObjectPropertyDlgBase& sheet)
                                          -> ui_PropertyPage& { return sheet.GetShapePage(); });
         }},
        {"custom-style", MakeCustomStyle},
        {"effects-color",
         [](const Subject& subject) {
             return MakeEffectsWindow(subject, [](cui_ObjectPropertyDlgBase& sheet)
                                          -> ui_PropertyPage& { return sheet.GetColorPage(); });
         }},
        {"custom-color", MakeCustomColor},
        {"spelling", MakeSpelling},
        {"calendar", [](const Subject&) { return Built(new cui_CalendarType(1, nullptr)); }},
        {"zoom", [](const Subject&) { return Built(new cui_ZoomLevel(100, 400, nullptr)); }},
        {"page-numbers",
         [](const Subject& subject) {
             return subject.document ? Built(new cui_PageNumberSettings(*subject.document, nullptr))
                                     : Shot{};
         }},
        {"add-pages", MakePageDialog<cui_NavAddPages>},
        {"delete-pages", MakePageDialog<cui_NavDelPages>},
        {"goto-page", MakePageDialog<cui_NavGotoPage>},
        {"graphic-properties", [](const Subject&) { return Built(new CGraphicPropsDlg(nullptr)); }},
        {"edit-categories", [](const Subject&) { return Built(new cui_EditCategories(nullptr)); }},
        {"import-graphic", MakeImportGraphic},
        {"options",
         [](const Subject&) {
             auto sheet = std::make_shared<CPrefsSheet>(150, std::vector<typ_GUID>{}, nullptr, 1);
             if (!sheet->Create(false))
                 return Shot{};
             return Shot{sheet->GetWindow(), [sheet] {}};
         }},
        {"tabs",
         [](const Subject& subject) {
             const prs_ObjectProxy container =
                 subject.document ? tpl_Templates::GetPublishingContainer(*subject.document)
                                  : prs_ObjectProxy();
             return Built(new cui_TabStopsDialog(nullptr, container, 10000));
         }},
        {"special-characters",
         [](const Subject&) {
             auto* dialog = new CSpecialCharDlg(nullptr);
             dialog->SetFontName("Arial");
             return Built(dialog);
         }},
        {"list", MakeLayerList},
        {"link-boxes", MakeLinkBoxes},
        {"dimensions", MakeDimensions<cui_CanvasDimensionsDlg>},
        {"item-dimensions", MakeDimensions<cui_FaceDimensionsDlg>},
        {"text-grabber",
         [](const Subject&) {
             auto* dialog = new CTextGrabberDlg(nullptr, true);
             dialog->SetText("Happy Birthday");
             return Built(dialog);
         }},
        {"quote-picker", [](const Subject&) { return Built(new CQuotePickerDlg(4219, nullptr)); }},
        {"graphics-grabber",
         [](const Subject&) {
             auto* dialog = new CGraphicsGrabberDlg(nullptr);
             Shot shot = Built(dialog);
             if (shot.dialog)
                 dialog->SetGraphicType(1);
             return shot;
         }},
        {"font-catalog", MakeCatalog<CFontCatalogDlg>},
        {"graphic-catalog", MakeCatalog<CGraphicCatalogDlg>},
    };
    return table;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "qn-dialog-shot: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string name, project, out;
    long select = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--project" && hasValue)
            project = argv[++i];
        else if (argument == "--select" && hasValue) {
            char* end = nullptr;
            select = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || select < 0)
                return Fail("--select takes a page index");
        } else if (argument == "--out" && hasValue)
            out = argv[++i];
        else if (name.empty() && argument.rfind("--", 0) != 0)
            name = argument;
        else
            return Fail("usage: qn-dialog-shot NAME [--project FILE.qn --select INDEX] --out "
                        "FILE.png");
    }
    if (name.empty() || out.empty())
        return Fail("usage: qn-dialog-shot NAME [--project FILE.qn --select INDEX] --out FILE.png");
    const auto maker = Table().find(name);
    if (maker == Table().end())
        return Fail("no dialog named " + name);

    flt_QN6Filter filter;
    std::unique_ptr<doc_DocDocument> document;
    if (!project.empty()) {
        std::string error;
        document = tool_OpenProject(filter, project, error);
        if (!document)
            return Fail(error);
    }

    // Windows that keep their placement write it into a settings home of this run only.
    std::string home = (std::filesystem::temp_directory_path() / "qn-dialog-shot-XXXXXX").string();
    if (!::mkdtemp(home.data()))
        return Fail("cannot make a settings folder");
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const auto removeHome = [&home] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    };

    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new ui_App);
    int toolkitArgc = 1; // the toolkit reads no arguments of ours
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        removeHome();
        return Fail("cannot open the display");
    }
    cui_RegisterControlClasses();
    int status = 0;
    {
        Subject subject{document.get(), 0};
        if (select >= 0) {
            doc_CursorManager pages;
            if (document)
                pages.AttachDocument(*document);
            if (!document || select >= pages.GetPageIterator().GetCount())
                status = Fail("the project has no page " + std::to_string(select));
            else
                subject.page = static_cast<std::int16_t>(select);
            pages.Reset(doc_CursorReason::Destroying, false);
        }
        Shot shot;
        if (status == 0) {
            shot = maker->second(subject);
            if (!shot.dialog && !shot.picture)
                status = Fail("cannot make the dialog " + name);
        }
        if (status == 0 && shot.picture) {
            if (!shot.picture(out))
                status = Fail("cannot write " + out);
        } else if (status == 0) {
            shot.dialog->SetPosition(wxPoint(0, 0));
            shot.dialog->Show();
            // The toolkit animates state changes of check boxes and radio buttons.
            for (int i = 0; i < 20; ++i) {
                wxMilliSleep(20);
                Pump();
            }
            if (!ui_WriteScreenPng(out, shot.dialog))
                status = Fail("cannot write " + out);
        }
        if (shot.release)
            shot.release();
        if (shot.dialog)
            shot.dialog->Destroy();
        Pump();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    removeHome();
    return status;
}
