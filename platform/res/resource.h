// The display-free values that resource modules hold: menus, accelerator tables, toolbars,
// dialog templates and pictures. The shell turns them into windows, menus and cursors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One menu entry: a command item, a separator or a popup with items of its own. Texts are
// Windows-1252 bytes; "&" marks the mnemonic and a tab separates the label from the shortcut.
struct res_MenuItem {
    enum class Kind { Command, Separator, Popup };

    Kind kind = Kind::Command;
    std::uint32_t id = 0; // commands only
    std::string text;
    bool grayed = false;
    std::vector<res_MenuItem> items; // popups only

    friend bool operator==(const res_MenuItem&, const res_MenuItem&) = default;
};

// The top-level entries of a menu: the popups of a menu bar, or the one root popup of a
// context menu, whose own text is never shown.
struct res_Menu {
    std::vector<res_MenuItem> items;

    friend bool operator==(const res_Menu&, const res_Menu&) = default;
};

// The keys that accelerator tables use.
enum class res_Key : std::uint16_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadAdd,
    NumpadSubtract,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Enter,
    Backspace,
};

// Modifier flags of an accelerator.
enum res_KeyModifier : std::uint8_t {
    res_kCtrl = 1,
    res_kShift = 2,
    res_kAlt = 4,
};

struct res_Accelerator {
    res_Key key = res_Key::A;
    std::uint8_t modifiers = 0; // res_KeyModifier flags
    std::uint32_t command = 0;

    friend bool operator==(const res_Accelerator&, const res_Accelerator&) = default;
};

// A toolbar: its buttons in order (0 is a separator), the string of its title and the bitmaps
// that hold one image per non-separator button.
struct res_Toolbar {
    std::uint32_t title = 0;
    int buttonWidth = 16;
    int buttonHeight = 16;
    std::vector<std::uint32_t> buttons;
    std::uint32_t bitmap = 0; // the toolbar's own strip, 4 bits per pixel
    std::uint32_t coldBitmap = 0;
    std::uint32_t hotBitmap = 0;
    std::uint32_t disabledBitmap = 0;

    friend bool operator==(const res_Toolbar&, const res_Toolbar&) = default;
};

enum class res_DialogKind {
    Modal,          // caption, system menu, modal frame
    Resizable,      // caption, system menu, sizing frame
    Page,           // child with caption, disabled: property sheets and panels
    Child,          // dialog bars, panels and file-dialog extensions
    FramelessPopup, // popup without caption
};

// Style flags of a dialog template beyond those its kind implies.
enum res_DialogStyle : std::uint32_t {
    res_kDialogVisible = 1,
    res_kDialogContextHelp = 2, // a help button in the caption
};

// Extended style flags, present only on templates in the extended form.
enum res_DialogExStyle : std::uint32_t {
    res_kDialogExContextHelp = 1,
    res_kDialogExAcceptFiles = 2,
    res_kDialogExClientEdge = 4,
};

// Items that a dialog adds to one of its combo boxes when it is created.
struct res_DialogInit {
    std::uint32_t control = 0;
    std::vector<std::string> items;

    friend bool operator==(const res_DialogInit&, const res_DialogInit&) = default;
};

// Style words of a template's control beyond what its class implies.
enum res_ControlStyle : std::uint32_t {
    res_kControlHidden = 0x01,
    res_kControlDisabled = 0x02,
    res_kControlReadOnly = 0x04, // edits
    res_kControlSorted = 0x08,   // list and combo boxes keep their items sorted
    res_kControlNotify = 0x10,   // list boxes report clicks and double-clicks
    res_kControlNoTab = 0x20,    // not reached by the Tab key
    res_kControlMultiSel = 0x40, // list boxes select several items
    res_kControlThreeState = 0x80, // check boxes with a third state that only the program sets
    res_kControlPushLike = 0x100,  // radio buttons and check boxes drawn as buttons that stay pressed
    res_kControlIcon = 0x200,      // buttons showing a picture instead of their text
};

// A dialog control; the dialogs that need their controls from the template add them.
struct res_DialogControl {
    std::uint32_t id = 0;
    std::string className;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::uint32_t style = 0;                 // res_ControlStyle flags

    friend bool operator==(const res_DialogControl&, const res_DialogControl&) = default;
};

struct res_DialogTemplate {
    std::string caption; // kept as written, blanks included
    int width = 0;       // dialog units
    int height = 0;
    res_DialogKind kind = res_DialogKind::Modal;
    bool extended = false;
    std::uint32_t style = 0;   // res_DialogStyle flags
    std::uint32_t exStyle = 0; // res_DialogExStyle flags
    std::string fontFace = "Arial";
    int fontPoints = 8;
    bool languageNeutral = false;
    std::vector<res_DialogControl> controls;
    std::vector<res_DialogInit> init;

    friend bool operator==(const res_DialogTemplate&, const res_DialogTemplate&) = default;
};

// One picture as PNG bytes, with the size and colour depth it is made for.
struct res_Image {
    int width = 0;
    int height = 0;
    int depth = 0; // bits per pixel of the design: 1, 4, 8 or 24
    std::vector<std::uint8_t> png;

    friend bool operator==(const res_Image&, const res_Image&) = default;
};

// An icon in several sizes and depths.
struct res_IconGroup {
    std::vector<res_Image> images;
};

// A cursor image with its hot spot, in pixels from the top left corner.
struct res_CursorImage {
    res_Image image;
    int hotX = 0;
    int hotY = 0;
};

struct res_Cursor {
    std::vector<res_CursorImage> images; // the 32 x 32 image first
};

// An animated cursor: frames shown in turn, each for its delay.
struct res_AnimatedCursor {
    struct Frame {
        res_CursorImage cursor;
        int delayMs = 0;
    };
    std::vector<Frame> frames;
};
