// The keys of the live device, one table for every face: the device's own
// keys, which reach the focus window, and the function keys of the window,
// which act on the session (help, screenshot, soft keys, turning the screen,
// the input panel). The help overlay lists them from here.
#pragma once

#include <optional>
#include <span>

namespace pocketsim {

enum class LiveKey {
    // The device's keys.
    Left, Right, Up, Down, Return, Escape, Backspace, Tab, Delete, Home, End,
    // The session's.
    Help, Screenshot, SoftKeyLeft, SoftKeyRight, Rotate, InputPanel,
};

struct LiveKeyInfo {
    LiveKey key;
    // The name `key NAME` takes for a device key; for a function key, the
    // scenario command it plays (empty: it acts on the session alone).
    const char* command;
    int function_key;   // F1..F12 on the host; 0 for a device key
    const char* help;   // what the help says it does
};

std::span<const LiveKeyInfo> live_keys();
const LiveKeyInfo& info_of(LiveKey key);
// The session's key on a host function key (1 for F1), if any.
std::optional<LiveKey> function_key(int number);

}  // namespace pocketsim
