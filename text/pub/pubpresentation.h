// The laid-out view of a story as editors, input controllers and commands call it: the caret, the
// mapping between points and character positions, overlays, and the drawing of one frame. The
// text engine's pub_Presentation fulfils it; callers reach it through the story object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "text/pub/content.h"
#include "text/pub/qncontext.h"

class pub_Renderer;
class pub_TextRange;
struct pub_RegionShape;

// Units of MoveCaret, MoveStart and MoveEnd.
constexpr std::int32_t pub_CaretUnitLineEdge = 0; // the line's end (count > 0) or start
constexpr std::int32_t pub_CaretUnitLine = 1;
constexpr std::int32_t pub_CaretUnitFrame = 2;

// Results: pub_Ok, pub_False when there is nothing further in that direction, pub_Failed when no
// laid-out run holds the position.
class IPubPresentation : public IPubInterface {
public:
    // Hides a shown caret.
    virtual ~IPubPresentation() = default;

    // Whether runs draw their attributes through the overlays; answers the previous setting.
    virtual bool SetDrawThroughDecorator(bool through) = 0;
    virtual pub_Result AddOverlay(const std::u16string& name, const pub_AttributeList& values) = 0;
    virtual pub_Result RemoveOverlay(const std::u16string& name) = 0;
    virtual pub_Result ApplyOverlay(const pub_TextRange& range, const std::u16string& name) = 0;
    virtual pub_Result ClearOverlay(const std::u16string& name) = 0;

    // after: a position at a run boundary stands at the end of the earlier run (true) or the
    // start of the later one. Inside an update bracket the request waits for its end.
    virtual pub_Result PlaceCaret(std::int32_t position, bool after,
                                  const pub_AttributeList& typingAttributes) = 0;
    virtual pub_Result ShowCaret() = 0;
    virtual pub_Result HideCaret() = 0;
    virtual pub_Result MoveCaret(pub_TextRange& range, bool& after, std::int32_t unit,
                                 std::int32_t count) = 0;
    virtual pub_Result MoveStart(pub_TextRange& range, bool& after, std::int32_t unit,
                                 std::int32_t count) = 0;
    virtual pub_Result MoveEnd(pub_TextRange& range, bool& after, std::int32_t unit,
                               std::int32_t count) = 0;
    // Lays out every frame; true when text runs past the last one.
    virtual bool RelayoutAll() = 0;
    // The rectangle of range in the frame of its first character; covered receives the part of
    // range that the rectangle shows.
    virtual pub_Result GetRangeBounds(const pub_TextRange& range, bool before, pub_SiteHandle& site,
                                      doc_RectF& rect, pub_TextRange& covered) = 0;
    // The position nearest to point in the frame site.
    virtual pub_Result HitTest(const pub_SiteHandle& site, const Point2<float>& point,
                               std::int32_t& position, bool& after) = 0;
    // The text the frame site shows.
    virtual pub_Result GetSiteRange(const pub_SiteHandle& site, pub_TextRange& range) = 0;
    // Brackets changes: layout waits for the outermost EndUpdate.
    virtual pub_Result BeginUpdate() = 0;
    virtual pub_Result EndUpdate() = 0;
    // Draws the runs of the frame the first clip shape names that meet the clip shapes.
    virtual pub_Result RenderSite(pub_Renderer& renderer,
                                  const std::vector<pub_RegionShape>& clip) = 0;

protected:
    using IPubInterface::IPubInterface;
};
