// The nesting of group transforms while a page or view is walked: what was pushed, the product
// before each push and the running products.
#pragma once

#include <deque>

#include "core/mat/transform.h"

// Each of the three stacks starts with the identity, which is never popped.
class mat_TransformStack {
public:
    mat_TransformStack();

    // The new product applies m first, then the products pushed before it.
    void Push(const mat_Matrix2d& m);
    // Removes the last push; nothing when nothing is pushed.
    void Pop();

    // The product current before the last push.
    const mat_Matrix2d& GetParent() const { return m_parent.back(); }
    const mat_Matrix2d& GetCurrent() const { return m_product.back(); }
    // The matrix of the last push (the identity when nothing is pushed).
    const mat_Matrix2d& GetLocal() const { return m_local.back(); }

private:
    std::deque<mat_Matrix2d> m_local;
    std::deque<mat_Matrix2d> m_parent;
    std::deque<mat_Matrix2d> m_product;
};
