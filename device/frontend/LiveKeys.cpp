#include "device/frontend/LiveKeys.h"

namespace pocketsim {

namespace {

// The function keys' commands are the scenario's own, so that a recording
// plays them back as they were pressed: a soft key or the input-panel button
// is tapped, as a finger would.
constexpr LiveKeyInfo kKeys[] = {
    {LiveKey::Left, "left", 0, "arrows"},
    {LiveKey::Right, "right", 0, "arrows"},
    {LiveKey::Up, "up", 0, "arrows"},
    {LiveKey::Down, "down", 0, "arrows"},
    {LiveKey::Return, "return", 0, "Return"},
    {LiveKey::Escape, "escape", 0, "Escape"},
    {LiveKey::Backspace, "backspace", 0, "Backspace"},
    {LiveKey::Tab, "tab", 0, "Tab"},
    {LiveKey::Delete, "delete", 0, "Delete"},
    {LiveKey::Home, "home", 0, "Home"},
    {LiveKey::End, "end", 0, "End"},
    {LiveKey::Help, "", 1, "help"},
    {LiveKey::Screenshot, "shot", 2, "screenshot"},
    {LiveKey::SoftKeyLeft, "tap softkey left", 3, "left soft key"},
    {LiveKey::SoftKeyRight, "tap softkey right", 4, "right soft key"},
    {LiveKey::Rotate, "rotate", 5, "turn the screen"},
    {LiveKey::InputPanel, "tap sip", 6, "input panel"},
};

}  // namespace

std::span<const LiveKeyInfo> live_keys() { return kKeys; }

const LiveKeyInfo& info_of(LiveKey key) {
    for (const LiveKeyInfo& k : kKeys)
        if (k.key == key) return k;
    return kKeys[0];  // unreachable: the table names every key
}

std::optional<LiveKey> function_key(int number) {
    for (const LiveKeyInfo& k : kKeys)
        if (k.function_key != 0 && k.function_key == number) return k.key;
    return std::nullopt;
}

}  // namespace pocketsim
