#!/usr/bin/env python3
"""Compiles a user-interface resource script (menus.rc, dialogs.rc) into a C++ source.

    rcui.py INPUT.rc OUTPUT.cpp FUNCTION

The script is UTF-8 text of blocks, blank lines and "//" comment lines (a "//" after the last
quote of a line starts a comment too). Texts are quoted and escaped as in the string tables
(rcstrings.py). The blocks:

    MENU <id>                            ACCELERATORS <id>
    BEGIN                                BEGIN
        POPUP "<text>"                       <keys> <command>      e.g. Ctrl+Shift+T 5801
        BEGIN                            END
            MENUITEM <id> "<text>" [GRAYED]
            MENUITEM SEPARATOR           TOOLBAR <id> <width> <height>
        END                              BEGIN
    END                                      TITLE <string id>
                                             BITMAPS <strip> <cold> <hot> <disabled>
    DIALOG <id> <kind> <width> <height> "<caption>" [flags]
                                             BUTTONS <id> ...      0 is a separator
    DLGINIT <dialog id> <control id>     END
    BEGIN
        "<item>"                         CONTROLS <dialog id>
    END                                  BEGIN
                                             <id> <class> <x> <y> <width> <height> ["<text>"] [styles]
                                         END

Keys are modifiers Ctrl, Shift and Alt joined to one key by "+": A-Z, 0-9, Numpad0-Numpad9,
NumpadAdd, NumpadSubtract, F1-F12, Insert, Delete, Home, End, PageUp, PageDown, Enter,
Backspace. A control's class is one word with "_" for each blank ("default_button" is the
class "default button"); its id may be 0 for controls nothing looks up. A control's style words
follow its text: HIDDEN, DISABLED, READONLY, SORTED, NOTIFY, NOTAB, MULTISEL, THREESTATE
(check boxes with a third state the program sets), PUSHLIKE (radio buttons and check boxes
drawn as buttons that stay pressed) and ICON (buttons showing the picture the dialog sets, their text kept as
their tip). Dialog kinds
are MODAL, RESIZABLE, PAGE, CHILD and POPUP; flags are EXTENDED, VISIBLE, CONTEXTHELP, NEUTRAL
and the extended styles EXCONTEXTHELP, ACCEPTFILES and CLIENTEDGE, which need EXTENDED. Ids are 1 to 65535 and unique per kind. The output defines
`void FUNCTION(res_Module&)`, which adds every resource to the module. Errors name the line and
stop the build.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rcstrings import ScriptError, cpp_literal, encode, unescape  # noqa: E402

QUOTED = re.compile(r'"(.*)"')
KEYS = ({chr(c): chr(c) for c in range(ord("A"), ord("Z") + 1)}
        | {str(d): f"Digit{d}" for d in range(10)}
        | {f"Numpad{d}": f"Numpad{d}" for d in range(10)}
        | {f"F{n}": f"F{n}" for n in range(1, 13)}
        | {k: k for k in ("NumpadAdd", "NumpadSubtract", "Insert", "Delete", "Home", "End",
                          "PageUp", "PageDown", "Enter", "Backspace")})
MODIFIERS = {"Ctrl": "res_kCtrl", "Shift": "res_kShift", "Alt": "res_kAlt"}
KINDS = {"MODAL": "Modal", "RESIZABLE": "Resizable", "PAGE": "Page", "CHILD": "Child",
         "POPUP": "FramelessPopup"}
STYLES = {"VISIBLE": "res_kDialogVisible", "CONTEXTHELP": "res_kDialogContextHelp"}
CONTROL_STYLES = {"HIDDEN": "res_kControlHidden", "DISABLED": "res_kControlDisabled",
                  "READONLY": "res_kControlReadOnly", "SORTED": "res_kControlSorted",
                  "NOTIFY": "res_kControlNotify", "NOTAB": "res_kControlNoTab",
                  "MULTISEL": "res_kControlMultiSel", "THREESTATE": "res_kControlThreeState",
                  "PUSHLIKE": "res_kControlPushLike", "ICON": "res_kControlIcon"}
EX_STYLES = {"EXCONTEXTHELP": "res_kDialogExContextHelp",
             "ACCEPTFILES": "res_kDialogExAcceptFiles", "CLIENTEDGE": "res_kDialogExClientEdge"}


def number(word):
    if not word.isdigit():
        raise ScriptError(f"expected a number, found {word!r}")
    return int(word)


def ident(word):
    value = number(word)
    if not 1 <= value <= 65535:
        raise ScriptError(f"id {value} out of range")
    return value


def split_text(line):
    """(words before the quoted text, the text, words after it); the text is None when the
    line has no quotes."""
    code = line.split("//")[0] if '"' not in line else line
    match = QUOTED.search(code)
    if not match:
        return code.split(), None, []
    rest = code[match.end():].split("//")[0]
    return code[:match.start()].split(), unescape(match.group(1)), rest.split()


def literal(text, where):
    return cpp_literal(encode(where, text))


class Compiler:
    def __init__(self, lines):
        self.lines = lines
        self.pos = 0
        self.seen = {}
        self.out = []
        self.dialogs = set()

    def next_line(self):
        """The next line that is not blank or a comment, as (number, line); None at the end."""
        while self.pos < len(self.lines):
            self.pos += 1
            line = self.lines[self.pos - 1]
            if line.strip() and not line.strip().startswith("//"):
                return self.pos, line
        return None

    def expect(self, word):
        entry = self.next_line()
        if entry is None or entry[1].strip() != word:
            raise ScriptError(f"expected {word}")

    def claim(self, kind, value):
        if value in self.seen.setdefault(kind, set()):
            raise ScriptError(f"{kind} {value} given twice")
        self.seen[kind].add(value)

    def block_lines(self):
        """The lines of a BEGIN ... END block (nested blocks excluded) as split_text tuples."""
        self.expect("BEGIN")
        while True:
            entry = self.next_line()
            if entry is None:
                raise ScriptError("missing END at the end of the file")
            if entry[1].strip() == "END":
                return
            yield entry[1]

    def compile(self):
        while (entry := self.next_line()) is not None:
            number_, line = entry
            start = self.pos
            try:
                words, text, after = split_text(line)
                if not words:
                    raise ScriptError("expected a block")
                handler = {"MENU": self.menu, "ACCELERATORS": self.accelerators,
                           "TOOLBAR": self.toolbar, "DIALOG": self.dialog,
                           "DLGINIT": self.dlginit, "CONTROLS": self.controls}.get(words[0])
                if handler is None:
                    raise ScriptError(f"unknown block {words[0]!r}")
                handler(words[1:], text, after)
            except ScriptError as error:
                where = number_ if self.pos == start else self.pos
                raise ScriptError(f"line {where}: {error}") from None
        return self.out

    def menu(self, args, text, after):
        if len(args) != 1 or text is not None or after:
            raise ScriptError("expected MENU <id>")
        value = ident(args[0])
        self.claim("menu", value)
        items = self.menu_items(0)
        self.out.append(f"    module.AddMenu({value}, res_Menu{{{{\n{items}    }}}});")

    def menu_items(self, depth):
        pad = "        " + "    " * depth
        rows = []
        for line in self.block_lines():
            words, text, after = split_text(line)
            if words == ["MENUITEM", "SEPARATOR"] and text is None:
                rows.append(f"{pad}Separator(),\n")
            elif words and words[0] == "MENUITEM" and len(words) == 2 and text is not None:
                value = ident(words[1])
                if after not in ([], ["GRAYED"]):
                    raise ScriptError(f"unknown item flags {' '.join(after)!r}")
                grayed = ", true" if after else ""
                rows.append(f"{pad}Item({value}, {literal(text, value)}{grayed}),\n")
            elif words == ["POPUP"] and text is not None and not after:
                inner = self.menu_items(depth + 1)
                rows.append(f"{pad}Popup({literal(text, 'popup')}, {{\n{inner}{pad}}}),\n")
            else:
                raise ScriptError("expected MENUITEM <id> \"<text>\" [GRAYED], "
                                  "MENUITEM SEPARATOR or POPUP \"<text>\"")
        return "".join(rows)

    def accelerators(self, args, text, after):
        if len(args) != 1 or text is not None or after:
            raise ScriptError("expected ACCELERATORS <id>")
        value = ident(args[0])
        self.claim("accelerator table", value)
        rows = []
        for line in self.block_lines():
            words, text, _ = split_text(line)
            if len(words) != 2 or text is not None:
                raise ScriptError("expected <keys> <command>")
            *mods, key = words[0].split("+")
            if key not in KEYS or any(m not in MODIFIERS for m in mods) or len(set(mods)) < len(mods):
                raise ScriptError(f"unknown keys {words[0]!r}")
            flags = " | ".join(MODIFIERS[m] for m in mods) or "0"
            rows.append(f"        {{res_Key::{KEYS[key]}, {flags}, {ident(words[1])}}},\n")
        self.out.append(f"    module.AddAccelerators({value}, {{\n{''.join(rows)}    }});")

    def toolbar(self, args, text, after):
        if len(args) != 3 or text is not None or after:
            raise ScriptError("expected TOOLBAR <id> <width> <height>")
        value = ident(args[0])
        self.claim("toolbar", value)
        width, height = number(args[1]), number(args[2])
        parts = {}
        for line in self.block_lines():
            words, text, _ = split_text(line)
            if text is not None or not words or words[0] in parts:
                raise ScriptError("expected TITLE, BITMAPS or BUTTONS once each")
            parts[words[0]] = words[1:]
        if set(parts) != {"TITLE", "BITMAPS", "BUTTONS"}:
            raise ScriptError(f"toolbar {value} needs TITLE, BITMAPS and BUTTONS")
        if len(parts["TITLE"]) != 1 or len(parts["BITMAPS"]) != 4 or not parts["BUTTONS"]:
            raise ScriptError("TITLE takes one id, BITMAPS four and BUTTONS at least one")
        title = ident(parts["TITLE"][0])
        strip, cold, hot, disabled = (ident(w) for w in parts["BITMAPS"])
        buttons = ", ".join(str(number(w)) for w in parts["BUTTONS"])
        self.out.append(f"    module.AddToolbar({value}, res_Toolbar{{{title}, {width}, {height}, "
                        f"{{{buttons}}}, {strip}, {cold}, {hot}, {disabled}}});")

    def dialog(self, args, text, after):
        if len(args) != 4 or text is None:
            raise ScriptError("expected DIALOG <id> <kind> <width> <height> \"<caption>\" [flags]")
        value = ident(args[0])
        self.claim("dialog", value)
        if args[1] not in KINDS:
            raise ScriptError(f"unknown dialog kind {args[1]!r}")
        width, height = number(args[2]), number(args[3])
        flags = set(after)
        unknown = flags - set(STYLES) - set(EX_STYLES) - {"EXTENDED", "NEUTRAL"}
        if unknown or len(flags) < len(after):
            raise ScriptError(f"unknown or repeated flags {' '.join(sorted(unknown)) or after!r}")
        extended = "EXTENDED" in flags
        if not extended and flags & set(EX_STYLES):
            raise ScriptError("extended styles need EXTENDED")
        style = " | ".join(STYLES[f] for f in STYLES if f in flags) or "0"
        ex_style = " | ".join(EX_STYLES[f] for f in EX_STYLES if f in flags) or "0"
        self.dialogs.add(value)
        self.out.append(
            f"    module.AddDialog({value}, Dialog({literal(text, value)}, {width}, {height}, "
            f"res_DialogKind::{KINDS[args[1]]}, {str(extended).lower()}, {style}, {ex_style}, "
            f"{str('NEUTRAL' in flags).lower()}));")

    def dlginit(self, args, text, after):
        if len(args) != 2 or text is not None or after:
            raise ScriptError("expected DLGINIT <dialog id> <control id>")
        dialog, control = ident(args[0]), ident(args[1])
        if dialog not in self.dialogs:
            raise ScriptError(f"DLGINIT of dialog {dialog}, which is not defined above")
        self.claim("dialog initialisation", dialog)
        items = []
        for line in self.block_lines():
            words, text, after = split_text(line)
            if words or after or text is None:
                raise ScriptError("expected \"<item>\"")
            items.append(literal(text, dialog))
        self.out.append(f"    AddInit(module, {dialog}, {control}, {{{', '.join(items)}}});")

    def controls(self, args, text, after):
        if len(args) != 1 or text is not None or after:
            raise ScriptError("expected CONTROLS <dialog id>")
        dialog = ident(args[0])
        if dialog not in self.dialogs:
            raise ScriptError(f"CONTROLS of dialog {dialog}, which is not defined above")
        self.claim("dialog controls", dialog)
        rows = []
        ids = set()
        for line in self.block_lines():
            words, text, after = split_text(line)
            if text is None:
                words, after = words[:6], words[6:]
            if len(words) != 6:
                raise ScriptError("expected <id> <class> <x> <y> <width> <height> [\"<text>\"]")
            for word in after:
                if word not in CONTROL_STYLES:
                    raise ScriptError(f"unknown control style {word}")
            style = " | ".join(CONTROL_STYLES[w] for w in CONTROL_STYLES if w in after) or "0"
            value = number(words[0])
            if value > 65535:
                raise ScriptError(f"id {value} out of range")
            if value not in (0, 65535) and value in ids:
                raise ScriptError(f"control {value} given twice")
            ids.add(value)
            class_name = words[1].replace("_", " ")
            x, y, width, height = (number(w) for w in words[2:])
            label = literal(text, dialog) if text is not None else '""'
            rows.append(f"        {{{value}, {cpp_literal(class_name.encode())}, {label}, {x}, {y}, "
                        f"{width}, {height}, {style}}},\n")
        self.out.append(f"    AddControls(module, {dialog}, {{\n{''.join(rows)}    }});")


PRELUDE = """\
namespace {

[[maybe_unused]] res_MenuItem Item(std::uint32_t id, const char* text, bool grayed = false) {
    return res_MenuItem{res_MenuItem::Kind::Command, id, text, grayed, {}};
}

[[maybe_unused]] res_MenuItem Separator() {
    return res_MenuItem{res_MenuItem::Kind::Separator, 0, {}, false, {}};
}

[[maybe_unused]] res_MenuItem Popup(const char* text, std::vector<res_MenuItem> items) {
    return res_MenuItem{res_MenuItem::Kind::Popup, 0, text, false, std::move(items)};
}

[[maybe_unused]] res_DialogTemplate Dialog(const char* caption, int width, int height,
                                           res_DialogKind kind, bool extended,
                                           std::uint32_t style, std::uint32_t exStyle,
                                           bool neutral) {
    res_DialogTemplate dialog;
    dialog.caption = caption;
    dialog.width = width;
    dialog.height = height;
    dialog.kind = kind;
    dialog.extended = extended;
    dialog.style = style;
    dialog.exStyle = exStyle;
    dialog.languageNeutral = neutral;
    return dialog;
}

[[maybe_unused]] void AddInit(res_Module& module, std::uint32_t dialog, std::uint32_t control,
                              std::vector<std::string> items) {
    res_DialogTemplate copy = *module.FindDialog(dialog);
    copy.init.push_back(res_DialogInit{control, std::move(items)});
    module.AddDialog(dialog, std::move(copy));
}

[[maybe_unused]] void AddControls(res_Module& module, std::uint32_t dialog,
                                  std::vector<res_DialogControl> controls) {
    res_DialogTemplate copy = *module.FindDialog(dialog);
    copy.controls = std::move(controls);
    module.AddDialog(dialog, std::move(copy));
}

} // namespace
"""


def generate(body, source, function):
    return "\n".join([
        f"// Generated from {source} by resources/rcui.py; edit the script, not this file.",
        '#include "platform/res/module.h"',
        "",
        "#include <cstdint>",
        "#include <string>",
        "#include <utility>",
        "#include <vector>",
        "",
        PRELUDE,
        f"void {function}(res_Module& module) {{",
        *body,
        "}",
        "",
    ])


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, output, function = argv[1:]
    try:
        with open(source, encoding="utf-8") as script:
            body = Compiler(script.read().split("\n")).compile()
        text = generate(body, source.rsplit("/", 1)[-1], function)
    except (ScriptError, UnicodeDecodeError) as error:
        sys.stderr.write(f"{source}: {error}\n")
        return 1
    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
