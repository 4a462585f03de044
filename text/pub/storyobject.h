// The text engine's story objects: the in-memory side of a story (content, frames, layout,
// presentation, editing sessions) and the two persistent classes that carry a story and its
// frames in a project.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "text/pub/layout.h"
#include "text/pub/presentation.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/qnproxy.h"
#include "text/pub/sitelist.h"
#include "text/pub/textcommands.h"
#include "text/pub/tomcontent.h"

// The in-memory story of one pub_PublishingObjectImpl, which owns it.
class pub_PubObject final : public IPubObject {
public:
    explicit pub_PubObject(pub_PublishingObject& owner);
    ~pub_PubObject() override;
    pub_PubObject(const pub_PubObject&) = delete;
    pub_PubObject& operator=(const pub_PubObject&) = delete;

    void RestoreMemento(prs_PersistentStore& store) override { SaveContent(store); }
    std::unique_ptr<pub_PubObjectMemento> CreateMemento(prs_PersistentStore& store) override {
        return LoadContent(store);
    }
    void RebuildSites() override;
    bool CreatePresentation() override;
    IPubContent* GetContent() override { return &m_content; }
    IPubPresentation* GetPresentation() override { return m_presentation.get(); }
    std::shared_ptr<pub_SessionToken> OpenSession(IQNContext& context) override;
    void Relayout() override;
    std::int32_t UpdateSite(const prs_ObjectProxy& site) override;
    void RenderSite(const prs_ObjectProxy& site, rta_RenderTarget& target, bool highlight) override;
    pub_Result ApplyContentState(pub_ContentStateBase& state) override;

    // Replaces the whole story by the text read from store. A text that cannot be read leaves an
    // empty story, logged, and answers null.
    std::unique_ptr<pub_PubObjectMemento> LoadContent(prs_PersistentStore& store);
    // Throws exc_Exception when the store cannot take the text.
    void SaveContent(prs_PersistentStore& store);
    // The story-level layout attributes of the owner's properties.
    pub_AttributeList StoryAttributes();
    pub_QNProxy& GetProxy() { return m_proxy; }
    pub_SiteList& GetSites() { return m_sites; }
    // Ends the newest session with that id.
    void CloseSession(std::uint32_t id);

private:
    pub_PublishingObject& m_owner;
    pub_QNProxy m_proxy;
    std::uint32_t m_nextSession = 0;
    std::vector<std::pair<IQNContext*, std::uint32_t>> m_sessions; // newest last
    pub_TOMContent m_content;
    pub_SiteList m_sites{m_proxy};
    pub_LayoutManager m_layout;
    std::unique_ptr<pub_Presentation> m_presentation;
    // Tokens hold it weakly, so a token that outlives its story does nothing.
    std::shared_ptr<pub_PubObject*> m_self = std::make_shared<pub_PubObject*>(this);
};

// The persistent object of a story. Changes of its layout properties lay the story out again at
// once, or at the end of the edit bracket they were made in.
class pub_PublishingObjectImpl final : public pub_PublishingObject {
public:
    pub_PublishingObjectImpl(const typ_GUID& type, bool autoId);
    ~pub_PublishingObjectImpl() override;

    // A copy with its own story holding the same text and formats.
    std::unique_ptr<prs_PersistentObject> Clone() const override;
    bool SetQuantity(std::string_view name, const xtp_Quantity& quantity) override;
    bool SetProperty(std::string_view name, const xtp_Property& property) override;
    void EndEdit() override;

    IPubObject* GetPubObject() override { return m_story.get(); }
    void NotifyPubObject() override { m_story->RebuildSites(); }

private:
    pub_PublishingObjectImpl(const pub_PublishingObjectImpl& other);
    void LayoutChanged(std::string_view name);

    std::unique_ptr<pub_PubObject> m_story;
    bool m_relayoutPending = false;
};

// The persistent object of a text frame: a change of the frame (other than its position, its
// story index or its place in the chain) relays the story out in it, at once or at the end of
// the edit bracket.
class pub_PublishingObjectProxyImpl final : public pub_PublishingObjectProxy {
public:
    using pub_PublishingObjectProxy::pub_PublishingObjectProxy;

    std::unique_ptr<prs_PersistentObject> Clone() const override;
    bool SetQuantity(std::string_view name, const xtp_Quantity& quantity) override;
    bool SetProperty(std::string_view name, const xtp_Property& property) override;
    void EndEdit() override;
    // Updates the frame in the linked story unless movedOnly; always false.
    bool TestObject(prs_PersistentObject& other, bool movedOnly) override;

private:
    pub_PublishingObjectProxyImpl(const pub_PublishingObjectProxyImpl& other) = default;
    void Changed(std::string_view name);
};
