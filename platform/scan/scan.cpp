/*
 * Drives SANE through the life of one scanner object: construction starts the library and copies
 * its device list, a source is picked as an index into that copy, and an acquisition opens the
 * device by name and closes it again. Each acquisition reads frame after frame whole into memory
 * and merges the samples into one shared 24-bit buffer, until a frame is marked as the last. Only
 * then is that buffer turned into a bitmap with a fourth byte per pixel. A source must be chosen
 * before acquiring. Failing SANE calls are logged to stderr with their status text.
 */
#include "platform/scan/scan.h"

#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"

#include <sane/sane.h>

#include <wx/arrstr.h>
#include <wx/choicdlg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

void Log(const char* what, SANE_Status status) {
    std::fprintf(stderr, "scan: %s: %s\n", what, sane_strstatus(status));
}

// One frame as SANE delivered it: its parameters and its rows.
struct Frame {
    SANE_Parameters parameters{};
    std::vector<std::uint8_t> bytes;
    // Whole rows received, counted from the bytes once reading ends, not taken from the announced
    // parameters, which may leave the number open.
    std::int32_t lines = 0;
};

// The 8-bit value of sample `index` of a row (samples counted across the row's channels).
std::uint8_t Sample(const std::uint8_t* row, std::int32_t index, SANE_Int depth, bool grey) {
    switch (depth) {
    case 1: {
        // Bits are taken from the high end of each byte: index 10 lies in byte 1 and is shifted
        // right by 7 - 2 = 5.
        const bool set = (row[index / 8] >> (7 - index % 8)) & 1;
        // Line art: a set bit is black.
        return grey ? (set ? 0 : 255) : (set ? 255 : 0);
    }
    case 16: {
        std::uint16_t value = 0;
        // Copied bytewise because the row gives no guarantee of 16-bit alignment. The shift below
        // keeps the high byte, so 0xABCD becomes 0xAB.
        std::memcpy(&value, row + 2 * index, 2); // SANE sends the machine's own byte order
        return static_cast<std::uint8_t>(value >> 8);
    }
    default:
        return row[index];
    }
}

// Reads one started frame to its end. Cancelled or Failed stop the acquisition.
scn_Result ReadFrame(SANE_Handle handle, Frame& frame) {
    // SANE guarantees exact parameters only after sane_start; before it they are an estimate. The
    // handle must therefore be started already.
    SANE_Status status = sane_get_parameters(handle, &frame.parameters);
    if (status != SANE_STATUS_GOOD) {
        Log("parameters", status);
        return scn_Result::Failed;
    }
    const SANE_Parameters& p = frame.parameters;
    const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ||
                       p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                       p.format == SANE_FRAME_BLUE;
    // Counted in 64 bits, so that the comparison in bits below cannot overflow on large values
    // from the driver.
    const std::int64_t samples = std::int64_t(p.pixels_per_line) * (p.format == SANE_FRAME_RGB ? 3 : 1);
    // Rows may be padded but not too short: 100 RGB pixels at 8 bits need 2400 bits, so at least
    // 300 bytes. With a positive pixel count this also proves bytes_per_line positive, which the
    // division at the end and the sample reads in MergeFrame rely on.
    if (!known || (p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0 ||
        p.pixels_per_line > imk_GetSizeLimit().width ||
        std::int64_t(p.bytes_per_line) * 8 < samples * p.depth) {
        std::fprintf(stderr, "scan: frame format %d at %d bits, %d pixels in %d bytes not read\n",
                     int(p.format), int(p.depth), int(p.pixels_per_line), int(p.bytes_per_line));
        return scn_Result::Failed;
    }
    // A hand scanner does not know its lines beforehand: read up to the size limit.
    const std::int64_t maxLines = imk_GetSizeLimit().height;
    // An announced line count below the size limit becomes the bound; an unknown (-1) or larger
    // one falls back to the limit, so memory use stays bounded whatever the device sends.
    const std::int64_t limit = std::int64_t(p.bytes_per_line) *
                               (p.lines > 0 && p.lines < maxLines ? p.lines : maxLines);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status == SANE_STATUS_CANCELLED)
            return scn_Result::Cancelled;
        if (status != SANE_STATUS_GOOD) {
            Log("read", status);
            return scn_Result::Failed;
        }
        // Tested before appending, so the frame never holds more than the limit. A device that
        // sends more than it announced fails here too.
        if (std::int64_t(frame.bytes.size()) + length > limit) {
            std::fprintf(stderr, "scan: the picture is larger than the size limit\n");
            return scn_Result::Failed;
        }
        frame.bytes.insert(frame.bytes.end(), buffer.begin(), buffer.begin() + length);
    }
    // The division drops an incomplete last row: 2500 bytes at 1000 a row give 2 lines.
    frame.lines = std::int32_t(frame.bytes.size() / std::size_t(p.bytes_per_line));
    return scn_Result::Acquired;
}

// Puts a frame's samples into their channels of the 24-bit rows (3 bytes a pixel).
void MergeFrame(const Frame& frame, std::int32_t width, std::int32_t height,
                std::vector<std::uint8_t>& rgb) {
    const SANE_Parameters& p = frame.parameters;
    const bool grey = p.format == SANE_FRAME_GRAY;
    // Offset of the frame's first channel within a pixel. A green pass writes only byte 1 of each
    // pixel and leaves what the red and blue passes put into bytes 0 and 2; grey and RGB frames
    // start at 0.
    const int first = p.format == SANE_FRAME_GREEN ? 1 : p.format == SANE_FRAME_BLUE ? 2 : 0;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    // The output has the size of the first frame, so a later frame that is larger is clipped here
    // instead of writing past the buffer. A smaller one leaves its channel at zero in the rest.
    const std::int32_t rows = std::min(height, frame.lines);
    const std::int32_t columns = std::min(width, std::int32_t(p.pixels_per_line));
    for (std::int32_t y = 0; y < rows; ++y) {
        // The two strides differ: source rows advance by the device's bytes_per_line, padding
        // included, output rows by exactly three bytes a pixel.
        const std::uint8_t* row = frame.bytes.data() + std::size_t(y) * std::size_t(p.bytes_per_line);
        std::uint8_t* out = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (std::int32_t x = 0; x < columns; ++x) {
            for (int c = 0; c < channels; ++c) {
                const std::uint8_t value = Sample(row, x * channels + c, p.depth, grey);
                if (grey)
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = value;
                else
                    out[3 * x + first + c] = value;
            }
        }
    }
}

} // namespace

scn_Scanner::scn_Scanner() {
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        Log("start", status);
        return;
    }
    // Set only after a successful sane_init, so the destructor calls sane_exit just for a library
    // that was started, even when listing the devices fails below.
    m_started = true;
    const SANE_Device** list = nullptr;
    const SANE_Status listed = sane_get_devices(&list, SANE_FALSE);
    if (listed != SANE_STATUS_GOOD || !list) {
        Log("devices", listed);
        return;
    }
    // The array ends with a null pointer. Its strings belong to SANE and last only until the next
    // listing or sane_exit, hence the copies.
    for (const SANE_Device** device = list; *device; ++device) {
        const auto text = [](SANE_String_Const value) { return std::string(value ? value : ""); };
        m_devices.push_back({text((*device)->name), text((*device)->vendor),
                             text((*device)->model), text((*device)->type)});
    }
}

scn_Scanner::~scn_Scanner() {
    if (m_started)
        sane_exit();
}

bool scn_Scanner::SelectSource(wxWindow* parent) {
    if (m_devices.empty())
        return false;
    if (m_devices.size() == 1) {
        m_source = 0;
        return true;
    }
    wxArrayString names;
    for (const scn_Device& device : m_devices)
        names.Add(wxString::FromUTF8(device.vendor + " " + device.model + " (" + device.type + ")"));
    wxSingleChoiceDialog dialog(parent, "Choose the camera or scanner to use:", "Select Source",
                                names);
    // Opens on the earlier choice, or on the first device. Cancelling returns before m_source is
    // written, so the earlier choice stays in force.
    dialog.SetSelection(m_source >= 0 ? m_source : 0);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_source = dialog.GetSelection();
    return m_source >= 0;
}

scn_Result scn_Scanner::Acquire(imk_Bitmap& picture) {
    if (m_source < 0 || m_source >= int(m_devices.size()))
        return scn_Result::Failed;
    SANE_Handle handle = nullptr;
    const SANE_Status opened = sane_open(m_devices[std::size_t(m_source)].name.c_str(), &handle);
    if (opened != SANE_STATUS_GOOD) {
        Log("open", opened);
        return opened == SANE_STATUS_CANCELLED ? scn_Result::Cancelled : scn_Result::Failed;
    }
    // Cancelling also ends a scan whose frames have all been read, as SANE wants.
    const std::unique_ptr<void, void (*)(void*)> device(handle, [](void* h) {
        sane_cancel(h);
        sane_close(h);
    });
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;
    // One pass per frame: a grey or RGB scan normally takes one, a three-pass scan three.
    // sane_start is called again for each frame on the same open handle.
    for (bool first = true;; first = false) {
        const SANE_Status started = sane_start(handle);
        if (started == SANE_STATUS_CANCELLED)
            return scn_Result::Cancelled;
        if (started != SANE_STATUS_GOOD) {
            Log("start of the scan", started);
            return scn_Result::Failed;
        }
        Frame frame;
        const scn_Result read = ReadFrame(handle, frame);
        if (read != scn_Result::Acquired)
            return read;
        if (first) {
            // The first frame fixes the picture's size. Its height comes from the rows received,
            // since the announced count can be unknown.
            width = frame.parameters.pixels_per_line;
            height = frame.lines;
            if (height <= 0) {
                std::fprintf(stderr, "scan: the device sent no lines\n");
                return scn_Result::Failed;
            }
            rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
        }
        MergeFrame(frame, width, height, rgb);
        if (frame.parameters.last_frame)
            break;
    }
    try {
        // Built in a local bitmap and moved into the caller's only once complete, so an imk_Error
        // leaves the caller's picture as it was.
        imk_Bitmap made(width, height);
        std::span<std::uint8_t> pixels = made.Pixels();
        // Widens three bytes a pixel to four, with 255 as the fourth: pixel 5 goes from bytes 15
        // to 17 into 20 to 22, and byte 23 is set.
        for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
            pixels[4 * i] = rgb[3 * i];
            pixels[4 * i + 1] = rgb[3 * i + 1];
            pixels[4 * i + 2] = rgb[3 * i + 2];
            pixels[4 * i + 3] = 255;
        }
        made.SetBitsPerPixel(24);
        picture = std::move(made);
    } catch (const imk_Error& error) {
        std::fprintf(stderr, "scan: %s\n", error.what());
        return scn_Result::Failed;
    }
    return scn_Result::Acquired;
}

bool scn_SaveBitmap(const imk_Bitmap& picture, const std::filesystem::path& path) {
    if (picture.IsEmpty())
        return false;
    imk_EncodeOptions options;
    options.format = imk_Format::Bmp;
    options.bitsPerPixel = 24;
    // Catches std::exception rather than just imk_Error, so other standard exceptions from writing
    // the file also end as false.
    try {
        imk_EncodeFile(picture, path, options);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scan: %s\n", error.what());
        return false;
    }
}
