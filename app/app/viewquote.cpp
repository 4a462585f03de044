// The view's Insert Quote command: the quotation picked in the quote picker goes in as title text
// or as body text, in the user's default font.
#include "app/app/view.h"

#include "app/app/application.h"
#include "app/app/frames.h"
#include "browsers/cui/quotepickerdlg.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "platform/ui/cursor.h"

namespace {

constexpr std::uint32_t kInsertQuote = 5827;
constexpr std::uint32_t kDefaultFontName = 4590;
constexpr std::int16_t kQuotePointSize = 12;

} // namespace

void app_BasicView::AddQuoteCommand() {
    OnCommand(kInsertQuote, [this] { InsertQuote(); });
}

void app_BasicView::InsertQuote() {
    doc_CommandController* controller = GetEditController();
    if (!controller)
        return;
    auto* app = app_GetApplication();
    CQuotePickerDlg picker(GetQuoteIconId(), app ? app->GetMainFrame() : nullptr);
    if (picker.DoModal() != wxID_OK)
        return;
    const bool asTitle = picker.IsInsertAsTitle();
    const typ_String font =
        uip_OptionsProfile::GetDefaultFont(app_BasicApplication::LoadString(kDefaultFontName));
    const ui_WaitCursor busy;
    controller->InsertTitleText(guid_LayerType.GetString(), picker.GetChosenText(), &asTitle, font,
                                true, kQuotePointSize, std::nullopt);
}
