/*
 * Works out how far a page may be enlarged and which page a scroll leads to, and runs the two
 * panels that edit the print settings. User actions arrive by control id, are checked and written
 * to the shared settings object, and the resulting values go back into the panel's control map for
 * the window to show. The page panel also remembers the text it last put into an edit, so that
 * leaving the edit can tell typing from display. Refresh has to run before input is handled,
 * because it loads the limits that commits and spins are tested against.
 */
#include "app/app/printpreview.h"

#include "core/reg/profiles.h"
#include "document/doc/printsettings.h"
#include "view/print/pagerenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

bool app_PrintColorSwatch = false;

namespace {

// These ids key the control map and tell the handlers which action arrived, so a number changed
// here has to change in the window as well.
constexpr std::uint32_t kPortrait = 171;
constexpr std::uint32_t kLandscape = 172;
constexpr std::uint32_t kRotate = 173;
constexpr std::uint32_t kColumnSpin = 174;
constexpr std::uint32_t kRowSpin = 175;
constexpr std::uint32_t kColumn = 176;
constexpr std::uint32_t kRow = 177;
constexpr std::uint32_t kWidthUnit = 179;
constexpr std::uint32_t kHeightUnit = 181;
constexpr std::uint32_t kFit = 182;
constexpr std::uint32_t kPages = 183;
constexpr std::uint32_t kOverlap = 186;
constexpr std::uint32_t kItems = 189;
constexpr std::uint32_t kPercentSpin = 190;
constexpr std::uint32_t kWidth = 168;
constexpr std::uint32_t kHeight = 169;
constexpr std::uint32_t kPercent = 170;
// Labels, edits and spin of the print size and percent, which fit to page and multi-panel
// projects leave unused.
constexpr std::uint32_t kSizeControls[] = {191,         kWidth, kWidthUnit, 192,         kHeight,
                                           kHeightUnit, 193,    kPercent,   kPercentSpin};
// ShowItems enables these for multi-panel projects, the opposite case to the size controls above.
constexpr std::uint32_t kSlotControls[] = {185,  kColumn,  kColumnSpin, 187,
                                           kRow, kRowSpin, 188,         kItems};

constexpr std::uint32_t kColoringBook = 167;
constexpr std::uint32_t kMirrorImage = 178;
constexpr std::uint32_t kTile = 180;
constexpr std::uint32_t kCropMarks = 184;

// Text that does not fit the 64 bytes is cut by snprintf, so an extreme value cannot run past the
// buffer.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatInt(int value) {
    return std::to_string(value);
}

// Scales the measured pixels back to 100 percent, then takes the whole percent that still fits.
// With 5100 pixels at 50 percent, at100 is 10200, and a largest of 32767 gives 321.2, cut to 321.
// Rounding up instead could push the page over the limit.
double LimitFor(double largest, int pixels, double percent) {
    const double at100 = pixels / (percent * 0.01);
    return std::trunc(largest / at100 * 100.0);
}

} // namespace

double app_GetMaxPrintPercent(int deviceWidth, int deviceHeight, double percent,
                              std::int64_t largest) {
    // Keeps zero out of the divisions in LimitFor. The negated comparison also catches a percent
    // that is not a number.
    if (deviceWidth <= 0 || deviceHeight <= 0 || !(percent > 0.0))
        return app_kMaxPercent;
    const double limit = static_cast<double>(largest);
    return std::min({LimitFor(limit, deviceWidth, percent), LimitFor(limit, deviceHeight, percent),
                     app_kMaxPercent});
}

int app_ScrollPreviewIndex(app_PreviewScroll code, int index, int count, int thumb) {
    // Must come before the clamps: with no pages last would be -1, and std::clamp is undefined
    // when its upper bound lies below the lower one.
    if (count <= 0)
        return index;
    const int last = count - 1;
    // A tenth of the distance from first to last page, rounded up: 12 pages step by 20 / 10 = 2,
    // 11 pages by 1, and a single page by 0.
    const int step = (count + 8) / 10;
    switch (code) {
    case app_PreviewScroll::LineUp:
        return std::clamp(index - 1, 0, last);
    case app_PreviewScroll::LineDown:
        return std::clamp(index + 1, 0, last);
    case app_PreviewScroll::PageUp:
        return std::clamp(index - step, 0, last);
    case app_PreviewScroll::PageDown:
        return std::clamp(index + step, 0, last);
    case app_PreviewScroll::Thumb:
        // The bar counts from 1 and the index from 0, so thumb 3 means index 2; the clamp also
        // takes a thumb of 0.
        return std::clamp(thumb - 1, 0, last);
    case app_PreviewScroll::Top:
        return 0;
    case app_PreviewScroll::Bottom:
        return last;
    case app_PreviewScroll::Other:
        break;
    }
    return index;
}

// app_PanelControls

const app_ControlState& app_PanelControls::Get(std::uint32_t id) const {
    // The shared default spares the map an entry for a mere lookup, so All() lists just the
    // controls that were set, and it outlives the call because a reference is returned.
    static const app_ControlState untouched;
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? untouched : it->second;
}

void app_PanelControls::SetText(std::uint32_t id, std::string text) {
    app_ControlState& state = m_controls[id];
    state.text = std::move(text);
    state.hasText = true;
}

// app_PPPageSetupDialog

app_PPPageSetupDialog::app_PPPageSetupDialog(doc_PrintSettings& settings,
                                             app_PageRenderer& renderer, std::int32_t unit)
    : m_settings(settings), m_renderer(renderer), m_unit(unit),
      m_unitName(uip_OptionsProfile::GetUnitsName(unit)) {}

double app_PPPageSetupDialog::UnitsPerInch() const {
    return uip_OptionsProfile::UnitsPerInch(m_unit);
}

// The pixel size is scaled back from percentZoom, so the renderer has to have measured the page at
// the percent the settings hold now.
double app_PPPageSetupDialog::GetMaxPercent() const {
    int width = 0;
    int height = 0;
    m_renderer.GetPageDeviceSize(width, height);
    return app_GetMaxPrintPercent(width, height, m_settings.percentZoom, m_largest);
}

void app_PPPageSetupDialog::Refresh() {
    m_maxRow = m_settings.facesDown;
    m_maxColumn = m_settings.facesAcross;
    m_maxPercent = GetMaxPercent();
    // Percent and print size are lowered together, since the size is the page size times the
    // percent: a page 10 wide at a maximum of 321 prints 32.1 wide. This has to precede ShowSizes,
    // or the edits would show the old values.
    if (m_settings.percentZoom > m_maxPercent) {
        m_settings.SetPercentZoom(m_maxPercent);
        m_settings.SetPrintSize(m_settings.pageWidth * m_maxPercent / 100.0,
                                m_settings.pageHeight * m_maxPercent / 100.0);
    }
    ShowSizes();
    m_controls.Check(kPortrait, !m_settings.landscape);
    m_controls.Check(kLandscape, m_settings.landscape);
    m_controls.Check(kRotate, m_settings.rotation);
    // ShowSizes and ShowItems both write the page count, so the order matters: the count from the
    // settings is the one that remains.
    ShowItems();
}

void app_PPPageSetupDialog::ShowRemembered(std::uint32_t id, std::string text) {
    // The copy is kept before the move empties text; OnFocusOut later compares the edit with it.
    m_shown[id] = text;
    m_controls.SetText(id, std::move(text));
}

void app_PPPageSetupDialog::ShowSizes() {
    m_controls.SetText(kWidthUnit, m_unitName);
    m_controls.SetText(kHeightUnit, m_unitName);
    const bool multiPanel = m_settings.multiFaceTraversal;
    // When this is false the three edits are disabled but keep their last text, because the block
    // that fills them is skipped.
    const bool sized = !multiPanel && !m_settings.fitToPage;
    for (const std::uint32_t id : kSizeControls)
        m_controls.Enable(id, sized);
    m_controls.Enable(kOverlap, sized);
    m_controls.Enable(kFit, !multiPanel);
    if (sized) {
        const double perInch = UnitsPerInch();
        ShowRemembered(kWidth, Format("%.3f", m_settings.printWidth * perInch));
        ShowRemembered(kHeight, Format("%.3f", m_settings.printHeight * perInch));
        ShowRemembered(kPercent, Format("%.2f", m_settings.percentZoom));
    }
    m_controls.SetText(kPages, FormatInt(m_renderer.GetSheetCount()));
    // The box says "overlap" while the setting says "no overlap", so the value is inverted here
    // and again in OnClicked.
    m_controls.Check(kOverlap, !m_settings.noOverlap);
    m_controls.Check(kFit, m_settings.fitToPage);
}

void app_PPPageSetupDialog::ShowItems() {
    m_controls.SetText(kPages, FormatInt(m_settings.pageCount));
    const bool multiPanel = m_settings.multiFaceTraversal;
    for (const std::uint32_t id : kSlotControls)
        m_controls.Enable(id, multiPanel);
    if (multiPanel) {
        ShowRemembered(kRow, FormatInt(m_settings.startingRow));
        ShowRemembered(kColumn, FormatInt(m_settings.startingColumn));
    } else {
        m_controls.SetText(kRow, "");
        m_controls.SetText(kColumn, "");
    }
    m_controls.SetText(kItems, FormatInt(m_settings.renderedSlots));
}

bool app_PPPageSetupDialog::IsValidPercent(double percent) const {
    // A typed 10 is refused; only the spin reaches the minimum.
    return percent > app_kMinPercent && percent <= m_maxPercent;
}

// Turns the edited value into a percent, tests that, and derives the other dimension so that the
// page keeps its proportions. On an 8.5 by 11 page with perInch 1, a typed width of 4.25 gives q =
// 50 and s = 5.5. If the percent is out of range, the locals return to the stored settings and
// nothing is written.
void app_PPPageSetupDialog::CommitValue(Value which) {
    const double pw = m_settings.pageWidth;
    const double ph = m_settings.pageHeight;
    if (!(pw > 0.0) || !(ph > 0.0)) {
        ShowSizes(); // a page without size has no percent to derive
        return;
    }
    const double aspect = pw / ph;
    const double perInch = UnitsPerInch();
    double q = m_settings.percentZoom;
    double r = m_settings.printWidth;
    double s = m_settings.printHeight;
    const std::uint32_t edit = which == Value::Width    ? kWidth
                               : which == Value::Height ? kHeight
                                                        : kPercent;
    // Text that does not start with a number reads as 0, which leads to a percent of 0 and is
    // refused below.
    const double typed = std::atof(m_controls.Text(edit).c_str());
    switch (which) {
    case Value::Width:
        r = typed / perInch;
        q = r * 100.0 / pw;
        if (IsValidPercent(q)) {
            s = r / aspect;
        } else {
            q = m_settings.percentZoom;
            r = m_settings.printWidth;
        }
        break;
    case Value::Height:
        s = typed / perInch;
        q = s * 100.0 / ph;
        if (IsValidPercent(q)) {
            r = s * aspect;
        } else {
            q = m_settings.percentZoom;
            s = m_settings.printHeight;
        }
        break;
    case Value::Percent:
        q = typed;
        if (IsValidPercent(q)) {
            r = q * pw * 0.01;
            s = q * ph * 0.01;
        } else {
            q = m_settings.percentZoom;
            // After a refusal r and s still equal the settings, so the block at the end does
            // nothing and the old percent has to be shown from here.
            ShowSizes();
        }
        break;
    }
    if (r != m_settings.printWidth || s != m_settings.printHeight) {
        m_settings.SetPrintSize(r, s);
        m_settings.SetPercentZoom(q);
        ShowSizes();
    }
}

// Makes no range check of its own: OnSpin limits the value first. This is how exactly 10 can be
// stored although IsValidPercent refuses it.
void app_PPPageSetupDialog::ApplyPercent(double percent) {
    m_settings.SetPercentZoom(percent);
    const double r = percent * m_settings.pageWidth * 0.01;
    const double s = percent * m_settings.pageHeight * 0.01;
    if (r != m_settings.printWidth || s != m_settings.printHeight)
        m_settings.SetPrintSize(r, s);
    ShowSizes();
}

// A setter is called just when the setting differs, so repeating a click does not write it again.
// An id without a case returns before any check state is recorded.
void app_PPPageSetupDialog::OnClicked(std::uint32_t id, bool checked) {
    switch (id) {
    case kPortrait:
        if (m_settings.landscape)
            m_settings.SetLandscape(false);
        break;
    case kLandscape:
        if (!m_settings.landscape)
            m_settings.SetLandscape(true);
        break;
    case kRotate:
        if (m_settings.rotation != checked)
            m_settings.SetRotation(checked);
        break;
    case kFit:
        if (m_settings.fitToPage != checked)
            m_settings.SetFitToPage(checked);
        break;
    case kOverlap:
        if (m_settings.noOverlap == checked)
            m_settings.SetNoOverlap(!checked);
        break;
    default:
        return;
    }
    m_controls.Check(id, checked);
    // Fit to page decides whether the size edits are enabled, so they are brought up to date after
    // the click.
    ShowSizes();
}

void app_PPPageSetupDialog::OnFocusIn(std::uint32_t id) {
    if (id == kWidth || id == kHeight || id == kPercent || id == kRow || id == kColumn)
        m_shown[id] = m_controls.Text(id);
}

// Unchanged text is not committed because the edits hold rounded values. A width of 3.33333 shows
// as 3.333, and committing that would alter the stored size when the user merely passes through
// the field.
void app_PPPageSetupDialog::OnFocusOut(std::uint32_t id) {
    if (m_controls.Text(id) == m_shown[id])
        return;
    switch (id) {
    case kWidth:
        CommitValue(Value::Width);
        break;
    case kHeight:
        CommitValue(Value::Height);
        break;
    case kPercent:
        CommitValue(Value::Percent);
        break;
    case kRow:
    case kColumn:
        CommitStartingSlot(id);
        break;
    default:
        break;
    }
}

void app_PPPageSetupDialog::OnSpin(std::uint32_t id, int delta) {
    if (id == kRowSpin || id == kColumnSpin) {
        SpinStartingSlot(id == kRowSpin ? kRow : kColumn, delta);
        return;
    }
    if (id != kPercentSpin)
        return;
    // A percent typed but not yet committed takes precedence: this spin commits it and does not
    // step. An accepted new value is then remembered by ShowSizes, so the next spin steps from it.
    if (m_controls.Text(kPercent) != m_shown[kPercent]) {
        CommitValue(Value::Percent);
        return;
    }
    // Up from 43 or from 40 gives 50, and down from 43 gives 40. The limits shorten the last step:
    // with a maximum of 321, 320 goes up to 321, and down from there returns to 320.
    double v = std::atof(m_controls.Text(kPercent).c_str());
    // Steps go to the next multiple of 10; v / 10 is exact for whole multiples, v * 0.1 is not.
    const bool whole = std::floor(v / 10.0) == v / 10.0;
    if (delta < 0 && v < m_maxPercent)
        v = std::min(whole ? v + 10.0 : (std::floor(v / 10.0) + 1.0) * 10.0, m_maxPercent);
    else if (delta >= 0 && v > app_kMinPercent)
        v = std::max(whole ? v - 10.0 : std::floor(v / 10.0) * 10.0, app_kMinPercent);
    if (v != m_settings.percentZoom)
        ApplyPercent(v);
}

// The upper limit is applied before the lower one, so the result is at least 1 even if the limit
// were 0. With a limit of 4, a typed 9 becomes 4, and -2 or unreadable text becomes 1. ShowItems
// then replaces the typed text with the accepted number.
void app_PPPageSetupDialog::CommitStartingSlot(std::uint32_t id) {
    const bool row = id == kRow;
    const int largest = row ? m_maxRow : m_maxColumn;
    int v = std::min(std::atoi(m_controls.Text(id).c_str()), largest);
    if (v <= 0)
        v = 1;
    if (row && v != m_settings.startingRow)
        m_settings.SetStartingRow(v);
    if (!row && v != m_settings.startingColumn)
        m_settings.SetStartingColumn(v);
    ShowItems();
}

// Steps from the text in the edit, committed or not. Text above the limit falls back to the stored
// value instead of the limit, and text below 1 becomes 1; neither is stepped further in that call.
// With a limit of 4 and a stored 2, a typed 9 gives 2, while a typed 3 spun up gives 4.
void app_PPPageSetupDialog::SpinStartingSlot(std::uint32_t id, int delta) {
    const bool row = id == kRow;
    const int largest = row ? m_maxRow : m_maxColumn;
    const int current = row ? m_settings.startingRow : m_settings.startingColumn;
    int v = std::atoi(m_controls.Text(id).c_str());
    if (v > largest)
        v = current;
    else if (v < 1)
        v = 1;
    else if (delta < 0 && v < largest)
        ++v;
    else if (delta >= 0 && v > 1)
        --v;
    if (row && v != m_settings.startingRow)
        m_settings.SetStartingRow(v);
    if (!row && v != m_settings.startingColumn)
        m_settings.SetStartingColumn(v);
    ShowItems();
}

// app_PPOptionDialog

app_PPOptionDialog::app_PPOptionDialog(doc_PrintSettings& settings, bool regularFaces)
    : m_settings(settings) {
    // Set once here; ShowChecks and OnClicked change the check state and leave the enabling alone.
    m_controls.Enable(kTile, regularFaces);
}

// The constructor does not fill in the checks, so this has to run before the panel's state is
// shown, and again if the settings change elsewhere.
void app_PPOptionDialog::ShowChecks() {
    m_controls.Check(kColoringBook, m_settings.coloringBook);
    m_controls.Check(kMirrorImage, m_settings.mirrorImage);
    m_controls.Check(kTile, m_settings.tile);
    m_controls.Check(kCropMarks, m_settings.cropMarks);
}

void app_PPOptionDialog::OnClicked(std::uint32_t id, bool checked) {
    switch (id) {
    case kColoringBook:
        if (m_settings.coloringBook != checked)
            m_settings.SetColoringBook(checked);
        break;
    case kMirrorImage:
        if (m_settings.mirrorImage != checked)
            m_settings.SetMirrorImage(checked);
        break;
    case kTile:
        if (m_settings.tile != checked)
            m_settings.SetTile(checked);
        break;
    case kCropMarks:
        if (m_settings.cropMarks != checked)
            m_settings.SetCropMarks(checked);
        break;
    default:
        return;
    }
    m_controls.Check(id, checked);
}
