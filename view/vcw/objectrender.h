// Object rendering: the visitor the page walk hands each object to, and the renderer that draws
// documents, pages, layers, groups, sites with their colours, envelopes and text effects, raster
// sites, graphics, text graphics and text frames on a render target.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "view/vcw/elementrender.h"
#include "view/vcw/renderperformer.h"
#include "view/vcw/renderstate.h"

#include "document/mre/colortable.h"

#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "core/rta/proxies.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "platform/gfx/region.h"

class eff_ColorEffect;
class eff_ColorEffectBroker;
class eff_EffectBroker;
class eff_ShapeEffect;
class eff_ShapeEffectBroker;
class eff_TextEffect;
class eff_TextEffectBroker;
class prs_PersistentObject;
class rep_GraphicObject;
class rta_RenderTarget;
class vcw_prsObjectAdaptor;

// How a renderer is used; modes 0 and 1 draw alike.
enum class vcw_RenderMode : int {
    Canvas = 0, // print of a canvas
    Page = 1,   // print of a page through an off-screen view
    Screen = 2, // the editing view and other on-screen contexts
    HitTest = 3,
    Export = 4,
};

// The abstract object visitor. A renderer is made for one drawing pass and bound to at most one
// performer at a time.
class vcw_ObjectRender {
public:
    virtual ~vcw_ObjectRender() = default;

    virtual const vcw_TransformBuilder& GetTransformBuilder() const = 0;
    virtual int VisitDocument(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitPage(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitLayer(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitGroup(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitSite(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitRasterSite(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int DrawGraphic(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int DrawText(vcw_prsObjectAdaptor& adaptor) = 0;
    virtual int VisitTextFrame(vcw_prsObjectAdaptor& adaptor) = 0;

    // The visit of the kind.
    int Visit(vcw_ObjectKind kind, vcw_prsObjectAdaptor& adaptor);

    void SetMode(vcw_RenderMode mode) { m_mode = static_cast<int>(mode); }
    vcw_RenderMode GetMode() const { return static_cast<vcw_RenderMode>(m_mode); }
    vcw_RenderState& GetRenderState() { return m_state; }
    const vcw_RenderState& GetRenderState() const { return m_state; }
    // The performer that walks children for the renderer; null while unbound.
    void SetPerformer(vcw_RenderPerformer* performer) { m_performer = performer; }
    vcw_RenderPerformer* GetPerformer() const { return m_performer; }
    // Stops RenderChildren from walking further children.
    void Stop() { m_stop = true; }
    bool IsStopped() const { return m_stop; }

    // Walks every child of the object through the performer, in child order, while not stopped.
    void RenderChildren(vcw_prsObjectAdaptor& adaptor);

protected:
    bool IsPrinting() const { return m_mode == 0 || m_mode == 1; }

    int m_mode = 2; // a vcw_RenderMode; an int so the builder can follow it
    vcw_RenderState m_state;
    vcw_RenderPerformer* m_performer = nullptr; // not owned; set while a performer drives this
    bool m_stop = false;
};

// Draws on a device target through proxies that place, warp and segment what the effects and the
// element renderer draw. The device target outlives the renderer.
class vcw_GraphicObjectRender : public vcw_ObjectRender {
public:
    // The view matrix maps page units onto the target's device; the resolution is the device's
    // dots per inch. Looks up the effect brokers and the colour tables once.
    vcw_GraphicObjectRender(rta_RenderTarget& target, const mat_Matrix2d& viewMatrix,
                            std::int16_t resolution);
    ~vcw_GraphicObjectRender() override;
    vcw_GraphicObjectRender(const vcw_GraphicObjectRender&) = delete;
    vcw_GraphicObjectRender& operator=(const vcw_GraphicObjectRender&) = delete;

    const vcw_TransformBuilder& GetTransformBuilder() const override { return m_builder; }
    int VisitDocument(vcw_prsObjectAdaptor& adaptor) override;
    int VisitPage(vcw_prsObjectAdaptor& adaptor) override;
    int VisitLayer(vcw_prsObjectAdaptor& adaptor) override;
    int VisitGroup(vcw_prsObjectAdaptor& adaptor) override;
    int VisitSite(vcw_prsObjectAdaptor& adaptor) override;
    int VisitRasterSite(vcw_prsObjectAdaptor& adaptor) override;
    int DrawGraphic(vcw_prsObjectAdaptor& adaptor) override;
    int DrawText(vcw_prsObjectAdaptor& adaptor) override;
    int VisitTextFrame(vcw_prsObjectAdaptor& adaptor) override;
    // The empty-text placeholder: a blue unit square, in the editing view only.
    virtual void DrawPlaceholder();

    // The device rectangle that needs repainting, or none for everything.
    void SetRepaintRect(const std::optional<doc_RectF>& rect) { m_repaint = rect; }
    // Sites that meet the repaint rectangle are clipped to the second region, others to the
    // first. Copies are kept; none leaves the device's clip alone.
    void SetFirstClip(const std::optional<gfx_Region>& region) { m_first = region; }
    void SetSecondClip(const std::optional<gfx_Region>& region) { m_second = region; }
    // The view's mirror flag, set on the render state while the document is drawn.
    void SetMirrorImage(bool mirror) { m_mirror = mirror; }

private:
    enum class Clip { Device, First, Second };

    // The site's render state and its clearing.
    void BuildSiteState(vcw_prsObjectAdaptor& adaptor);
    void ClearSiteState();
    // The site's colour table, through its colour effect; colour is its "coloreffectid".
    void BuildColorList(vcw_prsObjectAdaptor& adaptor, const typ_GUID& colour);
    void TakeRasterValues(const vcw_prsObjectAdaptor& adaptor);
    // The id's text, written into a buffer kept for its capacity; valid until the next call.
    std::string_view GuidText(const typ_GUID& id);

    // A product kept by a broker or table, found by its id and remembered: a page's sites mostly
    // share their effects and palette, and finding one by its text costs more than most of a
    // small site's drawing. One not found is looked for again next time.
    template <class T>
    struct KeptById {
        typ_GUID id;
        T* product = nullptr;

        template <class Find>
        T* Get(const typ_GUID& wanted, Find find) {
            if (!product || id != wanted) {
                product = find();
                id = wanted;
            }
            return product;
        }
    };
    // The broker's kept effect of that id as an Effect, remembered in kept; null when the broker
    // is missing, makes none or makes another kind.
    template <class Effect>
    Effect* KeptEffect(eff_EffectBroker* broker, KeptById<Effect>& kept, const typ_GUID& id);
    // The content state of a graphic or text graphic.
    void BuildContentState(vcw_prsObjectAdaptor& adaptor);
    void ClearContentState();

    // Graphic types 4 to 6 are drawn as text through their text mock-up, the text object the
    // graphic keeps of itself; null when it keeps none.
    static bool IsMockUpType(const vcw_prsObjectAdaptor& adaptor);
    rep_GraphicObject* MockUpOf(rep_GraphicObject* graphic) const;
    // The head, middle and tail targets a text effect draws through, fitted into the frame when
    // fitAlways (or when the effect paints beyond the content and the site keeps it in frame).
    void DrawWithEffect(rep_GraphicObject& content, bool fitAlways, bool textMargin);
    void BuildEffectChain();
    void UnlinkEffectChain();

    // The device target set up with the site's colours and raster settings, behind the
    // composite (and the segmentor while a warp is active).
    rta_RenderTarget& GetPlainTarget(bool withContent = false);
    void PrepareDevice(rta_RenderTarget& device);
    float SegmentLength(const doc_RectF& reference) const;

    // Whether the rectangle, placed by the current transform, is visible on the target.
    bool IsVisible(const doc_RectF& rect, rta_RenderTarget& target) const;
    std::optional<doc_RectF> PageCover(vcw_prsObjectAdaptor& document,
                                       const doc_RectF& sheet) const;
    static void DrawSheetAround(rta_RenderTarget& target, const doc_RectF& sheet,
                                const doc_RectF& hole, const typ_RGBA& pen);
    void SelectClip(Clip clip);
    bool MeetsRepaintRect();

    rta_RenderTarget& m_device; // not owned; outlives the renderer
    std::int16_t m_resolution;
    vcw_RenderTransformBuilder m_builder;
    mat_TransformComposite m_composite;
    rta_rtTransform m_compositeProxy;
    rta_rtSegmentor m_segmentor;
    rta_rtTransform m_headProxy;
    rta_rtTransform m_placementProxy;
    rta_rtTransform m_fitProxy;
    mat_Matrix2d m_fitMatrix;
    mat_Matrix2d m_placementMatrix;     // the current transform when a site has no placement
    rta_RenderTarget* m_head = nullptr; // the first target of a text effect's chain while it draws
    eff_ShapeEffectBroker* m_shapes = nullptr; // owned by the add-in registry
    eff_ColorEffectBroker* m_colors = nullptr;
    eff_TextEffectBroker* m_texts = nullptr;
    mre_ColorTable* m_colorTables = nullptr;   // owned by the resource factory
    KeptById<eff_ShapeEffect> m_shapeEffect;   // owned by m_shapes
    KeptById<eff_TextEffect> m_textEffect;     // owned by m_texts
    KeptById<eff_ColorEffect> m_colourEffect;  // owned by m_colors
    KeptById<const mre_ColorVector> m_palette; // owned by m_colorTables
    std::optional<doc_RectF> m_repaint;
    std::optional<gfx_Region> m_first;
    std::optional<gfx_Region> m_second;
    Clip m_clip = Clip::Device;
    bool m_mirror = false;
    vcw_ElementRender m_elementRender;
    std::vector<std::uint32_t> m_packedColours; // BuildColorList's buffer, kept for its capacity
    typ_String m_guidText;                      // GuidText's buffer
};

// The device pixels that a renderer in the editing view paints over whole and opaquely before
// anything else when it draws root through the view matrix: a document's white sheet, less one
// pixel along each edge. None when root is not a document or the matrix turns or skews it.
std::optional<gfx_Rect> vcw_SheetPixels(prs_PersistentObject& root, const mat_Matrix2d& viewMatrix);
