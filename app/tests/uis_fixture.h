// The Select Project tests' own pages and dialog: two page templates in a module of their own,
// a page that counts its SaveState calls, and a dialog with both pages.
#pragma once

#include "app/uis/selectproject.h"

#include "platform/res/module.h"

#include <cstdint>
#include <filesystem>

class uis_Saved;

namespace uis_test {

inline constexpr std::uint32_t kFirstPage = 27001, kSecondPage = 27002;
inline constexpr std::uint32_t kCentred = 100, kCornered = 101, kDesigned = 26614,
                               kSavedList = 26604, kOpenProject = 26623;

// The first page holds the controls that Enter and the anchors act on; both have icon buttons
// for Help and Close. The templates stay in the chain while the object lives.
class PageTemplates {
public:
    PageTemplates();

private:
    res_Module m_module{"select project tests", res_ModuleKind::Program};
};

class TestPage : public uis_PropertyPage {
public:
    TestPage(uis_Main& dialog, std::uint32_t id, int& saved);
    void ApplyLook() override {}
    void SetupAnchors() override;
    void SaveState() override { ++m_saved; }

private:
    int& m_saved;
};

class TestDialog : public uis_Main {
public:
    TestDialog() : uis_Main(26603, nullptr) {}
    std::uint32_t GetIconId() const override { return 93; }
    void CreatePages() override;

    int saved = 0; // SaveState calls of the pages
};

// Runs the pending events a few times.
void Pump();

// Saves a new project of that many pages through the program's native filter; false when it
// cannot be written.
bool SaveProject(const std::filesystem::path& path, int pages);
// The dialog's Saved Projects page; null without one.
uis_Saved* FindSavedPage(const uis_Main& dialog);

} // namespace uis_test
