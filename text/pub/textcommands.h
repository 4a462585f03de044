// What the document model's property commands ask of the text engine to format the text of a
// story: an editing context for a selection, a session on a story held while it is changed, and
// the command that applies text attributes to a frame's story and takes them back; and the text
// engine's editing commands the command controller submits. The text engine implements these over
// its pub_QNContext, pub_PubObject::OpenSession, pub_SetAttributes and pub_cmd* classes, and
// installs its factory when it starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "core/xtp/property.h"

class doc_CursorManager;
class doc_DocDocument;
class pub_PublishingObject;
class vcw_Selection;
class vcw_ViewContext;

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
    // attributes are object properties each of which prs_TextServices::PropertyToAttribute
    // accepted; the command converts them into text attribute values.
    virtual std::unique_ptr<pub_SetAttributes>
    MakeSetAttributes(std::vector<xtp_Property> attributes, const prs_ObjectProxy& frame,
                      pub_QNContext& context) = 0;

    // The editing commands. Each maker takes the arguments of that command's constructor; a maker
    // that answers null is reported by the controller as a failure.
    using CommandPtr = std::unique_ptr<cmd_AbstractCommand>;
    // pub_cmdInsertText: types text at the insertion point of the frame being edited.
    virtual CommandPtr MakeInsertText(const typ_String& name, const typ_String& text,
                                      vcw_ViewContext& view) = 0;
    // pub_cmdDeleteText: deletes the selected text of the frame being edited.
    virtual CommandPtr MakeDeleteText(const typ_String& name, vcw_ViewContext& view) = 0;
    // pub_cmdInvalidateRegion, under its own name.
    virtual CommandPtr MakeInvalidateRegion(vcw_ViewContext& view, std::int32_t value1,
                                            std::int32_t value2) = 0;
    // pub_cmdSetMode ("Edit Pub Object"); mode 0 leaves text editing.
    virtual CommandPtr MakeSetMode(vcw_ViewContext& view, std::int16_t mode) = 0;
    // pub_cmdBackfillToSite.
    virtual CommandPtr MakeBackfillToSite(const typ_String& name, vcw_ViewContext& view,
                                          std::int32_t value) = 0;
    // pub_cmdBreakPrevLink and pub_cmdBreakNextLink: cut the frame's chain before or after it.
    virtual CommandPtr MakeBreakPrevLink(const typ_String& name, doc_DocDocument& document,
                                         vcw_ViewContext& view, const prs_ObjectProxy& frame) = 0;
    virtual CommandPtr MakeBreakNextLink(const typ_String& name, doc_DocDocument& document,
                                         vcw_ViewContext& view, const prs_ObjectProxy& frame) = 0;
    // pub_cmdLinkObjects: the second frame continues the first's text.
    virtual CommandPtr MakeLinkObjects(const typ_String& name, doc_DocDocument& document,
                                       vcw_ViewContext& view, const prs_ObjectProxy& first,
                                       const prs_ObjectProxy& second) = 0;
    // pub_cmdSetRichText: replaces the text of a publishing object.
    virtual CommandPtr MakeSetRichText(const typ_String& name, vcw_ViewContext& view,
                                       doc_DocDocument& document, const prs_ObjectProxy& object,
                                       const typ_String& richText) = 0;

    // pub_cmdInsert: inserts a site holding a new text frame with the text under the current
    // object of the parent type (GUID text), at point (view coordinates) when one is given; with
    // select the new site becomes the selection.
    virtual CommandPtr MakeInsert(const typ_String& name, bool select, doc_DocDocument& document,
                                  doc_CursorManager& cursor, vcw_Selection& selection,
                                  vcw_ViewContext& view, const typ_String& parentTypeText,
                                  std::optional<Point2<float>> point, const typ_String& text,
                                  const typ_String& fontName, std::int16_t pointSize) = 0;

    // The installed factory, or null before the text engine installs one. Not owned: whoever
    // installs it keeps it alive until they install the previous value again.
    static pub_TextCommandFactory* Get();
    // Answers the factory installed before.
    static pub_TextCommandFactory* Install(pub_TextCommandFactory* factory);
};
