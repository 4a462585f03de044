// The document type of a project (simple, calendar, booklet): the base of the three types, which
// the template factory makes. Here only what the document model itself asks of a type.
#pragma once

#include "core/aim/base.h"
#include "core/prs/persistentobject.h"

class doc_DocDocument;

class tpl_Templates : public aim_docTmpl {
public:
    using aim_docTmpl::aim_docTmpl;
    ~tpl_Templates() override = default;

    // The root's third child when the root has more than two children; otherwise, and for a
    // document without a root, an empty handle. The same for every type.
    static prs_ObjectProxy GetPublishingContainer(const doc_DocDocument& document);
};
