// What pocketsim --serve sends besides pictures: the page itself, with its
// script and style inline (it loads nothing else, so it works offline), and
// the JSON of the device's state and of errors.
#pragma once

#include <string>
#include <string_view>

#include "device/frontend/LiveSession.h"

namespace pocketsim::web {

// The whole page: the screen, the session's buttons (from the key table),
// the keys and the text a person types.
std::string page_html();

// {"title":..., "width":..., "height":..., "foreground":..., "product_installed":...,
//  "engine_running":...}; "foreground" is null before the first picture.
std::string state_json(const LiveState& state, const std::string& title);
// {"error":"..."}: a message the page could not be understood by.
std::string error_json(std::string_view why);
// A JSON string of UTF-8 text; bytes that are not UTF-8 become '?'.
std::string json_string(std::string_view text);

}  // namespace pocketsim::web
