// The text engine's two persistent classes as the document model calls them: the story (body
// text) and the text frame that shows part of it. The text engine's pub_PublishingObject and
// pub_PublishingObjectProxy fulfil these interfaces and install their makers with the document
// model's object resource (mre_SetClassMaker) when the text engine starts.
#pragma once

#include "core/prs/persistentobject.h"

class IPubObject;

// The persistent object of a story (type 953BF6D0-B80F-11D3-B673-00A0CC349055). It owns its
// rich-text story; the frames that show it are joined to it by two-way links in "order_no" order.
class pub_PublishingObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~pub_PublishingObject() override = default;

    // The story this object carries; never null for a constructed story.
    virtual IPubObject* GetPubObject() = 0;
    // Makes the story rebuild its list of frames: cleared, then every linked frame in link order.
    // Called after frames are linked, unlinked or relinked.
    virtual void NotifyPubObject() = 0;

protected:
    pub_PublishingObject(const pub_PublishingObject& other) = default;
};

// The persistent object of a text frame (type 953BF6D1-B80F-11D3-B673-00A0CC349055): "owner_id"
// is its story's index among the publishing container's children, "order_no" its place in the
// story's chain. The text engine's class overrides TestObject (a change of its site reaches the
// story unless only the position changed) and EndEdit.
class pub_PublishingObjectProxy : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~pub_PublishingObjectProxy() override = default;

protected:
    pub_PublishingObjectProxy(const pub_PublishingObjectProxy& other) = default;
};
