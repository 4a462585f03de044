// One decoded bitmap of the imaging kit and the operations drawing, import and export apply to it.
#pragma once

#include "platform/imaging/kit.h"

#include <cstdint>
#include <memory>

class img_ImageFile;

// Owned by its caller; owns its bitmap. Empty until Load or construction on a bitmap, empty again
// after Free. Every operation answers false (or null) on an empty bitmap or a failing kit call and
// then leaves the bitmap as it was; nothing throws.
class img_Bitmap {
public:
    // The kit must outlive the object; tests pass their own.
    explicit img_Bitmap(imk_Kit& kit = imk_DefaultKit());
    explicit img_Bitmap(const img_ImageFile& file);
    img_Bitmap(imk_Bitmap bitmap, bool transparent, imk_Kit& kit = imk_DefaultKit());
    ~img_Bitmap() = default;
    img_Bitmap(const img_Bitmap&) = delete;
    img_Bitmap& operator=(const img_Bitmap&) = delete;

    // Decodes the file with the file's kit. With `atLeast`, where only a smaller picture is
    // wanted (thumbnails, previews, drawing at low zoom), the kit may decode it smaller, never
    // below that size or its own.
    bool Load(const img_ImageFile& file, imk_Size atLeast = {});
    void Free();
    // Angle in radians; turns clockwise, uncovered corners white.
    bool Rotate(float angle);
    bool Resize(std::int32_t width, std::int32_t height);
    // Flags: 1 left to right, 2 top to bottom; true when every requested mirror succeeded.
    bool Mirror(int flags);
    bool ConvertToGrey();
    // Mode 0 to 5; the rectangle may not be inverted.
    bool SetDisplayRect(const imk_Rect& rect, int mode);
    bool Brightness(float value);          // -1 to 1
    bool Contrast(float value);            // -1 to 1
    bool Hue(float degrees);               // -360 to 360
    bool Saturation(float value);          // -1 to 1
    bool Gamma(float value);               // above 0; 1 changes nothing
    bool IntensityDetect(float low, float high);   // 0 to 1 each
    bool HistogramContrast(float value);   // -1 to 1
    bool Solarize(float threshold);        // 0 to 1
    bool Posterize(std::int32_t levels);   // 2 to 256
    bool Mosaic(std::int32_t tile);        // pixels, 1 or more
    // A copy of the bitmap (not transparent), or null when it cannot be copied.
    std::unique_ptr<img_Bitmap> Clone() const;

    imk_Size GetSize() const;
    bool IsTransparent() const { return m_transparent; }
    bool HasTransparentColor() const;
    bool HasPalette() const;
    // Null while empty.
    imk_Bitmap* GetHandle() { return m_handle.get(); }
    const imk_Bitmap* GetHandle() const { return m_handle.get(); }
    const imk_Rect& GetDisplayRect() const { return m_displayRect; }
    int GetDisplayMode() const { return m_displayMode; }

private:
    bool Filter(imk_Filter filter, double value, double high = 0);

    imk_Kit* m_kit;   // not owned; the process-wide kit or a test's
    std::unique_ptr<imk_Bitmap> m_handle;
    bool m_transparent = false;
    imk_Rect m_displayRect;   // the part of the bitmap that is painted
    int m_displayMode = 0;
};
