// The cairo surface of a device, for the drawing code of this layer that paints on it too. Only
// sources of platform/gfx include this header.
#pragma once

#include <cairo.h>

struct gfx_CairoSurfaceAccess {
    cairo_surface_t* surface = nullptr; // owned by the device; null once the device is finished
    double scale = 1.0;                 // surface units per device pixel
    int width = 0;                      // device pixels
    int height = 0;
};
