/*
 * Implements the text object as a lazily composed glyph. Property changes only set a dirty mark;
 * reading the glyph or a composed size runs Compose, which lays out the text properties or, when
 * the object has elements, wraps the first element as a picture. The flattened copy relies on that
 * second path: it gathers another object's drawings into one element of a new text. The site
 * helper supplies the wrapping sizes from which the composer later works.
 */
#include "repository/rep/text.h"

#include "core/dia/logger.h"
#include "core/gel/primitives.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "core/xtp/quantity.h"
#include "document/mre/documentobject.h"
#include "repository/rep/textcomposer.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"
#include "text/gly/render.h"
#include "view/vcw/siteplacement.h"

#include <exception>
#include <type_traits>
#include <vector>

namespace {

// The properties composing sets; changing them leaves the composed glyph valid.
bool IsComposedSize(std::string_view name) {
    return name == pk_originalwidth || name == pk_originalheight;
}

// Read from the property group itself, so that reading never composes.
template <class Value>
Value Own(const prs_PersistentObject& object, std::string_view name, Value absent) {
    // GetProperty on a text object would call Compose for the two original sizes, and Compose
    // itself uses this reader while the mark is still set.
    xtp_Property property;
    if (!object.GetPropertyGroup().GetProperty(name, property))
        return absent;
    Value value = absent;
    if constexpr (std::is_same_v<Value, bool>)
        property.GetQuantity().GetBool(value);
    else
        property.GetQuantity().GetLong(value);
    return value;
}

} // namespace

rep_TextObjectImpl::rep_TextObjectImpl(const typ_GUID& typeId, bool autoId)
    : rep_GraphicBody(typeId, autoId), m_glyph(gly_GlyphFactory::Instance().CreateGlyphColumn()) {}

// The mark, fit flag and extent are not copied but take their default initialisers, so the new
// object starts dirty and composes its own layout at first use.
rep_TextObjectImpl::rep_TextObjectImpl(const rep_TextObjectImpl& other)
    : rep_GraphicBody(other), m_glyph(gly_GlyphFactory::Instance().CreateGlyphColumn()) {}

rep_TextObjectImpl::~rep_TextObjectImpl() = default;

std::unique_ptr<prs_PersistentObject> rep_TextObjectImpl::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new rep_TextObjectImpl(*this));
}

void rep_TextObjectImpl::Accept(prs_PersistentObjectVisitor& visitor) {
    // Visitors of other kinds get the general persistent-object visit, which involves no glyph and
    // so no composing here.
    if (auto* graphicVisitor = dynamic_cast<rep_GraphicObjectVisitor*>(&visitor))
        Accept(*graphicVisitor);
    else
        prs_PersistentObject::Accept(visitor);
}

void rep_TextObjectImpl::Accept(rep_GraphicObjectVisitor& visitor) {
    // The object is announced before its drawing, so a visitor can prepare for the elements that
    // rendering the glyph brings.
    visitor.VisitGraphicObject(*this);
    if (gly_GlyphColumn* glyph = GetGlyph()) {
        bool underline = false;
        prs_GetBool(*this, pk_underline, underline);
        gly_VisitorRender render(visitor, underline);
        glyph->Accept(render);
    }
}

bool rep_TextObjectImpl::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    // The mark follows the base's answer: a refused value changes nothing and must not cost a new
    // layout.
    const bool set = rep_GraphicBody::SetQuantity(name, quantity);
    if (set && !IsComposedSize(name))
        m_dirty = true;
    return set;
}

bool rep_TextObjectImpl::SetProperty(std::string_view name, const xtp_Property& property) {
    const bool set = rep_GraphicBody::SetProperty(name, property);
    if (set && !IsComposedSize(name))
        m_dirty = true;
    return set;
}

bool rep_TextObjectImpl::GetQuantity(std::string_view name, xtp_Quantity& out) const {
    // The stored size may predate the last change, so the layout is brought up to date first. The
    // cast is needed because composing replaces the glyph from within a const read; other names
    // never trigger it.
    if (IsComposedSize(name))
        const_cast<rep_TextObjectImpl*>(this)->Compose();
    return rep_GraphicBody::GetQuantity(name, out);
}

bool rep_TextObjectImpl::GetProperty(std::string_view name, xtp_Property& out) const {
    if (IsComposedSize(name))
        const_cast<rep_TextObjectImpl*>(this)->Compose();
    return rep_GraphicBody::GetProperty(name, out);
}

void rep_TextObjectImpl::Compose() {
    if (!m_dirty)
        return;
    if (GetElementCount() == 0) {
        // Composing writes its sizes into the property group directly; clearing the mark first
        // keeps reads of them during composing from composing again.
        m_dirty = false;
        try {
            gly_GlyphFactory& factory = gly_GlyphFactory::Instance();
            // The old column is handed back to the factory first, so the composer starts on a new
            // column instead of adding to the former layout.
            factory.DeleteGlyph(std::move(m_glyph));
            m_glyph = factory.CreateGlyphColumn();
            rep_TextObjectVisitorComposer composer;
            // The mark is already clear here, so GetGlyph hands out the new column without
            // entering Compose again.
            composer.VisitText(*this);
            m_fit = composer.GetResult();
            m_extent = composer.GetComposedExtent();
        } catch (...) {
            // Sets the mark again so that the next read retries, then lets the caller see the
            // failure.
            m_dirty = true;
            throw;
        }
        return;
    }
    // Outline text needs no composer: its first element becomes a picture glyph at the stored
    // original size, and the extent is 0.
    if (const gel_GraphicElement* first = GetElement(0)) {
        gly_GlyphFactory& factory = gly_GlyphFactory::Instance();
        factory.DeleteGlyph(std::move(m_glyph));
        m_extent = 0;
        // The mark is still set at this point. Own reads past GetProperty; going through it would
        // call Compose again without end.
        m_glyph = factory.CreatePictureGlyph(*first, Own(*this, pk_originalwidth, std::int32_t{0}),
                                             Own(*this, pk_originalheight, std::int32_t{0}),
                                             Own(*this, pk_cutout, false));
    }
    m_dirty = false;
}

gly_GlyphColumn* rep_TextObjectImpl::GetGlyph() {
    // A missing glyph is returned as null without an attempt to compose.
    if (m_glyph && m_dirty)
        Compose();
    return m_glyph.get();
}

std::unique_ptr<rep_TextObjectImpl> rep_MakeFlattenedTextCopy(rep_GraphicObject& source) {
    try {
        auto made = mre_DocumentObject().CreateObject(guid_TextType);
        auto* text = dynamic_cast<rep_TextObjectImpl*>(made.get());
        if (!text)
            return nullptr;
        // Ownership moves only after the cast has succeeded; until then made deletes an object of
        // the wrong type. Neither of these two steps can throw, so the object always has an owner.
        std::unique_ptr<rep_TextObjectImpl> copy(text);
        made.release();

        // The drawings in order, one after another, under the first element's record.
        std::vector<gel_GraphicElement*> elements;
        struct Collect : rep_GraphicObjectVisitor {
            // Borrowed pointers: the elements are not owned here, and their geometry and record
            // are cloned below.
            std::vector<gel_GraphicElement*>* out;
            void VisitGraphicElement(gel_GraphicElement& element) override {
                out->push_back(&element);
            }
        } collect;
        collect.out = &elements;
        source.Accept(collect);
        if (!elements.empty()) {
            const gel_GraphicElement& first = *elements.front();
            std::unique_ptr<gel_PrimitiveCommand> geometry =
                first.GetPrimitives() ? first.GetPrimitives()->Clone() : nullptr;
            if (geometry)
                for (std::size_t i = 1; i < elements.size(); ++i)
                    if (const gel_PrimitiveCommand* more = elements[i]->GetPrimitives())
                        geometry->Add(more->Clone());
            std::unique_ptr<gel_ElementRecord> record =
                first.GetRecord() ? std::make_unique<gel_ElementRecord>(*first.GetRecord())
                                  : nullptr;
            // With an element of its own the copy takes Compose's picture path, and the text
            // composer is not run for it.
            copy->AddElement(std::move(geometry), std::move(record));
        }
        for (const typ_String* name : {&pk_xpos, &pk_ypos, &pk_originalwidth, &pk_originalheight}) {
            std::int32_t value = 0;
            // A value the source cannot give is skipped, which leaves the new object's own value
            // in place.
            if (prs_GetLong(source, *name, value))
                prs_SetLong(*copy, *name, value);
        }
        auto parents = source.GetParents();
        // Only the first parent is asked, and a source without parents keeps the new text's
        // cutout.
        if (!parents.IsDone()) {
            bool cutout = false;
            if (prs_GetBoolByProxy(parents.GetCurrent(), pk_cutout, cutout))
                prs_SetBool(*copy, pk_cutout, cutout);
        }
        return copy;
    } catch (const std::exception&) {
        // The unfinished copy is deleted on the way out, so the caller sees either a complete
        // object or null.
        return nullptr;
    }
}

void rep_TextSetWrapWidthAndHeight::DoSite(prs_PersistentObject& site) {
    std::unique_ptr<vcw_Placement> placement;
    for (auto child = site.GetChildren(); !child.IsDone(); child.Next()) {
        const std::shared_ptr<prs_PersistentObject> text = prs_Resolve(child.GetCurrent());
        if (!text || text->GetTypeID() != guid_TextType)
            continue;
        // Made at the first text child, so a site without texts costs no placement. If making it
        // fails, the pointer stays null and the next text tries again.
        if (!placement) {
            std::int16_t type = 0;
            prs_GetShort(site, pk_placementtype, type);
            placement = vcw_CreateSitePlacement(type, site);
            if (!placement) {
                dia_DiagnosticLogger::Instance().Log(
                    "rep_TextSetWrapWidthAndHeight::DoSite create a NULL Placement", 5);
                continue;
            }
        }
        const Point2<float> area = placement->GetTextArea();
        // The area is in fractions; the cast drops them toward zero, so 199.8 becomes 199 and the
        // wrap never exceeds the text area.
        prs_SetLong(*text, pk_horizontalwrappingwidth, static_cast<std::int32_t>(area.x));
        prs_SetLong(*text, pk_verticalwrappingheight, static_cast<std::int32_t>(area.y));
    }
}
