// The cairo surface of a device and owning handles of cairo objects, for the drawing code of this
// layer. Only sources of platform/gfx include this header.
#pragma once

#include <cairo.h>

#include <memory>

struct gfx_CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct gfx_CairoContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct gfx_CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using gfx_CairoSurfacePtr = std::unique_ptr<cairo_surface_t, gfx_CairoSurfaceDeleter>;
using gfx_CairoContextPtr = std::unique_ptr<cairo_t, gfx_CairoContextDeleter>;
using gfx_CairoPatternPtr = std::unique_ptr<cairo_pattern_t, gfx_CairoPatternDeleter>;

// Pairs cairo_save with cairo_restore.
class gfx_CairoSave {
public:
    explicit gfx_CairoSave(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
    ~gfx_CairoSave() { cairo_restore(m_cr); }
    gfx_CairoSave(const gfx_CairoSave&) = delete;
    gfx_CairoSave& operator=(const gfx_CairoSave&) = delete;

private:
    cairo_t* m_cr;
};

struct gfx_CairoSurfaceAccess {
    cairo_surface_t* surface = nullptr; // owned by the device; null once the device is finished
    double scale = 1.0;                 // surface units per device pixel
    int width = 0;                      // device pixels
    int height = 0;
};
