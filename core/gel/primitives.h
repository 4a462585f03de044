// The primitive commands of graphic elements: moves, lines and Bezier curves in float
// coordinates, groups of primitives, bitmaps, fill modes, and the two path kinds that are drawn
// but never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/gel/vectorpath.h"
#include "core/mat/point.h"

class gel_Visitor;
class gel_pcComplex;
class img_ImageFile;

// The kind letters of primitives, as stored.
inline constexpr std::uint8_t gel_KindMoveTo = 'm';
inline constexpr std::uint8_t gel_KindLineTo = 'l';
inline constexpr std::uint8_t gel_KindBezierTo = 'z';
inline constexpr std::uint8_t gel_KindComplex = 'c';
inline constexpr std::uint8_t gel_KindBitBlt = 'b';
inline constexpr std::uint8_t gel_KindPolyFillMode = 'f';
inline constexpr std::uint8_t gel_KindUnknown = 'u';
inline constexpr std::uint8_t gel_KindList = 'p';  // header letter of a stored primitive list
inline constexpr std::uint8_t gel_KindEmpty = 'y'; // accepted by the builder, holds nothing

// One drawing command, owned by its element or by the group that holds it.
class gel_PrimitiveCommand {
public:
    gel_PrimitiveCommand() = default;
    gel_PrimitiveCommand(const gel_PrimitiveCommand&) = delete;
    gel_PrimitiveCommand& operator=(const gel_PrimitiveCommand&) = delete;
    virtual ~gel_PrimitiveCommand() = default;

    // Segments or children; 0 in the base.
    virtual std::size_t GetCount() const { return 0; }
    virtual std::uint8_t GetKind() const { return gel_KindUnknown; }
    // A deep copy; null when memory runs out.
    virtual std::unique_ptr<gel_PrimitiveCommand> Clone() const = 0;
    virtual void Accept(gel_Visitor& visitor) = 0;
    // Groups take the primitive as a child; every other primitive drops it.
    virtual void Add(std::unique_ptr<gel_PrimitiveCommand> primitive);
    // This primitive as a group, or null.
    virtual gel_pcComplex* AsComplex() { return nullptr; }
    // Asks the memory, without waiting, for the blocks a walk reads depth pointers below this
    // primitive: 1 its own array (points or children), 2 a group's children, 3 their arrays.
    virtual void Prefetch(int) const {}
};

// Moves, lines and Bezier curves: a list of points, PointsPerSegment of them per segment.
class gel_pcVectorBase : public gel_PrimitiveCommand {
public:
    std::size_t GetCount() const override { return m_points.size() / PointsPerSegment(); }
    virtual std::size_t PointsPerSegment() const = 0;
    const std::vector<Point2<float>>& GetPoints() const { return m_points; }
    std::vector<Point2<float>>& GetPoints() { return m_points; }
    // New points are (0, 0).
    void Resize(std::size_t n) { m_points.resize(n); }
    void AppendPoints(std::span<const Point2<float>> points);
    void Prefetch(int depth) const override;

protected:
    gel_pcVectorBase() = default;
    explicit gel_pcVectorBase(std::vector<Point2<float>> points) : m_points(std::move(points)) {}

    // A copy of the same class, or null when memory runs out.
    template <typename T>
    std::unique_ptr<gel_PrimitiveCommand> CloneAs() const;

private:
    std::vector<Point2<float>> m_points;
};

// Starts a figure at its one point.
class gel_pcMoveTo : public gel_pcVectorBase {
public:
    gel_pcMoveTo() = default;
    explicit gel_pcMoveTo(std::vector<Point2<float>> points)
        : gel_pcVectorBase(std::move(points)) {}

    std::uint8_t GetKind() const override { return gel_KindMoveTo; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    std::size_t PointsPerSegment() const override { return 1; }
};

// A polyline from the current point through its points.
class gel_pcLineTo : public gel_pcVectorBase {
public:
    gel_pcLineTo() = default;
    explicit gel_pcLineTo(std::vector<Point2<float>> points)
        : gel_pcVectorBase(std::move(points)) {}

    // Takes a copy of the other primitive's points.
    void Assign(const gel_pcVectorBase& other) { GetPoints() = other.GetPoints(); }

    std::uint8_t GetKind() const override { return gel_KindLineTo; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    std::size_t PointsPerSegment() const override { return 1; }
};

// Consecutive cubic curves from the current point, three points (two controls, the end) each.
class gel_pcBezierTo : public gel_pcVectorBase {
public:
    gel_pcBezierTo() = default;
    explicit gel_pcBezierTo(std::vector<Point2<float>> points)
        : gel_pcVectorBase(std::move(points)) {}

    std::uint8_t GetKind() const override { return gel_KindBezierTo; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    std::size_t PointsPerSegment() const override { return 3; }
};

// An ordered group of primitives, which it owns. A visitor passed to it visits each child in
// order; the group itself has no visit of its own.
class gel_pcComplex : public gel_PrimitiveCommand {
public:
    gel_pcComplex() = default;
    // Takes the children in order; they must not be null.
    explicit gel_pcComplex(std::vector<std::unique_ptr<gel_PrimitiveCommand>> children)
        : m_children(std::move(children)) {}

    std::size_t GetCount() const override { return m_children.size(); }
    std::uint8_t GetKind() const override { return gel_KindComplex; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    // A null primitive is ignored.
    void Add(std::unique_ptr<gel_PrimitiveCommand> primitive) override;
    gel_pcComplex* AsComplex() override { return this; }
    // The first kPrefetchedChildren children only: a walk reaches later ones long after.
    void Prefetch(int depth) const override;
    static constexpr std::size_t kPrefetchedChildren = 16;

    const std::vector<std::unique_ptr<gel_PrimitiveCommand>>& GetChildren() const {
        return m_children;
    }

private:
    std::vector<std::unique_ptr<gel_PrimitiveCommand>> m_children;
};

// A primitive that owns one image file (never null).
class gel_pcBitmapBase : public gel_PrimitiveCommand {
public:
    explicit gel_pcBitmapBase(std::unique_ptr<img_ImageFile> image);
    ~gel_pcBitmapBase() override;

    std::size_t GetCount() const override { return 1; }
    const img_ImageFile& GetImageFile() const { return *m_image; }

private:
    std::unique_ptr<img_ImageFile> m_image;
};

// Draws its image at its natural size.
class gel_pcBitBlt : public gel_pcBitmapBase {
public:
    // A null image becomes an empty image file.
    explicit gel_pcBitBlt(std::unique_ptr<img_ImageFile> image);

    std::uint8_t GetKind() const override { return gel_KindBitBlt; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
};

// Sets the polygon fill mode: 0 alternate, 1 winding.
class gel_pcPolyFillMode : public gel_PrimitiveCommand {
public:
    explicit gel_pcPolyFillMode(std::int32_t mode) : m_mode(mode) {}

    std::size_t GetCount() const override { return 1; }
    std::uint8_t GetKind() const override { return gel_KindPolyFillMode; }
    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    std::int32_t GetMode() const { return m_mode; }

private:
    std::int32_t m_mode;
};

// A device path kept whole, replayed with its type bytes. Not part of stored elements.
class gel_pcGdiPath : public gel_PrimitiveCommand {
public:
    explicit gel_pcGdiPath(gel_Win32VectorPath path) : m_path(std::move(path)) {}

    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    const gel_Win32VectorPath& GetPath() const { return m_path; }
    gel_Win32VectorPath& GetPath() { return m_path; }

private:
    gel_Win32VectorPath m_path;
};

// One run of a compact path: a kind and how many of the path's points it uses.
struct gel_CompactRun {
    enum class Kind : std::uint8_t { MoveTo = 0, Polyline = 1, PolyBezier = 2 };
    Kind kind = Kind::MoveTo;
    std::int32_t count = 0;

    friend bool operator==(const gel_CompactRun&, const gel_CompactRun&) = default;
};

// One point list drawn as consecutive runs, with its fill mode. Not part of stored elements.
class gel_pcCompactPath : public gel_PrimitiveCommand {
public:
    gel_pcCompactPath(std::vector<Point2<float>> points, std::vector<gel_CompactRun> runs,
                      std::int32_t fillMode)
        : m_points(std::move(points)), m_runs(std::move(runs)), m_fillMode(fillMode) {}

    std::unique_ptr<gel_PrimitiveCommand> Clone() const override;
    void Accept(gel_Visitor& visitor) override;
    const std::vector<Point2<float>>& GetPoints() const { return m_points; }
    std::vector<Point2<float>>& GetPoints() { return m_points; }
    const std::vector<gel_CompactRun>& GetRuns() const { return m_runs; }
    std::int32_t GetFillMode() const { return m_fillMode; }
    void Prefetch(int depth) const override;

private:
    std::vector<Point2<float>> m_points;
    std::vector<gel_CompactRun> m_runs;
    std::int32_t m_fillMode; // 0 alternate, 1 winding
};
