// The live device's help: every gesture and key, what is installed, and all
// of it on the screen at the smallest screens and at VGA.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/frontend/HelpOverlay.h"
#include "device/frontend/LiveKeys.h"
#include "device/gdi/Png.h"

namespace {

using pocketsim::DeviceState;

std::string all_text(const DeviceState& state) {
    std::string text;
    for (const pocketsim::HelpLine& line : pocketsim::help_lines(state)) text += line.text + "\n";
    return text;
}

TEST(HelpOverlay, NamesTheGesturesTheKeysAndWhatIsInstalled) {
    const std::string text = all_text(DeviceState{true, true});
    for (const char* want : {"Drag", "Flick", "a touch stops it", "Hold still", "Stroke", "bar", "left end",
                             "F1", "F2", "F3", "F4", "F5", "F6", "Backspace", "typing",
                             "Zemrick installed, engine running"})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    EXPECT_NE(all_text(DeviceState{true, false}).find("engine not running"), std::string::npos);
    EXPECT_NE(all_text(DeviceState{false, false}).find("Zemrick not installed"), std::string::npos);
}

// Drawn over a white screen of each size: the help ends on the screen, and
// text (light ink on the darkened screen) lies in its top and bottom parts.
TEST(HelpOverlay, FitsEveryScreenSize) {
    const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "help_overlay";
    std::filesystem::create_directories(out);
    for (auto [w, h] : {std::pair{240, 320}, std::pair{320, 240}, std::pair{240, 240}, std::pair{480, 640}}) {
        device::gdi::Surface screen(w, h, device::gdi::rgb(255, 255, 255));
        const int bottom = pocketsim::draw_help(screen, DeviceState{true, true});
        EXPECT_LE(bottom, h) << w << "x" << h;
        EXPECT_GT(bottom, h / 2) << w << "x" << h;
        int ink_rows = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (device::gdi::red(screen.pixel(x, y)) > 200) {
                    ++ink_rows;
                    break;
                }
        EXPECT_GT(ink_rows, h / 4) << w << "x" << h;
        EXPECT_EQ(screen.pixel(w - 1, h - 1), device::gdi::rgb(63, 63, 63)) << "the screen under the help is darkened";
        device::gdi::WritePng(screen, (out / ("help-" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string());
    }
}

}  // namespace
