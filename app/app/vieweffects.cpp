// The project view's effects commands: the Effects window on one of its pages, the Effects
// Gallery, Customize Color and Customize Special Effects.
#include "app/app/view.h"

#include "editors/cui/customcolordlg.h"
#include "editors/cui/customstyledlg.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "app/app/application.h"

#include "document/doc/commandcontroller.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <wx/defs.h>

namespace {

constexpr std::uint32_t kEffectsGallery = 5796;
// The commands of the Effects window's four pages, by page.
constexpr std::uint32_t kEffectsPages[] = {5891, 5892, 5893, 5894};
constexpr std::uint32_t kCustomizeColor = 306;
constexpr std::uint32_t kCustomizeSpecialEffects = 300;

constexpr std::int16_t kPlacedFlag = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kColorsFlag = 0x2000;

} // namespace

void app_BasicView::AddEffectsCommands() {
    // A page's command hides the window shown on that page and shows it on the page otherwise;
    // the gallery (-1) shows it as it was or hides it.
    const auto toggle = [this](std::int32_t page) {
        auto* app = app_GetApplication();
        if (!app)
            return;
        if (app->IsEffectsWindowVisible() && (page == -1 || app->GetEffectsWindowPage() == page))
            app->ShowHideEffectsWindow(true);
        else
            app->ShowEffectsWindow(m_context.get(), page);
    };
    const auto shownOn = [](std::int32_t page) {
        const auto* app = app_GetApplication();
        return app && app->IsEffectsWindowVisible() &&
               (page == -1 || app->GetEffectsWindowPage() == page);
    };
    for (std::int32_t page = 0; page < 4; ++page) {
        const std::uint32_t command = kEffectsPages[page];
        OnCommand(command, [toggle, page] { toggle(page); });
        ui_CommandTarget::OnUpdate(command, [shownOn, page](ui_CommandUpdate& update) {
            update.enabled = true;
            update.check = shownOn(page) ? 1 : 0;
            update.radio = true;
        });
    }
    OnCommand(kEffectsGallery, [toggle] { toggle(-1); });
    ui_CommandTarget::OnUpdate(kEffectsGallery, [shownOn](ui_CommandUpdate& update) {
        update.enabled = true;
        update.check = shownOn(-1) ? 1 : 0;
    });

    // The dialog applies its changes itself.
    OnCommand(kCustomizeColor, [this] {
        if (!m_context)
            return;
        CCustomColorDlg dialog(*m_context, GetFrame());
        dialog.DoModal();
    });
    ui_CommandTarget::OnUpdate(kCustomizeColor, [this](ui_CommandUpdate& update) {
        update.enabled = false;
        if (!m_context || m_context->GetSelection().GetCount() != 1)
            return;
        std::int16_t placement = 0;
        prs_GetShortByProxy(m_context->GetSelection().GetEntries().front().handle,
                            pk_placementtype, placement);
        update.enabled = (placement & kPlacedFlag) == 0 || (placement & kColorsFlag) != 0;
    });

    OnCommand(kCustomizeSpecialEffects, [this] {
        if (!m_context)
            return;
        CCustomStyleDlg dialog(m_context.get(), GetFrame());
        if (dialog.DoModal() != wxID_OK)
            return;
        if (doc_CommandController* controller = GetEditController())
            controller->SetSpecialEffect(dialog.GetSpecialFxId().GetString(),
                                         eff_Variations(dialog.GetVariations()));
    });
    ui_CommandTarget::OnUpdate(kCustomizeSpecialEffects, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() == 1;
    });
}
