// The device's side of popup menus, for pocketsim's choose and expect menu.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct OpenMenuItem {
    std::u16string text;  // "-" for a separator
    ce::RECT rect;        // screen coordinates
};

// The items of the popup menu that is open now (the topmost one); false when
// no menu is open.
bool open_menu_items(std::vector<OpenMenuItem>* items);

}  // namespace device
