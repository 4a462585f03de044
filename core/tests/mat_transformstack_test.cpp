/*
 * Pushes two transforms on a matrix stack and pops them again, comparing the current, parent and
 * local matrices coefficient by coefficient with products worked out apart from the stack.
 */
#include "core/mat/transformstack.h"

#include <gtest/gtest.h>

namespace {

void ExpectSameCoefficients(const mat_Matrix2d& a, const mat_Matrix2d& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(a(r, c), b(r, c)) << "m" << r << c;
    }
}

mat_Matrix2d Translation(double tx, double ty) {
    mat_Matrix2d m;
    m.SetTranslation(tx, ty);
    return m;
}

mat_Matrix2d Scale(double sx, double sy) {
    mat_Matrix2d m;
    m.SetScale(sx, sy);
    return m;
}

} // namespace

TEST(MatTransformStack, KeepsProductsAndParents) {
    const mat_Matrix2d a = Translation(5, 0);
    const mat_Matrix2d b = Scale(2, 2);
    mat_TransformStack stack;
    ExpectSameCoefficients(stack.GetCurrent(), mat_Matrix2d());
    stack.Push(a);
    stack.Push(b);
    // Translation and scaling do not commute, so this equality also fixes the order: the matrix
    // pushed earlier stands on the left of the product.
    ExpectSameCoefficients(stack.GetCurrent(), a * b);
    ExpectSameCoefficients(stack.GetParent(), a);
    ExpectSameCoefficients(stack.GetLocal(), b);

    stack.Pop();
    ExpectSameCoefficients(stack.GetCurrent(), a);
    ExpectSameCoefficients(stack.GetParent(), mat_Matrix2d());
    stack.Pop();
    stack.Pop(); // nothing pushed: the identity stays
    ExpectSameCoefficients(stack.GetCurrent(), mat_Matrix2d());
}
