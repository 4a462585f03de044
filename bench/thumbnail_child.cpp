// The wrapper's side of the thumbnail bench as a process of its own: reads the file, decodes it
// for an 80 x 80 thumbnail and resizes it to fit, exiting 0 on success. It links only what the
// wrapper needs, as `gm` links only its own libraries.
#include "core/img/bitmap.h"
#include "core/img/imagefile.h"

#include <algorithm>

int main(int argc, char** argv) {
    constexpr std::int32_t kSide = 80;
    img_ImageFile file;
    img_Bitmap bitmap;
    if (argc != 2 || file.LoadFile(argv[1]) != 0 || !bitmap.Load(file, {kSide, kSide}))
        return 1;
    const imk_Size size = bitmap.GetSize();
    const double scale = std::min(double(kSide) / size.width, double(kSide) / size.height);
    return bitmap.Resize(std::max(1, int(size.width * scale + 0.5)),
                         std::max(1, int(size.height * scale + 0.5)))
               ? 0
               : 1;
}
