#include "document/tpl/templates.h"

#include "document/doc/document.h"

prs_ObjectProxy tpl_Templates::GetPublishingContainer(const doc_DocDocument& document) {
    const auto root = prs_Resolve(document.GetRootObject());
    if (!root)
        return {};
    auto children = root->GetChildren();
    if (children.GetCount() <= 2)
        return {};
    children.MoveTo(2);
    return children.GetCurrent();
}
