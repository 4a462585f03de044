// The palette of 36 built-in shapes that drops from the Shape button of the insert-object
// toolbar; a click on a shape closes it and reports which shape resource was chosen.
#pragma once

#include "app/uit/dialogbutton.h"
#include "core/typ/guid.h"

#include <array>
#include <cstdint>
#include <memory>

class cui_BitmapButton;

class cui_ShapesPopup : public uit_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 4202;
    static constexpr std::uint32_t kFirstButton = 4001;
    static constexpr int kShapeCount = 36;

    // One shape of the palette: the shape resource, its name string and its kind.
    struct Shape {
        const char* guid;
        std::uint32_t nameId;
        std::int32_t kind;
    };
    // The shape of button kFirstButton + index; index 0 .. kShapeCount - 1.
    static const Shape& GetShape(int index);

    // At the screen point below the toolbar's button; the choice starts empty.
    cui_ShapesPopup(wxPoint screenPoint, uit_ToolBar* toolbar);
    ~cui_ShapesPopup() override;

    // After a modal run that ended in wxID_OK; kind and name id -1 and an empty GUID otherwise.
    const typ_GUID& GetChosenShape() const { return m_chosenShape; }
    std::int32_t GetChosenNameId() const { return m_chosenNameId; }
    std::int32_t GetChosenKind() const { return m_chosenKind; }

    // Null before the popup's initialisation.
    cui_BitmapButton* GetButton(int index) const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnShape(wxCommandEvent& event);

    std::array<std::unique_ptr<cui_BitmapButton>, kShapeCount> m_buttons;
    std::int32_t m_chosenKind = -1;
    typ_GUID m_chosenShape;
    std::int32_t m_chosenNameId = -1;
};
