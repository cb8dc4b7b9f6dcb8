#include "device/frontend/LiveSession.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "device/core/Device.h"
#include "device/core/TouchTrail.h"
#include "device/frontend/HelpOverlay.h"
#include "device/frontend/TouchSampler.h"
#include "device/frontend/WindowPicture.h"
#include "device/storage/Utf8.h"
#include "platform/api/text.h"
#include "platform/api/window.h"

namespace pocketsim {

namespace {

using HostClock = std::chrono::steady_clock;
using device::Device;

// Host time between two pictures while the screen keeps changing: about 66
// pictures a second at most, whatever the device draws meanwhile.
constexpr auto kPictureGap = std::chrono::milliseconds(15);

// What a face handed the session, stamped with the host's time.
struct Input {
    enum class Kind { Touch, Key, Text };
    explicit Input(Kind k) : kind(k) {}
    Kind kind;
    device::Touch touch = device::Touch::Down;
    int x = 0;
    int y = 0;
    LiveKey key = LiveKey::Help;
    std::u16string text;
    HostClock::time_point at;
};

bool names_package_work(const scenario::Script& script) {
    for (const scenario::Command& cmd : script.commands)
        if (cmd.verb() == "install" || cmd.verb() == "uninstall") return true;
    return false;
}

bool is_setting(const scenario::Command& cmd) {
    return cmd.verb() == "screen" || cmd.verb() == "line-step" || cmd.verb() == "coords";
}

// The lines the session plays before it takes input: the device's settings
// first (the screen and the line step the session had, so that the
// recording plays on the same device), the scenario, and the product's
// installation when the scenario leaves the product alone.
std::vector<std::string> opening_lines(const LiveSettings& settings) {
    const auto& commands = settings.script.commands;
    std::size_t i = 0;
    bool screen = false, line_step = false;
    for (; i < commands.size() && is_setting(commands[i]); ++i) {
        screen = screen || commands[i].verb() == "screen";
        line_step = line_step || commands[i].verb() == "line-step";
    }
    std::vector<std::string> lines;
    if (!screen)
        lines.push_back("screen " + std::to_string(settings.options.screen_width) + "x" +
                        std::to_string(settings.options.screen_height));
    if (!line_step && settings.options.line_step_ms != Options{}.line_step_ms)
        lines.push_back("line-step " + std::to_string(settings.options.line_step_ms));
    for (std::size_t j = 0; j < i; ++j) lines.push_back(commands[j].source);
    if (!names_package_work(settings.script)) lines.push_back("install");
    for (; i < commands.size(); ++i) lines.push_back(commands[i].source);
    return lines;
}

}  // namespace

struct LiveSession::Impl {
    explicit Impl(LiveSettings s) : settings(std::move(s)) {}

    LiveSettings settings;
    std::function<void()> notify;
    std::thread thread;

    mutable std::mutex mu;
    std::deque<Input> inbox;             // mu
    bool stop_wanted = false;            // mu
    HostClock::time_point stop_asked_at; // mu
    bool ended = false;                  // mu
    int status = 0;                      // mu
    Device* device = nullptr;            // mu: while faces may nudge it
    device::gdi::Surface shown;          // mu: the picture faces get
    std::uint64_t shown_serial = 0;      // mu
    std::string title;                   // mu
    LiveState state;                     // mu

    // The session thread's own.
    std::ofstream log;
    std::ofstream recording;
    std::unique_ptr<Player> player;
    std::deque<Input> pending;           // inputs taken from the inbox, oldest first
    TouchSampler feed;
    bool help_shown = false;
    bool swallowing_touch = false;       // the touch that closed the help reaches nothing
    bool stopping = false;
    HostClock::time_point stop_at;
    bool overlay_changed = true;
    std::uint64_t pictured_handovers = 0;
    HostClock::time_point last_picture{};
    device::gdi::Surface frame;

    // Device threads log too.
    std::mutex log_mu;
    void emit(const std::string& line) {
        std::lock_guard<std::mutex> g(log_mu);
        std::cout << line << '\n';
        log << line << std::endl;
    }

    void record(const std::string& line) {
        if (!recording.is_open()) return;
        // Flushed line by line: a session that is killed leaves a file that plays.
        recording << line << std::endl;
    }

    void changed() {
        if (notify) notify();
    }

    // --- The session thread ------------------------------------------------

    void run() {
        player = std::make_unique<Player>(settings.options, [this](const std::string& line) { emit(line); });
        std::string text;
        for (const std::string& line : opening_lines(settings)) text += line + "\n";
        const scenario::Script opening = scenario::parse(text, settings.options.file_name);
        int status = opening.error ? 2 : player->boot(opening);
        if (opening.error) emit(*opening.error);
        if (status == 0) {
            for (const scenario::Command& cmd : opening.commands) {
                record(cmd.source);
                player->play(cmd);
            }
            live();
            status = player->finish();
        }
        player.reset();
        {
            std::lock_guard<std::mutex> g(mu);
            this->status = status;
            ended = true;
        }
        changed();
    }

    void live() {
        attach();
        emit("pocketsim: the device is yours; F1 shows its gestures and keys");
        for (;;) {
            const std::uint64_t waited = player->wait_live([this](std::uint64_t now) { return look(now); });
            record("wait " + std::to_string(waited));
            if (Device::get().power_failed()) detached([this] { player->boot_after_power_cut(); });
            std::optional<std::string> line = next_command(device_now());
            // What came before the end is played first.
            if (!line && stopping) break;
            if (!line) continue;
            // Every face builds its lines from the scenario language; one
            // that does not parse is dropped and said, never played or recorded.
            const scenario::Script one = scenario::parse(*line, "live");
            if (one.error || one.commands.size() != 1) {
                emit("pocketsim: input dropped: " + one.error.value_or("not one command: " + *line));
                continue;
            }
            record(*line);
            detached([&] { player->play(one.commands.front()); });
        }
        std::lock_guard<std::mutex> g(mu);
        device = nullptr;
    }

    // Runs what may end in a power cut, after which another device boots:
    // faces leave the device alone meanwhile.
    void detached(const std::function<void()>& work) {
        {
            std::lock_guard<std::mutex> g(mu);
            device = nullptr;
        }
        work();
        attach();
    }

    // The device that runs now (a power cut boots another) keeps pace with
    // the host, and faces nudge it; what came while they could not is looked
    // at at once.
    void attach() {
        Device& dev = Device::get();
        {
            device::Lock lk(dev.mu);
            dev.keep_pace_with_host(lk);
        }
        bool news = false;
        {
            std::lock_guard<std::mutex> g(mu);
            device = &dev;
            news = !inbox.empty() || stop_wanted;
        }
        if (news) dev.nudge();
    }

    static std::uint64_t device_now() {
        Device& dev = Device::get();
        device::Lock lk(dev.mu);
        return dev.now_ms();
    }

    // While the device is still: takes new input, answers when the driver
    // is to wake for the next command, and brings the picture up to date.
    Device::LiveAnswer look(std::uint64_t now) {
        {
            std::lock_guard<std::mutex> g(mu);
            while (!inbox.empty()) {
                pending.push_back(std::move(inbox.front()));
                inbox.pop_front();
            }
            stopping = stop_wanted;
            stop_at = stop_asked_at;
        }
        absorb(now);
        Device::LiveAnswer answer;
        if (std::optional<std::uint64_t> at = next_due(now)) answer.wake_ms = *at;
        // The session ends when it was asked to, after what came before: the
        // recording's last wait lasts until then.
        if (stopping) answer.wake_ms = std::min(answer.wake_ms, Device::get().paced_time_ms(stop_at));
        answer.look_again = refresh();
        return answer;
    }

    std::uint64_t arrival_ms(const Input& in) const { return Device::get().paced_time_ms(in.at); }

    // Takes the inputs at the front that need no device time: the help, the
    // key or touch that closes it, moves that have come by device time now
    // (held for the next reading), a touch that is no touch of the stylus.
    void absorb(std::uint64_t now) {
        while (!pending.empty()) {
            const Input& in = pending.front();
            const bool touch = in.kind == Input::Kind::Touch;
            if (swallowing_touch && touch) {
                swallowing_touch = in.touch != device::Touch::Up;
            } else if (help_shown && !(touch && in.touch != device::Touch::Down)) {
                help_shown = false;
                overlay_changed = true;
                swallowing_touch = touch;
            } else if (in.kind == Input::Kind::Key && in.key == LiveKey::Help) {
                help_shown = true;
                overlay_changed = true;
            } else if (touch && in.touch == device::Touch::Move) {
                if (arrival_ms(in) > now) return;
                feed.move(in.x, in.y);
            } else if (touch && (in.touch == device::Touch::Down) == feed.touching()) {
                // A second touch-down, or a release without a touch: no stylus does that.
            } else {
                return;
            }
            pending.pop_front();
        }
    }

    // The device time of the next command: the held move at its reading,
    // else the next input when it came (a release drops the held move).
    std::optional<std::uint64_t> next_due(std::uint64_t now) const {
        std::optional<std::uint64_t> at;
        if (std::optional<ce::DWORD> wait = feed.wait_ms(static_cast<ce::DWORD>(now))) at = now + *wait;
        if (!pending.empty()) {
            const Input& front = pending.front();
            const std::uint64_t came = arrival_ms(front);
            const bool drops_move = front.kind == Input::Kind::Touch && front.touch == device::Touch::Up;
            if (!at || drops_move || came < *at) at = came;
        }
        return at;
    }

    // The driver is awake at device time `now`: the command for what is due.
    std::optional<std::string> next_command(std::uint64_t now) {
        absorb(now);  // the moves that have come by now are held, never played as they came
        const bool front_due = !pending.empty() && arrival_ms(pending.front()) <= now;
        const bool front_drops_move = front_due && pending.front().kind == Input::Kind::Touch &&
                                      pending.front().touch == device::Touch::Up;
        if (!front_drops_move)
            if (std::optional<TouchEvent> move = feed.sample(static_cast<ce::DWORD>(now)))
                return "move " + point_words(move->x, move->y);
        if (!front_due) return std::nullopt;
        Input in = std::move(pending.front());
        pending.pop_front();
        switch (in.kind) {
            case Input::Kind::Touch:
                if (in.touch == device::Touch::Down) feed.down(in.x, in.y, static_cast<ce::DWORD>(now));
                else feed.up(in.x, in.y);
                return std::string(in.touch == device::Touch::Down ? "down " : "up ") + point_words(in.x, in.y);
            case Input::Kind::Key:
                return key_command(in.key);
            case Input::Kind::Text:
                return text_command(in.text);
        }
        return std::nullopt;
    }

    // A screen pixel in the scenario's numbers: its `coords` are the
    // recording's too.
    std::string point_words(int x, int y) const {
        long long width = 0, height = 0;
        {
            Device& dev = Device::get();
            device::Lock lk(dev.mu);
            width = dev.config.screen_width;
            height = dev.config.screen_height;
        }
        const scenario::PointSpec p = player->coords().spec_for(ce::POINT{x, y}, width, height);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }

    std::optional<std::string> key_command(LiveKey key) {
        const LiveKeyInfo& info = info_of(key);
        if (info.function_key == 0) return "key " + std::string(info.command);
        if (key == LiveKey::Screenshot) {
            const std::string name = next_shot_name(settings.options.out_dir);
            if (name.empty()) {
                emit("pocketsim: no free screenshot name is left in " + settings.options.out_dir);
                return std::nullopt;
            }
            emit("pocketsim: screenshot " +
                 (std::filesystem::path(settings.options.out_dir) / (name + ".png")).string());
            // What the face shows: the trail lies over the screen while the finger is down.
            return "shot " + name + (feed.touching() ? " trail" : "");
        }
        // A soft key or the input-panel button that is not on the screen now
        // (a program without a menu bar, a full-screen one) cannot be pressed.
        const std::string command = info.command;
        if (command.rfind("tap ", 0) == 0) {
            const scenario::Script tap = scenario::parse(command, "live");
            std::size_t at = 1;
            scenario::PointSpec spec;
            std::string why;
            scenario::read_point(tap.commands.front().words, at, spec);
            if (!player->coords().point(spec, &why)) {
                emit("pocketsim: F" + std::to_string(info.function_key) + " (" + info.help + ") does nothing: " + why);
                return std::nullopt;
            }
        }
        return command;
    }

    // Typed text in the device's code page; a character it lacks cannot be typed.
    std::optional<std::string> text_command(const std::u16string& typed) {
        std::string bytes;
        for (char16_t c : typed) {
            const std::string one = ce::WideToAnsi(std::u16string(1, c));
            if (ce::AnsiToWide(one) == std::u16string(1, c)) bytes += one;
            else emit("pocketsim: a character outside the device's code page is not typed");
        }
        if (bytes.empty()) return std::nullopt;
        return "text " + scenario::quote(bytes);
    }

    static std::string foreground_title() {
        const ce::HWND fg = ce::GetForegroundWindow();
        Device& dev = Device::get();
        device::Lock lk(dev.mu);
        const device::Window* w = fg != nullptr ? dev.window(fg) : nullptr;
        return w != nullptr ? device::ToUtf8(w->title).value_or("") : "";
    }

    // Composes a new picture when the device has run or the help changed,
    // no sooner than kPictureGap after the last: the host instant to look
    // again at for one that is owed.
    HostClock::time_point refresh() {
        const std::uint64_t handovers = Device::get().handovers();
        if (handovers == pictured_handovers && !overlay_changed) return HostClock::time_point::max();
        const HostClock::time_point now = HostClock::now();
        if (now < last_picture + kPictureGap) return last_picture + kPictureGap;
        pictured_handovers = handovers;
        overlay_changed = false;
        last_picture = now;
        window_picture(device::last_touch_trail().finger_down, frame);
        const DeviceState state = current_device_state();
        if (help_shown) draw_help(frame, state);
        const LiveState live_state{true, frame.width(), frame.height(), foreground_title(), state};
        const std::string title = "pocketsim \u2014 " + std::to_string(frame.width()) + "x" +
                                  std::to_string(frame.height()) + " \u2014 " + describe(state);
        bool news = false;
        {
            std::lock_guard<std::mutex> g(mu);
            if (!(frame == shown)) {
                shown = frame;
                ++shown_serial;
                news = true;
            }
            if (title != this->title || !(live_state == this->state)) {
                this->title = title;
                this->state = live_state;
                news = true;
            }
        }
        if (news) changed();
        return HostClock::time_point::max();
    }

    // --- Faces' threads ------------------------------------------------------

    void post(Input in) {
        in.at = HostClock::now();
        std::lock_guard<std::mutex> g(mu);
        if (ended || stop_wanted) return;
        inbox.push_back(std::move(in));
        if (device != nullptr) device->nudge();
    }
};

LiveSession::LiveSession(LiveSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

LiveSession::~LiveSession() {
    if (impl_->thread.joinable()) stop();
}

void LiveSession::on_change(std::function<void()> notify) { impl_->notify = std::move(notify); }

bool LiveSession::start(std::string* why) {
    Impl& s = *impl_;
    std::error_code ec;
    std::filesystem::create_directories(s.settings.options.out_dir, ec);
    s.log.open(std::filesystem::path(s.settings.options.out_dir) / "log.txt", std::ios::binary | std::ios::trunc);
    if (!s.settings.record_path.empty()) {
        s.recording.open(s.settings.record_path, std::ios::binary | std::ios::trunc);
        if (!s.recording) {
            *why = "the recording cannot be written to " + s.settings.record_path;
            return false;
        }
        s.record("# A session of pocketsim's live device; play it with pocketsim.");
    }
    s.thread = std::thread([&s] { s.run(); });
    return true;
}

int LiveSession::stop() {
    Impl& s = *impl_;
    {
        std::lock_guard<std::mutex> g(s.mu);
        if (!s.stop_wanted) s.stop_asked_at = HostClock::now();
        s.stop_wanted = true;
        if (s.device != nullptr) s.device->nudge();
    }
    if (s.thread.joinable()) s.thread.join();
    std::lock_guard<std::mutex> g(s.mu);
    return s.status;
}

bool LiveSession::ended() const {
    std::lock_guard<std::mutex> g(impl_->mu);
    return impl_->ended;
}

void LiveSession::touch(device::Touch kind, int x, int y) {
    Input in(Input::Kind::Touch);
    in.touch = kind;
    // Scenario coordinates are 16-bit, as the touch messages carry them.
    in.x = std::clamp(x, -32768, 32767);
    in.y = std::clamp(y, -32768, 32767);
    impl_->post(std::move(in));
}

void LiveSession::key(LiveKey key) {
    Input in(Input::Kind::Key);
    in.key = key;
    impl_->post(std::move(in));
}

void LiveSession::text(std::u16string_view typed) {
    if (typed.empty()) return;
    Input in(Input::Kind::Text);
    in.text = std::u16string(typed);
    impl_->post(std::move(in));
}

std::uint64_t LiveSession::picture(std::uint64_t seen, device::gdi::Surface& out) const {
    std::lock_guard<std::mutex> g(impl_->mu);
    if (impl_->shown_serial > seen) out = impl_->shown;
    return impl_->shown_serial;
}

std::string LiveSession::title() const {
    std::lock_guard<std::mutex> g(impl_->mu);
    return impl_->title;
}

LiveState LiveSession::state() const {
    std::lock_guard<std::mutex> g(impl_->mu);
    return impl_->state;
}

}  // namespace pocketsim
