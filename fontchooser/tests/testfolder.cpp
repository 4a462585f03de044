/*
 * Puts a settings file and pictures into a temporary folder and reads the settings back. Reading
 * and writing use the same file name in binary mode, so tests see the exact bytes, with no
 * line-end translation.
 */
#include "testfolder.h"

#include "platform/imaging/codec.h"
#include "platform/os/profile.h"

#include <fstream>
#include <iterator>

void FontGroupFolder::WriteIni(const std::string& text) const {
    std::ofstream(File("FontGroup.ini"), std::ios::binary) << text;
}

void FontGroupFolder::WritePicture(const std::string& name, int width, int height,
                                   int blackFrom) const {
    imk_Bitmap picture(width, height);
    // Height 10 with blackFrom 8 blackens rows 8 and 9; a blackFrom of height or more blackens
    // none.
    for (int y = blackFrom; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, imk_Color{0, 0, 0, 255});
    imk_EncodeOptions options;
    options.format = imk_Format::Bmp;
    options.bitsPerPixel = 24;
    imk_EncodeFile(picture, File(name), options);
}

std::string FontGroupFolder::ReadIni() const {
    std::ifstream in(File("FontGroup.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FontGroupFolder::FontsSelected() const {
    return os_Profile(ReadIni()).GetString("Data", "FontsSelected", "(none)");
}
