/*
 * Joins a story's text, layout, frames and presentation, and connects them to the persistent
 * objects that own the story and its links. Sessions supply the context given to the shared
 * m_proxy, the latest one still open being current. Property changes travel from SetQuantity or
 * SetProperty to layout: the publishing object rereads its attributes and lays out all its sites,
 * while a link object rebuilds only the site of its own frame. Inside an edit bracket both hold
 * this back until EndEdit. Rendering needs a presentation, a site record and a region, and draws
 * nothing when one is lacking.
 */
#include "text/pub/storyobject.h"

#include "text/pub/rectlayout.h"
#include "text/pub/renderer.h"

#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kInterfaceId[] = "F2807C32-B8B4-11D3-B674-00A0CC349055";
constexpr float kPointsToInches = 0.013888889f;

// Ends its session when the last holder lets go; does nothing once the story is gone.
class SessionToken final : public pub_SessionToken {
public:
    // The weak pointer does not keep the story's cell alive, and a token that outlives it skips
    // CloseSession.
    SessionToken(std::weak_ptr<pub_PubObject*> story, std::uint32_t id)
        : m_story(std::move(story)), m_id(id) {}
    ~SessionToken() override {
        if (const auto story = m_story.lock())
            (*story)->CloseSession(m_id);
    }

private:
    std::weak_ptr<pub_PubObject*> m_story;
    std::uint32_t m_id;
};

bool IsLayoutProperty(std::string_view name) {
    // These are the names StoryAttributes reads. A property added there must be listed here too,
    // or a change to it would not show until something else caused a relayout.
    static const std::string_view kNames[] = {"topmargin",   "bottommargin", "leftmargin",
                                              "rightmargin", "line_space",   "verticalalignment",
                                              "tab_repeat",  "tab_list"};
    return std::ranges::find(kNames, name) != std::end(kNames);
}

// A frame whose layout failed shows no text until the next layout; the log says which story.
void LogLayoutFailure(const prs_PersistentObject& story, std::int32_t result) {
    if (result != 0)
        dia_DiagnosticLogger::Instance().Log("The frames of story " + story.GetID().GetString() +
                                                 " could not be laid out (result " +
                                                 std::to_string(result) + ")",
                                             1);
}

// Without a presentation the story keeps its text but shows and edits none of it.
void LogNoPresentation(const prs_PersistentObject& story, bool made) {
    if (!made)
        dia_DiagnosticLogger::Instance().Log(
            "Story " + story.GetID().GetString() + " has no presentation", 1);
}

} // namespace

pub_PubObject::pub_PubObject(pub_PublishingObject& owner)
    : IPubObject(typ_GUID(kInterfaceId)), m_owner(owner),
      m_layout(m_proxy, std::make_unique<pub_RectLayoutAlgorithm>()) {}

pub_PubObject::~pub_PubObject() {
    // The presentation was given the proxy, content, layout and sites, so it is destroyed before
    // those members are.
    m_presentation.reset();
}

bool pub_PubObject::CreatePresentation() {
    if (m_content.Init() != pub_Ok)
        return false;
    m_presentation.reset(); // the old one stops observing before the new one starts
    m_presentation = std::make_unique<pub_Presentation>(m_proxy, m_content, m_layout, m_sites);
    return true;
}

// Reads the stored text into the whole range of the content and returns the state that
// InsertFromStream filled in, wrapped as a memento. A failed result is logged and answered with
// null, so callers must allow for null.
std::unique_ptr<pub_PubObjectMemento> pub_PubObject::LoadContent(prs_PersistentStore& store) {
    pub_TextRange whole;
    pub_ContentStatePtr state;
    pub_Result result = m_content.GetRange(whole, pub_RangeWhole);
    if (result == pub_Ok)
        result = m_content.InsertFromStream(whole, store, state);
    if (result != pub_Ok) {
        dia_DiagnosticLogger::Instance().Log("The text of story " + m_owner.GetID().GetString() +
                                                 " cannot be read (result " +
                                                 std::to_string(result) + "); it opens empty.",
                                             5);
        return nullptr;
    }
    return std::make_unique<pub_PubObjectMementoImpl>(std::move(state));
}

// Throws where LoadContent only logs, so a text that was not written cannot pass for saved.
void pub_PubObject::SaveContent(prs_PersistentStore& store) {
    pub_TextRange whole;
    if (m_content.GetRange(whole, pub_RangeWhole) != pub_Ok ||
        m_content.WriteToStream(whole, store) != pub_Ok)
        throw exc_Exception(
            -1, ("The text of story " + m_owner.GetID().GetString() + " cannot be written").c_str(),
            "pub_PubObject::SaveContent");
}

std::shared_ptr<pub_SessionToken> pub_PubObject::OpenSession(IQNContext& context) {
    const std::uint32_t id = m_nextSession++;
    // The context is kept as a plain pointer, so it must outlive its session. The newest session
    // becomes current at once.
    m_sessions.emplace_back(&context, id);
    m_proxy.SetContext(&context);
    return std::make_shared<SessionToken>(m_self, id);
}

void pub_PubObject::CloseSession(std::uint32_t id) {
    // Sessions may close in any order. With 1, 2 and 3 open, closing 2 leaves 3 current, and
    // closing 3 then brings back 1. With none left the proxy gets null.
    const auto found = std::find_if(m_sessions.rbegin(), m_sessions.rend(),
                                    [&](const auto& entry) { return entry.second == id; });
    if (found != m_sessions.rend())
        m_sessions.erase(std::next(found).base());
    m_proxy.SetContext(m_sessions.empty() ? nullptr : m_sessions.back().first);
}

pub_AttributeList pub_PubObject::StoryAttributes() {
    pub_AttributeList list;
    // The proxy is asked again on each call, so the margins follow its present units: at 96 to the
    // inch, 36 points become 48.
    const float scale = static_cast<float>(m_proxy.GetUnitsPerInch()) * kPointsToInches;
    const std::pair<const char*, pub_AttributeId> margins[] = {
        {"leftmargin", pub_AttributeId::LeftMargin},
        {"rightmargin", pub_AttributeId::RightMargin},
        {"topmargin", pub_AttributeId::TopMargin},
        {"bottommargin", pub_AttributeId::BottomMargin},
    };
    for (const auto& [name, id] : margins) {
        std::int32_t points = -1;
        if (prs_GetLong(m_owner, name, points) && points >= 0)
            list.emplace_back().SetFloat(id, static_cast<float>(points) * scale);
    }
    std::int32_t lineSpace = -1;
    if (prs_GetLong(m_owner, "line_space", lineSpace) && lineSpace >= 0)
        list.emplace_back().SetLineSpacing(
            pub_AttributeId::FrameLineSpacing,
            pub_LineSpacing{4, static_cast<float>(lineSpace) * 0.01f});
    std::int16_t vertical = 0;
    if (prs_GetShort(m_owner, "verticalalignment", vertical)) {
        // Indexed by the story's value: 3, for example, becomes 1. It holds the same codes as
        // LayoutVerticalAlignment does for frames, so the two must change together. The check
        // below keeps the index inside the table.
        constexpr std::int32_t kLayout[] = {0, 2, 3, 1, 4};
        if (vertical >= 1 && vertical <= 4)
            list.emplace_back().SetLong(pub_AttributeId::VerticalAlignment, kLayout[vertical]);
    }
    std::int32_t repeat = -1;
    if (prs_GetLong(m_owner, "tab_repeat", repeat) && repeat >= 0)
        list.emplace_back().SetTabRepeat({static_cast<float>(repeat), 1, 1});
    typ_ULongList tabs;
    if (xtp_Quantity quantity; m_owner.GetQuantity("tab_list", quantity))
        quantity.GetULongList(tabs);
    if (!tabs.empty()) {
        std::vector<pub_TabStop> stops;
        for (const auto tab : tabs)
            stops.push_back({static_cast<float>(tab), 1, 1});
        list.emplace_back().SetTabs(stops);
    }
    return list;
}

void pub_PubObject::Relayout() {
    LogLayoutFailure(m_owner, m_sites.Relayout(StoryAttributes()));
}

// Starts over from the owner's links and adds sites in the order of their handles. A link with no
// broker, no object or no parent is skipped. Adding a site does not report its region; a Relayout
// does.
void pub_PubObject::RebuildSites() {
    (void)m_sites.Clear(); // always 0
    for (const prs_ObjectProxy& link : prs_GetHandles(m_owner.GetLinks())) {
        if (!link.GetBroker())
            continue;
        const auto frame = prs_Resolve(link);
        if (!frame)
            continue;
        // The site is the linked frame's first parent, matching Build, which takes the site's
        // first child as the frame.
        auto parents = frame->GetParents();
        if (!parents.IsDone())
            LogLayoutFailure(m_owner, m_sites.AddSite(parents.GetCurrent()));
    }
}

std::int32_t pub_PubObject::UpdateSite(const prs_ObjectProxy& site) {
    return m_sites.UpdateSite(site);
}

void pub_PubObject::RenderSite(const prs_ObjectProxy& site, rta_RenderTarget& target,
                               bool highlight) {
    const auto& records = m_sites.GetSites();
    const auto record = std::ranges::find_if(
        records, [&](const pub_SiteRecord& r) { return pub_SameSite(r.site, site); });
    if (record == records.end() || record->regions.empty() || !m_presentation)
        return;
    const auto& outline = record->regions.front().shape.outline.GetVertices();
    target.PushClip();
    // Pops the clip on every way out, exceptions included. Being declared before the renderer, it
    // runs after the renderer has been destroyed.
    struct Restore {
        rta_RenderTarget& target;
        ~Restore() { target.PopClip(); }
    } restore{target};
    pub_QNRenderer renderer(target, m_proxy, record->site);
    // Drawn before the clip is narrowed to the outline, so the line along the edge is not cut by
    // it. The fill has zero alpha, so only the line shows.
    if (highlight) {
        target.SetPenColor({192, 192, 192, 255});
        target.SetPenWidth(1.0f);
        target.SetFillColor({255, 255, 255, 0});
        renderer.Polygon(record->site, outline);
    }
    target.BeginPath();
    target.Polygon(outline);
    target.EndPath();
    target.ClipToCurrentPath(rta_ClipMode::Intersect);
    (void)m_presentation->RenderSite(renderer, {record->regions.front().shape}); // drawing only
}

pub_Result pub_PubObject::ApplyContentState(pub_ContentStateBase& state) {
    return m_content.ApplyState(state);
}

// --- the persistent classes ---

pub_PublishingObjectImpl::pub_PublishingObjectImpl(const typ_GUID& type, bool autoId)
    : pub_PublishingObject(type, autoId), m_story(std::make_unique<pub_PubObject>(*this)) {
    LogNoPresentation(*this, m_story->CreatePresentation());
}

// The copy gets a story of its own, without the other's text; Clone brings the text over
// afterwards.
pub_PublishingObjectImpl::pub_PublishingObjectImpl(const pub_PublishingObjectImpl& other)
    : pub_PublishingObject(other), m_story(std::make_unique<pub_PubObject>(*this)) {
    LogNoPresentation(*this, m_story->CreatePresentation());
}

pub_PublishingObjectImpl::~pub_PublishingObjectImpl() = default;

std::unique_ptr<prs_PersistentObject> pub_PublishingObjectImpl::Clone() const {
    std::unique_ptr<pub_PublishingObjectImpl> copy(new pub_PublishingObjectImpl(*this));
    // The text is copied by writing it to memory and reading it back into the copy's own content.
    // A failed write throws out of Clone, while a failed read is tolerated and the copy is still
    // returned.
    prs_MemoryStore store;
    m_story->SaveContent(store);
    (void)copy->m_story->LoadContent(store); // a text that cannot be read is logged there
    copy->m_story->Relayout();
    return copy;
}

void pub_PublishingObjectImpl::LayoutChanged(std::string_view name) {
    if (!IsLayoutProperty(name))
        return;
    // Setting four margins within one bracket then costs a single relayout in EndEdit instead of
    // four.
    if (IsInEdit())
        m_relayoutPending = true;
    else
        m_story->Relayout();
}

bool pub_PublishingObjectImpl::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    const bool done = pub_PublishingObject::SetQuantity(name, quantity);
    if (done)
        LayoutChanged(name);
    return done;
}

bool pub_PublishingObjectImpl::SetProperty(std::string_view name, const xtp_Property& property) {
    // Through the base's property change alone, so that the story hears of it once.
    const bool done = prs_PersistentObject::SetQuantity(name, property.GetQuantity());
    if (done)
        LayoutChanged(name);
    return done;
}

void pub_PublishingObjectImpl::EndEdit() {
    // Ending the bracket also ends the base's edit, so later changes outside a bracket are laid
    // out at once.
    pub_PublishingObject::EndEdit();
    if (m_relayoutPending) {
        // Cleared first, so a request made during the relayout is not wiped out afterwards.
        m_relayoutPending = false;
        m_story->Relayout();
    }
}

std::unique_ptr<prs_PersistentObject> pub_PublishingObjectProxyImpl::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new pub_PublishingObjectProxyImpl(*this));
}

void pub_PublishingObjectProxyImpl::Changed(std::string_view name) {
    if (name != "owner_id" && name != "order_no" && !IsInEdit())
        (void)TestObject(*this, false); // updates the frame's site; always false
}

bool pub_PublishingObjectProxyImpl::SetQuantity(std::string_view name,
                                                const xtp_Quantity& quantity) {
    const bool done = pub_PublishingObjectProxy::SetQuantity(name, quantity);
    if (done)
        Changed(name);
    return done;
}

bool pub_PublishingObjectProxyImpl::SetProperty(std::string_view name,
                                                const xtp_Property& property) {
    const bool done = prs_PersistentObject::SetQuantity(name, property.GetQuantity());
    if (done)
        Changed(name);
    return done;
}

void pub_PublishingObjectProxyImpl::EndEdit() {
    // Unlike the story, a link keeps no pending flag, so every EndEdit updates the site, even when
    // nothing was changed.
    pub_PublishingObjectProxy::EndEdit();
    (void)TestObject(*this, false); // as in Changed
}

bool pub_PublishingObjectProxyImpl::TestObject(prs_PersistentObject&, bool movedOnly) {
    // Build places the outline at 0, 0 and uses only the width and height, so a move alone needs
    // no new layout.
    if (movedOnly)
        return false;
    auto parents = GetParents();
    auto links = GetLinks();
    if (parents.IsDone() || links.IsDone())
        return false;
    // The link joins a frame to its story: its first parent is the site and its first link the
    // story.
    const prs_ObjectProxy site = parents.GetCurrent();
    const auto item = prs_Resolve(site);
    const auto story =
        std::dynamic_pointer_cast<pub_PublishingObject>(prs_Resolve(links.GetCurrent()));
    if (!item || !story || !story->GetPubObject())
        return false;
    // 2: the story does not show this frame (yet); nothing to lay out.
    if (const std::int32_t result = story->GetPubObject()->UpdateSite(site); result != 2)
        LogLayoutFailure(*story, result);
    return false;
}
