// The transfer formats on the desktop's clipboard and in drags, over wxWidgets: object formats
// travel under their own names as target names, so that two programs find each other's data;
// text as "text/plain" (UTF-8 there, Windows-1252 here), rich text as "text/rtf", metafiles as
// "image/emf" and "image/x-emf", pictures as "image/png" and "image/bmp".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "interchange/clp/datatransfer.h"

// The desktop target names a format id travels under, the preferred first.
std::vector<std::string> clp_TargetNames(std::uint32_t format);

// What the clipboard (no dropped data) or a drop offers, read through the format ids.
class clp_DataObjectImpl : public clp_DataObject {
public:
    // dropped is the drop's data, not owned; null reads the clipboard.
    explicit clp_DataObjectImpl(wxDataObject* dropped = nullptr) : m_dropped(dropped) {}

    bool IsAvailable(std::uint32_t format) override;
    std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t format) override;

private:
    wxDataObject* m_dropped;
};

// Our data source as wxWidgets offers it: every format under each of its target names.
class clp_WxDataSource : public wxDataObject {
public:
    explicit clp_WxDataSource(std::shared_ptr<clp_DataSource> source);

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;

private:
    // The bytes offered under the target, converted for the desktop.
    std::vector<std::uint8_t> BytesFor(const wxDataFormat& format) const;
    static std::uint32_t GetRichTextFormat();

    std::shared_ptr<clp_DataSource> m_source;
    std::vector<std::pair<wxDataFormat, std::uint32_t>> m_targets;
};

// The system clipboard: installed as the transfer objects' clipboard owner and as the system
// clipboard that pastes without data read. Flush hands the data to a clipboard manager, where
// one runs; without one the data goes with the program.
// Its last-seen offer comes from an asynchronous look at the desktop's targets, taken again when
// asked after a quiet while, so that the enabled states asked at every idle never wait for
// another program.
class clp_SystemClipboard : public clp_DataObjectImpl, public clp_ClipboardOwner {
public:
    clp_SystemClipboard();
    ~clp_SystemClipboard() override;

    bool SetClipboard(std::shared_ptr<clp_DataSource> data) override;
    std::int32_t DoDragDrop(std::shared_ptr<clp_DataSource> data, bool allowMove) override;
    void Flush() override;
    clp_DataObject& GetLastSeen() override;

    // Installs one clipboard for the process (both seams); the window layer calls it at start-up.
    static void InstallForProcess();

private:
    class Seen;
    void OnLooked(wxClipboardEvent& event);

    std::unique_ptr<Seen> m_seen;
    wxEvtHandler m_looks;
    bool m_looking = false;
    std::chrono::steady_clock::time_point m_lastLook;
};

// A view's drop target: hands the drop's data, the key state (8 with Control) and the point to
// the view.
class clp_DropTarget : public wxDropTarget {
public:
    struct Handlers {
        // The effect a drop would have (0 refuses).
        std::function<std::int32_t(std::uint32_t keyState, wxPoint point)> over;
        // Answers whether the drop was taken.
        std::function<bool(clp_DataObject& data, std::uint32_t keyState, wxPoint point)> drop;
    };
    explicit clp_DropTarget(Handlers handlers);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

private:
    // Everything the drag offers, read on demand.
    class Received;
    std::uint32_t KeyState() const;
    Handlers m_handlers;
};
