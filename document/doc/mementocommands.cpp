/*
 * Saves the cursor and selection for undoable commands, and builds on that the insertion of
 * prepared objects; moving objects between parents is a separate command without mementos. For an
 * insertion, sites are first assembled in a scratch document, which the command then keeps
 * together with a parent and position for each source. Do copies every source into the real
 * document and remembers the copies; Undo deletes those copies. The sources stay behind, so a redo
 * makes fresh copies. A move records old parents and positions when objects are added, before
 * anything is moved.
 */
#include "document/doc/mementocommands.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/exc/exception.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <cassert>
#include <cmath>

namespace {

constexpr std::int32_t kUncutGraphicSubtype = 4; // a graphic whose site may not skew

// For an object without parents the caller has to test the returned handle's broker.
prs_ObjectProxy FirstParent(const prs_ObjectProxy& object) {
    auto parents = object.GetObject()->GetParents();
    return parents.GetCurrent();
}

// The fallback doubles as the output variable, so it survives when the property isn't found.
std::int32_t LongOr(const prs_ObjectProxy& handle, std::string_view name, std::int32_t fallback) {
    prs_GetLongByProxy(handle, name, fallback);
    return fallback;
}

} // namespace

// --- saving mementos ---

doc_cmdSaveMementos::doc_cmdSaveMementos(typ_String name, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         cmd_CommandType type)
    : cmd_AbstractCommand(std::move(name), type), m_document(document), m_cursor(cursor),
      m_selection(selection) {}

doc_cmdSaveMementos::~doc_cmdSaveMementos() = default;

// Only the first run saves; a redo keeps the state from before the command first ran. A derived Do
// must call this before it restores anything.
void doc_cmdSaveMementos::Do() {
    if (m_selectionMemento || m_cursorMemento)
        return;
    m_selectionMemento = m_selection.CreateMemento();
    m_cursorMemento = m_cursor.CreateMemento();
}

void doc_cmdSaveMementos::RestoreCursor() {
    // The assertion vanishes in builds with NDEBUG; the test below then turns a call that comes
    // too early into a no-op.
    assert(m_cursorMemento && "RestoreCursor before the first Do");
    if (m_cursorMemento)
        m_cursor.RestoreMemento(*m_cursorMemento);
}

void doc_cmdSaveMementos::RestoreSelection() {
    assert(m_selectionMemento && "RestoreSelection before the first Do");
    if (m_selectionMemento)
        m_selection.RestoreMemento(*m_selectionMemento);
}

// Goes through the view when the selection has one, and empties the selection directly otherwise.
void doc_cmdSaveMementos::ClearSelection() {
    if (auto* view = m_selection.GetViewContext())
        view->ClearSelection(true);
    else
        m_selection.Clear();
}

// --- inserting objects ---

doc_cmdInsertObjects::doc_cmdInsertObjects(typ_String name, bool select, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_view(view), m_select(select) {}

doc_cmdInsertObjects::~doc_cmdInsertObjects() = default;

// Placements and sources are matched by position in their lists, so there must be at least as many
// placements as sources or Do throws. The holder is kept because the sources live in it.
void doc_cmdInsertObjects::SetContents(std::vector<doc_InsertPlacement> placements,
                                       std::unique_ptr<doc_DocDocument> holder,
                                       prs_PersistentObjectSet sources) {
    m_placements = std::move(placements);
    m_holder = std::move(holder);
    m_sources = std::move(sources);
}

void doc_cmdInsertObjects::SetContentsAtCurrent(const typ_String& kindText,
                                                std::unique_ptr<doc_DocDocument> holder,
                                                prs_PersistentObjectSet sources) {
    // The parent is looked up now, not in Do, so moving the cursor between preparation and
    // execution doesn't change where the objects go.
    const auto parent = m_cursor.GetCurrent(typ_GUID(kindText));
    const auto count = static_cast<std::size_t>(sources.GetIterator().GetCount());
    // Each source gets the same parent and the position -1, which Do takes as appending.
    SetContents(std::vector<doc_InsertPlacement>(count, {parent, -1}), std::move(holder),
                std::move(sources));
}

void doc_cmdInsertObjects::Do() {
    doc_cmdSaveMementos::Do();
    ClearSelection();
    RestoreCursor();
    // Handles of an earlier run must not remain, or Undo would pair them with the wrong
    // placements.
    m_inserted.GetIterator().RemoveAll();
    std::size_t index = 0;
    for (auto list = m_sources.GetIterator(); !list.IsDone(); list.Next(), ++index) {
        // Checked before the copy is made, so a source without a placement adds nothing to the
        // document.
        if (index >= m_placements.size())
            throw exc_Exception(-1, "An object to insert has no place", "doc_cmdInsertObjects::Do");
        const auto copy = m_document.AddExternalObject(list.GetCurrent());
        if (!copy.GetBroker())
            throw exc_Exception(-1, "The object cannot be inserted into the document",
                                "doc_cmdInsertObjects::Do");
        const auto& [parent, position] = m_placements[index];
        m_document.BeginEditObject(parent);
        // Sources go in one after another, so a position counts the siblings inserted before it:
        // two objects meant for places 2 and 3 of one parent need exactly these numbers, in this
        // order.
        if (position < 0)
            parent.GetObject()->AddChild(*copy.GetObject());
        else
            parent.GetObject()->InsertChild(copy, position);
        m_inserted.GetIterator().Append(copy);
        // The hook runs once the copy is under its parent and listed for Undo, so it can work on
        // the object in its final place.
        OnObjectInserted(copy);
        m_document.DirtyObject(parent);
    }
    // Selecting waits until all copies exist. Without m_select the selection stays empty, as it
    // was cleared above.
    if (m_select)
        m_selection.SelectByIdSet(m_inserted);
}

void doc_cmdInsertObjects::Undo() {
    RestoreCursor();
    ClearSelection();
    // m_inserted was filled in source order, so the same index finds each copy's parent. Children
    // are removed by handle and not by position, so walking forwards is fine.
    std::size_t index = 0;
    for (auto list = m_inserted.GetIterator(); !list.IsDone(); list.Next(), ++index) {
        auto copy = list.GetCurrent();
        const auto& parent = m_placements[index].parent;
        m_document.BeginEditObject(parent);
        parent.GetObject()->RemoveChild(copy);
        // Must come before DeleteObject, because the hook still reads the site's content.
        OnObjectRemoved(copy);
        m_document.DeleteObject(copy);
        m_document.UnDirtyObject(parent);
    }
    m_inserted.GetIterator().RemoveAll();
    // Comes last, when the copies are gone and the tree is back in the state the memento was taken
    // from.
    RestoreSelection();
}

// Only plain sites are adjusted. Graphics get their colours set up, and those of subtype 4 lose
// skewing; text frames are announced through OnFrameInserted and lose it too. Other contents, such
// as titles, keep the flags their command gave them.
void doc_cmdInsertObjects::OnObjectInserted(const prs_ObjectProxy& object) {
    if (object.GetObject()->GetTypeID() != guid_ItemType)
        return;
    prs_ObjectProxy content;
    const typ_GUID type = doc_GetSiteContent(object, content);
    if (type == guid_GraphicType) {
        doc_SetupImportedGraphicColors(*content.GetObject(), *object.GetObject());
        if (LongOr(content, pk_subtype, 0) == kUncutGraphicSubtype)
            prs_SetBoolByProxy(object, pk_canskew, false);
    } else if (type == guid_PubFrameType) {
        OnFrameInserted(content);
        prs_SetBoolByProxy(object, pk_canskew, false);
    }
}

// Only frames need a counterpart here; the colours and skew flag were set on the copy, which is
// about to be deleted.
void doc_cmdInsertObjects::OnObjectRemoved(const prs_ObjectProxy& object) {
    prs_ObjectProxy content;
    if (doc_GetSiteContent(object, content) == guid_PubFrameType)
        OnFrameRemoved(content);
}

void doc_cmdInsertObjects::PlaceAtPoint(Point2<float> point, prs_PersistentObjectSet& objects,
                                        bool keepLayout) {
    // The point is in view coordinates and needs the inverse of the view's matrix. Without a view,
    // a matrix or an inverse, all positions stay as they are.
    const mat_Matrix2d* toView = m_view ? m_view->GetWorldToViewMatrix() : nullptr;
    mat_Matrix2d toWorld;
    if (!toView || !toView->Invert(toWorld))
        return;
    Point2<double> mapped[] = {{point.x, point.y}};
    toWorld.Apply(mapped);
    // Converting an infinite or NaN value to an integer is undefined in C++, so such a point must
    // be dropped before the casts.
    if (!std::isfinite(mapped[0].x) || !std::isfinite(mapped[0].y))
        return;
    std::int32_t targetX = static_cast<std::int32_t>(mapped[0].x);
    std::int32_t targetY = static_cast<std::int32_t>(mapped[0].y);

    const auto settings = m_cursor.GetSettingsObject();
    typ_String traversal;
    // In this traversal the margins are taken off the target: a world x of 1000 with a left margin
    // of 150 gives 850.
    if (xtp_GetStringProperty(settings, pk_doctraversal, traversal) &&
        traversal == guid_TraversalCanvases.GetString()) {
        const auto canvas = m_cursor.GetCurrent(guid_DocumentType);
        targetX -= LongOr(canvas, pk_leftmargin, 0);
        targetY -= LongOr(canvas, pk_topmargin, 0);
    }
    std::int16_t units = 0;
    prs_GetShortByProxy(settings, pk_documentunits, units);
    // The offset between successive objects: 600 units give 150. Without the property it is 0 and
    // the objects share one centre.
    const std::int32_t step = units / 4;

    // Shifts all objects by one common amount, so that the mean of their positions lands on the
    // target. With x positions 100 and 300 and a target of 500 the mean is 200 and the shift 300,
    // giving 400 and 600. The mean uses the stored positions, not the centres.
    if (keepLayout) {
        double sumX = 0;
        double sumY = 0;
        const std::int16_t count = objects.GetIterator().GetCount();
        // Leaves before the division by the count below.
        if (count == 0)
            return;
        for (auto list = objects.GetIterator(); !list.IsDone(); list.Next()) {
            sumX += static_cast<float>(LongOr(list.GetCurrent(), pk_xpos, 0));
            sumY += static_cast<float>(LongOr(list.GetCurrent(), pk_ypos, 0));
        }
        const auto moveX = targetX - static_cast<std::int32_t>(static_cast<float>(sumX / count));
        const auto moveY = targetY - static_cast<std::int32_t>(static_cast<float>(sumY / count));
        for (auto list = objects.GetIterator(); !list.IsDone(); list.Next()) {
            const auto object = list.GetCurrent();
            prs_SetLongByProxy(object, pk_xpos, LongOr(object, pk_xpos, 0) + moveX);
            prs_SetLongByProxy(object, pk_ypos, LongOr(object, pk_ypos, 0) + moveY);
        }
        return;
    }
    // Centres each object on the target, then moves the target on. With a target x of 500, a step
    // of 150 and widths 200 and 100, the x positions become 400 and 600.
    for (auto list = objects.GetIterator(); !list.IsDone(); list.Next()) {
        const auto object = list.GetCurrent();
        prs_SetLongByProxy(object, pk_xpos, targetX - LongOr(object, pk_width, 0) / 2);
        prs_SetLongByProxy(object, pk_ypos, targetY - LongOr(object, pk_height, 0) / 2);
        targetX += step;
        targetY += step;
    }
}

// --- inserting catalogue contents ---

void doc_cmdInsertResource::Prepare(const typ_String& kindText, prs_PersistentObjectSet& contents,
                                    std::unique_ptr<doc_DocDocument> scratch,
                                    std::optional<Point2<float>> point) {
    // MakeSite and SetupSite are virtual, so this must be called from the derived constructor or
    // later.
    prs_PersistentObjectSet sites;
    std::int16_t index = 0;
    for (auto list = contents.GetIterator(); !list.IsDone(); list.Next(), ++index) {
        const auto site = MakeSite(*scratch, list.GetCurrent());
        // The content may come from elsewhere, so it is copied into the scratch document, where
        // the site lives, before being attached.
        const auto copy = doc_CopyIntoDocument(*scratch, list.GetCurrent());
        site.GetObject()->AddChild(*copy.GetObject());
        sites.GetIterator().Append(site);
        // Without a point the view gives the site its first extent.
        if (!point)
            PlaceOnCanvas(site, copy);
        // Follows PlaceOnCanvas, since a SetupSite may derive new sides from the site's extent,
        // and precedes PlaceAtPoint, which centres by the width and height that SetupSite leaves.
        SetupSite(site, copy, index);
        if (point)
            PlaceAtPoint(*point, sites, false);
    }
    // The scratch document is handed over only after the loop, which still creates objects in it.
    SetContentsAtCurrent(kindText, std::move(scratch), std::move(sites));
}

void doc_cmdInsertResource::PrepareOne(const typ_String& kindText, const prs_ObjectProxy& content,
                                       std::unique_ptr<doc_DocDocument> scratch,
                                       std::optional<Point2<float>> point) {
    prs_PersistentObjectSet contents;
    contents.GetIterator().Append(content);
    Prepare(kindText, contents, std::move(scratch), point);
}

void doc_cmdInsertResource::PlaceOnCanvas(const prs_ObjectProxy& site,
                                          const prs_ObjectProxy& content) {
    // Without a view the site keeps the extent it was made with.
    if (m_view)
        m_view->FitNewObjectToView(m_cursor.GetCurrent(guid_DocumentType), site, content);
}

// --- moving objects ---

doc_cmdMoveObjects::doc_cmdMoveObjects(typ_String name, doc_DocDocument& document, bool front)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctUndoable), m_document(document),
      m_front(front) {}

doc_cmdMoveObjects::doc_cmdMoveObjects(typ_String name, doc_DocDocument& document, bool front,
                                       prs_PersistentObjectSet& objects,
                                       const prs_ObjectProxy& newParent)
    : doc_cmdMoveObjects(std::move(name), document, front) {
    AddMoves(objects, newParent);
}

void doc_cmdMoveObjects::AddMoves(prs_PersistentObjectSet& objects,
                                  const prs_ObjectProxy& newParent) {
    for (auto list = objects.GetIterator(); !list.IsDone(); list.Next()) {
        const auto object = list.GetCurrent();
        auto parents = object.GetObject()->GetParents();
        // Undo can restore only one old parent, so objects with no parent or several are left out
        // of the move.
        if (parents.GetCount() != 1)
            continue;
        const auto oldParent = parents.GetCurrent();
        const std::int16_t objectPosition = doc_GetChildIndex(oldParent, object);
        const auto grandParent = FirstParent(oldParent);
        const std::int16_t found =
            grandParent.GetBroker() ? doc_GetChildIndex(grandParent, oldParent) : -1;
        // An old parent that has no parent itself, or isn't found there, counts as position 0.
        const std::int16_t parentPosition = found < 0 ? 0 : found;
        // The parent's position fills the upper 16 bits and the object's the lower 16, so keys
        // compare by parent first and then by child: parent 2 and object 3 give 131075. The
        // unsigned cast keeps a negative position out of the upper half.
        const auto key = static_cast<std::uint32_t>(parentPosition) * 65536u +
                         static_cast<std::uint16_t>(objectPosition);
        m_moves.emplace(key,
                        MoveRecord{objectPosition, parentPosition, oldParent, newParent, object});
    }
}

// All three are opened for editing because a move changes both parents' child lists and the
// object's own parent.
void doc_cmdMoveObjects::BeginEdits(const MoveRecord& record) {
    m_document.BeginEditObject(record.oldParent);
    m_document.BeginEditObject(record.newParent);
    m_document.BeginEditObject(record.object);
}

void doc_cmdMoveObjects::DirtyAll(const MoveRecord& record) {
    m_document.DirtyObject(record.object);
    m_document.DirtyObject(record.newParent);
    m_document.DirtyObject(record.oldParent);
}

void doc_cmdMoveObjects::Do() {
    for (const auto& [key, record] : m_moves) {
        BeginEdits(record);
        // Leaving the old parent first keeps the object from having two parents at once.
        record.oldParent.GetObject()->RemoveChild(record.object);
        const auto newParent = record.newParent.GetObject();
        // In front, each object goes before the one moved just before it: B and then D end up as
        // D, B. Appending keeps the processing order.
        if (m_front)
            newParent->InsertChild(record.object, 0);
        else
            newParent->AddChild(*record.object.GetObject());
        DirtyAll(record);
    }
}

// The stored positions date from before any move, so they fit when objects return in ascending
// order: if B and D left A B C D, B goes back to 1, giving A B C, and then D to 3.
void doc_cmdMoveObjects::Undo() {
    for (const auto& [key, record] : m_moves) {
        BeginEdits(record);
        record.newParent.GetObject()->RemoveChild(record.object);
        record.oldParent.GetObject()->InsertChild(record.object, record.objectPosition);
        DirtyAll(record);
    }
}
