/*
 * Installs a document in the container and the view, then settles the path, the second name and
 * the modified flag, and only after that notifies the document's observers, so they refresh
 * against a finished state.
 */
#include "document/doc/documentcommands.h"

#include "document/doc/document.h"
#include "document/doc/runtimedoccontainer.h"

#include "view/vcw/viewcontextinterface.h"

doc_cmdSetNewDocument::doc_cmdSetNewDocument(typ_String name,
                                             doc_DocDocument* const* documentAddress,
                                             doc_IRuntimeDocContainer& container,
                                             vcw_ViewContext& view, typ_String path,
                                             bool destroyPrevious)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoUndo),
      m_documentAddress(documentAddress), m_container(container), m_view(view),
      m_path(std::move(path)), m_destroyPrevious(destroyPrevious) {}

void doc_cmdSetNewDocument::Do() {
    // Read once into a local, so the container and the view get the same document even if the
    // caller's variable changes meanwhile.
    doc_DocDocument* document = m_documentAddress ? *m_documentAddress : nullptr;
    if (!document)
        return;
    m_container.SetDocument(document, m_destroyPrevious);
    m_view.SetDocument(document);
    if (!m_path.empty())
        m_container.SetPathName(m_path, true);
    else
        m_container.ClearPathName();
    m_container.SetSecondName("");
    const prs_BrokerServer* server = document->GetBrokerServer();
    // A document without a broker server counts as unmodified.
    m_container.SetModifiedFlag(server && server->IsDirty());
    document->Notify(nullptr);
}
