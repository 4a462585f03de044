// The story of a body text as the document model, the views and the commands call it: keeping
// its rich text in the object stream of its body-text object, rebuilding its list of frames,
// editing sessions, and laying out and drawing its frames. The text engine's pub_PubObject
// fulfils this interface.
#pragma once

#include <cstdint>
#include <memory>

#include "text/pub/content.h"

class IPubPresentation;
class IQNContext;
class prs_PersistentStore;
class pub_SessionToken;
class rta_RenderTarget;

// What reading a story's rich text answers: the undo state of the read; the caller may destroy
// it at once.
class pub_PubObjectMemento {
public:
    virtual ~pub_PubObjectMemento() = default;
};

// Owned by its body-text object (pub_PublishingObject).
class IPubObject : public IPubInterface {
public:
    virtual ~IPubObject() = default;

    // Writes the story's rich text into the object stream the store has open for writing, after
    // the body-text object's properties and lists. Store failures propagate.
    virtual void RestoreMemento(prs_PersistentStore& store) = 0;
    // Reads the rich text written by RestoreMemento from the object stream the store has open for
    // reading, after the object's lists, into the story. Text that cannot be read leaves the
    // story empty and is logged.
    virtual std::unique_ptr<pub_PubObjectMemento> CreateMemento(prs_PersistentStore& store) = 0;
    // Clears the story's list of frames and adds every frame linked to its object.
    virtual void RebuildSites() = 0;

    // A new presentation over the story; false, keeping the old one, when the content cannot be
    // set up.
    virtual bool CreatePresentation() = 0;
    virtual IPubContent* GetContent() = 0;
    virtual IPubPresentation* GetPresentation() = 0;
    // Makes context the one layout and presentation talk to until the token's last holder lets
    // go; sessions nest, the newest open one is current.
    virtual std::shared_ptr<pub_SessionToken> OpenSession(IQNContext& context) = 0;
    // Lays the story out again with the layout properties of its object.
    virtual void Relayout() = 0;
    // Rebuilds the frame of the site object (an item); 2 when the story shows no such frame.
    virtual std::int32_t UpdateSite(const prs_ObjectProxy& site) = 0;
    // Draws the story's text in the frame of the site, on a target set up in the frame's
    // coordinates, clipped to the frame; highlight outlines the frame first.
    virtual void RenderSite(const prs_ObjectProxy& site, rta_RenderTarget& target,
                            bool highlight) = 0;
    virtual pub_Result ApplyContentState(pub_ContentStateBase& state) = 0;

protected:
    using IPubInterface::IPubInterface;
};
