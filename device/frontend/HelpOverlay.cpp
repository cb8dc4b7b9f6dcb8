#include "device/frontend/HelpOverlay.h"

#include <algorithm>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/frontend/ContactSheet.h"
#include "device/frontend/LiveKeys.h"
#include "device/gdi/FontCache.h"
#include "device/gdi/Text.h"
#include "device/installer/Installer.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace gdi = device::gdi;

namespace {

constexpr char kProductPackage[] = "Zemrick";
constexpr char kEngineFile[] = "Zemrick.exe";
constexpr int kEmPx = 11;         // the text's em at 240x320; twice that on VGA
constexpr int kSmallestEmPx = 9;  // what a short screen shrinks it to at most
constexpr int kMarginPx = 6;
constexpr int kShadePercent = 25;  // what is left of the screen's brightness under the help
constexpr gdi::Color kInk = gdi::rgb(255, 255, 255);
constexpr gdi::Color kHeadingInk = gdi::rgb(255, 214, 90);

// The gestures, as the product and the device's programs take them.
constexpr const char* kGestures[] = {
    "Drag a list, tree, text or page: it scrolls",
    "Flick it: it scrolls on; a touch stops it",
    "Hold still: the program's hold (a list selects)",
    "Stroke on a window or a bar: switch programs",
    "Tap a bar: its buttons, as always",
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

std::shared_ptr<const gdi::Font> help_font(int em, bool bold) {
    gdi::FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = -em;
    spec.weight = bold ? 700 : 400;
    spec.antialiased = true;
    return gdi::FontCache::shared().get(spec);
}

}  // namespace

DeviceState current_device_state() {
    DeviceState state;
    state.product_installed = device::package_installed(ce::AnsiToWide(kProductPackage));
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    for (const auto& p : dev.processes)
        if (!p->ended && device::equal_ignore_case(device::file_name_of(p->path), ce::AnsiToWide(kEngineFile)))
            state.engine_running = true;
    return state;
}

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
    // The function keys two to a line; the device's keys on one, each name once.
    std::string pair, device_keys;
    for (const LiveKeyInfo& k : live_keys()) {
        if (k.function_key == 0) {
            if (device_keys.find(k.help) == std::string::npos)
                device_keys += (device_keys.empty() ? "" : ", ") + std::string(k.help);
            continue;
        }
        const std::string entry = "F" + std::to_string(k.function_key) + " " + k.help;
        if (pair.empty()) {
            pair = entry;
            continue;
        }
        lines.push_back({pair + ", " + entry, false});
        pair.clear();
    }
    if (!pair.empty()) lines.push_back({pair, false});
    lines.push_back({"To the device: " + device_keys + ", typing", false});
    return lines;
}

namespace {

// The help in a font of this em, from the top: the y below its last line.
int lay_out(gdi::Surface* picture, const std::vector<HelpLine>& lines, int em, int scale) {
    const auto regular = help_font(em * scale, false);
    const auto bold = help_font(em * scale, true);
    const int margin = kMarginPx * scale;
    const int width = std::max(1, (picture != nullptr ? picture->width() : 0) - 2 * margin);
    int y = margin;
    for (const HelpLine& line : lines) {
        const gdi::Font& font = line.heading ? *bold : *regular;
        const int height = font.metrics().height;
        if (line.heading && y > margin) y += height / 3;  // a little air above each heading
        for (const std::u16string& part : wrap_caption(font, ce::AnsiToWide(line.text), width, 4)) {
            gdi::draw_text(*picture, gdi::ClipRect::whole(*picture), font, gdi::Point{margin, y}, part,
                           line.heading ? kHeadingInk : kInk);
            y += height;
        }
    }
    return y;
}

}  // namespace

int draw_help(gdi::Surface& picture, const DeviceState& state) {
    shade(picture);
    const int scale = std::min(picture.width(), picture.height()) >= 480 ? 2 : 1;
    const std::vector<HelpLine> lines = help_lines(state);
    // The largest em whose help fits the screen (a landscape or square screen
    // is short), never below the smallest that reads well.
    int em = kEmPx;
    for (; em > kSmallestEmPx; --em) {
        gdi::Surface trial(picture.width(), picture.height());
        if (lay_out(&trial, lines, em, scale) <= picture.height()) break;
    }
    return lay_out(&picture, lines, em, scale);
}

}  // namespace pocketsim
