// Test fixtures for projects made from layouts: a new project of a document type over the test
// broker server, and prototype canvases (sheets with faces across and down, resource and travel
// ids, reserved layers) built with the document types' own canvas, face and layer operations.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/doc/document.h"
#include "document/tests/doc_testdoubles.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace doc_test {

// A new project of the document type: the test broker server, the type's template handle and the
// tree tpl_InitDocument builds (root and its three children, no canvas).
struct TestProject {
    TestProject(mre_ResourceBroker& resources, tpl_TemplateBroker& types, const typ_GUID& type) {
        auto server = std::make_unique<DocServer>(nullptr);
        for (const auto* documentType : kDocumentTypes)
            server->AddBroker(std::make_unique<DocBroker>(*documentType, resources), *documentType);
        document.SetBrokerServer(std::move(server));
        document.SetTemplate(tpl_TemplateProxy(type, &types));
        tpl_InitDocument(document);
    }

    tpl_Templates& Type() const { return *document.GetTemplate().GetObject(); }
    prs_ObjectProxy Settings() const {
        return tpl_GetRootChild(document, tpl_RootChildKind::Settings);
    }
    prs_ObjectProxy Holder() const {
        return tpl_GetRootChild(document, tpl_RootChildKind::PrototypeHolder);
    }

    doc_DocDocument document;
};

enum class ReservedLayer { None, First, Last };

// One sheet design. Faces are laid out row by row; a face without an entry in resourceIds or
// travIds gets 0.
struct PrototypeCanvas {
    std::int16_t facesAcross = 1;
    std::int16_t facesDown = 1;
    std::int32_t faceWidth = 75000;
    std::int32_t faceHeight = 100000;
    std::vector<std::int32_t> resourceIds{};
    std::vector<std::int32_t> travIds{};
    ReservedLayer reserved = ReservedLayer::None;
    std::int32_t reservedSubtype = 200;
    bool reservedText = false; // the reserved layer holds a site with a title text
};

struct BuiltCanvas {
    prs_ObjectProxy canvas;
    std::vector<prs_ObjectProxy> faces;
    std::vector<prs_ObjectProxy> layers;         // each face's ordinary layer
    std::vector<prs_ObjectProxy> reservedLayers; // each face's reserved layer, when asked for
    std::vector<prs_ObjectProxy> reservedTexts;  // the title text on it, when asked for
};

inline std::int32_t ValueAt(const std::vector<std::int32_t>& values, std::size_t index) {
    return index < values.size() ? values[index] : 0;
}

// Builds the canvas under parent: the prototype holder for prototypes, the settings object for
// sheets of the project itself.
inline BuiltCanvas AddPrototypeCanvas(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                      const PrototypeCanvas& layout) {
    BuiltCanvas built;
    prs_ObjectProxy face;
    prs_ObjectProxy layer;
    built.canvas = tpl_Templates::AddCanvas(document, parent, &face, &layer);
    prs_SetLongByProxy(built.canvas, pk_width, layout.facesAcross * layout.faceWidth);
    prs_SetLongByProxy(built.canvas, pk_height, layout.facesDown * layout.faceHeight);
    const auto count = static_cast<std::size_t>(layout.facesAcross * layout.facesDown);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            face = tpl_Templates::AddFace(document, built.canvas, &layer);
        const auto column =
            static_cast<std::int32_t>(i % static_cast<std::size_t>(layout.facesAcross));
        const auto row = static_cast<std::int32_t>(i / static_cast<std::size_t>(layout.facesAcross));
        prs_SetLongByProxy(face, pk_xpos, column * layout.faceWidth);
        prs_SetLongByProxy(face, pk_ypos, row * layout.faceHeight);
        prs_SetLongByProxy(face, pk_width, layout.faceWidth);
        prs_SetLongByProxy(face, pk_height, layout.faceHeight);
        prs_SetLongByProxy(face, pk_resourceid, ValueAt(layout.resourceIds, i));
        prs_SetLongByProxy(face, pk_travid, ValueAt(layout.travIds, i));
        built.faces.push_back(face);
        built.layers.push_back(layer);
        if (layout.reserved == ReservedLayer::None)
            continue;
        const auto reserved = document.CreateObject(guid_LayerType);
        prs_SetLongByProxy(reserved, pk_subtype, layout.reservedSubtype);
        face.GetObject()->InsertChild(reserved, layout.reserved == ReservedLayer::First ? 0 : 1);
        built.reservedLayers.push_back(reserved);
        if (layout.reservedText) {
            const auto text = tpl_CreateNamedObject(document, "text");
            tpl_CreateSite(document, reserved, text, -1);
            built.reservedTexts.push_back(text);
        }
    }
    return built;
}

// The settings object's sheet layout to match a canvas of the given faces.
inline void SetSheetLayout(const prs_ObjectProxy& settings, std::int16_t across,
                           std::int16_t down) {
    prs_SetShortByProxy(settings, pk_numfaceacross, across);
    prs_SetShortByProxy(settings, pk_numfacedown, down);
    prs_SetShortByProxy(settings, pk_numpercanvas, static_cast<std::int16_t>(across * down));
}

} // namespace doc_test
