// The tasks the device comes with: what the Tasks program lists when it
// starts, and what the Today screen counts.
#pragma once

#include <span>

namespace device {

struct DeviceTask {
    const char16_t* subject;
    bool done;
};

std::span<const DeviceTask> device_tasks();
// The tasks not done yet.
int active_task_count();

}  // namespace device
