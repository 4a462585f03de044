/*
 * Implements copying, visiting and prefetching for the drawing commands. Accept calls the visit
 * method of the concrete class, while a group forwards the visitor to its children, so a visitor
 * sees a nested tree as a flat sequence. Clone reports lack of memory as null at each level, and a
 * group passes a child's null upwards. Prefetch is meant to be called with rising depth, because
 * each level reads pointers that the level before requested.
 */
#include "core/gel/primitives.h"

#include "core/gel/visitor.h"
#include "core/img/imagefile.h"

#include <algorithm>
#include <new>

namespace {

// Runs a copy that may run out of memory; a primitive copy that fails answers null.
template <typename Make>
std::unique_ptr<gel_PrimitiveCommand> CopyOrNull(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// The parameter is destroyed on return, so the caller gives up the primitive even though nothing
// keeps it.
void gel_PrimitiveCommand::Add(std::unique_ptr<gel_PrimitiveCommand>) {}

void gel_pcVectorBase::AppendPoints(std::span<const Point2<float>> points) {
    // The span must not point into m_points itself, as the insertion may move that storage.
    m_points.insert(m_points.end(), points.begin(), points.end());
}

void gel_pcVectorBase::Prefetch(int depth) const {
    // Points are the last level below a vector primitive, so greater depths ask for nothing.
    if (depth == 1)
        __builtin_prefetch(m_points.data());
}

template <typename T>
std::unique_ptr<gel_PrimitiveCommand> gel_pcVectorBase::CloneAs() const {
    // The constructor takes its vector by value, so passing the const member makes the deep copy.
    return CopyOrNull([this] { return std::make_unique<T>(m_points); });
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcMoveTo::Clone() const {
    return CloneAs<gel_pcMoveTo>();
}
void gel_pcMoveTo::Accept(gel_Visitor& visitor) {
    visitor.VisitMoveTo(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcLineTo::Clone() const {
    return CloneAs<gel_pcLineTo>();
}
void gel_pcLineTo::Accept(gel_Visitor& visitor) {
    visitor.VisitLineTo(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcBezierTo::Clone() const {
    return CloneAs<gel_pcBezierTo>();
}
void gel_pcBezierTo::Accept(gel_Visitor& visitor) {
    visitor.VisitBezierTo(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcComplex::Clone() const {
    return CopyOrNull([this]() -> std::unique_ptr<gel_PrimitiveCommand> {
        auto copy = std::make_unique<gel_pcComplex>();
        copy->m_children.reserve(m_children.size());
        for (const auto& child : m_children) {
            std::unique_ptr<gel_PrimitiveCommand> childCopy = child->Clone();
            // A child that ran out of memory answers null instead of throwing, so it needs its own
            // test. Returning here frees the children copied so far and keeps null out of the
            // group.
            if (!childCopy)
                return nullptr;
            copy->m_children.push_back(std::move(childCopy));
        }
        return copy;
    });
}

void gel_pcComplex::Accept(gel_Visitor& visitor) {
    for (const auto& child : m_children)
        child->Accept(visitor);
}

void gel_pcComplex::Prefetch(int depth) const {
    if (depth == 1) {
        __builtin_prefetch(m_children.data());
        return;
    }
    // Depth 2 reads the child array requested at depth 1; depth 3 becomes depth 1 of each child.
    // With 40 children, only the first 16 are requested.
    const std::size_t count = std::min(m_children.size(), kPrefetchedChildren);
    for (std::size_t k = 0; k < count; ++k) {
        if (depth == 2)
            __builtin_prefetch(m_children[k].get());
        else
            m_children[k]->Prefetch(depth - 2);
    }
}

void gel_pcComplex::Add(std::unique_ptr<gel_PrimitiveCommand> primitive) {
    if (primitive)
        m_children.push_back(std::move(primitive));
}

gel_pcBitmapBase::gel_pcBitmapBase(std::unique_ptr<img_ImageFile> image)
    : m_image(image ? std::move(image) : std::make_unique<img_ImageFile>()) {}

gel_pcBitmapBase::~gel_pcBitmapBase() = default;

gel_pcBitBlt::gel_pcBitBlt(std::unique_ptr<img_ImageFile> image)
    : gel_pcBitmapBase(std::move(image)) {}

std::unique_ptr<gel_PrimitiveCommand> gel_pcBitBlt::Clone() const {
    return CopyOrNull([this] {
        // The copy gets an image file object of its own, since each bitmap primitive owns its
        // image alone.
        return std::make_unique<gel_pcBitBlt>(std::make_unique<img_ImageFile>(GetImageFile()));
    });
}
void gel_pcBitBlt::Accept(gel_Visitor& visitor) {
    visitor.VisitBitBlt(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcPolyFillMode::Clone() const {
    return CopyOrNull([this] { return std::make_unique<gel_pcPolyFillMode>(m_mode); });
}
void gel_pcPolyFillMode::Accept(gel_Visitor& visitor) {
    visitor.VisitPolyFillMode(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcGdiPath::Clone() const {
    return CopyOrNull([this] { return std::make_unique<gel_pcGdiPath>(m_path); });
}
void gel_pcGdiPath::Accept(gel_Visitor& visitor) {
    visitor.VisitGdiPath(*this);
}

std::unique_ptr<gel_PrimitiveCommand> gel_pcCompactPath::Clone() const {
    return CopyOrNull(
        [this] { return std::make_unique<gel_pcCompactPath>(m_points, m_runs, m_fillMode); });
}
void gel_pcCompactPath::Accept(gel_Visitor& visitor) {
    visitor.VisitCompactPath(*this);
}

void gel_pcCompactPath::Prefetch(int depth) const {
    // Both arrays lie one pointer below the primitive, so they belong to the same level.
    if (depth == 1) {
        __builtin_prefetch(m_points.data());
        __builtin_prefetch(m_runs.data());
    }
}
