// The Mail Merge Wizard: the data source chosen and loaded, the project's fields matched to the
// source's, and the records to merge checked, over the merge state of one project.
#pragma once

#include "interchange/umm/mailmerge.h"

#include "platform/ui/propertysheet.h"

#include "core/typ/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class wxNavigationKeyEvent;

class umm_Wizard;

// The type of data source: the address book, a text file or the clipboard.
class umm_WizardPage1 : public ui_PropertyPage {
public:
    explicit umm_WizardPage1(umm_Wizard& wizard);

protected:
    // The engine probed once per window: without it the address book cannot be chosen.
    void OnFirstActivate() override;
    // The clipboard read on every arrival: without a table on it, it cannot be chosen.
    void OnActivate() override;
    std::int32_t OnWizardNext() override;

private:
    void CheckChoice();
    umm_Wizard& m_wizard;
};

// The text file: loaded on arrival, on Change File and when its edited path is left.
class umm_WizardPage2 : public ui_PropertyPage {
public:
    explicit umm_WizardPage2(umm_Wizard& wizard);

    // Shows, remembers and loads the path (under the wait cursor); a file that gives no records
    // is reported and only Back stays enabled.
    void LoadFile(const typ_String& path);
    bool IsReady() const { return m_ready; }

protected:
    void OnFirstActivate() override;
    void OnActivate() override;
    std::int32_t OnWizardNext() override;

private:
    void ChangeFile();
    void OnPathLeft(wxFocusEvent& event);

    umm_Wizard& m_wizard;
    bool m_ready = false;
};

// The matching of the project's fields (first column of the list) to the source's fields,
// chosen in a combo box laid over the selected row's second column.
class umm_WizardPage3 : public ui_PropertyPage {
public:
    explicit umm_WizardPage3(umm_Wizard& wizard);

    // Moves the combo box to the row after (or before) the selected one; false when there is
    // none, so that the focus may leave the list.
    bool MoveCombo(bool forward);
    // The choice of the combo box applied to the selected row, and the sample shown anew.
    void ApplyChoice();

protected:
    void OnFirstActivate() override;
    void OnActivate() override;
    std::int32_t OnWizardNext() override;
    std::int32_t OnWizardBack() override;

private:
    void SelectRow(long row);
    void PlaceCombo();
    void ShowSample();
    wxWindow* NavigationTarget(wxWindow* focus, bool forward);
    void OnNavigate(wxNavigationKeyEvent& event);

    umm_Wizard& m_wizard;
    std::vector<std::int32_t> m_values; // per row, the chosen source field or -1
    long m_row = -1;
};

// The records to merge, checked in a list of one row per record.
class umm_WizardPage4 : public ui_PropertyPage {
public:
    explicit umm_WizardPage4(umm_Wizard& wizard);

    // The label shows how many rows are checked; Finish is enabled only with one at least.
    void UpdateCount();
    void CheckAll(bool check);

protected:
    void OnFirstActivate() override;
    void OnActivate() override;
    std::int32_t OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    umm_Wizard& m_wizard;
};

// The wizard sheet (caption 25205). The four values it is given outlive it; its caller runs it
// with DoModal, which answers ui_kSheetFinish after Finish, and then asks Merge for the merged
// project.
class umm_Wizard : public ui_PropertySheet {
public:
    // Reads the settings "SourceMode" and "TextFile" and collects the fields of the view's page.
    umm_Wizard(doc_CommandController& controller, doc_DocDocument& document,
               doc_IRuntimeDocContainer& container, vcw_ViewContext& view,
               wxWindow* parent = nullptr);

    umm_MailMerge& GetMerge() { return m_merge; }
    std::unique_ptr<doc_DocDocument> Merge();

    umm_SourceChoice GetSourceMode() const { return m_merge.GetSourceChoice(); }
    // Also writes "SourceMode".
    void SetSourceMode(umm_SourceChoice choice);
    const typ_String& GetTextFilePath() const { return m_textFile; }
    // Also writes "TextFile".
    void SetTextFilePath(const typ_String& path);
    // The file dialog of the text file, starting at the current path; false when cancelled.
    bool ChooseTextFile(typ_String& path);

private:
    umm_MailMerge m_merge;
    typ_String m_textFile;
    umm_WizardPage1 m_source{*this};
    umm_WizardPage2 m_file{*this};
    umm_WizardPage3 m_matching{*this};
    umm_WizardPage4 m_records{*this};
};
