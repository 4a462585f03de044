// What the document model's property commands ask of the text engine to format the text of a
// story: an editing context for a selection, a session on a story held while it is changed, and
// the command that applies text attributes to a frame's story and takes them back. The text
// engine implements these over its pub_QNContext, pub_PubObject::OpenSession and
// pub_SetAttributes, and installs its factory when it starts.
#pragma once

#include <memory>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/xtp/property.h"

class pub_PublishingObject;
class vcw_Selection;

// The editing context handed to stories, built from the view data of a selection; owned by
// whoever made it.
class pub_QNContext {
public:
    virtual ~pub_QNContext() = default;
};

// An open editing session on a story; the session ends when the last holder lets go.
class pub_SessionToken {
public:
    virtual ~pub_SessionToken() = default;
};

// Applies text attributes to a frame's story text (Redo) and restores what they replaced (Undo).
// Owned by the command that made it.
class pub_SetAttributes {
public:
    virtual ~pub_SetAttributes() = default;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
};

class pub_TextCommandFactory {
public:
    virtual ~pub_TextCommandFactory() = default;

    virtual std::unique_ptr<pub_QNContext> MakeContext(vcw_Selection& selection) = 0;
    // The story's session for the context; the caller holds it while it changes the story.
    virtual std::shared_ptr<pub_SessionToken> OpenSession(pub_PublishingObject& story,
                                                          pub_QNContext& context) = 0;
    // attributes are object properties each of which pub_TextServices::PropertyToAttribute
    // accepted; the command converts them into text attribute values.
    virtual std::unique_ptr<pub_SetAttributes>
    MakeSetAttributes(std::vector<xtp_Property> attributes, const prs_ObjectProxy& frame,
                      pub_QNContext& context) = 0;

    // The installed factory, or null before the text engine installs one. Not owned: whoever
    // installs it keeps it alive until they install null.
    static pub_TextCommandFactory* Get() { return Slot(); }
    static void Install(pub_TextCommandFactory* factory) { Slot() = factory; }

private:
    static pub_TextCommandFactory*& Slot() {
        static pub_TextCommandFactory* installed = nullptr;
        return installed;
    }
};
