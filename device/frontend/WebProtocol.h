// What the served page and the people who script the device send to
// pocketsim --serve, read at the edge: the page's input messages, the token
// in a request's target, and the address --serve listens on. Anyone on the
// network may send anything, so every reader here takes any bytes and
// answers a value or why not; none of them touches the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/core/Input.h"
#include "device/frontend/LiveKeys.h"

namespace pocketsim::web {

// The longest text one message may type, in UTF-16 units.
inline constexpr std::size_t kMaxTypedUnits = 256;

// One message of the page, a line of text without its end:
//   down X Y | move X Y | up X Y    the stylus at a screen pixel (-32768..32767)
//   key NAME                        a device key by its scenario name (left, return, ...)
//                                   or a session key by its host function key (F1, F3, ...)
//   text TEXT                       typed characters, UTF-8, printable, at most kMaxTypedUnits
struct PageInput {
    enum class Kind { Touch, Key, Text };
    Kind kind = Kind::Touch;
    device::Touch touch = device::Touch::Down;
    int x = 0;
    int y = 0;
    LiveKey key = LiveKey::Help;
    std::u16string text;
};

// The message's input, or nothing and why (a sentence for the page to show).
std::optional<PageInput> parse_page_input(std::string_view message, std::string* why);

// A request's target ("/state?token=..."): its path and the token its query
// carries ("" when none does). Nothing for a target that is not a path.
struct Target {
    std::string path;
    std::string token;
};
std::optional<Target> parse_target(std::string_view target);

// --serve's [HOST:]PORT: "8080", "0.0.0.0:8080", "[::1]:8080", "myhost:0".
// HOST defaults to 127.0.0.1; PORT 0 takes any free port.
struct ListenAddress {
    std::string host;
    std::uint16_t port = 0;
};
std::optional<ListenAddress> parse_listen_address(std::string_view text);

// A new token from the kernel's random source: 128 bits as 32 hex digits;
// empty when the source fails.
std::string make_token();
// Compares two tokens in time that does not depend on where they differ.
bool same_token(std::string_view given, std::string_view token);

}  // namespace pocketsim::web
