#include "device/frontend/Showcase.h"

#include <filesystem>
#include <fstream>

#include "device/core/TouchTrail.h"
#include "device/frontend/ContactSheet.h"
#include "device/gdi/Apng.h"
#include "device/gdi/Compositor.h"
#include "device/gdi/Png.h"
#include "device/gdi/TrailLayer.h"
#include "device/storage/Utf8.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace gdi = device::gdi;

namespace {

constexpr const char* kPageFile = "index.html";
constexpr const char* kSheetFile = "contact-sheet.png";

std::u16string wide_caption(const std::string& text) {
    if (auto wide = device::FromUtf8(text)) return *wide;
    return ce::AnsiToWide(text);
}

}  // namespace

struct Showcase::Recording {
    std::string name;
    bool trail = false;
    std::uint64_t start_ms = 0;
    std::uint64_t next_ms = 0;
    gdi::ApngWriter writer;
};

Showcase::Showcase(std::string out_dir, std::function<void(const std::string&)> emit)
    : out_dir_(std::move(out_dir)), emit_(std::move(emit)) {}

Showcase::~Showcase() = default;

std::string Showcase::path_of(const std::string& name) const {
    return (std::filesystem::path(out_dir_) / name).string();
}

const gdi::Surface& Showcase::picture(bool trail) {
    device::compose_screen(screen_);
    if (trail) gdi::draw_touch_trail(screen_, device::last_touch_trail());
    return screen_;
}

TourStep& Showcase::current_step() {
    if (steps_.empty()) steps_.emplace_back();
    return steps_.back();
}

void Showcase::step(const std::string& caption) {
    has_steps_ = true;
    steps_.push_back(TourStep{caption, {}, {}});
}

std::string Showcase::shot(const std::string& name, bool trail) {
    const std::string file = name + ".png";
    if (!gdi::WritePng(picture(trail), path_of(file))) return "the screen could not be written to " + path_of(file);
    current_step().shots.push_back(file);
    return "";
}

std::string Showcase::record(const std::string& name, bool trail, std::uint64_t now_ms) {
    if (recording_ != nullptr) return "a recording is already running";
    recording_ = std::make_unique<Recording>();
    recording_->name = name;
    recording_->trail = trail;
    recording_->start_ms = now_ms;
    recording_->next_ms = now_ms + kFrameMs;
    recording_->writer.add(picture(trail), now_ms);
    return "";
}

std::optional<std::uint64_t> Showcase::next_frame_ms() const {
    if (recording_ == nullptr) return std::nullopt;
    return recording_->next_ms;
}

void Showcase::capture() {
    if (recording_ == nullptr) return;
    recording_->writer.add(picture(recording_->trail), recording_->next_ms);
    recording_->next_ms += kFrameMs;
}

void Showcase::catch_up(std::uint64_t now_ms) {
    if (recording_ == nullptr || now_ms < recording_->next_ms) return;
    const std::uint64_t frame = recording_->start_ms + (now_ms - recording_->start_ms) / kFrameMs * kFrameMs;
    recording_->writer.add(picture(recording_->trail), frame);
    recording_->next_ms = frame + kFrameMs;
}

std::string Showcase::stop(std::uint64_t now_ms) {
    if (recording_ == nullptr) return "no recording runs";
    catch_up(now_ms);
    // The screen as the recording ends is its last frame, shown for one
    // frame's time; when it equals the frame before, that frame just lasts
    // until the next frame's time.
    std::unique_ptr<Recording> done = std::move(recording_);
    const std::size_t frames = done->writer.frame_count();
    done->writer.add(picture(done->trail), done->next_ms);
    const std::uint64_t end_ms = done->next_ms + (done->writer.frame_count() > frames ? kFrameMs : 0);
    const std::string file = done->name + ".png";
    if (!done->writer.write(path_of(file), end_ms))
        return "the moving picture could not be written to " + path_of(file);
    current_step().recordings.push_back(file);
    emit_("recorded " + file + ": " + std::to_string(done->writer.frame_count()) + " frames over " +
          std::to_string(end_ms - done->start_ms) + " ms");
    return "";
}

std::string Showcase::finish(const std::string& scenario_name, int failures) {
    if (!has_steps_) return "";
    std::string problems;
    {
        std::ofstream page(path_of(kPageFile), std::ios::binary | std::ios::trunc);
        page << tour_page_html(scenario_name, steps_, failures);
        page.close();
        if (!page) problems += "the page could not be written to " + path_of(kPageFile) + "; ";
    }
    std::vector<SheetCell> cells;
    for (const TourStep& step : steps_) {
        for (const std::string& shot : step.shots) {
            std::optional<gdi::Surface> pixels = gdi::ReadPng(path_of(shot));
            if (!pixels) {
                problems += "the screenshot " + path_of(shot) + " could not be read; ";
                continue;
            }
            cells.push_back(SheetCell{std::move(*pixels), wide_caption(step.caption.empty() ? shot : step.caption)});
        }
    }
    if (!cells.empty() && !gdi::WritePng(contact_sheet(cells, *caption_font()), path_of(kSheetFile)))
        problems += "the contact sheet could not be written to " + path_of(kSheetFile) + "; ";
    if (!problems.empty()) problems.resize(problems.size() - 2);
    return problems;
}

}  // namespace pocketsim
