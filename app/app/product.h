// The product's classes: the values of the application's hooks, and the document, view and
// frame classes the document template makes.
#pragma once

#include <wx/docview.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"

class QN_Document : public app_BasicDocument {};

class QN_View : public app_BasicView {};

// The product's main frame: its own web pages and the closing screen.
class QN_MainFrame : public app_BasicMainFrame {
public:
    QN_MainFrame(wxDocManager& manager, const wxString& title);
    // Modal; ends on any key.
    void ShowSellupScreen() override;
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
};
