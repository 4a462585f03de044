// The story of a body text as the document model calls it: keeping its rich text in the object
// stream of its body-text object, and rebuilding its list of frames. The text engine's
// pub_PubObject fulfils this interface.
#pragma once

#include <memory>

class prs_PersistentStore;

// What reading a story's rich text answers; the caller destroys it at once.
class pub_PubObjectMemento {
public:
    virtual ~pub_PubObjectMemento() = default;
};

// Owned by its body-text object (pub_PublishingObject).
class IPubObject {
public:
    virtual ~IPubObject() = default;

    // Writes the story's rich text into the object stream the store has open for writing, after
    // the body-text object's properties and lists. Store failures propagate.
    virtual void RestoreMemento(prs_PersistentStore& store) = 0;
    // Reads the rich text written by RestoreMemento from the object stream the store has open for
    // reading, after the object's lists, into the story. Store failures propagate.
    virtual std::unique_ptr<pub_PubObjectMemento> CreateMemento(prs_PersistentStore& store) = 0;
    // Clears the story's list of frames and adds every frame linked to its object.
    virtual void RebuildSites() = 0;
};
