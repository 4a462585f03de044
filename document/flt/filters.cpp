/*
 * Pairs each project document with a broker server that holds its objects, and routes a project's
 * creation, opening, saving and closing to that server. In the native filter both creation paths
 * meet in MakeDocument, which builds server, root and document in that order, while the opening
 * paths hand a freshly made server to the server class and get the document back. Save and Close
 * work only through the server the document already carries, so a document without one can't be
 * stored. The memory filter overrides just the two creation methods and takes the base answers for
 * the rest.
 */
#include "document/flt/filters.h"

#include "document/doc/document.h"

#include "core/dia/context.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <new>

namespace {

constexpr std::int32_t kContextLevel = 5;

} // namespace

// --- the base ---

flt_Filters::flt_Filters(const typ_GUID& id, typ_String name, typ_String description)
    : aim_filter(id, std::move(name), std::move(description), "file") {}

std::unique_ptr<doc_DocDocument> flt_Filters::Open(const typ_String&, std::int32_t, const tpl_Data*,
                                                   bool) {
    return nullptr;
}

// The memory filter inherits this answer, so saving a scratch document through that filter gives
// false and leaves the document as it was.
bool flt_Filters::Save(const typ_String&, doc_DocDocument&) {
    return false;
}

void flt_Filters::Close(doc_DocDocument*) {}

bool flt_Filters::GetDocInfo(const typ_String&, flt_DocInfo&) {
    return false;
}

std::unique_ptr<doc_DocDocument> flt_Filters::CreateWithServer(const typ_GUID&, const typ_GUID&) {
    return nullptr;
}

std::unique_ptr<doc_DocDocument> flt_Filters::OpenWithHeaderType(const typ_String&, std::int32_t,
                                                                 const typ_GUID&, const tpl_Data*,
                                                                 bool) {
    return nullptr;
}

// --- the native project filter ---

flt_QN6Filter::flt_QN6Filter()
    : flt_Filters(guid_QN6Filter, "flt_QN6Filter", "Sorrel and Dusk Vole Files") {}

// A null headerType gives a root under guid_RootObjectId; otherwise headerType serves both as the
// type the broker is looked up by and as the root's own GUID. The template is checked outside the
// try block, so an unknown one throws before anything is allocated, while running out of memory
// gives null. Other exceptions propagate, and the unique pointers then release what was built so
// far.
std::unique_ptr<doc_DocDocument> flt_QN6Filter::MakeDocument(const typ_GUID& creationTemplate,
                                                             const typ_GUID* headerType) {
    bool linkedGraphics = false;
    if (creationTemplate == guid_LinkedGraphicsTemplate)
        linkedGraphics = true;
    else if (creationTemplate != guid_EmbeddedGraphicsTemplate)
        throw exc_Exception();
    try {
        auto server = std::make_unique<flt_QN6DocBrokerServer>(linkedGraphics);
        auto document = std::make_unique<doc_DocDocument>();
        const typ_GUID rootType = headerType ? *headerType : guid_RootObjectId;
        // The broker for headerType has to be registered before the lookup below, which searches
        // this same server for it.
        if (headerType)
            server->AddToolServerBroker(*headerType);
        prs_Broker* broker = server->FindBroker(rootType);
        const auto root = broker ? broker->CreateObjectWithID(rootType) : nullptr;
        if (root) {
            // The flag is the opposite of linkedGraphics: true for the embedded template, false
            // for the linked one.
            prs_SetBool(*root, pk_userdocument, !linkedGraphics);
            document->SetRootObject(root->GetProxy());
        }
        // Comes last because the move leaves the local pointer null; the broker lookup and the
        // making of the root need the server before that.
        document->SetBrokerServer(std::move(server));
        return document;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<doc_DocDocument> flt_QN6Filter::Create(const typ_GUID& creationTemplate) {
    dia_DiagnosticContext context(
        "doc_DocDocument * flt_QN6Filter::Create(const typ_GUID &Template)", kContextLevel);
    return MakeDocument(creationTemplate, nullptr);
}

// Goes through Create, so the template check and the null on exhausted memory apply here too.
std::unique_ptr<doc_DocDocument> flt_QN6Filter::CreateDefault() {
    dia_DiagnosticContext context("doc_DocDocument * flt_QN6Filter::CreateDefault(void)",
                                  kContextLevel);
    return Create(guid_EmbeddedGraphicsTemplate);
}

std::unique_ptr<doc_DocDocument> flt_QN6Filter::CreateWithServer(const typ_GUID& creationTemplate,
                                                                 const typ_GUID& headerType) {
    dia_DiagnosticContext context("doc_DocDocument * flt_QN6Filter::CreateWithServer(const "
                                  "typ_GUID &Template, const typ_GUID &HeaderType)",
                                  kContextLevel);
    return MakeDocument(creationTemplate, &headerType);
}

std::unique_ptr<doc_DocDocument> flt_QN6Filter::Open(const typ_String& fileName, std::int32_t mode,
                                                     const tpl_Data* options, bool linkedGraphics) {
    dia_DiagnosticContext context(
        "doc_DocDocument * flt_QN6Filter::Open(const typ_String &FileName)", kContextLevel);
    // Here the caller says whether graphics are linked, where creation derives it from the
    // template. The server passes into the call, which from then on answers for its lifetime.
    return flt_QN6DocBrokerServer::OpenDocument(
        std::make_unique<flt_QN6DocBrokerServer>(linkedGraphics), fileName, mode, options);
}

std::unique_ptr<doc_DocDocument> flt_QN6Filter::OpenWithHeaderType(const typ_String& fileName,
                                                                   std::int32_t mode,
                                                                   const typ_GUID& headerType,
                                                                   const tpl_Data* options,
                                                                   bool linkedGraphics) {
    dia_DiagnosticContext context("doc_DocDocument * flt_QN6Filter::OpenWithHeaderType(const "
                                  "typ_String &FileName, const typ_GUID &HeaderType)",
                                  kContextLevel);
    auto server = std::make_unique<flt_QN6DocBrokerServer>(linkedGraphics);
    // Must happen while the server is still held here; after the move below nothing can be
    // registered through this pointer.
    server->AddToolServerBroker(headerType);
    return flt_QN6DocBrokerServer::OpenDocumentOfType(std::move(server), fileName, mode, options,
                                                      headerType);
}

bool flt_QN6Filter::GetDocInfo(const typ_String& fileName, flt_DocInfo& info) {
    dia_DiagnosticContext context("bool flt_QN6Filter::GetDocInfo(const typ_String &FileName, ...)",
                                  kContextLevel);
    // The server is made for this one query and handed over, so no document a caller holds is
    // touched. The false selects embedded graphics.
    return flt_QN6DocBrokerServer::GetDocInfo(std::make_unique<flt_QN6DocBrokerServer>(false),
                                              fileName, info);
}

bool flt_QN6Filter::Save(const typ_String& fileName, doc_DocDocument& document) {
    dia_DiagnosticContext context(
        "void flt_QN6Filter::Save(const typ_String &FileName, doc_DocDocument *pDoc)",
        kContextLevel);
    prs_BrokerServer* server = document.GetBrokerServer();
    if (!server)
        return false;
    // The order of the two tests matters: a server that is already open skips Create, so fileName
    // plays no part. A project opened from one file and saved under another name is still
    // committed to the first. Only a server not yet open uses the name, and when creating the file
    // fails, nothing is committed.
    if (!server->IsOpen() && !server->Create(fileName))
        return false;
    return server->Commit();
}

void flt_QN6Filter::Close(doc_DocDocument* document) {
    dia_DiagnosticContext context("void flt_QN6Filter::Close(doc_DocDocument *pDoc)",
                                  kContextLevel);
    // A null document or one without a server is accepted and left alone. Only the server is
    // closed; the document keeps it and stays with its owner, who deletes it.
    if (document && document->GetBrokerServer())
        document->GetBrokerServer()->Close();
}

// --- the memory filter ---

flt_MemoryFilter::flt_MemoryFilter()
    : flt_Filters(guid_MemoryFilter, "flt_MemoryFilter", "Memory file") {}

// Unlike MakeDocument it sets no root object, so callers must expect a document without one. A
// foreign template throws before anything is allocated; exhausted memory gives null.
std::unique_ptr<doc_DocDocument> flt_MemoryFilter::Create(const typ_GUID& creationTemplate) {
    dia_DiagnosticContext context("doc_DocDocument *  flt_MemoryFilter::Create(void)",
                                  kContextLevel);
    if (creationTemplate != guid_MemoryFileTemplate)
        throw exc_Exception();
    try {
        auto document = std::make_unique<doc_DocDocument>();
        document->SetBrokerServer(std::make_unique<flt_QN6DocBrokerServer>(false));
        return document;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<doc_DocDocument> flt_MemoryFilter::CreateDefault() {
    return Create(guid_MemoryFileTemplate);
}
