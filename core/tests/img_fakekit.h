// A kit for the wrapper's tests: records the calls that matter, fails the ones it is told to, and
// hands everything else to the real kit.
#pragma once

#include "platform/imaging/error.h"
#include "platform/imaging/kit.h"

#include <vector>

// One recorded ApplyFilter call. It stays an aggregate so that records and expected values can be
// written as brace lists.
struct ImgFilterCall {
    imk_Filter filter;
    std::int32_t value;
    std::int32_t high;
};

// Records pile up over the life of the object and nothing clears them, so a test that counts calls
// needs a new kit for each case. The switches are read at each call and can be flipped between two
// steps of a test.
class ImgFakeKit : public imk_Kit {
public:
    imk_FileInfo ReadInfo(std::span<const std::uint8_t> bytes) override { return imk_DefaultKit().ReadInfo(bytes); }
    imk_Bitmap Decode(std::span<const std::uint8_t> bytes, imk_Size atLeast) override {
        // Counted before the failure switch is looked at, so a decode that throws is counted as
        // well.
        ++decodes;
        lastAtLeast = atLeast;
        if (failDecode)
            throw imk_Error("decode failed on purpose");
        return imk_DefaultKit().Decode(bytes, atLeast);
    }
    void Rotate(imk_Bitmap& bitmap, std::int32_t hundredths, imk_Color fill) override {
        rotations.push_back(hundredths);
        rotateFill = fill;
        imk_DefaultKit().Rotate(bitmap, hundredths, fill);
    }
    void Resize(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) override {
        imk_DefaultKit().Resize(bitmap, width, height);
    }
    void MirrorLeftToRight(imk_Bitmap& bitmap) override {
        // Throws before the real kit is called, so the bitmap is left unchanged.
        if (failLeftToRight)
            throw imk_Error("mirror failed on purpose");
        imk_DefaultKit().MirrorLeftToRight(bitmap);
    }
    void MirrorTopToBottom(imk_Bitmap& bitmap) override { imk_DefaultKit().MirrorTopToBottom(bitmap); }
    void ConvertToGrey(imk_Bitmap& bitmap) override { imk_DefaultKit().ConvertToGrey(bitmap); }
    std::array<std::uint32_t, 256> PixelCounts(const imk_Bitmap& bitmap, imk_Channel channel) override {
        return imk_DefaultKit().PixelCounts(bitmap, channel);
    }
    // Unlike the other calls, this one is not passed on. The pixels stay as they were, and tests
    // of filtered colours need the default kit.
    void ApplyFilter(imk_Bitmap&, imk_Filter filter, std::int32_t value, std::int32_t high) override {
        filters.push_back({filter, value, high});
    }

    int decodes = 0;
    imk_Size lastAtLeast;
    bool failDecode = false;
    bool failLeftToRight = false;
    std::vector<std::int32_t> rotations;
    imk_Color rotateFill{};
    std::vector<ImgFilterCall> filters;
};
