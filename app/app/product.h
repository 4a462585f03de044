// The product's classes: the values of the application's hooks, and the document, view and
// frame classes the document template makes.
#pragma once

#include <wx/docview.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"

class QN_Document : public app_BasicDocument {
public:
    std::unique_ptr<uis_Main> CreateSelectProjectDialog() override;
    typ_GUID GetColorSwatchLayoutId() const override {
        return typ_GUID(app_BasicApplication::LoadString(28061));
    }
};

// The product's view: its own context menus, pruned by what the selected objects allow.
class QN_View : public app_BasicView {
public:
    std::int32_t GetTitleTextMenuId() const override { return 28107; }
    std::int32_t GetShapeMaximizeMenuId() const override { return 28106; }
    std::int32_t GetShapeMenuId() const override { return 28103; }
    std::int32_t GetGraphicMenuId() const override { return 28105; }
    std::int32_t GetPhotoMenuId() const override { return 28109; }
    std::int32_t GetColorGraphicMenuId() const override { return 28108; }
    std::int32_t GetBodyTextMenuId() const override { return 28104; }
    std::int32_t GetGroupMenuId() const override { return 28102; }
    std::uint32_t GetQuoteIconId() const override { return 28113; }

    // The placement flags every selected object allows (0x4000: any object has it); false with
    // nothing selected.
    bool GetPlacementFlags(std::uint16_t& flags) const;
    // One object's "placementtype" v folded into the flags p.
    static std::uint16_t CombinePlacementFlags(std::uint16_t p, std::uint16_t v);
    // Removes the colour items unless the flags allow colouring (0x2000), then the separators
    // left doubled, first or last.
    static void PruneContextMenu(wxMenu& popup, std::uint16_t flags);
    // Removes the item at the position, with its submenu.
    static void RemoveMenuItem(wxMenu& popup, std::size_t position);

protected:
    void TrackContextMenu(wxMenu& popup, std::uint32_t id) override;
};

// The product's main frame: its own web pages and the closing screen.
class QN_MainFrame : public app_BasicMainFrame {
public:
    QN_MainFrame(wxDocManager& manager, const wxString& title);
    // Modal; ends on any key.
    void ShowSellupScreen() override;
    // The ids of the strings 28033 to 28059 that are present, in order.
    std::vector<typ_GUID> GetBlankLayoutIds() const override;
};

// Makes QN_Document and QN_View for every project file, whatever its name: a file that is not a
// project is refused by the document's own open.
class QN_DocTemplate : public wxDocTemplate {
public:
    explicit QN_DocTemplate(wxDocManager& manager);
    bool FileMatchesTemplate(const wxString& path) override;

protected:
    wxDocument* DoCreateDocument() override { return new QN_Document; }
    wxView* DoCreateView() override { return new QN_View; }
};

class QN_Application : public app_BasicApplication {
public:
    std::string GetWindowClassName() const override { return "Quillan18ApplicationClass"; }
    std::uint32_t GetMainResourceId() const override { return 91; }
    std::uint32_t GetProjectResourceId() const override { return 92; }
    std::uint32_t GetTextAcceleratorId() const override { return 360; }
    wxDocTemplate* CreateDocTemplate(wxDocManager& manager) override;
    app_BasicMainFrame* CreateMainFrame(wxDocManager& manager) override;
    // Gives the repository the older product line's content packs first.
    void InitializeRepository() override;
    // The catalog layout's GUID text: string 28063 for kind 2, else string 28062.
    typ_String GetCatalogLayoutId(std::int32_t kind) const;
};
