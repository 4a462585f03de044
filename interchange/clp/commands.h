// The clipboard, import and export commands that the command controller builds and submits. The
// interchange subsystem defines the commands (clp_cmdCopyObjects, clp_cmdPasteObjects,
// clp_cmdCopyPubText, clp_cmdPastePubText, flt_cmdImportGraphic, flt_cmdExportGraphic,
// flt_cmdExportHtml, flt_cmdExportDocumentAsGif) and installs one factory that makes them, since
// the controller sits below that subsystem and cannot name their classes. Each maker takes the
// arguments of that command's constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/aim/factorybase.h"
#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class clp_DataObject;
class doc_CursorManager;
class doc_DocDocument;
class flt_Filters;
class vcw_Selection;
class vcw_ViewContext;

// The handle of a file filter (as document/flt/filters.h names it).
using flt_FilterProxy = chm_virtualproxy<flt_Filters, aim_factorybase>;

// The clipboard and drag-and-drop transfer object of a view, owned by the view and bound to its
// document. Every operation leaves a status (GetStatus): 0 success, 1 or 2 a metafile conversion
// result that was not accepted, 3 a failed conversion, 4 no data source for a copy, 6 no import
// folder for a kept picture, 7 no document, 8 a picture that could not be added. A null data
// object means the system clipboard.
class clp_DataTransfer {
public:
    virtual ~clp_DataTransfer() = default;

    // Status 7 without a document, else 0.
    virtual void SetDocument(doc_DocDocument* document) = 0;
    virtual doc_DocDocument* GetDocument() const = 0;
    virtual std::int32_t GetStatus() const = 0;
    // Whether the last paste delivered text, or clipboard text was read for a text command.
    virtual bool GetTextFlag() const = 0;
    // The file the last kept picture went to; empty when none was kept.
    virtual const typ_String& GetKeptFilePath() const = 0;

    virtual bool HasObjectFormat(clp_DataObject* data) = 0;
    // An object format, text, rich text, a bitmap or a metafile is offered.
    virtual bool CanPaste(clp_DataObject* data) = 0;
    // The clipboard's object format holds a top-level placement.
    virtual bool CanPasteInto() = 0;
    // 1 (copy) with the Control key flag (8) in the key state, else 2 (move).
    virtual std::int32_t GetDragEffect(std::uint32_t keyState) = 0;
    // Puts the objects on the clipboard (result 0) or drags them (result the drop effect).
    virtual std::int32_t CopyObjects(prs_PersistentObjectIterator objects, bool drag,
                                     bool move) = 0;
    // Makes the offered data's objects under parent and appends them to out; answers how many.
    virtual std::int16_t Paste(const prs_ObjectProxy& parent, prs_PersistentObjectSet& out,
                               clp_DataObject* data, bool metafileAsPicture,
                               bool acceptPartial) = 0;
    // Pastes into a new document of target's template under its current layer; imported text
    // and pictures get their first extent from the view. The objects go to out, their number to
    // count. Null when no temporary document can be made. Afterwards bound to target again.
    virtual std::unique_ptr<doc_DocDocument>
    PasteToTemporaryDocument(doc_DocDocument& target, clp_DataObject* data,
                             doc_CursorManager& cursor, vcw_ViewContext& view,
                             prs_PersistentObjectSet& out, std::int16_t& count,
                             bool metafileAsPicture, bool acceptPartial) = 0;
    // Puts the non-empty texts on the clipboard; false when both are empty.
    virtual bool CopyText(const typ_String& plain, const typ_String& rich) = 0;
    // Reads the rich or the plain text offered; false when none is.
    virtual bool GetClipboardText(bool rich, typ_String& text, clp_DataObject* data) = 0;
    // A free file name in the import folder for an acquired picture; false without the folder.
    virtual bool MakeScanFileName(typ_String& name) = 0;
};

// The data of one drop or of a paste from a given source; null means the clipboard. Owned by
// whoever hands it to the controller, for the duration of the call.
class clp_DataObject {
public:
    virtual ~clp_DataObject() = default;

    // Whether the data offers the clipboard format of that id.
    virtual bool IsAvailable(std::uint32_t format) = 0;
    // The bytes offered under the format; none when it is not offered.
    virtual std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t format) = 0;
    // The formats offered as last seen, answered without waiting for another program (its
    // bytes are not read): what a command's enabled state asks. The data itself unless it must
    // ask another program; the desktop clipboard answers from its last look and looks again.
    virtual clp_DataObject& GetLastSeen() { return *this; }
};

using clp_CommandPtr = std::unique_ptr<cmd_AbstractCommand>;

class clp_CommandFactory {
public:
    virtual ~clp_CommandFactory() = default;

    // clp_cmdCopyObjects: puts the selected objects on the clipboard. Type 0.
    virtual clp_CommandPtr MakeCopyObjects(const typ_String& name, doc_DocDocument& document,
                                           vcw_Selection& selection,
                                           clp_DataTransfer& transfer) = 0;
    // clp_cmdPasteObjects: inserts the pasted or dropped objects under the current layer and,
    // with select, makes them the view's selection. With a drop point (view coordinates) the
    // objects are first moved together so that their average top-left corner lands on it.
    virtual clp_CommandPtr MakePasteObjects(const typ_String& name, bool select,
                                            doc_DocDocument& document, doc_CursorManager& cursor,
                                            vcw_Selection& selection, clp_DataTransfer& transfer,
                                            clp_DataObject* data, vcw_ViewContext& view,
                                            std::optional<Point2<float>> dropPoint,
                                            std::int32_t option1, std::int32_t option2) = 0;
    // clp_cmdCopyPubText: copies the selected text of the frame being edited. Type 0.
    virtual clp_CommandPtr MakeCopyPubText(const typ_String& name, vcw_ViewContext& view,
                                           clp_DataTransfer& transfer) = 0;
    // clp_cmdPastePubText: pastes text into the frame being edited. Type 1.
    virtual clp_CommandPtr MakePastePubText(const typ_String& name, vcw_ViewContext& view,
                                            clp_DataTransfer& transfer, clp_DataObject* data) = 0;

    // flt_cmdImportGraphic: imports the file into a new graphic object inserted under the current
    // layer and selected. On its first run it writes *resultCode (0 on success, 5 when the
    // extension check fails, otherwise the importer's code); any code but 0 makes it throw after
    // the code is written. resultCode belongs to the caller and outlives the command.
    virtual clp_CommandPtr MakeImportGraphic(const typ_String& name, bool select,
                                             doc_DocDocument& document, doc_CursorManager& cursor,
                                             vcw_Selection& selection, vcw_ViewContext& view,
                                             const typ_String& path, std::int32_t option1,
                                             std::int32_t option2, bool checkExtension,
                                             std::int32_t* resultCode) = 0;
    // flt_cmdExportGraphic. Type 0.
    virtual clp_CommandPtr MakeExportGraphic(const typ_String& name, const typ_String& path,
                                             vcw_ViewContext& view, std::int32_t value1,
                                             std::int32_t value2, std::int32_t value3) = 0;
    // flt_cmdExportHtml. Type 0.
    virtual clp_CommandPtr MakeExportHtml(const typ_String& name, doc_DocDocument& document,
                                          const flt_FilterProxy& filter, const typ_String& path,
                                          const typ_String& secondText, vcw_ViewContext& view) = 0;
    // flt_cmdExportDocumentAsGif. Type 2: filing it empties both undo lists.
    virtual clp_CommandPtr MakeExportDocumentAsGif(const typ_String& name, const typ_String& path,
                                                   doc_DocDocument& document) = 0;

    // The installed factory, or null before the interchange subsystem installs one. Not owned:
    // whoever installs it keeps it alive until they install the previous value again.
    static clp_CommandFactory* Get();
    // Answers the factory installed before.
    static clp_CommandFactory* Install(clp_CommandFactory* factory);
};
