// Visitors that draw a composed glyph tree: as graphic elements handed to a graphic-object
// visitor, as row underlines on a render target, and as characters inside balloon artwork.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/gel/visitor.h"
#include "core/mat/point.h"
#include "core/rta/proxies.h"
#include "core/typ/rgba.h"
#include "text/gly/visitor.h"

class gel_GraphicElement;
class gly_StyleCookieCutterData;
class mat_Matrix2d;
class rep_GraphicObjectVisitor;
class rta_RenderTarget;

// The unit square drawn scaled as an underline, filled and outlined with colours 17 and 18.
std::unique_ptr<gel_GraphicElement> gly_MakeUnderlineElement();

// Hands every character's outline, with the matrix that places it, to the graphic-object
// visitor, and with underline an underline under every row with ink. Used with Accept on the
// root: it walks the tree itself.
class gly_VisitorRender : public gly_Visitor {
public:
    gly_VisitorRender(rep_GraphicObjectVisitor& visitor, bool underline);
    ~gly_VisitorRender() override;

    void VisitColumn(gly_GlyphColumn& column) override;
    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    void VisitRow(gly_RowGlyph& row) override;
    void VisitData(gly_Data& data) override;

private:
    rep_GraphicObjectVisitor& m_visitor;
    Point2<float> m_position; // of the character being visited
    bool m_underline;
    std::unique_ptr<gel_GraphicElement> m_underlineElement; // only with underline
};

// Draws the underline of every row, at least one unit thick. Used with Traverse on the root.
class gly_VisitorRenderDrawUnderline : public gly_Visitor {
public:
    explicit gly_VisitorRenderDrawUnderline(rta_RenderTarget& target);
    ~gly_VisitorRenderDrawUnderline() override;

    void VisitRow(gly_RowGlyph& row) override;

private:
    rta_rtTransform m_proxy;
    gel_RenderVisitor m_renderer;
    std::unique_ptr<gel_GraphicElement> m_underlineElement;
};

// Draws every character inside the balloon of its cookie-cutter id: the first layer filled with
// colours 4 to 9 in turn from balloon to balloon, the third over it, the character, then the
// second layer. Spaces get no balloon. Used with Traverse on the root.
class gly_VisitorRenderCookieCutter : public gly_Visitor {
public:
    // colors: the colour table the indices refer to, or null for the target's own; not owned.
    gly_VisitorRenderCookieCutter(rta_RenderTarget& target, std::int32_t cookieCutterId,
                                  const std::vector<typ_RGBA>* colors);
    ~gly_VisitorRenderCookieCutter() override;

    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    void VisitData(gly_Data& data) override;
    // Stretches the balloon horizontally to the glyph's cell width.
    void SetStretch(bool stretch) { m_stretch = stretch; }

private:
    void DrawElement(gel_GraphicElement* element, const mat_Matrix2d& matrix, std::int32_t fill,
                     std::int32_t pen);
    void DrawLayer(std::size_t index, const mat_Matrix2d& matrix, std::int32_t fill,
                   std::int32_t pen);

    std::int32_t m_cellHeight = 0;
    Point2<float> m_position;
    bool m_drawArtwork = false;
    rta_rtTransform m_proxy;
    gel_RenderVisitor m_renderer;
    const gly_StyleCookieCutterData* m_data; // the factory's; null for an id without artwork
    bool m_hasColors;
    bool m_stretch = false;
    std::int32_t m_layerColor = 4;
};
