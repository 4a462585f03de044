// Builds primitive lists of graphic elements from kinds and points, device paths, bitmaps and
// fill modes. Consecutive points of the same kind become one primitive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/mat/point.h"

class gel_PrimitiveCommand;
class gel_Win32VectorPath;
class gel_pcVectorBase;
class img_ImageFile;

// The answers of the builders, with their stored numbers.
enum class gel_BuildResult : std::int32_t {
    Done = 0,
    NotAccepted = 1, // not accepted in the builder's present state
    OutOfMemory = 2,
    BadArgument = 3, // a bad argument, or a kind the builder does not know
};

// The builder interface. A kind is one of the letters gel_Kind* of primitives.h.
class gel_pcBuilderInterface {
public:
    virtual ~gel_pcBuilderInterface() = default;

    virtual gel_BuildResult Begin(std::uint8_t kind) = 0;
    virtual gel_BuildResult End() = 0;
    // What was built, owned by the caller; null when nothing was.
    virtual std::unique_ptr<gel_PrimitiveCommand> GetResult() = 0;
    virtual gel_BuildResult AddPoints(std::span<const Point2<float>> points) = 0;
    virtual gel_BuildResult AddPrimitive(std::unique_ptr<gel_PrimitiveCommand> primitive) = 0;
    virtual gel_BuildResult AddPath(const gel_Win32VectorPath& path) = 0;
    virtual gel_BuildResult AddBitmap(std::unique_ptr<img_ImageFile> image) = 0;
    virtual gel_BuildResult AddPolyFillMode(std::int32_t mode) = 0;

protected:
    gel_pcBuilderInterface() = default;
};

// Builds one move, line or Bezier primitive; it accepts points only. Owned by gel_pcBuilder.
class gel_pcVectorBldr : public gel_pcBuilderInterface {
public:
    ~gel_pcVectorBldr() override;

    gel_BuildResult Begin(std::uint8_t) override { return gel_BuildResult::NotAccepted; }
    gel_BuildResult End() override { return gel_BuildResult::Done; }
    // The primitive, or null while it holds no point.
    std::unique_ptr<gel_PrimitiveCommand> GetResult() override;
    gel_BuildResult AddPrimitive(std::unique_ptr<gel_PrimitiveCommand> primitive) override;
    gel_BuildResult AddPath(const gel_Win32VectorPath&) override {
        return gel_BuildResult::NotAccepted;
    }
    gel_BuildResult AddBitmap(std::unique_ptr<img_ImageFile> image) override;
    gel_BuildResult AddPolyFillMode(std::int32_t) override { return gel_BuildResult::NotAccepted; }

protected:
    explicit gel_pcVectorBldr(std::unique_ptr<gel_pcVectorBase> primitive);
    gel_pcVectorBase& Primitive() { return *m_primitive; }

private:
    std::unique_ptr<gel_pcVectorBase> m_primitive; // null once handed out
};

// Keeps only the last point given.
class gel_pcMoveToBldr : public gel_pcVectorBldr {
public:
    gel_pcMoveToBldr();
    // BadArgument for no points.
    gel_BuildResult AddPoints(std::span<const Point2<float>> points) override;
};

// Appends every point given.
class gel_pcLineToBldr : public gel_pcVectorBldr {
public:
    gel_pcLineToBldr();
    // BadArgument for a null array or when memory runs out.
    gel_BuildResult AddPoints(std::span<const Point2<float>> points) override;
};

// Appends every point given, three per curve.
class gel_pcBezierToBldr : public gel_pcVectorBldr {
public:
    gel_pcBezierToBldr();
    // BadArgument for a null array or when memory runs out.
    gel_BuildResult AddPoints(std::span<const Point2<float>> points) override;
};

// Builds a primitive list: Begin a kind, add its points, End; Begin of the kind already open
// continues the same primitive, so consecutive lines become one line primitive. Bitmaps and
// fill modes are added with Begin of their kind (which closes the open primitive) and their Add
// operation. Failures leave the list as it was.
class gel_pcBuilder : public gel_pcBuilderInterface {
public:
    gel_pcBuilder();
    ~gel_pcBuilder() override;
    gel_pcBuilder(const gel_pcBuilder&) = delete;
    gel_pcBuilder& operator=(const gel_pcBuilder&) = delete;

    // Closes an open primitive of another kind and opens one for 'm', 'l' and 'z'; 'b', 'c',
    // 'f', 'u' and 'y' open none. BadArgument for any other kind (the open primitive is closed).
    gel_BuildResult Begin(std::uint8_t kind) override;
    gel_BuildResult End() override;
    // Closes the open primitive and answers the whole list: null when empty, the primitive
    // itself when there is one, else a gel_pcComplex of all in order. The list starts empty
    // again, so a second call answers null.
    std::unique_ptr<gel_PrimitiveCommand> GetResult() override;
    // NotAccepted without an open primitive.
    gel_BuildResult AddPoints(std::span<const Point2<float>> points) override;
    // NotAccepted while a primitive is open; a null primitive is ignored.
    gel_BuildResult AddPrimitive(std::unique_ptr<gel_PrimitiveCommand> primitive) override;
    // Replays the path's figures as moves, lines and Bezier curves, each figure closed by a line
    // back to its start. NotAccepted while a primitive is open.
    gel_BuildResult AddPath(const gel_Win32VectorPath& path) override;
    // NotAccepted while a primitive is open.
    gel_BuildResult AddBitmap(std::unique_ptr<img_ImageFile> image) override;
    gel_BuildResult AddPolyFillMode(std::int32_t mode) override;

    // GetResult, deleted when discard is set (then null).
    std::unique_ptr<gel_PrimitiveCommand> Finish(bool discard = false);

private:
    // Appends the open primitive to the list and closes it.
    gel_BuildResult CloseOpen();
    gel_BuildResult AddFigureClose(const Point2<float>& start);
    gel_BuildResult AddSegment(std::uint8_t kind, std::span<const Point2<float>> points);
    gel_BuildResult Append(std::unique_ptr<gel_PrimitiveCommand> primitive);

    std::vector<std::unique_ptr<gel_PrimitiveCommand>> m_list; // finished primitives in order
    std::unique_ptr<gel_pcBuilderInterface> m_open;            // the open primitive's builder
    std::uint8_t m_openKind = 0;
};
