// The project view's commands that put objects on the page and work on the selection: inserting
// the built-in drawings and body text, deleting, duplicating, selecting, hiding and showing
// objects, the text toggles and alignments, and the arrangement of objects.
#include "app/app/view.h"

#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "text/pub/attributevalue.h"
#include "text/pub/textformatquery.h"

#include "app/app/application.h"
#include "app/app/document.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/treehelpers.h"

#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/prs/persistentobject.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"

namespace {

// Most of these numbers are command ids given to OnCommand and OnUpdate. kItemNameText and
// kItemFontText are menu strings for MenuText, and kBuiltInGraphicType is an argument to
// InsertResource.
constexpr std::uint32_t kInsertBodyText = 5800;
constexpr std::uint32_t kDeleteSelection = 203;
constexpr std::uint32_t kDuplicate = 204;
constexpr std::uint32_t kSelectItemName = 267;
constexpr std::uint32_t kHideSelection = 212;
constexpr std::uint32_t kItemNameText = 298;
constexpr std::uint32_t kItemFontText = 299;
constexpr std::uint32_t kWordWrap = 5825;
constexpr std::uint32_t kMaximize = 250;
constexpr std::uint32_t kGroup = 251;
constexpr std::uint32_t kUngroup = 252;
constexpr std::uint32_t kSnapToGuides = 285;
constexpr std::uint32_t kResizeAroundCenter = 286;
constexpr std::uint32_t kRedraw = 221;
constexpr std::int16_t kBuiltInGraphicType = 4;

// The current layer: new objects go there and its children give the stacking order.
const typ_String& LayerTypeText() {
    // A function-local static is built on the first call, so the text does not depend on
    // guid_LayerType being ready during the start-up initialisation of another source file. The
    // returned reference stays good for the rest of the run.
    static const typ_String text = guid_LayerType.GetString();
    return text;
}

// One row ties a menu command to the resource it inserts. The GUID is kept as text and parsed when
// the command runs; nameId is the string loaded as the new object's name.
struct BuiltIn {
    std::uint32_t command;
    const char* guid;
    std::uint32_t nameId;
};
constexpr BuiltIn kBuiltIns[] = {
    {226, "6a18f853-d0f7-11d2-a547-00105aaa114d", 106}, // Background Rectangle
    {224, "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E", 107}, // Frame
    {5802, "7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E", 108}, // Line
    {5803, "9DE5BA70-490F-11D3-BA54-00104BC9B67E", 109}, // Rectangle
    {5804, "9DE5BA6E-490F-11D3-BA54-00104BC9B67E", 110}, // Ellipse
};

// Shapes whose inserts use their coloured replacements.
constexpr std::pair<const char*, const char*> kReplacedShapes[] = {
    {"9DE5BA70-490F-11D3-BA54-00104BC9B67E", "87f28f6c-0fa4-11d3-ba4e-00104bc9b67e"},
    {"9DE5BA6E-490F-11D3-BA54-00104BC9B67E", "8c9efcc5-0fa4-11d3-ba4e-00104bc9b67e"},
    {"9DE5BA72-490F-11D3-BA54-00104BC9B67E", "8b2a320c-0fa4-11d3-ba4e-00104bc9b67e"},
};

// The second number is handed unchanged to SelectAllObjectTypes as the kind to select. The
// kSelectItemName row shares this handler, but it is the one row that also gets an update handler,
// which rewrites its menu text.
constexpr std::pair<std::uint32_t, std::int16_t> kSelectAllKinds[] = {
    {207, 0}, {262, 1}, {261, 2}, {351, 3}, {271, 4}, {269, 5}, {295, 6}, {kSelectItemName, 7},
};

// Member pointers let one loop in AddSelectionCommands register all these commands; the controller
// they are called on is looked up when the command runs.
constexpr std::pair<std::uint32_t, bool (doc_CommandController::*)()> kShowAll[] = {
    {215, &doc_CommandController::ShowAllObjects},  {276, &doc_CommandController::ShowAllText},
    {352, &doc_CommandController::ShowAllTitles},   {277, &doc_CommandController::ShowAllGraphics},
    {278, &doc_CommandController::ShowAllLines},    {279, &doc_CommandController::ShowAllShapes},
};

// A row drives both halves of a toggle: the property is what the selection is asked about for the
// check mark, and the setter is what the command calls. The two must concern the same attribute,
// or the command would choose its new state from the wrong one.
struct Toggle {
    std::uint32_t command;
    const char* property;
    // Takes the wanted state rather than flipping the present one, so a mixed selection ends up
    // uniform.
    bool (doc_CommandController::*set)(bool);
};
constexpr Toggle kToggles[] = {
    {kWordWrap, "wordwrap", &doc_CommandController::SetWordWrap},
    {5817, "bold", &doc_CommandController::SetBold},
    {5818, "italic", &doc_CommandController::SetItalic},
    {5819, "underline", &doc_CommandController::SetUnderline},
    {227, "horizontalstretching", &doc_CommandController::SetHorizontalStretching},
    {228, "verticalstretching", &doc_CommandController::SetVerticalStretching},
};

// A row of a radio-style choice. Rows that share a property differ by value, so the one whose
// value the selection holds gets the mark.
struct Alignment {
    std::uint32_t command;
    const char* property;
    // Used for the state query only; the apply method takes no argument and has to set the
    // matching value itself.
    std::int16_t value;
    // Marks the top, middle and bottom rows, which are disabled while the text is fitted to its
    // frame.
    bool vertical;
    bool (doc_CommandController::*apply)();
};
constexpr Alignment kAlignments[] = {
    {5820, "horizontalalignment", 1, false, &doc_CommandController::LeftJustify},
    {5821, "horizontalalignment", 3, false, &doc_CommandController::CenterJustify},
    {5822, "horizontalalignment", 2, false, &doc_CommandController::RightJustify},
    {5823, "horizontaljustified", 1, false, &doc_CommandController::WordJustify},
    {5824, "horizontaljustified", 2, false, &doc_CommandController::LetterJustify},
    {341, "verticalalignment", 1, true, &doc_CommandController::TopPosition},
    {342, "verticalalignment", 3, true, &doc_CommandController::MiddlePosition},
    {343, "verticalalignment", 2, true, &doc_CommandController::BottomPosition},
};

// Bring to Front and Bring Forward move towards the end of the layer's children.
struct Order {
    // These commands act within one layer, whose type text is passed to the apply method.
    std::uint32_t command;
    bool (doc_CommandController::*apply)(const typ_String&);
    // Tells the update handler which end of the children to test: true needs a sibling after the
    // object, false one before it.
    bool towardsEnd;
};
constexpr Order kOrders[] = {
    {246, &doc_CommandController::BringToFront, true},
    {247, &doc_CommandController::SendToBack, false},
    {248, &doc_CommandController::BringForward, true},
    {249, &doc_CommandController::SendBackward, false},
};

// The order of the rows counts: AddArrangeCommands asks for two selected objects for the first two
// rows and for one from the third on. A new row that needs two objects cannot simply be added at
// the end.
constexpr std::pair<std::uint32_t, bool (doc_CommandController::*)()> kArrangements[] = {
    {238, &doc_CommandController::AlignHorizontally},
    {239, &doc_CommandController::AlignVertically},
    {237, &doc_CommandController::CenterObjectsBoth},
    {235, &doc_CommandController::CenterObjectsHorizontally},
    {236, &doc_CommandController::CenterObjectsVertically},
};

// Wraps the selection's out-parameter call so that the queries below can take the selected objects
// as an expression.
prs_PersistentObjectIterator SelectionIterator(vcw_ViewContext& context) {
    prs_PersistentObjectIterator list;
    context.GetSelection().GetIterator(list);
    return list;
}

// A property that cannot be read counts as false, so callers need not tell an absent flag from a
// cleared one.
bool GetBool(const prs_ObjectProxy& object, std::string_view name) {
    bool value = false;
    return prs_GetBoolByProxy(object, name, value) && value;
}
} // namespace

// Inserts a built-in drawing into the current layer, swapping some shapes for their replacements
// first. For command 5803 the resource 9DE5BA70-... matches the first pair, so 87f28f6c-... is
// inserted with the replaced flag set, still under the name of string 109. The Frame of command
// 224 matches no pair and goes in under its own id. Returns false without a project.
bool app_BasicView::InsertBuiltInResource(const typ_GUID& resource, std::uint32_t nameId) {
    auto* project = GetProject();
    if (!project)
        return false;
    const typ_String name = app_BasicApplication::LoadString(nameId);
    typ_String id = resource.GetString();
    bool replaced = false;
    for (const auto& [from, to] : kReplacedShapes)
        if (resource == typ_GUID(from)) {
            // The loop keeps comparing against the requested resource and not against id, so a
            // replacement is not itself replaced by a later pair.
            id = to;
            replaced = true;
        }
    const ui_WaitCursor busy;
    return project->GetCommandController().InsertResource(LayerTypeText(), id, name,
                                                          kBuiltInGraphicType, false, false,
                                                          replaced, false, std::nullopt, false);
}

// Inserts a body text frame and then moves the view into text editing. The result tells whether
// the frame was inserted; a refused switch to text editing still returns true.
bool app_BasicView::InsertBodyText() {
    auto* project = GetProject();
    if (!project || !m_context)
        return false;
    auto& controller = project->GetCommandController();
    const ui_WaitCursor busy;
    if (!controller.InsertBodyText({}, {}, -1, std::nullopt, false, false))
        return false;
    // The input controller changes only once the command controller has accepted the mode, which
    // keeps the two in step. IsEditingBodyText later recognises text editing by this same input
    // controller id.
    if (controller.SetPubMode(1))
        m_context->SetInputController(kVcwPubInputCtrlrId);
    // The keys the user types next go to the new frame.
    if (m_window)
        m_window->SetFocus();
    return true;
}

// A non-null result also guarantees that m_context is set. Command handlers rely on this and use
// m_context without a test of their own after checking the controller, as Delete and Resize Around
// Center do.
doc_CommandController* app_BasicView::GetEditController() {
    auto* project = GetProject();
    return project && m_context ? &project->GetCommandController() : nullptr;
}

// Decides which of two sources the text queries below use: the text being edited or the selected
// objects as a whole. The right input controller is not enough; the format query over the
// selection must be valid too.
bool app_BasicView::IsEditingBodyText() {
    if (!m_context)
        return false;
    const vcw_InputController* input = m_context->GetInputController();
    return input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId) &&
           pub_TextFormatQuery(m_context.get(), SelectionIterator(*m_context)).IsValid();
}

// Gives the state the menus show for a property. Update handlers take -1 as "does not apply" and
// disable the command; other negative values leave it enabled but unchecked, and the rest become
// the check value. Without a context the answer is -1.
std::int32_t app_BasicView::GetPropertyState(const xtp_Property& property) {
    if (!m_context)
        return -1;
    const auto selection = SelectionIterator(*m_context);
    if (IsEditingBodyText())
        return pub_TextFormatQuery(m_context.get(), selection).GetPropertyState(property, true);
    // Outside text editing the selected objects are asked about their text children, matched by
    // the item and text type GUIDs.
    return prs_PrsObjSetQuery(selection).CountChildWithValue(
        guid_ItemType.GetString(), guid_TextType.GetString(), property);
}

// Answers whether a toggle should switch off. A state of 1 means the property is set throughout;
// any other state gives false, so a partly bold selection is first made bold. Where the property
// does not apply, or there is no context, the answer is true, unlike GetPropertyState, which can
// report -1.
bool app_BasicView::IsPropertyAllSet(const xtp_Property& property) {
    if (!m_context)
        return true;
    const auto selection = SelectionIterator(*m_context);
    if (IsEditingBodyText())
        return pub_TextFormatQuery(m_context.get(), selection).GetPropertyState(property, true) ==
               1;
    const prs_PrsObjSetQuery query(selection);
    const typ_String site = guid_ItemType.GetString();
    const typ_String title = guid_TextType.GetString();
    // Tested before the count so that a selection with other kinds of objects takes the "does not
    // apply" answer instead of being read as "not set".
    if (!query.AreAllOfTypeWithChildProperty(site, title, property))
        return true;
    return query.CountChildWithValue(site, title, property) == 1;
}

// Inherits the default of IsPropertyAllSet: with no context, or a selection that is not all text,
// it returns true. Word wrap is then not forced on, and the vertical alignments are disabled.
bool app_BasicView::IsFitted() {
    return IsPropertyAllSet(xtp_Property("fitlettertoframe", xtp_Quantity(true)));
}

// The attribute is given twice because the two sources name it differently: id is used while body
// text is edited, name when whole objects are selected. Callers must pass a pair that means the
// same attribute.
bool app_BasicView::IsTextPropertyApplicable(const char* name, pub_AttributeId id) {
    if (!m_context)
        return false;
    const auto selection = SelectionIterator(*m_context);
    if (IsEditingBodyText()) {
        pub_AttributeValue attribute;
        // The empty value carries just the id, which tells GetAttribute what to look for; its
        // success is the answer, and the value found is dropped.
        attribute.MakeEmpty(id);
        return pub_TextFormatQuery(m_context.get(), selection).GetAttribute(attribute);
    }
    return prs_PrsObjSetQuery(selection).AreAllOfTypeWithChildProperty(
        guid_ItemType.GetString(), guid_TextType.GetString(),
        xtp_Property(name, xtp_Quantity(typ_String())));
}

// Registers the insert commands. Handlers run long after this method returns, so each captures its
// own copy of the row, and they hold this, so the view must outlive them.
void app_BasicView::AddInsertCommands() {
    for (const auto& builtIn : kBuiltIns)
        OnCommand(builtIn.command, [this, builtIn] {
            InsertBuiltInResource(typ_GUID(builtIn.guid), builtIn.nameId);
        });
    OnCommand(kInsertBodyText, [this] { InsertBodyText(); });
}

// Registers the commands that act on the selection as a whole. Each handler asks for the
// controller when it runs, so a project or context that comes or goes after registration is taken
// into account.
void app_BasicView::AddSelectionCommands() {
    const auto controller = [this] { return GetEditController(); };
    // Shared by Delete, Duplicate and Hide, so the three become available together.
    const auto anySelected = [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() > 0;
    };
    OnCommand(kDeleteSelection, [this, controller] {
        auto* c = controller();
        if (!c)
            return;
        const ui_WaitCursor busy;
        const auto& entries = m_context->GetSelection().GetEntries();
        // One selected text frame is deleted through DeleteText. Two or more entries, even if all
        // are text frames, or one entry of another kind go through DeleteSelection.
        if (entries.size() == 1 && doc_IsTextFramePlacement3(entries.front().handle))
            c->DeleteText();
        else
            c->DeleteSelection();
    });
    ui_CommandTarget::OnUpdate(kDeleteSelection, anySelected);
    OnCommand(kDuplicate, [controller] {
        if (auto* c = controller()) {
            const ui_WaitCursor busy;
            c->DuplicateObjects(LayerTypeText());
        }
    });
    ui_CommandTarget::OnUpdate(kDuplicate, anySelected);
    OnCommand(kHideSelection, [controller] {
        if (auto* c = controller()) {
            const ui_WaitCursor busy;
            c->HideSelection();
        }
    });
    ui_CommandTarget::OnUpdate(kHideSelection, anySelected);
    for (const auto& [command, kind] : kSelectAllKinds)
        OnCommand(command, [controller, kind] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                c->SelectAllObjectTypes(kind, false);
            }
        });
    for (const auto& [command, show] : kShowAll)
        OnCommand(command, [controller, show] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                (c->*show)();
            }
        });
    // Item Name names what the first selected object shares with the others it would select.
    ui_CommandTarget::OnUpdate(kSelectItemName, [this](ui_CommandUpdate& update) {
        // Starts from the disabled state with the unfilled text, so each early exit and unmatched
        // case below leaves the menu item in a defined state.
        update.enabled = false;
        update.text = MenuText(kItemNameText, {});
        if (!m_context || m_context->GetSelection().GetEntries().empty())
            return;
        prs_ObjectProxy content;
        // Fills content with the object inside the selected site and returns its type; text is
        // named by its font and a graphic by its graphic name.
        const typ_GUID type =
            doc_GetSiteContent(m_context->GetSelection().GetEntries().front().handle, content);
        typ_String value;
        if (type == guid_TextType) {
            if (xtp_GetStringProperty(content, "fontname", value)) {
                update.text = MenuText(kItemFontText, value);
                update.enabled = true;
            }
        } else if (type == guid_GraphicType) {
            const typ_GUID& id = content.GetGUID();
            // Two graphics are left out even if they have a name. The first is the Line that
            // kBuiltIns inserts.
            if (id != typ_GUID("7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E") &&
                id != typ_GUID("6a18f851-d0f7-11d2-a547-00105aaa114d") &&
                xtp_GetStringProperty(content, "graphicname", value)) {
                // The stored name is in code page 1252, while the menu takes UTF-8; without the
                // conversion accented letters would come out wrong.
                update.text = os_Cp1252ToUtf8(value);
                update.enabled = true;
            }
        }
    });
}

// Registers the text toggles and alignments from their tables. Each command pairs a handler that
// changes the text with an update handler that reads the same property back, so the menu follows
// the selection without any state kept here.
void app_BasicView::AddFormatCommands() {
    const auto controller = [this] { return GetEditController(); };
    for (const auto& toggle : kToggles) {
        const xtp_Property property(toggle.property, xtp_Quantity(true));
        // The new state is worked out at the time of the click: with bold set throughout,
        // IsPropertyAllSet gives true and SetBold(false) is called; otherwise SetBold(true).
        OnCommand(toggle.command, [this, controller, toggle, property] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                (c->*toggle.set)(!IsPropertyAllSet(property));
            }
        });
        ui_CommandTarget::OnUpdate(toggle.command, [this, toggle,
                                                    property](ui_CommandUpdate& update) {
            // Text that is not fitted to its frame always wraps.
            if (toggle.command == kWordWrap && !IsFitted()) {
                // The command is shown checked and disabled, and the return keeps the stored
                // wordwrap value from overwriting that.
                update.enabled = false;
                update.check = 1;
                return;
            }
            const std::int32_t state = GetPropertyState(property);
            // A state of 1 gives an enabled, checked item, 0 an enabled, unchecked one, and -1 a
            // disabled, unchecked one.
            update.enabled = state != -1;
            update.check = state < 0 ? 0 : state;
        });
    }
    for (const auto& alignment : kAlignments) {
        const xtp_Property property(alignment.property, xtp_Quantity(alignment.value));
        OnCommand(alignment.command, [controller, alignment] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                (c->*alignment.apply)();
            }
        });
        ui_CommandTarget::OnUpdate(alignment.command, [this, alignment,
                                                       property](ui_CommandUpdate& update) {
            const std::int32_t state = GetPropertyState(property);
            // The fitted test applies to the vertical rows alone: on fitted text command 341 is
            // disabled while 5820 stays available. The mark is still set from the state in both
            // cases.
            update.enabled = state != -1 && !(alignment.vertical && IsFitted());
            update.check = state < 0 ? 0 : state;
            update.radio = true;
        });
    }
}

// Registers stacking, alignment, grouping and the view switches that go with them. The update
// handlers carry the conditions on the selection; the command handlers mostly check for a
// controller and pass the work on.
void app_BasicView::AddArrangeCommands() {
    const auto controller = [this] { return GetEditController(); };
    for (const auto& order : kOrders) {
        OnCommand(order.command, [controller, order] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                (c->*order.apply)(LayerTypeText());
            }
        });
        ui_CommandTarget::OnUpdate(order.command, [this, order](ui_CommandUpdate& update) {
            update.enabled = false;
            auto* cursor = m_context ? m_context->GetCursorManager() : nullptr;
            // Stacking is offered for exactly one object, since the position tested below belongs
            // to a single child.
            if (!cursor || m_context->GetSelection().GetEntries().size() != 1)
                return;
            const auto layer = prs_Resolve(cursor->GetCurrent(guid_LayerType));
            if (!layer)
                return;
            auto children = layer->GetChildren();
            const auto& selected = m_context->GetSelection().GetEntries().front().handle;
            const typ_String id = selected.GetGUID().GetString();
            // Find also places the iterator on the object, which is why GetIndex can be read next.
            // An object that is not a child of the current layer leaves the command disabled.
            if (!children.Find(id))
                return;
            const auto at = children.GetIndex();
            // With three children and the object at index 2, the forward commands are off (2 + 1 <
            // 3 fails) and the backward ones on (2 > 0). At index 0 it is the other way round.
            update.enabled = order.towardsEnd ? at + 1 < children.GetCount() : at > 0;
        });
    }
    for (std::size_t i = 0; i < std::size(kArrangements); ++i) {
        const auto [command, apply] = kArrangements[i];
        // Aligning needs two objects; centring one.
        const std::int16_t least = i < 2 ? 2 : 1;
        OnCommand(command, [controller, apply] {
            if (auto* c = controller()) {
                const ui_WaitCursor busy;
                (c->*apply)();
            }
        });
        ui_CommandTarget::OnUpdate(command, [this, least](ui_CommandUpdate& update) {
            update.enabled = m_context && m_context->GetSelection().GetCount() >= least;
        });
    }
    OnCommand(kMaximize, [controller] {
        if (auto* c = controller())
            c->MaximizeObjects();
    });
    ui_CommandTarget::OnUpdate(kMaximize, [this](ui_CommandUpdate& update) {
        std::int16_t value = 0;
        // The order of the tests matters: the entries must be known to be non-empty before front()
        // is used. The first entry alone decides, whatever else is selected.
        update.enabled = m_context && !m_context->GetSelection().GetEntries().empty() &&
                         prs_GetShortByProxy(m_context->GetSelection().GetEntries().front().handle,
                                             "placementtype", value);
        const auto flags = static_cast<std::uint16_t>(value);
        // The low four bits must be clear and the top two not both set. So 0x0000 and 0x4000 allow
        // the command, while 0x0001 and 0xC000 disable it.
        update.enabled = update.enabled && (flags & 0xF) == 0 &&
                         (flags & 0xC000) != 0xC000;
    });
    OnCommand(kGroup, [controller] {
        if (auto* c = controller())
            c->GroupObjects();
    });
    ui_CommandTarget::OnUpdate(kGroup, [this](ui_CommandUpdate& update) {
        // Grouping takes at least two objects, and one text frame among them is enough to rule it
        // out.
        update.enabled = m_context && m_context->GetSelection().GetCount() > 1 &&
                         !doc_IteratorHasTextFrame(SelectionIterator(*m_context));
    });
    OnCommand(kUngroup, [controller] {
        if (auto* c = controller())
            c->UngroupObjects();
    });
    ui_CommandTarget::OnUpdate(kUngroup, [this](ui_CommandUpdate& update) {
        update.enabled = false;
        if (!m_context)
            return;
        for (const auto& entry : m_context->GetSelection().GetEntries()) {
            const auto object = prs_Resolve(entry.handle);
            // One placement that is flipped neither way enables the command; flipped or other
            // objects beside it do not switch it off again.
            if (object && object->GetTypeID() == guid_PlacementType &&
                !GetBool(entry.handle, "fliphorz") && !GetBool(entry.handle, "vertflip"))
                update.enabled = true;
        }
    });
    OnCommand(kSnapToGuides, [] {
        // The setting is shared and not held per view, so the handler needs no this. It is kept as
        // 0 or 1 and written to the profile at once.
        s_snapToGuides = s_snapToGuides != 0 ? 0 : 1;
        uip_RulersProfile::SetSnapToGuides(s_snapToGuides != 0);
    });
    ui_CommandTarget::OnUpdate(kSnapToGuides, [](ui_CommandUpdate& update) {
        // A ruler width of zero disables the command but leaves its mark showing the stored
        // setting.
        update.enabled = s_rulerWidth != 0;
        update.check = s_snapToGuides != 0 ? 1 : 0;
    });
    OnCommand(kResizeAroundCenter, [this, controller] {
        // Flipped before the controller is looked up, so the switch changes even when no project
        // is open, and PlaceInView receives the new value.
        m_resizeAroundCenter = !m_resizeAroundCenter;
        if (auto* c = controller())
            c->PlaceInView(m_context->GetFrameManager(), m_resizeAroundCenter, false);
    });
    ui_CommandTarget::OnUpdate(kResizeAroundCenter, [this](ui_CommandUpdate& update) {
        update.check = m_resizeAroundCenter ? 1 : 0;
    });
    OnCommand(kRedraw, [this, controller] {
        // The controller's refresh is skipped without a project, but the invalidation after it
        // still runs.
        if (auto* c = controller())
            c->RefreshView(false);
        InvalidateDeviceRect(nullptr);
    });
}
