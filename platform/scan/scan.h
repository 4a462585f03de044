// Pictures from cameras and scanners: the devices SANE offers, the user's choice of one, and an
// acquisition into a 24-bit picture that can be saved as a Windows bitmap.
#pragma once

#include "platform/imaging/bitmap.h"

#include <filesystem>
#include <string>
#include <vector>

class wxWindow;

struct scn_Device {
    std::string name;   // what SANE opens it by
    std::string vendor;
    std::string model;
    std::string type;
};

enum class scn_Result { Acquired, Cancelled, Failed };

// One use of SANE, from the device list to the end of the acquisition: initialised and its
// devices listed on construction, ended on destruction. SANE_CONFIG_DIR chooses its
// configuration as SANE documents it. Used on one thread; one at a time in a process.
class scn_Scanner {
public:
    scn_Scanner();
    ~scn_Scanner();
    scn_Scanner(const scn_Scanner&) = delete;
    scn_Scanner& operator=(const scn_Scanner&) = delete;

    // SANE started and lists at least one device.
    bool IsAvailable() const { return !m_devices.empty(); }
    const std::vector<scn_Device>& GetDevices() const { return m_devices; }

    // The source for Acquire: the only device without asking, else the one the user picks from
    // the list (parent null: no owner). False on Cancel or without devices.
    bool SelectSource(wxWindow* parent);
    // The chosen source, by index into GetDevices; -1 before a choice.
    int GetSource() const { return m_source; }

    // Scans from the chosen source with its current settings: grey, colour and three-pass
    // frames of 1, 8 or 16 bits (16 cut to 8) become a 24-bit picture. Cancelled when the
    // device or its user cancelled; Failed for any other error (logged), picture untouched.
    scn_Result Acquire(imk_Bitmap& picture);

private:
    bool m_started = false;
    std::vector<scn_Device> m_devices;
    int m_source = -1;
};

// Writes the picture as an uncompressed 24-bit Windows bitmap, creating or truncating the file;
// false when that fails.
bool scn_SaveBitmap(const imk_Bitmap& picture, const std::filesystem::path& path);
