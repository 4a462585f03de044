// The story content interface of the text engine: a frame's characters and formatting, edited
// through result codes, with undo states and change notification. The document model calls it
// without linking the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/typ/guid.h"
#include "text/pub/attributevalue.h"

class pub_TextRange;
class prs_PersistentStore;

enum [[nodiscard]] pub_Result : std::int32_t{
    pub_Ok = 0,
    pub_False = 1,           // nothing to do, not found, moved less, run query at the end
    pub_Failed = 2,          // the engine failed, or a range end could not be read
    pub_InvalidArgument = 3, // not initialised, bad argument, empty range, unknown id or unit
    pub_OutOfMemory = 4,
    pub_AccessDenied = 5,
    pub_NoRange = 6, // a range without a store range, or its story is gone
    pub_NotSupported = 7,
    pub_NoInterface = 9,
    pub_OutOfOrder = 10, // range ends out of order, or past the end of the story
    pub_StreamError = 11,
    pub_LimitReached = 12, // the text limit would be passed; nothing was inserted
};

// Range kinds of GetRange.
constexpr std::int32_t pub_RangeStart = 1;
constexpr std::int32_t pub_RangeEnd = 2; // just before the final paragraph mark
constexpr std::int32_t pub_RangeWhole = 3;

// Units of the moves.
constexpr std::int32_t pub_UnitCharacter = 1;
constexpr std::int32_t pub_UnitParagraph = 2;
constexpr std::int32_t pub_UnitSentence = 3;
constexpr std::int32_t pub_UnitWord = 4;
constexpr std::int32_t pub_UnitStory = 5;

// Flags of Find; the first one set decides.
constexpr std::int32_t pub_FindBackFromStart = 1;
constexpr std::int32_t pub_FindBackFromEnd = 2;
constexpr std::int32_t pub_FindForward = 4;
constexpr std::int32_t pub_FindForwardFromEnd = 8;

// What a change touched. code: for insertions whether the change was rolled back (1) or not (0),
// 1 for deletions; 3 marks an overlay change, which needs no new layout.
struct pub_ContentChange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t code = 0;
};

class pub_ContentObserver {
public:
    virtual ~pub_ContentObserver() = default;
    // The result is ignored.
    virtual std::int32_t OnContentChanged(const pub_ContentChange& change) = 0;
};

// What a change destroyed, enough to take it back; owned by whoever received it.
class pub_ContentStateBase {
public:
    virtual ~pub_ContentStateBase() = default;
};

using pub_ContentStatePtr = std::unique_ptr<pub_ContentStateBase>;

class IPubInterface {
public:
    const typ_GUID& GetInterfaceId() const { return m_interfaceId; }

protected:
    explicit IPubInterface(const typ_GUID& id) : m_interfaceId(id) {}
    ~IPubInterface() = default;

private:
    typ_GUID m_interfaceId;
};

// Positions are character positions from 0; the story always ends in one paragraph mark, which
// the length counts. Operations that change the story hand out a state (or null) in state.
class IPubContent : public IPubInterface {
public:
    virtual pub_Result Init() = 0;
    virtual pub_Result GetRange(pub_TextRange& range, std::int32_t kind) = 0;
    virtual pub_Result ValidateRange(const pub_TextRange& range) = 0;
    virtual pub_Result InsertFromStream(pub_TextRange& range, prs_PersistentStore& store,
                                        pub_ContentStatePtr& state) = 0;
    virtual pub_Result WriteToStream(const pub_TextRange& range, prs_PersistentStore& store) = 0;
    virtual pub_Result InsertPlainText(pub_TextRange& range, const std::u16string& text,
                                       pub_ContentStatePtr& state) = 0;
    // Text that opens as RTF is read as RTF, anything else as plain text.
    virtual pub_Result InsertText(pub_TextRange& range, const std::u16string& text,
                                  pub_ContentStatePtr& state) = 0;
    virtual pub_Result DeleteText(pub_TextRange& range, pub_ContentStatePtr& state) = 0;
    virtual pub_Result GetText(const pub_TextRange& range, std::u16string& text) = 0;
    virtual pub_Result GetRtf(const pub_TextRange& range, std::u16string& text) = 0;
    virtual pub_Result GetAttributeOfText(std::int32_t position, pub_AttributeValue& attribute) = 0;
    virtual pub_Result GetAttribute(const pub_TextRange& range, pub_AttributeValue& attribute) = 0;
    virtual pub_Result SetAttributeOfText(std::int32_t position,
                                          const pub_AttributeValue& attribute,
                                          pub_ContentStatePtr& state) = 0;
    virtual pub_Result SetAttribute(const pub_TextRange& range, const pub_AttributeValue& attribute,
                                    pub_ContentStatePtr& state) = 0;
    virtual pub_Result GetAttributesOfText(std::int32_t position, pub_AttributeList& list) = 0;
    virtual pub_Result GetAttributes(const pub_TextRange& range, pub_AttributeList& list) = 0;
    virtual pub_Result SetAttributesOfText(std::int32_t position, const pub_AttributeList& list,
                                           pub_ContentStatePtr& state) = 0;
    virtual pub_Result SetAttributes(const pub_TextRange& range, const pub_AttributeList& list,
                                     pub_ContentStatePtr& state) = 0;
    virtual pub_Result GetAttributeRun(const pub_TextRange& range, pub_TextRange& run,
                                       const pub_AttributeList& ids, pub_AttributeList& values) = 0;
    virtual pub_Result Find(const pub_TextRange& range, const std::u16string& text,
                            std::int32_t count, std::int32_t flags, pub_TextRange& found) = 0;
    virtual pub_Result Move(pub_TextRange& range, std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result MoveStart(pub_TextRange& range, std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result MoveEnd(pub_TextRange& range, std::int32_t unit, std::int32_t count) = 0;
    // A state is applied once; a second application answers pub_False and changes nothing.
    virtual pub_Result ApplyState(pub_ContentStateBase& state) = 0;
    virtual pub_Result AddObserver(pub_ContentObserver* observer) = 0;
    virtual pub_Result RemoveObserver(pub_ContentObserver* observer) = 0;

protected:
    using IPubInterface::IPubInterface;
    ~IPubContent() = default; // the owner destroys the implementation directly
};
