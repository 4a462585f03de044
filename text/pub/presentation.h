// The laid-out view of one story: the run lists of all its frames, laid out on demand and kept in
// step with the content, the caret, and the drawing of one frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/pub/contentdecorator.h"
#include "text/pub/layout.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"

class pub_SiteList;

// Owns one undo state of the content; destroying the memento destroys the state.
class pub_PubObjectMementoImpl final : public pub_PubObjectMemento {
public:
    explicit pub_PubObjectMementoImpl(pub_ContentStatePtr state) : m_state(std::move(state)) {}
    pub_ContentStateBase* GetState() const { return m_state.get(); }

private:
    pub_ContentStatePtr m_state;
};

// Made and owned by the story object; context, content, layout and sites outlive it. It hears
// the content's changes through its decorator.
class pub_Presentation final : public IPubPresentation, public pub_ContentObserver {
public:
    pub_Presentation(IQNContext& context, IPubContent& content, pub_Layout& layout,
                     pub_SiteList& sites);
    ~pub_Presentation() override;
    pub_Presentation(const pub_Presentation&) = delete;
    pub_Presentation& operator=(const pub_Presentation&) = delete;

    bool SetDrawThroughDecorator(bool through) override;
    pub_Result AddOverlay(const std::u16string& name, const pub_AttributeList& values) override;
    pub_Result RemoveOverlay(const std::u16string& name) override;
    pub_Result ApplyOverlay(const pub_TextRange& range, const std::u16string& name) override;
    pub_Result ClearOverlay(const std::u16string& name) override;
    pub_Result PlaceCaret(std::int32_t position, bool after,
                          const pub_AttributeList& typingAttributes) override;
    pub_Result ShowCaret() override;
    pub_Result HideCaret() override;
    pub_Result MoveCaret(pub_TextRange& range, bool& after, std::int32_t unit,
                         std::int32_t count) override;
    pub_Result MoveStart(pub_TextRange& range, bool& after, std::int32_t unit,
                         std::int32_t count) override;
    pub_Result MoveEnd(pub_TextRange& range, bool& after, std::int32_t unit,
                       std::int32_t count) override;
    bool RelayoutAll() override;
    pub_Result GetRangeBounds(const pub_TextRange& range, bool before, pub_SiteHandle& site,
                              doc_RectF& rect, pub_TextRange& covered) override;
    pub_Result HitTest(const pub_SiteHandle& site, const pub_PointF& point, std::int32_t& position,
                       bool& after) override;
    pub_Result GetSiteRange(const pub_SiteHandle& site, pub_TextRange& range) override;
    pub_Result BeginUpdate() override;
    pub_Result EndUpdate() override;
    pub_Result RenderSite(pub_Renderer& renderer,
                          const std::vector<pub_RegionShape>& clip) override;

    // Invalidates the runs the change touched and, outside an update bracket, lays out the
    // frames on the current page.
    std::int32_t OnContentChanged(const pub_ContentChange& change) override;

    pub_ContentDecorator& GetDecorator() { return m_decorator; }
    const std::vector<pub_RunList>& GetRunLists() const { return m_lists; }
    // The caret's bottom point and height while one is shown.
    bool IsCaretShown() const { return m_caret.shown; }
    const pub_PointF& GetCaretPoint() const { return m_caret.point; }
    float GetCaretHeight() const { return m_caret.height; }

private:
    struct CaretState {
        pub_Caret* caret = nullptr; // made by the context, handed back to it by HideCaret
        bool shown = false;
        pub_SiteHandle site;
        pub_PointF point;
        float height = 0.0f;
        float width = 1.0f;
        float angle = 0.0f;
    };
    struct PendingCaret {
        std::int32_t position = 0;
        bool after = false;
        pub_AttributeList attributes;
    };

    // Lays out the regions with these indices; invalid rectangles go to the context unless
    // dropped.
    void Layout(const std::vector<std::size_t>& indices, bool report = true);
    void LayoutVisible();
    // Lays out run lists in order until one ends after position (at it, with atPosition).
    void LayoutUpTo(std::int32_t position, bool atPosition);
    std::vector<std::size_t> AllRegions();
    std::vector<std::size_t> SiteRegions(const pub_SiteHandle& site);
    // The run holding position as the caret sees it; null when none does.
    const pub_TemplateItem* FindCaretRun(std::int32_t position, bool after);
    pub_Result CaretMetrics(const pub_SiteHandle& site, const pub_AttributeList& attributes,
                            float& ascent, float& descent, float& angle, float& width);
    void ClearCaret();
    // Moves position by unit; on success position and after hold the new place.
    pub_Result Move(std::int32_t& position, bool& after, std::int32_t unit, std::int32_t count);
    pub_Result MoveByFrames(std::int32_t& position, bool& after, std::int32_t count);
    std::int32_t StoryEnd();
    void Invalidate(const pub_SiteHandle& site, const doc_RectF& rect);

    IQNContext& m_context;
    IPubContent& m_content;
    pub_Layout& m_layout;
    pub_SiteList& m_sites;
    std::vector<pub_RunList> m_lists; // one per region, in region order
    pub_ContentDecorator m_decorator;
    bool m_drawThroughDecorator = false;
    bool m_updating = false;
    std::int32_t m_updateCount = 0;
    std::optional<PendingCaret> m_pending;
    CaretState m_caret;
};
