#include "core/img/pixelview.h"

#include "core/img/bitmap.h"

gfx_PixelView img_GetPixelView(const img_Bitmap& bitmap) {
    const imk_Bitmap* handle = bitmap.GetHandle();
    if (!handle || handle->IsEmpty())
        return {};
    // The kit keeps every pixel as full RGBA, the source's transparent colour included as alpha 0.
    return {handle->Width(), handle->Height(), handle->Width() * 4, handle->Pixels().data()};
}
