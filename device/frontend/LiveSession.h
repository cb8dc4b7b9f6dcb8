// The live device: one session that a person drives, whatever shows it (the
// interactive window, a served page). It boots the device, plays a scenario
// first when given one, installs the product, and from then on runs the
// device in step with the host's clock and takes what the person does:
// touches, keys, typed text, the function keys of the window. Every input
// becomes a scenario command that the session plays on the device the way a
// scenario run plays it, after exactly the device time a `wait` line says,
// so that the recording of a session (the scenario's lines, then every wait
// and command) plays back with pocketsim to the same device, pictures and
// all.
//
// A face only forwards input and shows pictures. The session owns the
// device on a thread of its own; every entry point below may be called from
// any thread, and none of them waits for the device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "device/core/Input.h"
#include "device/frontend/HelpOverlay.h"
#include "device/frontend/LiveKeys.h"
#include "device/frontend/runner.h"
#include "device/gdi/Surface.h"

namespace pocketsim {

struct LiveSettings {
    Options options;               // the screen, the line step, the output folder
    scenario::Script script;       // played first; may hold no command
    std::string record_path;       // where the session is recorded; empty: nowhere
};

// What the device shows at the last picture: for faces that report it.
struct LiveState {
    bool pictured = false;  // false until the first picture: nothing below is known yet
    int width = 0;          // the screen, in pixels
    int height = 0;
    std::string foreground; // the foreground window's title in UTF-8 ("" when there is none)
    DeviceState device;

    friend bool operator==(const LiveState&, const LiveState&) = default;
};

class LiveSession {
public:
    explicit LiveSession(LiveSettings settings);
    // Ends the session first when it still runs.
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Called on the session's thread whenever the picture, the title or
    // whether the session runs has changed; it wakes the face, which asks.
    // It must not call into the session. Before start.
    void on_change(std::function<void()> notify);
    // Opens the recording and starts the session's thread: the device boots,
    // plays the scenario and then takes input. False, and why, when the
    // recording cannot be written (nothing starts then).
    bool start(std::string* why);
    // Ends the session: the wait so far is recorded, the device shuts down,
    // the recording is closed. Waits for that; answers the exit status (0,
    // or 1 when the scenario played first failed, 2 when it could not run).
    int stop();
    // The session has ended (stop, or a scenario that could not run).
    bool ended() const;

    // Input in the order it happened, at screen pixels of the device.
    void touch(device::Touch kind, int x, int y);
    void key(LiveKey key);
    // Characters typed on the host's keyboard.
    void text(std::u16string_view typed);

    // The picture a face shows, when it is newer than the one the face has:
    // copies it into out when its serial is past `seen`; answers its serial
    // (0 until the first picture). The screen, the touch's trail while the
    // finger is down, the help over both while it is shown.
    std::uint64_t picture(std::uint64_t seen, device::gdi::Surface& out) const;
    // "pocketsim — 240x320 — ..." with whether the product is installed and
    // its engine runs; kept current.
    std::string title() const;
    // The state at the last picture; kept current as the title is.
    LiveState state() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pocketsim
