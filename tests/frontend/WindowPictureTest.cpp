// The interactive window's picture: the trail only while the finger is down;
// F2's screenshots named without overwriting.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/frontend/WindowPicture.h"
#include "device/gdi/Compositor.h"
#include "device/gdi/Png.h"
#include "device/gdi/TrailLayer.h"

namespace {

namespace fs = std::filesystem;
using device::gdi::TrailColors;

TEST(WindowPicture, ShowsTheTrailWhileTheFingerIsDownAndNumbersItsShots) {
    const fs::path folder = fs::path(::testing::TempDir()) / "window_picture";
    fs::remove_all(folder);
    fs::create_directories(folder);
    device::Config config;
    config.host_root = (folder / "device").string();
    config.state_dir = folder.string();
    device::Device::boot(config);
    device::inject_touch(device::Touch::Down, 60, 200);
    device::inject_touch(device::Touch::Move, 120, 200);
    // One picture serves frame after frame; a wrong size is put right.
    device::gdi::Surface touching(3, 2), plain;
    pocketsim::window_picture(true, touching);
    pocketsim::window_picture(false, plain);
    EXPECT_EQ(touching.pixel(64, 200), TrailColors::kDown);  // the ring where the finger came down
    EXPECT_TRUE(plain == device::compose_screen());
    EXPECT_FALSE(touching == plain);
    pocketsim::window_picture(false, touching);
    EXPECT_TRUE(touching == plain);
    pocketsim::window_picture(true, touching);
    device::inject_touch(device::Touch::Up, 120, 200);
    device::Device::shutdown();

    // A file of a name is kept: the next free number is taken.
    EXPECT_EQ(pocketsim::next_shot_name(folder.string()), "shot-001");
    ASSERT_TRUE(device::gdi::WritePng(plain, (folder / "shot-001.png").string()));
    ASSERT_TRUE(device::gdi::WritePng(plain, (folder / "shot-003.png").string()));
    EXPECT_EQ(pocketsim::next_shot_name(folder.string()), "shot-002");
    ASSERT_TRUE(device::gdi::WritePng(plain, (folder / "shot-002.png").string()));
    EXPECT_EQ(pocketsim::next_shot_name(folder.string()), "shot-004");
}

}  // namespace
