// The observable model of one open project: the tree of its persistent objects, the edit protocol
// through which every change passes, and the events that tell observers what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/doc/query.h"

#include "core/aim/factorybase.h"
#include "core/prs/broker.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/subject.h"

class tpl_Templates;

using tpl_TemplateProxy = chm_virtualproxy<tpl_Templates, aim_factorybase>;

// Made by the native project filter when a project is created or opened, owned by the shell's
// document until it closes. It owns the broker server, and through it every object of the
// project. User-interface thread only; events are delivered synchronously.
//
// Every change of an object is bracketed: BeginEditObject, the change, then exactly one of
// DirtyObject (a change to keep), UnDirtyObject (an undo taking a change back) or CancelEdit.
// Handles passed in belong to this document; resolving an empty or stale one throws.
class doc_DocDocument : public typ_Subject {
public:
    class Event : public typ_AbstractEvent {
    public:
        explicit Event(doc_DocDocument& sender) : document(&sender) {}
        doc_DocDocument* document; // the sender
    };
    // The object's pointer is valid only while the event is delivered; an observer that needs the
    // object later keeps object->GetProxy() and resolves that.
    class EditObject : public Event {
    public:
        EditObject(doc_DocDocument& sender, prs_PersistentObject& changed)
            : Event(sender), object(&changed) {}
        prs_PersistentObject* object;
    };
    // Raised by DirtyObject and by UnDirtyObject.
    class DirtyObjectEvent : public Event {
    public:
        DirtyObjectEvent(doc_DocDocument& sender, prs_PersistentObject& changed)
            : Event(sender), object(&changed) {}
        prs_PersistentObject* object;
    };
    class CancelEditObject : public Event {
    public:
        CancelEditObject(doc_DocDocument& sender, prs_PersistentObject& changed)
            : Event(sender), object(&changed) {}
        prs_PersistentObject* object;
    };
    // Raised from the destructor once the broker server is gone: handles no longer resolve.
    class DocumentDestroyed : public Event {
    public:
        using Event::Event;
    };

    // Empty handles, no broker server, and the "ResourceTypeQuery" registered.
    doc_DocDocument();
    // Closes and destroys the broker server, raises DocumentDestroyed, then the subject sends
    // typ_Subject::DestroyEvent to the observers still attached.
    ~doc_DocDocument() override;

    void SetBrokerServer(std::unique_ptr<prs_BrokerServer> server);
    prs_BrokerServer* GetBrokerServer() const { return m_server.get(); }
    void SetRootObject(const prs_ObjectProxy& root) { m_root = root; }
    prs_ObjectProxy GetRootObject() const { return m_root; }
    void SetTemplate(const tpl_TemplateProxy& type) { m_template = type; }
    tpl_TemplateProxy GetTemplate() const { return m_template; }

    // --- edit protocol ---
    void BeginEditObject(const prs_ObjectProxy& handle);
    // Marks the object modified in the broker server (its edit count rises), ends its edit and
    // raises DirtyObjectEvent.
    void DirtyObject(const prs_ObjectProxy& handle);
    // Takes one modification back in the broker server, ends the edit and raises
    // DirtyObjectEvent.
    void UnDirtyObject(const prs_ObjectProxy& handle);
    // Ends the edit and raises CancelEditObject; the broker server is not told.
    void CancelEdit(const prs_ObjectProxy& handle);

    // --- objects ---
    // A new object of the type from its broker (a clone of the type's prototype with a fresh
    // GUID); an empty handle without a broker server or a broker for the type.
    prs_ObjectProxy CreateObject(const typ_GUID& type);
    // The same with the caller's object GUID.
    prs_ObjectProxy CreateObjectWithId(const typ_GUID& type, const typ_GUID& id);
    // A copy of the object (of any store) and its whole subtree, every copy but roots with a new
    // GUID; an empty handle when no broker serves its type or a child does not resolve.
    prs_ObjectProxy CopyObject(const prs_ObjectProxy& handle);
    // A copy of an object of another store and its subtree keeping their GUIDs; an empty handle
    // when refused.
    prs_ObjectProxy AddExternalObject(const prs_ObjectProxy& handle);
    // The object of that GUID from whichever broker knows it; an empty handle when none does.
    prs_ObjectProxy FindObjectById(std::string_view guidText);
    // An object that still has parents is only edited and marked dirty (the caller unlinked it
    // from the parent it leaves; shared objects stay); otherwise its subtree is deleted and then
    // the object. The handle is emptied either way. Throws a standard exception when the broker
    // of the object's type does not know it.
    void DeleteObject(prs_ObjectProxy& handle);
    // Removes each child from the object and deletes it, so whole subtrees go.
    void DeleteChildren(const prs_ObjectProxy& handle);
    // Replaces this document's content by copies of other's root children, takes other's
    // document type and relinks the copied text frames. Answers true.
    bool AssignFrom(doc_DocDocument& other);
    // Rebuilds the links between the stories and the text frames of the subtree from each frame's
    // "owner_id" and "order_no", then lets every story rebuild its list of frames. A frame whose
    // "owner_id" indexes no story gets a new empty story (logged).
    void RelinkTextFrames(const prs_ObjectProxy& subtree);

    // --- structure ---
    // The root's first child; an empty handle without a root or child.
    prs_ObjectProxy GetSettingsObject() const;
    // The settings object's first child; empty when there is none.
    prs_ObjectProxy GetFirstCanvas() const;
    prs_ObjectProxy GetPublishingContainer() const;
    // The application defaults "DEFAULT_POINT_SIZE" and "DEFAULT_FONT_NAME"; false, out
    // unchanged, when missing.
    bool GetDefaultPointSize(std::int16_t& out) const;
    bool GetDefaultFontName(typ_String& out) const;

    // Empties result, then runs the query. The text forms of the three traversal GUIDs (compared
    // byte for byte) give the canvases (...5300), the faces canvas by canvas (...5301) or the
    // faces with a positive "travid" in "travid" order (...5302); any other name goes to the query
    // manager. False when no query has the name.
    bool ExecuteQuery(prs_PersistentObjectSet& result, std::string_view name,
                      const doc_QueryParameters& parameters);

private:
    std::shared_ptr<prs_PersistentObject> Resolve(const prs_ObjectProxy& handle) const;
    void CollectFaces(prs_PersistentObjectSet& result) const;
    void CollectFacesByTravId(prs_PersistentObjectSet& result) const;
    void LinkFrame(prs_PersistentObject& frame, prs_ObjectProxy story);

    std::unique_ptr<prs_BrokerServer> m_server;
    prs_ObjectProxy m_root;
    tpl_TemplateProxy m_template;
    doc_QueryManager m_queries;
};

// The format of page names, resource string 20162 ("Page: %d"); false, out unchanged, when the
// string is missing.
bool doc_GetPageNameFormat(typ_String& out);
