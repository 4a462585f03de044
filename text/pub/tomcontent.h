// The rich-text content of a story: the story kept in the rich-text store, handed out as text
// ranges, edited with result codes, one undo state per change, observers told of every change,
// and the stored form of the story.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "text/pub/content.h"
#include "text/pub/runcache.h"

class pub_TOMContentState;
class rtx_Story;

// Owned by the story's publishing object, which destroys it directly. UI thread only.
class pub_TOMContent : public IPubContent {
public:
    static constexpr std::int32_t kMaxStoredBytes = 64 * 1024 * 1024; // of a stored story
    static constexpr std::size_t kValueCacheSize = 20;

    pub_TOMContent();
    ~pub_TOMContent();
    pub_TOMContent(const pub_TOMContent&) = delete;
    pub_TOMContent& operator=(const pub_TOMContent&) = delete;

    pub_Result Init() override;
    pub_Result GetRange(pub_TextRange& range, std::int32_t kind) override;
    pub_Result ValidateRange(const pub_TextRange& range) override;
    pub_Result InsertFromStream(pub_TextRange& range, prs_PersistentStore& store,
                                pub_ContentStatePtr& state) override;
    pub_Result WriteToStream(const pub_TextRange& range, prs_PersistentStore& store) override;
    pub_Result InsertPlainText(pub_TextRange& range, const std::u16string& text,
                               pub_ContentStatePtr& state) override;
    pub_Result InsertText(pub_TextRange& range, const std::u16string& text,
                          pub_ContentStatePtr& state) override;
    pub_Result DeleteText(pub_TextRange& range, pub_ContentStatePtr& state) override;
    pub_Result GetText(const pub_TextRange& range, std::u16string& text) override;
    pub_Result GetRtf(const pub_TextRange& range, std::u16string& text) override;
    pub_Result GetAttributeOfText(std::int32_t position, pub_AttributeValue& attribute) override;
    pub_Result GetAttribute(const pub_TextRange& range, pub_AttributeValue& attribute) override;
    pub_Result SetAttributeOfText(std::int32_t position, const pub_AttributeValue& attribute,
                                  pub_ContentStatePtr& state) override;
    pub_Result SetAttribute(const pub_TextRange& range, const pub_AttributeValue& attribute,
                            pub_ContentStatePtr& state) override;
    pub_Result GetAttributesOfText(std::int32_t position, pub_AttributeList& list) override;
    pub_Result GetAttributes(const pub_TextRange& range, pub_AttributeList& list) override;
    pub_Result SetAttributesOfText(std::int32_t position, const pub_AttributeList& list,
                                   pub_ContentStatePtr& state) override;
    pub_Result SetAttributes(const pub_TextRange& range, const pub_AttributeList& list,
                             pub_ContentStatePtr& state) override;
    pub_Result GetAttributeRun(const pub_TextRange& range, pub_TextRange& run,
                               const pub_AttributeList& ids, pub_AttributeList& values) override;
    pub_Result Find(const pub_TextRange& range, const std::u16string& text, std::int32_t count,
                    std::int32_t flags, pub_TextRange& found) override;
    pub_Result Move(pub_TextRange& range, std::int32_t unit, std::int32_t count) override;
    pub_Result MoveStart(pub_TextRange& range, std::int32_t unit, std::int32_t count) override;
    pub_Result MoveEnd(pub_TextRange& range, std::int32_t unit, std::int32_t count) override;
    pub_Result ApplyState(pub_ContentStateBase& state) override;
    pub_Result AddObserver(pub_ContentObserver* observer) override;
    pub_Result RemoveObserver(pub_ContentObserver* observer) override;

    bool IsInitialised() const { return m_initialised; }
    std::int32_t GetChangeCounter() const { return m_changeCounter; }
    std::int32_t GetStamp() const { return m_stamp; }
    // Forgets every cached run, as after a reset; the next queries read the store.
    void ResetRunCache();

private:
    enum class Insertion { Plain, Rich };

    void Shutdown();
    // The ends of a range of this content's story: pub_NoRange without one, pub_Failed when
    // they cannot be read.
    pub_Result Ends(const pub_TextRange& range, std::int32_t& start, std::int32_t& end) const;
    // The ends of an operation's range: pub_InvalidArgument before Init, else what Ends answers.
    pub_Result RangeEnds(const pub_TextRange& range, std::int32_t& start, std::int32_t& end) const;
    // Runs operation(start, end) on the ends of range once RangeEnds answers pub_Ok (its answer
    // otherwise); exhausted memory answers pub_OutOfMemory.
    template <typename Operation>
    pub_Result OnRange(const pub_TextRange& range, Operation&& operation);
    pub_Result Insert(pub_TextRange& range, const std::u16string& text, Insertion insertion,
                      std::int32_t kind, pub_ContentStatePtr& state);
    pub_Result InsertIntoStory(std::int32_t start, const std::u16string& text, Insertion insertion);
    pub_Result MoveBy(pub_TextRange& range, std::int32_t unit, std::int32_t count, int which);
    pub_Result Replay(pub_TOMContentState& state);
    pub_Result CheckPosition(std::int32_t position) const;
    pub_Result ReadAt(std::int32_t start, std::int32_t end, pub_AttributeValue& attribute) const;
    pub_Result WriteAt(std::int32_t start, std::int32_t end, const pub_AttributeValue& attribute);
    // Writes attribute over [start, end) (a caret when empty) with a state of kind that
    // records the old values.
    pub_Result WriteRecorded(std::int32_t kind, std::int32_t start, std::int32_t end,
                             const pub_AttributeValue& attribute, pub_ContentStatePtr& state);
    pub_Result SetList(std::int32_t start, std::int32_t end, bool atCaret,
                       const pub_AttributeList& list, pub_ContentStatePtr& state);
    void Notify(const pub_ContentChange& change);
    // Empties the value cache and maintains the run cache after a change (its operations).
    pub_Result Changed(std::int32_t operation, std::int32_t a, std::int32_t b);
    bool IsCachedId(pub_AttributeId id) const;
    void CacheValue(std::int32_t start, std::int32_t end, const pub_AttributeValue& value);
    bool CachedValue(std::int32_t start, std::int32_t end, pub_AttributeValue& value) const;
    // The value of the attribute at the character at position, from the run cache when it has
    // the position; the position after the value's stretch goes to next.
    pub_Result ValueAt(std::int32_t position, pub_AttributeValue& value, std::int32_t& next);

    std::unique_ptr<rtx_Story> m_story; // exists while initialised
    bool m_initialised = false;
    bool m_notificationsSuppressed = false; // while a list of attributes is applied
    std::int32_t m_changeCounter = 0;
    std::vector<pub_ContentObserver*> m_observers; // not owned; in registration order
    std::int32_t m_stamp;                          // copied into every range handed out
    std::vector<pub_AttributeId> m_cachedIds;
    // Derived from the story; emptied or maintained by Changed, never stored.
    std::map<std::tuple<std::int32_t, std::int32_t, pub_AttributeId>, pub_AttributeValue>
        m_valueCache;
    pub_RunCache m_runCache;    // render-set runs per character position
    bool m_replacedAll = false; // the last insertion replaced the whole story
};
