// The resizable "Font" dialog of the text-format toolbar: font, style, size, colour and
// underline of the selection with a live sample; on OK one command carries only what changed.
#pragma once

#include "core/typ/rgba.h"
#include "core/typ/string.h"
#include "editors/cui/resizedialog.h"

#include <cstdint>

class cui_ColorCombo;
class cui_Label;
class cui_Observer;
class uit_ComboBox;

class cui_FontDialog : public CResizeDialog {
public:
    static constexpr std::uint32_t kTemplate = 5909;

    // The font name (Windows-1252) and size of the toolbar's boxes; the observer is borrowed
    // and gives the controller and the selection.
    cui_FontDialog(const typ_String& fontName, std::int16_t pointSize, cui_Observer* observer,
                   wxWindow* parent);

    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();
    // After OK: one "Set Text Format" command with the values and a change flag for each that
    // differs from what the selection showed; nothing when nothing changed.
    void ApplyChanges();

    bool OnInitDialog() override;

    // What the Customize Color sheet's OK does with its colour: it becomes the text colour, held
    // by the list item that has it, else by the one "Custom Color" item.
    void ApplyCustomColor(typ_RGBA colour);

    // The present values (the controls as last read).
    const typ_String& GetFontName() const { return m_fontName; }
    std::int16_t GetPointSize() const { return m_pointSize; }
    typ_RGBA GetTextColor() const { return m_textColor; }
    typ_RGBA GetBackgroundColor() const { return m_backgroundColor; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool IsUnderline() const { return m_underline; }

    uit_ComboBox* GetFontList() const;
    uit_ComboBox* GetStyleList() const;
    uit_ComboBox* GetSizeList() const;
    cui_ColorCombo* GetColorList() const;
    cui_Label* GetSample() const;

    // Registers the template's "text combo" class (a combo of the toolbar's kind inside a
    // dialog) and the editors' classes the template names.
    static void RegisterControlClasses();

private:
    void InitValues();
    void ReadSelection();
    void FillColorList();
    void ReadControls();
    void UpdateSample();
    void OnControlChange(wxCommandEvent& event);
    void OnCustomizeColor(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    cui_Observer* m_observer; // borrowed
    typ_String m_fontName;
    typ_RGBA m_textColor;
    typ_RGBA m_backgroundColor;
    std::int16_t m_pointSize;
    bool m_underline = false;
    bool m_italic = false;
    bool m_bold = false;

    typ_RGBA m_initialTextColor;
    std::int16_t m_initialPointSize = 0;
    typ_String m_initialFontName;
    bool m_initialUnderline = false;
    bool m_initialItalic = false;
    bool m_initialBold = false;
};
