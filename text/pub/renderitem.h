// What layout measures and drawing draws: render items name a range of the story's text, runs
// are the measured, positioned pieces of one line in one frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "text/pub/content.h"
#include "text/pub/renderer.h"
#include "text/pub/textrange.h"

class pub_RenderItem {
public:
    virtual ~pub_RenderItem() = default;
    // Draws or measures the item at pen, one stretch of equal formatting at a time; pen moves to
    // the end.
    virtual pub_Result Render(IPubContent& content, pub_Renderer& renderer,
                              const pub_SiteHandle& site, pub_PointF& pen) = 0;
    virtual pub_Result AdjustAttributes(pub_AttributeList& attributes) = 0;
};

class pub_TextRenderItem : public pub_RenderItem {
public:
    explicit pub_TextRenderItem(const pub_TextRange& range) : m_range(range) {}

    pub_Result Render(IPubContent& content, pub_Renderer& renderer, const pub_SiteHandle& site,
                      pub_PointF& pen) override;
    pub_Result AdjustAttributes(pub_AttributeList&) override { return pub_Ok; }

    const pub_TextRange& GetRange() const { return m_range; }

private:
    pub_TextRange m_range;
};

// Text drawn wider by width per character: layout's justification and tab spacers.
class pub_TextSpacerRenderItem final : public pub_TextRenderItem {
public:
    pub_TextSpacerRenderItem(const pub_TextRange& range, float width)
        : pub_TextRenderItem(range), m_width(width) {}

    pub_Result AdjustAttributes(pub_AttributeList& attributes) override;
    float GetWidth() const { return m_width; }

private:
    float m_width;
};

// A run shares its render item with the layout that made it.
using pub_RenderItemPtr = std::shared_ptr<pub_TextRenderItem>;

// Per character: ascent, descent (truncated to whole units) and the italic angle in tenths of a
// degree, positive leaning right as the record's slant does.
using pub_CharValues = std::array<std::int32_t, 3>;

class pub_TemplateItem {
public:
    virtual ~pub_TemplateItem() = default;
    virtual bool Offset(float dx, float dy) = 0;
    virtual bool IsText() const = 0;
    virtual pub_TextRange GetRange() const = 0;
    virtual const pub_SiteHandle& GetSite() const = 0;
    virtual doc_RectF GetBounds() const = 0;
    virtual doc_RectF GetRangeBounds(const pub_TextRange& range) const = 0;
    virtual void GetBaseline(float& top, float& ascent) const = 0;
    virtual pub_Result GetCharPosition(std::int32_t position, pub_PointF& point) const = 0;
    virtual pub_Result GetCharValues(std::int32_t position, pub_CharValues& values) const = 0;
    virtual std::int32_t HitTest(float x) const = 0;
    virtual pub_Result Render(IPubContent& content, pub_Renderer& renderer) = 0;
    virtual const pub_RenderItemPtr& GetRenderItem() const = 0;
    virtual pub_PointF GetOrigin() const = 0;
};

// A run: origin on the baseline, its box, and each character's offset from the origin.
class pub_TextTemplateItem final : public pub_TemplateItem {
public:
    pub_TextTemplateItem(const pub_SiteHandle& site, float ascent, const pub_PointF& origin,
                         float width, float height, const std::vector<pub_CharRecord>& records,
                         pub_RenderItemPtr item);

    bool Offset(float dx, float dy) override;
    bool IsText() const override { return true; }
    pub_TextRange GetRange() const override { return m_item->GetRange(); }
    const pub_SiteHandle& GetSite() const override { return m_site; }
    doc_RectF GetBounds() const override;
    doc_RectF GetRangeBounds(const pub_TextRange& range) const override;
    void GetBaseline(float& top, float& ascent) const override;
    pub_Result GetCharPosition(std::int32_t position, pub_PointF& point) const override;
    pub_Result GetCharValues(std::int32_t position, pub_CharValues& values) const override;
    std::int32_t HitTest(float x) const override;
    pub_Result Render(IPubContent& content, pub_Renderer& renderer) override;
    const pub_RenderItemPtr& GetRenderItem() const override { return m_item; }
    pub_PointF GetOrigin() const override { return m_origin; }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const std::vector<float>& GetOffsets() const { return m_offsets; }

private:
    pub_SiteHandle m_site;
    float m_ascent;
    pub_PointF m_origin;
    float m_width;
    float m_height;
    std::vector<float> m_offsets;
    std::vector<pub_CharValues> m_values;
    pub_RenderItemPtr m_item;
};
