// What the menus, toolbars, dialogs and property editors ask of the selected text: the value of
// an attribute, whether bold or italic can be offered for its font, and the check state of a
// property.
#pragma once

#include <cstdint>
#include <memory>

#include "text/pub/attributevalue.h"

#include "core/prs/persistentobject.h"
#include "core/xtp/property.h"

class IPubContent;
class IPubObject;
class pub_Editor;
class vcw_ViewContext;

// Built on the stack for one question. Without a view, or unless exactly one item holding a text
// frame of a story is selected, every answer is false or -1.
class pub_TextFormatQuery {
public:
    // view may be null; selection runs over the selected objects.
    pub_TextFormatQuery(vcw_ViewContext* view, prs_PersistentObjectIterator selection);

    // Whether the selection shows a linked text frame.
    bool IsValid() const { return m_valid; }
    // Fills the value of the attribute's id over the editor's selection while the frame is edited
    // as text, else over the text the frame shows. A mixed value comes back without a value.
    bool GetAttribute(pub_AttributeValue& attribute);
    // Bold and italic only: false when the font of the selected text has no such face.
    bool IsStyleAvailable(const pub_AttributeValue& attribute);
    // Readable and equal to attribute.
    bool IsAttributeValue(const pub_AttributeValue& attribute);
    // 1 set, 0 clear, 2 mixed over the selection, -1 not applicable. With includeFrameProperties
    // a frame property is read from the item (or, lacking it there, from the frame).
    std::int32_t GetPropertyState(const xtp_Property& property, bool includeFrameProperties);

private:
    void Resolve();
    prs_ObjectProxy Item() const;

    bool m_valid = false;
    vcw_ViewContext* m_view;          // not owned
    pub_Editor* m_editor = nullptr;   // the view's editor of the story; not owned
    IPubObject* m_object = nullptr;   // not owned
    IPubContent* m_content = nullptr; // not owned
    std::shared_ptr<prs_PersistentObject> m_frame;
    std::shared_ptr<prs_PersistentObject> m_story; // keeps the story's interfaces alive
};
