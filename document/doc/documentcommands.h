// The command that puts a new document model into the application's document and view.
#pragma once

#include "core/cmd/command.h"
#include "core/typ/string.h"

class doc_DocDocument;
class doc_IRuntimeDocContainer;
class vcw_ViewContext;

// Not undoable: filing it empties both undo lists. The document is read through its address
// when the command runs, so a command built before the document exists can put it in place.
class doc_cmdSetNewDocument : public cmd_AbstractCommand {
public:
    // documentAddress, container and view belong to the caller and outlive the command.
    doc_cmdSetNewDocument(typ_String name, doc_DocDocument* const* documentAddress,
                          doc_IRuntimeDocContainer& container, vcw_ViewContext& view,
                          typ_String path, bool destroyPrevious);

    // With a null document does nothing. Otherwise hands the document to the container and the
    // view, names it by the path (added to the recent files) or clears the name, sets the
    // modified flag from the document's changed objects and lets the document's observers
    // refresh.
    void Do() override;

private:
    doc_DocDocument* const* m_documentAddress;
    doc_IRuntimeDocContainer& m_container;
    vcw_ViewContext& m_view;
    typ_String m_path;
    bool m_destroyPrevious;
};
