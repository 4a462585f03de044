/*
 * Keeps products in a map by GUID and gives factories two ways to make them. CreateKept looks in
 * the map first, then builds and registers, so the factory stays the owner; CreateMade bypasses
 * the map and hands ownership to the caller. Both build through MakeSafely, which turns an
 * exception into null, so a caller sees one kind of failure.
 */
#include "core/aim/factorybase.h"

#include "core/typ/guids.h"

#include <cassert>
#include <stdexcept>
#include <utility>

namespace {

// Stands for the failure of a handle that has no owner; the run time's plain exception, no message.
class UnsetHandleError : public std::runtime_error {
public:
    UnsetHandleError() : std::runtime_error("") {}
};

} // namespace

void aim_ThrowUnsetHandle() {
    // The class is local to this source file, so code elsewhere can catch it just as
    // std::runtime_error or a base of that.
    throw UnsetHandleError();
}

aim_factorybase::aim_factorybase(const typ_GUID& id, typ_String name, typ_String description,
                                 typ_String type)
    : aim_base(id, std::move(name), std::move(description), "factory", std::move(type)) {}

aim_factorybase::~aim_factorybase() {
    // Each pointer is emptied while the map is still whole, so a product whose destructor calls
    // FindProduct gets null for one already gone, not a map in the middle of being cleared.
    for (auto& [id, product] : m_products)
        product.reset(); // in GUID order, so products go in a known order
    m_products.clear();
}

aim_base* aim_factorybase::FindProduct(std::string_view guidText) const {
    const auto it = m_products.find(typ_GUID(guidText));
    return it == m_products.end() ? nullptr : it->second.get();
}

aim_base& aim_factorybase::RegisterProduct(std::unique_ptr<aim_base> product) {
    assert(product && "a factory keeps only real products");
    const typ_GUID id = product->GetId();
    // try_emplace leaves product alone when the id is taken, so the newcomer dies here.
    return *m_products.try_emplace(id, std::move(product)).first->second;
}

aim_base* aim_factorybase::CreateKept(std::string_view guidText, const ProductMaker& make) {
    if (aim_base* held = FindProduct(guidText))
        return held;
    std::unique_ptr<aim_base> made = MakeSafely(make);
    if (!made)
        return nullptr;
    // The key is the product's own id, not guidText. If a request for A builds a product with id
    // B, it is held under B; the next request for A misses, builds again, and gets the B already
    // held while the new one is destroyed.
    return &RegisterProduct(std::move(made));
}

aim_base* aim_factorybase::CreateMade(const ProductMaker& make) {
    // From release on, nothing owns the product until the caller takes the raw pointer.
    return MakeSafely(make).release();
}

std::unique_ptr<aim_base> aim_factorybase::MakeSafely(const ProductMaker& make) {
    try {
        // An empty make also ends as null, since calling an empty std::function throws.
        return make();
    } catch (...) {
        return nullptr; // a product that fails to build is none; its unique_ptr destroyed it
    }
}

aim_effectFactory::aim_effectFactory(const typ_GUID& id, typ_String name, typ_String description,
                                     typ_String type)
    : aim_factorybase(id, std::move(name), std::move(description), std::move(type)) {}

aim_filterFactory::aim_filterFactory()
    : aim_factorybase(guid_FilterBroker, "aim_filterFactory", "filter factory", "filter factory") {}

aim_resourceFactory::aim_resourceFactory()
    : aim_factorybase(guid_ResourceFactory, "aim_resourceFactory", "resource factory",
                      "resource factory") {}

aim_docTmplFactory::aim_docTmplFactory()
    : aim_factorybase(guid_TemplateBroker, "aim_docTmplFactory", "template factory",
                      "template factory") {}

aim_FrameFactory::aim_FrameFactory(const typ_GUID& id, typ_String name, typ_String description,
                                   typ_String type)
    : aim_factorybase(id, std::move(name), std::move(description), std::move(type)) {}

aim_InputControllerFactory::aim_InputControllerFactory(const typ_GUID& id, typ_String name,
                                                       typ_String description, typ_String type)
    : aim_factorybase(id, std::move(name), std::move(description), std::move(type)) {}
