// How a bitmap of the imaging kit reaches a drawing device: as a borrowed view of its pixels.
#pragma once

#include "platform/gfx/types.h"

class img_Bitmap;

// A view of the bitmap's RGBA pixels, rows top first, with its transparent pixels at alpha 0;
// empty while the bitmap holds no image. The view borrows the bitmap's memory: it is valid until
// the bitmap is changed, freed or destroyed.
gfx_PixelView img_GetPixelView(const img_Bitmap& bitmap);
