// Parts of the device that boot with it (storage, the shell, the device's own
// programs) register here, so that the core does not depend on them.
#pragma once

namespace device {

class Device;
struct Process;

struct Service {
    const char* name;
    int order;                      // lower boots first and shuts down last
    void (*boot)(Device& device);   // runs on the driver thread after the core is up
    void (*shutdown)(Device& device);  // runs on the driver thread before threads end; may be null
};

// Registers a service; meant for a static initialiser in the service's file.
bool register_service(const Service& service);

void boot_services(Device& device);
void shutdown_services(Device& device);

// Parts of the device that keep something per process (open files) let it
// go here as a process ends: on the thread that ends it, mu held, before
// anyone waiting for the process hears of its end.
using ProcessEndHandler = void (*)(Device& device, const Process& process);
bool register_process_end_handler(ProcessEndHandler handler);
void process_ended(Device& device, const Process& process);

// Parts of the device that outlive a reboot hear here that the power goes,
// before anything of the device ends: the storage takes no more writes and
// notes its faults in device.config for the next boot. Driver thread.
using PowerOffHandler = void (*)(Device& device);
bool register_power_off_handler(PowerOffHandler handler);
void power_off(Device& device);

}  // namespace device
