// The document model's own persistent classes: plain document objects and sites.
#pragma once

#include <memory>
#include <string_view>

#include "core/prs/persistentobject.h"

// The class of roots, settings objects, the publishing container, canvases, faces, layers, group
// sites and raster sites: a persistent object that copies as its own class.
class doc_DocObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~doc_DocObject() override = default;

    std::unique_ptr<prs_PersistentObject> Clone() const override;

protected:
    doc_DocObject(const doc_DocObject& other) = default;
};

// The class of sites. A property change that took effect is passed on to the site's content
// (its children) through TestObject, telling them whether only the position changed.
class doc_SiteObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~doc_SiteObject() override = default;

    std::unique_ptr<prs_PersistentObject> Clone() const override;
    bool SetQuantity(std::string_view name, const xtp_Quantity& quantity) override;
    bool SetProperty(std::string_view name, const xtp_Property& property) override;

protected:
    doc_SiteObject(const doc_SiteObject& other) = default;

private:
    void TellContent(std::string_view name);
};
