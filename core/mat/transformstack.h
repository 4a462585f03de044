// The nesting of group transforms while a page or view is walked: what was pushed, the product
// before each push and the running products.
#pragma once

#include <vector>

#include "core/mat/transform.h"

// The stack starts with the identity, which is never popped. References it answers stay valid
// until the next push or pop.
class mat_TransformStack {
public:
    mat_TransformStack();

    // The new product applies m first, then the products pushed before it.
    void Push(const mat_Matrix2d& m);
    // Removes the last push; nothing when nothing is pushed.
    void Pop();

    // The product current before the last push.
    const mat_Matrix2d& GetParent() const { return m_levels.back().parent; }
    const mat_Matrix2d& GetCurrent() const { return m_levels.back().product; }
    // The matrix of the last push (the identity when nothing is pushed).
    const mat_Matrix2d& GetLocal() const { return m_levels.back().local; }

private:
    struct Level {
        mat_Matrix2d local;
        mat_Matrix2d parent;
        mat_Matrix2d product;
    };
    // A vector, not a deque: a walk pushes and pops a level per object, and a deque frees and
    // allocates a block whenever that crosses one of its block edges.
    std::vector<Level> m_levels;
};
