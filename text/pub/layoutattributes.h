// What the layout flows text with: the paragraph and frame attributes that reach layout. The
// layout of the text engine implements it over its own state.
#pragma once

#include <cstdint>
#include <vector>

#include "text/pub/attributevalue.h"

class pub_LayoutAttributes {
public:
    virtual ~pub_LayoutAttributes() = default;

    virtual void SetLineSpacing(const pub_LineSpacing& spacing) = 0;
    virtual void SetLeftMargin(float margin) = 0; // document units
    virtual void SetRightMargin(float margin) = 0;
    virtual void SetTopMargin(float margin) = 0;
    virtual void SetBottomMargin(float margin) = 0;
    virtual void SetIndents(const pub_Indents& indents) = 0; // points
    virtual void SetAlignment(std::int32_t alignment) = 0;
    virtual void SetVerticalAlignment(std::int32_t alignment) = 0;
    virtual void SetTabs(const std::vector<pub_TabStop>& tabs) = 0;
    virtual void SetTabRepeat(const pub_TabStop& tab) = 0;

    virtual pub_LineSpacing GetLineSpacing() const = 0;
    virtual float GetLeftMargin() const = 0;
    virtual float GetRightMargin() const = 0;
    virtual float GetTopMargin() const = 0;
    virtual float GetBottomMargin() const = 0;
    virtual pub_Indents GetIndents() const = 0;
    virtual std::int32_t GetAlignment() const = 0;
    virtual std::vector<pub_TabStop> GetTabs() const = 0;
    virtual pub_TabStop GetTabRepeat() const = 0;
};
