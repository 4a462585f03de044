// The dialogs that edit one record of an entry: a family member, an occasion and a phone
// number. Each writes into the engine's record when its OK succeeds; the entry's save makes
// the change permanent.
#pragma once

#include "addressbook/engine.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <map>
#include <string>

class wxChoice;

// The part the record dialogs share: the record, OK and Cancel, and the type lists.
class ab_RecordDialog : public ui_Dialog {
public:
    bool IsMade() const { return m_made; }
    // Tests the input, stores it and ends with OK; a failed test keeps the dialog open.
    virtual void OnOK() = 0;

protected:
    ab_RecordDialog(IMultiProperty* record, std::uint32_t templateId, wxWindow* parent);
    // Fills a sorted type list from a static map and the ID-to-row map; false (after message
    // 345) when the book has no such map.
    bool FillTypeList(IAddressBook* engine, const std::string& table, const std::string& field,
                      wxChoice& list, std::map<std::int32_t, int>& rowOfId);
    // The type ID of the list's selected row (the first row when none is selected).
    static std::int32_t SelectedTypeId(const wxChoice& list);

    bool m_made = false;
    ab_Ref<IMultiProperty> m_record;
};

// Template 202: a family member's three names and the relationship.
class CFamilyMemberDlg : public ab_RecordDialog {
public:
    CFamilyMemberDlg(IAddressBook* engine, IMultiProperty* record, wxWindow* parent);
    void OnOK() override;

private:
    void LoadMember();
    bool StoreMember();

    ab_Ref<IAddressBook> m_engine;
    std::string m_firstName, m_middleNames, m_lastName; // UTF-8
    int m_relationshipRow = 0;
    std::map<std::int32_t, int> m_rowOfId;
};

// Template 203: an occasion's description and date. The record is loaded when constructed.
class COccasionDlg : public ab_RecordDialog {
public:
    COccasionDlg(IMultiProperty* record, wxWindow* parent);
    void OnOK() override;

private:
    void LoadOccasion();
    bool StoreOccasion(DATE date);

    std::string m_description; // UTF-8
    int m_dayRow = 0, m_monthRow = 0, m_year = 2000;
};

// Template 204: a phone number and its type. Any number, also an empty one, is stored.
class CPhoneDlg : public ab_RecordDialog {
public:
    CPhoneDlg(IAddressBook* engine, IMultiProperty* record, wxWindow* parent);
    void OnOK() override;

private:
    void LoadPhone();
    bool StorePhone();

    ab_Ref<IAddressBook> m_engine;
    std::string m_number; // UTF-8
    int m_typeRow = 0;
    std::map<std::int32_t, int> m_rowOfId;
};
