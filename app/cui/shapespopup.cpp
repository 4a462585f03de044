/*
 * Shows a grid of 36 shape buttons as a modal popup and records which one was pressed. One index
 * links everything: a button's id less the first id gives its entry in kShapes and its cell in the
 * grid. The constructor binds the events, the init event creates and places the buttons, and a
 * press stores the shape's GUID, name id and kind before the dialog ends with wxID_OK.
 */
#include "app/cui/shapespopup.h"

#include "editors/cui/bitmapbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/compactbutton.h"

namespace {

// The shapes of buttons 4001 to 4036 in order; the name strings follow one another.
constexpr cui_ShapesPopup::Shape kShapes[cui_ShapesPopup::kShapeCount] = {
    {"9DE5BA70-490F-11D3-BA54-00104BC9B67E", 4939, 4},
    {"6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E", 4940, 4},
    {"9DE5BA6E-490F-11D3-BA54-00104BC9B67E", 4941, 4},
    {"84F81D68-0FA4-11D3-BA4E-00104BC9B67E", 4942, 4},
    {"9DE5BA71-490F-11D3-BA54-00104BC9B67E", 4943, 4},
    {"74D41811-0FA4-11D3-BA4E-00104BC9B67E", 4944, 4},
    {"9DE5BA72-490F-11D3-BA54-00104BC9B67E", 4945, 4},
    {"7639B288-0FA4-11D3-BA4E-00104BC9B67E", 4946, 4},
    {"7639B5E5-0FA4-11D3-BA4E-00104BC9B67E", 4947, 4},
    {"8C9F0024-0FA4-11D3-BA4E-00104BC9B67E", 4948, 4},
    {"9DE5BA6F-490F-11D3-BA54-00104BC9B67E", 4949, 4},
    {"7044C427-0FA4-11D3-BA4E-00104BC9B67E", 4950, 4},
    {"78E95DDC-0FA4-11D3-BA4E-00104BC9B67E", 4951, 4},
    {"8666CD82-0FA4-11D3-BA4E-00104BC9B67E", 4952, 5},
    {"74D41BC8-0FA4-11D3-BA4E-00104BC9B67E", 4953, 5},
    {"7210A9A5-0FA4-11D3-BA4E-00104BC9B67E", 4954, 5},
    {"7F092802-0FA4-11D3-BA4E-00104BC9B67E", 4955, 5},
    {"7639C3B5-0FA4-11D3-BA4E-00104BC9B67E", 4956, 5},
    {"6D5E0E8F-0FA4-11D3-BA4E-00104BC9B67E", 4957, 5},
    {"7639C541-0FA4-11D3-BA4E-00104BC9B67E", 4958, 5},
    {"78E95C1A-0FA4-11D3-BA4E-00104BC9B67E", 4959, 5},
    {"7D9C0267-0FA4-11D3-BA4E-00104BC9B67E", 4960, 5},
    {"7639C96E-0FA4-11D3-BA4E-00104BC9B67E", 4961, 5},
    {"6EDC0B1E-0FA4-11D3-BA4E-00104BC9B67E", 4962, 5},
    {"8B2A41DF-0FA4-11D3-BA4E-00104BC9B67E", 4963, 5},
    {"6D5DFD5A-0FA4-11D3-BA4E-00104BC9B67E", 4964, 5},
    {"81E9BC66-0FA4-11D3-BA4E-00104BC9B67E", 4965, 5},
    {"84F81B94-0FA4-11D3-BA4E-00104BC9B67E", 4966, 5},
    {"7044A696-0FA4-11D3-BA4E-00104BC9B67E", 4967, 5},
    {"6EDC2350-0FA4-11D3-BA4E-00104BC9B67E", 4968, 5},
    {"78E94A77-0FA4-11D3-BA4E-00104BC9B67E", 4969, 5},
    {"8666C6A2-0FA4-11D3-BA4E-00104BC9B67E", 4970, 5},
    {"7210A713-0FA4-11D3-BA4E-00104BC9B67E", 4971, 5},
    {"81E9AF00-0FA4-11D3-BA4E-00104BC9B67E", 4972, 5},
    {"74D43166-0FA4-11D3-BA4E-00104BC9B67E", 4973, 5},
    {"84F80B94-0FA4-11D3-BA4E-00104BC9B67E", 4974, 5},
};

} // namespace

// The index is not checked, so it must be from 0 to kShapeCount - 1.
const cui_ShapesPopup::Shape& cui_ShapesPopup::GetShape(int index) {
    return kShapes[index];
}

cui_ShapesPopup::cui_ShapesPopup(wxPoint screenPoint, uit_ToolBar* toolbar)
    : uit_Dialog(kTemplate, screenPoint, toolbar) {
    Bind(wxEVT_INIT_DIALOG, &cui_ShapesPopup::OnInitDialog, this);
    // The popup has no Cancel button for the toolkit to press on Escape.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Escape is consumed only while the popup runs modally, since EndModal is valid only then;
        // other keys are skipped on to their usual handling.
        if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    for (int i = 0; i < kShapeCount; ++i)
        Bind(wxEVT_BUTTON, &cui_ShapesPopup::OnShape, this,
             ui_ToWindowId(kFirstButton + std::uint32_t(i)));
}

cui_ShapesPopup::~cui_ShapesPopup() = default;

// Gives null for an index out of range and also before OnInitDialog has made the buttons. The
// popup keeps ownership.
cui_BitmapButton* cui_ShapesPopup::GetButton(int index) const {
    return index >= 0 && index < kShapeCount ? m_buttons[std::size_t(index)].get() : nullptr;
}

void cui_ShapesPopup::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // The shape under the mouse takes the focus and so shows its focused picture.
    for (int i = 0; i < kShapeCount; ++i) {
        const std::uint32_t id = kFirstButton + std::uint32_t(i);
        // A repeated init event keeps the buttons already made and only places the controls again.
        if (!m_buttons[std::size_t(i)])
            m_buttons[std::size_t(i)] = std::make_unique<cui_BitmapButton>(id, this, true);
        // Six rows of six at a pitch of 17 across and 14 down, as small as the grid makes them.
        if (wxWindow* button = GetControl(id)) {
            ui_SetCompactButton(*button);
            // Worked in dialog units: index 8 is column 2 of row 1, so it lies at 37, 17. At 14 by
            // 13 a button leaves a gap of 3 across and 1 down.
            button->SetSize(DialogToPixels(wxRect(3 + 17 * (i % 6), 3 + 14 * (i / 6), 14, 13)));
        }
    }
}

void cui_ShapesPopup::OnShape(wxCommandEvent& event) {
    const int index = int(ui_FromWindowId(event.GetId()) - kFirstButton);
    // An id below the first button comes out negative after the conversion to int, so both ends
    // are caught here.
    if (index < 0 || index >= kShapeCount)
        return;
    const Shape& shape = kShapes[index];
    // The choice is stored before EndModal, so it is ready for the caller once the modal loop
    // returns wxID_OK. Index 8, for example, yields name id 4947 and kind 4.
    m_chosenShape = typ_GUID(shape.guid);
    m_chosenNameId = std::int32_t(shape.nameId);
    m_chosenKind = shape.kind;
    EndModal(wxID_OK);
}
