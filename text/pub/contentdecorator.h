// A read-only view of a story's content with named attribute overlays laid over ranges of its
// text: reading attributes through it answers the overlay's values where an overlay covers the
// text. The editor marks the selection this way, and the renderers draw it from the attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/pub/content.h"
#include "text/pub/textrange.h"

// Owned by the story's presentation; it must not outlive the content it decorates. Every write
// answers pub_Failed and changes nothing.
class pub_ContentDecorator : public IPubContent, public pub_ContentObserver {
public:
    explicit pub_ContentDecorator(IPubContent& inner);
    ~pub_ContentDecorator();
    pub_ContentDecorator(const pub_ContentDecorator&) = delete;
    pub_ContentDecorator& operator=(const pub_ContentDecorator&) = delete;

    // Overlays. An existing name keeps its first list.
    pub_Result AddOverlay(const std::u16string& name, const pub_AttributeList& values);
    pub_Result RemoveOverlay(const std::u16string& name);
    pub_Result ApplyOverlay(const pub_TextRange& range, const std::u16string& name);
    pub_Result ClearOverlay(const std::u16string& name);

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

    // Passes the inner content's changes on.
    std::int32_t OnContentChanged(const pub_ContentChange& change) override;

private:
    struct Overlay {
        std::u16string name;
        pub_AttributeList values;
    };
    struct Entry {
        std::u16string name; // of its overlay
        pub_TextRange range;
    };

    // Registration order, or -1.
    std::int32_t FindOverlay(const std::u16string& name) const;
    // The entries that overlap [start, end), in their overlays' registration order.
    std::vector<const Entry*> Overlapping(std::int32_t start, std::int32_t end) const;
    // The last notification result that was not 0.
    std::int32_t Notify(const pub_ContentChange& change);

    IPubContent& m_inner;
    std::vector<Overlay> m_overlays;
    std::vector<Entry> m_entries;                  // by overlay name, then by range; no duplicates
    std::vector<pub_ContentObserver*> m_observers; // not owned
};
