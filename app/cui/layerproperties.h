// The program's one Layer Properties window: the layers of the current page of the active view
// with their marks, and the buttons that add, remove, rename and reorder them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "core/typ/subject.h"
#include "platform/ui/dialog.h"

class doc_CommandController;
class doc_CursorManager;
class wxCheckBox;
class wxImageList;
class wxListCtrl;

// A modeless window made hidden on first use; Close and Escape hide it. It never changes the
// document itself: each change goes to the bound controller as one command, and the window
// refreshes itself from the notifications of the controller's cursor manager. The views bind it
// to the active view's controller on activation and to none on deactivation. It lives until
// the program ends.
class cui_LayerPropertiesDialog : public ui_Dialog, public typ_Observer {
public:
    // The marks of one listed layer; a property the layer lacks reads as false.
    struct Row {
        typ_String name;
        bool visible = false;
        bool printable = false;
        bool locked = false;
        bool deleteable = false;
    };

    // The list's small images.
    enum Image { kNotCurrent = 0, kCurrent = 1, kOn = 2, kOff = 3 };

    ~cui_LayerPropertiesDialog() override;

    // The single instance, made with its hidden window on the first call.
    static cui_LayerPropertiesDialog& GetInstance();
    // Whether the instance exists (it goes with the program's windows at the end).
    static bool HasInstance();

    // True shows the window, activates it and refreshes the list; false hides it.
    bool Show(bool show = true) override;
    // Binds the window to the controller and its cursor manager; null lets the controller go
    // (the buttons then do nothing) and keeps the cursor manager until the next binding. A
    // binding that lets the cursor manager go empties the list and hides the window.
    void SetController(doc_CommandController* controller);
    // An unused name for a new layer of the current page: "Background" on a page without
    // layers, else "Layer N" from the layer count on; empty without a cursor manager.
    typ_String NextLayerName();
    // The cursor manager's notifications: a new page starts on the first row; a cursor manager
    // being destroyed takes its view's controller along and hides the window.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    void RefreshList();
    void UpdateButtons();
    // Whether the listed layer of that row may go: more than one is listed, it is not locked
    // and may be deleted, and it is neither the last unlocked nor the last visible layer.
    bool CanRemoveLayer(std::int32_t row) const;
    // Edit All Layers checked: the selection takes whole pages, else the current layer.
    void SyncEditAllLayers(bool checked);

    // The actions of the controls, as their clicks run them.
    void OnListClick(std::int32_t row, std::int32_t column);
    void OnListKey(int keyCode);
    void OnAdd();
    void OnRemove();
    void OnRename();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveAllObjects();
    void OnViewSelectedLayerOnly();
    void OnEditAllLayers();

    doc_CommandController* GetController() const { return m_controller; }
    doc_CursorManager* GetCursorManager() const { return m_cursor; }
    wxListCtrl* GetList() const { return m_list; }
    std::int32_t GetSelectedRow() const { return m_selectedRow; }
    std::int32_t GetCurrentLayerIndex() const { return m_currentLayer; }
    bool IsTruncated() const { return m_truncated; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    // The image a cell shows; -1 for no such cell.
    int GetCellImage(std::int32_t row, std::int32_t column) const;
    // The list-window point in the middle of a cell, for clicks.
    wxPoint GetCellCentre(std::int32_t row, std::int32_t column) const;
    // The row and column of a point of the list's window; row -1 outside every row.
    void HitTestCell(wxPoint point, std::int32_t& row, std::int32_t& column) const;

private:
    cui_LayerPropertiesDialog() = default;
    bool OnInitDialog();
    void BindCursorManager();
    void DetachCursorManager();
    void ClearRows();
    void Highlight(std::int32_t row);
    void SetCellImage(std::int32_t row, std::int32_t column, int image);
    void PlaceColumnLabels();
    void OnPaint(wxPaintEvent& event);
    // The handles of the current page's layers, all of them.
    std::vector<prs_ObjectProxy> PageLayers() const;
    std::int32_t ListedCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    bool IsRowLocked(std::int32_t row) const;
    // The first layer of the page whose string property key is exactly text.
    bool FindLayerByName(std::string_view key, const typ_String& text, const prs_ObjectProxy& page,
                         prs_ObjectProxy& layer) const;
    bool LayerNameExists(const typ_String& text) const;
    void ShowRefusal(std::uint32_t messageId);
    bool IsChecked(std::uint32_t id) const;
    void SetChecked(std::uint32_t id, bool checked);

    doc_CursorManager* m_cursor = nullptr;         // borrowed; observed while bound
    doc_CommandController* m_controller = nullptr; // borrowed
    prs_ObjectProxy m_currentPage;                 // the page whose layers are listed
    std::int32_t m_currentLayer = 0;
    std::int32_t m_selectedRow = 0; // the row the buttons act on
    bool m_truncated = false;       // the last refresh stopped at a reserved layer
    std::vector<Row> m_rows;
    wxListCtrl* m_list = nullptr; // a child window
    std::unique_ptr<wxImageList> m_smallImages;
    std::unique_ptr<wxImageList> m_headerPictures;
};
