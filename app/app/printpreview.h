// The print preview's rules: the largest print percent a printer can take, scrolling through the
// previewed pages, and the two option panels ("Page Setup" and "Special Options") that write the
// document's print settings while the preview shows them. The panels keep the state of their
// controls by control id; their windows show that state and pass the user's actions in.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/print/printers.h"

class app_PageRenderer;
class doc_PrintSettings;

// Set by the print dialog when the next job prints the colour swatch instead of the project;
// cleared when the preview closes or loses the activation and when a job ends.
extern bool app_PrintColorSwatch;

constexpr double app_kMinPercent = 10.0;
constexpr double app_kMaxPercent = 400.0;

// The largest percent at which a page of deviceWidth x deviceHeight printer pixels (measured at
// percent) stays within largest device pixels, at most 400. A page without size or a percent
// of 0 or below gives 400.
double app_GetMaxPrintPercent(int deviceWidth, int deviceHeight, double percent,
                              std::int64_t largest);

enum class app_PreviewScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, Other };

// The previewed page after a scroll of the vertical bar: index within 0..count - 1; without
// pages the index stays as it is. thumb is the bar's position (pages from 1).
int app_ScrollPreviewIndex(app_PreviewScroll code, int index, int count, int thumb);

// What a panel's control shows.
struct app_ControlState {
    std::string text;     // Windows-1252
    bool hasText = false; // the panel set the text; a label it never set keeps its own
    bool enabled = true;
    bool checked = false;
};

// The controls of one panel by id; a control not yet touched reads as empty and enabled.
class app_PanelControls {
public:
    const app_ControlState& Get(std::uint32_t id) const;
    const std::string& Text(std::uint32_t id) const { return Get(id).text; }
    bool IsEnabled(std::uint32_t id) const { return Get(id).enabled; }
    bool IsChecked(std::uint32_t id) const { return Get(id).checked; }
    void SetText(std::uint32_t id, std::string text);
    void Enable(std::uint32_t id, bool enabled) { m_controls[id].enabled = enabled; }
    void Check(std::uint32_t id, bool checked) { m_controls[id].checked = checked; }
    const std::map<std::uint32_t, app_ControlState>& All() const { return m_controls; }

private:
    std::map<std::uint32_t, app_ControlState> m_controls;
};

// The "Page Setup" panel: print size in the user's unit, percent with its spin, fit to page,
// overlap, orientation and the first sheet's starting row and column of multi-panel projects.
// Owned by the preview; settings and renderer are the preview's and outlive it.
class app_PPPageSetupDialog {
public:
    // unit: 1 inches, 2 centimetres, 3 millimetres (the options profile's "UnitsOfMeasure").
    app_PPPageSetupDialog(doc_PrintSettings& settings, app_PageRenderer& renderer,
                          std::int32_t unit);

    // The printer's largest device coordinate, which bounds the percent.
    void SetLargestCoordinate(std::int64_t largest) { m_largest = largest; }

    // Recomputes the maximum percent, lowering the settings' percent and print size to it, and
    // shows every control.
    void Refresh();
    // The user's actions, by control id.
    void OnClicked(std::uint32_t id, bool checked);
    void OnFocusIn(std::uint32_t id);
    void OnFocusOut(std::uint32_t id);
    // A spin of 190 (percent), 175 (starting row) or 174 (starting column); delta < 0 is up.
    void OnSpin(std::uint32_t id, int delta);
    // What the user typed into an edit, before it loses the focus.
    void SetTyped(std::uint32_t id, std::string text) { m_controls.SetText(id, std::move(text)); }

    double GetMaxPercent() const;
    double GetMaximum() const { return m_maxPercent; }
    const app_PanelControls& Controls() const { return m_controls; }

private:
    enum class Value { Width, Height, Percent };

    void ShowSizes();
    void ShowItems();
    void CommitValue(Value which);
    // Sets the percent and the print size that follows from it, and shows the sizes.
    void ApplyPercent(double percent);
    void CommitStartingSlot(std::uint32_t id);
    void SpinStartingSlot(std::uint32_t id, int delta);
    void ShowRemembered(std::uint32_t id, std::string text);
    bool IsValidPercent(double percent) const;
    double UnitsPerInch() const;

    doc_PrintSettings& m_settings;
    app_PageRenderer& m_renderer;
    std::int32_t m_unit;
    std::string m_unitName;
    std::map<std::uint32_t, std::string> m_shown; // the text each edit last showed
    double m_maxPercent = app_kMaxPercent;
    int m_maxColumn = 1;
    int m_maxRow = 1;
    std::int64_t m_largest = prn_kMaxDeviceCoordinate;
    app_PanelControls m_controls;
};

// The "Special Options" panel: colouring book, mirror image, tile and crop marks.
class app_PPOptionDialog {
public:
    // regularFaces: the document settings object's "regularfaces"; tile is offered only then.
    app_PPOptionDialog(doc_PrintSettings& settings, bool regularFaces);

    void ShowChecks();
    void OnClicked(std::uint32_t id, bool checked);
    const app_PanelControls& Controls() const { return m_controls; }

private:
    doc_PrintSettings& m_settings;
    app_PanelControls m_controls;
};
