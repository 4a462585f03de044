/*
 * Keeps one run list per region of a story and flows the text through them in order, laying out
 * again only what is stale. pub_LayoutManager matches lists to regions by id, then hands each
 * dirty or displaced one to the algorithm it owns, which carries a running text position from
 * region to region. The same lists answer where a point lands one line up or down, or at a line's
 * edge. List i belongs to region i throughout, so Layout must have run on the current regions
 * before FindLinePoint is asked.
 */
#include "text/pub/layout.h"

#include <cmath>
#include <cstdlib>

namespace {

std::uint64_t g_regionCount = 0;

const typ_GUID kLayoutId("3EE9CFA1-F439-11d3-BD4A-00A0CC330E40");

std::int32_t FirstStart(const pub_RunList& list) {
    return list.runs.front()->GetRange().GetStart();
}

std::int32_t LastEnd(const pub_RunList& list) {
    return list.runs.back()->GetRange().GetEnd();
}

// Where the text of the lists after index starts: their first run, or the story end.
std::int32_t NextStart(const std::vector<pub_RunList>& lists, std::size_t index,
                       std::int32_t storyEnd, bool* found = nullptr) {
    // Empty lists are passed over, so a region without text does not cut the range short. With
    // runs at 0-10, none, and 18-30, the answer for index 0 is 18; for index 2 it is storyEnd.
    for (std::size_t i = index + 1; i < lists.size(); ++i) {
        if (!lists[i].runs.empty()) {
            if (found)
                *found = true;
            return FirstStart(lists[i]);
        }
    }
    if (found)
        *found = false;
    return storyEnd;
}

// Whole units between x and the nearer edge of bounds, and that edge.
std::int64_t NearerEdge(const doc_RectF& bounds, float x, float& edge) {
    // The casts drop the fraction, and a tie goes to the left edge. For x 10 and bounds from 12.7
    // to 30 the distances are 2 and 20, so the edge is 12.7.
    const auto left = static_cast<std::int64_t>(std::fabs(bounds.left - x));
    const auto right = static_cast<std::int64_t>(std::fabs(bounds.right - x));
    edge = left <= right ? bounds.left : bounds.right;
    return left <= right ? left : right;
}

} // namespace

std::uint64_t pub_NextRegionId() {
    // Counts before returning, so the first id is 1 and 0 stays the mark of a region or run list
    // that was given none.
    return ++g_regionCount;
}

void pub_ResetRegionIds() {
    g_regionCount = 0;
}

pub_RegionIterator pub_RegionIterator::Begin(std::vector<pub_SiteRecord>& sites) {
    pub_RegionIterator it;
    it.m_sites = &sites;
    while (it.m_site < sites.size() && sites[it.m_site].regions.empty())
        ++it.m_site;
    return it;
}

pub_RegionIterator pub_RegionIterator::End(std::vector<pub_SiteRecord>& sites) {
    pub_RegionIterator it;
    it.m_sites = &sites;
    it.m_site = sites.size();
    return it;
}

// An iterator without a list counts as at its end, so a default-constructed one can be stepped and
// compared, but not dereferenced.
bool pub_RegionIterator::IsEnd() const {
    return !m_sites || m_site >= m_sites->size();
}

pub_RegionIterator& pub_RegionIterator::operator++() {
    if (IsEnd())
        return *this;
    auto& sites = *m_sites;
    // Past a site's last region the index restarts at 0 in the next site that has regions. With
    // region counts 2, 0, 1 the walk visits (0,0), (0,1), (2,0) and ends at site 3.
    if (++m_region < sites[m_site].regions.size())
        return *this;
    m_region = 0;
    ++m_site;
    while (m_site < sites.size() && sites[m_site].regions.empty())
        ++m_site;
    return *this;
}

pub_RegionIterator& pub_RegionIterator::operator--() {
    if (!m_sites)
        return *this;
    auto& sites = *m_sites;
    if (!IsEnd() && m_region > 0) {
        --m_region;
        return *this;
    }
    // Searches on a copy, so that finding nothing leaves the iterator where it was. From the end,
    // the search begins with the last site.
    std::size_t site = m_site;
    while (site > 0) {
        --site;
        if (!sites[site].regions.empty()) {
            m_site = site;
            m_region = sites[site].regions.size() - 1;
            return *this;
        }
    }
    return *this; // already at the first region
}

pub_RegionEntry pub_RegionIterator::operator*() const {
    auto& record = (*m_sites)[m_site];
    return {&record.regions[m_region], &record};
}

bool operator==(const pub_RegionIterator& a, const pub_RegionIterator& b) {
    if (a.m_sites != b.m_sites)
        return false;
    if (a.IsEnd() || b.IsEnd())
        return a.IsEnd() && b.IsEnd();
    return a.m_site == b.m_site && a.m_region == b.m_region;
}

// The entries point into sites, so a range must be built again after a site or region is added or
// removed.
pub_RegionRange::pub_RegionRange(std::vector<pub_SiteRecord>& sites) {
    for (auto it = pub_RegionIterator::Begin(sites); !it.IsEnd(); ++it)
        m_entries.push_back(*it);
}

pub_RunIterator pub_RunIterator::Begin(std::vector<pub_RunList>& lists) {
    pub_RunIterator it(lists);
    while (it.m_list < lists.size() && lists[it.m_list].runs.empty())
        ++it.m_list;
    return it;
}

pub_RunIterator pub_RunIterator::End(std::vector<pub_RunList>& lists) {
    pub_RunIterator it(lists);
    it.m_list = lists.size();
    return it;
}

pub_RunIterator& pub_RunIterator::operator++() {
    if (IsEnd())
        return *this;
    auto& lists = *m_lists;
    if (++m_run < lists[m_list].runs.size())
        return *this;
    m_run = 0;
    ++m_list;
    while (m_list < lists.size() && lists[m_list].runs.empty())
        ++m_list;
    return *this;
}

pub_RunIterator& pub_RunIterator::operator--() {
    auto& lists = *m_lists;
    if (!IsEnd() && m_run > 0) {
        --m_run;
        return *this;
    }
    std::size_t list = m_list;
    while (list > 0) {
        --list;
        if (!lists[list].runs.empty()) {
            m_list = list;
            m_run = lists[list].runs.size() - 1;
            return *this;
        }
    }
    return *this;
}

const pub_TemplateItemPtr& pub_RunIterator::operator*() const {
    return (*m_lists)[m_list].runs[m_run];
}

bool operator==(const pub_RunIterator& a, const pub_RunIterator& b) {
    if (a.m_lists != b.m_lists)
        return false;
    if (a.IsEnd() || b.IsEnd())
        return a.IsEnd() && b.IsEnd();
    return a.m_list == b.m_list && a.m_run == b.m_run;
}

pub_LayoutManager::pub_LayoutManager(IQNContext& context,
                                     std::unique_ptr<pub_LayoutAlgorithm> algorithm)
    : pub_Layout(kLayoutId), m_context(context), m_algorithm(std::move(algorithm)) {}

// Walks from region 0 to the last requested one, because each region's start depends on where the
// one before it stopped. Only the last element of requested is read, hence the need for increasing
// order.
std::int32_t pub_LayoutManager::Layout(IPubContent& content, const pub_RegionRange& regions,
                                       std::vector<pub_RunList>& lists,
                                       const std::vector<std::size_t>& requested,
                                       std::vector<pub_InvalidRect>& invalid) {
    const std::size_t count = regions.size();
    for (std::size_t i = 0; i < count && i < lists.size(); ++i) {
        pub_RunList& list = lists[i];
        // Another id at this index means the runs kept here were fitted to a different region.
        if (list.regionId != regions[i].region->id) {
            list.runs.clear();
            list.regionId = regions[i].region->id;
            list.dirty = true;
        }
    }
    if (lists.size() > count)
        lists.resize(count);
    while (lists.size() < count) {
        pub_RunList list;
        list.regionId = regions[lists.size()].region->id;
        lists.push_back(std::move(list));
    }
    // With nothing requested, the call has only matched the lists to the regions;
    // pub_Presentation::LayoutUpTo uses it that way.
    if (requested.empty() || count == 0)
        return 0;

    // Without the story range every region laid out loses its runs.
    std::int32_t storyEnd = 0;
    if (pub_TextRange whole; content.GetRange(whole, pub_RangeWhole) == pub_Ok)
        storyEnd = whole.GetEnd();

    std::int32_t position = 0;
    std::size_t lastRequested = requested.back();
    if (lastRequested >= count)
        lastRequested = count - 1;
    for (std::size_t i = 0; i <= lastRequested; ++i) {
        pub_RunList& list = lists[i];
        // A clean list is kept only if its end meets the next text and its start is the running
        // position. With clean lists 0-10 and 12-20, the first ends at 10 and not 12, so it turns
        // dirty and is laid out again with 12 as its end.
        if (!list.dirty) {
            if (!list.runs.empty() && i + 1 < count) {
                bool found = false;
                const std::int32_t next = NextStart(lists, i, storyEnd, &found);
                if ((found || storyEnd != 0) && LastEnd(list) != next)
                    list.dirty = true;
            }
            // A clean list without runs also goes on to the layout, since it has no range to
            // compare with position.
            if (!list.dirty && !list.runs.empty() && FirstStart(list) == position) {
                position = LastEnd(list);
                continue;
            }
        }
        const bool last = i + 1 == count;
        if (last)
            list.overflow = false;
        const std::int32_t end = NextStart(lists, i, storyEnd);
        m_algorithm->LayoutRegion(m_context, content, position, end, regions[i], list, invalid,
                                  last);
        list.dirty = false;
    }
    // The region after the walk must start where the walk stopped, or it is displaced.
    if (lastRequested + 1 < count && NextStart(lists, lastRequested, storyEnd) != position)
        lists[lastRequested + 1].dirty = true;
    return 0;
}

// Lines are told apart by geometry alone: run bounds against baselines. siteOut and pointOut are
// written only when the result is pub_kLinePointFound.
std::int32_t pub_LayoutManager::FindLinePoint(const pub_RegionRange& regions,
                                              std::vector<pub_RunList>& lists,
                                              const pub_SiteHandle& site, const pub_PointF& point,
                                              pub_SiteHandle& siteOut, pub_PointF& pointOut,
                                              std::int32_t mode, bool forward) {
    if (mode != pub_kLineStep && mode != pub_kLineEdge)
        return pub_kPointInNoRun;
    std::optional<std::pair<std::size_t, std::size_t>> hit;
    for (std::size_t i = 0; i < regions.size() && i < lists.size() && !hit; ++i) {
        if (!pub_SameSite(regions[i].site->site, site))
            continue;
        const auto& runs = lists[i].runs;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const doc_RectF b = runs[r]->GetBounds();
            if (b.left <= point.x && point.x <= b.right && b.top <= point.y &&
                point.y <= b.bottom) {
                hit = {i, r};
                break;
            }
        }
    }
    if (!hit)
        return pub_kPointInNoRun;
    const auto [listIndex, runIndex] = *hit;
    const auto& runs = lists[listIndex].runs;
    const float baseline = pub_RunBaseline(*runs[runIndex]);

    if (mode == pub_kLineEdge) {
        std::size_t r = runIndex;
        // A neighbour shares the line if it begins above the point and reaches below the hit run's
        // baseline. With the baseline at 50 and the point at y 45, a run from 40 to 54 is on the
        // line and one from 56 to 70 is not.
        const auto onLine = [&](std::size_t n) {
            const doc_RectF b = runs[n]->GetBounds();
            return b.top < point.y && b.bottom > baseline;
        };
        if (forward) {
            while (r + 1 < runs.size() && onLine(r + 1))
                ++r;
        } else {
            while (r > 0 && onLine(r - 1))
                --r;
        }
        const doc_RectF b = runs[r]->GetBounds();
        pointOut = {forward ? b.right : b.left, (b.top + b.bottom) / 2.0f};
        siteOut = runs[r]->GetSite();
        return pub_kLinePointFound;
    }

    // The first run of the next or previous line.
    auto it = pub_RunIterator::Begin(lists);
    while (!(it.GetListIndex() == listIndex && it.GetRunIndex() == runIndex))
        ++it;
    const auto first = pub_RunIterator::Begin(lists);
    std::optional<pub_RunIterator> found;
    if (forward) {
        for (++it; !it.IsEnd(); ++it) {
            // A run in another region is on another line whatever its height; within the region it
            // must begin below the current baseline.
            if (it.GetListIndex() != listIndex || (*it)->GetBounds().top > baseline) {
                found = it;
                break;
            }
        }
    } else {
        // The comparison with first ends the loop, since stepping back from the first run does not
        // move. The run found going back is the last of its line in text order.
        while (!(it == first)) {
            --it;
            if (it.GetListIndex() != listIndex || (*it)->GetBounds().bottom < baseline) {
                found = it;
                break;
            }
        }
    }
    if (!found)
        return pub_kNoFurtherLine;
    const pub_TemplateItem& target = ***found;
    const float targetBaseline = pub_RunBaseline(target);
    const doc_RectF bounds = target.GetBounds();
    siteOut = target.GetSite();
    if (bounds.left <= point.x && point.x <= bounds.right) {
        pointOut = {point.x, targetBaseline};
        return pub_kLinePointFound;
    }
    float candidate = 0.0f;
    std::int64_t distance = NearerEdge(bounds, point.x, candidate);
    const auto& line = lists[found->GetListIndex()].runs;
    const std::size_t at = found->GetRunIndex();
    // Returns true, ending the search, when the run covers x; otherwise it keeps the nearest edge
    // so far. From x 100, a target run 0-40 gives edge 40 at distance 60, the next run 40-80 gives
    // 80 at distance 20, and a run 90-130 covers x and gives 100.
    const auto consider = [&](const pub_TemplateItem& run) {
        const doc_RectF b = run.GetBounds();
        if (b.left < point.x && point.x < b.right) {
            candidate = point.x;
            return true;
        }
        float edge = 0.0f;
        if (const std::int64_t d = NearerEdge(b, point.x, edge); d < distance) {
            distance = d;
            candidate = edge;
        }
        return false;
    };
    // The target is the line's first run met in the direction of travel, so only runs beyond it
    // are tried, and only while they still reach its baseline.
    if (forward) {
        for (std::size_t n = at + 1; n < line.size() && line[n]->GetBounds().top <= targetBaseline;
             ++n)
            if (consider(*line[n]))
                break;
    } else {
        for (std::size_t n = at; n > 0 && line[n - 1]->GetBounds().bottom >= targetBaseline; --n)
            if (consider(*line[n - 1]))
                break;
    }
    pointOut = {candidate, targetBaseline};
    return pub_kLinePointFound;
}

bool pub_SameSite(const pub_SiteHandle& a, const pub_SiteHandle& b) {
    return a == b && a.GetBroker() == b.GetBroker();
}

float pub_RunBaseline(const pub_TemplateItem& run) {
    float top = 0.0f, ascent = 0.0f;
    run.GetBaseline(top, ascent);
    // Only the ascent is taken from GetBaseline; the top comes from the run's bounds.
    return run.GetBounds().top + ascent;
}
