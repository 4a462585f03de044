/*
 * Answers a document's named queries. The manager looks a query up by name and runs it; the
 * resource query then turns its text parameters into GUIDs, resolves the start object, gathers the
 * objects below it by type and, when asked, keeps those with matching content. A missing required
 * parameter or an unresolved start object ends the query with an exception before the caller's
 * result set is touched.
 */
#include "document/doc/query.h"

#include "document/doc/document.h"

#include "core/exc/exception.h"
#include "core/typ/guids.h"

#include <stdexcept>

namespace {

// The text of a required parameter; throws when it is missing.
typ_String Required(const doc_QueryParameters& parameters, const char* name) {
    auto entry = parameters.GetIterator();
    typ_Variant value;
    if (!entry.Seek(name) || !entry.GetValue(value))
        throw exc_Exception(-11, (std::string("missing ") + name).c_str(), "ResourceTypeQuery");
    return value.GetString();
}

// Each call searches into a set of its own and appends that as a whole, so the finds of an earlier
// call stay in front.
void Collect(prs_PersistentObject& start, const typ_GUID& type, prs_PersistentObjectSet& into) {
    prs_PersistentObjectSet found;
    prs_FindObjectVisitor finder;
    finder.SetSearchSet(found);
    finder.FindByType(type);
    start.Accept(finder);
    into.AppendAll(found.GetIterator());
}

// Looks at one child, the one a fresh child iterator stands on. A handle that does not resolve and
// an object without a child both count as no match.
bool HasContentOfType(const prs_ObjectProxy& handle, const typ_GUID& type) {
    const auto object = prs_Resolve(handle);
    if (!object)
        return false;
    const auto content = prs_Resolve(object->GetChildren().GetCurrent());
    return content && content->GetTypeID() == type;
}

} // namespace

doc_QueryResource::doc_QueryResource(doc_DocDocument& document)
    : doc_DocumentQuery(typ_String(kName), document) {}

void doc_QueryResource::Execute(prs_PersistentObjectSet& result,
                                const doc_QueryParameters& parameters) {
    const typ_GUID startId(Required(parameters, "StartObject"));
    const typ_GUID startType(Required(parameters, "StartObjectType"));
    prs_BrokerServer* server = GetDocument().GetBrokerServer();
    // The broker is chosen by the start object's type, which is why the type GUID is required
    // beside the object's own.
    const prs_ObjectProxy handle(startId, server ? server->FindBroker(startType) : nullptr);
    const auto start = handle.GetObject(); // throws for a type no broker serves
    if (!start)
        throw exc_Exception(-11, "the start object does not resolve", "ResourceTypeQuery");

    // Sites first, then group sites, each in visitor order.
    prs_PersistentObjectSet collected;
    Collect(*start, guid_ItemType, collected);
    Collect(*start, guid_PlacementType, collected);

    // The old contents go only now, after the checks that can throw for the start object.
    result.GetIterator().RemoveAll();
    auto search = parameters.GetIterator();
    typ_Variant searchType;
    // No readable search type means no filter: everything collected is answered.
    if (!search.Seek("SearchObjectType") || !search.GetValue(searchType)) {
        result.AppendAll(collected.GetIterator());
        return;
    }
    const typ_GUID wanted(searchType.GetString());
    auto out = result.GetIterator();
    for (auto list = collected.GetIterator(); !list.IsDone(); list.Next()) {
        if (HasContentOfType(list.GetCurrent(), wanted))
            out.Append(list.GetCurrent());
    }
}

std::unique_ptr<doc_DocumentQuery>
doc_QueryManager::Register(std::unique_ptr<doc_DocumentQuery> query) {
    // Tested before the emplace, because a map's emplace may consume the pointer even when the key
    // is taken, and the caller could then not get the query back.
    if (m_queries.contains(query->GetName()))
        return query;
    const typ_String name = query->GetName();
    m_queries.emplace(name, std::move(query));
    return nullptr;
}

// The pointer stays owned by the manager and is valid as long as the manager lives.
doc_DocumentQuery* doc_QueryManager::Find(std::string_view name) const {
    const auto found = m_queries.find(name);
    return found == m_queries.end() ? nullptr : found->second.get();
}

// An unknown name leaves result as it was; an exception from the query passes through to the
// caller.
bool doc_QueryManager::Execute(prs_PersistentObjectSet& result, std::string_view name,
                               const doc_QueryParameters& parameters) {
    doc_DocumentQuery* query = Find(name);
    if (!query)
        return false;
    query->Execute(result, parameters);
    return true;
}
