// The one interface text is drawn and measured through, so that layout measures exactly what
// drawing draws: the measuring renderer, the underline decorator, and the adaptor that turns
// character attributes into renderer calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/rta/rendertarget.h"
#include "core/typ/rgba.h"
#include "text/pub/qncontext.h"
#include "text/pub/renderattributes.h"
#include "text/pub/textmetrics.h"

using pub_PointF = Point2<float>;

// An opaque snapshot handed out by SaveState. The virtual destructor allows deletion through this
// base and makes the type polymorphic, which the dynamic_cast in RestoreState needs.
class pub_RenderState {
public:
    virtual ~pub_RenderState() = default;
};

// What SaveState copies whole.
class pub_QNRenderState final : public pub_RenderState {
public:
    // Carries its own packed text and back colours, which paint the glyphs and the box behind
    // them; the two colours below are pen and fill for shapes.
    pub_FontDescription font;
    typ_RGBA textColour;
    typ_RGBA backColour;
    float lineWidth = 1.0f;
    // pub_QNRenderer holds 0 to 4 here, after mapping; the measuring renderer keeps the number as
    // given.
    std::int32_t lineStyle = 0;
};

// Callers pass shapes and runs to this interface and need not know whether it draws, measures or
// decorates. Font, colours, line width and line style are state: they are set first and apply to
// the calls that follow. Coordinates are floats with y growing downwards, and the pen of a text
// run lies on the baseline.
class pub_Renderer {
public:
    virtual ~pub_Renderer() = default;

    virtual void MoveTo(const pub_SiteHandle& site, const pub_PointF& point) = 0;
    virtual void LineTo(const pub_SiteHandle& site, const pub_PointF& point) = 0;
    virtual void BezierTo(const pub_SiteHandle& site, const pub_PointF points[3]) = 0;
    virtual void PolylineTo(const pub_SiteHandle& site, const pub_PointF* points,
                            std::size_t count) = 0;
    virtual void PolyBezierTo(const pub_SiteHandle& site, const pub_PointF* points,
                              std::size_t count) = 0;
    virtual void Polygon(const pub_SiteHandle& site, const std::vector<pub_PointF>& polygon) = 0;
    virtual void Rectangle(const pub_SiteHandle& site, const pub_PointF& first,
                           const pub_PointF& second) = 0;
    virtual void PolyDraw(const pub_SiteHandle& site, const pub_PointF* points,
                          const std::uint8_t* types, std::size_t count) = 0;
    // The pen after the text; (0, 0) when nothing was drawn.
    virtual pub_PointF DrawText(const pub_SiteHandle& site, const pub_PointF& pen,
                                const std::u16string& text) = 0;
    virtual void SetFont(const pub_FontDescription& font) = 0;
    virtual void SetTextColour(const typ_RGBA& colour) = 0;
    virtual void SetBackColour(const typ_RGBA& colour) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void SetLineStyle(std::int32_t style) = 0;
    virtual bool IsVisible(const doc_RectF& rect) = 0;
    virtual std::shared_ptr<pub_RenderState> SaveState() = 0;
    // Takes what SaveState returned. pub_QNRenderer and pub_QNRenderMetrics share one state type,
    // so each accepts a state saved by the other; both ignore null or a state of another type.
    virtual void RestoreState(const std::shared_ptr<pub_RenderState>& state) = 0;
};

// What the measuring renderer records per character. moved starts as the origin; layout moves it
// when it places the run.
struct pub_CharRecord {
    pub_PointF origin;
    float advance = 0.0f;
    // Ascent and descent are distances up and down from the baseline, the same for each character
    // of a run.
    float ascent = 0.0f;
    float descent = 0.0f;
    float slant = 0.0f; // radians, 0 upright
    pub_PointF moved;
};

// A renderer whose output is numbers: after the drawing calls the caller reads bounds and records.
// Results add up over successive calls, so Reset must come before an unrelated measurement.
class pub_RenderMetrics : public pub_Renderer {
public:
    virtual void Reset() = 0;
    // All zeros when nothing was measured.
    virtual doc_RectF GetBounds() const = 0;
    // Returned by value, so the caller's records survive a later Reset, and moving them does not
    // alter the renderer's own.
    virtual std::vector<pub_CharRecord> GetCharRecords() const = 0;
};

// The bounding rectangle of what was measured; empty while right < left.
class pub_RenderMetricsImp : public pub_RenderMetrics {
public:
    void Reset() override;
    doc_RectF GetBounds() const override;

protected:
    void Extend(const pub_PointF& point);

    // Zero width is not empty: a single point makes left and right equal and already counts as
    // measured.
    doc_RectF m_bounds{0.0f, 0.0f, -1.0f, -1.0f};
};

// The text as both renderers draw and measure it: a final line feed, carriage return or tab and
// every vertical tab become spaces.
std::u16string pub_PrepareRenderText(const std::u16string& text);

// Draws text as filled outline paths on a render target, so that it scales, rotates and prints
// like any other drawing.
class pub_QNRenderer final : public pub_Renderer {
public:
    // A run is cut into paths of at most this many units of advance.
    static constexpr std::int32_t kMaxChunkAdvance = 32767;

    // The target is kept by reference and must outlive the renderer. The context only supplies the
    // units per inch for the measuring context and is not kept.
    pub_QNRenderer(rta_RenderTarget& target, IQNContext& context, const pub_SiteHandle& site);

    // Shape calls pass straight to the target, which uses the pen and fill set earlier; the site
    // argument is ignored.
    void MoveTo(const pub_SiteHandle&, const pub_PointF& point) override { m_target.MoveTo(point); }
    void LineTo(const pub_SiteHandle&, const pub_PointF& point) override { m_target.LineTo(point); }
    void BezierTo(const pub_SiteHandle&, const pub_PointF points[3]) override {
        m_target.BezierTo(points[0], points[1], points[2]);
    }
    void PolylineTo(const pub_SiteHandle&, const pub_PointF* points, std::size_t count) override {
        m_target.PolylineTo({points, count});
    }
    void PolyBezierTo(const pub_SiteHandle&, const pub_PointF* points, std::size_t count) override {
        m_target.PolyBezierTo({points, count});
    }
    void Polygon(const pub_SiteHandle&, const std::vector<pub_PointF>& polygon) override {
        m_target.Polygon(polygon);
    }
    void Rectangle(const pub_SiteHandle&, const pub_PointF& first,
                   const pub_PointF& second) override {
        // The first point is taken as left and top and the second as right and bottom, with no
        // sorting here.
        m_target.Rectangle({first.x, first.y, second.x, second.y});
    }
    void PolyDraw(const pub_SiteHandle&, const pub_PointF* points, const std::uint8_t* types,
                  std::size_t count) override {
        m_target.PolyDraw({points, count}, {types, count});
    }
    pub_PointF DrawText(const pub_SiteHandle& site, const pub_PointF& pen,
                        const std::u16string& text) override;
    void SetFont(const pub_FontDescription& font) override;
    void SetTextColour(const typ_RGBA& colour) override;
    void SetBackColour(const typ_RGBA& colour) override;
    void SetLineWidth(float width) override;
    void SetLineStyle(std::int32_t style) override;
    bool IsVisible(const doc_RectF& rect) override { return m_target.IsRectVisible(rect); }
    std::shared_ptr<pub_RenderState> SaveState() override;
    void RestoreState(const std::shared_ptr<pub_RenderState>& state) override;

private:
    // False when a chunk's outline could not be made; later chunks are then not drawn.
    bool DrawRun(const pub_PointF& pen, const doc_RectF& box, const pub_Measurement& measured);

    rta_RenderTarget& m_target;
    pub_SiteHandle m_site;
    // Keeps what the setters sent to the target, so that SaveState can copy it and DrawRun can put
    // the shape colours back after painting text.
    pub_QNRenderState m_state;
    // Holds the selected font. Advances are measured with it and glyph outlines are taken from it,
    // which keeps the two in step.
    std::unique_ptr<pub_MeasuringDC> m_dc;
};

// Performs the drawing renderer's steps without drawing and records bounds and characters.
class pub_QNRenderMetrics final : public pub_RenderMetricsImp {
public:
    // Needs no render target, so text can be measured before there is anything to draw on. Use the
    // same units per inch as the drawing renderer: they set the scale of the fonts and so the
    // widths.
    pub_QNRenderMetrics(IQNContext& context, const pub_SiteHandle& site);

    // Shape calls only widen the bounds by their points. Line width is not added, and the control
    // points of curves count too, so the bounds enclose a curve but can be larger than it.
    void MoveTo(const pub_SiteHandle& site, const pub_PointF& point) override;
    void LineTo(const pub_SiteHandle& site, const pub_PointF& point) override;
    void BezierTo(const pub_SiteHandle& site, const pub_PointF points[3]) override;
    void PolylineTo(const pub_SiteHandle& site, const pub_PointF* points,
                    std::size_t count) override;
    void PolyBezierTo(const pub_SiteHandle& site, const pub_PointF* points,
                      std::size_t count) override;
    void Polygon(const pub_SiteHandle& site, const std::vector<pub_PointF>& polygon) override;
    void Rectangle(const pub_SiteHandle& site, const pub_PointF& first,
                   const pub_PointF& second) override;
    void PolyDraw(const pub_SiteHandle& site, const pub_PointF* points, const std::uint8_t* types,
                  std::size_t count) override;
    pub_PointF DrawText(const pub_SiteHandle& site, const pub_PointF& pen,
                        const std::u16string& text) override;
    void SetFont(const pub_FontDescription& font) override;
    // Colours, line width and line style are only stored; they do not affect bounds or records.
    void SetTextColour(const typ_RGBA& colour) override { m_state.textColour = colour; }
    void SetBackColour(const typ_RGBA& colour) override { m_state.backColour = colour; }
    void SetLineWidth(float width) override { m_state.lineWidth = width; }
    void SetLineStyle(std::int32_t style) override { m_state.lineStyle = style; }
    // Everything counts as visible, so a caller that skips invisible items still measures them
    // all.
    bool IsVisible(const doc_RectF&) override { return true; }
    std::shared_ptr<pub_RenderState> SaveState() override;
    void RestoreState(const std::shared_ptr<pub_RenderState>& state) override;

    // Clears the records along with the bounds, so that both describe the same text; font and
    // other state stay set.
    void Reset() override;
    std::vector<pub_CharRecord> GetCharRecords() const override { return m_records; }

private:
    // A count of 0 leaves the bounds untouched and reads nothing, so an empty polygon may pass a
    // null pointer.
    void ExtendAll(const pub_PointF* points, std::size_t count);

    pub_SiteHandle m_site;
    pub_QNRenderState m_state;
    std::unique_ptr<pub_MeasuringDC> m_dc;
    std::vector<pub_CharRecord> m_records;
};

// Draws an underline under the text the inner renderer draws; every other call is forwarded.
class pub_UnderlineDecoratorRenderer final : public pub_Renderer {
public:
    // Only a reference is kept, so the inner renderer must outlive the decorator.
    explicit pub_UnderlineDecoratorRenderer(pub_Renderer& inner) : m_inner(inner) {}

    void MoveTo(const pub_SiteHandle& site, const pub_PointF& point) override {
        m_inner.MoveTo(site, point);
    }
    void LineTo(const pub_SiteHandle& site, const pub_PointF& point) override {
        m_inner.LineTo(site, point);
    }
    void BezierTo(const pub_SiteHandle& site, const pub_PointF points[3]) override {
        m_inner.BezierTo(site, points);
    }
    void PolylineTo(const pub_SiteHandle& site, const pub_PointF* points,
                    std::size_t count) override {
        m_inner.PolylineTo(site, points, count);
    }
    void PolyBezierTo(const pub_SiteHandle& site, const pub_PointF* points,
                      std::size_t count) override {
        m_inner.PolyBezierTo(site, points, count);
    }
    void Polygon(const pub_SiteHandle& site, const std::vector<pub_PointF>& polygon) override {
        m_inner.Polygon(site, polygon);
    }
    void Rectangle(const pub_SiteHandle& site, const pub_PointF& first,
                   const pub_PointF& second) override {
        m_inner.Rectangle(site, first, second);
    }
    void PolyDraw(const pub_SiteHandle& site, const pub_PointF* points, const std::uint8_t* types,
                  std::size_t count) override {
        m_inner.PolyDraw(site, points, types, count);
    }
    pub_PointF DrawText(const pub_SiteHandle& site, const pub_PointF& pen,
                        const std::u16string& text) override;
    // The font and both colours are remembered as well as forwarded: DrawText needs the font for
    // the underline's metrics and colour, and the two colours to set the inner renderer back after
    // painting the line.
    void SetFont(const pub_FontDescription& font) override;
    void SetTextColour(const typ_RGBA& colour) override;
    void SetBackColour(const typ_RGBA& colour) override;
    void SetLineWidth(float width) override { m_inner.SetLineWidth(width); }
    void SetLineStyle(std::int32_t style) override { m_inner.SetLineStyle(style); }
    bool IsVisible(const doc_RectF& rect) override { return m_inner.IsVisible(rect); }
    std::shared_ptr<pub_RenderState> SaveState() override { return m_inner.SaveState(); }
    void RestoreState(const std::shared_ptr<pub_RenderState>& state) override {
        m_inner.RestoreState(state);
    }

private:
    pub_Renderer& m_inner;
    std::int32_t m_unitsPerInch = pub_kDefaultUnitsPerInch;
    pub_FontDescription m_font;
    typ_RGBA m_textColour;
    typ_RGBA m_backColour;
};

// The character attributes of one render item's stretch, sent to the renderer only when one of
// them changed.
class pub_RenderAttributesAdaptor final : public pub_RenderAttributes {
public:
    // The decorator wraps the same inner renderer, so calls through either reach one object, which
    // must outlive the adaptor.
    explicit pub_RenderAttributesAdaptor(pub_Renderer& inner)
        : m_inner(inner), m_decorator(inner) {}

    // Flushes changed values into the decorator; the decorator when underline is set, else the
    // inner renderer.
    pub_Renderer& GetRenderer();

    // Does the same comparison and marking as Set, but also reports the change to the caller.
    bool SetFontName(const std::u16string& name) override;
    // Setters reach the renderer no sooner than the next GetRenderer, so call it again after
    // changing attributes instead of keeping the earlier reference. Turning underline on or off
    // also changes which renderer it returns.
    void SetSize(std::int32_t points) override { Set(m_size, points); }
    void SetForeColour(const typ_RGBA& colour) override { Set(m_foreColour, colour); }
    void SetBackColour(const typ_RGBA& colour) override { Set(m_backColour, colour); }
    void SetTextColour(const typ_RGBA& colour) override { Set(m_textColour, colour); }
    void SetFrameBackground(const typ_RGBA& colour) override { Set(m_frameBackground, colour); }
    void SetLineWidth(float width) override { Set(m_lineWidth, width); }
    void SetLineStyle(std::int32_t style) override { Set(m_lineStyle, style); }
    void SetBold(bool bold) override { Set(m_bold, bold); }
    void SetItalic(bool italic) override { Set(m_italic, italic); }
    void SetUnderline(bool underline) override { Set(m_underline, underline); }
    void SetKerning(bool kerning) override { Set(m_kerning, kerning); }
    void SetSpacing(std::int32_t spacing) override { Set(m_spacing, spacing); }
    // Colours are inverted only while values are flushed; the fore and back colours held here, and
    // their getters, keep the unselected values.
    void SetSelected(bool selected) override { Set(m_selected, selected); }

    std::u16string GetFontName() const override { return m_fontName; }
    std::int32_t GetSize() const override { return m_size; }
    typ_RGBA GetForeColour() const override { return m_foreColour; }
    typ_RGBA GetBackColour() const override { return m_backColour; }
    typ_RGBA GetTextColour() const override { return m_textColour; }
    typ_RGBA GetFrameBackground() const override { return m_frameBackground; }
    float GetLineWidth() const override { return m_lineWidth; }
    bool GetBold() const override { return m_bold; }
    bool GetItalic() const override { return m_italic; }
    bool GetUnderline() const override { return m_underline; }
    bool GetKerning() const override { return m_kerning; }
    std::int32_t GetSpacing() const override { return m_spacing; }
    bool GetSelected() const override { return m_selected; }

private:
    // An equal value leaves m_dirty alone, which saves building the font again when a run repeats
    // the last attributes. Changing a value and changing it back still leaves the flag up: size 10
    // to 12 to 10 causes one flush. T needs only == and assignment.
    template <class T>
    void Set(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            m_dirty = true;
        }
    }

    pub_Renderer& m_inner;
    pub_UnderlineDecoratorRenderer m_decorator;
    // Starts true, so the first GetRenderer sends the values even when no setter was called. It
    // follows this object's fields only; a change made directly on the inner renderer does not
    // raise it.
    bool m_dirty = true;
    std::u16string m_fontName;
    std::int32_t m_size = 0;
    // Fore and back colour go into the font description and paint the glyphs and their box; the
    // next two become pen and fill for shapes.
    typ_RGBA m_foreColour;
    typ_RGBA m_backColour;
    typ_RGBA m_textColour;
    typ_RGBA m_frameBackground;
    float m_lineWidth = 1.0f;
    std::int32_t m_lineStyle = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_kerning = false;
    std::int32_t m_spacing = 0;
    bool m_selected = false;
};
