// The trail of the last touch as the device keeps it.
#include <gtest/gtest.h>

#include "device/core/TouchTrail.h"

namespace {

using device::Touch;
using device::TouchTrail;

TEST(TouchTrail, KeepsOneTouchFromDownToUpAndIgnoresStrayMoves) {
    TouchTrail t;
    t.add(Touch::Move, ce::POINT{1, 1});  // no finger on the screen: no touch
    EXPECT_TRUE(t.empty());
    t.add(Touch::Down, ce::POINT{10, 20});
    t.add(Touch::Move, ce::POINT{12, 25});
    t.mark_hold(ce::POINT{10, 20});
    t.add(Touch::Up, ce::POINT{12, 25});
    t.add(Touch::Move, ce::POINT{90, 90});
    t.mark_hold(ce::POINT{90, 90});  // too late: the finger is up
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points.back().y, 25);
    EXPECT_FALSE(t.finger_down);
    EXPECT_TRUE(t.held);
    EXPECT_EQ(t.hold_point.x, 10);
    t.add(Touch::Down, ce::POINT{5, 5});  // the next touch starts afresh
    EXPECT_EQ(t.points.size(), 1u);
    EXPECT_FALSE(t.held);
    EXPECT_TRUE(t.finger_down);
}

TEST(TouchTrail, ALongDragKeepsItsEndsAndShapeWithinTheLimit) {
    TouchTrail t;
    t.add(Touch::Down, ce::POINT{0, 0});
    const int moves = 3 * static_cast<int>(TouchTrail::kMaxPoints);
    for (int i = 1; i <= moves; ++i) t.add(Touch::Move, ce::POINT{i, 2 * i});
    t.add(Touch::Up, ce::POINT{moves, 2 * moves});
    EXPECT_LE(t.points.size(), TouchTrail::kMaxPoints);
    EXPECT_GT(t.points.size(), TouchTrail::kMaxPoints / 2);
    EXPECT_EQ(t.points.front().x, 0);
    EXPECT_EQ(t.points.back().x, moves);
    for (std::size_t i = 1; i < t.points.size(); ++i) {
        EXPECT_GE(t.points[i].x, t.points[i - 1].x);
        EXPECT_EQ(t.points[i].y, 2 * t.points[i].x);
    }
}

}  // namespace
