// The graphic, title and double-arc title insertion commands.

#include "document/doc/insertcommands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templates.h"

#include "repository/rep/graphicobject.h"
#include "repository/rep/repository.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Makes an empty companion built on the same template as the target document. It throws instead of
// returning null, so the constructors below use the result without a test.
std::unique_ptr<doc_DocDocument> MakeScratch(const doc_DocDocument& document) {
    auto scratch = doc_CreateDocument(document.GetTemplate());
    if (!scratch)
        throw exc_Exception(-1, "No scratch document holds the new content",
                            "doc_cmdInsertResource");
    return scratch;
}

// An empty GUID is in force between the two calls, so nothing that depends on the universe may run
// between them.
typ_GUID CurrentUniverse() {
    // The universe is only readable by replacing it; put it straight back.
    const auto universe = mre_SetCurrentUniverse(typ_GUID());
    mre_SetCurrentUniverse(universe);
    return universe;
}

// The title is created in the scratch document itself, so the caller must hand that same document
// on to the base together with the title.
prs_ObjectProxy MakeTitle(doc_DocDocument& scratch, const typ_String& text,
                          const typ_String& fontName, bool fit, std::int16_t pointSize) {
    const auto title = scratch.CreateObject(guid_TextType);
    auto& object = *title.GetObject();
    prs_SetString(object, pk_fontname, fontName);
    prs_SetString(object, pk_text, text);
    prs_SetBool(object, pk_fitlettertoframe, fit);
    prs_SetShort(object, pk_pointsize, pointSize);
    return title;
}

// Title sites may skew and carry the title placement bits.
void SetupTitleSite(prs_PersistentObject& site) {
    // The placement bits are only added with OR, so the bits already set stay; a site without a
    // placement type doesn't get one.
    prs_SetBool(site, pk_canskew, true);
    std::int16_t placement = 0;
    if (prs_GetShort(site, pk_placementtype, placement))
        prs_SetShort(site, pk_placementtype, static_cast<std::int16_t>(placement | 0x3800));
}

} // namespace

// Each early return leaves the base without sources, so a later Do clears the selection and
// inserts nothing. The universe starts as the current one and is replaced only once the graphic
// turns out to be a repository graphic.
doc_cmdInsertGraphic::doc_cmdInsertGraphic(typ_String name, bool select, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view, const typ_String& parentTypeText,
                                           std::optional<Point2<float>> point,
                                           const typ_String& graphicId,
                                           const typ_String& graphicName, std::int16_t graphicType,
                                           bool frame)
    : doc_cmdInsertResource(std::move(name), select, document, cursor, selection, view),
      m_universe(CurrentUniverse()), m_frame(frame) {
    auto scratch = MakeScratch(document);
    auto* repository = aim_Installed<rep_Repository>("rep_Repository");
    if (!repository)
        return;
    // A handle without a broker means the id was not found.
    const auto graphic = repository->LocateObject(guid_GraphicType.GetString(), graphicId);
    if (!graphic.GetBroker())
        return;
    // A graphic that cannot be read (its file gone from an installed volume) inserts nothing.
    const auto object = graphic.GetObject();
    if (!object)
        return;
    // The type and name must be on the graphic before PrepareOne, because that call makes the copy
    // which goes under the site.
    prs_SetShort(*object, pk_graphictype, graphicType);
    prs_SetString(*object, pk_graphicname, graphicName);
    if (const auto* repositoryGraphic = dynamic_cast<const rep_GraphicObject*>(object.get()))
        m_universe = repositoryGraphic->GetContentPackId();
    // PrepareOne calls the virtual MakeSite and SetupSite. It has to run in this constructor's
    // body, where they resolve to this class; from the base's constructor they would not.
    // SetupSite also reads m_universe and m_frame, so both must be final by now.
    PrepareOne(parentTypeText, graphic, std::move(scratch), point);
}

prs_ObjectProxy doc_cmdInsertGraphic::MakeSite(doc_DocDocument& scratch,
                                               const prs_ObjectProxy& content) {
    // A graphic without a subtype counts as 0 and gets the plain site.
    std::int32_t subtype = 0;
    prs_GetLongByProxy(content, pk_subtype, subtype);
    return subtype == 4 ? tpl_CreateRasterSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1)
                        : tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
}

void doc_cmdInsertGraphic::SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                                     std::int16_t) {
    tpl_SetSitePlacement(site, m_frame);
    const auto siteObject = site.GetObject();
    const auto contentObject = content.GetObject();
    // The content passed here is the copy in the scratch document. The universe is written only
    // when the site already has such a property and the copy is still a repository graphic;
    // otherwise the site keeps what it was made with.
    if (siteObject->HasProperty(pk_universe) &&
        dynamic_cast<const rep_GraphicObject*>(contentObject.get()))
        prs_SetString(*siteObject, pk_universe, m_universe.GetString());
}

doc_cmdInsertText::doc_cmdInsertText(typ_String name, bool select, doc_DocDocument& document,
                                     doc_CursorManager& cursor, vcw_Selection& selection,
                                     vcw_ViewContext* view, const typ_String& parentTypeText,
                                     std::optional<Point2<float>> point, const typ_String& text,
                                     const typ_String& fontName, bool fit, std::int16_t pointSize)
    : doc_cmdInsertResource(std::move(name), select, document, cursor, selection, view) {
    auto scratch = MakeScratch(document);
    // The title must be made before the scratch document is moved into PrepareOne, since the local
    // pointer is empty afterwards.
    const auto title = MakeTitle(*scratch, text, fontName, fit, pointSize);
    PrepareOne(parentTypeText, title, std::move(scratch), point);
}

prs_ObjectProxy doc_cmdInsertText::MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy&) {
    return tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
}

void doc_cmdInsertText::SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy&,
                                  std::int16_t) {
    // The content is not consulted: a title site gets the same flags whatever its text or font.
    SetupTitleSite(*site.GetObject());
}

doc_cmdInsertDoubleArcText::doc_cmdInsertDoubleArcText(
    typ_String name, bool select, doc_DocDocument& document, doc_CursorManager& cursor,
    vcw_Selection& selection, vcw_ViewContext* view, const typ_String& parentTypeText,
    std::optional<Point2<float>> point, const typ_String& text, const typ_String& fontName,
    bool fit, std::int16_t pointSize)
    : doc_cmdInsertResource(std::move(name), select, document, cursor, selection, view) {
    auto scratch = MakeScratch(document);
    prs_PersistentObjectSet titles;
    // Two separate titles make the base create two sites and call SetupSite with index 0 and then
    // 1, which is how each site learns its arc.
    for (int arc = 0; arc < 2; ++arc)
        titles.GetIterator().Append(MakeTitle(*scratch, text, fontName, fit, pointSize));
    Prepare(parentTypeText, titles, std::move(scratch), point);
}

prs_ObjectProxy doc_cmdInsertDoubleArcText::MakeSite(doc_DocDocument& scratch,
                                                     const prs_ObjectProxy&) {
    return tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
}

void doc_cmdInsertDoubleArcText::SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy&,
                                           std::int16_t index) {
    auto& object = *site.GetObject();
    prs_SetBool(object, pk_canskew, true);
    // Both sides are read before either is written, as the new height and width each depend on the
    // old values.
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLong(object, pk_width, width);
    prs_GetLong(object, pk_height, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float half = w * 0.5f;
    // A wide box, 400 x 100, has half = 200 and atan2(200, 100) of about 1.107; the sine of twice
    // that is 0.8, giving an arc height of about 160. Otherwise the smaller of half and h - half
    // is taken: 100 x 200 gives min(50, 150) = 50.
    const float arcHeight = half > h ? std::fabs(half * std::sin(2.0f * std::atan2(half, h)))
                                     : std::min(half, h - half);
    prs_SetLong(object, pk_height, static_cast<std::int32_t>(arcHeight));
    // The width is a quarter of the arc height but at most the old height: an arc height of 50
    // gives 12.5, cut to 12.
    prs_SetLong(object, pk_width, static_cast<std::int32_t>(std::min(h, arcHeight * 0.25f)));
    // The skew angle is stored in radians, here 172 degrees or about 3.0.
    prs_SetFloatByProxy(site, pk_skewangle, 172.0f * std::numbers::pi_v<float> / 180.0f);
    std::int16_t placement = 0;
    if (!prs_GetShort(object, pk_placementtype, placement))
        return;
    // Going through the unsigned type keeps a negative short from spreading its sign into the
    // upper bits. The masks then clear the rest of the low four bits, so these hold exactly 1 or
    // 2: a placement of 0x0005 becomes 0x3805, then 0x3801 for index 0 or 0x3802 for index 1.
    int value = static_cast<std::uint16_t>(placement) | 0x3800;
    if (index == 0)
        value = (value & 0xFFF1) | 1;
    else if (index == 1)
        value = (value & 0xFFF2) | 2;
    prs_SetShort(object, pk_placementtype, static_cast<std::int16_t>(value));
}
