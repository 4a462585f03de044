/*
 * Each level keeps its own running product, so a pop restores the earlier product without
 * inverting a matrix.
 */
#include "core/mat/transformstack.h"

namespace {
constexpr std::size_t kUsualDepth = 16; // page, layer, groups, site, content
}

mat_TransformStack::mat_TransformStack() {
    m_levels.reserve(kUsualDepth);
    m_levels.emplace_back();
}

void mat_TransformStack::Push(const mat_Matrix2d& m) {
    const mat_Matrix2d product = m_levels.back().product * m;
    m_levels.push_back({m, m_levels.back().product, product});
}

void mat_TransformStack::Pop() {
    // The constructor's identity level stays, so back() always has an element.
    if (m_levels.size() > 1)
        m_levels.pop_back();
}
