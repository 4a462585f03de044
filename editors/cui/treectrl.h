// Trees of the dialogs: items that carry a string value, found by text, value or text prefix;
// and a check-box tree whose items can be shown disabled.
#pragma once

#include <cstdint>
#include <string>

#include <wx/imaglist.h>
#include <wx/treectrl.h>

// Notification to the parent (cui_EVT_NOTIFY) when an item's check changed; the event's client
// data is the item's id (wxTreeItemId::GetID()).
inline constexpr int cui_kTreeCheckChanged = 1;

// A tree whose top-level items hang under a hidden root. Each item may carry a copy of a string
// value, freed with the item.
class cui_TreeCtrl : public wxTreeCtrl {
public:
    explicit cui_TreeCtrl(bool sorted);

    // The style gains a hidden root.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE);

    // Under the item whose value is parentData (the root when it is empty or carried by no
    // item); after insertAfter when given, else in sorted order for a sorted tree and last
    // otherwise.
    virtual wxTreeItemId InsertItem(const wxString& text, const std::string& data,
                                    const std::string& parentData,
                                    const wxTreeItemId& insertAfter = wxTreeItemId());
    // Empty for an invalid item or an item without a value.
    std::string GetItemDataString(const wxTreeItemId& item) const;
    void SetItemDataString(const wxTreeItemId& item, const std::string& data);

    // The first match, depth-first (each item before its children), ignoring case; invalid when
    // none.
    wxTreeItemId FindItemByText(const wxString& text) const;
    wxTreeItemId FindItemByData(const std::string& data) const;
    wxTreeItemId FindItemByTextPrefix(const wxString& prefix) const;

protected:
    enum class FindMode { Text, Data, TextPrefix };
    wxTreeItemId FindItem(const wxString& text, FindMode mode) const;
    wxTreeItemId FindUnder(const wxTreeItemId& parent, const wxString& text, FindMode mode) const;

private:
    bool m_sorted;
};

// A check tree. The state images of bitmap 5957 show 1 unchecked, 2 checked, 3 unchecked and
// disabled, 4 checked and disabled (0 none). Without them the tree keeps a plain check per item.
class cui_DisableTreeCtrl : public cui_TreeCtrl {
public:
    static constexpr int kUnchecked = 1;
    static constexpr int kChecked = 2;
    static constexpr int kUncheckedDisabled = 3;
    static constexpr int kCheckedDisabled = 4;

    cui_DisableTreeCtrl();

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE);

    wxTreeItemId InsertItem(const wxString& text, const std::string& data,
                            const std::string& parentData,
                            const wxTreeItemId& insertAfter = wxTreeItemId()) override;
    bool GetCheck(const wxTreeItemId& item);
    // A disabled item stays disabled. Notifies the parent when the check changed.
    void SetCheck(const wxTreeItemId& item, bool checked);
    // False without the state images.
    bool EnableItem(const wxTreeItemId& item, bool enabled);
    bool HasStateImages() { return EnsureStateImages(); }

private:
    bool EnsureStateImages();
    void OnLeftDown(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);

    bool m_imagesAvailable = false;
    bool m_notYetTried = true;
};
