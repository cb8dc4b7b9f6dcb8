// The device's tasks: the Tasks program lists and edits them, the Today
// screen counts those not done yet. They live in the registry, so that both
// see the same list and it outlives the program and a reset; a device that
// has none stored yet has the tasks it came with.
#pragma once

#include <string>
#include <vector>

namespace device {

struct DeviceTask {
    std::u16string subject;
    bool done = false;
};

std::vector<DeviceTask> load_tasks();
// Stores the whole list in one registry write; false when it could not.
bool save_tasks(const std::vector<DeviceTask>& tasks);
// The tasks not done yet.
int active_task_count();

}  // namespace device
