// The editing context that stands in while no view is bound.
#pragma once

#include "text/pub/qncontext.h"

// Forwards to the current context; without one, layout works at 10000 units per inch, every
// site counts as on the page, and invalidation and caret requests fail.
class pub_QNProxy final : public IQNContext {
public:
    void SetContext(IQNContext* context) { m_context = context; }
    IQNContext* GetContext() const { return m_context; }

    std::int32_t GetUnitsPerInch() override;
    pub_Result InvalidateRegion(const pub_SiteHandle& site, const typ_Region& region) override;
    bool IsSiteOnCurrentPage(const pub_SiteHandle& site) override;
    pub_Result CreateCaret(const pub_SiteHandle& site, float height, float width, float slant,
                           pub_Caret*& caret) override;
    pub_Result ShowCaret(const pub_SiteHandle& site, const Point2<float>& point,
                         pub_Caret* caret) override;
    pub_Result HideCaret(pub_Caret* caret) override;

private:
    IQNContext* m_context = nullptr; // not owned
};
