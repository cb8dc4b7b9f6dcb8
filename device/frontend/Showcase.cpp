/*
 * Collects a scenario's screenshots and recordings in a book of steps, and at the end writes it as
 * a web page and a contact sheet. shot and stop add a picture to the current step once its file is
 * written. Between record and stop, frames come from capture, at the time next_frame_ms names, or
 * from catch_up after time has passed. Pictures are composed into the one screen_ surface, so each
 * overwrites the last. Methods that can fail return the problem as text, empty on success.
 */
#include "device/frontend/Showcase.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "device/core/TouchTrail.h"
#include "device/frontend/ContactSheet.h"
#include "device/frontend/HelpOverlay.h"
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
    // Text that is not valid UTF-8 is converted as ANSI, so a caption is still produced.
    if (auto wide = device::FromUtf8(text)) return *wide;
    return ce::AnsiToWide(text);
}

}  // namespace

struct Showcase::Recording {
    std::string name;
    std::string caption;
    bool trail = false;
    unsigned long long first_touch = 0;  // touches numbered below it were before the recording
    std::uint64_t start_ms = 0;
    // Due time of the next frame, a whole number of kFrameMs after start_ms.
    std::uint64_t next_ms = 0;
    gdi::ApngWriter writer;
};

Showcase::Showcase(std::string out_dir, std::function<void(const std::string&)> emit)
    : out_dir_(std::move(out_dir)), emit_(std::move(emit)) {}

// Defined here, where Recording is complete, because destroying the unique_ptr that owns one needs
// the full type.
Showcase::~Showcase() = default;

std::string Showcase::path_of(const std::string& name) const {
    return (std::filesystem::path(out_dir_) / name).string();
}

// The reference is to screen_ itself, so it shows the new content after the next call. The trail
// is left out when the last touch is numbered below first_touch.
const gdi::Surface& Showcase::picture(bool trail, unsigned long long first_touch) {
    device::compose_screen(screen_);
    if (trail) {
        const device::TouchTrail touch = device::last_touch_trail();
        if (touch.touches >= first_touch) gdi::draw_touch_trail(screen_, touch);
    }
    return screen_;
}

TourStep& Showcase::current_step() {
    // A picture taken before any step gets a step without a caption. has_steps_ stays false then,
    // so finish writes no page for a scenario that only takes pictures.
    if (book_.steps.empty()) book_.steps.push_back(TourStep{"", section_, {}});
    return book_.steps.back();
}

void Showcase::step(const std::string& caption) {
    has_steps_ = true;
    book_.steps.push_back(TourStep{caption, section_, {}});
}

void Showcase::title(const std::string& text) { book_.title = text; }

void Showcase::intro(const std::string& text) { book_.intro.push_back(text); }

// Steps copy the section as they are made, so a new title affects later steps only.
void Showcase::section(const std::string& title) { section_ = title; }

std::string Showcase::shot(const std::string& name, bool trail, bool help, const std::string& caption) {
    const std::string file = name + ".png";
    const gdi::Surface& screen = picture(trail);
    // Draws on screen_, which screen refers to, so the help is in the file written next.
    if (help) draw_help(screen_, current_device_state());
    if (!gdi::WritePng(screen, path_of(file))) return "the screen could not be written to " + path_of(file);
    current_step().pictures.push_back(TourPicture{file, caption, screen.width(), screen.height(), false, 0});
    return "";
}

std::string Showcase::record(const std::string& name, bool trail, const std::string& caption, std::uint64_t now_ms) {
    if (recording_ != nullptr) return "a recording is already running";
    recording_ = std::make_unique<Recording>();
    recording_->name = name;
    recording_->caption = caption;
    recording_->trail = trail;
    // A touch that has ended belongs to the pictures before; a finger still
    // down goes on in this one.
    const device::TouchTrail touch = device::last_touch_trail();
    // With touch 3 the last one, a lifted finger gives 4, which leaves its trail out, and a finger
    // still down gives 3, which keeps it.
    recording_->first_touch = touch.touches + (touch.finger_down ? 0 : 1);
    recording_->start_ms = now_ms;
    recording_->next_ms = now_ms + kFrameMs;
    recording_->writer.add(picture(trail, recording_->first_touch), now_ms);
    return "";
}

std::optional<std::uint64_t> Showcase::next_frame_ms() const {
    if (recording_ == nullptr) return std::nullopt;
    return recording_->next_ms;
}

void Showcase::capture() {
    if (recording_ == nullptr) return;
    // The frame is stamped with its due time and not with a clock, so the call belongs at the
    // moment next_frame_ms gave.
    recording_->writer.add(picture(recording_->trail, recording_->first_touch), recording_->next_ms);
    recording_->next_ms += kFrameMs;
}

void Showcase::catch_up(std::uint64_t now_ms) {
    if (recording_ == nullptr || now_ms < recording_->next_ms) return;
    // Whole-number division finds the latest frame time not after now_ms, and one frame stands for
    // all that were missed. If kFrameMs were 100, a start at 1000 and now at 1350 would give a
    // frame at 1300 and the next at 1400.
    const std::uint64_t frame = recording_->start_ms + (now_ms - recording_->start_ms) / kFrameMs * kFrameMs;
    recording_->writer.add(picture(recording_->trail, recording_->first_touch), frame);
    recording_->next_ms = frame + kFrameMs;
}

std::string Showcase::stop(std::uint64_t now_ms) {
    if (recording_ == nullptr) return "no recording runs";
    // Missed frames come first, so that next_ms lies after now_ms when the last frame is stamped
    // with it.
    catch_up(now_ms);
    // The screen as the recording ends is its last frame, shown for one
    // frame's time; when it equals the frame before, that frame just lasts
    // until the next frame's time.
    std::unique_ptr<Recording> done = std::move(recording_);
    // The count before and after the add tells whether the last picture became a frame of its own.
    // With next_ms at 1400 and kFrameMs at 100, the end would be 1500 if it did and 1400 if not.
    // recording_ is already empty by now, so a new recording can start even if the write fails.
    const std::size_t frames = done->writer.frame_count();
    done->writer.add(picture(done->trail, done->first_touch), done->next_ms);
    const std::uint64_t end_ms = done->next_ms + (done->writer.frame_count() > frames ? kFrameMs : 0);
    const std::string file = done->name + ".png";
    if (!done->writer.write(path_of(file), end_ms))
        return "the moving picture could not be written to " + path_of(file);
    const gdi::Rect canvas = done->writer.canvas();
    current_step().pictures.push_back(
        TourPicture{file, done->caption, canvas.width(), canvas.height(), true, end_ms - done->start_ms});
    emit_("recorded " + file + ": " + std::to_string(done->writer.frame_count()) + " frames over " +
          std::to_string(end_ms - done->start_ms) + " ms");
    return "";
}

std::string Showcase::repeated_pictures() const {
    // Files by size first: only pictures of one size can be equal.
    std::map<std::uintmax_t, std::vector<std::string>> by_size;
    for (const TourStep& step : book_.steps)
        for (const TourPicture& picture : step.pictures) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(path_of(picture.file), ec);
            // A file whose size cannot be read is left out of the comparison.
            if (!ec) by_size[size].push_back(picture.file);
        }
    const auto bytes_of = [this](const std::string& file) {
        std::ifstream in(path_of(file), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    };
    std::string found;
    for (const auto& [size, files] : by_size) {
        // Each pair is compared once, so three equal files are reported as three pairs. A name
        // used for two pictures is reported too, since both entries lead to the same file.
        for (std::size_t i = 0; i + 1 < files.size(); ++i) {
            const std::string first = bytes_of(files[i]);
            for (std::size_t k = i + 1; k < files.size(); ++k)
                if (bytes_of(files[k]) == first) found += (found.empty() ? "" : ", ") + files[i] + " and " + files[k];
        }
    }
    return found;
}

std::string Showcase::finish(const std::string& scenario_name, int failures) {
    if (!has_steps_) return "";
    std::string problems;
    // Runs before the page is written, so that repeats count as one more failure in the total the
    // page is given.
    if (std::string repeated = repeated_pictures(); !repeated.empty())
        problems += "the page would show the same picture twice: " + repeated + "; ";
    {
        std::ofstream page(path_of(kPageFile), std::ios::binary | std::ios::trunc);
        page << tour_page_html(scenario_name, book_, failures + (problems.empty() ? 0 : 1));
        // Closing flushes the buffered text, so the test after it also catches an error in the
        // last write.
        page.close();
        if (!page) problems += "the page could not be written to " + path_of(kPageFile) + "; ";
    }
    std::vector<SheetEntry> entries;
    for (const TourStep& step : book_.steps)
        for (const TourPicture& picture : step.pictures) {
            // The contact sheet takes still pictures only.
            if (picture.moving) continue;
            // The picture's caption comes first, then its step's, and the file name when both are
            // empty.
            const std::string& caption = !picture.caption.empty() ? picture.caption : step.caption;
            entries.push_back(SheetEntry{path_of(picture.file), picture.width, picture.height,
                                         wide_caption(caption.empty() ? picture.file : caption)});
        }
    if (std::string problem = write_contact_sheet(entries, *caption_font(), path_of(kSheetFile)); !problem.empty())
        problems += problem + "; ";
    // Each problem was added with a trailing "; ", and the last one is cut off here.
    if (!problems.empty()) problems.resize(problems.size() - 2);
    return problems;
}

}  // namespace pocketsim
