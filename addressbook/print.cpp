// The main dialog's Print: every entry of the book, in the engine's order, as labelled blocks
// drawn on the device the print set-up answers, paged by an estimate of each entry's height.
#include "addressbook/maindlg.h"

#include "addressbook/messages.h"
#include "addressbook/module.h"
#include "addressbook/printdevice.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"
#include "platform/fonts/logicalfont.h"

#include <wx/utils.h>

#include <cmath>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint32_t kDocumentName = 378;
constexpr std::uint32_t kFaceName = 391;
// These names are also the keys of fieldCaptions, so OnPrint has to look its captions up by the
// same spelling.
constexpr const char* kCaptionFields[] = {"AddressText", "NoteText", "EmailAddress", "Relation",
                                          "Occasion"};

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v';
}

// Where each UTF-8 character of the text starts, and the text's end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and are skipped. With the end added, n
    // characters give n + 1 offsets: "aéb" gives 0, 1, 3, 4, so starts[i + 1] is valid for the
    // last character too.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The font height for a size in points at the device's vertical resolution.
std::int32_t FontHeight(int points, std::int32_t dpi) {
    // The negative sign asks the device for an em height: 10 points at 600 dpi is 83.3 pixels, so
    // the answer is -83.
    return -static_cast<std::int32_t>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

// The selected font's character height and average width, from the alphabet's extent when the
// device has no metrics for it.
void ReadMetrics(ab_PrintDevice& device, std::int32_t& height, std::int32_t& aveCharWidth) {
    if (device.GetTextMetrics(height, aveCharWidth))
        return;
    const ab_TextSize extent =
        device.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    height = extent.height;
    // The measured text holds 52 letters, so this is their mean width in whole pixels.
    aveCharWidth = extent.width / 52;
}

} // namespace

// Draws text from (x, y) in lines broken by width and leaves y one line below the last. The text
// after the final break is drawn even when empty, so an empty text still takes one line. The
// caller must have selected the font, as it decides both the breaks and the look.
void CAddressBookDlg::DrawWrappedText(ab_PrintDevice& device, const std::string& text,
                                      std::int32_t width, std::int32_t x, std::int32_t& y,
                                      std::int32_t lineHeight, const MakeRoom& makeRoom) {
    // makeRoom runs before the drawing because it may start a page and move y to its top. Its
    // false ends the whole text; without a makeRoom the lines are drawn with no paging.
    const auto drawLine = [&](std::string_view line) {
        if (makeRoom && !makeRoom(y, lineHeight))
            return false;
        device.TextOut(x, y, line);
        y += lineHeight;
        return true;
    };
    std::string_view rest = text;
    while (!rest.empty() && device.GetTextExtent(rest).width > width) {
        const std::vector<std::size_t> starts = CharacterStarts(rest);
        const std::size_t n = starts.size() - 1;
        // The first i + 1 characters: the last of them made the line reach the width.
        std::size_t i = 0;
        while (i + 1 < n && device.GetTextExtent(rest.substr(0, starts[i + 1])).width < width)
            ++i;
        std::string_view line = rest.substr(0, starts[i + 1]);
        // Inside a word, the line ends after its last white space instead.
        const bool insideWord = !IsWhiteSpace(rest[starts[i]]) &&
                                (i + 1 >= n || !IsWhiteSpace(rest[starts[i + 1]]));
        // In "blue garden" with the width reached at the "r", j walks back from 7 to the space at
        // 4, so the line is "blue " and "garden" starts the next one. A word with no white space
        // before it is cut after character i instead.
        if (insideWord) {
            std::size_t j = i;
            while (j > 0 && !IsWhiteSpace(rest[starts[j]]))
                --j;
            if (IsWhiteSpace(rest[starts[j]])) {
                i = j;
                line = rest.substr(0, starts[i + 1]);
            }
        }
        // The line holds at least one character, even for a width of zero or less, so rest shrinks
        // on each pass and the loop ends.
        rest.remove_prefix(line.size());
        if (!drawLine(line))
            return;
    }
    drawLine(rest);
}

// Gets a device from the set-up, opens the document and reads what the whole print needs: the
// entries and the captions. On true the caller holds an open document with no page started yet;
// each false comes after the user has been told.
bool CAddressBookDlg::BeginPrintJob(std::unique_ptr<ab_PrintDevice>& device,
                                    ab_Ref<IIDCollection>& entries, FieldCaptions& fieldCaptions,
                                    PhoneCaptions& phoneCaptions) {
    const auto& setup = ab_GetEntryDialogs().printSetup;
    ab_PrinterChoice choice;
    if (setup)
        choice = setup(*this);
    if (!choice.device) {
        ab_MessageBox(this, choice.failed ? 364 : 363, ui_MessageBoxIcon::Information);
        return false;
    }
    device = std::move(choice.device);
    // Closes the document that was opened and empties the caller's device. Message 0 adds no box,
    // for the case where the error has been shown already.
    const auto fail = [&](std::uint32_t message) {
        if (message)
            ab_MessageBox(this, message, ui_MessageBoxIcon::Information);
        device->AbortDocument();
        device.reset();
        return false;
    };
    if (!device->StartDocument(ab_String(kDocumentName)))
        return fail(366);
    try {
        bool found = false;
        entries = ab_Find(m_engine.Get(), std::string(), ftALL, ffLASTNAME, found);
        if (!found)
            return fail(345);
        // A missing caption doesn't stop the loop, but it fails the job afterwards, so the five
        // captions are all present whenever printing goes on.
        bool all = true;
        for (const char* field : kCaptionFields) {
            if (const auto name = ab_GetUIField(m_engine.Get(), field))
                fieldCaptions[field] = *name + ": ";
            else
                all = false;
        }
        if (!all)
            return fail(345);
        bool textsFound = false;
        bool labelsFound = false;
        const ab_Ref<IStaticMap> texts = ab_GetStaticMap(
            m_engine.Get(), "TelephoneDescription", "TelephoneDescriptionText", textsFound);
        // Two maps are joined by id: stored texts are gathered first, then each label is filed
        // under the text of its id. With text "Home" and label "Home phone" for id 3,
        // phoneCaptions["Home"] is {3, "Home phone: "}. Types that share a text keep the last
        // label. Both collections count from 1.
        std::map<std::int32_t, std::string> textById;
        if (textsFound)
            for (std::int32_t i = 1, n = ab_Count(texts.Get()); i <= n; ++i)
                textById[ab_MapID(texts.Get(), i)] = ab_MapField(texts.Get(), i).value_or("");
        const ab_Ref<IStaticMap> labels = ab_GetStaticMap(
            m_engine.Get(), "TelephoneDescription", "TelephoneDescriptionUIText", labelsFound);
        if (labelsFound)
            for (std::int32_t i = 1, n = ab_Count(labels.Get()); i <= n; ++i) {
                const std::int32_t id = ab_MapID(labels.Get(), i);
                // A label whose type has no stored text is left out.
                if (const auto text = textById.find(id); text != textById.end())
                    phoneCaptions[text->second] = {
                        id, ab_MapField(labels.Get(), i).value_or("") + ": "};
            }
        if (!textsFound || !labelsFound)
            return fail(345);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        return fail(0);
    }
    return true;
}

// Reads one entry into the three containers. A field or group that is empty gets no key, so
// OnPrint can take presence of a key as something to draw. False means a box has been shown and
// the print should end.
bool CAddressBookDlg::CollectPrintEntry(std::int32_t id, SimpleFields& simple, Phones& phones,
                                        Groups& groups) {
    try {
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_engine.Get(), id);
        if (!entry) {
            ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
            return false;
        }
        const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
        // An absent property reads as empty text, so absent and empty fields are treated alike.
        const auto text = [](IPropertySet* set, const char* name) {
            return ab_GetText(set, name).value_or("");
        };
        const auto name = [&](IPropertySet* set) {
            return ab_JoinNames(text(set, "Firstname"), text(set, "Middlename"),
                                text(set, "Lastname"));
        };
        if (std::string full = name(values.Get()); !full.empty())
            simple["Name"] = std::move(full);
        // DrawWrappedText breaks lines by width alone, so stored line breaks are turned into
        // spaces before the text gets there.
        if (const std::string address = text(values.Get(), "AddressText"); !address.empty())
            simple["Address"] = ab_LineBreaksToSpaces(address);
        if (std::string email = text(values.Get(), "EmailAddress"); !email.empty())
            simple["EmailAddress"] = std::move(email);
        if (const std::string notes = text(values.Get(), "NoteText"); !notes.empty())
            simple["Notes"] = ab_LineBreaksToSpaces(notes);

        // Set by forEachRecord and tested once after the three tables, so several unreadable
        // tables still lead to a single box.
        bool failed = false;
        // Each record of a table, until one cannot be read.
        const auto forEachRecord = [&](const char* table, const auto& act) {
            bool found = false;
            const ab_Ref<IIDCollection> ids = ab_GetMultiIDs(entry.Get(), table, found);
            if (!found) {
                failed = true;
                return;
            }
            for (std::int32_t i = 1, n = ab_Count(ids.Get()); i <= n; ++i) {
                const ab_Ref<IMultiProperty> record =
                    ab_GetMultiProperty(entry.Get(), table, ab_Item(ids.Get(), i));
                if (!record) {
                    failed = true;
                    return;
                }
                act(ab_GetProperties(record.Get()).Get());
            }
        };
        forEachRecord("Telephone", [&](IPropertySet* record) {
            const std::optional<std::int32_t> type = ab_GetInt32(record, "TelephoneDescriptionID");
            // A number without a type is kept under 0, and a type can hold several numbers.
            if (std::string number = text(record, "TelephoneNumber"); !number.empty())
                phones.emplace(type.value_or(0), std::move(number));
        });
        std::vector<std::string> family;
        forEachRecord("Relation", [&](IPropertySet* record) {
            std::string line = name(record);
            // The relation follows the name, as in "name - Sister"; without a type or a text for
            // it, the line is the name alone.
            if (const auto type = ab_GetInt32(record, "RelationDescriptionID"))
                if (const auto relation = ab_GetStaticField(
                        m_engine.Get(), "RelationDescription", "RelationDescriptionUIText", *type))
                    line += " - " + *relation;
            if (!line.empty())
                family.push_back(std::move(line));
        });
        // Only groups with lines are stored, which the height estimate in OnPrint relies on when
        // it takes one off their size.
        if (!family.empty())
            groups["Relation"] = std::move(family);
        std::vector<std::string> occasions;
        forEachRecord("Occasion", [&](IPropertySet* record) {
            std::string line = text(record, "OccasionDescription");
            // A record without a date gets a fixed one in 2000; the date joins the line only when
            // its formatted text isn't empty.
            const com_SystemTime date =
                ab_GetDate(record, "OccasionDate").value_or(com_SystemTime{2000, 1, 1});
            if (const std::string formatted = ab_LongDateText(date.year, date.month, date.day);
                !formatted.empty())
                line += " - " + formatted;
            if (!line.empty())
                occasions.push_back(std::move(line));
        });
        if (!occasions.empty())
            groups["Occasion"] = std::move(occasions);
        if (failed) {
            ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
            return false;
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        return false;
    }
    return true;
}

// Prints in three steps: open the job, measure fonts and captions to fix the columns, then collect
// and draw one entry at a time. The lambdas share y, the top of the next line, and aborted, which
// they set when a page can't be started; each loop checks it on the way out, and an aborted print
// drops the pages already drawn.
void CAddressBookDlg::OnPrint() {
    std::unique_ptr<ab_PrintDevice> device;
    ab_Ref<IIDCollection> entries;
    FieldCaptions fieldCaptions;
    PhoneCaptions phoneCaptions;
    if (!BeginPrintJob(device, entries, fieldCaptions, phoneCaptions))
        return;
    // The set-up has been answered: the rest runs under the wait cursor.
    const wxBusyCursor wait;

    // The face name is loaded as raw Windows-1252 bytes because CreateFont expects that encoding,
    // not UTF-8.
    std::string face;
    if (!ab_LoadString(kFaceName, face))
        face = "Arial";
    const std::int32_t dpi = device->GetDpiY();
    const auto bodyFont = device->CreateFont(face, FontHeight(10, dpi), fnt_kWeightNormal);
    const auto labelFont = device->CreateFont(face, FontHeight(10, dpi), fnt_kWeightBold);
    const auto nameFont = device->CreateFont(face, FontHeight(12, dpi), fnt_kWeightBold);
    std::int32_t height = 0;
    std::int32_t average = 0;
    // Only this first call answers the font that was selected before the print; it is put back at
    // the end.
    const ab_PrintFont* previousFont = device->SelectFont(nameFont.get());
    ReadMetrics(*device, height, average);
    // N is the line height of names, with one pixel of spacing; L is that of all other lines, with
    // two.
    const std::int32_t N = height + 1;
    device->SelectFont(bodyFont.get());
    ReadMetrics(*device, height, average);
    const std::int32_t L = height + 2;
    const std::int32_t A = average;
    // Captions start at X0 and values at X1, past the widest caption K. With A 40, K 900 and a
    // page 4800 wide, X0 is 160, X1 is 1060 and P is 3420, which leaves 320 pixels, or 8 A, free
    // on the right.
    const std::int32_t X0 = 4 * A;
    const std::int32_t pageWidth = device->GetPrintableWidth();
    // B is the lowest edge a line may touch. With L 50 and a printable height of 6600 it is 6300:
    // a line at 6250 still fits, one at 6251 does not.
    const std::int32_t B = device->GetPrintableHeight() - 6 * L;
    // Captions are drawn in bold, so they have to be measured in bold for K to be wide enough.
    device->SelectFont(labelFont.get());
    std::int32_t K = 0;
    for (const auto& [field, caption] : fieldCaptions)
        K = std::max(K, device->GetTextExtent(caption).width);
    for (const auto& [text, phone] : phoneCaptions)
        K = std::max(K, device->GetTextExtent(phone.second).width);
    const std::int32_t X1 = X0 + K;
    const std::int32_t P = pageWidth - 8 * A - X1;
    const std::int32_t top = 3 * L;
    std::int32_t y = top;
    bool aborted = false;

    // Ends the current page and moves y to the top of a new one. On failure it tells the user and
    // sets aborted, so callers only need to unwind.
    const auto newPage = [&] {
        device->EndPage();
        if (!device->StartPage()) {
            ab_MessageBox(this, 365, ui_MessageBoxIcon::Information);
            aborted = true;
            return false;
        }
        y = top;
        return true;
    };
    // A line that would reach below B goes on a new page, unless its page holds nothing yet.
    const MakeRoom makeRoom = [&](std::int32_t& at, std::int32_t lineHeight) {
        if (at <= top || at + lineHeight <= B)
            return true;
        if (!newPage())
            return false;
        at = top;
        return true;
    };
    // Leaves y alone so that the value's first line lands beside the caption. That line asks for
    // the same room at the same y, so it can't be sent to another page without its caption. The
    // body font is selected on the way out, ready for the value.
    const auto label = [&](const std::string& caption) {
        if (!makeRoom(y, L))
            return false;
        device->SelectFont(labelFont.get());
        device->TextOut(X0, y, caption);
        device->SelectFont(bodyFont.get());
        return true;
    };
    const auto value = [&](const std::string& caption, const std::string& text) {
        if (label(caption))
            DrawWrappedText(*device, text, P, X1, y, L, makeRoom);
        return !aborted;
    };

    try {
        for (std::int32_t i = 1; i <= ab_Count(entries.Get()) && !aborted; ++i) {
            // The first page waits for the first entry, so a book without entries opens no page
            // and EndDocument sends no job.
            if (i == 1 && !device->StartPage()) {
                ab_MessageBox(this, 365, ui_MessageBoxIcon::Information);
                aborted = true;
                break;
            }
            SimpleFields simple;
            Phones phones;
            Groups groups;
            if (!CollectPrintEntry(ab_Item(entries.Get(), i), simple, phones, groups)) {
                aborted = true;
                break;
            }
            // Relations and occasions alone don't get an entry printed. Past this point the two
            // sizes add up to at least 1, so the estimate below starts at N or more.
            if (simple.empty() && phones.empty())
                continue;
            // The wrapped values are drawn in the body font, so their widths are measured in it.
            device->SelectFont(bodyFont.get());
            // One line of N and one of L for each further field or number, plus the extra lines of
            // long texts and groups. A name, a number and an address 7000 wide with P at 3000 give
            // N + 2 L + 2 L. Word breaks can need more than this; makeRoom then pages line by
            // line.
            std::int32_t h =
                N + L * (static_cast<std::int32_t>(simple.size() + phones.size()) - 1);
            // P can be zero or negative on a narrow page, and the test keeps it out of the
            // division.
            for (const char* key : {"Address", "Notes"})
                if (const auto field = simple.find(key); field != simple.end() && P > 0)
                    h += L * (device->GetTextExtent(field->second).width / P);
            for (const auto& [group, lines] : groups)
                h += L * (static_cast<std::int32_t>(lines.size()) - 1);
            // An entry that does not fit below others starts a new page.
            if (y > top && y + h > B && !newPage())
                break;
            if (const auto name = simple.find("Name"); name != simple.end()) {
                if (!makeRoom(y, N))
                    break;
                device->SelectFont(nameFont.get());
                device->TextOut(X0, y, name->second);
                y += N;
            }
            if (const auto address = simple.find("Address"); address != simple.end())
                if (!value(fieldCaptions["AddressText"], address->second))
                    break;
            if (const auto email = simple.find("EmailAddress"); email != simple.end())
                if (!value(fieldCaptions["EmailAddress"], email->second))
                    break;
            // Numbers follow the order of the captions, and each number of a type repeats the
            // caption on its own line.
            for (const auto& [text, phone] : phoneCaptions) {
                const auto [first, last] = phones.equal_range(phone.first);
                for (auto number = first; number != last && !aborted; ++number)
                    value(phone.second, number->second);
            }
            // A group's caption is drawn once, beside its first line; the other lines follow below
            // it in the value column.
            for (const char* group : {"Relation", "Occasion"}) {
                const auto lines = groups.find(group);
                if (lines == groups.end() || aborted || !label(fieldCaptions[group]))
                    continue;
                for (const std::string& line : lines->second) {
                    DrawWrappedText(*device, line, P, X1, y, L, makeRoom);
                    if (aborted)
                        break;
                }
            }
            // The breaks above leave only the inner loops, so a failed page has to be checked
            // again here to end the entry loop.
            if (aborted)
                break;
            if (const auto notes = simple.find("Notes"); notes != simple.end())
                if (!value(fieldCaptions["NoteText"], notes->second))
                    break;
            // Leaves a blank line between entries; y may pass B here, and the next entry's test
            // then starts a new page.
            y += L;
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        aborted = true;
    }
    // The device holds a plain pointer to the selected font, and the three fonts are destroyed on
    // return, so the old one is put back before either way out.
    device->SelectFont(previousFont);
    if (aborted) {
        device->AbortDocument();
        return;
    }
    device->EndPage();
    if (!device->EndDocument())
        ab_MessageBox(this, 364, ui_MessageBoxIcon::Information);
}
