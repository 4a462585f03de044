/*
 * Collects drawing primitives in order and hands them back as one command. Points go through a
 * small sub-builder held in m_open, which gathers them into a single move, line or curve
 * primitive; that primitive reaches m_list only when CloseOpen runs, on a change of kind or in
 * GetResult. Segments of the same kind therefore merge as long as nothing closes the sub-builder
 * in between. Finished primitives, bitmaps, fill modes and whole paths are refused while a
 * sub-builder is open, and AddSegment leaves its one open. Failures are reported as
 * gel_BuildResult codes or a null result.
 */
#include "core/gel/builder.h"

#include "core/gel/primitives.h"
#include "core/gel/vectorpath.h"
#include "core/img/imagefile.h"
#include "core/rta/rendertarget.h"

#include <algorithm>
#include <new>
#include <optional>

// ---------------------------------------------------------------------------------------------
// Sub-builders

gel_pcVectorBldr::gel_pcVectorBldr(std::unique_ptr<gel_pcVectorBase> primitive)
    : m_primitive(std::move(primitive)) {}

gel_pcVectorBldr::~gel_pcVectorBldr() = default;

// Gives the primitive away, so a second call returns null. One without points also yields null,
// which CloseOpen takes as nothing to append.
std::unique_ptr<gel_PrimitiveCommand> gel_pcVectorBldr::GetResult() {
    if (!m_primitive || m_primitive->GetPoints().empty())
        return nullptr;
    return std::move(m_primitive);
}

gel_BuildResult gel_pcVectorBldr::AddPrimitive(std::unique_ptr<gel_PrimitiveCommand>) {
    return gel_BuildResult::NotAccepted;
}

gel_BuildResult gel_pcVectorBldr::AddBitmap(std::unique_ptr<img_ImageFile>) {
    return gel_BuildResult::NotAccepted;
}

gel_pcMoveToBldr::gel_pcMoveToBldr() : gel_pcVectorBldr(std::make_unique<gel_pcMoveTo>()) {}

// A move has a single target, so the last point replaces whatever was held: (1,1), (2,5) leaves
// only (2,5).
gel_BuildResult gel_pcMoveToBldr::AddPoints(std::span<const Point2<float>> points) {
    if (points.empty())
        return gel_BuildResult::BadArgument;
    Primitive().GetPoints().assign(1, points.back());
    return gel_BuildResult::Done;
}

namespace {

gel_BuildResult AppendAll(gel_pcVectorBase& primitive, std::span<const Point2<float>> points) {
    // Tests the pointer, not the size: an empty span over real storage passes and appends nothing.
    if (!points.data())
        return gel_BuildResult::BadArgument;
    try {
        primitive.AppendPoints(points);
    } catch (const std::bad_alloc&) {
        return gel_BuildResult::BadArgument;
    }
    return gel_BuildResult::Done;
}

} // namespace

gel_pcLineToBldr::gel_pcLineToBldr() : gel_pcVectorBldr(std::make_unique<gel_pcLineTo>()) {}

gel_BuildResult gel_pcLineToBldr::AddPoints(std::span<const Point2<float>> points) {
    return AppendAll(Primitive(), points);
}

gel_pcBezierToBldr::gel_pcBezierToBldr() : gel_pcVectorBldr(std::make_unique<gel_pcBezierTo>()) {}

gel_BuildResult gel_pcBezierToBldr::AddPoints(std::span<const Point2<float>> points) {
    return AppendAll(Primitive(), points);
}

// ---------------------------------------------------------------------------------------------
// gel_pcBuilder

gel_pcBuilder::gel_pcBuilder() = default;
gel_pcBuilder::~gel_pcBuilder() = default;

// Takes ownership even on failure: when the list cannot grow, the primitive is destroyed with the
// parameter.
gel_BuildResult gel_pcBuilder::Append(std::unique_ptr<gel_PrimitiveCommand> primitive) {
    try {
        m_list.push_back(std::move(primitive));
    } catch (const std::bad_alloc&) {
        return gel_BuildResult::OutOfMemory;
    }
    return gel_BuildResult::Done;
}

// Moves the open sub-builder's primitive to the end of m_list. If its End fails, the sub-builder
// stays open with its points and the list is untouched.
gel_BuildResult gel_pcBuilder::CloseOpen() {
    if (!m_open)
        return gel_BuildResult::Done;
    if (const gel_BuildResult ended = m_open->End(); ended != gel_BuildResult::Done)
        return ended;
    std::unique_ptr<gel_PrimitiveCommand> primitive = m_open->GetResult();
    m_open.reset();
    if (!primitive)
        return gel_BuildResult::Done;
    return Append(std::move(primitive));
}

gel_BuildResult gel_pcBuilder::Begin(std::uint8_t kind) {
    // Continuing with the same kind keeps the sub-builder, which is how consecutive line segments
    // end up in one primitive.
    if (m_open && kind == m_openKind)
        return gel_BuildResult::Done;
    if (const gel_BuildResult closed = CloseOpen(); closed != gel_BuildResult::Done)
        return closed;
    m_open.reset();
    try {
        switch (kind) {
        case gel_KindMoveTo:
            m_open = std::make_unique<gel_pcMoveToBldr>();
            break;
        case gel_KindLineTo:
            m_open = std::make_unique<gel_pcLineToBldr>();
            break;
        case gel_KindBezierTo:
            m_open = std::make_unique<gel_pcBezierToBldr>();
            break;
        // These kinds have no sub-builder. Beginning one just closes what was open, after which
        // AddPoints is refused and AddPrimitive, AddBitmap and AddPath are accepted.
        case gel_KindBitBlt:
        case gel_KindComplex:
        case gel_KindPolyFillMode:
        case gel_KindUnknown:
        case gel_KindEmpty:
            return gel_BuildResult::Done;
        default:
            return gel_BuildResult::BadArgument;
        }
    } catch (const std::bad_alloc&) {
        return gel_BuildResult::OutOfMemory;
    }
    // Set only once a sub-builder exists. A stale value does no harm, since Begin checks m_open
    // before comparing kinds.
    m_openKind = kind;
    return gel_BuildResult::Done;
}

gel_BuildResult gel_pcBuilder::End() {
    return m_open ? m_open->End() : gel_BuildResult::Done;
}

// Returns a lone primitive unwrapped and groups two or more in a gel_pcComplex. Null can mean an
// empty builder, a failed close or no memory for the group.
std::unique_ptr<gel_PrimitiveCommand> gel_pcBuilder::GetResult() {
    if (CloseOpen() != gel_BuildResult::Done)
        return nullptr;
    if (m_list.empty())
        return nullptr;
    if (m_list.size() == 1) {
        std::unique_ptr<gel_PrimitiveCommand> single = std::move(m_list.front());
        // Removes the null pointer left by the move, which a later result would otherwise include.
        m_list.clear();
        return single;
    }
    try {
        // The list moves only once the group exists, so a failure loses nothing.
        auto complex = std::make_unique<gel_pcComplex>(std::move(m_list));
        m_list.clear();
        return complex;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Runs GetResult even when discarding, so that the open segment is closed too. The list is emptied
// in either case, including after a failed grouping.
std::unique_ptr<gel_PrimitiveCommand> gel_pcBuilder::Finish(bool discard) {
    std::unique_ptr<gel_PrimitiveCommand> result = GetResult();
    m_list.clear();
    if (discard)
        return nullptr;
    return result;
}

gel_BuildResult gel_pcBuilder::AddPoints(std::span<const Point2<float>> points) {
    return m_open ? m_open->AddPoints(points) : gel_BuildResult::NotAccepted;
}

gel_BuildResult gel_pcBuilder::AddPrimitive(std::unique_ptr<gel_PrimitiveCommand> primitive) {
    // An open segment is not in the list yet, so a primitive appended now would land ahead of
    // points added before it.
    if (m_open)
        return gel_BuildResult::NotAccepted;
    if (!primitive)
        return gel_BuildResult::Done;
    return Append(std::move(primitive));
}

gel_BuildResult gel_pcBuilder::AddSegment(std::uint8_t kind,
                                          std::span<const Point2<float>> points) {
    if (const gel_BuildResult begun = Begin(kind); begun != gel_BuildResult::Done)
        return begun;
    if (const gel_BuildResult added = AddPoints(points); added != gel_BuildResult::Done)
        return added;
    return End();
}

// Draws the closing edge as an ordinary line, so it joins an open line primitive or starts a new
// one after a curve.
gel_BuildResult gel_pcBuilder::AddFigureClose(const Point2<float>& start) {
    return AddSegment(gel_KindLineTo, std::span(&start, 1));
}

// Replays a path as segments, all or nothing. Each figure begun by a move is closed back to its
// start, with or without a close flag. Move (0,0), line (4,0), line with close flag (4,3) gives a
// move to (0,0) and one line primitive through (4,0), (4,3), (0,0).
gel_BuildResult gel_pcBuilder::AddPath(const gel_Win32VectorPath& path) {
    if (m_open)
        return gel_BuildResult::NotAccepted;
    // Nothing is open here, so no new point can merge into an older primitive, and cutting the
    // list back to this length undoes the whole path.
    const std::size_t mark = m_list.size();
    const std::span<const Point2<float>> points = path.GetPoints();
    const std::span<const std::uint8_t> types = path.GetTypes();
    const std::size_t count = std::min(points.size(), types.size());
    std::optional<Point2<float>> start; // of the open figure

    const auto replay = [&]() -> gel_BuildResult {
        gel_BuildResult result = Begin(gel_KindComplex);
        const auto closeFigure = [&] {
            if (start && result == gel_BuildResult::Done)
                result = AddFigureClose(*start);
            start.reset();
        };
        std::size_t i = 0;
        while (i < count && result == gel_BuildResult::Done) {
            const std::uint8_t type = types[i];
            switch (type) {
            case rta_PtMoveTo:
                closeFigure();
                if (result == gel_BuildResult::Done)
                    result = AddSegment(gel_KindMoveTo, points.subspan(i, 1));
                // Recorded after closeFigure has used and cleared the previous start. A close flag
                // clears it as well, so a figure is not closed twice.
                start = points[i];
                ++i;
                break;
            case rta_PtLineTo:
            case rta_PtLineTo | rta_PtCloseFigure:
                result = AddSegment(gel_KindLineTo, points.subspan(i, 1));
                if (type & rta_PtCloseFigure)
                    closeFigure();
                ++i;
                break;
            case rta_PtBezierTo:
            case rta_PtBezierTo | rta_PtCloseFigure:
                if (count - i < 3) {
                    i = count; // a curve without its three points ends the path
                    break;
                }
                result = AddSegment(gel_KindBezierTo, points.subspan(i, 3));
                // Paths read back from a device carry the close flag on the end point.
                if ((type | types[i + 2]) & rta_PtCloseFigure)
                    closeFigure();
                i += 3;
                break;
            default:
                // Other type values, including a move carrying the close flag, are skipped
                // together with their point.
                ++i;
                break;
            }
        }
        // Closes the last figure, also one cut short by an incomplete curve; after a failed
        // segment it adds nothing.
        closeFigure();
        if (result != gel_BuildResult::Done)
            return result;
        result = End();
        // Puts the last primitive into the list, leaving nothing open, so another path or a bitmap
        // can follow directly.
        if (const gel_BuildResult closed = CloseOpen(); closed != gel_BuildResult::Done)
            return closed;
        return result;
    };

    const gel_BuildResult result = replay();
    if (result != gel_BuildResult::Done) {
        // The unfinished sub-builder has to go as well, or its points would reach the list at the
        // next close.
        m_open.reset();
        m_list.resize(std::min(mark, m_list.size()));
    }
    return result;
}

gel_BuildResult gel_pcBuilder::AddBitmap(std::unique_ptr<img_ImageFile> image) {
    if (m_open)
        return gel_BuildResult::NotAccepted;
    // Covers the allocation of the command itself; Append reports a failure to grow the list on
    // its own.
    try {
        return Append(std::make_unique<gel_pcBitBlt>(std::move(image)));
    } catch (const std::bad_alloc&) {
        return gel_BuildResult::OutOfMemory;
    }
}

// The mode takes its place in the list as a command of its own, in order with the primitives
// around it.
gel_BuildResult gel_pcBuilder::AddPolyFillMode(std::int32_t mode) {
    if (m_open)
        return gel_BuildResult::NotAccepted;
    try {
        return Append(std::make_unique<gel_pcPolyFillMode>(mode));
    } catch (const std::bad_alloc&) {
        return gel_BuildResult::OutOfMemory;
    }
}
