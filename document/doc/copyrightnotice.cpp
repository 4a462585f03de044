/*
 * Switches the reserved notice layers on before output and off afterwards, and fits their frames
 * to the printable page area. Setup works in passes: it collects the page entries, marks the
 * sheets holding an object that needs the notice, may settle one rectangle for faces to share, and
 * then applies the marks page by page. ApplyPageRule sets the layer flags through ApplyLayerRule
 * and hands the sites to PlaceFrame, which writes the geometry. Teardown needs only the flag step.
 * The output kind picks the flag, so a teardown must use its setup's kind.
 */
#include "document/doc/copyrightnotice.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Traversals that list the faces of a sheet one after another.
const typ_GUID s_canvasByCanvas("59485748-dc0d-11d2-a555-4a4553555301");
const typ_GUID s_travelOrder("59485748-dc0d-11d2-a555-4a4553555302");

constexpr std::int32_t kFrameInset = 200;

std::int32_t LongOf(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

bool BoolOf(const prs_ObjectProxy& object, std::string_view name) {
    bool value = false;
    prs_GetBoolByProxy(object, name, value);
    return value;
}

bool IsCanvas(const prs_ObjectProxy& entry) {
    const auto object = prs_Resolve(entry);
    return object && object->GetTypeID() == guid_DocumentType;
}

// A canvas in the page list stands for its first child.
prs_ObjectProxy PageOf(const prs_ObjectProxy& entry) {
    return IsCanvas(entry) ? doc_GetFirstChild(entry) : entry;
}

prs_ObjectProxy CanvasOf(const prs_ObjectProxy& entry) {
    return IsCanvas(entry) ? entry : doc_GetFirstParent(entry);
}

} // namespace

doc_cmdSetupCopyrightForOutput::doc_cmdSetupCopyrightForOutput(
    typ_String name, doc_DocDocument& document, doc_CursorManager& cursor, bool setup,
    doc_OutputKind kind, const doc_RectI* printable, const Point2<std::int32_t>* paper)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_document(document),
      m_cursor(cursor), m_setup(setup), m_kind(kind) {
    if (printable)
        m_printable = {static_cast<float>(printable->left), static_cast<float>(printable->top),
                       static_cast<float>(printable->right), static_cast<float>(printable->bottom)};
    if (paper) {
        m_paperWidth = static_cast<float>(paper->x);
        m_paperHeight = static_cast<float>(paper->y);
    }
}

doc_cmdSetupCopyrightForOutput::doc_cmdSetupCopyrightForOutput(
    typ_String name, doc_DocDocument& document, std::unique_ptr<doc_CursorManager> cursor,
    bool setup, doc_OutputKind kind, const doc_RectI* printable, const Point2<std::int32_t>* paper)
    : doc_cmdSetupCopyrightForOutput(std::move(name), document, *cursor, setup, kind, printable,
                                     paper) {
    // Taken over after the delegated constructor has bound m_cursor to the same object; moving a
    // unique_ptr changes the owner and not the address, so the reference stays valid.
    m_ownedCursor = std::move(cursor);
}

doc_cmdSetupCopyrightForOutput::~doc_cmdSetupCopyrightForOutput() = default;

void doc_cmdSetupCopyrightForOutput::Do() {
    if (m_setup)
        Setup();
    else
        Teardown();
}

const typ_String& doc_cmdSetupCopyrightForOutput::FlagKey() const {
    return m_kind == doc_OutputKind::Print ? pk_printable : pk_visible;
}

// Inverts whatever is stored, so callers first check that the value differs from the one they
// want.
void doc_cmdSetupCopyrightForOutput::Toggle(const prs_ObjectProxy& layer, const typ_String& key) {
    const bool value = BoolOf(layer, key);
    m_document.BeginEditObject(layer);
    prs_SetBoolByProxy(layer, key, !value);
    m_document.DirtyObject(layer);
}

// Ends with the output flag equal to needed and, for an export, pk_locked equal to its opposite:
// needed true toggles a locked layer to unlocked, needed false an unlocked one to locked.
void doc_cmdSetupCopyrightForOutput::ApplyLayerRule(const prs_ObjectProxy& layer, bool needed) {
    if (!doc_HasReservedSubtype(layer))
        return;
    if (BoolOf(layer, FlagKey()) != needed)
        Toggle(layer, FlagKey());
    // An export leaves a shown notice layer unlocked and a hidden one locked.
    if (m_kind == doc_OutputKind::Export && BoolOf(layer, pk_locked) == needed)
        Toggle(layer, pk_locked);
}

void doc_cmdSetupCopyrightForOutput::Teardown() {
    for (auto pages = m_cursor.GetPageIterator(); !pages.IsDone(); pages.Next())
        for (const auto& layer : prs_GetChildHandles(PageOf(pages.GetCurrent())))
            ApplyLayerRule(layer, false);
}

bool doc_cmdSetupCopyrightForOutput::ObjectNeedsNotice(const prs_ObjectProxy& object,
                                                       const doc_RectF& pageRect) {
    const auto resolved = prs_Resolve(object);
    if (!resolved)
        return false;
    if (resolved->GetTypeID() == guid_PlacementType) {
        return std::ranges::any_of(prs_GetChildHandles(object), [&](const prs_ObjectProxy& child) {
            return ObjectNeedsNotice(child, pageRect);
        });
    }
    typ_String universe;
    // The null GUID is the one value that exempts an object. An object without the property goes
    // on to the geometry test like one with a different GUID.
    if (xtp_GetStringProperty(object, pk_universe, universe) && universe == guid_Null.GetString())
        return false;
    const doc_RectF box = doc_GetObjectBounds(object);
    float angle = 0.0f;
    prs_GetFloatByProxy(object, pk_rotationangle, angle);
    // An upright box needs just the rectangle test. With any other angle the box is turned about
    // its own centre, so bounds of 0 to 400 by 0 to 200 pivot at (200, 100), and the turned
    // outline decides, since the upright box could touch the page where the turned one does not.
    if (angle == 0.0f)
        return box.Intersects(pageRect);
    xtp_PolygonRgn outline(box);
    mat_Matrix2d rotation;
    rotation.SetIdentity();
    rotation.SetRotationAbout(angle, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    outline.Transform(rotation);
    return outline.Intersects(xtp_PolygonRgn(pageRect));
}

bool doc_cmdSetupCopyrightForOutput::PageNeedsNotice(const prs_ObjectProxy& page) {
    // The rectangle starts at the origin and not at pk_xpos, so object bounds are compared in the
    // page's own coordinates.
    const doc_RectF pageRect{0.0f, 0.0f, static_cast<float>(LongOf(page, pk_width)),
                             static_cast<float>(LongOf(page, pk_height))};
    for (const auto& layer : prs_GetChildHandles(page)) {
        // Reserved layers are passed over so that the notice's own frames cannot call for the
        // notice, and so are layers this output leaves out.
        if (doc_HasReservedSubtype(layer) || !BoolOf(layer, FlagKey()))
            continue;
        for (const auto& object : prs_GetChildHandles(layer))
            if (ObjectNeedsNotice(object, pageRect))
                return true;
    }
    return false;
}

void doc_cmdSetupCopyrightForOutput::Setup() {
    std::int16_t sides = 1;
    const std::int32_t perSheet = std::max<std::int32_t>(m_cursor.GetPrintLayout(sides), 1);
    std::vector<prs_ObjectProxy> entries;
    for (auto pages = m_cursor.GetPageIterator(); !pages.IsDone(); pages.Next())
        entries.push_back(pages.GetCurrent());

    // Rounds up so that a last, partly filled sheet gets a mark too: 5 entries at 2 per sheet give
    // (5 + 2 - 1) / 2 = 3 marks, with entries 0 and 1 on sheet 0, 2 and 3 on sheet 1, and 4 on
    // sheet 2.
    std::vector<bool> marked((entries.size() + static_cast<std::size_t>(perSheet) - 1) /
                                 static_cast<std::size_t>(perSheet),
                             false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t sheet = i / static_cast<std::size_t>(perSheet);
        if (!marked[sheet] && PageNeedsNotice(PageOf(entries[i])))
            marked[sheet] = true;
    }

    // Faces listed sheet by sheet share the frame of the last face that yields one.
    std::optional<doc_RectF> shared;
    const auto settings = m_cursor.GetSettingsObject();
    std::int16_t perCanvas = 0;
    typ_String traversal;
    prs_GetShortByProxy(settings, pk_numpercanvas, perCanvas);
    xtp_GetStringProperty(settings, pk_doctraversal, traversal);
    if (perCanvas >= 2 && (typ_EqualsGUIDText(traversal, s_canvasByCanvas) ||
                           typ_EqualsGUIDText(traversal, s_travelOrder))) {
        // With 4 entries this tries 3, 2 and 1, and with one or none it does not start. Entry 0 is
        // never the source of the shared frame.
        for (std::size_t i = entries.size(); i-- > 1;) {
            const auto object = prs_Resolve(entries[i]);
            if (!object || object->GetTypeID() != guid_PageType)
                continue;
            // Passing true shows the notice on this page whatever its sheet's mark says; the
            // closing loop visits the page again and sets the flags by the mark. Without a shared
            // rectangle PlaceFrame works one out from this page.
            const auto frame = ApplyPageRule(entries[i], true, std::nullopt);
            if (frame && !(*frame == doc_RectF{})) {
                shared = frame;
                break;
            }
        }
    }

    for (std::size_t i = 0; i < entries.size(); ++i)
        ApplyPageRule(entries[i], marked[i / static_cast<std::size_t>(perSheet)], shared);
}

// With several sites the last rectangle is returned. The answer is empty when nothing was placed,
// which makes the search in Setup go on to an earlier page.
std::optional<doc_RectF>
doc_cmdSetupCopyrightForOutput::ApplyPageRule(const prs_ObjectProxy& entry, bool needed,
                                              const std::optional<doc_RectF>& shared) {
    const auto page = PageOf(entry);
    const auto canvas = CanvasOf(entry);
    std::optional<doc_RectF> placed;
    for (const auto& layer : prs_GetChildHandles(page)) {
        if (!doc_HasReservedSubtype(layer))
            continue;
        ApplyLayerRule(layer, needed);
        if (!needed || !doc_IsReservedSubtype200(layer))
            continue;
        for (const auto& site : prs_GetChildHandles(layer))
            placed = PlaceFrame(canvas, page, site, shared);
    }
    return placed;
}

doc_RectF doc_cmdSetupCopyrightForOutput::PlaceFrame(const prs_ObjectProxy& canvas,
                                                     const prs_ObjectProxy& page,
                                                     const prs_ObjectProxy& site,
                                                     const std::optional<doc_RectF>& shared) {
    m_document.BeginEditObject(site);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    if (shared) {
        // The shared rectangle comes from an earlier PlaceFrame call, so it is already relative to
        // the page and inset; doing either again would shift and shrink it.
        x = static_cast<std::int32_t>(shared->left);
        y = static_cast<std::int32_t>(shared->top);
        w = static_cast<std::int32_t>(shared->right - shared->left);
        h = static_cast<std::int32_t>(shared->bottom - shared->top);
    } else {
        const std::int32_t canvasL = LongOf(canvas, pk_leftmargin);
        const std::int32_t canvasT = LongOf(canvas, pk_topmargin);
        const std::int32_t canvasR = LongOf(canvas, pk_rightmargin);
        const std::int32_t canvasB = LongOf(canvas, pk_bottommargin);
        std::int32_t left = canvasL, top = canvasT, right = canvasR, bottom = canvasB;
        if (m_printable.right - m_printable.left != 0.0f) {
            // Each margin is at least the one before it.
            const float l = m_printable.left;
            // With left 300, top 200, a paper width of 12240 and a printable right edge of 12000,
            // the top margin becomes 300 and the right one max(300, 240) = 300.
            const float t = std::max(l, m_printable.top);
            const float r = std::max(t, m_paperWidth - m_printable.right);
            const float b = std::max(r, m_paperHeight - m_printable.bottom);
            left = static_cast<std::int32_t>(l);
            top = static_cast<std::int32_t>(t);
            right = static_cast<std::int32_t>(r);
            bottom = static_cast<std::int32_t>(b);
        }
        left = std::max(left, canvasL);
        top = std::max(top, canvasT);
        right = std::max(right, canvasR);
        bottom = std::max(bottom, canvasB);

        const std::int32_t pageX = LongOf(page, pk_xpos);
        const std::int32_t pageY = LongOf(page, pk_ypos);
        const std::int32_t pageW = LongOf(page, pk_width);
        const std::int32_t pageH = LongOf(page, pk_height);
        // Clips the page to the area inside the margins, in canvas coordinates. On a canvas 12240
        // wide with margins of 300, a page at 6120 that is 6120 wide gives partL 6120 and partR
        // min(11940, 12240) = 11940, so x is 0 and w is 5820.
        const std::int32_t partL = std::max(left, pageX);
        const std::int32_t partT = std::max(top, pageY);
        const std::int32_t partR = std::min(LongOf(canvas, pk_width) - right, pageX + pageW);
        const std::int32_t partB = std::min(LongOf(canvas, pk_height) - bottom, pageY + pageH);
        x = partL - pageX;
        y = partT - pageY;
        w = partR - partL;
        h = partB - partT;

        float angle = 0.0f;
        prs_GetFloatByProxy(page, pk_rotationangle, angle);
        // The angle is in radians and is cut to whole degrees, so a half turn in either direction
        // matches although a float cannot hold pi exactly. The frame is then mirrored within the
        // page: in the example above x becomes 6120 - 0 - 5820 = 300.
        if (static_cast<std::int32_t>(std::fabs(angle) * 180.0 / std::numbers::pi) == 180) {
            x = pageW - x - w;
            y = pageH - y - h;
        }
        x += kFrameInset;
        y += kFrameInset;
        w -= 2 * kFrameInset;
        h -= 2 * kFrameInset;
    }
    prs_SetLongByProxy(site, pk_xpos, x);
    prs_SetLongByProxy(site, pk_ypos, y);
    prs_SetLongByProxy(site, pk_width, w);
    prs_SetLongByProxy(site, pk_height, h);

    const auto text = doc_GetFirstChild(site);
    if (const auto textObject = prs_Resolve(text);
        textObject && textObject->GetTypeID() == guid_TextType) {
        m_document.BeginEditObject(text);
        // The text keeps its own wrapping extents, which have to follow the size of the site.
        prs_SetLongByProxy(text, pk_horizontalwrappingwidth, w);
        prs_SetLongByProxy(text, pk_verticalwrappingheight, h);
        m_document.DirtyObject(text);
    }
    m_document.DirtyObject(site);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
            static_cast<float>(y + h)};
}
