// The page-number operations of the document types that find and finalise the frames.

#include "document/tpl/templates.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/quantity.h"

namespace {

constexpr std::int32_t kPageNumberFrameSubtype = 1;

// Both settings share the range 0 to 3. For alignment that is left, centre, right and alternate;
// for placement it is none, top, bottom and alternate.
bool InRange(std::int16_t value) {
    return value >= 0 && value <= 3;
}

} // namespace

bool tpl_Templates::CanChangePageNumberSettings(doc_DocDocument& document, std::int16_t alignment,
                                                std::int16_t placement) {
    if (!InRange(alignment) || !InRange(placement))
        return false;
    // GetPageNumberSettings leaves its outputs alone when the settings object does not resolve.
    // Starting at -1, outside the valid range, makes a valid request count as a change in that
    // case.
    std::int16_t currentAlignment = -1;
    std::int16_t currentPlacement = -1;
    GetPageNumberSettings(document, currentAlignment, currentPlacement);
    return alignment != currentAlignment || placement != currentPlacement;
}

// Appends to out without clearing it. With all false the search stops at the first canvas that has
// a frame, which is enough to learn whether the project has one.
bool tpl_Templates::FindPageNumberSites(doc_DocDocument& document, prs_PersistentObjectSet& out,
                                        bool all) {
    const auto settings = prs_Resolve(document.GetSettingsObject());
    if (!settings)
        return false;
    prs_HandleList canvases;
    for (auto list = settings->GetChildren(); !list.IsDone(); list.Next())
        canvases.push_back(list.GetCurrent());
    bool found = false;
    for (const auto& canvas : canvases) {
        const auto object = prs_Resolve(canvas);
        if (!object)
            continue;
        // A fresh set for each canvas, so that the count below speaks for this canvas alone.
        prs_PersistentObjectSet frames;
        prs_FindObjectVisitor finder;
        finder.SetSearchSet(frames);
        finder.FindByTypeAndValue(guid_ItemType, pk_subtype, xtp_Quantity(kPageNumberFrameSubtype));
        object->Accept(finder);
        if (frames.GetIterator().GetCount() == 0)
            continue;
        out.AppendAll(frames.GetIterator());
        found = true;
        if (!all)
            break;
    }
    return found;
}

void tpl_Templates::FinalizePageNumbers(doc_DocDocument& document) {
    std::int16_t alignment = 0;
    std::int16_t placement = 0;
    GetPageNumberSettings(document, alignment, placement);
    prs_PersistentObjectSet existing;
    // An existing frame ends the work here, so a second run adds no second set of numbers.
    if (placement == 0 || FindPageNumberSites(document, existing, false))
        return;
    prs_HandleList frames;
    prs_HandleList parents;
    // Without a collector the new frames have no parent yet, and frames[i] belongs under
    // parents[i]. The loop below attaches them.
    CreatePageNumbers(document, document, frames, parents, nullptr);
    for (std::size_t i = 0; i < frames.size() && i < parents.size(); ++i) {
        const auto parent = prs_Resolve(parents[i]);
        const auto frame = prs_Resolve(frames[i]);
        if (parent && frame)
            parent->AddChild(*frame);
    }
}

// Goes from the reserved layer to its first site and on to that site's content, the same path
// AlignReservedText takes.
prs_ObjectProxy tpl_Templates::GetReservedText(const prs_ObjectProxy& page) {
    return doc_GetFirstChild(doc_GetFirstChild(doc_GetReservedFirstChild200(page)));
}

bool tpl_Templates::FinalizeDocument(doc_DocDocument* document, vcw_ViewContext*) {
    if (!document)
        return false;
    FinalizePageNumbers(*document);
    return true;
}

bool tpl_Templates::AttachDocument(doc_DocDocument* document, vcw_ViewContext*) {
    return document != nullptr;
}
