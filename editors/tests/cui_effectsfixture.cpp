/*
 * Builds the objects the Effects window tests select, and keeps the settings and the screen size
 * the same on every machine. An item is made in two steps: its content object is created and given
 * properties, then PlaceItem puts it in a site on the first layer. Text properties therefore
 * belong to the content, reached through Content, while placement, rotation and effects belong to
 * the returned site. Select hands the items to the view, and UndoCount tells how many commands
 * have reached the document since the test began.
 */
#include "editors/tests/cui_effectsfixture.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/tpl/templates.h"
#include "platform/ui/system.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

constexpr const char* kProductKey = "Software\\Halvorn\\Quillan 2003\\";

} // namespace

CuiEffectsFixture::CuiEffectsFixture() {
    m_home.UseAsHome();
    // Both roots are set before a test makes a window, so settings read by the window come from
    // the test's own keys.
    reg_SetRootKey(kRegMachine, kProductKey);
    reg_SetRootKey(kRegPerUser, kProductKey);
    // A fixed size keeps the window's placement from depending on the real screen.
    ui_SetScreenSizeForTests(wxSize(1280, 1024));
}

CuiEffectsFixture::~CuiEffectsFixture() {
    // The size and the registry are shared by the whole process, so both are put back for the next
    // test; this runs before the world and the folder are destroyed.
    ui_SetScreenSizeForTests(wxDefaultSize);
    reg_Registry::ResetForTesting();
}

prs_ObjectProxy CuiEffectsFixture::Layer() {
    prs_PersistentObjectSet layers;
    m_world.GetView().GetCursorManager()->GetLayers(layers);
    // Takes the iterator's first layer without a check, so the world's page must have one.
    return layers.GetIterator().GetCurrent();
}

prs_ObjectProxy CuiEffectsFixture::PlaceItem(const prs_ObjectProxy& content) {
    const prs_ObjectProxy site = tpl_CreateSite(m_world.GetDocument(), Layer(), content, -1);
    // As inserted items stand: placed, not locked.
    tpl_SetSitePlacement(site, false);
    prs_SetStringByProxy(site, pk_shapeeffectid, "");
    return site;
}

prs_ObjectProxy CuiEffectsFixture::AddTitle(const typ_String& font) {
    const prs_ObjectProxy text = m_world.GetDocument().CreateObject(guid_TextType);
    prs_SetStringByProxy(text, pk_text, "Title");
    prs_SetStringByProxy(text, pk_fontname, font);
    // The properties a title's text holds from its start.
    prs_SetShortByProxy(text, pk_fontwidth, 100);
    prs_SetShortByProxy(text, pk_extraletterspacing, 0);
    prs_SetShortByProxy(text, pk_extralinespacing, 0);
    prs_SetShortByProxy(text, pk_verticalalignment, 3);
    // The screen test turns this off again to show the other state.
    prs_SetBoolByProxy(text, pk_fitlettertoframe, true);
    for (const typ_String* key : {&pk_tilted, &pk_wacky, &pk_staggered, &pk_verticalorientation})
        prs_SetBoolByProxy(text, *key, false);
    return PlaceItem(text);
}

prs_ObjectProxy CuiEffectsFixture::AddFrame() {
    const prs_ObjectProxy frame = m_world.GetDocument().CreateObject(guid_PubFrameType);
    for (const typ_String* key : {&pk_leftmargin, &pk_rightmargin, &pk_topmargin, &pk_bottommargin})
        prs_SetLongByProxy(frame, *key, 0);
    prs_SetShortByProxy(frame, pk_verticalalignment, 1);
    return PlaceItem(frame);
}

prs_ObjectProxy CuiEffectsFixture::AddGraphic(std::int32_t subtype) {
    const prs_ObjectProxy graphic = m_world.GetDocument().CreateObject(guid_GraphicType);
    prs_SetLongByProxy(graphic, pk_subtype, subtype);
    return PlaceItem(graphic);
}

prs_ObjectProxy CuiEffectsFixture::AddRasterPlacement() {
    doc_DocDocument& document = m_world.GetDocument();
    const prs_ObjectProxy graphic = document.CreateObject(guid_GraphicType);
    prs_SetLongByProxy(graphic, pk_subtype, 4);
    // Doesn't go through PlaceItem, so the site gets neither the placement nor the shape property
    // of an item.
    return tpl_CreateRasterSite(document, Layer(), graphic, -1);
}

prs_ObjectProxy CuiEffectsFixture::Content(const prs_ObjectProxy& item) {
    // Relies on the site holding its content as the first child.
    return prs_GetChildAt(item, 0);
}

void CuiEffectsFixture::Select(std::initializer_list<prs_ObjectProxy> objects) {
    vcw_ViewContextImpl& view = m_world.GetView();
    // The new selection replaces the old one as a whole; an empty list selects nothing.
    vcw_Selection next(&view);
    for (const prs_ObjectProxy& object : objects)
        next.Add(object);
    view.SetSelection(next);
}

std::size_t CuiEffectsFixture::UndoCount() {
    return m_world.GetController().GetUndoNames().size();
}
