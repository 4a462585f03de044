// qnres-dump: prints a resource of the chain (the program's strings, then qnres) by kind and id,
// writes a picture as PNG, or writes a contact sheet of every picture with its id.
//
//     qnres-dump menu|accelerators|toolbar|dialog|string ID
//     qnres-dump bitmap ID|NAME OUT.png
//     qnres-dump icon|cursor|animated ID OUT.png [IMAGE]
//     qnres-dump sheet OUT.png
#include "resources/pixelfont.h"
#include "resources/programpictures.h"
#include "resources/programstrings.h"
#include "resources/resourcedll.h"

#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/os/codepage.h"
#include "platform/res/module.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Looks resources up by kind and id through the module chain, prints them as text, writes one
// picture's stored PNG bytes, or draws all pictures onto one sheet. The static objects below set
// the chain up before main runs, so lookups can rely on it from the first one. main chooses the
// mode from the argument count and passes the words on to PrintText, WritePicture or WriteSheet.
// The first two answer 0 for success, 1 for failure and 2 for arguments that make no sense, and
// main turns a 2 into the usage text.
QN_ResourceDLL s_resourceDll;

// Fills itself in its constructor, so the program's strings and pictures are complete before main
// makes its first lookup.
class ProgramModule : public res_Module {
public:
    ProgramModule() : res_Module("quillan", res_ModuleKind::Program) {
        AddStrings(QN_GetProgramStrings());
        QN_AddProgramPictures(*this);
    }
};

// Built after s_resourceDll and destroyed before it, since static objects of one file are built
// top to bottom and destroyed in reverse.
ProgramModule s_programModule;

// Accepts plain decimal digits and nothing else: "57600" gives 57600, while "", "12a", "-1", "+5"
// and "4294967296" (one past 32 bits) give nullopt.
std::optional<std::uint32_t> ParseId(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first foreign character without an error, so only the end check
    // rejects "12a".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A text quoted the way the resource scripts write it, in UTF-8.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    // The conversion comes first and the escapes are chosen byte by byte afterwards. That works
    // because every byte of a multi-byte UTF-8 character is 0x80 or above and so matches none of
    // the ASCII cases.
    for (const char c : os_Cp1252ToUtf8(text)) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\x22";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Writes one line per item and calls itself for a popup's items one level deeper, with four spaces
// per level. The interface test compares the dump of menu 92 with a file character for character,
// so a change of spacing or wording here breaks it.
void PrintItems(const std::vector<res_MenuItem>& items, int depth) {
    const std::string pad(4 * depth, ' ');
    for (const auto& item : items) {
        switch (item.kind) {
        case res_MenuItem::Kind::Separator:
            std::cout << pad << "SEPARATOR\n";
            break;
        case res_MenuItem::Kind::Command:
            // A grayed command comes out as 57616 "Recent File" GRAYED, after the padding.
            std::cout << pad << item.id << ' ' << Quote(item.text) << (item.grayed ? " GRAYED" : "")
                      << '\n';
            break;
        case res_MenuItem::Kind::Popup:
            std::cout << pad << "POPUP " << Quote(item.text) << '\n';
            PrintItems(item.items, depth + 1);
            break;
        }
    }
}

// The enumerator's value is the index into kNames, so the table must keep the order of res_Key: 0
// is "A", 26 is "0", 36 is "Numpad0", 48 is "F1" and 67, the last, is "Backspace". A key inserted
// in the enumeration needs its name at the same place.
std::string KeyName(res_Key key) {
    static constexpr std::string_view kNames[] = {
        "A",       "B",        "C",       "D",       "E",         "F",
        "G",       "H",        "I",       "J",       "K",         "L",
        "M",       "N",        "O",       "P",       "Q",         "R",
        "S",       "T",        "U",       "V",       "W",         "X",
        "Y",       "Z",        "0",       "1",       "2",         "3",
        "4",       "5",        "6",       "7",       "8",         "9",
        "Numpad0", "Numpad1",  "Numpad2", "Numpad3", "Numpad4",   "Numpad5",
        "Numpad6", "Numpad7",  "Numpad8", "Numpad9", "NumpadAdd", "NumpadSubtract",
        "F1",      "F2",       "F3",      "F4",      "F5",        "F6",
        "F7",      "F8",       "F9",      "F10",     "F11",       "F12",
        "Insert",  "Delete",   "Home",    "End",     "PageUp",    "PageDown",
        "Enter",   "Backspace"};
    const auto index = static_cast<std::size_t>(key);
    // A value past the table gives "?" instead of reading beyond its end.
    return index < std::size(kNames) ? std::string(kNames[index]) : "?";
}

std::string_view KindName(res_DialogKind kind) {
    switch (kind) {
    case res_DialogKind::Modal:
        return "MODAL";
    case res_DialogKind::Resizable:
        return "RESIZABLE";
    case res_DialogKind::Page:
        return "PAGE";
    case res_DialogKind::Child:
        return "CHILD";
    case res_DialogKind::FramelessPopup:
        return "POPUP";
    }
    // Reached only by a value that is none of the enumerators handled above.
    return "?";
}

// Answers 0 when printed, 1 when the chain has no such id and 2 when the kind is unknown. Each
// branch looks the resource up before it prints, so a failed call leaves standard output empty.
int PrintText(std::string_view kind, std::uint32_t id) {
    if (kind == "menu") {
        const res_Menu* menu = res_FindMenu(id);
        if (!menu)
            return 1;
        std::cout << "MENU " << id << '\n';
        PrintItems(menu->items, 0);
    } else if (kind == "accelerators") {
        const auto* table = res_FindAccelerators(id);
        if (!table)
            return 1;
        std::cout << "ACCELERATORS " << id << '\n';
        // Modifiers are written in the fixed order Ctrl, Shift, Alt, whatever their bit values: T
        // with Ctrl and Shift for command 5801 becomes "Ctrl+Shift+T 5801".
        for (const auto& entry : *table) {
            std::string keys;
            if (entry.modifiers & res_kCtrl)
                keys += "Ctrl+";
            if (entry.modifiers & res_kShift)
                keys += "Shift+";
            if (entry.modifiers & res_kAlt)
                keys += "Alt+";
            std::cout << "    " << keys << KeyName(entry.key) << ' ' << entry.command << '\n';
        }
    } else if (kind == "toolbar") {
        const res_Toolbar* toolbar = res_FindToolbar(id);
        if (!toolbar)
            return 1;
        std::cout << "TOOLBAR " << id << ' ' << toolbar->buttonWidth << ' ' << toolbar->buttonHeight
                  << "\n    TITLE " << toolbar->title << "\n    BITMAPS " << toolbar->bitmap << ' '
                  << toolbar->coldBitmap << ' ' << toolbar->hotBitmap << ' '
                  << toolbar->disabledBitmap << "\n    BUTTONS";
        for (const auto button : toolbar->buttons)
            std::cout << ' ' << button;
        std::cout << '\n';
    } else if (kind == "dialog") {
        const res_DialogTemplate* dialog = res_FindDialog(id);
        if (!dialog)
            return 1;
        std::cout << "DIALOG " << id << ' ' << KindName(dialog->kind) << ' ' << dialog->width << ' '
                  << dialog->height << ' ' << Quote(dialog->caption);
        // Gathers flags from two separate bit fields and two plain members, so that one loop can
        // print the words that apply, in the order of this table.
        const std::pair<bool, std::string_view> flags[] = {
            {dialog->extended, "EXTENDED"},
            {(dialog->style & res_kDialogVisible) != 0, "VISIBLE"},
            {(dialog->style & res_kDialogContextHelp) != 0, "CONTEXTHELP"},
            {dialog->languageNeutral, "NEUTRAL"},
            {(dialog->exStyle & res_kDialogExContextHelp) != 0, "EXCONTEXTHELP"},
            {(dialog->exStyle & res_kDialogExAcceptFiles) != 0, "ACCEPTFILES"},
            {(dialog->exStyle & res_kDialogExClientEdge) != 0, "CLIENTEDGE"}};
        for (const auto& [set, name] : flags)
            if (set)
                std::cout << ' ' << name;
        std::cout << "\n    FONT " << Quote(dialog->fontFace) << ' ' << dialog->fontPoints << '\n';
        for (const auto& init : dialog->init) {
            std::cout << "    DLGINIT " << init.control << '\n';
            for (const auto& item : init.items)
                std::cout << "        " << Quote(item) << '\n';
        }
    } else if (kind == "string") {
        std::string text;
        // Strings are copied into text and success is the return value, unlike the other kinds,
        // where a null pointer means not found.
        if (!res_FindString(id, text))
            return 1;
        std::cout << id << ' ' << Quote(text) << '\n';
    } else {
        return 2;
    }
    return 0;
}

// Paints only the set pixels of each glyph, so the ground between the strokes keeps its colour.
// The caller must leave room, as nothing is clipped here.
void DrawLabel(imk_Bitmap& sheet, int x, int y, std::string_view text) {
    for (const char c : text) {
        const auto rows = QN_PixelGlyph(c);
        // Bit 0x10 of a row is the leftmost column, 0x08 the next one, and so on to the right.
        for (int row = 0; row < QN_kPixelGlyphHeight; ++row)
            for (int col = 0; col < QN_kPixelGlyphWidth; ++col)
                if (rows[row] & (0x10 >> col))
                    sheet.SetPixel(x + col, y + row, {0, 0, 0, 255});
        x += QN_kPixelGlyphWidth + 1;
    }
}

// The two overloads let the generic addAll in CollectPictures label numeric ids and names with the
// same call.
std::string Label(std::uint32_t id) {
    return std::to_string(id);
}
std::string Label(const std::string& name) {
    return name;
}

// The image is borrowed from the resource that the lookup returned, so an entry must not outlive
// the module holding it.
struct SheetEntry {
    std::string label;
    const res_Image* image;
};

// Every picture of the chain, first the module's own that shadows equal ids of later ones.
std::vector<SheetEntry> CollectPictures() {
    std::vector<SheetEntry> entries;
    // Sorts the ids, drops repeats and looks each one up through the whole chain, not in the
    // module that listed it. An id held by two modules therefore appears once, with the picture
    // the program would get: 7, 3, 7 yields 3 and 7. Ids for which find or pick returns null are
    // left out.
    auto addAll = [&](auto ids, auto find, std::string_view prefix, auto pick) {
        std::sort(ids.begin(), ids.end());
        // std::unique removes only neighbouring repeats, which is why the sort must come first.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (const auto& id : ids)
            if (const auto* found = find(id))
                if (const res_Image* image = pick(*found))
                    entries.push_back({std::string(prefix) + Label(id), image});
    };
    // One list per kind, because a bitmap, an icon and a cursor may share an id without being the
    // same picture.
    std::vector<std::uint32_t> bitmaps, icons, cursors, animated;
    std::vector<std::string> names;
    for (const res_Module* module : res_GetModules()) {
        for (auto id : module->GetBitmapIds())
            bitmaps.push_back(id);
        for (auto& name : module->GetBitmapNames())
            names.push_back(name);
        for (auto id : module->GetIconIds())
            icons.push_back(id);
        for (auto id : module->GetCursorIds())
            cursors.push_back(id);
        for (auto id : module->GetAnimatedCursorIds())
            animated.push_back(id);
    }
    // Hands back the address of its argument, which stays valid because addAll passes the found
    // object itself and not a copy.
    const auto self = [](const res_Image& image) { return &image; };
    addAll(
        bitmaps, [](std::uint32_t id) { return res_FindBitmap(id); }, "", self);
    addAll(
        names, [](const std::string& name) { return res_FindBitmap(name); }, "", self);
    addAll(
        icons, [](std::uint32_t id) { return res_FindIcon(id); }, "I",
        [](const res_IconGroup& group) -> const res_Image* {
            // Picks the image with the most pixels, 32 x 32 (1024) over 16 x 16 (256). On a tie
            // the earlier one stays, and an empty group gives null and is skipped.
            const res_Image* largest = nullptr;
            for (const auto& image : group.images)
                if (!largest || image.width * image.height > largest->width * largest->height)
                    largest = &image;
            return largest;
        });
    addAll(
        cursors, [](std::uint32_t id) { return res_FindCursor(id); }, "C",
        [](const res_Cursor& cursor) {
            return cursor.images.empty() ? nullptr : &cursor.images.front().image;
        });
    addAll(
        animated, [](std::uint32_t id) { return res_FindAnimatedCursor(id); }, "A",
        [](const res_AnimatedCursor& cursor) {
            return cursor.frames.empty() ? nullptr : &cursor.frames.front().cursor.image;
        });
    return entries;
}

// Pictures in cells of kCellWidth x kCellHeight, scaled down to fit, on a checked ground that
// shows transparency, each with its label below.
int WriteSheet(const std::string& path) {
    // A cell leaves a margin of 4 on the left and right, so a picture gets at most 160 x 120
    // pixels, in rows 4 to 123 of the cell.
    constexpr int kColumns = 12, kCellWidth = 168, kPictureHeight = 120, kCellHeight = 140;
    const auto entries = CollectPictures();
    // Rounds up so that a part-filled last row counts: 25 entries give (25 + 11) / 12 = 3 rows.
    const int rows = static_cast<int>((entries.size() + kColumns - 1) / kColumns);
    // At least one row is kept, so that an empty chain still gives a bitmap with a height.
    imk_Bitmap sheet(kColumns * kCellWidth, std::max(1, rows) * kCellHeight);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int cellX = static_cast<int>(i % kColumns) * kCellWidth;
        const int cellY = static_cast<int>(i / kColumns) * kCellHeight;
        const imk_Bitmap picture = imk_Decode(entries[i].image->png);
        // The 1.0 keeps small pictures at their own size. A 320 x 240 picture gets min(1, 160/320,
        // 120/240) = 0.5 and is drawn 160 x 120.
        const double scale = std::min(
            {1.0, (kCellWidth - 8.0) / picture.Width(), double(kPictureHeight) / picture.Height()});
        // A very flat picture could shrink to nothing: 1000 x 2 has scale 0.16, and 0.32 rows
        // would truncate to 0.
        const int width = std::max(1, int(picture.Width() * scale));
        const int height = std::max(1, int(picture.Height() * scale));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Takes the nearest source pixel towards the top left. The truncated width and
                // height keep x / scale and y / scale inside the picture.
                const imk_Color c = picture.GetPixel(int(x / scale), int(y / scale));
                const int ground = ((x / 4 + y / 4) % 2) ? 200 : 255;
                // Blends the channel with the ground by alpha, so the sheet itself is opaque:
                // value 0 at alpha 128 over ground 255 gives 255 * 127 / 255 = 127.
                auto mix = [&](int v) {
                    return std::uint8_t((v * c.a + ground * (255 - c.a)) / 255);
                };
                sheet.SetPixel(cellX + 4 + x, cellY + 4 + y, {mix(c.r), mix(c.g), mix(c.b), 255});
            }
        }
        // The label starts at row 128 of the cell, below the last row (123) that a picture can
        // reach.
        DrawLabel(sheet, cellX + 4, cellY + kPictureHeight + 8, entries[i].label);
    }
    imk_EncodeFile(sheet, path, imk_EncodeOptions{});
    std::cout << entries.size() << " pictures\n";
    return 0;
}

// Copies the stored PNG bytes unchanged, without decoding them. The index chooses an image of an
// icon or cursor or a frame of an animated cursor; a bitmap has just one picture.
int WritePicture(std::string_view kind, std::string_view key, const std::string& path,
                 std::size_t index) {
    const auto id = ParseId(key);
    const res_Image* image = nullptr;
    if (kind == "bitmap") {
        // A key that ParseId accepts is looked up as a number, anything else as a name.
        image = id ? res_FindBitmap(*id) : res_FindBitmap(std::string(key));
    } else if (!id) {
        // Only bitmaps can be named, so the other kinds need a numeric id.
        return 2;
    } else if (kind == "icon") {
        // An index past the last image leaves the pointer null, which ends in the same answer as a
        // missing id.
        if (const auto* group = res_FindIcon(*id); group && index < group->images.size())
            image = &group->images[index];
    } else if (kind == "cursor") {
        if (const auto* cursor = res_FindCursor(*id); cursor && index < cursor->images.size())
            image = &cursor->images[index].image;
    } else if (kind == "animated") {
        if (const auto* cursor = res_FindAnimatedCursor(*id);
            cursor && index < cursor->frames.size())
            image = &cursor->frames[index].cursor.image;
    } else {
        return 2;
    }
    if (!image)
        return 1;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // fwrite runs only if the file was opened. After a short write the file is still open and has
    // to be closed here.
    if (!file || std::fwrite(image->png.data(), 1, image->png.size(), file) != image->png.size()) {
        if (file)
            std::fclose(file);
        std::cerr << "qnres-dump: cannot write " << path << '\n';
        return 1;
    }
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write.
    return std::fclose(file) == 0 ? 0 : 1;
}

// Returns the exit code for wrong usage, so that callers can write "return Usage()".
int Usage() {
    std::cerr << "usage: qnres-dump menu|accelerators|toolbar|dialog|string ID\n"
                 "       qnres-dump bitmap ID|NAME OUT.png\n"
                 "       qnres-dump icon|cursor|animated ID OUT.png [IMAGE]\n"
                 "       qnres-dump sheet OUT.png\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Has to precede the general two-argument form, which would try to read OUT.png as an id.
        if (args.size() == 2 && args[0] == "sheet")
            return WriteSheet(args[1]);
        if (args.size() == 2) {
            const auto id = ParseId(args[1]);
            const int result = id ? PrintText(args[0], *id) : 2;
            if (result == 1)
                std::cerr << "qnres-dump: no " << args[0] << ' ' << args[1] << '\n';
            return result == 2 ? Usage() : result;
        }
        if (args.size() == 3 || args.size() == 4) {
            // Without a fourth argument the first image is taken.
            std::size_t index = 0;
            if (args.size() == 4) {
                const auto parsed = ParseId(args[3]);
                if (!parsed)
                    return Usage();
                index = *parsed;
            }
            const int result = WritePicture(args[0], args[1], args[2], index);
            if (result == 1)
                std::cerr << "qnres-dump: no " << args[0] << ' ' << args[1] << '\n';
            return result == 2 ? Usage() : result;
        }
    } catch (const imk_Error& error) {
        // Errors that the imaging library throws while the sheet is decoded or encoded end here
        // with exit code 1.
        std::cerr << "qnres-dump: " << error.what() << '\n';
        return 1;
    }
    // Reached when the number of arguments fits none of the forms above.
    return Usage();
}
