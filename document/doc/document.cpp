/*
 * Implements the project document: its edit protocol, creation, copying and deletion of objects,
 * the links between text frames and stories, and the queries that list canvases and faces. Objects
 * live in the brokers of the server the document owns, and handles are resolved to them for each
 * operation. Edits are opened and closed in pairs, with an event to the observers at each end.
 * Replacing the content copies another document's tree and then rebuilds the text links from the
 * index and order numbers stored on the frames.
 */
#include "document/doc/document.h"

#include "document/tpl/templates.h"

#include "text/pub/publishingobject.h"

#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"
#include "core/xtp/settingsgroup.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kPageNameFormatStringId = 20162;

void Log(const std::string& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

// The first child of the object behind handle; an empty handle when it has none or handle does
// not resolve.
prs_ObjectProxy FirstChild(const prs_ObjectProxy& handle) {
    const auto object = prs_Resolve(handle);
    return object ? object->GetChildren().GetCurrent() : prs_ObjectProxy();
}

// The value starts at 0 and the result of the read is dropped, so a property that yields nothing
// counts as 0. For pk_owner_id that means the first story.
std::int16_t ShortOf(const prs_PersistentObject& object, std::string_view name) {
    std::int16_t value = 0;
    prs_GetShort(object, name, value);
    return value;
}

} // namespace

doc_DocDocument::doc_DocDocument() {
    // Answers the queries that ExecuteQuery does not handle itself.
    m_queries.Register(std::make_unique<doc_QueryResource>(*this));
}

doc_DocDocument::~doc_DocDocument() {
    if (m_server) {
        try {
            m_server->Close();
        } catch (const std::exception& error) {
            // A destructor must not throw; the project is going away either way.
            Log(std::string("doc_DocDocument::~doc_DocDocument - closing failed: ") + error.what());
        }
        // Released even when closing failed, and before the observers are told.
        m_server.reset();
    }
    // Observers hear of this when the server is already gone, so creating or finding objects
    // through the document now gives them empty handles.
    DocumentDestroyed destroyed(*this);
    Notify(&destroyed);
}

// Takes ownership. While there is no server, the methods that create, copy, import or find objects
// return empty handles.
void doc_DocDocument::SetBrokerServer(std::unique_ptr<prs_BrokerServer> server) {
    m_server = std::move(server);
}

// The strict way to resolve a handle: it throws where prs_Resolve gives a null the caller has to
// check. The shared pointer keeps the object alive while the caller works on it.
std::shared_ptr<prs_PersistentObject>
doc_DocDocument::Resolve(const prs_ObjectProxy& handle) const {
    auto object = handle.GetObject(); // throws for a handle without a broker
    if (!object)
        throw exc_Exception(-11, "the handle names no object", "doc_DocDocument");
    return object;
}

// --- edit protocol ---

void doc_DocDocument::BeginEditObject(const prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    // Opens an edit that one call of DirtyObject, UnDirtyObject or CancelEdit has to close, since
    // each of them calls EndEdit once.
    object->BeginEdit();
    EditObject event(*this, *object);
    Notify(&event);
}

// The server is told before the edit ends and the observers after it, so they see the object
// marked and the edit closed.
void doc_DocDocument::DirtyObject(const prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    if (m_server)
        m_server->SetDirty(*object);
    object->EndEdit();
    DirtyObjectEvent event(*this, *object);
    Notify(&event);
}

// Raises the same event as DirtyObject, because observers have to catch up with an undone change
// just as with a new one.
void doc_DocDocument::UnDirtyObject(const prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    if (m_server)
        m_server->UnDirtyObject(*object);
    object->EndEdit();
    DirtyObjectEvent event(*this, *object);
    Notify(&event);
}

// Closes the edit without touching the server's modified marks. Values already changed are not put
// back by this method.
void doc_DocDocument::CancelEdit(const prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    object->EndEdit();
    CancelEditObject event(*this, *object);
    Notify(&event);
}

// --- objects ---

prs_ObjectProxy doc_DocDocument::CreateObject(const typ_GUID& type) {
    // The result is an empty handle when there is no server, no broker for the type, or the broker
    // makes no object. The caller still has to give the new object a parent.
    prs_Broker* broker = m_server ? m_server->FindBroker(type) : nullptr;
    const auto object = broker ? broker->CreateObject() : nullptr;
    return object ? object->GetProxy() : prs_ObjectProxy();
}

prs_ObjectProxy doc_DocDocument::CreateObjectWithId(const typ_GUID& type, const typ_GUID& id) {
    prs_Broker* broker = m_server ? m_server->FindBroker(type) : nullptr;
    const auto object = broker ? broker->CreateObjectWithID(id) : nullptr;
    return object ? object->GetProxy() : prs_ObjectProxy();
}

// Only the type of the source selects the broker, and that broker is this document's. The source
// may therefore belong to another document, which AssignFrom relies on. The copies do not keep the
// ids of their originals.
prs_ObjectProxy doc_DocDocument::CopyObject(const prs_ObjectProxy& handle) {
    const auto source = Resolve(handle);
    prs_Broker* broker = m_server ? m_server->FindBroker(source->GetTypeID()) : nullptr;
    const auto copy = broker ? broker->AddObjectTree(*source, prs_KeepIds::No) : nullptr;
    return copy ? copy->GetProxy() : prs_ObjectProxy();
}

prs_ObjectProxy doc_DocDocument::AddExternalObject(const prs_ObjectProxy& handle) {
    const auto source = Resolve(handle);
    const auto copy = m_server ? m_server->ImportObject(*source) : nullptr;
    return copy ? copy->GetProxy() : prs_ObjectProxy();
}

prs_ObjectProxy doc_DocDocument::FindObjectById(std::string_view guidText) {
    if (!m_server)
        return {};
    // A handle without a broker carries just the id; the server looks the object up, and the
    // handle returned is the object's own.
    const auto object = m_server->GetObject(prs_ObjectProxy(typ_GUID(guidText), nullptr));
    return object ? object->GetProxy() : prs_ObjectProxy();
}

// Deletes only an object that has no parents left, so callers unlink it first, as DeleteChildren
// does. The caller's handle is emptied in either case, but stays as it was when an exception is
// thrown.
void doc_DocDocument::DeleteObject(prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    prs_Broker* broker = m_server ? m_server->FindBroker(object->GetTypeID()) : nullptr;
    // The handle is rebuilt with this document's broker, so an object that resolves through
    // another document's broker but is unknown here is refused.
    const prs_ObjectProxy own(object->GetID(), broker);
    if (!broker || !broker->GetObject(own))
        throw exc_Exception(-11, "the object is not the document's",
                            "doc_DocDocument::DeleteObject");
    // An object still held by a parent is kept and merely marked modified. A child shared by two
    // parents thus survives the deletion of the first.
    if (object->GetParents().GetCount() > 0) {
        BeginEditObject(own);
        DirtyObject(own);
    } else {
        DeleteChildren(own);
        broker->GetObject(own); // cached again should deleting the subtree have evicted it
        broker->DeleteObject(own);
    }
    handle = prs_ObjectProxy();
}

// Works through a list of handles taken beforehand, because RemoveChild changes the children being
// walked. DeleteObject calls back into this method, so a subtree goes from the bottom up.
void doc_DocDocument::DeleteChildren(const prs_ObjectProxy& handle) {
    const auto object = Resolve(handle);
    for (auto child : prs_GetHandles(object->GetChildren())) {
        object->RemoveChild(child);
        DeleteObject(child);
    }
}

// The root object itself stays and only its children are replaced. They are copied in order, which
// matters because the settings object is found as the first child. A child that cannot be copied
// is logged and skipped, and the result is still true.
bool doc_DocDocument::AssignFrom(doc_DocDocument& other) {
    const auto root = Resolve(m_root);
    DeleteChildren(m_root);
    const auto otherRoot = Resolve(other.m_root);
    for (const auto& child : prs_GetHandles(otherRoot->GetChildren())) {
        const auto copy = prs_Resolve(CopyObject(child));
        if (!copy || !root->AddChild(*copy))
            Log("doc_DocDocument::AssignFrom - a root child could not be copied");
    }
    SetTemplate(other.GetTemplate());
    // Without a copied settings object the handle has no broker, and resolving it in
    // RelinkTextFrames would throw.
    if (const auto settings = GetSettingsObject(); settings.GetBroker())
        RelinkTextFrames(settings);
    return true;
}

// Rebuilds the links between frames and stories from pk_owner_id, which is an index into the
// children of the publishing container. With three stories, an owner id of 1 picks the second; an
// owner id of 7 gets a new story at index 3, and the frame's number is rewritten to 3.
void doc_DocDocument::RelinkTextFrames(const prs_ObjectProxy& subtree) {
    prs_PersistentObjectSet frames;
    prs_FindObjectVisitor finder;
    finder.SetSearchSet(frames);
    finder.FindByType(guid_PubFrameType);
    Resolve(subtree)->Accept(finder);

    // Without a container the list is empty and no story can be made, so the frames end up
    // unlinked.
    const auto container = prs_Resolve(GetPublishingContainer());
    prs_HandleList stories =
        container ? prs_GetHandles(container->GetChildren()) : prs_HandleList();
    // All old links go before the first frame is linked, since LinkFrame sorts each frame in among
    // the links it finds.
    for (const auto& story : stories) {
        if (const auto object = prs_Resolve(story))
            object->GetLinks().RemoveAll();
    }

    for (auto list = frames.GetIterator(); !list.IsDone(); list.Next()) {
        const auto frame = Resolve(list.GetCurrent());
        // Checked for a negative value before the cast, which would turn it into a huge index.
        const std::int16_t ownerId = ShortOf(*frame, pk_owner_id);
        if (ownerId >= 0 && static_cast<std::size_t>(ownerId) < stories.size()) {
            LinkFrame(*frame, stories[static_cast<std::size_t>(ownerId)]);
            continue;
        }
        // An index from a file or a copy that names no story: the frame gets a story of its own
        // rather than another frame's text.
        const auto story = container ? prs_Resolve(CreateObject(guid_PubTextType)) : nullptr;
        if (!story || !container->AddChild(*story)) {
            Log("doc_DocDocument::RelinkTextFrames - owner_id " + std::to_string(ownerId) +
                " indexes no story and no story could be made; the frame stays unlinked");
            frame->GetLinks().RemoveAll();
            continue;
        }
        Log("doc_DocDocument::RelinkTextFrames - owner_id " + std::to_string(ownerId) +
            " indexes no story; the frame gets a new empty story");
        // The size is taken before the story is appended to the list, so it equals the index the
        // story is about to get.
        prs_SetShort(*frame, pk_owner_id, static_cast<std::int16_t>(stories.size()));
        stories.push_back(story->GetProxy());
        LinkFrame(*frame, story->GetProxy());
    }

    // Stories are notified only after every frame is linked, so none reacts to a half-built chain
    // of frames.
    for (const auto& story : stories) {
        if (auto* publishing = dynamic_cast<pub_PublishingObject*>(prs_Resolve(story).get()))
            publishing->NotifyPubObject();
    }
}

// Puts frame into the story's links before the first frame of a greater "order_no", and the
// story alone into the frame's links.
void doc_DocDocument::LinkFrame(prs_PersistentObject& frame, prs_ObjectProxy storyHandle) {
    const auto story = prs_Resolve(storyHandle);
    if (!story)
        return;
    const std::int16_t order = ShortOf(frame, pk_order_no);
    auto links = story->GetLinks();
    // Starts at the end, which is where the frame goes if no linked frame has a greater number.
    // With linked orders 1 and 3, a frame of order 2 goes to position 1, and another of order 3 to
    // position 2, behind its equal.
    std::int16_t position = links.GetCount();
    for (; !links.IsDone(); links.Next()) {
        const auto linked = prs_Resolve(links.GetCurrent());
        if (linked && ShortOf(*linked, pk_order_no) > order) {
            position = links.GetIndex();
            break;
        }
    }
    // Has to come before InsertLink, or it would remove the link to the story that was just made.
    frame.GetLinks().RemoveAll();
    story->InsertLink(frame, position);
}

// --- structure ---

prs_ObjectProxy doc_DocDocument::GetSettingsObject() const {
    // The settings object is known only by its place as the root's first child, so nothing may be
    // inserted ahead of it.
    return FirstChild(m_root);
}

prs_ObjectProxy doc_DocDocument::GetFirstCanvas() const {
    return FirstChild(GetSettingsObject());
}

prs_ObjectProxy doc_DocDocument::GetPublishingContainer() const {
    return tpl_Templates::GetPublishingContainer(*this);
}

bool doc_DocDocument::GetDefaultPointSize(std::int16_t& out) const {
    // Read from the shared settings group, not from the project, so the answer does not depend on
    // which document is asked.
    return xtp_SettingsGroup::GetShort(xtp_SettingsGroup::kDefaultPointSize, out);
}

bool doc_DocDocument::GetDefaultFontName(typ_String& out) const {
    return xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, out);
}

// --- queries ---

bool doc_DocDocument::ExecuteQuery(prs_PersistentObjectSet& result, std::string_view name,
                                   const doc_QueryParameters& parameters) {
    // Cleared before the name is looked at, so earlier content is gone even when the query turns
    // out to be unknown.
    result.GetIterator().RemoveAll();
    // The three traversals are answered here and return true even when there is no settings
    // object, with an empty result. Any other name goes to the registered resources, whose answer
    // is passed on.
    if (typ_EqualsGUIDText(name, guid_TraversalCanvases)) {
        if (const auto settings = prs_Resolve(GetSettingsObject()))
            result.AppendAll(settings->GetChildren());
        return true;
    }
    if (typ_EqualsGUIDText(name, guid_TraversalFacesByCanvas)) {
        CollectFaces(result);
        return true;
    }
    if (typ_EqualsGUIDText(name, guid_TraversalFacesByTravId)) {
        CollectFacesByTravId(result);
        return true;
    }
    return m_queries.Execute(result, name, parameters);
}

// Lists the faces canvas by canvas, each canvas's faces in child order. CollectFacesByTravId
// builds on this order.
void doc_DocDocument::CollectFaces(prs_PersistentObjectSet& result) const {
    const auto settings = prs_Resolve(GetSettingsObject());
    if (!settings)
        return;
    for (const auto& canvas : prs_GetHandles(settings->GetChildren())) {
        if (const auto object = prs_Resolve(canvas))
            result.AppendAll(object->GetChildren());
    }
}

void doc_DocDocument::CollectFacesByTravId(prs_PersistentObjectSet& result) const {
    prs_PersistentObjectSet faces;
    CollectFaces(faces);
    std::vector<std::pair<std::int32_t, prs_ObjectProxy>> numbered;
    for (auto list = faces.GetIterator(); !list.IsDone(); list.Next()) {
        const auto face = prs_Resolve(list.GetCurrent());
        std::int32_t travId = 0;
        // Keeps only objects of the page type that have a positive pk_travid; faces without a
        // number do not appear in this traversal.
        if (face && face->GetTypeID() == guid_PageType && prs_GetLong(*face, pk_travid, travId) &&
            travId > 0)
            numbered.emplace_back(travId, list.GetCurrent());
    }
    // The sort is stable, so faces with equal numbers stay in canvas order. Numbers 2, 0, 1, 2
    // come out as 1, the first 2, then the second 2.
    std::ranges::stable_sort(numbered, {}, &std::pair<std::int32_t, prs_ObjectProxy>::first);
    auto out = result.GetIterator();
    for (const auto& [travId, face] : numbered)
        out.Append(face);
}

// The format is a string resource of the program, so it is the same for every project; the result
// tells whether it could be loaded.
bool doc_GetPageNameFormat(typ_String& out) {
    return typ_LoadString(out, kPageNameFormatStringId);
}
