// Test doubles for the document tests: the classes of the text engine and the content repository
// with their makers installed, a document whose broker server keeps every object in memory with
// one broker per document-object type, and a view context without a window.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/runtimedoccontainer.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"

#include "testdata/doc/standins.h"

#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/textcommands.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/gel/element.h"
#include "core/mat/transform.h"
#include "core/typ/guids.h"
#include "core/typ/subject.h"

namespace doc_test {

// A view context without a window or document that does what it is asked without a trace. Its
// selection and frames belong to the doubles built on it.
class BlankView : public vcw_ViewContext {
public:
    bool SetDocument(doc_DocDocument*) override { return true; }
    doc_DocDocument* GetDocument() const override { return nullptr; }
    doc_CursorManager* GetCursorManager() override { return nullptr; }
    vcw_Selection& GetSelection() override { std::abort(); }
    vcw_FrameManager& GetFrameManager() override { std::abort(); }
    std::int16_t GetDocumentUnits() const override { return 10000; }
    prs_PersistentObjectIterator GetCursorPath() override { return {}; }
    vcw_CaretWindow* GetWindow() const override { return nullptr; }
    doc_CommandController* GetCommandController() const override { return nullptr; }
    typ_Subject& GetSubject() override { return m_subject; }
    const doc_RectF& GetViewport() const override { return m_viewport; }
    const mat_Matrix2d* GetWorldToViewMatrix() const override { return nullptr; }
    void InvalidateWorldRect(const doc_RectF*, bool) override {}
    void LockRedraw(bool, bool) override {}
    void ClearSelection(bool) override {}
    void SetSelection(const vcw_Selection&) override {}
    void RefreshFrames() override {}
    void SelectObjectsById(const typ_String&, vcw_Selection&, bool) override {}
    void FitNewObjectToView(const prs_ObjectProxy&, const prs_ObjectProxy&,
                            const prs_ObjectProxy&) override {}
    gfx_DeviceContext* GetWindowDC() override { return nullptr; }
    void ReleaseWindowDC(gfx_DeviceContext*) override {}
    void AddStoryEditor(const prs_ObjectProxy&) override {}
    void RemoveStoryEditor(const prs_ObjectProxy&) override {}

private:
    typ_Subject m_subject;
    doc_RectF m_viewport{};
};

// A broker of one document type: objects live in the server's cache only.
class DocBroker : public prs_Broker {
public:
    DocBroker(const typ_GUID& type, aim_factorybase& resources)
        : prs_Broker(type), m_resources(resources) {}

    bool HookDematerializeObject(prs_PersistentObject&) override { return true; }
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return nullptr;
    }
    prs_SchemaProxy GetSchema() override {
        return prs_SchemaProxy(guid_DocumentObjectResource, &m_resources);
    }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return true; }

private:
    aim_factorybase& m_resources;
};

class DocServer : public prs_BrokerServer {
public:
    explicit DocServer(bool* closed) : prs_BrokerServer(100000, 5, false), m_closed(closed) {}

    bool Create(const typ_String&) override { return true; }
    void Close() override {
        if (m_closed)
            *m_closed = true;
    }
    void AddToolServerBroker(typ_GUID) override {}

private:
    bool* m_closed; // owned by the test; may be null
};

// Every type the document-object resource makes.
inline const typ_GUID* const kDocumentTypes[] = {
    &guid_RootObjectId, &guid_ProjectType, &guid_TabSettingsType,    &guid_DocumentType,
    &guid_PageType,     &guid_LayerType,   &guid_PlacementType,      &guid_RasterPlacementType,
    &guid_ItemType,     &guid_GraphicType, &guid_TextType,           &guid_PubTextType,
    &guid_PubFrameType, &guid_IndexType,   &guid_RepositoryTextType, &guid_UniverseType,
};

// A document with a broker for each type and the root's three children: the settings object,
// the canvas-prototype holder and the publishing container.
struct TestDocument {
    explicit TestDocument(mre_ResourceBroker& resources) {
        auto server = std::make_unique<DocServer>(&closed);
        for (const auto* type : kDocumentTypes)
            server->AddBroker(std::make_unique<DocBroker>(*type, resources), *type);
        document.SetBrokerServer(std::move(server));
        document.SetRootObject(document.CreateObjectWithId(guid_RootObjectId, guid_RootObjectId));
        settings = Add(document.GetRootObject(), guid_ProjectType);
        holder = Add(document.GetRootObject(), guid_ProjectType);
        container = Add(document.GetRootObject(), guid_TabSettingsType);
    }

    // A new object of the type added as the last child of parent.
    prs_ObjectProxy Add(const prs_ObjectProxy& parent, const typ_GUID& type) {
        const auto child = document.CreateObject(type);
        parent.GetObject()->AddChild(*child.GetObject());
        return child;
    }

    bool closed = false;
    doc_DocDocument document;
    prs_ObjectProxy settings;
    prs_ObjectProxy holder;
    prs_ObjectProxy container;
};

// A text engine that makes nothing: every maker answers null. Tests override the makers they use.
class NoTextCommands : public pub_TextCommandFactory {
public:
    std::unique_ptr<pub_QNContext> MakeContext(vcw_Selection&) override { return nullptr; }
    std::shared_ptr<pub_SessionToken> OpenSession(pub_PublishingObject&, pub_QNContext&) override {
        return nullptr;
    }
    std::unique_ptr<pub_SetAttributes>
    MakeSetAttributes(std::vector<xtp_Property>, const prs_ObjectProxy&, pub_QNContext&) override {
        return nullptr;
    }
    CommandPtr MakeInsertText(const typ_String&, const typ_String&, vcw_ViewContext&) override {
        return nullptr;
    }
    CommandPtr MakeDeleteText(const typ_String&, vcw_ViewContext&) override { return nullptr; }
    CommandPtr MakeInvalidateRegion(vcw_ViewContext&, std::int32_t, std::int32_t) override {
        return nullptr;
    }
    CommandPtr MakeSetMode(vcw_ViewContext&, std::int16_t) override { return nullptr; }
    CommandPtr MakeBackfillToSite(const typ_String&, vcw_ViewContext&, std::int32_t) override {
        return nullptr;
    }
    CommandPtr MakeBreakPrevLink(const typ_String&, doc_DocDocument&, vcw_ViewContext&,
                                 const prs_ObjectProxy&) override {
        return nullptr;
    }
    CommandPtr MakeBreakNextLink(const typ_String&, doc_DocDocument&, vcw_ViewContext&,
                                 const prs_ObjectProxy&) override {
        return nullptr;
    }
    CommandPtr MakeLinkObjects(const typ_String&, doc_DocDocument&, vcw_ViewContext&,
                               const prs_ObjectProxy&, const prs_ObjectProxy&) override {
        return nullptr;
    }
    CommandPtr MakeSetRichText(const typ_String&, vcw_ViewContext&, doc_DocDocument&,
                               const prs_ObjectProxy&, const typ_String&) override {
        return nullptr;
    }
    CommandPtr MakeInsert(const typ_String&, bool, doc_DocDocument&, doc_CursorManager&,
                          vcw_Selection&, vcw_ViewContext&, const typ_String&,
                          std::optional<Point2<float>>, const typ_String&, const typ_String&,
                          std::int16_t) override {
        return nullptr;
    }
};

// A container without a report copy, for tests of the commands that reach the project's
// container.
class ReportlessContainer : public doc_IRuntimeDocContainer {
public:
    doc_DocDocument* GetReportDocument() override { return nullptr; }
    bool IsReportActive() const override { return false; }
    doc_PrintSettings& GetReportPrintSettings() override { return reportSettings; }
    void SetReportActive(bool) override {}
    void ReleaseReport(bool) override {}
    bool SetReportDocument(std::unique_ptr<doc_DocDocument>, const typ_GUID&) override {
        return false;
    }
    void SaveReport() override {}
    bool PrintColorSwatches() override { return false; }

    doc_PrintSettings reportSettings;
};

} // namespace doc_test
