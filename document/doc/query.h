// The named object queries of a document, beyond the traversal queries it answers itself, and the
// manager that keeps them.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "core/prs/objectset.h"
#include "core/typ/namedlist.h"
#include "core/typ/string.h"
#include "core/typ/variant.h"

class doc_DocDocument;

using doc_QueryParameters = typ_TNamedList<typ_Variant>;

// A query that fills an object set from named parameters. Owned by the query manager of the
// document it belongs to.
class doc_DocumentQuery {
public:
    doc_DocumentQuery(typ_String name, doc_DocDocument& document)
        : m_name(std::move(name)), m_document(document) {}
    virtual ~doc_DocumentQuery() = default;
    doc_DocumentQuery(const doc_DocumentQuery&) = delete;
    doc_DocumentQuery& operator=(const doc_DocumentQuery&) = delete;

    virtual void Execute(prs_PersistentObjectSet& result,
                         const doc_QueryParameters& parameters) = 0;

    const typ_String& GetName() const { return m_name; }
    doc_DocDocument& GetDocument() const { return m_document; }

private:
    typ_String m_name;
    doc_DocDocument& m_document; // owns the query manager that owns this query
};

// "ResourceTypeQuery": the sites, then the group sites, under a start object, optionally only
// those whose content is of a given type. Parameters, each a variant holding text:
// "StartObject" (object GUID, required), "StartObjectType" (its type GUID, required) and
// "SearchObjectType" (the content's type GUID, optional).
class doc_QueryResource : public doc_DocumentQuery {
public:
    static constexpr std::string_view kName = "ResourceTypeQuery";

    explicit doc_QueryResource(doc_DocDocument& document);

    // Throws a standard exception when a required parameter is missing or the start object does
    // not resolve. With "SearchObjectType", objects without content are left out.
    void Execute(prs_PersistentObjectSet& result, const doc_QueryParameters& parameters) override;
};

// The queries of one document by name (byte-wise order); owns them.
class doc_QueryManager {
public:
    doc_QueryManager() = default;
    virtual ~doc_QueryManager() = default;
    doc_QueryManager(const doc_QueryManager&) = delete;
    doc_QueryManager& operator=(const doc_QueryManager&) = delete;

    // Keeps query when no query of its name is registered and answers null; otherwise changes
    // nothing and hands query back.
    std::unique_ptr<doc_DocumentQuery> Register(std::unique_ptr<doc_DocumentQuery> query);
    doc_DocumentQuery* Find(std::string_view name) const;
    // False when no query has the name; otherwise runs it and answers true.
    bool Execute(prs_PersistentObjectSet& result, std::string_view name,
                 const doc_QueryParameters& parameters);

private:
    std::map<typ_String, std::unique_ptr<doc_DocumentQuery>, std::less<>> m_queries;
};
