/*
 * Keeps lists of callbacks and runs them at boot, at the end of a process, at power-off and at
 * shutdown. Each list is a static inside a function, so it is built on first use and static
 * initialisers in other source files can register in whatever order they run. Nothing here takes a
 * lock. Callbacks run in list order, except at shutdown, which walks the services backwards.
 */
#include "device/core/Services.h"

#include <algorithm>
#include <vector>

namespace device {

namespace {
std::vector<Service>& registry() {
    static std::vector<Service> services;
    return services;
}
std::vector<ProcessEndHandler>& end_handlers() {
    static std::vector<ProcessEndHandler> handlers;
    return handlers;
}
std::vector<PowerOffHandler>& power_off_handlers() {
    static std::vector<PowerOffHandler> handlers;
    return handlers;
}
}  // namespace

bool register_service(const Service& service) {
    registry().push_back(service);
    // The sort is stable, so services of equal order boot as registered: A(10), B(5), C(10) boot
    // as B, A, C.
    std::stable_sort(registry().begin(), registry().end(),
                     [](const Service& a, const Service& b) { return a.order < b.order; });
    return true;
}

void boot_services(Device& device) {
    for (const Service& s : registry()) s.boot(device);
}

bool register_process_end_handler(ProcessEndHandler handler) {
    end_handlers().push_back(handler);
    return true;
}

void process_ended(Device& device, const Process& process) {
    for (ProcessEndHandler handler : end_handlers()) handler(device, process);
}

bool register_power_off_handler(PowerOffHandler handler) {
    power_off_handlers().push_back(handler);
    return true;
}

void power_off(Device& device) {
    for (PowerOffHandler handler : power_off_handlers()) handler(device);
}

void shutdown_services(Device& device) {
    auto& services = registry();
    for (auto it = services.rbegin(); it != services.rend(); ++it)
        if (it->shutdown != nullptr) it->shutdown(device);
}

}  // namespace device
