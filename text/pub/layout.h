// The layout data model of a story: one region per frame that shows it, the runs laid into each
// region, the attributes that frames and paragraphs give layout, and the manager that flows the
// text from region to region through a line-fitting algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/xtp/polygon.h"
#include "text/pub/layoutattributes.h"
#include "text/pub/renderitem.h"

struct pub_RegionShape {
    pub_SiteHandle site;
    xtp_Polygon outline; // a frame's: top-left, top-right, bottom-right, bottom-left
    std::vector<xtp_Polygon> holes;
};

// Two regions with equal ids are the same region.
struct pub_LayoutRegion {
    pub_RegionShape shape;
    std::uint64_t id = 0;
};

// The id for the next region built; process-wide, counting from 1.
std::uint64_t pub_NextRegionId();
// Starts the count again (tests).
void pub_ResetRegionIds();

struct pub_SiteRecord {
    pub_SiteHandle site;
    std::uint32_t spare = 0;
    std::vector<pub_LayoutRegion> regions;
    pub_AttributeList frameAttributes;
};

using pub_TemplateItemPtr = std::shared_ptr<pub_TemplateItem>;

// What was laid into one region, in text order.
struct pub_RunList {
    bool dirty = true;     // the region must be laid out again
    bool overflow = false; // cleared before the last region is laid out
    std::vector<pub_TemplateItemPtr> runs;
    std::uint64_t regionId = 0;
};

// Part of a frame that must be redrawn.
struct pub_InvalidRect {
    pub_SiteHandle site;
    doc_RectF rect;
};

// The same frame object through the same broker.
bool pub_SameSite(const pub_SiteHandle& a, const pub_SiteHandle& b);

// The y of a run's baseline: its top plus its ascent.
float pub_RunBaseline(const pub_TemplateItem& run);

// One region with the site record that holds it.
struct pub_RegionEntry {
    pub_LayoutRegion* region = nullptr;
    pub_SiteRecord* site = nullptr;
};

// Walks the regions of all sites in link order, skipping sites without regions.
class pub_RegionIterator {
public:
    pub_RegionIterator() = default;
    // At the first region (or the end) of sites.
    static pub_RegionIterator Begin(std::vector<pub_SiteRecord>& sites);
    static pub_RegionIterator End(std::vector<pub_SiteRecord>& sites);

    pub_RegionIterator& operator++();
    pub_RegionIterator& operator--();
    pub_RegionEntry operator*() const;
    bool IsEnd() const;
    // Equal over the same list when both are at the end or address the same region.
    friend bool operator==(const pub_RegionIterator& a, const pub_RegionIterator& b);

private:
    std::vector<pub_SiteRecord>* m_sites = nullptr;
    std::size_t m_site = 0;
    std::size_t m_region = 0;
};

// All regions of all sites, by number.
class pub_RegionRange {
public:
    explicit pub_RegionRange(std::vector<pub_SiteRecord>& sites);
    std::size_t size() const { return m_entries.size(); }
    const pub_RegionEntry& operator[](std::size_t index) const { return m_entries[index]; }

private:
    std::vector<pub_RegionEntry> m_entries;
};

// Walks all runs of the run lists in order, skipping empty lists.
class pub_RunIterator {
public:
    static pub_RunIterator Begin(std::vector<pub_RunList>& lists);
    static pub_RunIterator End(std::vector<pub_RunList>& lists);

    pub_RunIterator& operator++();
    pub_RunIterator& operator--();
    const pub_TemplateItemPtr& operator*() const;
    bool IsEnd() const { return m_list >= m_lists->size(); }
    std::size_t GetListIndex() const { return m_list; }
    std::size_t GetRunIndex() const { return m_run; }
    friend bool operator==(const pub_RunIterator& a, const pub_RunIterator& b);

private:
    explicit pub_RunIterator(std::vector<pub_RunList>& lists) : m_lists(&lists) {}

    std::vector<pub_RunList>* m_lists;
    std::size_t m_list = 0;
    std::size_t m_run = 0;
};

// Holds the attributes of the frame and paragraph being laid out.
class pub_LayoutAttributesAdaptor final : public pub_LayoutAttributes {
public:
    void SetLineSpacing(const pub_LineSpacing& spacing) override { m_lineSpacing = spacing; }
    void SetLeftMargin(float margin) override { m_leftMargin = margin; }
    void SetRightMargin(float margin) override { m_rightMargin = margin; }
    void SetTopMargin(float margin) override { m_topMargin = margin; }
    void SetBottomMargin(float margin) override { m_bottomMargin = margin; }
    void SetIndents(const pub_Indents& indents) override { m_indents = indents; }
    void SetAlignment(std::int32_t alignment) override { m_alignment = alignment; }
    void SetVerticalAlignment(std::int32_t alignment) override { m_verticalAlignment = alignment; }
    void SetTabs(const std::vector<pub_TabStop>& tabs) override { m_tabs = tabs; }
    void SetTabRepeat(const pub_TabStop& tab) override { m_tabRepeat = tab; }

    pub_LineSpacing GetLineSpacing() const override { return m_lineSpacing; }
    float GetLeftMargin() const override { return m_leftMargin; }
    float GetRightMargin() const override { return m_rightMargin; }
    float GetTopMargin() const override { return m_topMargin; }
    float GetBottomMargin() const override { return m_bottomMargin; }
    pub_Indents GetIndents() const override { return m_indents; }
    std::int32_t GetAlignment() const override { return m_alignment; }
    std::vector<pub_TabStop> GetTabs() const override { return m_tabs; }
    pub_TabStop GetTabRepeat() const override { return m_tabRepeat; }
    std::int32_t GetVerticalAlignment() const { return m_verticalAlignment; }

private:
    pub_LineSpacing m_lineSpacing;
    // Every layout sets the margins, alignments from the frame before use.
    float m_leftMargin = 0.0f;
    float m_rightMargin = 0.0f;
    float m_topMargin = 0.0f;
    float m_bottomMargin = 0.0f;
    pub_Indents m_indents;
    std::int32_t m_alignment = 0;
    std::int32_t m_verticalAlignment = 0;
    pub_TabStop m_tabRepeat;
    std::vector<pub_TabStop> m_tabs;
};

// Fits the story's text from position into one region, replacing the region's runs; position
// advances to where the region's text stops. Only the last region takes text that does not fit.
class pub_LayoutAlgorithm {
public:
    virtual ~pub_LayoutAlgorithm() = default;
    virtual std::int32_t LayoutRegion(IQNContext& context, IPubContent& content,
                                      std::int32_t& position, std::int32_t end,
                                      const pub_RegionEntry& region, pub_RunList& runs,
                                      std::vector<pub_InvalidRect>& invalid, bool last) = 0;
};

// Results of FindLinePoint.
inline constexpr std::int32_t pub_kLinePointFound = 0;
inline constexpr std::int32_t pub_kNoFurtherLine = 1;
inline constexpr std::int32_t pub_kPointInNoRun = 2;
// Modes of FindLinePoint.
inline constexpr std::int32_t pub_kLineStep = 0;
inline constexpr std::int32_t pub_kLineEdge = 1;

class pub_Layout : public IPubInterface {
public:
    virtual ~pub_Layout() = default;
    virtual std::int32_t Layout(IPubContent& content, const pub_RegionRange& regions,
                                std::vector<pub_RunList>& lists,
                                const std::vector<std::size_t>& requested,
                                std::vector<pub_InvalidRect>& invalid) = 0;
    virtual std::int32_t FindLinePoint(const pub_RegionRange& regions,
                                       std::vector<pub_RunList>& lists, const pub_SiteHandle& site,
                                       const pub_PointF& point, pub_SiteHandle& siteOut,
                                       pub_PointF& pointOut, std::int32_t mode, bool forward) = 0;

protected:
    using IPubInterface::IPubInterface;
};

class pub_LayoutManager final : public pub_Layout {
public:
    pub_LayoutManager(IQNContext& context, std::unique_ptr<pub_LayoutAlgorithm> algorithm);

    // Lays out the requested regions (indices in increasing order) and every dirty or displaced
    // region before them; always 0.
    std::int32_t Layout(IPubContent& content, const pub_RegionRange& regions,
                        std::vector<pub_RunList>& lists, const std::vector<std::size_t>& requested,
                        std::vector<pub_InvalidRect>& invalid) override;
    // Mode pub_kLineStep: one line down (forward) or up; pub_kLineEdge: the end (forward) or
    // start of the point's line.
    std::int32_t FindLinePoint(const pub_RegionRange& regions, std::vector<pub_RunList>& lists,
                               const pub_SiteHandle& site, const pub_PointF& point,
                               pub_SiteHandle& siteOut, pub_PointF& pointOut, std::int32_t mode,
                               bool forward) override;

private:
    IQNContext& m_context;
    std::unique_ptr<pub_LayoutAlgorithm> m_algorithm;
};
