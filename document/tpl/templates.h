// The document types of projects (simple, calendar, booklet): their common base with the
// operations a type may change, the date record they exchange, and the building of a new
// project's object tree, its canvases, faces, layers, sites and named content objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "document/tpl/facelayout.h"

#include "core/aim/base.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/typ/datetime.h"
#include "core/typ/string.h"
#include "core/xtp/property.h"

class doc_DocDocument;
class vcw_ViewContext;

// The root's children by position.
enum class tpl_RootChildKind : std::int32_t {
    Settings = 1,            // the settings object, which holds the canvases
    PrototypeHolder = 2,     // the canvas prototypes of the project's layout
    PublishingContainer = 3, // the stories
};

// The calendar dates that the shell, the native project filter and the document types exchange.
class tpl_Data {
public:
    tpl_Data() = default;
    virtual ~tpl_Data() = default;

    void SetDates(const typ_DateTime& start, const typ_DateTime& end);
    // Copies the dates out only when they were set; answers whether they were.
    bool GetDates(typ_DateTime& start, typ_DateTime& end) const;
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
    typ_DateTime m_start;
    typ_DateTime m_end;
};

// Property groups collected for existing page-number frames instead of setting them: per frame
// one group for the site, then one for its text, in the order of the frames list.
using tpl_PropertyCollector = std::vector<xtp_PropertyGroup>;

// The base of the three document types. The template factory owns one object per type, shared by
// every open project of that type; operations get the document as an argument and keep no state
// of it.
class tpl_Templates : public aim_docTmpl {
public:
    tpl_Templates(const typ_GUID& id, typ_String name, typ_String description);
    ~tpl_Templates() override = default;

    // --- operations a type may change ---

    // Numbers the pages CollectNumberedPages yields, 1, 2, 3 ... in that order, by MakePageNumber.
    // Without a collector new frames are made in target (their parent layers, in document, go to
    // parents at the same place); with one the frames found on the pages are updated through it.
    // Answers whether any page was collected.
    virtual bool CreatePageNumbers(doc_DocDocument& document, doc_DocDocument& target,
                                   prs_HandleList& frames, prs_HandleList& parents,
                                   tpl_PropertyCollector* collector);
    // "pagenumalignment" and "pagenumplacement" of the settings object; a missing property leaves
    // its output. Answers true.
    virtual bool GetPageNumberSettings(doc_DocDocument& document, std::int16_t& alignment,
                                       std::int16_t& placement);
    // False when either value lies outside 0 to 3; otherwise whether either differs from the
    // settings object's.
    virtual bool CanChangePageNumberSettings(doc_DocDocument& document, std::int16_t alignment,
                                             std::int16_t placement);
    virtual bool SetTemplateData(doc_DocDocument& document, const tpl_Data& data);
    virtual bool GetTemplateData(doc_DocDocument& document, tpl_Data& data);
    // The hook run when a project is opened: SetTemplateData with a set record, else true.
    virtual bool ApplyTemplateData(doc_DocDocument& document, const tpl_Data* data);
    virtual bool UpdateCanvas(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                              vcw_ViewContext* view);
    // With addFrame, gives the canvas's numbered face an empty page-number frame on its first
    // layer (false without such a face); without it answers true. The prototype is not used here.
    virtual bool AddDefaultTextFrame(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                                     bool addFrame, const prs_ObjectProxy& prototype);
    virtual bool OnCanvasesAdded(doc_DocDocument& document);
    // Builds a calendar's pages again for its stored dates (dpi as for measuring, 0 without a
    // device); the other types have nothing to rebuild and answer true.
    virtual bool RebuildCalendar(doc_DocDocument& document, std::int32_t dpi);
    // The first free face from the face at faceIndex of the canvas at canvasIndex on, walking the
    // faces of the settings object's canvases; past the last canvas the prototype canvases are
    // added once more. Both indexes end on the face answered. A face is free when its layers,
    // reserved ones aside, are empty; a face without such a layer gets one. Throws a standard
    // exception when the canvases run out, also when the newly added ones hold no free face.
    virtual prs_ObjectProxy FindFreeFace(doc_DocDocument& document, std::int16_t& canvasIndex,
                                         std::int16_t& faceIndex);
    virtual void CaptureLayout(doc_DocDocument& document);
    // Deletes the children of the object reached by taking the first child three times.
    virtual void ClearFirstLayer(doc_DocDocument& document, const prs_ObjectProxy& object);
    // The pages to number, with the settings: the numbered face of each canvas in order.
    virtual bool CollectNumberedPages(doc_DocDocument& document, const prs_ObjectProxy& settings,
                                      prs_PersistentObjectSet& pages, std::int16_t& alignment,
                                      std::int16_t& placement);

    // Finishes a new project: its page numbers (FinalizePageNumbers). Answers whether a document
    // was given.
    virtual bool FinalizeDocument(doc_DocDocument* document, vcw_ViewContext* view);
    // Binds the type to a project before it is drawn elsewhere; answers whether a document was
    // given.
    virtual bool AttachDocument(doc_DocDocument* document, vcw_ViewContext* view);

    // --- face layout and canvas dimensions ---

    // Fields 1 to 10 from the settings object, the canvas from GetCanvasDimensions and the face
    // size from the reference face (the first face of the first canvas, its second with
    // secondFace when there is one). A missing property leaves its field. Answers true.
    virtual bool GetLayoutInfo(doc_DocDocument& document, tpl_LayoutInfo& layout, bool secondFace);
    // The first canvas's dimensions; a missing property leaves its field. Answers true.
    virtual bool GetCanvasDimensions(doc_DocDocument& document, tpl_CanvasDimensions& out);
    // The page setup: the same six values of the first face of the first canvas, which on a sheet
    // of items is the first item. A missing property leaves its field. Answers true.
    virtual bool GetPageSetup(doc_DocDocument& document, tpl_CanvasDimensions& out);
    // Writes the six values onto that face; false, changing nothing, when there is no face.
    virtual bool SetPageSetup(doc_DocDocument& document, const tpl_CanvasDimensions& setup);
    // Applies a changed layout to every canvas of the settings object and the prototype holder:
    // rebuilds the faces when the grid changed, resizes them (scaling their objects with scale)
    // and positions them. keepClean ends each edit with UnDirtyObject. Answers true; false,
    // changing nothing, for a layout without a face across or down.
    virtual bool SetFaceLayout(doc_DocDocument& document, const tpl_LayoutInfo& layout, bool scale,
                               bool secondFace, bool keepClean);
    // Applies changed canvas dimensions to every canvas of the settings object and the prototype
    // holder, moving the faces with the top and left margins and growing them with the inner
    // size (only the first with firstFaceOnly, none with keepFaces). Answers true.
    virtual bool SetCanvasDimensions(doc_DocDocument& document,
                                     const tpl_CanvasDimensions& dimensions, bool scale,
                                     bool firstFaceOnly, bool keepFaces, bool keepClean);

    // The layout kind (0 to 19) of the owner's canvases from the reference face's "resourceid";
    // 19 without canvases.
    static std::int16_t GetFaceLayoutKind(const prs_ObjectProxy& owner, bool secondFace);
    // Scales every object on the face's layers by sx and sy, inside edits of both.
    static void ScaleFaceContents(doc_DocDocument& document, const prs_ObjectProxy& face, double sx,
                                  double sy, bool keepClean);
    // Scales a site's position and size; a rotated site keeps its centre, and at a quarter turn
    // its size takes the other factors.
    static void ScaleSite(const prs_ObjectProxy& site, double sx, double sy);
    // Adds or deletes faces until the canvas holds the layout's grid; new faces copy the
    // reference face's properties and reserved first child.
    static void RebuildFaces(doc_DocDocument& document, const prs_ObjectProxy& owner,
                             const prs_ObjectProxy& canvas, const tpl_LayoutInfo& layout,
                             bool secondFace, std::int16_t canvasIndex);
    // Gives faces of the resource ids 45 to 48 their travel ids: on the canvas at index 1 row by
    // row from 2 x across x row downwards by 2, elsewhere 1, 3, 5 ...
    static void NumberFaces(const prs_HandleList& faces, std::int16_t canvasIndex,
                            std::int16_t across, std::int16_t down);
    static void SetFaceNumbers(const prs_ObjectProxy& face, std::int32_t resourceId,
                               std::int32_t travId);
    // Lays the canvas's faces out in blocks of the layout kind, from the right or the bottom edge
    // on a mirrored canvas.
    static void PositionFaces(const prs_ObjectProxy& canvas, const tpl_LayoutInfo& layout,
                              bool secondFace, bool mirrored, std::int16_t kind);
    // Places rows x columns faces from faces[next] on at (x, y), advancing next.
    static void PlaceFaceBlock(const prs_HandleList& faces, std::size_t& next,
                               const tpl_LayoutInfo& layout, bool fromRight, bool fromBottom,
                               std::int32_t x, std::int32_t y, std::int16_t rows,
                               std::int16_t columns);

    // --- tree building, the same for every type ---

    // The root's third child when the root has more than two children; otherwise, and for a
    // document without a root, an empty handle.
    static prs_ObjectProxy GetPublishingContainer(const doc_DocDocument& document);
    // Copies each prototype canvas into the settings object (AddDefaultTextFrame without a frame
    // on each, then OnCanvasesAdded), inside one edit of the settings object. out, when given,
    // receives the copies. Answers the AND of the hooks' results.
    bool AddPrototypeCanvases(doc_DocDocument& document, prs_HandleList* out);
    // A new canvas under parent with one face and its layer; face and layer, when given, receive
    // theirs. No edit bracket is opened.
    static prs_ObjectProxy AddCanvas(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                     prs_ObjectProxy* face, prs_ObjectProxy* layer);
    static prs_ObjectProxy AddFace(doc_DocDocument& document, const prs_ObjectProxy& canvas,
                                   prs_ObjectProxy* layer);
    static prs_ObjectProxy AddLayer(doc_DocDocument& document, const prs_ObjectProxy& face);
    // Places a copy of content in a new site on layer with the model site's properties; a title
    // text gets the text, a text frame a new story holding the text (RTF when rich). False when
    // the document, the layer or the model site is missing.
    static bool PlaceMergeItem(doc_DocDocument* document, const prs_ObjectProxy& layer,
                               const prs_ObjectProxy& modelSite, const prs_ObjectProxy& content,
                               const typ_GUID& contentType, const typ_String& text, bool rich);
    // Deletes, under the object, every child for which the predicate holds (every child with
    // deleteAll) and prunes the children of the others the same way.
    static void PruneChildren(doc_DocDocument& document, const prs_ObjectProxy& object,
                              bool deleteAll,
                              const std::function<bool(const prs_PersistentObject&)>& predicate);

    // --- page numbers ---

    // The first child of the canvas whose "resourceid" is 0, when it is a face; else empty.
    static prs_ObjectProxy FindNumberedFace(const prs_ObjectProxy& canvas);
    // 12 points in document units, rounded.
    static std::int32_t GetNumberCharWidth(std::int32_t units);
    // Placement 3 alternates the current placement bottom, top, ...; alignment 3 the current
    // alignment left, right, ... (from a current alignment of 0: right, left, ...).
    static void AlternatePageNumberSides(std::int16_t placement, std::int16_t alignment,
                                         std::int16_t& currentPlacement,
                                         std::int16_t& currentAlignment);
    // The resource string 20162 ("Page: %d") with the number.
    static typ_String FormatPageNumber(std::int32_t number);
    struct FrameBox {
        std::int32_t x, y, width, height;
    };
    // The frame of a number text textWidth wide on the page, in the page's coordinates.
    static FrameBox PlacePageNumber(const prs_ObjectProxy& page, std::int32_t units,
                                    std::int16_t placement, std::int16_t alignment,
                                    std::int32_t textWidth);
    // The values of a page-number frame: without a collector set on the site and the text, with
    // one appended to it as a site group and a text group.
    static void SetUpTextFrame(const prs_ObjectProxy& site, const prs_ObjectProxy& text,
                               const typ_String& value, const FrameBox& box, std::int32_t subtype,
                               std::int16_t verticalAlignment, std::int16_t horizontalAlignment,
                               bool bold, tpl_PropertyCollector* collector);
    // Moves the page's reserved text out of the way of a number at the bottom right.
    static void AlignReservedText(doc_DocDocument& document, const prs_ObjectProxy& page,
                                  std::int16_t placement, std::int16_t alignment);
    // The page-number frames (sites of "subtype" 1) of the settings object's canvases, in
    // order; without all, those of the first canvas that has any. Answers whether any was found.
    static bool FindPageNumberSites(doc_DocDocument& document, prs_PersistentObjectSet& out,
                                    bool all);
    // Gives a new project its page numbers when they are on and no frame exists yet. No command
    // is involved.
    void FinalizePageNumbers(doc_DocDocument& document);
    // The title text of the page's reserved first layer (its first site's content); else empty.
    static prs_ObjectProxy GetReservedText(const prs_ObjectProxy& page);

protected:
    // How CreatePageNumbers numbers the collected pages.
    enum class Numbering {
        Running, // 1, 2, 3 ... with the alternation starting on the left
        TravId,  // each page's "travid", with the alternation starting on the right
    };
    bool NumberPages(doc_DocDocument& document, doc_DocDocument& target, prs_HandleList& frames,
                     prs_HandleList& parents, tpl_PropertyCollector* collector,
                     Numbering numbering);

private:
    void MakePageNumber(doc_DocDocument& document, doc_DocDocument& target,
                        const prs_ObjectProxy& page, std::int32_t number, std::int32_t units,
                        std::int16_t& currentPlacement, std::int16_t& currentAlignment,
                        std::int16_t placement, std::int16_t alignment, prs_HandleList& frames,
                        prs_HandleList& parents, tpl_PropertyCollector* collector);
};

// --- building a new project ---

// Gives a new, empty document its root (11111111-1111-1111-1111-000000000006) and the root's
// three children. The new tree has no canvas.
void tpl_InitDocument(doc_DocDocument& document);
// The settings object, the prototype holder and the publishing container ("subtype" 100, 101,
// 102), appended to the root in that order.
void tpl_CreateRootChildren(doc_DocDocument& document);
// Empty when the root has no child at that place.
prs_ObjectProxy tpl_GetRootChild(const doc_DocDocument& document, tpl_RootChildKind kind);
// Appends a new publishing container ("subtype" 102) to the root and answers it.
prs_ObjectProxy tpl_CreatePublishingContainer(doc_DocDocument& document);

prs_ObjectProxy tpl_CreateObject(doc_DocDocument& document, const typ_GUID& type);
prs_ObjectProxy tpl_CreateObjectWithId(doc_DocDocument& document, const typ_GUID& type,
                                       const typ_GUID& id);
// "text" makes a title text in the document's default font. "foldline", "cutline", "circle",
// "rectangle" and the GUID text of any graphic name graphics: the document's own, else a copy of
// the content repository's brought into the document; otherwise (no repository installed, or no
// pack knows it) the handle is empty and resolving it throws ("triangle" names no graphic).
prs_ObjectProxy tpl_CreateNamedObject(doc_DocDocument& document, std::string_view name);
// A new site holding content (none: an empty site). With a parent it is appended there for index
// -1, else inserted at index.
prs_ObjectProxy tpl_CreateSite(doc_DocDocument& document, const prs_ObjectProxy& parent,
                               const prs_ObjectProxy& content, std::int16_t index);
prs_ObjectProxy tpl_CreateRasterSite(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                     const prs_ObjectProxy& content, std::int16_t index);
// A raster site for a content of "subtype" 4, else a site; empty without content.
prs_ObjectProxy tpl_CreateSiteForContent(doc_DocDocument& document, const prs_ObjectProxy& parent,
                                         const prs_ObjectProxy& content, std::int16_t index);
// Sets "canskew" and the kind bits of "placementtype" of a site the content browsers place: with
// flag the kind 0x4000 and no skewing; without it 0x2000 (raster site) or 0x3000, and a plain
// site may skew.
void tpl_SetSitePlacement(const prs_ObjectProxy& site, bool flag);
// The first child of parent whose long property has the value.
bool tpl_FindChildByLong(std::string_view key, std::int32_t value, const prs_ObjectProxy& parent,
                         prs_ObjectProxy& child);
