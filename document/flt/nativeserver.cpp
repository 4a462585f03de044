/*
 * Sets up the brokers and the store of a project file and turns such a file into a document.
 * Opening runs in stages: OpenStore opens the file, the server moves into a new document, ReadRoot
 * finds the root and fills flt_DocInfo, and FinishOpening applies the template that the info
 * names. The server must be open before the root is read, and the template stage needs the id read
 * from the settings object. Once the server has moved, the document owns it, so dropping the
 * document on a failure drops the server too. Exceptions in these stages are logged and become
 * false or null.
 */
#include "document/flt/nativeserver.h"

#include "document/doc/document.h"
#include "document/flt/graphicbrokers.h"
#include "document/flt/nativebrokers.h"
#include "document/tpl/templates.h"

#include "core/aim/addin.h"
#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/flt/structuredstorage.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <exception>
#include <string>

namespace {

constexpr std::int32_t kContextLevel = 5;
constexpr std::int32_t kCacheMaximum = 100000;
constexpr std::int32_t kCacheEviction = 5;

// The types whose objects are plain document objects.
const typ_GUID* const kDocumentObjectTypes[] = {
    &guid_RootObjectId2,   &guid_RootObjectId1, &guid_RootObjectId, &guid_ProjectType,
    &guid_TabSettingsType, &guid_DocumentType,  &guid_PageType,     &guid_LayerType,
    &guid_PlacementType,   &guid_ItemType,      &guid_PubFrameType, &guid_RasterPlacementType,
};

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

} // namespace

// The kind of graphic broker is chosen once, here, and m_linkedGraphics only records the choice;
// changing the flag later would not exchange the broker.
flt_QN6DocBrokerServer::flt_QN6DocBrokerServer(bool linkedGraphics)
    : prs_BrokerServer(kCacheMaximum, kCacheEviction, false), m_linkedGraphics(linkedGraphics) {
    dia_DiagnosticContext context("flt_QN6DocBrokerServer::flt_QN6DocBrokerServer()",
                                  kContextLevel);
    // Each type gets a broker object of its own, because AddBroker takes ownership of the one it
    // is given.
    for (const auto* type : kDocumentObjectTypes)
        AddBroker(std::make_unique<flt_QN6DocumentObjectBroker>(), *type);
    if (linkedGraphics)
        AddBroker(std::make_unique<flt_QN6LinkedGraphicObjectBroker>(), guid_GraphicType);
    else
        AddBroker(std::make_unique<flt_QN6GraphicObjectBroker>(), guid_GraphicType);
    AddBroker(std::make_unique<flt_QN6TextObjectBroker>(), guid_TextType);
    AddBroker(std::make_unique<flt_pubbroker>(), guid_PubTextType);
    SetStore(std::make_unique<flt_StructuredStorage>());
}

flt_QN6DocBrokerServer::~flt_QN6DocBrokerServer() = default;

flt_StructuredStorage* flt_QN6DocBrokerServer::GetStorage() const {
    // The unchecked cast relies on the constructor having set a flt_StructuredStorage; setting a
    // store of another class would break each caller of this method.
    return static_cast<flt_StructuredStorage*>(GetStore());
}

bool flt_QN6DocBrokerServer::Create(const typ_String& path) {
    dia_DiagnosticContext context("bool flt_QN6DocBrokerServer::Create(const char *szPath)",
                                  kContextLevel);
    const bool created = GetStorage()->Create(path);
    // A failed creation leaves the open flag as it was; it is not cleared here.
    if (created)
        SetOpen(true);
    return created;
}

void flt_QN6DocBrokerServer::Close() {
    dia_DiagnosticContext context("void flt_QN6DocBrokerServer::Close()", kContextLevel);
    // The flag falls first, so the server already counts as closed even if closing the storage
    // throws.
    SetOpen(false);
    GetStorage()->Close();
}

void flt_QN6DocBrokerServer::AddToolServerBroker(typ_GUID type) {
    dia_DiagnosticContext context(
        "void flt_QN6DocBrokerServer::AddToolServerBroker(const typ_GUID &Type)", kContextLevel);
    AddBroker(std::make_unique<flt_QN6DocumentObjectBroker>(), type);
}

bool flt_QN6DocBrokerServer::IsObjectIDTaken(const typ_GUID& id) const {
    if (prs_BrokerServer::IsObjectIDTaken(id))
        return true;
    // The storage is asked only while the server is open; on a closed server the base's answer
    // alone decides.
    return IsOpen() && GetStorage()->HasObjectStream(id);
}

bool flt_QN6DocBrokerServer::OpenStore(const typ_String& path, std::int32_t mode) {
    dia_DiagnosticContext context(
        "bool flt_QN6DocBrokerServer::OpenStore(const char *szPath, int nMode)", kContextLevel);
    // From here until the file is open the server counts as closed, so each failing way out, by
    // answer or by exception, leaves it closed. Whatever was open before is gone even when the new
    // file cannot be opened.
    SetOpen(false);
    try {
        GetStorage()->Close();
        if (!GetStorage()->OpenDocument(path, mode))
            return false;
    } catch (const std::exception& error) {
        Log(std::string("flt_QN6DocBrokerServer::OpenStore - ") + error.what());
        return false;
    }
    SetOpen(true);
    return true;
}

// --- the root ---

bool flt_QN6DocBrokerServer::ReadRoot(const typ_GUID& type, doc_DocDocument& document,
                                      flt_DocInfo& info) {
    try {
        // A root's object GUID is its type GUID.
        prs_ObjectProxy root(type, FindBroker(type));
        // The fallback is tried only when the wanted root does not resolve. An exception goes
        // straight to the handler below and ends the read without it.
        if (!prs_Resolve(root))
            root = prs_ObjectProxy(guid_RootObjectId2, FindBroker(guid_RootObjectId2));
        const auto rootObject = prs_Resolve(root);
        if (!rootObject)
            return false;
        // The root is set before the settings are read, so a false answer further down can leave
        // the document with a root and info partly filled. Callers must use both only after true.
        document.SetRootObject(root);

        bool userDocument = false;
        // The answer is not checked, so a root without this property does not make the read fail.
        // The meaning is turned round: a stored true gives isTemplate false.
        prs_GetBool(*rootObject, pk_userdocument, userDocument);
        info.isTemplate = !userDocument;

        // The settings object is the child at which a fresh iterator over the root's children
        // stands, so the order of that list matters.
        const auto settings = prs_Resolve(rootObject->GetChildren().GetCurrent());
        if (!settings)
            return false;
        // Both values are required, and the second is read only after the first was found.
        return prs_GetString(*settings, pk_templateid, info.templateId) &&
               prs_GetShort(*settings, pk_templatedata1, info.templateData);
    } catch (const std::exception& error) {
        Log(std::string("flt_QN6DocBrokerServer::ReadRootObject - ") + error.what());
        return false;
    }
}

bool flt_QN6DocBrokerServer::ReadRootObject(bool firstAttempt, doc_DocDocument& document,
                                            flt_DocInfo& info) {
    dia_DiagnosticContext context("bool flt_QN6DocBrokerServer::ReadRootObject(bool bFirstTry, "
                                  "doc_DocDocument *pDoc, ...)",
                                  kContextLevel);
    // The first attempt looks for guid_RootObjectId and the second for guid_RootObjectId1. Both
    // end at guid_RootObjectId2 in ReadRoot, so a file with only that root already succeeds on the
    // first attempt.
    return ReadRoot(firstAttempt ? guid_RootObjectId : guid_RootObjectId1, document, info);
}

bool flt_QN6DocBrokerServer::ReadRootObjectOfType(const typ_GUID& type, doc_DocDocument& document,
                                                  flt_DocInfo& info) {
    dia_DiagnosticContext context("bool flt_QN6DocBrokerServer::ReadRootObjectOfType(const "
                                  "typ_GUID &Type, doc_DocDocument *pDoc, ...)",
                                  kContextLevel);
    return ReadRoot(type, document, info);
}

// --- opening ---

std::unique_ptr<doc_DocDocument>
flt_QN6DocBrokerServer::OpenAsDocument(std::unique_ptr<flt_QN6DocBrokerServer> server,
                                       const typ_String& path, std::int32_t mode,
                                       flt_DocInfo& info) {
    dia_DiagnosticContext context("doc_DocDocument * flt_QN6DocBrokerServer::OpenAsDocument(const "
                                  "char* szPathName, int nMode, ...)",
                                  kContextLevel);
    try {
        if (!server || !server->OpenStore(path, mode))
            return nullptr;
        // The plain pointer is taken before the server moves into the document, and stays valid
        // only as long as the document lives.
        auto* self = server.get();
        auto document = std::make_unique<doc_DocDocument>();
        // The document must own the server before the root is read, since ReadRoot hands it a root
        // proxy that carries one of this server's brokers.
        document->SetBrokerServer(std::move(server));
        if (self->ReadRootObject(true, *document, info))
            return document;
        // Objects of the failed attempt were read from a store that is now reopened afresh.
        if (self->OpenStore(path, mode) && self->ReadRootObject(false, *document, info))
            return document;
        // The document goes out of scope here and takes the server with it, so the caller cannot
        // try again with the same server.
        return nullptr;
    } catch (const std::exception& error) {
        Log(std::string("flt_QN6DocBrokerServer::OpenAsDocument - ") + error.what());
        return nullptr;
    }
}

std::unique_ptr<doc_DocDocument>
flt_QN6DocBrokerServer::OpenAsDocumentOfType(std::unique_ptr<flt_QN6DocBrokerServer> server,
                                             const typ_GUID& type, const typ_String& path,
                                             std::int32_t mode, flt_DocInfo& info) {
    dia_DiagnosticContext context("doc_DocDocument * "
                                  "flt_QN6DocBrokerServer::OpenAsDocumentOfType(const typ_GUID "
                                  "&Type, const char* szPathName, int nMode, ...)",
                                  kContextLevel);
    try {
        if (!server || !server->OpenStore(path, mode))
            return nullptr;
        auto* self = server.get();
        auto document = std::make_unique<doc_DocDocument>();
        document->SetBrokerServer(std::move(server));
        // There is no second attempt with a reopened store here; the only alternative to the given
        // type is the fallback root inside ReadRoot.
        if (self->ReadRootObjectOfType(type, *document, info))
            return document;
        return nullptr;
    } catch (const std::exception& error) {
        Log(std::string("flt_QN6DocBrokerServer::OpenAsDocumentOfType - ") + error.what());
        return nullptr;
    }
}

bool flt_QN6DocBrokerServer::GetDocInfo(std::unique_ptr<flt_QN6DocBrokerServer> server,
                                        const typ_String& path, flt_DocInfo& info) {
    dia_DiagnosticContext context(
        "bool flt_QN6DocBrokerServer::GetDocInfo(const char* szPathName, ...)", kContextLevel);
    // Null only when the caller passed no server; OpenAsDocument then answers null and the pointer
    // is never used.
    auto* self = server.get();
    // The document is held in a local although nothing else is asked of it: it owns the server,
    // and the storage must still exist when Park is called. Both are destroyed on return.
    const auto document = OpenAsDocument(std::move(server), path, kFltModeRead, info);
    if (!document)
        return false;
    // The open that usually follows takes the file over instead of reading it again.
    self->GetStorage()->Park();
    return true;
}

std::unique_ptr<doc_DocDocument>
flt_QN6DocBrokerServer::FinishOpening(std::unique_ptr<doc_DocDocument> document,
                                      const flt_DocInfo& info, const tpl_Data* options) {
    // Lets the callers pass on the result of a failed opening without testing it; info is not
    // looked at then.
    if (!document)
        return nullptr;
    try {
        tpl_TemplateProxy type(typ_GUID(info.templateId),
                               aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString()));
        // The template is set before it is known to resolve. This does no harm, as an unknown type
        // ends in null and the document is dropped with it.
        document->SetTemplate(type);
        // The object is asked for only when the proxy has a factory. A missing factory and an
        // unknown template id thus both end in the same log line and a null answer.
        tpl_Templates* templates = type.GetFactory() ? type.GetObject() : nullptr;
        if (!templates) {
            Log("flt_QN6DocBrokerServer::OpenDocument - the document type " + info.templateId +
                " is unknown");
            return nullptr;
        }
        // The template's hook can refuse the file; the document is then destroyed, and the server
        // with it.
        if (!templates->ApplyTemplateData(*document, options))
            return nullptr;
        // Files made before publishing containers existed gain one, which the next save keeps.
        if (!document->GetPublishingContainer().GetBroker()) {
            // The root is announced for editing before the container is created and marked dirty
            // afterwards; this order has to stay, as the root is what carries the change into the
            // next save.
            const prs_ObjectProxy root = document->GetRootObject();
            document->BeginEditObject(root);
            tpl_CreatePublishingContainer(*document);
            document->DirtyObject(root);
        }
        return document;
    } catch (const std::exception& error) {
        Log(std::string("flt_QN6DocBrokerServer::OpenDocument - ") + error.what());
        return nullptr;
    }
}

std::unique_ptr<doc_DocDocument>
flt_QN6DocBrokerServer::OpenDocument(std::unique_ptr<flt_QN6DocBrokerServer> server,
                                     const typ_String& path, std::int32_t mode,
                                     const tpl_Data* options) {
    dia_DiagnosticContext context(
        "doc_DocDocument * flt_QN6DocBrokerServer::OpenDocument(const char* szPathName)",
        kContextLevel);
    flt_DocInfo info;
    auto document = OpenAsDocument(std::move(server), path, mode, info);
    // A failed opening arrives here as null and leaves as null, so info needs no check of its own.
    return FinishOpening(std::move(document), info, options);
}

std::unique_ptr<doc_DocDocument>
flt_QN6DocBrokerServer::OpenDocumentOfType(std::unique_ptr<flt_QN6DocBrokerServer> server,
                                           const typ_String& path, std::int32_t mode,
                                           const tpl_Data* options, const typ_GUID& type) {
    dia_DiagnosticContext context("doc_DocDocument * "
                                  "flt_QN6DocBrokerServer::OpenDocumentOfType(const char* "
                                  "szPathName, const typ_GUID &Type)",
                                  kContextLevel);
    flt_DocInfo info;
    auto document = OpenAsDocumentOfType(std::move(server), type, path, mode, info);
    return FinishOpening(std::move(document), info, options);
}
