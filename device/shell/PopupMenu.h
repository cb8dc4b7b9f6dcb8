// The device's side of popup menus: for pocketsim's choose and expect menu,
// and the icons of the shell's own menus.
#pragma once

#include <string>
#include <vector>

#include "platform/api/controls.h"
#include "platform/api/types.h"

namespace device {

struct OpenMenuItem {
    std::u16string text;  // "-" for a separator
    ce::RECT rect;        // screen coordinates
};

// The items of the popup menu that is open now (the topmost one); false when
// no menu is open.
bool open_menu_items(std::vector<OpenMenuItem>* items);

// Gives the item with command id an icon, drawn left of its text, as the
// shell's own menus (the Start menu) show them: image of the image list,
// which must outlive the menu. False when the menu has no such item.
bool set_menu_item_icon(ce::HMENU menu, ce::UINT_PTR id, ce::HIMAGELIST images, int image);

}  // namespace device
