// The command controller of a document: the facade every user action enters through. Each entry
// point builds one named command (or a macro of several) from plain arguments and submits it to
// the document's undo and redo lists, so that the action is listed under its name.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "document/flt/documentcommands.h"

#include "interchange/clp/commands.h"

#include "core/cmd/controller.h"
#include "core/mat/point.h"
#include "core/typ/string.h"

class doc_CursorManager;
class doc_DocDocument;
class doc_IRuntimeDocContainer;
class tpl_Data;
class vcw_Selection;
class vcw_ViewContext;

// The command name of that string id from the resource library; empty when the id is missing.
typ_String doc_LoadCommandName(std::uint32_t id);

// Owned by the application document and made together with it; the view attaches it once it has
// its view context. The context pointers are the view's: not owned and never cleared here, except
// that closing the controller's own document forgets it.
class doc_CommandController : public cmd_CommandController {
public:
    doc_CommandController() = default;
    ~doc_CommandController() override = default;

    // Takes the view's document, cursor manager and selection. Entry points that need a context
    // pointer answer false before the first Attach.
    void Attach(vcw_ViewContext& view);

    doc_DocDocument* GetDocument() const { return m_pDocument; }
    doc_CursorManager* GetCursorManager() const { return m_pCursorManager; }
    vcw_ViewContext* GetViewContext() const { return m_pViewContext; }

    // Submit inside a catch-all: false when anything is thrown.
    virtual bool SubmitSafely(std::unique_ptr<cmd_AbstractCommand> command);

    // --- import and export ---

    // name is the caller's; the values pass to the export command unchanged.
    virtual bool ExportGraphic(const typ_String& name, const typ_String& path, std::int32_t value1,
                               std::int32_t value2, std::int32_t value3);

    // --- the clipboard ---

    virtual bool DeleteSelection();
    // Pastes the data object's objects (the clipboard's when null) and selects them.
    virtual bool PasteObjects(clp_DataTransfer& transfer, std::int32_t option1,
                              std::int32_t option2, clp_DataObject* data);
    // As PasteObjects, placed at the drop point (view coordinates); ignored is not used.
    virtual bool DropObjects(clp_DataTransfer& transfer, std::int32_t option1, std::int32_t option2,
                             clp_DataObject* data, std::int32_t ignored, Point2<float> dropPoint);
    virtual bool CopyObjects(clp_DataTransfer& transfer);
    // A macro: copy the selected objects, then delete them.
    virtual bool CutObjects(clp_DataTransfer& transfer);
    virtual bool PasteText(clp_DataTransfer& transfer, clp_DataObject* data);
    virtual bool CopyText(clp_DataTransfer& transfer);
    // The text variant when a text frame in text-editing placement is the first selected object,
    // the object variant otherwise.
    virtual bool Copy(clp_DataTransfer& transfer);
    virtual bool Paste(clp_DataTransfer& transfer, std::int32_t option1, std::int32_t option2,
                       clp_DataObject* data);

    // --- documents and files ---

    virtual bool SaveDocument(doc_DocDocument& document, const flt_FilterProxy& filter,
                              const typ_String& path, const typ_String& packFolder,
                              const typ_String& packName);
    // Saves a copy of the slot's document (the view's) under path. With switchDocument the copy
    // becomes the view's document and the slot's, and the old one is closed; otherwise the copy
    // is dropped and the view keeps the old document. On failure the view and the slot hold the
    // old document again.
    virtual bool SaveDocumentAs(doc_IRuntimeDocContainer& container, flt_DocumentSlot& document,
                                const flt_FilterProxy& filter, const typ_String& path,
                                bool switchDocument);
    virtual bool ExportAsHtml(doc_DocDocument& document, const flt_FilterProxy& filter,
                              const typ_String& path, const typ_String& secondText);
    virtual bool ExportAsGif(doc_DocDocument& document, const typ_String& path);
    // Closes the slot's document (the view's) and reopens path into the view and the slot. When
    // that fails after the close, a copy of the project as it was takes its place instead.
    virtual bool RevertDocument(doc_IRuntimeDocContainer& container, flt_DocumentSlot& document,
                                const flt_FilterProxy& filter, const typ_String& path,
                                std::int32_t mode, bool linkedGraphics);
    // The slot is read when the command runs, so a macro's earlier step may fill it.
    virtual bool CloseDocument(flt_DocumentSlot& document, const flt_FilterProxy& filter);
    // The copy is made, and out filled, while the command is built.
    virtual bool DuplicateDocument(doc_DocDocument& source, const flt_FilterProxy& filter,
                                   flt_DocumentSlot& out);
    // A blank project of source's document type, made while the command is built.
    virtual bool CreateBlankDocument(doc_DocDocument& source, const flt_FilterProxy& filter,
                                     flt_DocumentSlot& out);
    // options may be null; the command keeps a copy.
    virtual bool OpenDocument(flt_DocumentSlot& out, const flt_FilterProxy& filter,
                              const typ_String& path, std::int32_t mode, const tpl_Data* options,
                              bool linkedGraphics);
    // *documentAddress is read when the command runs. Afterwards the context pointers are taken
    // from the view again.
    virtual bool SetNewDocument(doc_IRuntimeDocContainer& container,
                                doc_DocDocument* const* documentAddress, const typ_String& path,
                                bool destroyPrevious);

    // textMode: the first selected object is a site showing a text frame in text-editing
    // placement. Answers whether the selection holds a text frame at all.
    bool IsTextModeSelection(bool& textMode) const;

private:
    using Maker = std::function<std::unique_ptr<cmd_AbstractCommand>()>;
    using Step = std::function<bool()>;

    // Builds the command and submits it; false when building or submitting throws, or when
    // there is nothing to build.
    bool SubmitBuilt(const Maker& make);
    // Runs the steps inside a macro of that name; the first step that answers false cancels it.
    bool RunMacro(std::uint32_t nameId, std::initializer_list<Step> steps);
    bool SubmitOpen(flt_DocumentSlot& out, const flt_FilterProxy& filter, const typ_String& path,
                    std::int32_t mode, const tpl_Data* options, bool linkedGraphics,
                    flt_SlotChangedHook changed);
    bool SubmitPaste(std::uint32_t nameId, clp_DataTransfer& transfer, std::int32_t option1,
                     std::int32_t option2, clp_DataObject* data,
                     std::optional<Point2<float>> dropPoint);
    // Takes the context pointers from the view again after a document switch.
    void RefreshContext();

    doc_CursorManager* m_pCursorManager = nullptr; // the view's
    doc_DocDocument* m_pDocument = nullptr;        // held by the application document
    vcw_Selection* m_pSelection = nullptr;         // the view's
    vcw_ViewContext* m_pViewContext = nullptr;     // owned by the view
};

// The controller the application document uses while it opens a project file, before any view
// exists; it lives on the stack for that time.
class doc_AppCommandController : public cmd_AppCommandController {};
