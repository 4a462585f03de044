// The undo record of one change of a rich-text content: what the change destroyed, enough for
// pub_TOMContent::ApplyState to take it back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/pub/attributevalue.h"
#include "text/pub/content.h"

// Kinds of change.
constexpr std::int32_t pub_StateLoaded = 1;      // InsertFromStream
constexpr std::int32_t pub_StatePlainText = 2;   // InsertPlainText
constexpr std::int32_t pub_StateText = 3;        // InsertText
constexpr std::int32_t pub_StateDeleted = 4;     // DeleteText
constexpr std::int32_t pub_StateAttribute = 5;   // SetAttribute
constexpr std::int32_t pub_StateAttributes = 6;  // SetAttributes
constexpr std::int32_t pub_StateTextFormat = 7;  // SetAttributeOfText
constexpr std::int32_t pub_StateTextFormats = 8; // SetAttributesOfText

// Owned by whoever received it from the content; nested states are owned by their parent.
class pub_TOMContentState : public pub_ContentStateBase {
public:
    pub_TOMContentState(std::int32_t kind, std::int32_t stamp) : m_kind(kind), m_stamp(stamp) {}

    std::int32_t m_kind;
    std::int32_t m_stamp;  // the content's change counter after the change; 0: nothing recorded
    std::u16string m_text; // kind 4: the deleted text as RTF
    std::int32_t m_startBefore = 0;
    std::int32_t m_endBefore = 0;
    std::int32_t m_startAfter = 0;
    std::int32_t m_endAfter = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_ranges; // kinds 5 and 7
    pub_AttributeList m_oldValues;                               // one per range
    std::vector<std::unique_ptr<pub_TOMContentState>> m_nested;  // kinds 2, 3, 6 and 8
    bool m_applied = false; // applied once already: a second application changes nothing
};
