// A small world for the view tests: a project of one page with one layer, a view context over it
// in an offscreen window, and a frame broker of stub frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "view/vcw/frame.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/viewcontext.h"

#include "document/tests/doc_prototypes.h"
#include "document/tests/doc_testdoubles.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"

namespace vcw_test {

// A frame that keeps its geometry fixed: 20 x 10 pixels around (50, 50), every handle at its
// index, a body hit within 10 pixels of the centre. Its edits name its object unless told not to.
class StubFrame : public trkr_Frame {
public:
    explicit StubFrame(std::string kind) : trkr_Frame(typ_GUID(), "StubFrame", ""), kind(kind) {}

    bool Contains(Point2<float> p) override {
        return std::abs(p.x - 50) <= 10 && std::abs(p.y - 50) <= 10;
    }
    bool HitTest(Point2<float> p, trkr_GrabHandle& handle, bool includeBody) override {
        if (!includeBody || !Contains(p))
            return false;
        return GetHandle(10, handle, true);
    }
    bool GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool) override {
        if (index < 0 || index > 10)
            return false;
        handle.index = index;
        handle.kind = index == 10  ? trkr_HandleKind::Move
                      : index == 8 ? trkr_HandleKind::Rotate
                      : index == 9 ? trkr_HandleKind::Skew
                                   : trkr_HandleKind::Resize;
        handle.position = {static_cast<float>(index), 0};
        return true;
    }
    void GetSize(float& w, float& h) override { w = 20, h = 10; }
    void GetCentre(float& x, float& y) override { x = 50, y = 50; }
    void GetRotation(float& angle) override { angle = 0; }
    bool GetSkew(float& angle) override { return angle = 0, false; }
    bool GetHandleAngle(std::int32_t, float& angle) override { return angle = 0, false; }
    void ResizeBy(float, float) override {}
    void Draw(rta_RenderTarget&) override { ++draws; }
    void ResetTracking() override { ++resets; }
    void GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) override {
        if (reportsNoObject)
            return;
        object = GetObjectHandle();
        edits.AddProperty(xtp_Property("xpos", xtp_Quantity(std::int32_t{1})));
    }
    void ApplyTrack(trkr_TrackInfo& track) override { applied.push_back(track.value1); }
    void PrepareTrack(trkr_TrackInfo& track) override { track.value1 *= 2; }

    std::string kind;
    bool reportsNoObject = false;
    int draws = 0;
    int resets = 0;
    std::vector<float> applied;
};

// Makes stub frames for the five frame classes; any other text makes nothing.
class StubFrameBroker : public aim_FrameFactory {
public:
    StubFrameBroker()
        : aim_FrameFactory(typ_GUID(kVcwFrameBrokerId), "trkr_FrameBroker", "Tracker Frame Broker",
                           "aim_FrameFactory") {}
    aim_base* Create(std::string_view text) override {
        static constexpr std::string_view kClasses[][2] = {
            {"c9ddc621-da27-11d2-b40d-00105a272d2a", "rect"},
            {"c9ddc622-da27-11d2-b40d-00105a272d2a", "arc"},
            {"06dcf05a-d5c0-4849-9916-c253b03fae99", "pub"},
            {"64ABF511-FBAA-11d3-B6B6-00A0CC349055", "editpub"},
            {"5F30DA9A-DA72-4794-B304-4C2906578BE4", "aspect"},
        };
        for (const auto& row : kClasses) {
            if (row[0] == text)
                return new StubFrame(std::string(row[1]));
        }
        return nullptr;
    }
    std::vector<typ_String> List() const override { return {}; }
};

// Counts the view's events by class.
class EventLog : public typ_Observer {
public:
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<vcw_ViewContextImpl::ClientViewportChanged*>(event))
            ++viewport;
        if (dynamic_cast<vcw_ViewContextImpl::SelectionAboutToBeSet*>(event))
            ++aboutToBeSet;
        if (dynamic_cast<vcw_ViewContextImpl::SelectionSet*>(event))
            ++set;
        if (dynamic_cast<vcw_ViewContextImpl::InputControllerSet*>(event))
            ++controller;
    }
    int viewport = 0;
    int aboutToBeSet = 0;
    int set = 0;
    int controller = 0;
};

// One page (a face of a canvas) with one layer, 1 inch = 10000 units, shown in an 800 x 600 window
// at 96 dots per inch.
class ViewWorld {
public:
    explicit ViewWorld(std::int32_t pageWidth = 85000, std::int32_t pageHeight = 110000)
        : document(resources) {
        aim_addin::Instance().Reset();
        aim_addin::Instance().RegisterFactory(std::make_unique<StubFrameBroker>());
        page = doc_test::AddPrototypeCanvas(Document(), document.settings,
                                            {.faceWidth = pageWidth, .faceHeight = pageHeight});
        layer = page.layers[0];
        prs_SetBoolByProxy(layer, pk_locked, false);
        SetPageSize(pageWidth, pageHeight);
        view = std::make_unique<vcw_ViewContextImpl>(nullptr, &window, 1);
        view->SetDocument(&Document());
        view->SetScrollBounds({0, 0, 32767, 32767});
        view->SetViewport({16000, 16000, 16800, 16600});
    }
    ~ViewWorld() {
        view.reset();
        aim_addin::Instance().Reset();
    }
    ViewWorld(const ViewWorld&) = delete;
    ViewWorld& operator=(const ViewWorld&) = delete;

    doc_DocDocument& Document() { return document.document; }
    // The page list holds the canvas; its one face has the same size.
    void SetPageSize(std::int32_t width, std::int32_t height) {
        for (const auto& each : {page.canvas, page.faces[0]}) {
            prs_SetLongByProxy(each, pk_width, width);
            prs_SetLongByProxy(each, pk_height, height);
        }
    }
    // A site on the layer at (x, y) of 1000 x 2000 units with the placement type.
    prs_ObjectProxy AddSite(std::int32_t x, std::int32_t y, std::int32_t placementType = -0x8000) {
        const auto site = tpl_CreateSite(Document(), layer, prs_ObjectProxy(), -1);
        prs_SetLongByProxy(site, pk_xpos, x);
        prs_SetLongByProxy(site, pk_ypos, y);
        prs_SetLongByProxy(site, pk_width, 1000);
        prs_SetLongByProxy(site, pk_height, 2000);
        prs_SetLongByProxy(site, "placementtype", placementType);
        return site;
    }

    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument document;
    doc_test::BuiltCanvas page;
    prs_ObjectProxy layer;
    vcw_OffscreenWindow window{800, 600};
    std::unique_ptr<vcw_ViewContextImpl> view;
};

} // namespace vcw_test
