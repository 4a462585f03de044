/*
 * Tests the transforms that share one interface for mapping spans of points: a 3 by 3 matrix, a
 * linear map between ranges, polar coordinates, a chain of transforms and the bare base class.
 * Points are mapped through the base interface and compared with results worked by hand. The
 * matrix also keeps rotation, skew and scale as separate parameters beside its coefficients, so
 * products and inverses are checked for both. Later tests cover limits: singular matrices, empty
 * ranges, an empty chain and integer types.
 */
#include "core/mat/transform.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/mat/constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Sines and cosines of multiples of pi are not exact in floating point, so mapped points are
// compared with a small margin.
constexpr double kTolerance = 1e-9;

// Works through the base class, so one helper serves matrices, linear maps, polar coordinates and
// chains alike.
Point2<double> Mapped(const mat_Transform& t, Point2<double> p) {
    t.Apply(std::span(&p, 1));
    return p;
}

void ExpectNear(Point2<double> actual, Point2<double> expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void ExpectSameCoefficients(const mat_Matrix2d& a, const mat_Matrix2d& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), kTolerance) << "m" << r << c;
    }
}

mat_Matrix2d Rotation(double angle) {
    mat_Matrix2d m;
    m.SetRotation(angle);
    return m;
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

TEST(MatMatrix2d, MapsPoints) {
    struct MapCase {
        const char* name;
        // A function instead of a finished matrix lets each row build its matrix in several steps.
        mat_Matrix2d (*make)();
        Point2<double> in;
        Point2<double> out;
    };
    const MapCase cases[] = {
        {"NewIsIdentity", [] { return mat_Matrix2d(); }, {3, -4}, {3, -4}},
        {"QuarterTurn", [] { return Rotation(kPi / 2); }, {1, 0}, {0, 1}},
        {"AboutCentreKeepsCentre",
         [] {
             mat_Matrix2d m;
             m.SetRotationAbout(kPi / 2, {10, 0});
             return m;
         },
         {10, 0},
         {10, 0}},
        {"AboutCentre",
         [] {
             mat_Matrix2d m;
             // The point lies 1 to the right of the centre (10, 0). A quarter turn puts it 1 above
             // the centre, at (10, 1).
             m.SetRotationAbout(kPi / 2, {10, 0});
             return m;
         },
         {11, 0},
         {10, 1}},
        {"ProductAppliesOtherFirst",
         [] {
             mat_Matrix2d m = Scale(2, 3);
             // The factor on the right acts first: (1, 1) moves to (6, 1) and is then scaled to
             // (12, 3). Scaling first would give (7, 3), as in the row for the plain product.
             m *= Translation(5, 0);
             return m;
         },
         {1, 1},
         {12, 3}},
        {"PlainProduct", [] { return Translation(5, 0) * Scale(2, 3); }, {1, 1}, {7, 3}},
        {"SkewLeansX",
         [] {
             mat_Matrix2d m;
             // Skewing tilts the y axis without stretching it. The point (0, 2) goes to 2 times
             // the sine and cosine of 30 degrees, so x becomes 1.
             m.SetSkew(kPi / 6);
             return m;
         },
         {0, 2},
         {1, 2 * std::cos(kPi / 6)}},
        {"RotationKeepsTranslation",
         [] {
             mat_Matrix2d m = Translation(1, 2);
             // The setter must replace the turning part only. (1, 0) turns to (-1, 0), and the
             // kept translation (1, 2) brings it to (0, 2).
             m.SetRotation(kPi);
             return m;
         },
         {1, 0},
         {0, 2}},
        {"IdentityResetsAll",
         [] {
             mat_Matrix2d m = Rotation(1.0) * Translation(3, 3);
             m.SetIdentity();
             return m;
         },
         {2, 5},
         {2, 5}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Mapped(c.make(), c.in), c.out);
    }
}

TEST(MatMatrix2d, IntegerPointsAreTruncatedTowardZeroAndHeldToTheirRange) {
    mat_Matrix2d m;
    m(0, 0) = 1.9;
    // With a factor of 1.9, 1 becomes 1.9 and is cut to 1, and -1 becomes -1. 30000 would become
    // 57000, beyond 16 bits, and is held at 32767 instead of wrapping round.
    Point2<std::int16_t> shorts[] = {{1, 1}, {-1, 1}, {30000, 0}, {-30000, 0}};
    m.Apply(shorts);
    EXPECT_EQ(shorts[0], (Point2<std::int16_t>{1, 1}));
    EXPECT_EQ(shorts[1], (Point2<std::int16_t>{-1, 1}));
    EXPECT_EQ(shorts[2].x, 32767);
    EXPECT_EQ(shorts[3].x, -32768);

    Point2<std::int32_t> longs[] = {{3, -3}};
    m.Apply(longs);
    EXPECT_EQ(longs[0], (Point2<std::int32_t>{5, -3}));
}

TEST(MatMatrix2d, ParametersFollowSettersAndProducts) {
    mat_Matrix2d m = Rotation(0.5);
    m.SetScale(2, 3);
    mat_Matrix2d skew;
    skew.SetSkew(0.25);
    skew.SetScale(0.5, 4);
    // Parameters are combined one by one: angles are added, here 0.5 + 0 and 0 + 0.25, and scales
    // multiplied, 2 * 0.5 and 3 * 4.
    m *= skew;
    EXPECT_DOUBLE_EQ(m.GetRotation(), 0.5);
    EXPECT_DOUBLE_EQ(m.GetSkew(), 0.25);
    EXPECT_DOUBLE_EQ(m.GetScaleX(), 1.0);
    EXPECT_DOUBLE_EQ(m.GetScaleY(), 12.0);
}

TEST(MatMatrix2d, InverseUndoesTheMatrixAndItsParameters) {
    mat_Matrix2d m = Translation(7, -2) * Rotation(0.5) * Scale(2, 4);
    mat_Matrix2d inverse;
    ASSERT_TRUE(m.Invert(inverse));
    ExpectSameCoefficients(inverse * m, mat_Matrix2d());
    ExpectNear(Mapped(inverse, Mapped(m, {3, 5})), {3, 5});
    // The opposite of a turn by 0.5 is reported as a positive angle below a full turn, not as
    // -0.5.
    EXPECT_NEAR(inverse.GetRotation(), mat_TwoPi - 0.5, kTolerance);
    EXPECT_DOUBLE_EQ(inverse.GetScaleX(), 0.5);
    EXPECT_DOUBLE_EQ(inverse.GetScaleY(), 0.25);

    mat_Matrix2d skew;
    skew.SetSkew(1.5);
    ASSERT_TRUE(skew.Invert(inverse));
    // The opposite skew would be -1.5, about -86 degrees, which lies outside the limit of 80 and
    // is held at the lower bound.
    EXPECT_DOUBLE_EQ(inverse.GetSkew(), mat_MinSkew);
}

TEST(MatMatrix2d, InvertsIntoItself) {
    mat_Matrix2d m = Translation(4, 1) * Scale(2, 2);
    const mat_Matrix2d original = m;
    // Source and target are the same object, so the inverse must be complete before any
    // coefficient is overwritten. The copy above keeps the old values for the check.
    ASSERT_TRUE(m.Invert(m));
    ExpectSameCoefficients(m * original, mat_Matrix2d());
}

TEST(MatMatrix2d, InvertsAMatrixWithAZeroOnTheDiagonal) {
    // Dividing by m00 without exchanging rows would fail here although the matrix has an inverse.
    // The point (2, 9) maps to (12, 2) and has to come back.
    mat_Matrix2d swap; // x and y exchanged: regular, but m00 is 0
    swap(0, 0) = 0;
    swap(0, 1) = 1;
    swap(1, 0) = 1;
    swap(1, 1) = 0;
    swap(0, 2) = 3;
    mat_Matrix2d inverse;
    ASSERT_TRUE(swap.Invert(inverse));
    ExpectNear(Mapped(inverse, Mapped(swap, {2, 9})), {2, 9});
}

TEST(MatMatrix2d, SingularMatrixIsNotInvertedAndTargetIsKept) {
    const mat_Matrix2d singular[] = {Scale(0, 1), Scale(1, 0), [] {
                                         mat_Matrix2d m; // both rows the same
                                         m(1, 0) = 1;
                                         m(1, 1) = 0;
                                         return m;
                                     }()};
    for (const mat_Matrix2d& m : singular) {
        // The target gets values of its own, so that a half-written or reset result would be
        // noticed when inversion is refused.
        mat_Matrix2d target = Translation(5, 6);
        target.SetScale(3, 3);
        EXPECT_FALSE(m.Invert(target));
        ExpectSameCoefficients(target, [] {
            mat_Matrix2d expected = Translation(5, 6);
            expected.SetScale(3, 3);
            return expected;
        }());
        // The parameters are stored apart from the coefficients and need their own check.
        EXPECT_DOUBLE_EQ(target.GetScaleX(), 3.0);
    }
}

TEST(MatLimitSkew, HoldsSkewWithinEightyDegrees) {
    struct SkewCase {
        double in;
        double out;
    };
    // Angles are first brought within half a turn and then limited. 3.5 less a full turn is about
    // -2.78, so it ends at the lower bound, not the upper. Pi itself already counts as -pi, and
    // -pi as pi.
    constexpr SkewCase cases[] = {
        {1.0, 1.0},         {-1.0, -1.0},        {1.5, mat_MaxSkew},
        {3.5, mat_MinSkew}, {-3.5, mat_MaxSkew}, {-1.5, mat_MinSkew},
        {kPi, mat_MinSkew}, {-kPi, mat_MaxSkew}, {mat_MaxSkew, mat_MaxSkew},
    };
    for (const SkewCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(mat_LimitSkew(c.in), c.out);
    }
    EXPECT_NEAR(mat_MaxSkew * mat_RadToDeg, 80.0, 1e-12);
}

TEST(MatLinearMap, MapsSourceRangesOntoTargetRanges) {
    mat_LinearMap map;
    map.SetXRange(0, 10);
    map.SetYRange(0, 1);
    map.SetTargetXRange(100, 200);
    map.SetTargetYRange(0, -1);
    // 5 is halfway through 0 to 10 and lands halfway between 100 and 200. The target range for y
    // runs downwards, so 0.5 becomes -0.5.
    ExpectNear(Mapped(map, {5, 0.5}), {150, -0.5});
    // The scale reported stays 1 although x is really stretched by 10, so it cannot be used to
    // find the factor of this map.
    EXPECT_DOUBLE_EQ(map.GetScaleX(), 1.0);

    Point2<std::int32_t> p[] = {{1, 0}};
    map.Apply(p);
    EXPECT_EQ(p[0], (Point2<std::int32_t>{110, 0}));
}

TEST(MatLinearMap, EmptySourceRangeMapsOntoTheTargetStart) {
    mat_LinearMap map;
    // A source range without length would mean dividing by zero. Every x goes to the target start
    // instead, even 9, which lies outside the range.
    map.SetXRange(4, 4);
    map.SetTargetXRange(10, 20);
    Point2<std::int16_t> p[] = {{4, 0}, {9, 0}};
    map.Apply(p);
    EXPECT_EQ(p[0].x, 10);
    EXPECT_EQ(p[1].x, 10);
}

TEST(MatPolarToCartesian, ReadsAngleAndRadius) {
    const mat_PolarToCartesian polar;
    // The x of the input is the angle and its y the radius, so a quarter turn at radius 2 gives
    // (0, 2).
    ExpectNear(Mapped(polar, {kPi / 2, 2}), {0, 2});
    Point2<float> f[] = {{static_cast<float>(kPi), 3.0f}};
    polar.Apply(f);
    EXPECT_NEAR(f[0].x, -3.0f, 1e-6f);
    // Integer points are passed through as they are.
    Point2<std::int32_t> i[] = {{1, 1}};
    polar.Apply(i);
    EXPECT_EQ(i[0], (Point2<std::int32_t>{1, 1}));
}

TEST(MatTransformComposite, AppliesTheLastAddedFirst) {
    const mat_Matrix2d scale = Scale(2, 2);
    const mat_Matrix2d translation = Translation(1, 0);
    mat_TransformComposite composite;
    // The chain takes pointers to matrices that live in this test, so it must not delete them. A
    // null pointer is skipped and not counted.
    composite.Add(&scale);
    composite.Add(nullptr);
    composite.Add(&translation);
    EXPECT_EQ(composite.GetCount(), 2u);
    // The translation was added last and acts first: (1, 1) becomes (2, 1) and then (4, 2). The
    // other order would give (3, 2).
    ExpectNear(Mapped(composite, {1, 1}), {4, 2});

    composite.RemoveLast();
    ExpectNear(Mapped(composite, {1, 1}), {2, 2});
    composite.Clear();
    // Removing from an empty chain does nothing, and an empty chain maps each point to itself.
    composite.RemoveLast();
    ExpectNear(Mapped(composite, {1, 1}), {1, 1});
    EXPECT_DOUBLE_EQ(composite.GetScaleX(), 1.0);
}

TEST(MatTransformComposite, CombinesParameters) {
    mat_Matrix2d a = Rotation(4.0);
    a.SetScale(2, 3);
    a.SetSkew(1.0);
    mat_Matrix2d b = Rotation(3.0);
    b.SetScale(5, 7);
    b.SetSkew(1.0);
    mat_TransformComposite composite;
    composite.Add(&a);
    composite.Add(&b);
    // Angles are added and brought back below a full turn: 4 + 3 = 7 becomes about 0.72. The skews
    // add up to 2, beyond the limit, and are held at the maximum.
    EXPECT_NEAR(composite.GetRotation(), 7.0 - mat_TwoPi, kTolerance);
    EXPECT_DOUBLE_EQ(composite.GetScaleX(), 10.0);
    EXPECT_DOUBLE_EQ(composite.GetScaleY(), 21.0);
    EXPECT_DOUBLE_EQ(composite.GetSkew(), mat_MaxSkew);

    const mat_Matrix2d negative = Rotation(-1.0);
    mat_TransformComposite turned;
    turned.Add(&negative);
    // A negative sum gains a full turn, so the reported rotation is positive.
    EXPECT_NEAR(turned.GetRotation(), mat_TwoPi - 1.0, kTolerance);
}

namespace {

// A transform that implements nothing itself.
class BareTransform : public mat_Transform {};

} // namespace

TEST(MatTransform, BaseLogsApplyAsUnsupportedAndKeepsPoints) {
    auto& logger = dia_DiagnosticLogger::Instance();
    logger.Reset();
    // The reference is valid only as long as the logger keeps the sink, so all checks of the
    // captured lines have to come before the final Reset.
    auto& capture =
        static_cast<dia_CaptureLog&>(*logger.AddSink(std::make_unique<dia_CaptureLog>(5)));
    const BareTransform bare;
    Point2<float> p[] = {{1, 2}};
    bare.Apply(p);
    Point2<std::int16_t> s[] = {{3, 4}};
    bare.Apply(s);
    EXPECT_EQ(p[0], (Point2<float>{1, 2}));
    EXPECT_EQ(s[0], (Point2<std::int16_t>{3, 4}));
    // One line is expected for each Apply call, one for the float points and one for the 16-bit
    // points.
    const std::vector<dia_CaptureLog::Line> expected(2, {"mat_Transform::Apply\n", 5});
    EXPECT_EQ(capture.GetLines(), expected);
    EXPECT_DOUBLE_EQ(bare.GetScaleY(), 1.0);
    logger.Reset();
}
