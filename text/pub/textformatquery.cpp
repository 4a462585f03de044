/*
 * Answers questions about the selected text by first resolving the selection to one frame, its
 * story, the story's content and the view's editor. The constructor does this once, and the
 * question methods then work from the stored pointers, where a null one means that the question
 * cannot be answered. GetAttribute does the reading from the text; the style, equality and
 * property-state questions build on it. Frame properties take another path and are read from the
 * persistent objects, without the story.
 */
#include "text/pub/textformatquery.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/editcommands.h"
#include "text/pub/edittarget.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"
#include "text/pub/textmetrics.h"

#include "document/doc/treehelpers.h"

#include "core/typ/guids.h"

namespace {

// The values of the alignment attribute.
constexpr std::int32_t kAlignCentre = 1;
constexpr std::int32_t kAlignJustify = 3;
constexpr std::int32_t kAlignLeft = 4;
constexpr std::int32_t kAlignRight = 5;

// Clears mismatch before asking the font cache, so the bits the caller combines come from this
// request alone.
bool Realized(const std::u16string& face, std::int32_t weight, bool italic,
              std::uint32_t& mismatch) {
    mismatch = 0;
    const pub_FontDescription request(face, 12, weight, 0, 0, 0, italic, false, false);
    return pub_FontMatchCache::Instance().IsRealized(request, mismatch);
}

} // namespace

pub_TextFormatQuery::pub_TextFormatQuery(vcw_ViewContext* view,
                                         prs_PersistentObjectIterator selection)
    : m_view(view) {
    // This looks at the whole selection, before the checks for a single item. With two items
    // selected IsValid can therefore be true while m_frame stays empty and no attribute can be
    // read.
    m_valid = doc_IteratorHasTextFrame(selection);
    if (!m_valid || selection.GetCount() != 1)
        return;
    selection.First();
    const prs_ObjectProxy only = selection.GetCurrent();
    const auto object = only.GetBroker() ? only.GetObject() : nullptr;
    if (!object || object->GetTypeID() != guid_ItemType)
        return;
    auto children = object->GetChildren();
    if (children.GetCount() != 1)
        return;
    m_frame = children.GetCurrent().GetObject();
    Resolve();
}

void pub_TextFormatQuery::Resolve() {
    // Dropping the frame makes GetPropertyState answer -1 for frame properties too, not just for
    // text.
    if (!m_view)
        m_frame.reset();
    // A child of another type stays in m_frame: its frame properties can still be compared, but
    // with no story or editor its text cannot be read.
    if (!m_frame || m_frame->GetTypeID() != guid_PubFrameType)
        return;
    m_story = doc_GetFramePublishingObject(m_frame->GetProxy());
    auto* story = dynamic_cast<pub_PublishingObject*>(m_story.get());
    m_object = story ? story->GetPubObject() : nullptr;
    if (!m_object) {
        // The frame goes along with the story, so a frame linked to no story answers -1 even for
        // its frame properties.
        m_frame.reset();
        m_story.reset();
        return;
    }
    m_valid = true;
    m_content = m_object->GetContent();
    pub_EditTarget target(Item());
    m_editor = pub_ViewEditors::Shared().Get(*m_view, target);
}

prs_ObjectProxy pub_TextFormatQuery::Item() const {
    return m_frame ? doc_GetFirstParent(m_frame->GetProxy()) : prs_ObjectProxy();
}

bool pub_TextFormatQuery::GetAttribute(pub_AttributeValue& attribute) {
    if (!m_editor || !m_content || !m_object)
        return false;
    // The story's session list keeps a plain pointer to the context. Declared first, the context
    // is destroyed last, after the session has ended.
    pub_QNContextImpl context(m_view);
    const auto session = m_object->OpenSession(context);
    const prs_ObjectProxy item = Item();
    if (doc_IsTextFramePlacement3(item))
        return m_editor->GetAttribute(attribute) == pub_Ok;
    IPubPresentation* presentation = m_object->GetPresentation();
    pub_TextRange range;
    // GetSiteRange turns the content's range into the part this item shows, so in a chain of
    // frames only this frame's text is read. A failure at any step ends the chain with false.
    return presentation && m_content->GetRange(range, pub_RangeStart) == pub_Ok &&
           presentation->GetSiteRange(item, range) == pub_Ok &&
           m_content->GetAttribute(range, attribute) == pub_Ok;
}

bool pub_TextFormatQuery::IsStyleAvailable(const pub_AttributeValue& attribute) {
    const pub_AttributeId id = attribute.GetId();
    if (id != pub_AttributeId::Bold && id != pub_AttributeId::Italic)
        return true;
    pub_AttributeValue font;
    font.MakeEmpty(pub_AttributeId::FontName);
    std::u16string face;
    // With no single readable font, as in a selection of mixed fonts, there is no face to test and
    // the style stays on offer.
    if (!GetAttribute(font) || !font.HasValue() || !font.GetFontName(face))
        return true;
    const bool bold = id == pub_AttributeId::Bold;
    std::uint32_t plainMismatch = 0;
    std::uint32_t styledMismatch = 0;
    const bool plain = Realized(face, 400, false, plainMismatch);
    // For bold this asks for weight 700 upright, for italic weight 400 slanted; both are set
    // against the plain 400 upright face.
    const bool styled = Realized(face, bold ? 700 : 400, !bold, styledMismatch);
    if (plain && styled)
        return true;
    const std::uint32_t bit = bold ? pub_kMismatchWeight : pub_kMismatchItalic;
    // A face that was not realized rules the style out only if the mismatch concerns that style:
    // an italic mismatch alone does not withhold bold.
    return ((plainMismatch | styledMismatch) & bit) == 0;
}

bool pub_TextFormatQuery::IsAttributeValue(const pub_AttributeValue& attribute) {
    pub_AttributeValue read;
    // GetAttribute takes the id to read from its argument, so the empty value must carry it first.
    read.MakeEmpty(attribute.GetId());
    return GetAttribute(read) && read.Equals(attribute);
}

std::int32_t pub_TextFormatQuery::GetPropertyState(const xtp_Property& property,
                                                   bool includeFrameProperties) {
    if (!m_frame)
        return -1;
    const typ_String& name = property.GetName();
    if (includeFrameProperties && pub_IsFrameProperty(name)) {
        const prs_ObjectProxy item = Item();
        // The item's own value wins; the frame is asked only when the item lacks the property or
        // is not of the item type.
        std::shared_ptr<prs_PersistentObject> holder = m_frame;
        if (const auto site = item.GetBroker() ? item.GetObject() : nullptr;
            site && site->GetTypeID() == guid_ItemType && site->HasProperty(name))
            holder = site;
        xtp_Quantity stored;
        // Quantities of different types are not comparable, which gives -1 and not 0.
        if (!holder->GetQuantity(name, stored) ||
            stored.GetType() != property.GetQuantity().GetType())
            return -1;
        return stored == property.GetQuantity() ? 1 : 0;
    }
    pub_AttributeValue attribute;
    if (!pub_PropertyToAttribute(property, attribute) || !IsStyleAvailable(attribute))
        return -1;
    pub_AttributeValue read;
    read.MakeEmpty(attribute.GetId());
    if (!GetAttribute(read))
        return -1;
    if (!read.HasValue())
        return 2;
    std::int16_t state = 0;
    // The answer is the state of the text alone. The property's own value is not compared, so a
    // property holding false still gives 1 on text where the attribute is on.
    if (read.GetTriState(state))
        return state == 1 ? 1 : 0;
    switch (read.GetId()) {
    case pub_AttributeId::Underline: {
        std::int32_t underline = 0;
        read.GetUnderline(underline);
        return underline == 4 ? 1 : 0;
    }
    case pub_AttributeId::Alignment: {
        std::int32_t alignment = 0;
        read.GetAlignment(alignment);
        std::int16_t wanted = 0;
        property.GetQuantity().GetShort(wanted);
        // Property and attribute number the alignments differently, so they are matched case by
        // case: 1 is left (4), 3 is centre (1), 4 is justified (3). The value 2 depends on the
        // name: justified for "horizontaljustified", else right (5).
        switch (wanted) {
        case 1:
            return alignment == kAlignLeft ? 1 : 0;
        case 2:
            return alignment == (name == "horizontaljustified" ? kAlignJustify : kAlignRight) ? 1
                                                                                              : 0;
        case 3:
            return alignment == kAlignCentre ? 1 : 0;
        case 4:
            return alignment == kAlignJustify ? 1 : 0;
        default:
            return 0;
        }
    }
    default:
        // For the remaining attributes 1 means only that the text has one common value;
        // IsAttributeValue is the method that compares it.
        return 1;
    }
}
