#include "device/frontend/HelpOverlay.h"

#include <algorithm>

#include "device/frontend/ContactSheet.h"
#include "device/frontend/LiveKeys.h"
#include "device/gdi/FontCache.h"
#include "device/gdi/Text.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace gdi = device::gdi;

namespace {

constexpr int kEmPx = 11;       // the text's em at 240x320; twice that on VGA
constexpr int kMarginPx = 6;
constexpr int kShadePercent = 25;  // what is left of the screen's brightness under the help
constexpr gdi::Color kInk = gdi::rgb(255, 255, 255);
constexpr gdi::Color kHeadingInk = gdi::rgb(255, 214, 90);

// The gestures, as the product and the device's programs take them.
constexpr const char* kGestures[] = {
    "Drag in a list, a tree, text or a page: it scrolls with the finger",
    "Flick it: it scrolls on by itself; a touch stops it",
    "Hold still on an item: the program's hold (a list selects)",
    "Stroke across a window or along a bar: switch programs, or start the one set for that way",
    "Tap a bar: its buttons work as always",
    "Hold at a bar's left end: the engine's menu",
};

void shade(gdi::Surface& s) {
    for (int y = 0; y < s.height(); ++y) {
        gdi::Color* row = s.row(y);
        for (int x = 0; x < s.width(); ++x) {
            const auto part = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * kShadePercent / 100); };
            row[x] = gdi::rgb(part(gdi::red(row[x])), part(gdi::green(row[x])), part(gdi::blue(row[x])));
        }
    }
}

std::shared_ptr<const gdi::Font> help_font(int scale, bool bold) {
    gdi::FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = -kEmPx * scale;
    spec.weight = bold ? 700 : 400;
    spec.antialiased = true;
    return gdi::FontCache::shared().get(spec);
}

}  // namespace

std::string describe(const DeviceState& state) {
    if (!state.product_installed) return "Zemrick not installed";
    return std::string("Zemrick installed, engine ") + (state.engine_running ? "running" : "not running");
}

std::vector<HelpLine> help_lines(const DeviceState& state) {
    std::vector<HelpLine> lines;
    lines.push_back({"Help: any key or tap closes it", true});
    lines.push_back({describe(state), false});
    lines.push_back({"The mouse is the finger", true});
    for (const char* g : kGestures) lines.push_back({g, false});
    lines.push_back({"Keys", true});
    std::string device_keys;
    for (const LiveKeyInfo& k : live_keys()) {
        if (k.function_key != 0)
            lines.push_back({"F" + std::to_string(k.function_key) + "  " + k.help, false});
        else
            device_keys += (device_keys.empty() ? "" : ", ") + std::string(k.help);
    }
    lines.push_back({"To the device: " + device_keys + ", and typed text", false});
    return lines;
}

void draw_help(gdi::Surface& picture, const DeviceState& state) {
    shade(picture);
    const int scale = std::min(picture.width(), picture.height()) >= 480 ? 2 : 1;
    const auto regular = help_font(scale, false);
    const auto bold = help_font(scale, true);
    const int margin = kMarginPx * scale;
    const int width = picture.width() - 2 * margin;
    const gdi::ClipRect clip = gdi::ClipRect::whole(picture);
    int y = margin;
    for (const HelpLine& line : help_lines(state)) {
        const gdi::Font& font = line.heading ? *bold : *regular;
        const int height = font.metrics().height;
        if (line.heading && y > margin) y += height / 3;  // a little air above each heading
        for (const std::u16string& part : wrap_caption(font, ce::AnsiToWide(line.text), width, 4)) {
            gdi::draw_text(picture, clip, font, gdi::Point{margin, y}, part, line.heading ? kHeadingInk : kInk);
            y += height;
        }
    }
}

}  // namespace pocketsim
