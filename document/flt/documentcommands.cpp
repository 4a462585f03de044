/*
 * Carries out the commands that duplicate, create, open, save and close a project by way of a file
 * filter. The document lives in a slot that belongs to the caller; once a command has filled or
 * emptied the slot, it calls the hook with the new document or null. Duplicating and creating a
 * blank happen in the constructors, so the slot is already filled when the command object exists,
 * while the other commands wait for Do. Saving leaves the slot alone, but sets the selection aside
 * for the time of the write and may rebuild the saved file through a packed copy.
 */
#include "document/flt/documentcommands.h"

#include "document/doc/document.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/flt/storageconverter.h"
#include "core/flt/structuredstorage.h"
#include "platform/os/tempfile.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// Turns a proxy into a usable filter or throws, so callers need no null test. The factory is
// tested before the object is asked for; a proxy without a factory ends in the same exception as a
// filter that does not resolve.
flt_Filters& RequireFilter(const flt_FilterProxy& filter) {
    flt_Filters* resolved = filter.GetFactory() ? filter.GetObject() : nullptr;
    if (!resolved)
        throw exc_Exception(
            -11, ("the file filter " + filter.GetGUID().GetString() + " is not available").c_str(),
            "flt_cmdDocument");
    return *resolved;
}

// Never answers null: a filter that makes no document ends in an exception. The caller owns the
// result.
std::unique_ptr<doc_DocDocument> CreateDefault(const flt_FilterProxy& filter) {
    auto document = RequireFilter(filter).CreateDefault();
    if (!document)
        throw exc_Exception(-11, "the file filter could not make a document", "flt_cmdDocument");
    return document;
}

// The hook may be empty. Callers change the slot first, so the hook finds it in its new state.
void Notify(const flt_SlotChangedHook& changed, doc_DocDocument* document) {
    if (changed)
        changed(document);
}

// A name that stays inside the folder it is joined to.
bool IsPlainFileName(const typ_String& name) {
    // Both slashes are refused on every platform: "sub/a" and "..\a" fail, while "a..b" passes,
    // because only the whole names "." and ".." are special.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == typ_String::npos;
}

// Compares resolved paths, so "/p/./a" and "/p/a" count as one file. The weak form also accepts a
// path whose last parts do not exist yet, as is usual for the packed copy. If either path cannot
// be resolved, the paths are compared as written.
bool IsSameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const fs::path first = fs::weakly_canonical(a, error);
    if (error)
        return a == b;
    const fs::path second = fs::weakly_canonical(b, error);
    return error ? a == b : first == second;
}

// Goes through the view when the selection has one, and clears the selection directly only without
// a view.
void ClearSelection(vcw_Selection& selection) {
    if (vcw_ViewContext* view = selection.GetViewContext())
        view->ClearSelection(true);
    else
        selection.Clear();
}

} // namespace

// --- duplicate ---

flt_cmdDocumentDuplicate::flt_cmdDocumentDuplicate(typ_String name, doc_DocDocument& source,
                                                   flt_DocumentSlot& slot,
                                                   const flt_FilterProxy& filter,
                                                   flt_SlotChangedHook changed)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_slot(slot),
      m_changed(std::move(changed)) {
    try {
        // Destroys whatever the slot held before, so source must not be the slot's own document.
        m_slot = CreateDefault(filter);
        m_slot->AssignFrom(source);
    } catch (...) {
        // The slot outlives this failed constructor, so a half-filled document has to be taken out
        // here. An earlier document in the slot is gone as well, and the hook is not called.
        m_slot.reset();
        throw;
    }
    Notify(m_changed, m_slot.get());
}

// Empties the slot; a document it held before the command does not come back.
void flt_cmdDocumentDuplicate::Undo() {
    m_slot.reset();
    Notify(m_changed, nullptr);
}

// --- create blank ---

flt_cmdDocumentCreateBlank::flt_cmdDocumentCreateBlank(typ_String name, doc_DocDocument& source,
                                                       flt_DocumentSlot& slot,
                                                       const flt_FilterProxy& filter,
                                                       flt_SlotChangedHook changed)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_slot(slot),
      m_changed(std::move(changed)) {
    try {
        m_slot = CreateDefault(filter);
        // The document is built inside the slot, so an exception from any step of Build leads to
        // the reset below and no partly built project remains.
        Build(source, *m_slot);
    } catch (...) {
        m_slot.reset();
        throw;
    }
    Notify(m_changed, m_slot.get());
}

// The order counts: the type comes first, then the root children, their properties and the page
// prototypes, and last the canvases, for which the type finds all of these in place.
void flt_cmdDocumentCreateBlank::Build(doc_DocDocument& source, doc_DocDocument& blank) {
    blank.SetTemplate(source.GetTemplate());
    tpl_Templates* type =
        blank.GetTemplate().GetFactory() ? blank.GetTemplate().GetObject() : nullptr;
    if (!type)
        throw exc_Exception(-11, "the document type is unknown", "flt_cmdDocumentCreateBlank");
    tpl_CreateRootChildren(blank);

    constexpr tpl_RootChildKind kKinds[] = {tpl_RootChildKind::Settings,
                                            tpl_RootChildKind::PrototypeHolder,
                                            tpl_RootChildKind::PublishingContainer};
    for (const auto kind : kKinds) {
        const auto from = prs_Resolve(tpl_GetRootChild(source, kind));
        const auto to = prs_Resolve(tpl_GetRootChild(blank, kind));
        // Takes over properties only, not children: what lies below the source's settings and
        // publishing container stays behind. A kind that either document lacks is skipped.
        if (from && to)
            to->GetPropertyGroup() = from->GetPropertyGroup();
    }

    const auto sourceHolder =
        prs_Resolve(tpl_GetRootChild(source, tpl_RootChildKind::PrototypeHolder));
    const auto holder = prs_Resolve(tpl_GetRootChild(blank, tpl_RootChildKind::PrototypeHolder));
    if (sourceHolder && holder) {
        for (auto children = sourceHolder->GetChildren(); !children.IsDone(); children.Next()) {
            // The copy is made in the blank document first and then hung below its holder. If
            // either step fails the whole command fails, so no prototype is dropped unnoticed.
            const auto copy = prs_Resolve(blank.CopyObject(children.GetCurrent()));
            if (!copy || !holder->AddChild(*copy))
                throw exc_Exception(-11, "a page prototype could not be copied",
                                    "flt_cmdDocumentCreateBlank");
        }
    }
    type->AddPrototypeCanvases(blank, nullptr);
}

void flt_cmdDocumentCreateBlank::Undo() {
    m_slot.reset();
    Notify(m_changed, nullptr);
}

// --- close ---

flt_cmdDocumentClose::flt_cmdDocumentClose(typ_String name, const flt_FilterProxy& filter,
                                           flt_DocumentSlot& slot, vcw_ViewContext* view,
                                           flt_SlotChangedHook changed)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoUndo), m_filter(filter),
      m_slot(slot), m_view(view), m_changed(std::move(changed)) {}

// The selection is cleared while its objects still exist, and the filter sees the document before
// the slot destroys it. If the filter is not available, the exception leaves the document in the
// slot, though the selection is already cleared.
void flt_cmdDocumentClose::Do() {
    if (m_view)
        m_view->ClearSelection(true);
    RequireFilter(m_filter).Close(m_slot.get());
    m_slot.reset();
    Notify(m_changed, nullptr);
}

void flt_cmdDocumentClose::Undo() {
    throw exc_Exception(-9, "closing a project cannot be undone", "flt_cmdDocumentClose");
}

// --- save ---

flt_cmdDocumentSave::flt_cmdDocumentSave(typ_String name, doc_DocDocument& document,
                                         const flt_FilterProxy& filter, typ_String fileName,
                                         typ_String packFolder, typ_String packName,
                                         vcw_Selection* selection)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoUndo), m_document(document),
      m_filter(filter), m_fileName(std::move(fileName)), m_packFolder(std::move(packFolder)),
      m_packName(std::move(packName)), m_selection(selection) {}

// The selection is recorded, cleared for the save and put back on success and failure alike; a
// failure is then thrown on unchanged. Without a selection the memento stays null, which also
// guards the uses of m_selection below.
void flt_cmdDocumentSave::Do() {
    std::unique_ptr<vcw_SelectionMemento> memento;
    if (m_selection) {
        memento = m_selection->CreateMemento();
        ClearSelection(*m_selection);
    }
    try {
        if (!RequireFilter(m_filter).Save(m_fileName, m_document))
            throw exc_Exception(-11, "the project has no file to go to", "flt_cmdDocumentSave");
        // Needs both a folder and a name. The project is already saved here, so the problems that
        // Repack only logs do not make the save fail.
        if (!m_packFolder.empty() && !m_packName.empty())
            Repack();
    } catch (...) {
        if (memento)
            m_selection->RestoreMemento(*memento);
        throw;
    }
    if (memento)
        m_selection->RestoreMemento(*memento);
}

// Packs the saved project into a second file and unpacks that over the project. A document whose
// broker server is of another kind is left as saved, since the project's path comes from this
// server's storage.
void flt_cmdDocumentSave::Repack() {
    auto* server = dynamic_cast<flt_QN6DocBrokerServer*>(m_document.GetBrokerServer());
    if (!server)
        return;
    const fs::path project(server->GetStorage()->GetPath());
    if (!IsPlainFileName(m_packName)) {
        Log("flt_cmdDocumentSave - the packed copy's name " + m_packName +
            " is no plain file name; the saved file is not repacked");
        return;
    }
    const fs::path packed = fs::path(m_packFolder) / m_packName;
    std::error_code error;
    // A packed copy that a killed save left behind is ours to replace; any other file is not.
    if (!IsSameFile(packed, project) && fs::exists(packed, error) &&
        flt_StorageConverter::IsPackedFile(packed.string()) && os_IsStaleFile(packed)) {
        Log("flt_cmdDocumentSave - removing the packed copy " + packed.string() +
            " that an earlier save left behind");
        fs::remove(packed, error);
    }
    // Looks again after the removal: a file that is still there, or whose presence cannot be
    // determined, ends the repack. A missing file sets no error, so the usual case goes on. A pack
    // folder and name that lead to the project itself, such as "/p" and "a" for "/p/a", are
    // refused too.
    if (IsSameFile(packed, project) || fs::exists(packed, error) || error) {
        Log("flt_cmdDocumentSave - the packed copy " + packed.string() +
            " would replace an existing file; the saved file is not repacked");
        return;
    }
    flt_StorageConverter converter;
    // The project is written to only after packing has succeeded.
    if (!converter.PackFile(project.string(), packed.string()))
        Log("flt_cmdDocumentSave - packing " + project.string() +
            " failed; the saved file stays as it is");
    else if (!converter.UnpackFile(packed.string(), project.string()))
        Log("flt_cmdDocumentSave - rebuilding " + project.string() +
            " from its packed copy failed; the saved file stays as it is");
    // Reached whether the two steps succeeded or reported failure, so a partly written copy goes
    // too. With the error code a failed removal does not throw.
    fs::remove(packed, error);
}

void flt_cmdDocumentSave::Undo() {
    throw exc_Exception(-9, "saving a project cannot be undone", "flt_cmdDocumentSave");
}

// --- open ---

flt_cmdDocumentOpen::flt_cmdDocumentOpen(typ_String name, flt_DocumentSlot& slot,
                                         const flt_FilterProxy& filter, typ_String fileName,
                                         std::int32_t mode, const tpl_Data* options,
                                         bool linkedGraphics, flt_SlotChangedHook changed)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoUndo), m_slot(slot),
      m_filter(filter), m_fileName(std::move(fileName)), m_mode(mode),
      m_options(options ? std::optional<tpl_Data>(*options) : std::nullopt),
      m_linkedGraphics(linkedGraphics), m_changed(std::move(changed)) {}

void flt_cmdDocumentOpen::Do() {
    // Opened into a local first: if this fails, the slot keeps its present document and the hook
    // is not called. The options are the command's own copy, so the caller's may be gone by now.
    auto document = RequireFilter(m_filter).Open(
        m_fileName, m_mode, m_options ? &*m_options : nullptr, m_linkedGraphics);
    if (!document)
        throw exc_Exception(-11, (m_fileName + " could not be opened").c_str(),
                            "flt_cmdDocumentOpen");
    m_slot = std::move(document);
    Notify(m_changed, m_slot.get());
}
