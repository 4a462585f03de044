// The text frame a command works on, and the editing context a view hands to the stories it
// edits.
#pragma once

#include "text/pub/qncontext.h"
#include "text/pub/textcommands.h"

#include "core/prs/persistentobject.h"

class IPubContent;
class IPubObject;
class IPubPresentation;
class pub_PublishingObject;
class vcw_ViewContext;

// From the selected item to its text-frame proxy (first child) and the story (the proxy's first
// link). The handles are resolved on first use; the object pointers are cached until ClearCache,
// which callers invoke whenever they take the target up again, because brokers may have written
// the objects out and read them back in between.
class pub_EditTarget {
public:
    // The one selected object of the view, or no item when the selection holds none or several.
    explicit pub_EditTarget(vcw_ViewContext& view);
    explicit pub_EditTarget(const prs_ObjectProxy& item) : m_item(item) {}

    void ClearCache();
    const prs_ObjectProxy& GetItemRef() const { return m_item; }
    const prs_ObjectProxy& GetFrameRef();
    const prs_ObjectProxy& GetPublicationRef();
    pub_PublishingObject* GetPublishingObject();
    prs_PersistentObject* GetFrameObject();
    IPubObject* GetPubObject();
    IPubPresentation* GetPresentation();
    IPubContent* GetContent();

private:
    prs_ObjectProxy m_item;
    prs_ObjectProxy m_frame;
    prs_ObjectProxy m_publication;
    pub_PublishingObject* m_story = nullptr; // the caches below are not owned
    prs_PersistentObject* m_frameObject = nullptr;
    IPubObject* m_pubObject = nullptr;
    IPubPresentation* m_presentation = nullptr;
    IPubContent* m_content = nullptr;
};

// The editing context of one view; made for the span of one operation.
class pub_QNContextImpl final : public pub_QNContext, public IQNContext {
public:
    explicit pub_QNContextImpl(vcw_ViewContext* view) : m_view(view) {}

    vcw_ViewContext* GetView() const { return m_view; }

    // The document's "documentunits"; 10000 when they cannot be read.
    std::int32_t GetUnitsPerInch() override;
    // Repaints the whole view (and its back buffer).
    pub_Result InvalidateRegion(const pub_SiteHandle& site, const typ_Region& region) override;
    // Whether the page holding the item is the view's current page.
    bool IsSiteOnCurrentPage(const pub_SiteHandle& site) override;
    // A pub_Win32Caret for the item, kept for the view until HideCaret takes it back.
    pub_Result CreateCaret(const pub_SiteHandle& site, float height, float width, float slant,
                           pub_Caret*& caret) override;
    // Puts the caret's hot spot on point (frame coordinates) in the view's window; does nothing
    // without a window or while the frame is out of the viewport.
    pub_Result ShowCaret(const pub_SiteHandle& site, const Point2<float>& point,
                         pub_Caret* caret) override;
    pub_Result HideCaret(pub_Caret* caret) override;

private:
    vcw_ViewContext* m_view; // not owned; null for none
};
