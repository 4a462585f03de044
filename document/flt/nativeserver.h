// The broker server of a native project file: one broker per document object type over a
// compound-file store, the root found when a file is opened, and the document built around it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/broker.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class doc_DocDocument;
class flt_StructuredStorage;
class tpl_Data;

// What the root of a project file tells about it.
struct flt_DocInfo {
    typ_String templateId;         // the settings object's "templateid"
    bool isTemplate = false;       // the root's "userdocument" is false
    std::int16_t templateData = 0; // the settings object's "templatedata1"
};

// Owns its brokers and a flt_StructuredStorage; a document owns the server from
// doc_DocDocument::SetBrokerServer on. The operations that open a document therefore take the
// server over: whatever they answer, the caller no longer has it.
class flt_QN6DocBrokerServer : public prs_BrokerServer {
public:
    // With linkedGraphics the graphics are kept as links into the content repository, otherwise
    // inside the file.
    explicit flt_QN6DocBrokerServer(bool linkedGraphics);
    ~flt_QN6DocBrokerServer() override;

    // Creates the file (replacing any file there) and opens the server.
    bool Create(const typ_String& path) override;
    void Close() override;
    // Registers one more document-object broker for type (a file-header type of another
    // subsystem).
    void AddToolServerBroker(typ_GUID type) override;
    // Also true when the file holds a stream under the name of id: stream names keep only part
    // of the GUID, and a new object must not take another's stream.
    bool IsObjectIDTaken(const typ_GUID& id) const override;

    // Closes the store and opens the file with mode; any failure answers false.
    bool OpenStore(const typ_String& path, std::int32_t mode);

    // Sets the document's root: the root of the first format (firstAttempt) or of the previous
    // one, or else the oldest root kind, and reads info from it. False when no root resolves or
    // the settings object lacks "templateid" or "templatedata1".
    bool ReadRootObject(bool firstAttempt, doc_DocDocument& document, flt_DocInfo& info);
    // The same with a root of the given type.
    bool ReadRootObjectOfType(const typ_GUID& type, doc_DocDocument& document, flt_DocInfo& info);

    // A document over server with the root read from the file; null on any failure.
    static std::unique_ptr<doc_DocDocument>
    OpenAsDocument(std::unique_ptr<flt_QN6DocBrokerServer> server, const typ_String& path,
                   std::int32_t mode, flt_DocInfo& info);
    static std::unique_ptr<doc_DocDocument>
    OpenAsDocumentOfType(std::unique_ptr<flt_QN6DocBrokerServer> server, const typ_GUID& type,
                         const typ_String& path, std::int32_t mode, flt_DocInfo& info);
    // Reads info from the file opened read-only; the document is dropped at once, and the file
    // as read is parked for the open that usually follows.
    static bool GetDocInfo(std::unique_ptr<flt_QN6DocBrokerServer> server, const typ_String& path,
                           flt_DocInfo& info);
    // Opens the project: the root, the document type named by "templateid" and its open hook
    // with options; a file without a publishing container gains one. Null on any failure.
    static std::unique_ptr<doc_DocDocument>
    OpenDocument(std::unique_ptr<flt_QN6DocBrokerServer> server, const typ_String& path,
                 std::int32_t mode, const tpl_Data* options);
    static std::unique_ptr<doc_DocDocument>
    OpenDocumentOfType(std::unique_ptr<flt_QN6DocBrokerServer> server, const typ_String& path,
                       std::int32_t mode, const tpl_Data* options, const typ_GUID& type);

    bool IsLinkedGraphics() const { return m_linkedGraphics; }
    flt_StructuredStorage* GetStorage() const;

private:
    bool ReadRoot(const typ_GUID& type, doc_DocDocument& document, flt_DocInfo& info);
    static std::unique_ptr<doc_DocDocument> FinishOpening(std::unique_ptr<doc_DocDocument> document,
                                                          const flt_DocInfo& info,
                                                          const tpl_Data* options);

    bool m_linkedGraphics;
};
