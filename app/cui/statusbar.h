// The main frame's status bar: the command prompts, and what the active view's tracker frames
// are doing (the primary object's name, its position, skew or rotation, its size) or the mouse
// position, in the user's unit of measure from the ruler origin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <wx/statusbr.h>

#include "core/mat/point.h"
#include "core/typ/string.h"
#include "core/typ/subject.h"

class vcw_FrameManagerImpl;

// What a frame manager tells the status bar about its primary frame; unknown values are empty.
struct cui_FrameReadout {
    bool newPrimaryFrame = false;          // the event named a new primary frame
    typ_String name;                       // the primary object's; empty without one
    std::optional<Point2<float>> size;     // document units
    std::optional<Point2<float>> position; // document units
    bool skewing = false;
    bool rotating = false;
    std::optional<float> skew;     // radians
    std::optional<float> rotation; // radians

    // The manager's answers, as after an event of it.
    static cui_FrameReadout Read(const vcw_FrameManagerImpl& manager, bool newPrimaryFrame);
};

// Four panes: 0 the prompts, 1 the primary object's name, 2 its position, skew or rotation or the
// mouse position, 3 its size; panes 1 to 3 carry a 16 x 16 icon while they show a value. The main
// frame owns it; it observes the options and rulers profiles itself and the active view's frame
// manager while the view binds it.
class cui_StatusBar : public wxStatusBar, public typ_Observer {
public:
    static constexpr int kPaneCount = 4;

    cui_StatusBar();
    ~cui_StatusBar() override;

    // Creates the bar with four panes and a least height of 16 and attaches it to both profiles.
    virtual bool Create(wxWindow* parent, long style, wxWindowID id);
    virtual void OnFrameManagerEvent(const vcw_FrameManagerImpl& manager, bool newPrimaryFrame);
    // The panes from what a frame manager answered.
    void ShowFrameReadout(const cui_FrameReadout& readout);

    // Observes that frame manager instead of the previous one (none: nothing).
    void SetFrameManager(vcw_FrameManagerImpl* manager);
    vcw_FrameManagerImpl* GetFrameManager() const { return m_frameManager; }
    // Document units per inch of the active project; 0 leaves values undivided.
    void SetDocumentUnits(std::int16_t units) { m_documentUnits = units; }
    // Panes 1 to 3 empty, without icons; the mouse position shows again.
    void ClearPanes();
    // Pane 2 shows the point (inches, from the ruler origin when relative), or is emptied for
    // none; nothing while it shows the primary frame.
    void ShowMousePosition(const Point2<float>* inches, bool relative);
    // The icon id or 0 for none; text in Windows-1252.
    void SetPane(int pane, std::uint32_t icon, const typ_String& text);
    // The format string filled with x and y, divided by the document units when divide is set,
    // less the ruler origin when relative, in the unit of measure.
    void ShowPair(int pane, std::uint32_t icon, std::uint32_t format, double x, double y,
                  bool divide, bool relative);
    void ShowAngle(int pane, std::uint32_t icon, std::uint32_t format, float value);

    // Unit and origin changes are read at once and apply to the next values shown.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;
    using wxStatusBar::Update;

    std::uint32_t GetPaneIcon(int pane) const;
    bool IsShowingObject() const { return m_objectInfo; }

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight) override;

private:
    void OnSize(wxSizeEvent& event);

    std::int16_t m_documentUnits = 0;
    bool m_objectInfo = false; // pane 2 shows the primary frame
    std::int32_t m_units;      // of measure
    Point2<float> m_origin;    // the ruler origin, inches
    std::array<std::uint32_t, kPaneCount> m_icons{};
    std::array<wxBitmap, kPaneCount> m_bitmaps;
    bool m_attached = false;
    vcw_FrameManagerImpl* m_frameManager = nullptr; // the active view's; detached before it goes
};
