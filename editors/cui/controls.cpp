/*
 * Supplies the factories that let a dialog template name the editors' self-drawn controls by
 * class. cui_RegisterControlClasses hands ui_Dialog one factory per class name; each receives the
 * parent, the template's control record and its rectangle, and returns the finished window. The
 * factories come in two kinds: those whose constructor does all the work, and those that construct
 * first and then call Create, which can fail and then yields null.
 */
#include "editors/cui/controls.h"

#include "editors/cui/colorcombo.h"
#include "editors/cui/colorcontrols.h"
#include "editors/cui/gradientprogress.h"
#include "editors/cui/label.h"
#include "editors/cui/navlistctrl.h"
#include "editors/cui/textlistbox.h"
#include "editors/cui/thumbnailctrl.h"
#include "editors/cui/treectrl.h"
#include "editors/cui/transparentbmp.h"
#include "platform/res/resource.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"

namespace {

// Identifiers 0 and 0xFFFF count as no identifier, so such a control gets one chosen by wxWidgets;
// any other goes through ui_ToWindowId, the mapping the dialogs undo with ui_FromWindowId when
// they read an event's identifier.
int WindowId(const res_DialogControl& control) {
    return control.id == 0 || control.id == 0xFFFF ? wxID_ANY : ui_ToWindowId(control.id);
}

// Control needs a constructor taking parent, identifier, position and size in that order. The
// lambda captures nothing, so one factory serves any number of dialogs.
template <typename Control>
ui_ControlFactory Plain() {
    return [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
        return new Control(parent, WindowId(control), at.GetPosition(), at.GetSize());
    };
}

// The colour controls are made in two steps, as their owners make them over placeholders.
template <typename Control>
ui_ControlFactory TwoStep() {
    // The return type is spelled out because the two returns, a Control pointer and nullptr, would
    // not deduce to one type.
    return [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) -> wxWindow* {
        auto* made = new Control;
        if (made->Create(0, at, parent, WindowId(control)))
            return made;
        delete made;
        return nullptr;
    };
}

// The trees and lists: two-step windows, made with the template's sorting and selection words.
template <typename Control, typename... Args>
wxWindow* MakeTwoStep(wxWindow* parent, const res_DialogControl& control, const wxRect& at,
                      long style, Args... args) {
    // The trailing arguments go to the constructor, while style goes to Create. For "value tree"
    // the sorted flag is therefore a constructor argument and wxTR_DEFAULT_STYLE the window style.
    auto* window = new Control(args...);
    if (!window->Create(parent, WindowId(control), at.GetPosition(), at.GetSize(), style)) {
        // A window whose Create failed is deleted here, since the caller receives only null and
        // could not free it.
        delete window;
        return nullptr;
    }
    return window;
}

// Only the multiple-selection bit is carried over; without it the style is 0.
long ListStyle(const res_DialogControl& control) {
    return control.style & res_kControlMultiSel ? wxLB_MULTIPLE : 0;
}

} // namespace

void cui_RegisterControlClasses() {
    ui_Dialog::RegisterControlClass(
        "label", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return new cui_Label(parent, WindowId(control), control.text, at.GetPosition(),
                                 at.GetSize());
        });
    ui_Dialog::RegisterControlClass("text list box", Plain<cui_TextListBox>());
    ui_Dialog::RegisterControlClass("quote list box", Plain<cui_QuoteTextListBox>());
    ui_Dialog::RegisterControlClass("gradient progress bar", Plain<CGradientProgressCtrl>());
    ui_Dialog::RegisterControlClass("transparent bitmap", Plain<cui_CTransparentBmp>());
    ui_Dialog::RegisterControlClass("color combo", Plain<cui_ColorCombo>());
    ui_Dialog::RegisterControlClass("named color list box", Plain<cui_NamedColorListBox>());
    ui_Dialog::RegisterControlClass("QN ColorWell", TwoStep<cui_ColorWellControl>());
    ui_Dialog::RegisterControlClass("QN SaturationLux", TwoStep<cui_SaturationLuxControl>());
    ui_Dialog::RegisterControlClass("QN Hue", TwoStep<cui_HueControl>());
    ui_Dialog::RegisterControlClass(
        "value tree", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return MakeTwoStep<cui_TreeCtrl>(parent, control, at, wxTR_DEFAULT_STYLE,
                                             (control.style & res_kControlSorted) != 0);
        });
    ui_Dialog::RegisterControlClass(
        "check tree", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return MakeTwoStep<cui_DisableTreeCtrl>(parent, control, at, wxTR_DEFAULT_STYLE);
        });
    ui_Dialog::RegisterControlClass(
        "picture list", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return MakeTwoStep<cui_ListCtrlBase>(parent, control, at, ListStyle(control), true);
        });
    ui_Dialog::RegisterControlClass(
        "page list", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return MakeTwoStep<cui_NavListCtrl>(parent, control, at, ListStyle(control), false);
        });
    ui_Dialog::RegisterControlClass(
        "thumbnail grid",
        [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) -> wxWindow* {
            auto* grid = new CThumbnailCtrl(0);
            if (!grid->Create(0, CThumbnailCtrl::kCaptions, 45, at, parent, WindowId(control))) {
                delete grid;
                return nullptr;
            }
            // Set only after Create has succeeded, so the failure path never touches a half-made
            // grid.
            grid->SetSmallThumbnails(true);
            return grid;
        });
}
