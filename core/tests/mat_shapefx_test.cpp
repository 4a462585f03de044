/*
 * Tests a transform that bends points between a top and a bottom curve. A point is first expressed
 * as fractions of the domain rectangle; x then selects a place on both curves, y blends between
 * them, and the result is spread over the range rectangle. Straight curves are used so that
 * results can be worked by hand. A capturing log sink, installed anew for each test, shows when a
 * rectangle is rejected.
 */
#include "core/mat/shapefx.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using ::testing::ElementsAre;

namespace {

class MatShapeFx : public ::testing::Test {
protected:
    void SetUp() override {
        // The logger is shared by the whole process, so sinks left by other tests must go before
        // this one is added.
        Logger().Reset();
        // The logger takes ownership and hands back a plain pointer, which is kept for reading the
        // lines. Reset in TearDown ends its life, so it must not be used after that.
        m_capture =
            static_cast<dia_CaptureLog*>(Logger().AddSink(std::make_unique<dia_CaptureLog>(5)));
    }
    void TearDown() override { Logger().Reset(); }

    static dia_DiagnosticLogger& Logger() { return dia_DiagnosticLogger::Instance(); }
    // Top edge (0, 0)-(1, 0), bottom edge (0, bottomLeft)-(1, bottomRight).
    static mat_ShapeFx Envelope(float bottomLeft = 1, float bottomRight = 1) {
        return mat_ShapeFx(
            std::make_unique<mat_LineFunction>(Point2<float>{0, 0}, Point2<float>{1, 0}),
            std::make_unique<mat_LineFunction>(Point2<float>{0, bottomLeft},
                                               Point2<float>{1, bottomRight}));
    }
    // The point is taken by value and changed through a span of length one, so the caller's point
    // stays as it is.
    static Point2<float> Mapped(const mat_Transform& t, Point2<float> p) {
        t.Apply(std::span(&p, 1));
        return p;
    }

    dia_CaptureLog* m_capture = nullptr; // owned by the logger until TearDown
};

} // namespace

TEST_F(MatShapeFx, StraightEnvelopeLeavesTheUnitSquare) {
    const mat_ShapeFx fx = Envelope();
    for (const Point2<float> p : {Point2<float>{0, 0}, {1, 1}, {0.25f, 0.75f}, {1, 0}})
        EXPECT_EQ(Mapped(fx, p), p);
    EXPECT_DOUBLE_EQ(fx.GetScaleX(), 1.0);
}

TEST_F(MatShapeFx, BendsBetweenTheCurves) {
    const mat_ShapeFx fx = Envelope(1, 3); // the bottom edge falls to the right
    EXPECT_EQ(Mapped(fx, {1, 1}), (Point2<float>{1, 3}));
    // At x 1 the top curve is at 0 and the bottom curve at 3, so y 0.5 lands halfway at 1.5.
    EXPECT_EQ(Mapped(fx, {1, 0.5f}), (Point2<float>{1, 1.5f}));

    mat_ShapeFx scaled = Envelope();
    scaled.SetDomainI(0, 0, 10, 20);
    scaled.SetRange({0, 0, 4, 2});
    // The point (5, 10) is half of the 10 by 20 domain in both directions and becomes half of the
    // 4 by 2 range, (2, 1). The scales are the quotients 4/10 and 2/20.
    Point2<double> d[] = {{10, 20}, {5, 10}};
    scaled.Apply(d);
    EXPECT_EQ(d[0], (Point2<double>{4, 2}));
    EXPECT_EQ(d[1], (Point2<double>{2, 1}));
    EXPECT_DOUBLE_EQ(scaled.GetScaleX(), 0.4);
    EXPECT_DOUBLE_EQ(scaled.GetScaleY(), 0.1);
    Point2<std::int32_t> i[] = {{10, 20}};
    scaled.Apply(i);
    // Integer points are left alone; mapped, this one would have become (4, 2).
    EXPECT_EQ(i[0], (Point2<std::int32_t>{10, 20}));
}

TEST_F(MatShapeFx, DomainAndRangeAreOrderedOrReplacedByTheUnitSquare) {
    mat_ShapeFx fx = Envelope();
    // Left and right are given the wrong way round. They are swapped silently, and nothing may
    // reach the log.
    fx.SetDomain({10, 0, 0, 10});
    EXPECT_EQ(fx.GetDomain(), (doc_RectF{0, 0, 10, 10}));
    EXPECT_TRUE(m_capture->GetLines().empty());

    // Zero width, and in the range below zero height, cannot be repaired by swapping. Each is
    // replaced by the unit square and leaves one line in the log.
    fx.SetDomain({5, 5, 5, 9});
    EXPECT_EQ(fx.GetDomain(), (doc_RectF{0, 0, 1, 1}));
    fx.SetRange({0, 3, 2, 3});
    EXPECT_EQ(fx.GetRange(), (doc_RectF{0, 0, 1, 1}));
    EXPECT_THAT(m_capture->GetTexts(), ElementsAre("mat_ShapeFx::SetDomain - rect size is <= ZERO",
                                                   "mat_ShapeFx::SetRange - rect size is <= ZERO"));
}

TEST_F(MatShapeFx, WithoutBothCurvesPointsStay) {
    // With one curve missing there is nothing to blend, so points pass through unchanged, while
    // the curve that was given is still kept.
    const mat_ShapeFx fx(std::make_unique<mat_LineFunction>(), nullptr);
    EXPECT_EQ(Mapped(fx, {0.5f, 0.5f}), (Point2<float>{0.5f, 0.5f}));
    EXPECT_NE(fx.GetTopCurve(), nullptr);
    EXPECT_EQ(fx.GetBottomCurve(), nullptr);
}
