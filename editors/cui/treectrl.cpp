/*
 * Provides a tree whose items carry a string and are found by text or data, and a variant with
 * check boxes that can be disabled. New items go under a parent looked up by its data string, and
 * lookups walk the tree from a hidden root made in Create. The check box variant keeps its state
 * in the item's state image when the images load, and otherwise in the item data. Changes of a
 * check go through SetCheck, which notifies the parent.
 */
#include "editors/cui/treectrl.h"

#include "editors/cui/notify.h"
#include "platform/ui/picture.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kStateBitmap = 5957;

// The item's value and, for trees without state images, its check.
class ItemData : public wxTreeItemData {
public:
    std::string value;
    bool checked = false;
};

// The colour that turns transparent: the top-left pixel's, unless that pixel is transparent
// already (a strip with its own alpha), when no pixel may lose its colour: a colour the strip
// does not use.
wxColour MaskColour(const wxImage& strip) {
    if (!strip.HasAlpha() || strip.GetAlpha(0, 0) != 0)
        return wxColour(strip.GetRed(0, 0), strip.GetGreen(0, 0), strip.GetBlue(0, 0));
    // Candidates are the colours with green 1 and blue 2, told apart by red. If the strip uses
    // reds 0 and 1 of them, the result is (2, 1, 2).
    std::vector<bool> used(256);
    const unsigned char* rgb = strip.GetData();
    for (int i = 0; i < strip.GetWidth() * strip.GetHeight(); ++i)
        if (rgb[3 * i + 1] == 1 && rgb[3 * i + 2] == 2)
            used[rgb[3 * i]] = true;
    const auto free = std::find(used.begin(), used.end(), false);
    return wxColour(static_cast<unsigned char>(free - used.begin()), 1, 2);
}

} // namespace

cui_TreeCtrl::cui_TreeCtrl(bool sorted) : m_sorted(sorted) {}

bool cui_TreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                          const wxSize& size, long style) {
    if (!wxTreeCtrl::Create(parent, id, pos, size, style | wxTR_HIDE_ROOT))
        return false;
    // The hidden root must exist before items are inserted: it is the parent for top-level items
    // and the start of each search.
    AddRoot(wxString());
    return true;
}

wxTreeItemId cui_TreeCtrl::InsertItem(const wxString& text, const std::string& data,
                                      const std::string& parentData,
                                      const wxTreeItemId& insertAfter) {
    wxTreeItemId parent;
    // With no parent data, or data that no item has, the new item goes to the top level.
    if (!parentData.empty())
        parent = FindItemByData(parentData);
    if (!parent.IsOk())
        parent = GetRootItem();
    wxTreeItemId item;
    // An explicit position takes precedence over sorting.
    if (insertAfter.IsOk()) {
        item = wxTreeCtrl::InsertItem(parent, insertAfter, text);
    } else if (m_sorted) {
        // After the last child whose text does not sort after the new one.
        wxTreeItemId previous;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            // Stopping at the first greater text relies on the children being in order already.
            // The comparison ignores case and equal texts keep their order of insertion, so "pear"
            // goes after an existing "Pear".
            if (GetItemText(child).CmpNoCase(text) > 0)
                break;
            previous = child;
        }
        item = previous.IsOk() ? wxTreeCtrl::InsertItem(parent, previous, text)
                               : wxTreeCtrl::InsertItem(parent, 0, text);
    } else {
        item = AppendItem(parent, text);
    }
    if (item.IsOk())
        SetItemDataString(item, data);
    return item;
}

std::string cui_TreeCtrl::GetItemDataString(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return {};
    const auto* data = static_cast<const ItemData*>(GetItemData(item));
    return data ? data->value : std::string();
}

void cui_TreeCtrl::SetItemDataString(const wxTreeItemId& item, const std::string& data) {
    // The casts here and in the check methods are valid only while items carry ItemData, so no
    // other kind of item data may be attached to this tree.
    auto* own = static_cast<ItemData*>(GetItemData(item));
    if (!own) {
        own = new ItemData;
        SetItemData(item, own); // the tree deletes it with the item
    }
    own->value = data;
}

wxTreeItemId cui_TreeCtrl::FindItemByText(const wxString& text) const {
    return FindItem(text, FindMode::Text);
}

wxTreeItemId cui_TreeCtrl::FindItemByData(const std::string& data) const {
    return FindItem(wxString::FromUTF8(data), FindMode::Data);
}

wxTreeItemId cui_TreeCtrl::FindItemByTextPrefix(const wxString& prefix) const {
    return FindItem(prefix, FindMode::TextPrefix);
}

wxTreeItemId cui_TreeCtrl::FindItem(const wxString& text, FindMode mode) const {
    const wxTreeItemId root = GetRootItem();
    return root.IsOk() ? FindUnder(root, text, mode) : wxTreeItemId();
}

// Searches depth first: a child is tested, then its whole subtree, before its next sibling. The
// first match wins and the parent itself is not tested. Each mode ignores case, data included, so
// data strings that differ only in case are not told apart.
wxTreeItemId cui_TreeCtrl::FindUnder(const wxTreeItemId& parent, const wxString& text,
                                     FindMode mode) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        bool match = false;
        switch (mode) {
        case FindMode::Text:
            match = GetItemText(child).IsSameAs(text, false);
            break;
        case FindMode::Data:
            match = wxString::FromUTF8(GetItemDataString(child)).IsSameAs(text, false);
            break;
        case FindMode::TextPrefix:
            match = GetItemText(child).Lower().StartsWith(text.Lower());
            break;
        }
        if (match)
            return child;
        if (const wxTreeItemId found = FindUnder(child, text, mode); found.IsOk())
            return found;
    }
    return {};
}

// Unsorted, so items without an explicit position are appended in order of insertion.
cui_DisableTreeCtrl::cui_DisableTreeCtrl() : cui_TreeCtrl(false) {}

bool cui_DisableTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style) {
    if (!cui_TreeCtrl::Create(parent, id, pos, size, style))
        return false;
    Bind(wxEVT_LEFT_DOWN, &cui_DisableTreeCtrl::OnLeftDown, this);
    Bind(wxEVT_CHAR, &cui_DisableTreeCtrl::OnChar, this);
    return true;
}

wxTreeItemId cui_DisableTreeCtrl::InsertItem(const wxString& text, const std::string& data,
                                             const std::string& parentData,
                                             const wxTreeItemId& insertAfter) {
    const wxTreeItemId item = cui_TreeCtrl::InsertItem(text, data, parentData, insertAfter);
    // The images have to be in place before a state can be set. Without them the item's check
    // starts as false in its ItemData.
    if (item.IsOk() && EnsureStateImages())
        SetItemState(item, kUnchecked);
    return item;
}

// Loads the state images on first use and remembers the outcome, so a failure is not retried and
// the tree stays with the same way of storing checks.
bool cui_DisableTreeCtrl::EnsureStateImages() {
    if (m_notYetTried) {
        m_notYetTried = false;
        const wxImage strip = ui_LoadImage(kStateBitmap);
        if (strip.IsOk()) {
            auto images = ui_LoadImageList(kStateBitmap, wxSize(16, 16), MaskColour(strip));
            if (images && images->GetImageCount() > 0) {
                // The tree takes ownership of the list, hence the release.
                AssignStateImageList(images.release());
                m_imagesAvailable = true;
            }
        }
    }
    return m_imagesAvailable;
}

bool cui_DisableTreeCtrl::GetCheck(const wxTreeItemId& item) {
    if (!item.IsOk())
        return false;
    if (EnsureStateImages()) {
        const int state = GetItemState(item);
        return state == kChecked || state == kCheckedDisabled;
    }
    const auto* data = static_cast<const ItemData*>(GetItemData(item));
    return data && data->checked;
}

void cui_DisableTreeCtrl::SetCheck(const wxTreeItemId& item, bool checked) {
    if (!item.IsOk())
        return;
    // Read before the change, so that setting the value an item already has sends no notification.
    const bool before = GetCheck(item);
    if (EnsureStateImages()) {
        const int state = GetItemState(item);
        // Being disabled stops the user, not the program: the check changes and the item stays
        // disabled.
        const bool disabled = state == kUncheckedDisabled || state == kCheckedDisabled;
        SetItemState(item, disabled ? (checked ? kCheckedDisabled : kUncheckedDisabled)
                                    : (checked ? kChecked : kUnchecked));
    } else {
        // An item without data gets an empty string first, which creates the ItemData that holds
        // the flag.
        if (!GetItemData(item))
            SetItemDataString(item, std::string());
        static_cast<ItemData*>(GetItemData(item))->checked = checked;
    }
    if (before != checked)
        cui_Notify(*this, cui_kTreeCheckChanged, item.GetID());
}

// Keeps the check and swaps only between the enabled and disabled image. Without state images
// there is nowhere to record this, so the result is false.
bool cui_DisableTreeCtrl::EnableItem(const wxTreeItemId& item, bool enabled) {
    if (!item.IsOk() || !EnsureStateImages())
        return false;
    const bool checked = GetCheck(item);
    SetItemState(item, enabled ? (checked ? kChecked : kUnchecked)
                               : (checked ? kCheckedDisabled : kUncheckedDisabled));
    return true;
}

void cui_DisableTreeCtrl::OnLeftDown(wxMouseEvent& event) {
    if (!EnsureStateImages()) {
        event.Skip();
        return;
    }
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // Clicks beside the check box go on to the tree's normal handling; those on it are consumed
    // here.
    if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        event.Skip();
        return;
    }
    const int state = GetItemState(item);
    if (state == kUncheckedDisabled || state == kCheckedDisabled)
        return; // a disabled item takes no click
    // The parent hears of the changed check first, from SetCheck, and of the click after it.
    SetCheck(item, !GetCheck(item));
    cui_Notify(*this, cui_kNmClick, item.GetID());
}

void cui_DisableTreeCtrl::OnChar(wxKeyEvent& event) {
    // Other keys, and a tree without state images, keep the default handling.
    if (event.GetKeyCode() != WXK_SPACE || !EnsureStateImages()) {
        event.Skip();
        return;
    }
    const wxTreeItemId item = GetFocusedItem();
    if (!item.IsOk())
        return;
    const int state = GetItemState(item);
    // A state of 0 or less is treated as an item without a check box, so the space key does
    // nothing there, as on a disabled item.
    if (state <= 0 || state == kUncheckedDisabled || state == kCheckedDisabled)
        return;
    SetCheck(item, !GetCheck(item));
}
