// A builder of generated projects through the native filter, for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"

#include "repository/rep/graphicobject.h"

#include "testdata/doc/standins.h"

#include "core/aim/addin.h"
#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/codec.h"

namespace doc_test {

// A 2 x 1 PNG.
inline std::vector<std::uint8_t> Png() {
    return imk_Encode(imk_Bitmap(2, 1), {imk_Format::Png, 24});
}

// An element with a record, a move, a line and, with picture, a bitmap.
inline void FillElement(gel_GraphicElement& element, bool picture, float offset) {
    gel_pcBuilder builder;
    builder.Begin('m');
    const Point2<float> start[] = {{10 + offset, 20}};
    builder.AddPoints(start);
    builder.Begin('l');
    const Point2<float> line[] = {{30, 40 + offset}, {50, 60}};
    builder.AddPoints(line);
    if (picture) {
        builder.Begin('b');
        builder.AddBitmap(img_ImageFile::FromMemory(Png()));
    }
    element.SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 3;
    record->stroke = 1;
    record->colors = {{1, 2}};
    element.SetRecord(std::move(record));
}

// A new project of the simple document type through the native filter, with its root's three
// children and "templateid" set; settings answers the settings object.
inline std::unique_ptr<doc_DocDocument>
MakeProjectRoot(flt_Filters& filter, const typ_GUID& creation, prs_ObjectProxy& settings) {
    auto document = filter.Create(creation);
    auto& doc = *document;
    doc.SetTemplate(tpl_TemplateProxy(
        guid_SimpleDocType, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
    tpl_CreateRootChildren(doc);
    settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
    prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
    return document;
}

// That project with one page holding one unlocked layer, which layer answers.
inline std::unique_ptr<doc_DocDocument> MakeEmptyProject(flt_Filters& filter,
                                                         prs_ObjectProxy& layer) {
    prs_ObjectProxy settings;
    auto document = MakeProjectRoot(filter, guid_EmbeddedGraphicsTemplate, settings);
    prs_ObjectProxy face;
    tpl_Templates::AddCanvas(*document, settings, &face, &layer);
    prs_SetBoolByProxy(layer, pk_locked, false);
    return document;
}

// A new project of the simple document type through the native filter: the root's three
// children, "templateid" set, and pages canvases of one face each with two layers and sites
// sites on the first layer (graphics, every third one a picture with a colour table, and one
// title text per page).
inline std::unique_ptr<doc_DocDocument>
MakeProject(flt_Filters& filter, int pages, int sites,
            const typ_GUID& creation = guid_EmbeddedGraphicsTemplate) {
    prs_ObjectProxy settings;
    auto document = MakeProjectRoot(filter, creation, settings);
    auto& doc = *document;
    prs_SetShortByProxy(settings, pk_templatedata1, 7);
    for (int page = 0; page < pages; ++page) {
        prs_ObjectProxy face;
        prs_ObjectProxy layer;
        tpl_Templates::AddCanvas(doc, settings, &face, &layer);
        prs_SetLongByProxy(face, pk_travid, page + 1);
        const auto second = tpl_Templates::AddLayer(doc, face);
        prs_SetStringByProxy(second, pk_name, "upper");
        for (int site = 0; site < sites; ++site) {
            const auto graphic = doc.CreateObject(guid_GraphicType);
            auto& object = static_cast<rep_GraphicObject&>(*graphic.GetObject());
            const bool picture = site % 3 == 0;
            FillElement(*object.AddElement(), picture, static_cast<float>(site));
            if (picture)
                object.SetRasterData(std::vector<std::uint32_t>{0xFF0000FFu, 0x80FFFFFFu});
            prs_SetStringByProxy(graphic, pk_graphicname, "graphic " + std::to_string(site));
            const auto placed = tpl_CreateSite(doc, layer, graphic, -1);
            prs_SetLongByProxy(placed, pk_xpos, 100 * site);
        }
        const auto text = doc.CreateObject(guid_TextType);
        prs_SetStringByProxy(text, pk_text, "Page " + std::to_string(page + 1));
        tpl_CreateSite(doc, second, text, -1);
    }
    const auto container = tpl_GetRootChild(doc, tpl_RootChildKind::PublishingContainer);
    const auto story = doc.CreateObject(guid_PubTextType);
    static_cast<TestPubStory&>(*story.GetObject()).story.text = "{\\rtf1 story}";
    container.GetObject()->AddChild(*story.GetObject());
    return document;
}

} // namespace doc_test
