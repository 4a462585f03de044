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
#include "core/typ/string.h"

class doc_CursorManager;
class doc_DocDocument;
class flt_Filters;
class vcw_Selection;
class vcw_ViewContext;

// The handle of a file filter (as document/flt/filters.h names it).
using flt_FilterProxy = chm_virtualproxy<flt_Filters, aim_factorybase>;

// The clipboard and drag-and-drop transfer object of a view; owned by the view. The controller
// only passes it on to the clipboard commands.
class clp_DataTransfer {
public:
    virtual ~clp_DataTransfer() = default;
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
