/*
 * Turns resource images and picture files into wx images, bitmaps and image lists. The resource
 * loaders find a res_Image by id, name or icon size and pass its PNG bytes to ui_ImageFromPng,
 * while picture files go through the imaging layer's decoder. Failure shows as an invalid image,
 * not an exception from that decoder, so callers test IsOk.
 */
#include "platform/ui/picture.h"

#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/res/module.h"

#include <wx/log.h>
#include <wx/mstream.h>

wxImage ui_ImageFromPng(const res_Image& image) {
    // wx decodes a format only once its handler is registered; wxImage then owns the handler, so
    // it is not deleted here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(image.png.data(), image.png.size());
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

wxImage ui_LoadPictureFile(const std::filesystem::path& file) {
    try {
        const imk_Bitmap bitmap = imk_DecodeFile(file);
        // The false skips clearing the new pixels, as the loop below overwrites them.
        wxImage image(bitmap.Width(), bitmap.Height(), false);
        const auto pixels = bitmap.Pixels();
        unsigned char* rgb = image.GetData();
        // The source has four bytes per pixel and wx three, so pixel 2 is read from bytes 8 to 10
        // and written to bytes 6 to 8; the fourth source byte is left out.
        for (std::size_t i = 0, n = pixels.size() / 4; i < n; ++i) {
            rgb[3 * i] = pixels[4 * i];
            rgb[3 * i + 1] = pixels[4 * i + 1];
            rgb[3 * i + 2] = pixels[4 * i + 2];
        }
        return image;
    } catch (const imk_Error&) {
        return {};
    }
}

wxImage ui_LoadImage(std::uint32_t id) {
    const res_Image* image = res_FindBitmap(id);
    if (!image) {
        wxLogError("bitmap %u is not in the resources", id);
        return wxImage();
    }
    return ui_ImageFromPng(*image);
}

wxImage ui_LoadImage(const std::string& name) {
    const res_Image* image = res_FindBitmap(name);
    if (!image) {
        wxLogError("bitmap \"%s\" is not in the resources", name);
        return wxImage();
    }
    return ui_ImageFromPng(*image);
}

wxBitmap ui_LoadBitmap(std::uint32_t id) {
    const wxImage image = ui_LoadImage(id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImage ui_LoadIcon(std::uint32_t id, int size) {
    const res_IconGroup* icon = res_FindIcon(id);
    if (!icon || icon->images.empty()) {
        wxLogError("icon %u is not in the resources", id);
        return wxImage();
    }
    const res_Image* best = nullptr;
    for (const res_Image& image : icon->images)
        if (image.width == size && (!best || image.depth > best->depth))
            best = &image;
    if (best)
        return ui_ImageFromPng(*best);
    // No image has the exact width, so best is still null and the first image is taken before the
    // widths are compared. For size 24 and widths 16 and 32, the 32 is scaled down.
    for (const res_Image& image : icon->images)
        if (!best || image.width > best->width ||
            (image.width == best->width && image.depth > best->depth))
            best = &image;
    wxImage image = ui_ImageFromPng(*best);
    if (image.IsOk())
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return image;
}

std::vector<wxImage> ui_CutStrip(const wxImage& strip, wxSize size, const wxColour& mask) {
    std::vector<wxImage> pieces;
    if (!strip.IsOk() || size.x <= 0 || size.y <= 0 || size.y > strip.GetHeight())
        return pieces;
    // A strip 70 pixels wide cut at 16 gives pieces at 0, 16, 32 and 48; the last 6 pixels are
    // dropped.
    for (int x = 0; x + size.x <= strip.GetWidth(); x += size.x) {
        wxImage piece = strip.GetSubImage(wxRect(x, 0, size.x, size.y));
        // GetAlpha returns null for an image without an alpha channel, so one is added before the
        // mask pixels are cleared in it.
        if (!piece.HasAlpha())
            piece.InitAlpha();
        const unsigned char* rgb = piece.GetData();
        unsigned char* alpha = piece.GetAlpha();
        for (int i = 0; i < size.x * size.y; ++i)
            if (rgb[3 * i] == mask.Red() && rgb[3 * i + 1] == mask.Green() &&
                rgb[3 * i + 2] == mask.Blue())
                alpha[i] = 0;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::unique_ptr<wxImageList> ui_LoadImageList(std::uint32_t id, wxSize size, const wxColour& mask) {
    auto list = std::make_unique<wxImageList>(size.x, size.y, false);
    for (const wxImage& piece : ui_CutStrip(ui_LoadImage(id), size, mask))
        list->Add(wxBitmap(piece));
    return list;
}
