/*
 * Turns the frames that show a story into records of layout attributes and an outline, and tells
 * the context which areas to redraw. Build reads a site and its first child, the frame, and
 * replaces the record's contents; AddSite, UpdateSite and Relayout all go through it. AddSite does
 * not report the new region, while the other two report the regions once building is done. A
 * result of 0 means success and 2 a site that could not be read or found.
 */
#include "text/pub/sitelist.h"

#include <algorithm>
#include <exception>

#include "core/prs/accessors.h"
#include "document/cui/properties.h"

namespace {

constexpr float kPointsPerInch = 72.0f;

// What the frame's "verticalalignment" values mean to layout; 0 for a value it does not know.
std::int32_t LayoutVerticalAlignment(std::int16_t value) {
    switch (value) {
    case 1:
        return 2; // top
    case 2:
        return 3; // bottom
    case 3:
        return 1; // centre
    case 4:
        return 4;
    default:
        return 0;
    }
}

} // namespace

std::int32_t pub_SiteList::Build(pub_SiteRecord& record) {
    std::shared_ptr<prs_PersistentObject> site;
    std::shared_ptr<prs_PersistentObject> frame;
    try {
        site = record.site.GetObject();
        if (site) {
            auto children = site->GetChildren();
            if (!children.IsDone())
                frame = children.GetCurrent().GetObject();
        }
    } catch (const std::exception&) {
        // An exception may come after the site was read but before its child was, so the site is
        // dropped and the build fails as a whole.
        site = nullptr;
    }
    // The record is still untouched here, so after a failure it keeps its earlier attributes and
    // regions.
    if (!site)
        return 2;
    // Margins are in points: with 96 units to the inch the scale is 1.333, and a margin of 18
    // becomes 24.
    const float scale = static_cast<float>(m_context.GetUnitsPerInch()) / kPointsPerInch;
    pub_AttributeList attributes;
    if (frame) {
        // A missing or negative margin gives no attribute, so layout keeps what it had.
        const std::pair<const char*, pub_AttributeId> margins[] = {
            {"leftmargin", pub_AttributeId::LeftMargin},
            {"rightmargin", pub_AttributeId::RightMargin},
            {"topmargin", pub_AttributeId::TopMargin},
            {"bottommargin", pub_AttributeId::BottomMargin},
        };
        for (const auto& [name, id] : margins) {
            std::int32_t points = -1;
            if (prs_GetLong(*frame, name, points) && points >= 0)
                attributes.emplace_back().SetFloat(id, static_cast<float>(points) * scale);
        }
        // A percentage of single spacing.
        std::int32_t lineSpace = -1;
        if (prs_GetLong(*frame, "line_space", lineSpace) && lineSpace >= 0)
            attributes.emplace_back().SetLineSpacing(
                pub_AttributeId::FrameLineSpacing,
                pub_LineSpacing{5, static_cast<float>(lineSpace) * 0.01f});
    }
    bool fill = false;
    // White with zero alpha unless the site asks for a fill; the attribute is added in either
    // case, so layout also learns that there is none.
    typ_RGBA background(255, 255, 255, 0);
    if (prs_GetBool(*site, "fillbackground", fill) && fill)
        cui_GetRGBAProperty(*site, "backgroundcolor", background);
    attributes.emplace_back().SetColor(pub_AttributeId::FrameBackground, background);
    std::int16_t vertical = 0;
    prs_GetShort(*site, "verticalalignment", vertical);
    // A missing value stays 0, maps to 0 and adds no attribute.
    if (const std::int32_t alignment = LayoutVerticalAlignment(vertical); alignment != 0)
        attributes.emplace_back().SetLong(pub_AttributeId::VerticalAlignment, alignment);
    record.frameAttributes = std::move(attributes);

    std::int32_t width = 0, height = 0;
    prs_GetLong(*site, "width", width);
    prs_GetLong(*site, "height", height);
    // A missing, zero or negative size becomes 1, which keeps the outline from collapsing to a
    // line or a point.
    const auto w = static_cast<float>(std::max(width, 1));
    const auto h = static_cast<float>(std::max(height, 1));
    pub_LayoutRegion region;
    region.shape.site = record.site;
    region.shape.outline = xtp_Polygon(std::vector<Point2<float>>{{0, 0}, {w, 0}, {w, h}, {0, h}});
    region.id = pub_NextRegionId();
    record.regions.assign(1, std::move(region));
    return 0;
}

void pub_SiteList::ReportRegions() {
    for (const pub_SiteRecord& record : m_sites) {
        for (const pub_LayoutRegion& region : record.regions) {
            const xtp_PolygonRgn outline(region.shape.outline.GetVertices());
            if (const auto bounds = outline.GetBounds())
                // A lost redraw loses no text.
                (void)m_context.InvalidateRegion(record.site, xtp_PolygonRgn(*bounds));
        }
    }
}

std::int32_t pub_SiteList::Relayout(const pub_AttributeList& storyAttributes) {
    m_storyAttributes = storyAttributes;
    std::int32_t result = 0;
    for (pub_SiteRecord& record : m_sites) {
        // One unreadable site does not stop the others from being rebuilt.
        if (const std::int32_t built = Build(record); built != 0)
            result = built;
    }
    ReportRegions();
    return result;
}

std::int32_t pub_SiteList::AddSite(const pub_SiteHandle& site) {
    // The record stays in the list even if Build answers 2, so that UpdateSite can find and build
    // it later.
    pub_SiteRecord& record = m_sites.emplace_back();
    record.site = site;
    return Build(record);
}

std::int32_t pub_SiteList::Clear() {
    m_sites.clear();
    return 0;
}

std::int32_t pub_SiteList::UpdateSite(const pub_SiteHandle& site) {
    const auto found = std::find_if(m_sites.begin(), m_sites.end(), [&](const pub_SiteRecord& r) {
        return r.site == site && r.site.GetBroker() == site.GetBroker();
    });
    if (found == m_sites.end())
        return 2;
    const std::int32_t result = Build(*found);
    ReportRegions();
    return result;
}
