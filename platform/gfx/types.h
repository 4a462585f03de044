// Value types and codes of the drawing layer: points, rectangles, colours, pens, brushes,
// transforms, raster operations and the pixel view through which bitmaps reach a device.
#pragma once

#include <cstdint>
#include <optional>

// The largest device coordinate a drawing may reach: cairo holds coordinates in 24.8 fixed point,
// so nothing beyond 2^23 - 1 device units can be drawn, however wide an integer is.
inline constexpr std::int32_t gfx_kMaxDeviceCoordinate = (1 << 23) - 1;

// Integer point in logical or device coordinates.
struct gfx_Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const gfx_Point&, const gfx_Point&) = default;
};

// Integer rectangle; right and bottom are exclusive (the rectangle covers the pixels from left to
// right - 1 and from top to bottom - 1).
struct gfx_Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const gfx_Rect&, const gfx_Rect&) = default;
};

// Opaque device colour (devices have no alpha in their pens and brushes).
struct gfx_Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const gfx_Color&, const gfx_Color&) = default;
};

// One pixel read back from an image device, not premultiplied.
struct gfx_Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const gfx_Pixel&, const gfx_Pixel&) = default;
};

// Affine 2x3 world transform: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct gfx_Transform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    double Determinant() const { return m11 * m22 - m12 * m21; }
    // The transform that applies first this one, then next.
    gfx_Transform Then(const gfx_Transform& next) const;
    // The inverse; the caller checks that the determinant is not 0.
    gfx_Transform Inverse() const;
    friend bool operator==(const gfx_Transform&, const gfx_Transform&) = default;
};

// Point-type bytes of a path: one per point.
inline constexpr std::uint8_t gfx_kPtCloseFigure = 1; // added to a line-to or Bezier-to point
inline constexpr std::uint8_t gfx_kPtLineTo = 2;
inline constexpr std::uint8_t gfx_kPtBezierTo = 4; // three points: two controls, the end point
inline constexpr std::uint8_t gfx_kPtMoveTo = 6;

// Binary raster operations, by their documented codes. The code minus 1 is the truth table of
// the result: bit (2 * pen bit + destination bit).
enum class gfx_Rop2 : int {
    Black = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Not = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9,
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13,
    MergePenNot = 14,
    MergePen = 15,
    White = 16,
};

// How a new region combines with the clip region.
enum class gfx_CombineMode : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

enum class gfx_PenStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6, // drawn as solid
};

enum class gfx_BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };

enum class gfx_HatchStyle : int {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2, // top left to bottom right
    BackwardDiagonal = 3,
    Cross = 4,
    DiagonalCross = 5,
};

enum class gfx_FillMode : int { Alternate = 1, Winding = 2 };

enum class gfx_Technology : int { RasterDisplay = 1, RasterPrinter = 2, Metafile = 5 };

enum class gfx_ModifyMode : int { Identity = 1, LeftMultiply = 2, RightMultiply = 3 };

// Mapping modes by their documented codes: one pixel per unit; tenths and hundredths of a
// millimetre, hundredths and thousandths of an inch, twentieths of a point (all with y up);
// and the two modes whose scale the window and viewport extents give.
enum class gfx_MapMode : int {
    Text = 1, LoMetric = 2, HiMetric = 3, LoEnglish = 4, HiEnglish = 5, Twips = 6,
    Isotropic = 7, Anisotropic = 8,
};

// Raster operations of bitmap transfers.
enum class gfx_BlitOp : std::uint32_t {
    SrcCopy = 0x00CC0020,   // the bitmap over the destination; transparent pixels stay unpainted
    SrcInvert = 0x00660046, // destination xor bitmap, so painting twice restores the pixels
    SrcAnd = 0x008800C6,    // destination and bitmap: white keeps the pixels, black blackens
};

// Width 0 draws one device pixel wide whatever the transform; other widths are logical units.
// Dashed styles are drawn with their pattern scaled by the device width.
struct gfx_Pen {
    gfx_PenStyle style = gfx_PenStyle::Solid;
    std::int32_t width = 0;
    gfx_Color color{};
    friend bool operator==(const gfx_Pen&, const gfx_Pen&) = default;
};

// The hatch is kept for every style and used only by hatched brushes, whose gaps stay unpainted.
struct gfx_Brush {
    gfx_BrushStyle style = gfx_BrushStyle::Solid;
    gfx_Color color{255, 255, 255};
    gfx_HatchStyle hatch = gfx_HatchStyle::Horizontal;
    friend bool operator==(const gfx_Brush&, const gfx_Brush&) = default;
};

// Stock objects by their documented indexes; the pens and brushes among them are values.
enum class gfx_StockObject : int {
    WhiteBrush = 0, LtGrayBrush = 1, GrayBrush = 2, DkGrayBrush = 3, BlackBrush = 4,
    NullBrush = 5, WhitePen = 6, BlackPen = 7, NullPen = 8, OemFixedFont = 10,
    AnsiFixedFont = 11, AnsiVarFont = 12, SystemFont = 13, DeviceDefaultFont = 14,
    DefaultPalette = 15, SystemFixedFont = 16, DefaultGuiFont = 17, DcBrush = 18, DcPen = 19,
};

// The stock brush or pen of that index; none for the other stock objects and unknown indexes.
std::optional<gfx_Brush> gfx_GetStockBrush(gfx_StockObject object);
std::optional<gfx_Pen> gfx_GetStockPen(gfx_StockObject object);

// Borrowed 8-bit RGBA pixels (not premultiplied), rows top first. The bytes stay owned by the
// caller and must outlive the call they are passed to.
struct gfx_PixelView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0; // bytes from one row to the next
    const std::uint8_t* rgba = nullptr;
    bool IsEmpty() const { return width <= 0 || height <= 0 || rgba == nullptr; }
};
