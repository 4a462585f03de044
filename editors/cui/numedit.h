// Numeric fields: an edit that holds a floating-point value with a range, a step and a number of
// decimals and refuses text that is no such value, and the up-down control that steps it.
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

// Attached to a text control of a dialog (usually a template's edit), whose events it handles;
// owned by the dialog, which attaches it after the controls exist. Detaches itself when
// destroyed; does nothing once the control is gone.
class CNumEdit : public wxEvtHandler {
public:
    CNumEdit();
    ~CNumEdit() override;
    CNumEdit(const CNumEdit&) = delete;
    CNumEdit& operator=(const CNumEdit&) = delete;

    // The separator is the locale's, read now.
    void Attach(wxTextCtrl& edit);
    wxTextCtrl* GetEdit() const { return m_edit.get(); }

    virtual void ChangeBy(int steps, bool wrap);
    virtual void AddSteps(int steps);
    virtual double GetDelta() const { return m_delta; }
    virtual void SetDelta(double delta) { m_delta = delta; }
    virtual void GetRange(double& minimum, double& maximum) const;
    // Not checked: a minimum above the maximum makes every value out of range.
    virtual void SetRange(double minimum, double maximum);
    // 0 valid, 1 out of range, 2 not a number; the text is Windows-1252.
    virtual int Verify(const std::string& text) const;
    virtual int IsValid() const;
    // Shows the value with the decimals; false, and the text stays, outside the range.
    virtual bool SetValue(double value);
    // The value of the text, 0 when it is not valid.
    virtual double GetValue() const;
    virtual std::string GetValueText() const;

    // "%.<decimals>f".
    std::string GetFormat() const;
    char GetSeparator() const { return m_separator; }

    int m_nDecimals = 2; // set by the owner directly

private:
    std::string Text() const;
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    // Shows the text again, all of it selected.
    void Refuse(const wxString& text);

    wxWeakRef<wxTextCtrl> m_edit;
    double m_delta = 1.0;
    double m_minimum;
    double m_maximum;
    char m_separator = '.';
    std::string m_accepted;    // the last text that passed the check, restored after a paste
    bool m_dropping = false;   // typed characters are dropped until the event loop is idle
};

// Attached to an up-down control whose position it keeps near 500 of 0..1000; each arrow steps
// the buddy edit by one, wrapping at the range's ends when the control has the wrap style.
// Without a buddy its operations do nothing and read as 0.
class CNumSpinCtrl : public wxEvtHandler {
public:
    CNumSpinCtrl() = default;
    ~CNumSpinCtrl() override;
    CNumSpinCtrl(const CNumSpinCtrl&) = delete;
    CNumSpinCtrl& operator=(const CNumSpinCtrl&) = delete;

    void Attach(wxSpinButton& spin);
    wxSpinButton* GetSpin() const { return m_spin.get(); }

    virtual void SetDelta(double delta);
    virtual double GetDelta() const;
    // Sets the buddy's value to 0; null clears the buddy. The buddy outlives the control.
    virtual void SetBuddy(CNumEdit* edit);
    virtual CNumEdit* GetBuddy() const { return m_buddy; }
    virtual void GetRange(double& minimum, double& maximum) const;
    virtual void SetRange(double minimum, double maximum);
    virtual double GetPos() const;
    virtual void SetPos(double value);

private:
    void OnArrow(wxSpinEvent& event);
    void Recentre();

    wxWeakRef<wxSpinButton> m_spin;
    CNumEdit* m_buddy = nullptr; // owned by the dialog
};
