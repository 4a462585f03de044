// Add-in factories: the base that keeps products by GUID, the factory kinds, and the handle of a
// product resolved through its factory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/aim/base.h"
#include "core/typ/virtualproxy.h"

// Throws what resolving an add-in handle without an owner throws: the one place that picks it.
[[noreturn]] void aim_ThrowUnsetHandle();

// A factory makes its products by GUID text. Keeping factories (filters, templates, resources,
// effects) hold each product they made and hand the same one out again; making factories (tracker
// frames, input controllers) make a new product on every call, which the caller owns. The factory
// deletes the products it holds when it is destroyed.
class aim_factorybase : public aim_base {
public:
    aim_factorybase(const typ_GUID& id, typ_String name, typ_String description, typ_String type);
    ~aim_factorybase() override;

    // Kept free for later use; answers 0 in every concrete factory.
    virtual int ReservedFactorySlot() const { return 0; }
    // The product named by guidText, or none when the text names none of this factory's products
    // or making it failed. How the text is matched is the factory's own rule. A keeping factory
    // keeps owning the product; a making factory's caller owns it and must take it at once.
    virtual aim_base* Create(std::string_view guidText) = 0;
    // The GUID texts of the products this factory offers, in its own order.
    virtual std::vector<typ_String> List() const = 0;

    // The held product whose id is the GUID parsed from guidText (either text form, any case).
    aim_base* FindProduct(std::string_view guidText) const;
    // Keeps product under its id unless a product is held there already, in which case product is
    // destroyed. Returns the product now held under that id.
    aim_base& RegisterProduct(std::unique_ptr<aim_base> product);

protected:
    using ProductMaker = std::function<std::unique_ptr<aim_base>()>;

    // For keeping factories: the held product named by guidText, or else the one make builds,
    // which is then held. None when make builds none or throws.
    aim_base* CreateKept(std::string_view guidText, const ProductMaker& make);
    // For making factories: the product make builds, handed to the caller. None when make builds
    // none or throws.
    static aim_base* CreateMade(const ProductMaker& make);

private:
    static std::unique_ptr<aim_base> MakeSafely(const ProductMaker& make);

    std::map<typ_GUID, std::unique_ptr<aim_base>> m_products; // in typ_GUID order
};

// Factory of colour, shape and text effects.
class aim_effectFactory : public aim_factorybase {
public:
    aim_effectFactory(const typ_GUID& id, typ_String name, typ_String description, typ_String type);
};

// The filter factory, under its fixed id {F8C12391-5808-11D2-A9E4-00104B369074}.
class aim_filterFactory : public aim_factorybase {
public:
    aim_filterFactory();
};

// The new-document resource factory, under its fixed id {7BED4466-4440-11D2-A9DF-00104B369074}.
class aim_resourceFactory : public aim_factorybase {
public:
    aim_resourceFactory();
};

// The template factory, under its fixed id {7BED4463-4440-11D2-A9DF-00104B369074}.
class aim_docTmplFactory : public aim_factorybase {
public:
    aim_docTmplFactory();
};

// Factory of tracker frames; a making factory.
class aim_FrameFactory : public aim_factorybase {
public:
    aim_FrameFactory(const typ_GUID& id, typ_String name, typ_String description, typ_String type);
};

// Factory of input controllers; a making factory.
class aim_InputControllerFactory : public aim_factorybase {
public:
    aim_InputControllerFactory(const typ_GUID& id, typ_String name, typ_String description,
                               typ_String type);

    int ReservedFactorySlot() const override = 0;
};

// The handle of a product: its GUID and the factory that makes it. It owns neither; resolving it
// through a keeping factory gives the shared product, so resolving twice gives the same object.
template <class Target>
class chm_virtualproxy<Target, aim_factorybase> {
public:
    chm_virtualproxy() = default;
    chm_virtualproxy(const typ_GUID& id, aim_factorybase* factory) : m_id(id), m_factory(factory) {}

    const typ_GUID& GetGUID() const { return m_id; }
    void SetGUID(const typ_GUID& id) { m_id = id; }
    aim_factorybase* GetFactory() const { return m_factory; }
    void SetFactory(aim_factorybase* factory) { m_factory = factory; }

    // The factory's Create with the plain text of the GUID. Throws when no factory is set.
    aim_base* GetFactoryObject() const {
        if (!m_factory)
            aim_ThrowUnsetHandle();
        return m_factory->Create(m_id.GetString());
    }
    // The product as a Target; none when there is none or it is of another kind.
    Target* GetObject() const { return dynamic_cast<Target*>(GetFactoryObject()); }

private:
    typ_GUID m_id;
    aim_factorybase* m_factory = nullptr; // owned by the add-in registry
};
