// Line fitting in rectangular frames: the shape tests, the measure cache and the geometry steps
// that lay lines into a frame's rectangle less its margins.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "text/pub/layout.h"

using pub_ShapeList = std::vector<pub_RegionShape>;

// Coordinates closer than this (after truncation to whole units) count as equal.
inline constexpr float pub_kShapeTolerance = 0.1f;

// The rectangle of both first outlines when they show the same site and it is not empty;
// otherwise an empty list.
pub_ShapeList pub_IntersectShapes(const pub_ShapeList& a, const pub_ShapeList& b);
// Same outlines and holes vertex by vertex within the tolerance; sites are not compared.
bool pub_EqualShapes(const pub_ShapeList& a, const pub_ShapeList& b);
bool pub_IsEmptyShapes(const pub_ShapeList& a);

// One shape with a four-vertex outline of rect.
pub_RegionShape pub_MakeLineShape(const pub_SiteHandle& site, const doc_RectF& rect);

// The region's outline less the margins; margins that do not fit leave one unit. The margins
// are corrected in place; the first vertex of the result is the pen start.
pub_RegionShape pub_InsetRegion(const pub_RegionShape& region, float& left, float& right,
                                float& top, float& bottom);

// The frame shape with its bottom lowered to the line's bottom when the line reaches below it.
pub_RegionShape pub_ExtendRegion(const pub_RegionShape& frame, const pub_RegionShape& line);

// The first tab stop right of x (0 when none); x 0 stands for the left margin.
float pub_NextTabStop(float x, float leftMargin, const std::vector<pub_TabStop>& tabs,
                      const pub_TabStop& repeat);

// Moves penY down by the line spacing for a line of rect; at-least and exact spacings are in
// points. Answers 2 and leaves penY for an unknown rule.
std::int32_t pub_AdvanceLine(const pub_LineSpacing& spacing, const doc_RectF& rect,
                             float unitsPerInch, float& penY);

// Moves every run down to centre (1) or bottom-align (3) the text in the frame shape; text
// taller than the frame stays at the top.
std::int32_t pub_AlignRuns(std::int32_t verticalAlignment, const pub_RegionShape& frame,
                           pub_RunList& runs, std::vector<pub_InvalidRect>& invalid,
                           const pub_SiteHandle& site);

// The fitted line length in characters that the next fit starts from; shared by all stories.
std::int32_t pub_GetLineLengthEstimate();
void pub_SetLineLengthEstimate(std::int32_t length);
// Back to 20 (tests).
void pub_ResetLineLengthEstimate();

// The last four measured ranges with their bounds and character records.
class pub_MeasureCache {
public:
    struct Entry {
        std::int32_t start = -1;
        std::int32_t end = -1;
        std::vector<pub_CharRecord> records;
        doc_RectF bounds;
    };

    pub_MeasureCache() { Reset(); }
    void Reset();
    // Makes the entry of [start, end] current when there is one.
    bool Find(std::int32_t start, std::int32_t end);
    void Store(std::int32_t start, std::int32_t end, const doc_RectF& bounds,
               std::vector<pub_CharRecord> records);
    const Entry& Current() const { return m_entries[m_current]; }
    bool IsValid() const { return m_valid; }

private:
    std::array<Entry, 4> m_entries;
    std::size_t m_current = 3;
    bool m_valid = false;
};

// The position after the next carriage return from start; the story end when there is none or
// the text cannot be read.
std::int32_t pub_FindParagraphEnd(IPubContent& content, std::int32_t start, std::int32_t storyEnd);
// The position after the first tab in [start, paragraphEnd); paragraphEnd when there is none.
std::int32_t pub_FindTabLimit(IPubContent& content, std::int32_t start, std::int32_t paragraphEnd);
// Moves the fitted end back to after the line's last space, carriage return or tab, or past
// the separators that follow the fitted text. A word longer than the line stays broken inside,
// unless the line continues after a tab: then the word goes to the next line. Never past
// paragraphEnd; an unreadable text leaves end as it is.
std::int32_t pub_BreakAtWord(IPubContent& content, std::int32_t lineStart, std::int32_t end,
                             std::int32_t paragraphEnd, std::int32_t storyEnd, bool continuing);

// Lays the text of one region into lines in the region's rectangle less its margins, reusing
// the runs of the previous layout where text and position are unchanged.
class pub_RectLayoutAlgorithm final : public pub_LayoutAlgorithm {
public:
    std::int32_t LayoutRegion(IQNContext& context, IPubContent& content, std::int32_t& position,
                              std::int32_t end, const pub_RegionEntry& region, pub_RunList& runs,
                              std::vector<pub_InvalidRect>& invalid, bool last) override;
    std::int32_t AlignVertically(pub_RunList& runs, const pub_RegionShape& frame,
                                 std::vector<pub_InvalidRect>& invalid, const pub_SiteHandle& site);

private:
    void ApplyFrameAttributes(const pub_SiteRecord& record);
    std::int32_t ApplyParagraphAttributes(std::int32_t paragraphEnd);
    void Clean(std::int32_t start, std::int32_t end, std::int32_t storyEnd);
    // Resumes after the runs that still follow on from position, shifted to the new pen start:
    // the position the lines are laid from, with penY and m_cached where that line starts.
    std::int32_t ResumeCachedRuns(std::int32_t position, const pub_PointF& penStart, float& penY);
    // Lays lines from start until the story ends or the frame is full, reusing the cached lines
    // that are unchanged at the same place; answers where the region's text ends.
    std::int32_t LayoutLines(IPubContent& content, std::int32_t start, std::int32_t storyEnd,
                             const pub_RegionEntry& region, const pub_RegionShape& frame,
                             const pub_PointF& penStart, float penY, bool last);
    void MeasureRange(std::int32_t start, std::int32_t end, const pub_PointF& pen, doc_RectF& rect,
                      float& offset);
    void MeasureSpacer(std::int32_t start, std::int32_t end, const pub_PointF& pen, float width,
                       doc_RectF& rect, float& offset);
    void AddRun(std::int32_t start, std::int32_t end, const pub_PointF& pen, float offset,
                const doc_RectF& rect, pub_RenderItemPtr item);
    bool PlaceTab(std::int32_t start, std::int32_t end, pub_PointF& pen);
    std::int32_t FinishLine(std::int32_t start, std::int32_t end, const pub_PointF& pen,
                            float offset, doc_RectF& line, float available);
    pub_TextRange Range(std::int32_t start, std::int32_t end) const;
    void Report(const pub_TemplateItem& run) { m_invalid->push_back({m_site, run.GetBounds()}); }

    pub_LayoutAttributesAdaptor m_attributes;
    std::int32_t m_lineStart = 0;
    pub_MeasureCache m_cache;
    bool m_recordsInCache = false;

    // State of one LayoutRegion call.
    IPubContent* m_content = nullptr;
    pub_SiteHandle m_site;
    std::unique_ptr<pub_QNRenderMetrics> m_measurer;
    pub_RunList* m_runs = nullptr;
    std::vector<pub_InvalidRect>* m_invalid = nullptr;
    std::size_t m_cached = 0; // the first cached run not yet reused or replaced
    float m_unitsPerInch = 1440.0f;
    float m_frameWidth = 0.0f;
};
