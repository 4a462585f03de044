/*
 * Draws one tall picture per group from a fixed table and writes it as a 24-bit BMP, then writes
 * the ini file that names the pictures. Each picture is painted in memory: a white ground, then
 * for each face a title, a sentence in three sizes and a line of digits, laid out by a running
 * baseline. A face that cannot be made leaves its lines blank, while the group still gets its
 * picture and section.
 */
#include "fontchooser/sample.h"

#include "platform/fonts/face.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/floatcontext.h"
#include "platform/gfx/floatpath.h"
#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct SampleGroup {
    const char* text;
    int sizeK;
    const char* image;
    const char* faces[2];
};

// Changing a size, the order or the number of groups changes the totals and rows that the
// library's test expects.
constexpr SampleGroup kGroups[] = {
    {"Serif Faces", 1200, "serif.bmp", {"Times New Roman", "DejaVu Serif"}},
    {"Sans Serif Faces", 900, "sans.bmp", {"Arial", "DejaVu Sans"}},
    {"Monospaced Faces", 600, "mono.bmp", {"Courier New", "DejaVu Sans Mono"}},
};

constexpr int kWidth = 240;
constexpr int kHeight = 520;
constexpr gfx_Argb kInk = 0xFF000000;
constexpr gfx_Argb kTitleInk = 0xFF203080;

// Fills the text's outline in the face at the baseline; nothing when no face answers.
void DrawText(gfx_FloatContext& context, const std::string& face, int emHeight, int x, int baseline,
              const std::string& text, gfx_Argb color) {
    fnt_LogicalFont font;
    font.faceName = face;
    // Negative, as in a Windows LOGFONT, so the number is the em height and not the cell height.
    font.height = -emHeight;
    const auto realised = fnt_Face::Create(font);
    if (!realised)
        return;
    const fnt_Outline outline = realised->GetStringOutline(os_Cp1252ToUtf16(text), {x, baseline},
                                                           {}, 0, fnt_Curves::Flattened);
    std::vector<gfx_PointF> points;
    for (const gfx_Point& p : outline.path.points)
        points.push_back({float(p.x), float(p.y)});
    context.FillPath(color, gfx_PathF::FromData(points, outline.path.types, gfx_FillMode::Winding));
}

imk_Bitmap Picture(const SampleGroup& group) {
    const auto device = gfx_CairoDevice::CreateImage(kWidth, kHeight);
    const auto context = gfx_FloatContext::Create(*device);
    gfx_PathF ground;
    ground.AddRectangle({0, 0, float(kWidth), float(kHeight)});
    context->FillPath(0xFFFFFFFF, ground);
    // The rows above the preview's top offset are never shown.
    int baseline = 80;
    // A face takes 222 pixels: 30 for the title, 40, 48 and 56 for the three sizes and 48 for the
    // digits. The second face therefore starts at 302 and its digits stand at 476, inside the 520
    // rows.
    for (const char* face : group.faces) {
        DrawText(*context, face, 22, 8, baseline, face, kTitleInk);
        baseline += 30;
        for (const int size : {12, 16, 20}) {
            DrawText(*context, face, size, 8, baseline, "The quick brown fox", kInk);
            baseline += size + 6;
            DrawText(*context, face, size, 8, baseline, "jumps over the lazy dog.", kInk);
            baseline += size + 10;
        }
        DrawText(*context, face, 18, 8, baseline, "0123456789 & ?!", kInk);
        baseline += 48;
    }
    // Pending drawing has to reach the device before its pixels are read back.
    context->Flush();
    const std::vector<std::uint8_t> rgba = device->ReadRgba();
    imk_Bitmap bitmap(kWidth, kHeight);
    std::copy(rgba.begin(), rgba.end(), bitmap.Pixels().begin());
    return bitmap;
}

} // namespace

void QN_WriteFontChooserSample(const std::filesystem::path& folder) {
    std::string ini = "[Data]\r\nNumberOfGroups=" + std::to_string(std::size(kGroups)) + "\r\n";
    int k = 1;
    for (const SampleGroup& group : kGroups) {
        ini += "\r\n[Group" + std::to_string(k++) + "]\r\nText=" + group.text +
               "\r\nSize=" + std::to_string(group.sizeK) + "\r\nImage=" + group.image + "\r\n";
        imk_EncodeOptions options;
        options.format = imk_Format::Bmp;
        options.bitsPerPixel = 24;
        imk_EncodeFile(Picture(group), folder / group.image, options);
    }
    std::ofstream file(folder / "FontGroup.ini", std::ios::binary | std::ios::trunc);
    file << ini;
    // Closed before the check, so that an error while flushing the last bytes also shows in the
    // stream's state.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + (folder / "FontGroup.ini").string());
}
