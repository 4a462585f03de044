// The editing context that a story's layout, presentation and editor call.
#pragma once

#include <cstdint>

#include "core/prs/persistentobject.h"
#include "core/typ/region.h"
#include "text/pub/content.h"

// The frame object being drawn, measured or laid out; empty for none. Renderers hand it on unread.
using pub_SiteHandle = prs_ObjectProxy;

// A caret made by the context for one frame; owned by the context.
class pub_Caret;

class IQNContext {
public:
    virtual std::int32_t GetUnitsPerInch() = 0;
    virtual pub_Result InvalidateRegion(const pub_SiteHandle& site, const typ_Region& region) = 0;
    virtual bool IsSiteOnCurrentPage(const pub_SiteHandle& site) = 0;
    virtual pub_Result CreateCaret(const pub_SiteHandle& site, float height, float width,
                                   float slant, pub_Caret*& caret) = 0;
    virtual pub_Result ShowCaret(const pub_SiteHandle& site, const Point2<float>& point,
                                 pub_Caret* caret) = 0;
    virtual pub_Result HideCaret(pub_Caret* caret) = 0;

protected:
    ~IQNContext() = default; // the view owns its context
};
