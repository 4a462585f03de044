/*
 * Turns catalogue entries given in inches into objects of the document. Each visible piece has two
 * parts: a content object, which is created, copied or handed in, and a site on m_layer that gives
 * it a place and size. Text goes through MakeText and then AddSite, the header adds a copied rule,
 * and pictures get a site with properties of their own. A proxy without a broker stands for
 * failure throughout, so each step is tested before the next uses its result.
 */
#include "browsers/cui/catalogframe.h"

#include <cmath>

#include "core/prs/accessors.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/tpl/templates.h"
#include "repository/rep/repository.h"

namespace {

// The dialog's page label uses the same entry, so the label and the printed footer read alike.
constexpr std::uint32_t kStrPage = 4728;
constexpr std::uint32_t kStrArial = 23500;
const typ_GUID s_lineGraphic("7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E");

} // namespace

typ_String cui_CatalogString(std::uint32_t id, const char* fallback) {
    typ_String text;
    if (!typ_LoadString(text, id))
        text = fallback;
    return text;
}

// At 1000 units per inch 1.2345 inches becomes 1234; the fraction is cut, not rounded.
std::int32_t cui_CatalogPage::Scaled(double inches) const {
    return static_cast<std::int32_t>(std::trunc(inches * m_units));
}

// Creating a site changes the layer as well, so the layer is opened and marked before the site's
// own edit begins. The returned proxy has no broker when the site could not be made. stretch
// applies to both directions at once.
prs_ObjectProxy cui_CatalogPage::AddSite(const prs_ObjectProxy& content, double x, double y,
                                         double width, double height, bool stretch,
                                         std::int16_t horizontal) {
    // Every change goes through an edit of its object, so that saving the document keeps it.
    m_document.BeginEditObject(m_layer);
    const auto site = tpl_CreateSite(m_document, m_layer, content, -1);
    m_document.DirtyObject(m_layer);
    if (!site.GetBroker())
        return site;
    m_document.BeginEditObject(site);
    prs_SetLongByProxy(site, pk_xpos, Scaled(x));
    prs_SetLongByProxy(site, pk_ypos, Scaled(y));
    prs_SetLongByProxy(site, pk_width, Scaled(width));
    prs_SetLongByProxy(site, pk_height, Scaled(height));
    prs_SetBoolByProxy(site, pk_verticalstretching, stretch);
    prs_SetBoolByProxy(site, pk_horizontalstretching, stretch);
    prs_SetShortByProxy(site, pk_verticalalignment, 3);
    prs_SetShortByProxy(site, pk_horizontalalignment, horizontal);
    m_document.DirtyObject(site);
    return site;
}

// Makes the object only; it appears on the page once AddSite has given it a site. Its wrapping box
// is given separately from the site's size, which lets AddHeader make the two differ.
prs_ObjectProxy cui_CatalogPage::MakeText(const typ_String& text, const typ_String& font,
                                          std::int32_t points, bool wrap, double width,
                                          double height, std::int16_t horizontal) {
    const auto object = m_document.CreateObject(guid_TextType);
    if (!object.GetBroker())
        return object;
    m_document.BeginEditObject(object);
    prs_SetLongByProxy(object, pk_horizontalwrappingwidth, Scaled(width));
    prs_SetLongByProxy(object, pk_verticalwrappingheight, Scaled(height));
    prs_SetShortByProxy(object, pk_verticalalignment, 3);
    prs_SetShortByProxy(object, pk_horizontalalignment, horizontal);
    prs_SetStringByProxy(object, pk_text, text);
    prs_SetStringByProxy(object, pk_fontname, font);
    prs_SetLongByProxy(object, pk_pointsize, points);
    prs_SetBoolByProxy(object, pk_wordwrap, wrap);
    m_document.DirtyObject(object);
    return object;
}

bool cui_CatalogPage::AddText(const typ_String& text, const typ_String& font,
                              std::int32_t points, bool wrap, double x, double y, double width,
                              double height, std::int16_t horizontal) {
    const auto object = MakeText(text, font, points, wrap, width, height, horizontal);
    // The test comes first so that no site is made for a missing text object. False means that
    // either half failed.
    return object.GetBroker() &&
           AddSite(object, x, y, width, height, false, horizontal).GetBroker() != nullptr;
}

bool cui_CatalogPage::AddHeader(double x, double y, double width, double height,
                                const typ_String& title, bool wrap) {
    // For a band 1 inch high a title that does not wrap gets 0.66 and the rule 0.17; a wrapping
    // title gets 0.9 and the rule 0.1.
    const double titleHeight = (wrap ? 0.9 : 0.66) * height;
    const double ruleHeight = wrap ? height - titleHeight : (height - titleHeight) * 0.5;
    // A title that does not wrap keeps the whole band as its box; only its site is cut.
    const auto text = MakeText(title, cui_CatalogString(kStrArial, "Arial"), 28, wrap, width,
                               wrap ? titleHeight : height, 1);
    // A title that cannot be made or placed does not fail the header; the result depends on the
    // rule alone.
    if (text.GetBroker())
        AddSite(text, x, y, width, titleHeight, false, 1);
    auto* repository = rep_Repository::Get();
    if (!repository)
        return false;
    const auto line = repository->GetObjectRef(guid_GraphicType, s_lineGraphic);
    if (!line.GetBroker())
        return false;
    // The site receives a copy made in this document, not the repository's own line object.
    // Stretching is on for it, so that the graphic fills the wide, low rule band.
    const auto copy = m_document.CopyObject(line);
    if (!copy.GetBroker())
        return false;
    // The rule's top is the title's height from the page's top, not from the band's.
    return AddSite(copy, x, titleHeight, width, ruleHeight, true, 3).GetBroker() != nullptr;
}

// Does not use AddSite: the site also needs the universe and a rotation, while stretching and
// alignment are left as tpl_CreateSite set them. The content is placed as handed in, without a
// copy.
bool cui_CatalogPage::AddPicture(const prs_ObjectProxy& content, const typ_String& universe,
                                 double x, double y, double width, double height) {
    m_document.BeginEditObject(m_layer);
    const auto site = tpl_CreateSite(m_document, m_layer, content, -1);
    m_document.DirtyObject(m_layer);
    if (!site.GetBroker())
        return false;
    m_document.BeginEditObject(site);
    prs_SetStringByProxy(site, pk_universe, universe);
    prs_SetLongByProxy(site, pk_xpos, Scaled(x));
    prs_SetLongByProxy(site, pk_ypos, Scaled(y));
    prs_SetLongByProxy(site, pk_width, Scaled(width));
    prs_SetLongByProxy(site, pk_height, Scaled(height));
    prs_SetFloatByProxy(site, pk_rotationangle, 0.0F);
    m_document.DirtyObject(site);
    return true;
}

bool cui_CatalogPage::AddFooter(double x, double y, double width, double height, int page) {
    const auto text = typ_Format(cui_CatalogString(kStrPage, "Page %d"), {page});
    return AddText(text, cui_CatalogString(kStrArial, "Arial"), 10, false, x, y, width, height,
                   3);
}
