/*
 * Carries out changes to canvas dimensions, face layout and page numbers by calling the project's
 * type object and nested page-number commands. The dimension command reads the old state when it
 * is built and runs one shared routine forwards with the new values and backwards with the old.
 * The page-number command picks its nested commands on the first run and reuses them on every
 * redo. Both undo their steps in the reverse of the order they ran in.
 */
#include "document/doc/dimensioncommands.h"

#include "document/doc/document.h"
#include "document/doc/pagenumbercommands.h"
#include "document/doc/redrawlock.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/quantity.h"

namespace {

constexpr std::int32_t kPageNumberFrameSubtype = 1;

// Dereferences the template unchecked, so the document must have one before these commands run,
// and for the dimension command already before it is constructed.
tpl_Templates& TypeOf(doc_DocDocument& document) {
    return *document.GetTemplate().GetObject();
}

} // namespace

// --- edit dimensions ---

tpl_cmdEditDimensions::tpl_cmdEditDimensions(
    typ_String name, tpl_DocumentOwner& owner, const prs_ObjectProxy& bracketed, bool scale,
    const typ_GUID& traversal, const tpl_LayoutInfo& layout, const tpl_CanvasDimensions& dimensions,
    doc_CursorManager& cursor, vcw_Selection& selection, vcw_ViewContext* view)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctUndoable), m_owner(owner),
      m_bracketed(bracketed), m_scale(scale), m_traversal(traversal), m_layout(layout),
      m_dimensions(dimensions), m_view(view),
      m_renumber(std::make_unique<tpl_cmdRenumberPages>(GetName(), owner.GetDocument(), cursor,
                                                        selection, view)) {
    auto& document = owner.GetDocument();
    // The old state is read here, not in Do, so the command has to be built before anything
    // changes the dimensions or the layout.
    TypeOf(document).GetCanvasDimensions(document, m_oldDimensions);
    TypeOf(document).GetLayoutInfo(document, m_oldLayout, false);
}

// Defined here because the header only forward-declares the class m_renumber points to, and
// unique_ptr needs the complete type to delete it.
tpl_cmdEditDimensions::~tpl_cmdEditDimensions() = default;

void tpl_cmdEditDimensions::Apply(const tpl_LayoutInfo& layout,
                                  const tpl_CanvasDimensions& dimensions, bool undo) {
    auto& document = m_owner.GetDocument();
    auto& type = TypeOf(document);
    // With this traversal the sheets are the pages, so the canvas call does the scaling and the
    // face layout is left alone.
    if (m_traversal == guid_TraversalCanvases) {
        type.SetCanvasDimensions(document, dimensions, m_scale, false, false, undo);
        return;
    }
    // Here the canvas call gets false for scaling and SetFaceLayout gets m_scale, so the scaling
    // request reaches only one of the two calls.
    type.SetCanvasDimensions(document, dimensions, false, false, true, undo);
    type.SetFaceLayout(document, layout, m_scale, false, undo);
}

void tpl_cmdEditDimensions::Do() {
    const doc_RedrawLock lock(m_view);
    auto& document = m_owner.GetDocument();
    document.BeginEditObject(m_bracketed);
    Apply(m_layout, m_dimensions, false);
    document.DirtyObject(m_bracketed);
    // Renumbering comes after the edit is closed, when the new dimensions and layout are in place.
    m_renumber->Do();
    m_owner.Refresh();
}

void tpl_cmdEditDimensions::Undo() {
    const doc_RedrawLock lock(m_view);
    auto& document = m_owner.GetDocument();
    // Renumbering ran last in Do, so it is taken back first, while the new dimensions still stand.
    m_renumber->Undo();
    document.BeginEditObject(m_bracketed);
    Apply(m_oldLayout, m_oldDimensions, true);
    // Closes the edit as DirtyObject does in Do, but takes the object's modified mark back instead
    // of setting it.
    document.UnDirtyObject(m_bracketed);
    m_owner.Refresh();
}

// --- finalize document ---

tpl_cmdFinalizeDocument::tpl_cmdFinalizeDocument(typ_String name, doc_DocDocument& document,
                                                 vcw_ViewContext* view)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_document(document),
      m_view(view) {}

void tpl_cmdFinalizeDocument::Do() {
    const doc_RedrawLock lock(m_view);
    TypeOf(m_document).FinalizeDocument(&m_document, m_view);
}

// --- update page numbers ---

tpl_cmdUpdatePageNumbers::tpl_cmdUpdatePageNumbers(typ_String name, doc_DocDocument& document,
                                                   doc_CursorManager& cursor,
                                                   vcw_Selection& selection, vcw_ViewContext* view,
                                                   std::int16_t alignment, std::int16_t placement)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_cursorManager(cursor),
      m_view(view), m_alignment(alignment), m_placement(placement) {}

tpl_cmdUpdatePageNumbers::~tpl_cmdUpdatePageNumbers() = default;

// Stops with false at the first sheet that lacks a face with resource id 0 or a page-number frame
// in it. Without a settings object the answer is false, with no sheets at all it is true.
bool tpl_cmdUpdatePageNumbers::EverySheetHasANumber() {
    const auto settings = prs_Resolve(m_document.GetSettingsObject());
    if (!settings)
        return false;
    for (auto sheets = settings->GetChildren(); !sheets.IsDone(); sheets.Next()) {
        prs_ObjectProxy face;
        prs_ObjectProxy frame;
        // The second search starts from the face the first one filled in, so their order matters.
        if (!tpl_FindChildByLong(pk_resourceid, 0, sheets.GetCurrent(), face) ||
            !tpl_FindChildByLong(pk_subtype, kPageNumberFrameSubtype, doc_GetFirstChild(face),
                                 frame))
            return false;
    }
    return true;
}

// Runs once, before the base Do writes the new settings, because the choice below depends on the
// old placement still being in the document.
void tpl_cmdUpdatePageNumbers::Prepare() {
    m_prepared = true;
    const auto settings = m_document.GetSettingsObject();
    xtp_PropertyGroup values;
    values.AddProperty(xtp_Property(typ_String(pk_pagenumalignment), xtp_Quantity(m_alignment)));
    values.AddProperty(xtp_Property(typ_String(pk_pagenumplacement), xtp_Quantity(m_placement)));
    prs_PersistentObjectSet targets;
    targets.GetIterator().Append(settings);
    SetTargets(targets, {values});

    std::int16_t alignment = 0;
    std::int16_t placement = 0;
    TypeOf(m_document).GetPageNumberSettings(m_document, alignment, placement);
    // The command class is deduced from the pointer passed in, so one helper builds all three
    // kinds.
    const auto make = [&]<class Command>(std::unique_ptr<Command>& command) {
        command =
            std::make_unique<Command>(GetName(), m_document, m_cursorManager, m_selection, m_view);
    };
    // A placement of 0 stands for no page numbers. Going from 1 to 0 deletes, from 0 to 2 adds,
    // and from 0 to 0 needs no nested command. Going from 1 to 2 renumbers if every sheet has its
    // frame, otherwise it deletes what is there and adds anew.
    if (placement != 0) {
        if (m_placement == 0) {
            make(m_delete);
        } else if (EverySheetHasANumber()) {
            make(m_renumber);
        } else {
            make(m_delete);
            make(m_add);
        }
    } else if (m_placement != 0) {
        make(m_add);
    }
}

void tpl_cmdUpdatePageNumbers::Do() {
    const doc_RedrawLock lock(m_view);
    if (!m_prepared)
        Prepare();
    // The settings are written first, so the nested commands run with the new values in place.
    // Deleting must precede adding, or the new frames would be there when the old ones are
    // removed.
    doc_cmdSetProperties::Do();
    if (m_delete)
        m_delete->Do();
    if (m_add)
        m_add->Do();
    if (m_renumber)
        m_renumber->Do();
}

void tpl_cmdUpdatePageNumbers::Undo() {
    if (m_renumber)
        m_renumber->Undo();
    if (m_add)
        m_add->Undo();
    if (m_delete)
        m_delete->Undo();
    doc_cmdSetProperties::Undo();
}
