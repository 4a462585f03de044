// The main frame's five application toolbars as the creation table gives them: title,
// toolbar resource, image strips, drop-down menu buttons and saved label mode; the combo boxes of
// the navigation and text-formatting bars, which follow the active view, and the insert-object
// bar's shape button.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <memory>

#include "app/uit/toolbar.h"

#include "editors/cui/observer.h"

class app_BasicView;
class uit_FontButton;
class uit_ImageButton;
class uit_PointSizeButton;
class uit_ZoomPercentButton;
class vcw_ViewContext;

// One row of the table.
struct cui_ToolBarRow {
    struct Menu {
        std::uint32_t command = 0;
        std::uint32_t menuId = 0;
        bool menuOnly = false;
    };
    std::uint32_t barId = 0;
    std::uint32_t title = 0;    // string id
    std::int32_t barNumber = 0; // in the settings
    std::uint32_t resource = 0; // toolbar resource
    std::uint32_t cold = 0, hot = 0, disabled = 0;
    uit_DockSide side = uit_DockSide::Top; // at start-up; the effects bar follows text formatting
    std::uint32_t toggle = 0;              // the View menu's command
    bool labels = false;                   // defaults of the label mode
    bool right = false;
    bool rightFirst = false; // right applied before the labels, so labels off clears it
    std::array<Menu, 3> menus{};
};

// The rows in increasing bar id.
std::span<const cui_ToolBarRow> cui_GetToolBarRows();
// Null for another id.
const cui_ToolBarRow* cui_FindToolBarRow(std::uint32_t barId);

// A toolbar of the table; the frame owns it and the bar window is the frame's child.
class cui_AppToolBar : public uit_ToolBar {
public:
    // Creates the bar of the row with that bar id, its menu buttons and its saved label mode.
    bool Create(wxFrame* frame, std::uint32_t id) override;
    const cui_ToolBarRow* GetRow() const { return m_row; }

private:
    const cui_ToolBarRow* m_row = nullptr;
};

// The bar of that id as its own class; null for an id outside the table.
std::unique_ptr<cui_AppToolBar> cui_MakeAppToolBar(std::uint32_t barId);

// Hands the events of the bound view to its toolbar.
class cui_ToolbarObserver : public cui_Observer {
public:
    explicit cui_ToolbarObserver(uit_ToolBar* toolbar) : m_toolbar(toolbar) {}

protected:
    void OnSelectionSet() override;
    void OnPubSelectionSet() override;
    void OnDirtyObject(prs_PersistentObject& object) override;
    void OnCursorChanged() override;

private:
    uit_ToolBar* m_toolbar; // owns this observer
};

// The standard bar; its Send button drops the send menu.
class cui_ToolBarMain : public cui_AppToolBar {
public:
    explicit cui_ToolBarMain(std::uint32_t sendMenuId) : m_sendMenuId(sendMenuId) {}
    bool Create(wxFrame* frame, std::uint32_t id) override;

protected:
    // Open's drop-down lists the recent projects as the File menu does.
    void PrepareMenu(std::uint32_t command, wxMenu& menu) override;

private:
    std::uint32_t m_sendMenuId;
};

// The insert-object bar: the arrow of its Shape button opens the shapes popup.
class cui_ToolBarObject : public cui_AppToolBar {
public:
    void ResetButtons() override;
    void OnDialogButton(std::uint32_t command, wxPoint screenPoint) override;
    void SetView(app_BasicView* view) { m_view = view; }
    app_BasicView* GetView() const { return m_view; }

private:
    app_BasicView* m_view = nullptr; // the active view, which unbinds itself before it goes
};

// The navigation bar: the page list and the zoom box of the bound view.
class cui_ToolBarNav : public cui_AppToolBar {
public:
    cui_ToolBarNav();
    ~cui_ToolBarNav() override;

    void ResetButtons() override;
    void BindView(vcw_ViewContext* context, app_BasicView* view, bool detach);
    // Both combos filled again.
    void Refresh();
    // -1 without a zoom box or with an empty one.
    std::int16_t GetZoomValue() const;
    void SetZoomValue(std::int16_t zoom);

    void OnComboCloseUp(std::uint32_t command) override;
    void OnComboCommit(std::uint32_t command) override;
    void OnCursorChanged() override { Refresh(); }

    uit_ImageButton* GetPageList() const { return m_pageList; }
    uit_ZoomPercentButton* GetZoomBox() const { return m_zoom; }
    cui_ToolbarObserver& GetObserver() { return *m_observer; }
    // Whether the page pictures are still to be loaded.
    bool IsFirstRefresh() const { return m_firstRefresh; }

private:
    void RefreshPages();

    bool m_firstRefresh = true;
    uit_ImageButton* m_pageList = nullptr;   // owned by the bar's combos
    uit_ZoomPercentButton* m_zoom = nullptr; // likewise
    app_BasicView* m_view = nullptr;         // the bound view; unbinds itself before it goes
    std::unique_ptr<cui_ToolbarObserver> m_observer;
};

// The text-formatting bar: the font and point size of the bound view's selection.
class cui_ToolBarTextFormat : public cui_AppToolBar {
public:
    cui_ToolBarTextFormat();
    ~cui_ToolBarTextFormat() override;

    void ResetButtons() override;
    void BindView(vcw_ViewContext* context, bool detach);
    void Refresh();
    // Windows-1252; empty without a font box.
    void GetFontText(std::string& out) const;
    void SetFontText(const std::string& text);
    // -1 empties the box.
    void SetPointSizeValue(std::int16_t value);
    // The Font dialog over the boxes' values; OK applies what changed.
    void ShowFontDialog();

    void OnComboCloseUp(std::uint32_t command) override;
    void OnComboCommit(std::uint32_t command) override;
    void OnTextSelectionSet() override;
    void OnSelectionSet() override;
    void OnObjectChanged(prs_PersistentObject* object) override;

    uit_FontButton* GetFontBox() const { return m_font; }
    uit_PointSizeButton* GetPointSizeBox() const { return m_pointSize; }
    cui_ToolbarObserver& GetObserver() { return *m_observer; }

private:
    void RefreshFont();
    void RefreshPointSize();
    void ApplyFont();
    void ApplyPointSize();

    uit_FontButton* m_font = nullptr;           // owned by the bar's combos
    uit_PointSizeButton* m_pointSize = nullptr; // likewise
    std::unique_ptr<cui_ToolbarObserver> m_observer;
    bool m_suppressCommit = false; // the first commit after a text-selection change does nothing
};

// The effects bar.
class cui_ToolBarEffects : public cui_AppToolBar {};
