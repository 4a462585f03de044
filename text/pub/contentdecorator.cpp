/*
 * Lays named sets of attribute values over ranges of another content object without altering that
 * object. An overlay is registered first and then applied to ranges; each application is kept as
 * an entry with the overlay's name and range. Attribute reads combine these entries with the
 * answers of the inner content, and where overlays meet, the one registered later wins. The
 * decorator observes the inner content from construction to destruction, so the inner content must
 * outlive it, and passes changes on to its own observers. Text, search and movement go straight to
 * the inner content, while editing calls fail.
 */
#include "text/pub/contentdecorator.h"

#include "platform/richtext/story.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kInterfaceId[] = "58649CA0-F0A4-11d3-B6A3-00A0CC349055";

// The first value of values with id, or null.
const pub_AttributeValue* ValueFor(const pub_AttributeList& values, pub_AttributeId id) {
    const auto found = std::ranges::find(values, id, &pub_AttributeValue::GetId);
    return found == values.end() ? nullptr : &*found;
}

// The copy keeps everything else about the given range. If it has no engine range, it comes back
// with its old positions.
pub_TextRange Over(const pub_TextRange& like, std::int32_t start, std::int32_t end) {
    pub_TextRange range(like);
    if (rtx_Range* engine = range.GetEngineRange())
        engine->SetRange(start, end);
    return range;
}

} // namespace

pub_ContentDecorator::pub_ContentDecorator(IPubContent& inner)
    : IPubContent(typ_GUID(kInterfaceId)), m_inner(inner) {
    (void)m_inner.AddObserver(this); // refused only for an observer already added
}

pub_ContentDecorator::~pub_ContentDecorator() {
    (void)m_inner.RemoveObserver(this); // refused only for one that was never added
}

// The index is the order of registration and so also the overlay's priority. Removing an overlay
// shifts the later ones down, so an index must not be kept across RemoveOverlay; entries therefore
// refer to overlays by name.
std::int32_t pub_ContentDecorator::FindOverlay(const std::u16string& name) const {
    const auto found = std::ranges::find(m_overlays, name, &Overlay::name);
    return found == m_overlays.end() ? -1 : static_cast<std::int32_t>(found - m_overlays.begin());
}

// The pointers lead into m_entries and are valid only until an entry is inserted or erased.
std::vector<const pub_ContentDecorator::Entry*>
pub_ContentDecorator::Overlapping(std::int32_t start, std::int32_t end) const {
    // The entries are sorted by overlay name, so every overlay's entries are walked; callers
    // let a later-registered overlay win, so the found entries go in registration order.
    std::vector<const Entry*> found;
    for (const Entry& entry : m_entries) {
        // Ends are exclusive, so ranges that only touch do not overlap: an entry over 5 to 10 is
        // not found for 10 to 12, as 10 > 10 fails.
        if (entry.range.GetStart() < end && entry.range.GetEnd() > start)
            found.push_back(&entry);
    }
    // The stable sort keeps entries of the same overlay in their stored range order.
    std::ranges::stable_sort(found, {},
                             [&](const Entry* entry) { return FindOverlay(entry->name); });
    return found;
}

// Walks a copy of the list, so an observer may add or remove observers during the call without
// breaking the loop. All are called even after a nonzero answer, and the last nonzero one is
// returned: answers 0, 5, 2 give 2.
std::int32_t pub_ContentDecorator::Notify(const pub_ContentChange& change) {
    std::int32_t result = 0;
    const std::vector<pub_ContentObserver*> observers = m_observers;
    for (pub_ContentObserver* observer : observers) {
        if (const std::int32_t answer = observer->OnContentChanged(change); answer != 0)
            result = answer;
    }
    return result;
}

// Called by the inner content; the observers' combined answer goes back to it.
std::int32_t pub_ContentDecorator::OnContentChanged(const pub_ContentChange& change) {
    return Notify(change);
}

// A name already in use succeeds but keeps its old values and its old priority. To replace the
// values, remove the overlay and add it again, which drops its entries and moves it to the highest
// priority.
pub_Result pub_ContentDecorator::AddOverlay(const std::u16string& name,
                                            const pub_AttributeList& values) {
    if (FindOverlay(name) < 0)
        m_overlays.push_back({name, values});
    return pub_Ok;
}

pub_Result pub_ContentDecorator::RemoveOverlay(const std::u16string& name) {
    const std::int32_t index = FindOverlay(name);
    if (index < 0)
        return pub_Failed;
    // The entries must go together with their overlay: GetAttribute uses the result of FindOverlay
    // as an index, which requires that every entry's name is registered.
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.name == name; });
    m_overlays.erase(m_overlays.begin() + index);
    pub_TextRange all;
    // The range comes from the inner content because this class's own GetRange refuses. The
    // overlay is already gone at this point, so a failure here means only that observers were not
    // told.
    if (const pub_Result result = m_inner.GetRange(all, pub_RangeWhole); result != pub_Ok)
        return result;
    return static_cast<pub_Result>(Notify({all.GetStart(), all.GetEnd(), 3}));
}

// Keeps m_entries sorted by name and then by range, and holds each pair of name and range once.
// Observers are told even if the entry existed already, and their answer is not used.
pub_Result pub_ContentDecorator::ApplyOverlay(const pub_TextRange& range,
                                              const std::u16string& name) {
    if (FindOverlay(name) < 0)
        return pub_Failed;
    const auto before = [](const Entry& a, const std::u16string& name, const pub_TextRange& r) {
        return a.name != name ? a.name < name : a.range < r;
    };
    // Finds the first entry that does not sort before the new one. That is either the equal entry
    // or the place to insert: with entries for "a" and "c", a new "b" stops at "c" and goes in
    // front of it.
    const auto at = std::ranges::find_if(
        m_entries, [&](const Entry& entry) { return !before(entry, name, range); });
    if (at == m_entries.end() || at->name != name || at->range != range)
        m_entries.insert(at, Entry{name, range});
    Notify({range.GetStart(), range.GetEnd(), 3});
    return pub_Ok;
}

// Takes the overlay off all ranges but leaves it registered, so it can be applied again with the
// same priority.
pub_Result pub_ContentDecorator::ClearOverlay(const std::u16string& name) {
    if (FindOverlay(name) < 0)
        return pub_Failed;
    pub_TextRange all;
    pub_Result result = m_inner.GetRange(all, pub_RangeWhole);
    // The entries may be erased only after this loop, since Overlapping returned pointers to them.
    // Observers are therefore called while the entries are still in place, once for each range.
    for (const Entry* entry : Overlapping(all.GetStart(), all.GetEnd())) {
        if (entry->name != name)
            continue;
        if (const std::int32_t answer = Notify({entry->range.GetStart(), entry->range.GetEnd(), 3});
            answer != 0)
            result = static_cast<pub_Result>(answer);
    }
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.name == name; });
    return result;
}

// Returns a value only if it is the same over the whole range. The range is walked from start to
// end, taking the value from the winning overlay where one applies and from the inner content in
// the gaps, and each value is compared with the first.
pub_Result pub_ContentDecorator::GetAttribute(const pub_TextRange& range,
                                              pub_AttributeValue& attribute) {
    // The overlays that define the attribute, by registration order.
    std::vector<const pub_AttributeValue*> defined(m_overlays.size(), nullptr);
    for (std::size_t i = 0; i < m_overlays.size(); ++i)
        defined[i] = ValueFor(m_overlays[i].values, attribute.GetId());
    const auto overlayOf = [&](const Entry* entry) {
        return static_cast<std::size_t>(FindOverlay(entry->name));
    };
    const std::int32_t start = range.GetStart();
    const std::int32_t end = range.GetEnd();
    std::vector<const Entry*> kept;
    for (const Entry* entry : Overlapping(start, end)) {
        // An overlay that does not define this attribute is dropped here, so it cannot hide a
        // lower one that does.
        if (defined[overlayOf(entry)])
            kept.push_back(entry);
    }
    if (kept.empty())
        return m_inner.GetAttribute(range, attribute);

    std::optional<pub_AttributeValue> first;
    // For a range 0 to 10 with one entry over 4 to 6, the inner content is asked for 0 to 4, the
    // overlay supplies positions 4 and 5, and the inner content is asked again for 6 to 10.
    for (std::int32_t i = start; i < end;) {
        const Entry* active = nullptr;
        std::int32_t next = end;
        for (const Entry* entry : kept) {
            const std::int32_t entryStart = entry->range.GetStart();
            if (entryStart <= i && entry->range.GetEnd() > i) {
                if (!active || overlayOf(entry) > overlayOf(active))
                    active = entry;
            } else if (entryStart > i) {
                // Limits the gap to the nearest entry still ahead, so the inner content is not
                // asked about text that an overlay covers.
                next = std::min(next, entryStart);
            }
        }
        // Starts as a copy of the request because the inner content needs the id to know what to
        // read.
        pub_AttributeValue value(attribute);
        if (active) {
            value = *defined[overlayOf(active)];
            ++i;
        } else {
            if (const pub_Result result = m_inner.GetAttribute(Over(range, i, next), value);
                result != pub_Ok)
                return result;
            i = next;
        }
        if (!first) {
            first = value;
        } else if (!value.Equals(*first)) {
            // Differing values are not an error: the caller gets pub_Ok and an attribute without a
            // value.
            attribute.ClearValue();
            return pub_Ok;
        }
    }
    if (first)
        attribute = *first;
    return pub_Ok;
}

// Stops at the first failure; the values before it in the list have already been replaced.
pub_Result pub_ContentDecorator::GetAttributes(const pub_TextRange& range,
                                               pub_AttributeList& list) {
    if (list.empty())
        return pub_Failed;
    for (pub_AttributeValue& value : list) {
        if (const pub_Result result = GetAttribute(range, value); result != pub_Ok)
            return result;
    }
    return pub_Ok;
}

// Starts from the inner content's run and only ever shortens it at the end, so that the overlays
// in force do not change within it. The values are then those of the inner content with the
// covering overlays written over them.
pub_Result pub_ContentDecorator::GetAttributeRun(const pub_TextRange& range, pub_TextRange& run,
                                                 const pub_AttributeList& ids,
                                                 pub_AttributeList& values) {
    if (const pub_Result result = m_inner.GetAttributeRun(range, run, ids, values);
        result != pub_Ok)
        return result;
    std::vector<bool> defines(m_overlays.size(), false);
    for (std::size_t i = 0; i < m_overlays.size(); ++i) {
        // Overlays that define none of the requested ids must not split the run.
        defines[i] = std::ranges::any_of(ids, [&](const pub_AttributeValue& id) {
            return ValueFor(m_overlays[i].values, id.GetId()) != nullptr;
        });
    }
    const std::int32_t begin = run.GetStart();
    std::int32_t end = run.GetEnd();
    // Replaces only the values the overlay defines; the others stay as they were.
    const auto cover = [&](const Overlay& overlay) {
        for (pub_AttributeValue& value : values) {
            if (const pub_AttributeValue* over = ValueFor(overlay.values, value.GetId()))
                value = *over;
        }
    };
    // Registration order matters, as a later overlay overwrites the values of an earlier one. With
    // an inner run 0 to 20, the first overlay over 0 to 12 and the second over 5 to 8, the end
    // drops to 12 with the first one's values, then to 5, where the second begins.
    for (const Entry* entry : Overlapping(begin, end)) {
        const std::int32_t index = FindOverlay(entry->name);
        if (index < 0 || !defines[static_cast<std::size_t>(index)])
            continue;
        const std::int32_t entryStart = entry->range.GetStart();
        const std::int32_t entryEnd = entry->range.GetEnd();
        if (entryStart > begin && entryStart < end) {
            end = entryStart; // the run ends where the overlay begins
        } else if (entryEnd <= end) {
            end = entryEnd; // the overlay covers the run's start and ends in it
            cover(m_overlays[static_cast<std::size_t>(index)]);
        } else if (entryStart <= begin) {
            // An entry that now lies beyond the shortened end meets none of the conditions and is
            // skipped.
            cover(m_overlays[static_cast<std::size_t>(index)]); // it covers the whole run
        }
    }
    if (rtx_Range* engine = run.GetEngineRange())
        engine->SetRange(begin, end);
    return pub_Ok;
}

// Refusing a duplicate means that Notify calls an observer once for each change and that one
// RemoveObserver is enough. Only the pointer is kept, so the observer must stay alive until it is
// removed.
pub_Result pub_ContentDecorator::AddObserver(pub_ContentObserver* observer) {
    if (std::ranges::find(m_observers, observer) != m_observers.end())
        return pub_Failed;
    m_observers.push_back(observer);
    return pub_Ok;
}

pub_Result pub_ContentDecorator::RemoveObserver(pub_ContentObserver* observer) {
    const auto found = std::ranges::find(m_observers, observer);
    if (found == m_observers.end())
        return pub_Failed;
    m_observers.erase(found);
    return pub_Ok;
}

// Overlays add no characters, so positions mean the same here as in the inner content and ranges
// can be passed on unchanged.
pub_Result pub_ContentDecorator::GetText(const pub_TextRange& range, std::u16string& text) {
    return m_inner.GetText(range, text);
}

pub_Result pub_ContentDecorator::Find(const pub_TextRange& range, const std::u16string& text,
                                      std::int32_t count, std::int32_t flags,
                                      pub_TextRange& found) {
    return m_inner.Find(range, text, count, flags, found);
}

pub_Result pub_ContentDecorator::Move(pub_TextRange& range, std::int32_t unit, std::int32_t count) {
    return m_inner.Move(range, unit, count);
}

pub_Result pub_ContentDecorator::MoveStart(pub_TextRange& range, std::int32_t unit,
                                           std::int32_t count) {
    return m_inner.MoveStart(range, unit, count);
}

pub_Result pub_ContentDecorator::MoveEnd(pub_TextRange& range, std::int32_t unit,
                                         std::int32_t count) {
    return m_inner.MoveEnd(range, unit, count);
}

// The decorator changes nothing and hands out no ranges of its own.

pub_Result pub_ContentDecorator::Init() {
    return pub_Failed;
}
pub_Result pub_ContentDecorator::GetRange(pub_TextRange&, std::int32_t) {
    return pub_Failed;
}
pub_Result pub_ContentDecorator::ValidateRange(const pub_TextRange&) {
    return pub_Failed;
}
// The state is reset, here and in the other editing calls, so that the caller cannot take one left
// from an earlier call for the result of this one.
pub_Result pub_ContentDecorator::InsertFromStream(pub_TextRange&, prs_PersistentStore&,
                                                  pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::WriteToStream(const pub_TextRange&, prs_PersistentStore&) {
    return pub_Failed;
}
pub_Result pub_ContentDecorator::InsertPlainText(pub_TextRange&, const std::u16string&,
                                                 pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::InsertText(pub_TextRange&, const std::u16string&,
                                            pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::DeleteText(pub_TextRange&, pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::GetRtf(const pub_TextRange&, std::u16string&) {
    return pub_Failed;
}
// Overlays are combined only in the reads that take a range; the variants that take a number
// instead fail.
pub_Result pub_ContentDecorator::GetAttributeOfText(std::int32_t, pub_AttributeValue&) {
    return pub_Failed;
}
pub_Result pub_ContentDecorator::SetAttributeOfText(std::int32_t, const pub_AttributeValue&,
                                                    pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::SetAttribute(const pub_TextRange&, const pub_AttributeValue&,
                                              pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::GetAttributesOfText(std::int32_t, pub_AttributeList&) {
    return pub_Failed;
}
pub_Result pub_ContentDecorator::SetAttributesOfText(std::int32_t, const pub_AttributeList&,
                                                     pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
pub_Result pub_ContentDecorator::SetAttributes(const pub_TextRange&, const pub_AttributeList&,
                                               pub_ContentStatePtr& state) {
    state.reset();
    return pub_Failed;
}
// The editing calls above all reset their state, so this class hands out none that could be
// applied here.
pub_Result pub_ContentDecorator::ApplyState(pub_ContentStateBase&) {
    return pub_Failed;
}
