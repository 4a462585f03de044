// The document commands: duplicate, create blank, close, save and open, which the command
// controller submits by name so that whole-project operations pass through the command framework.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "document/flt/filters.h"
#include "document/tpl/templates.h"

#include "core/cmd/command.h"
#include "core/typ/string.h"

class doc_DocDocument;
class vcw_Selection;
class vcw_ViewContext;

// A document slot: where a command puts the document it makes or takes away the one it closes.
// The slot owns its document.
using flt_DocumentSlot = std::unique_ptr<doc_DocDocument>;

// Called after a command put a document into its slot or emptied it, with the slot's document
// (null when emptied). The command controller passes one to refresh its document, cursor and
// selection pointers from the view when a macro switches documents (Revert, Save As).
using flt_SlotChangedHook = std::function<void(doc_DocDocument*)>;

// Makes a copy of source through the filter's default creation while it is built (nothing to do
// on Do). Undo deletes the copy and empties the slot.
class flt_cmdDocumentDuplicate : public cmd_AbstractCommand {
public:
    // Any exception empties the slot and propagates.
    flt_cmdDocumentDuplicate(typ_String name, doc_DocDocument& source, flt_DocumentSlot& slot,
                             const flt_FilterProxy& filter, flt_SlotChangedHook changed = {});

    void Do() override {}
    void Undo() override;

private:
    flt_DocumentSlot& m_slot; // owned by the caller, which outlives the command
    flt_SlotChangedHook m_changed;
};

// Makes a project with source's document type, settings and page prototypes and no content while
// it is built. Undo deletes it and empties the slot.
class flt_cmdDocumentCreateBlank : public cmd_AbstractCommand {
public:
    // Any exception empties the slot and propagates.
    flt_cmdDocumentCreateBlank(typ_String name, doc_DocDocument& source, flt_DocumentSlot& slot,
                               const flt_FilterProxy& filter, flt_SlotChangedHook changed = {});

    void Do() override {}
    void Undo() override;

private:
    void Build(doc_DocDocument& source, doc_DocDocument& blank);

    flt_DocumentSlot& m_slot;
    flt_SlotChangedHook m_changed;
};

// Clears the view's selection, closes the slot's document through the filter, deletes it and
// empties the slot. Cannot be undone.
class flt_cmdDocumentClose : public cmd_AbstractCommand {
public:
    // view may be null (no view shows the document).
    flt_cmdDocumentClose(typ_String name, const flt_FilterProxy& filter, flt_DocumentSlot& slot,
                         vcw_ViewContext* view, flt_SlotChangedHook changed = {});

    void Do() override;
    // Throws a standard exception.
    void Undo() override;

private:
    flt_FilterProxy m_filter;
    flt_DocumentSlot& m_slot;
    vcw_ViewContext* m_view; // owned by the view; may be null
    flt_SlotChangedHook m_changed;
};

// Saves the document through the filter with the selection emptied meanwhile, then, given a
// folder and a name for the packed copy, rebuilds the saved file through the packed form, which
// drops the unused space that commits leave. Cannot be undone.
class flt_cmdDocumentSave : public cmd_AbstractCommand {
public:
    // selection may be null.
    flt_cmdDocumentSave(typ_String name, doc_DocDocument& document, const flt_FilterProxy& filter,
                        typ_String fileName, typ_String packFolder, typ_String packName,
                        vcw_Selection* selection);

    // A failed save throws, leaving the file as it was. The rebuilt file replaces the saved one
    // only when complete; when packing or rebuilding fails (logged) the saved file stays as it
    // is. Either way the packed copy is removed and the selection comes back. A packed copy that
    // an earlier, killed save left (older than this process, locked by no one) is replaced; any
    // other file of that name is not, and the saved file is then not repacked.
    void Do() override;
    // Throws a standard exception.
    void Undo() override;

private:
    void Repack();

    doc_DocDocument& m_document; // owned by the caller, which outlives the command
    flt_FilterProxy m_filter;
    typ_String m_fileName;
    typ_String m_packFolder;
    typ_String m_packName;      // a plain file name: no separators, not "." or ".."
    vcw_Selection* m_selection; // owned by the view; may be null
};

// Opens a project file through the filter into the slot; a file that does not open throws a
// standard exception. Nothing to undo.
class flt_cmdDocumentOpen : public cmd_AbstractCommand {
public:
    flt_cmdDocumentOpen(typ_String name, flt_DocumentSlot& slot, const flt_FilterProxy& filter,
                        typ_String fileName, std::int32_t mode, const tpl_Data* options,
                        bool linkedGraphics, flt_SlotChangedHook changed = {});

    void Do() override;

private:
    flt_DocumentSlot& m_slot;
    flt_FilterProxy m_filter;
    typ_String m_fileName;
    std::int32_t m_mode;
    std::optional<tpl_Data> m_options; // a copy of the caller's, when given
    bool m_linkedGraphics;
    flt_SlotChangedHook m_changed;
};
