// The device's side of message boxes, for pocketsim's expect message.
#pragma once

#include <string>

namespace device {

struct OpenMessageBox {
    std::u16string caption;
    std::u16string text;
};

// The message box opened last of those open now; false when none is open.
bool open_message_box(OpenMessageBox* box);

}  // namespace device
