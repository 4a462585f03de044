// The multi-line entry of title text: the text and the face it is shown in go in, the edited
// text comes out. Ctrl+Enter closes it as OK; special characters and mail-merge fields can be
// put into the text.
#pragma once

#include "core/typ/string.h"
#include "editors/cui/resizedialog.h"

#include <cstdint>
#include <memory>

struct fnt_OutlineMetrics;
class ui_Font;
class wxKeyEvent;
class wxTextCtrl;

// The point size of the edit's font from the metrics of its face made at 12 points: the line
// gap (3 when below 2 or above 24, grown by what the smallest readable size lacks of 6) times 6.
int cui_TextGrabberPointSize(const fnt_OutlineMetrics& metricsAt12Points);

class CTextGrabberDlg : public CResizeDialog {
public:
    static constexpr std::uint32_t kTemplate = 4158;

    // fieldsAllowed: whether Insert Field offers the mail-merge fields.
    CTextGrabberDlg(wxWindow* parent, bool fieldsAllowed);
    ~CTextGrabberDlg() override;

    // Before DoModal; Windows-1252. An empty font name takes the preferred default font.
    void SetText(const typ_String& text) { m_text = text; }
    void SetFontName(const typ_String& face) { m_fontName = face; }
    // After OK: the edited text and the face it was shown in.
    const typ_String& GetText() const { return m_text; }
    const typ_String& GetFontName() const { return m_fontName; }

    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();
    bool OnInitDialog() override;

    wxTextCtrl* GetEdit() const;
    // The size in points the edit's font was made at; 0 before initialisation.
    int GetEditPointSize() const { return m_pointSize; }
    // The given characters in place of the edit's selection (Windows-1252).
    void ReplaceSelection(const typ_String& text);
    // Runs the special-characters dialog in the edit's face and puts its answer in the edit.
    void InsertSpecialCharacters();
    // Runs the mail-merge field dialog on the edit's text and takes the text it answers.
    void InsertField();

private:
    void MakeEditFont();
    void RestorePlacement();
    void SavePlacement();
    void OnCharHook(wxKeyEvent& event);
    void Finish(int answer);

    wxWindow* m_parent;
    bool m_fieldsAllowed;
    typ_String m_text;
    typ_String m_fontName;
    std::unique_ptr<ui_Font> m_editFont;
    int m_pointSize = 0;
};
