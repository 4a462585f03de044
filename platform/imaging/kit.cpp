// The real imaging kit: each operation is the layer function of the same name.
#include "platform/imaging/kit.h"

namespace {

// Holds no state of its own, so the single instance behind imk_DefaultKit can serve every caller.
// Only Decode makes a choice; the other overrides pass their arguments on unchanged.
class imk_GraphicsMagickKit final : public imk_Kit {
public:
    imk_FileInfo ReadInfo(std::span<const std::uint8_t> bytes) override { return imk_ReadInfo(bytes); }
    imk_Bitmap Decode(std::span<const std::uint8_t> bytes, imk_Size atLeast) override {
        // A value-initialised size is the interface's mark for the stored size and selects the
        // full decode; any other size goes to imk_DecodeReduced.
        return atLeast == imk_Size{} ? imk_Decode(bytes) : imk_DecodeReduced(bytes, atLeast);
    }
    void Rotate(imk_Bitmap& bitmap, std::int32_t hundredthsOfDegree, imk_Color fill) override {
        imk_Rotate(bitmap, hundredthsOfDegree, fill);
    }
    void Resize(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) override {
        imk_Resize(bitmap, width, height);
    }
    void MirrorLeftToRight(imk_Bitmap& bitmap) override { imk_MirrorLeftToRight(bitmap); }
    void MirrorTopToBottom(imk_Bitmap& bitmap) override { imk_MirrorTopToBottom(bitmap); }
    void ConvertToGrey(imk_Bitmap& bitmap) override { imk_ConvertToGrey(bitmap); }
    std::array<std::uint32_t, 256> PixelCounts(const imk_Bitmap& bitmap, imk_Channel channel) override {
        return imk_PixelCounts(bitmap, channel);
    }
    void ApplyFilter(imk_Bitmap& bitmap, imk_Filter filter, std::int32_t value, std::int32_t high) override {
        imk_ApplyFilter(bitmap, filter, value, high);
    }
};

}  // namespace

imk_Kit& imk_DefaultKit() {
    // Built on the first call; C++ makes that construction happen once even when threads race.
    // Callers borrow the reference and must not delete it.
    static imk_GraphicsMagickKit kit;
    return kit;
}
