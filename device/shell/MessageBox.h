// The device's side of message boxes, for pocketsim's expect message.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

struct OpenMessageBox {
    std::u16string caption;
    std::u16string text;
    ce::DWORD process_id = 0;  // the program that shows it; 0: the driver
};

// The message box opened last of those open now; false when none is open.
bool open_message_box(OpenMessageBox* box);

}  // namespace device
