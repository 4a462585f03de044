// Pictures of the resource chain as wx images and bitmaps, and image lists cut from a strip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/imaglist.h>

struct res_Image;

// The picture of one resource image; invalid when its PNG cannot be read.
wxImage ui_ImageFromPng(const res_Image& image);

// A picture file decoded by the imaging layer, shown at 24 bits (its transparency dropped);
// invalid when the file is missing, damaged or over the layer's size limit.
wxImage ui_LoadPictureFile(const std::filesystem::path& file);

// The bitmap of that id or name; an empty image (logged with the id) when the chain has none.
wxImage ui_LoadImage(std::uint32_t id);
wxImage ui_LoadImage(const std::string& name);
wxBitmap ui_LoadBitmap(std::uint32_t id);

// The image of the icon group of that size (width in pixels), the deepest when several are;
// without one of that size, the largest scaled to it. Empty (logged) when the chain has none.
wxImage ui_LoadIcon(std::uint32_t id, int size);

// The strip cut from the left into pieces of the given size (a last piece that does not fill
// the size is dropped), each with its pixels of the mask colour made transparent.
std::vector<wxImage> ui_CutStrip(const wxImage& strip, wxSize size, const wxColour& mask);

// An image list of the pieces of bitmap id; empty (logged) when the chain has no such bitmap.
std::unique_ptr<wxImageList> ui_LoadImageList(std::uint32_t id, wxSize size, const wxColour& mask);
