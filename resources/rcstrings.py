#!/usr/bin/env python3
"""Compiles a string-table script (strings.rc, programstrings.rc) into a C++ table.

    rcstrings.py INPUT.rc OUTPUT.cpp HEADER FUNCTION

The script is UTF-8 text made of STRINGTABLE / BEGIN / END blocks, blank lines and "//" comment
lines. Inside a block each line is one entry:

    <id>  "<text>"

The text runs from the first to the last double quote of the line, so a text may end in a
backslash ("My Computer\\"). Inside it \\n is a line feed, \\r a carriage return, \\t a tab and
\\x22 a double quote; any other backslash stands for itself, and a bare double quote is refused.
Ids are 1 to 65535 and unique across the file. The output is a C++ source that includes HEADER
and defines `std::span<const res_StringEntry> FUNCTION()` over a constant table sorted by id, the
texts in Windows-1252 bytes. Errors name the line and stop the build.
"""

import re
import sys

ENTRY = re.compile(r'\s*(\d+)\s+"(.*)"\s*$')
ESCAPES = {"\\n": "\n", "\\r": "\r", "\\t": "\t", "\\x22": '"'}
ESCAPE = re.compile(r"\\n|\\r|\\t|\\x22")


class ScriptError(Exception):
    pass


def unescape(text):
    if '"' in ESCAPE.sub("", text):
        raise ScriptError("a double quote inside a text is written \\x22")
    return ESCAPE.sub(lambda m: ESCAPES[m.group(0)], text)


def parse(lines):
    """Returns {id: text} of the script; raises ScriptError with the line number."""
    entries = {}
    in_block = False
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        try:
            if not stripped or stripped.startswith("//"):
                continue
            if stripped == "STRINGTABLE":
                if in_block:
                    raise ScriptError("STRINGTABLE inside a block")
                continue
            if stripped == "BEGIN":
                if in_block:
                    raise ScriptError("BEGIN inside a block")
                in_block = True
                continue
            if stripped == "END":
                if not in_block:
                    raise ScriptError("END without BEGIN")
                in_block = False
                continue
            match = ENTRY.match(line)
            if not match or not in_block:
                raise ScriptError("expected an entry <id> \"<text>\" inside BEGIN ... END")
            ident = int(match.group(1))
            if not 1 <= ident <= 65535:
                raise ScriptError(f"id {ident} out of range")
            if ident in entries:
                raise ScriptError(f"id {ident} given twice")
            entries[ident] = unescape(match.group(2))
        except ScriptError as error:
            raise ScriptError(f"line {number}: {error}") from None
    if in_block:
        raise ScriptError("missing END at the end of the file")
    return entries


def cpp_literal(data):
    """A C++ string literal of the bytes; octal escapes are fixed-width, so no digit after one
    can extend it."""
    out = []
    for byte in data:
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def encode(ident, text):
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        raise ScriptError(f"id {ident}: text has characters outside Windows-1252") from None


def generate(entries, source, header, function):
    rows = [f"    {{{ident}, {cpp_literal(encode(ident, entries[ident]))}sv}},"
            for ident in sorted(entries)]
    return "\n".join([
        f"// Generated from {source} by resources/rcstrings.py; edit the script, not this file.",
        f'#include "{header}"',
        "",
        "#include <string_view>",
        "",
        "using namespace std::string_view_literals;",
        "",
        "namespace {",
        "",
        "constexpr res_StringEntry kStrings[] = {",
        *rows,
        "};",
        "",
        "} // namespace",
        "",
        f"std::span<const res_StringEntry> {function}() {{ return kStrings; }}",
        "",
    ])


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    source, output, header, function = argv[1:]
    try:
        with open(source, encoding="utf-8") as script:
            entries = parse(script.read().split("\n"))
        text = generate(entries, source.rsplit("/", 1)[-1], header, function)
    except (ScriptError, UnicodeDecodeError) as error:
        sys.stderr.write(f"{source}: {error}\n")
        return 1
    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
