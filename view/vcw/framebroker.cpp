/*
 * Makes tracker frames from GUID texts: Create searches a constant table and hands the matching
 * row's maker to the base class's CreateMade. A text without a row gives null.
 */
#include "view/vcw/framebroker.h"

#include "view/vcw/arcframe.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/rectframe.h"

#include <memory>

namespace {

using Maker = std::unique_ptr<aim_base> (*)();

template <class Frame>
std::unique_ptr<aim_base> Make() {
    return std::make_unique<Frame>();
}

struct FrameRow {
    std::string_view id;
    Maker make;
};

// The texts mix upper and lower case and are compared character by character, so the constants in
// the frame manager must be spelled exactly as here.
constexpr FrameRow kFrames[] = {
    {"c9ddc621-da27-11d2-b40d-00105a272d2a", Make<trkr_RectFrame>},
    {"c9ddc622-da27-11d2-b40d-00105a272d2a", Make<trkr_ArcFrame>},
    {"06dcf05a-d5c0-4849-9916-c253b03fae99", Make<trkr_PubFrame>},
    {"64ABF511-FBAA-11d3-B6B6-00A0CC349055", Make<trkr_EditPubFrame>},
    {"5F30DA9A-DA72-4794-B304-4C2906578BE4", Make<trkr_RectAspectFrame>},
};

} // namespace

trkr_FrameBroker::trkr_FrameBroker()
    : aim_FrameFactory(typ_GUID(kVcwFrameBrokerId), "trkr_FrameBroker", "Tracker Frame Broker",
                       "aim_FrameFactory") {}

aim_base* trkr_FrameBroker::Create(std::string_view guidText) {
    for (const auto& row : kFrames) {
        if (row.id == guidText)
            return CreateMade(row.make);
    }
    return nullptr;
}
