// The interactive window's touch feed: at most one position per reading of
// the touch screen, the latest, whatever rate the host's mouse reports at.
#include <gtest/gtest.h>

#include <vector>

#include "device/frontend/TouchSampler.h"

namespace {

using device::Touch;
using pocketsim::TouchEvent;
using pocketsim::TouchSampler;

// A drag straight down from (50, 20) at a pixel per millisecond for
// duration_ms, the mouse reporting every report_ms and the window looking
// at its events every frame_ms: what the device is handed.
std::vector<TouchEvent> drag(int report_ms, int frame_ms, int duration_ms) {
    TouchSampler touch;
    std::vector<TouchEvent> fed;
    auto feed = [&](const std::optional<TouchEvent>& e) {
        if (e) fed.push_back(*e);
    };
    const ce::DWORD start = 1000;
    feed(touch.down(50, 20, start));
    int reported = 0;
    for (int t = frame_ms; t <= duration_ms; t += frame_ms) {
        for (; reported + report_ms <= t; reported += report_ms) touch.move(50, 20 + reported + report_ms);
        feed(touch.sample(start + static_cast<ce::DWORD>(t)));
    }
    feed(touch.up(50, 20 + duration_ms));
    return fed;
}

TEST(TouchSampler, ADragGivesTheSameMovesWhateverTheMouseRate) {
    const std::vector<TouchEvent> slow = drag(8, 16, 160);
    for (int report_ms : {1, 2, 4}) EXPECT_EQ(drag(report_ms, 16, 160), slow) << "every " << report_ms << " ms";
    // Down, a move a frame (each the latest position), up.
    ASSERT_EQ(slow.size(), 12u);
    EXPECT_EQ(slow.front(), (TouchEvent{Touch::Down, 50, 20}));
    EXPECT_EQ(slow[1], (TouchEvent{Touch::Move, 50, 36}));
    EXPECT_EQ(slow[10], (TouchEvent{Touch::Move, 50, 180}));
    EXPECT_EQ(slow.back(), (TouchEvent{Touch::Up, 50, 180}));
    // Looked at every millisecond, the moves still come one a reading.
    const std::vector<TouchEvent> eager = drag(1, 1, 100);
    EXPECT_EQ(eager.size(), 2u + 100 / TouchSampler::kSampleMs);
}

TEST(TouchSampler, DownAndUpPassAtOnceAndHoverIsNotATouch) {
    TouchSampler touch;
    touch.move(5, 5);
    EXPECT_EQ(touch.sample(100), std::nullopt) << "the stylus is up";
    EXPECT_EQ(touch.up(5, 5), std::nullopt);
    EXPECT_EQ(touch.down(10, 10, 100), (TouchEvent{Touch::Down, 10, 10}));
    EXPECT_TRUE(touch.touching());
    touch.move(11, 10);
    touch.move(12, 10);
    EXPECT_EQ(touch.sample(105), std::nullopt) << "no reading due yet";
    EXPECT_EQ(touch.sample(110), (TouchEvent{Touch::Move, 12, 10}));
    EXPECT_EQ(touch.sample(125), std::nullopt) << "nothing new held";
    touch.move(13, 10);
    EXPECT_EQ(touch.up(14, 10), (TouchEvent{Touch::Up, 14, 10}));
    EXPECT_FALSE(touch.touching());
    EXPECT_EQ(touch.sample(200), std::nullopt) << "the held move went with the release";
    // Across the tick count's wrap the interval still counts.
    EXPECT_TRUE(touch.down(0, 0, 0xFFFFFFFBu));
    touch.move(1, 0);
    EXPECT_EQ(touch.sample(0xFFFFFFFFu), std::nullopt);
    EXPECT_EQ(touch.sample(5), (TouchEvent{Touch::Move, 1, 0}));
}

// How long a held move waits for its reading: what the live session sleeps
// the device for.
TEST(TouchSampler, TellsHowLongTheHeldMoveWaits) {
    TouchSampler touch;
    touch.down(10, 10, 100);
    EXPECT_EQ(touch.wait_ms(103), std::nullopt) << "nothing held";
    touch.move(11, 10);
    EXPECT_EQ(touch.wait_ms(103), 7u);
    EXPECT_EQ(touch.wait_ms(110), 0u);
    EXPECT_EQ(touch.wait_ms(140), 0u) << "a reading long due is due now";
    EXPECT_TRUE(touch.sample(140));
    touch.move(12, 10);
    EXPECT_EQ(touch.wait_ms(141), 9u) << "from the last reading on";
    touch.down(0, 0, 0xFFFFFFFEu);
    touch.move(1, 0);
    EXPECT_EQ(touch.wait_ms(2), 6u) << "across the tick count's wrap";
}

}  // namespace
