/*
 * Carries transfer data between the program's format ids and the toolkit's clipboard and drags.
 * Both directions go through clp_TargetNames: a copy or an outgoing drag wraps its source in a
 * clp_WxDataSource, which converts bytes when the toolkit asks for them, while a paste or drop
 * reads through clp_DataObjectImpl, which tries an id's target names in turn. Enabled states are
 * answered from a stored set of names that an event refreshes, so they may lag behind the
 * clipboard. A drop passes through OnDragOver, OnDrop and then OnData, where its data is fetched.
 */
#include "interchange/clp/systemclipboard.h"

#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Windows-1252 bytes as UTF-8, and back; characters 1252 cannot hold become "?".
std::vector<std::uint8_t> ToUtf8(const std::vector<std::uint8_t>& narrow) {
    // The text ends at the first zero, so neither the closing zero nor anything behind it reaches
    // the desktop; without a zero all bytes count.
    const auto end = std::find(narrow.begin(), narrow.end(), std::uint8_t{0});
    const std::string text(narrow.begin(), end);
    const wxString wide(text.c_str(), wxCSConv(wxFONTENCODING_CP1252), text.size());
    const wxScopedCharBuffer utf8 = wide.utf8_str();
    return std::vector<std::uint8_t>(utf8.data(), utf8.data() + utf8.length());
}

std::vector<std::uint8_t> FromUtf8(const std::vector<std::uint8_t>& utf8) {
    const auto end = std::find(utf8.begin(), utf8.end(), std::uint8_t{0});
    const std::string text(utf8.begin(), end);
    const wxString wide = wxString::FromUTF8(text.c_str(), text.size());
    std::vector<std::uint8_t> narrow;
    wxCSConv cp1252(wxFONTENCODING_CP1252);
    // Converting one character at a time makes a character outside 1252 cost one "?" instead of
    // failing the whole text. The bytes 41 E2 82 AC, an A and a euro sign, come out as 41 80 and
    // the closing 00.
    for (const wxUniChar c : wide) {
        char out[8] = {};
        const wchar_t in[2] = {static_cast<wchar_t>(c.GetValue()), 0};
        const size_t size = cp1252.FromWChar(out, sizeof out, in, 1);
        narrow.push_back(size == 1 ? static_cast<std::uint8_t>(out[0]) : std::uint8_t{'?'});
    }
    // Added even to empty text, which therefore comes back as a single zero byte and not as no
    // bytes.
    narrow.push_back(0);
    return narrow;
}

// The paste order of the desktop targets: object formats, rich text, text, metafile, picture.
std::vector<std::uint32_t> PasteOrder() {
    std::vector<std::uint32_t> order;
    const clp_FormatList& list = clp_FormatList::Instance();
    // Walks backwards so that the format registered last is preferred: after the start-up
    // registration the null universe's format comes first and the oldest last.
    for (std::int32_t i = list.GetCount() - 1; i >= 0; --i)
        order.push_back(list.GetAt(i)->GetFormatId());
    order.push_back(clp_RegisterClipboardFormat(typ_String(kClpRichTextFormatName)));
    for (const std::uint32_t format : {kClpFormatText, kClpFormatEnhMetafile, kClpFormatDIB})
        order.push_back(format);
    return order;
}

// The desktop target names of the formats, in their order.
std::vector<std::string> TargetNamesOf(const std::vector<std::uint32_t>& formats) {
    std::vector<std::string> names;
    for (const std::uint32_t format : formats)
        for (std::string& target : clp_TargetNames(format))
            names.push_back(std::move(target));
    return names;
}

// A copy's picture is held as PNG; the "image/bmp" target gets it as a BMP file.
std::vector<std::uint8_t> AsBmp(const std::vector<std::uint8_t>& picture) {
    // A picture that cannot be decoded or encoded gives empty bytes, so the exception does not
    // travel out through the toolkit's request for data.
    try {
        return imk_Encode(imk_Decode(picture), {imk_Format::Bmp, 24});
    } catch (const std::exception&) {
        return {};
    }
}

// For the clipboard branch the callers hold the clipboard open with a locker.
bool Supports(wxDataObject* dropped, const std::string& target) {
    const wxDataFormat format(target);
    return dropped ? dropped->IsSupported(format) : wxTheClipboard->IsSupported(format);
}

} // namespace

std::vector<std::string> clp_TargetNames(std::uint32_t format) {
    switch (format) {
    case kClpFormatText:
        return {"text/plain"};
    case kClpFormatEnhMetafile:
        return {"image/emf", "image/x-emf"};
    case kClpFormatDIB:
    case kClpFormatBitmap:
        return {"image/png", "image/bmp"};
    default:
        break;
    }
    // The id of rich text is known only once its name is registered at run time, so it cannot be a
    // case label above.
    if (format == clp_RegisterClipboardFormat(typ_String(kClpRichTextFormatName)))
        return {"text/rtf"};
    const typ_String name = clp_GetClipboardFormatName(format);
    // An id without a registered name gets no targets, so it is never found available and never
    // offered.
    if (name.empty())
        return {};
    return {name};
}

// --- clp_DataObjectImpl ---

bool clp_DataObjectImpl::IsAvailable(std::uint32_t format) {
    // Stays empty for a drop, which needs no clipboard; otherwise it keeps the clipboard open
    // until the method returns. A clipboard that cannot be opened counts as offering nothing.
    std::optional<wxClipboardLocker> locker;
    if (!m_dropped)
        locker.emplace();
    if (locker && !*locker)
        return false;
    for (const std::string& target : clp_TargetNames(format))
        if (Supports(m_dropped, target))
            return true;
    return false;
}

std::optional<std::vector<std::uint8_t>> clp_DataObjectImpl::GetFileData(std::uint32_t format) {
    std::optional<wxClipboardLocker> locker;
    if (!m_dropped)
        locker.emplace();
    if (locker && !*locker)
        return std::nullopt;
    // The names are tried in preference order, and one that is offered but fails to deliver gives
    // way to the next. A picture that cannot be had as PNG is thus still read as BMP.
    for (const std::string& target : clp_TargetNames(format)) {
        if (!Supports(m_dropped, target))
            continue;
        std::vector<std::uint8_t> bytes;
        const wxDataFormat wanted(target);
        if (m_dropped) {
            bytes.resize(m_dropped->GetDataSize(wanted));
            // A drop of size zero skips the copy and is answered as empty data, which differs from
            // the nullopt of a failure.
            if (!bytes.empty() && !m_dropped->GetDataHere(wanted, bytes.data()))
                continue;
        } else {
            wxCustomDataObject data(wanted);
            if (!wxTheClipboard->GetData(data))
                continue;
            const auto* begin = static_cast<const std::uint8_t*>(data.GetData());
            bytes.assign(begin, begin + data.GetSize());
        }
        // Text alone is converted. Other data is passed on as the desktop holds it, so a picture
        // may be PNG or BMP bytes, depending on the name that delivered it.
        return format == kClpFormatText ? FromUtf8(bytes) : bytes;
    }
    return std::nullopt;
}

// --- clp_WxDataSource ---

clp_WxDataSource::clp_WxDataSource(std::shared_ptr<clp_DataSource> source)
    : m_source(std::move(source)) {
    // The offer is fixed here, in the source's order. Text followed by a DIB gives three entries,
    // "text/plain", "image/png" and "image/bmp", the last two with the same id; the first entry is
    // the preferred one.
    for (const std::uint32_t format : m_source->GetFormats())
        for (const std::string& target : clp_TargetNames(format))
            m_targets.emplace_back(wxDataFormat(target), format);
}

wxDataFormat clp_WxDataSource::GetPreferredFormat(Direction) const {
    return m_targets.empty() ? wxDataFormat() : m_targets.front().first;
}

size_t clp_WxDataSource::GetFormatCount(Direction dir) const {
    // Zero for the other direction tells the toolkit that this object gives data and takes none.
    return dir == Get ? m_targets.size() : 0;
}

void clp_WxDataSource::GetAllFormats(wxDataFormat* formats, Direction dir) const {
    if (dir != Get)
        return;
    // The caller's array must have room for the number of entries GetFormatCount reports.
    for (const auto& target : m_targets)
        *formats++ = target.first;
}

// GetDataSize and GetDataHere each run this afresh, so the source must give the same bytes both
// times for the buffer sized by the first call to fit the second.
std::vector<std::uint8_t> clp_WxDataSource::BytesFor(const wxDataFormat& format) const {
    for (const auto& [target, id] : m_targets) {
        if (target != format)
            continue;
        // A format the source fails to deliver is served as empty bytes.
        auto bytes = m_source->GetFileData(id).value_or(std::vector<std::uint8_t>());
        if (id == kClpFormatText)
            return ToUtf8(bytes);
        if (id == kClpFormatDIB && target == wxDataFormat("image/bmp"))
            return AsBmp(bytes);
        if (id == GetRichTextFormat() && !bytes.empty() && bytes.back() == 0)
            bytes.pop_back(); // the desktop's text has no closing zero
        return bytes;
    }
    return {};
}

size_t clp_WxDataSource::GetDataSize(const wxDataFormat& format) const {
    return BytesFor(format).size();
}

bool clp_WxDataSource::GetDataHere(const wxDataFormat& format, void* buffer) const {
    const auto bytes = BytesFor(format);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer));
    return true;
}

std::uint32_t clp_WxDataSource::GetRichTextFormat() {
    return clp_RegisterClipboardFormat(typ_String(kClpRichTextFormatName));
}

// --- clp_SystemClipboard ---

// The target names the clipboard offered when last looked at.
class clp_SystemClipboard::Seen : public clp_DataObject {
public:
    // Compares stored names without opening the clipboard, which keeps the question cheap enough
    // for idle updates.
    bool IsAvailable(std::uint32_t format) override {
        for (const std::string& target : clp_TargetNames(format))
            if (std::find(targets.begin(), targets.end(), target) != targets.end())
                return true;
        return false;
    }
    // Names are all that is stored here; the bytes have to be read through the clipboard itself.
    std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t) override {
        return std::nullopt;
    }
    std::vector<std::string> targets;
};

namespace {

// How long the clipboard is left alone after a look's answer; the answer itself wakes the idle
// updates that ask again, which must not look again at once.
constexpr std::chrono::milliseconds kQuietAfterLook{250};
// A look without an answer by then is given up.
constexpr std::chrono::seconds kLookTimeout{3};

} // namespace

clp_SystemClipboard::clp_SystemClipboard() : m_seen(std::make_unique<Seen>()) {
    m_looks.Bind(wxEVT_CLIPBOARD_CHANGED, &clp_SystemClipboard::OnLooked, this);
}

clp_SystemClipboard::~clp_SystemClipboard() = default;

bool clp_SystemClipboard::SetClipboard(std::shared_ptr<clp_DataSource> data) {
    const wxClipboardLocker locker;
    if (!locker || !data)
        return false;
    // The toolkit's clipboard takes over the new object, so it is not deleted here; the object
    // shares ownership of the data.
    if (!wxTheClipboard->SetData(new clp_WxDataSource(data)))
        return false;
    // Set at once from our own data, so that paste can be enabled before any look has been
    // answered.
    m_seen->targets = TargetNamesOf(data->GetFormats());
    return true;
}

clp_DataObject& clp_SystemClipboard::GetLastSeen() {
    const auto now = std::chrono::steady_clock::now();
    // With a look under way a new one waits for the 3 seconds to pass, otherwise for 250 ms after
    // the last answer. After an answer at 1000 ms, a question at 1100 ms gets the stored names
    // alone, and one at 1250 ms starts a look.
    const bool quiet = now - m_lastLook >= (m_looking ? kLookTimeout : kQuietAfterLook);
    // When the look cannot be started, the time stays as it was and the next question tries again.
    if (wxTheClipboard && quiet && wxTheClipboard->IsSupportedAsync(&m_looks)) {
        m_looking = true;
        m_lastLook = now;
    }
    // Does not wait for the look just started, whose answer arrives later in OnLooked.
    return *m_seen;
}

void clp_SystemClipboard::OnLooked(wxClipboardEvent& event) {
    m_seen->targets.clear();
    // Keeps just the names a paste could take, in paste order. An answer that arrives after its
    // time-out is accepted as well.
    for (std::string& target : TargetNamesOf(PasteOrder()))
        if (event.SupportsFormat(wxDataFormat(target)))
            m_seen->targets.push_back(std::move(target));
    m_looking = false;
    m_lastLook = std::chrono::steady_clock::now();
}

std::int32_t clp_SystemClipboard::DoDragDrop(std::shared_ptr<clp_DataSource> data,
                                             bool allowMove) {
    if (!data)
        return 0;
    // Can live on the stack because DoDragDrop returns only when the drag has ended.
    clp_WxDataSource source(std::move(data));
    wxDropSource drag(source, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // The results use the numbers of the drop handlers' effects: 1 for a copy, 2 for a move, 0 for
    // a drag that was refused, cancelled or failed.
    switch (drag.DoDragDrop(allowMove ? wxDrag_AllowMove : wxDrag_CopyOnly)) {
    case wxDragCopy:
        return 1;
    case wxDragMove:
        return 2;
    default:
        return 0;
    }
}

void clp_SystemClipboard::Flush() {
    if (wxTheClipboard)
        (void)wxTheClipboard->Flush();
}

void clp_SystemClipboard::InstallForProcess() {
    // A function static, so the pointers given to both seams stay valid until the program exits.
    static clp_SystemClipboard clipboard;
    clp_ClipboardOwner::Install(&clipboard);
    clp_InstallSystemClipboard(&clipboard);
}

// --- clp_DropTarget ---

// Takes custom data under every target name a paste takes, in paste order; a drop fetches the
// first the drag offers. The names are read from the format list at each question, so a format
// registered after the target was made (a content pack's universe) is taken too.
class clp_DropTarget::Received : public wxDataObject {
public:
    wxDataFormat GetPreferredFormat(Direction) const override {
        const std::vector<wxDataFormat> formats = Formats();
        return formats.empty() ? wxDataFormat() : formats.front();
    }
    size_t GetFormatCount(Direction) const override { return Formats().size(); }
    void GetAllFormats(wxDataFormat* formats, Direction) const override {
        for (const wxDataFormat& format : Formats())
            *formats++ = format;
    }
    size_t GetDataSize(const wxDataFormat&) const override { return 0; }
    bool GetDataHere(const wxDataFormat&, void*) const override { return false; }
    bool SetData(const wxDataFormat& format, size_t length, const void* bytes) override {
        // Replaced at each delivery, so nothing of an earlier drop is left under another format.
        m_got = std::make_unique<wxCustomDataObject>(format);
        return m_got->SetData(length, bytes);
    }
    // The data of the last drop, held under its own format only; null before one.
    wxDataObject* GetReceived() { return m_got.get(); }

private:
    static std::vector<wxDataFormat> Formats() {
        std::vector<wxDataFormat> formats;
        for (const std::string& target : TargetNamesOf(PasteOrder()))
            formats.emplace_back(target);
        return formats;
    }
    std::unique_ptr<wxCustomDataObject> m_got;
};

// With move as the default, the toolkit suggests a move exactly when the drag allows one.
clp_DropTarget::clp_DropTarget(Handlers handlers)
    : wxDropTarget(new Received), m_handlers(std::move(handlers)) {
    SetDefaultAction(wxDragMove);
}

std::uint32_t clp_DropTarget::KeyState() const {
    return wxGetKeyState(WXK_CONTROL) ? 8u : 0u;
}

// A move the drag does not allow is answered as a copy, as the desktop would make it.
wxDragResult clp_DropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) {
    // Without a handler the effect is 0, which refuses the drop, as does any value other than 1
    // and 2.
    const std::int32_t effect = m_handlers.over ? m_handlers.over(KeyState(), wxPoint(x, y)) : 0;
    if (effect == 2 && suggested == wxDragMove)
        return wxDragMove;
    return effect == 1 || effect == 2 ? wxDragCopy : wxDragNone;
}

// Accepting here lets the toolkit go on to OnData, where the handler decides.
bool clp_DropTarget::OnDrop(wxCoord, wxCoord) { return true; }

wxDragResult clp_DropTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested) {
    // Has to come first: it makes the toolkit call SetData on the Received object, which is what
    // fills GetReceived.
    if (!GetData())
        return wxDragNone;
    // The cast relies on the constructor having handed a Received to the base class; giving the
    // target another data object would break it.
    wxDataObject* got = static_cast<Received*>(GetDataObject())->GetReceived();
    if (!got)
        return wxDragNone;
    // Points at data the Received object owns and the next delivery replaces, so the handler must
    // not keep it.
    clp_DataObjectImpl offered(got);
    const bool taken = m_handlers.drop && m_handlers.drop(offered, KeyState(), wxPoint(x, y));
    return taken ? suggested : wxDragNone;
}
