#include "core/mat/transformstack.h"

mat_TransformStack::mat_TransformStack() : m_local(1), m_parent(1), m_product(1) {}

void mat_TransformStack::Push(const mat_Matrix2d& m) {
    m_parent.push_back(m_product.back());
    m_local.push_back(m);
    m_product.push_back(m_product.back() * m);
}

void mat_TransformStack::Pop() {
    if (m_product.size() <= 1)
        return;
    m_local.pop_back();
    m_parent.pop_back();
    m_product.pop_back();
}
