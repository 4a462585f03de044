/*
 * Links catalogue entries back to the datastore that serves them. An entry reaches it through its
 * broker and the broker's server, and its keyword and category lists are then read or set by named
 * queries run through the repository. Changes to the entry itself go another way: MarkDirty
 * registers it with the server and writes nothing itself.
 */
#include "repository/rep/catalogueobject.h"

#include "repository/rep/datastore.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"

#include "core/dia/context.h"
#include "core/prs/broker.h"
#include "core/typ/guids.h"
#include "core/xtp/quantity.h"

namespace {

// The datastore of the server that owns the object's broker.
rep_Datastore* ServingDatastore(const prs_PersistentObject& object) {
    // An object without a broker or server, or with a store of another class, gives null, which
    // the callers answer with false.
    const prs_Broker* broker = object.GetBroker();
    const prs_BrokerServer* server = broker ? broker->GetServer() : nullptr;
    return server ? dynamic_cast<rep_Datastore*>(server->GetStore()) : nullptr;
}

} // namespace

bool rep_IndexObject::SetKeywordList(const typ_KeywordList& list) {
    const dia_DiagnosticContext context("bool rep_IndexObject::SetKeywordList(typ_KeywordList &)",
                                        5);
    return SetCategoryListHelper(list, false);
}

bool rep_IndexObject::SetCategoryList(const typ_KeywordList& list) {
    const dia_DiagnosticContext context("bool rep_IndexObject::SetCategoryList(typ_KeywordList &)",
                                        5);
    return SetCategoryListHelper(list, true);
}

bool rep_IndexObject::SetCategoryListHelper(const typ_KeywordList& list, bool isCategory) {
    rep_Datastore* datastore = ServingDatastore(*this);
    rep_Repository* repository = rep_Repository::Get();
    // Only setting a list needs an open datastore; QueryOwnList leaves that test out, so read-only
    // catalogues can still be asked.
    if (!datastore || !datastore->IsOpen() || !repository)
        return false;
    rep_QueryParameters parameters;
    // The entry's GUID travels under the text of guid_RepositoryTextType. Each keyword follows
    // with its text as both name and value, so "Birds" is sent as "Birds" = "Birds"; null pointers
    // are skipped.
    parameters.Set(guid_RepositoryTextType.GetString(), typ_Variant(GetID().GetString()));
    for (const rep_KeywordObject* keyword : list) {
        if (!keyword)
            continue;
        xtp_Quantity text;
        typ_String value;
        if (keyword->GetQuantity("text", text))
            text.ToString(value);
        parameters.Set(value, typ_Variant(value));
    }
    rep_ObjectSet scratch;
    return repository->ExecuteDatastoreQuery(
        *datastore, isCategory ? "SetCategoryList" : "SetKeywordList", &parameters, scratch);
}

bool rep_IndexObject::QueryOwnList(const char* query, rep_ObjectSet& set) {
    rep_Datastore* datastore = ServingDatastore(*this);
    rep_Repository* repository = rep_Repository::Get();
    if (!datastore || !repository)
        return false;
    rep_QueryParameters parameters;
    parameters.Set("GUID", typ_Variant(GetID().GetString()));
    return repository->ExecuteDatastoreQuery(*datastore, query, &parameters, set);
}

bool rep_IndexObject::GetCategories(rep_ObjectSet& set) {
    return QueryOwnList("CategoriesByObjectId", set);
}

bool rep_IndexObject::GetKeywords(rep_ObjectSet& set) {
    return QueryOwnList("KeywordsByObjectId", set);
}

void rep_IndexObject::MarkDirty() {
    prs_Broker* broker = GetBroker();
    if (prs_BrokerServer* server = broker ? broker->GetServer() : nullptr)
        server->SetDirty(*this);
}
