// The frames that show a story, in link order, each with its region and the attributes its
// frame gives layout.
#pragma once

#include <cstdint>
#include <vector>

#include "text/pub/layout.h"

class pub_SiteList {
public:
    // context: the story's proxy, which outlives the list.
    explicit pub_SiteList(IQNContext& context) : m_context(context) {}

    // Keeps the story attributes, rebuilds every site and reports each region to the context;
    // the last failed build's result, else 0.
    std::int32_t Relayout(const pub_AttributeList& storyAttributes);
    std::int32_t AddSite(const pub_SiteHandle& site);
    std::int32_t Clear();
    // Rebuilds the site of the same object and reports every region; 2 when none matches.
    std::int32_t UpdateSite(const pub_SiteHandle& site);

    std::vector<pub_SiteRecord>& GetSites() { return m_sites; }
    const pub_AttributeList& GetStoryAttributes() const { return m_storyAttributes; }

private:
    // Reads the frame's attributes and size into the record and gives it a new region; 2 when the
    // frame cannot be read.
    std::int32_t Build(pub_SiteRecord& record);
    void ReportRegions();

    IQNContext& m_context;
    pub_AttributeList m_storyAttributes;
    std::vector<pub_SiteRecord> m_sites;
};
