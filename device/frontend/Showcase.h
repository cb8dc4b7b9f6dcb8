// What a scenario shows a reader beyond its log: screenshots with the last
// touch's trail laid over them, moving pictures of the screen at 25 frames a
// second of device time, and steps with captions in sections under a title,
// which become a page (index.html) and a contact sheet (contact-sheet.png) in
// the output folder. Every picture goes to its file as it is taken; the page
// and the sheet read them back from there. Driver thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/frontend/TourPage.h"
#include "device/gdi/Surface.h"

namespace device::gdi {
class ApngWriter;
}

namespace pocketsim {

class Showcase {
public:
    static constexpr std::uint64_t kFrameMs = 40;  // 25 frames a second of device time

    // Each line the showcase has to tell goes to emit.
    Showcase(std::string out_dir, std::function<void(const std::string&)> emit);
    ~Showcase();

    // Starts a step: what follows until the next step is shown under this caption.
    void step(const std::string& caption);
    // The page's title, a paragraph under it, and the section the next steps belong to.
    void title(const std::string& text);
    void intro(const std::string& text);
    void section(const std::string& title);
    // Writes NAME.png, the composed screen, with the last touch's trail over
    // it when asked and the live window's help over both when asked, as the
    // window shows them. Empty, or what went wrong.
    std::string shot(const std::string& name, bool trail, bool help, const std::string& caption = "");
    // Starts a moving picture NAME.png; its first frame is the screen now.
    // With the trail, it shows no touch that has ended before this.
    std::string record(const std::string& name, bool trail, const std::string& caption, std::uint64_t now_ms);
    // Ends it with the screen now as its last frame, and writes it.
    std::string stop(std::uint64_t now_ms);
    bool recording() const { return recording_ != nullptr; }

    // The device time of the running recording's next frame.
    std::optional<std::uint64_t> next_frame_ms() const;
    // Takes that frame: the device has reached its time and is quiet.
    void capture();
    // Device time may pass inside a command (a program waits, a message is
    // answered late): the frames it passed all show the screen as it is now.
    void catch_up(std::uint64_t now_ms);

    // Writes the page and the contact sheet when the scenario has steps, and
    // checks that no two of its pictures are the same file byte for byte.
    // Empty, or what went wrong.
    std::string finish(const std::string& scenario_name, int failures);

    const std::vector<TourStep>& steps() const { return book_.steps; }

private:
    struct Recording;

    std::string path_of(const std::string& name) const;
    TourStep& current_step();
    // The screen as composed now, with the trail over it of the last touch
    // when asked and when it is the touch-down numbered at least
    // `first_touch`, in the picture kept from one to the next.
    const device::gdi::Surface& picture(bool trail, unsigned long long first_touch = 0);
    // Pictures of the run that are the same file byte for byte: "a.png and b.png, ...", or "".
    std::string repeated_pictures() const;

    std::string out_dir_;
    std::function<void(const std::string&)> emit_;
    TourBook book_;
    std::string section_;
    bool has_steps_ = false;
    std::unique_ptr<Recording> recording_;
    device::gdi::Surface screen_;
};

}  // namespace pocketsim
