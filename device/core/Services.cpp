#include "device/core/Services.h"

#include <algorithm>
#include <vector>

namespace device {

namespace {
std::vector<Service>& registry() {
    static std::vector<Service> services;
    return services;
}
}  // namespace

bool register_service(const Service& service) {
    registry().push_back(service);
    std::stable_sort(registry().begin(), registry().end(),
                     [](const Service& a, const Service& b) { return a.order < b.order; });
    return true;
}

void boot_services(Device& device) {
    for (const Service& s : registry()) s.boot(device);
}

void shutdown_services(Device& device) {
    auto& services = registry();
    for (auto it = services.rbegin(); it != services.rend(); ++it)
        if (it->shutdown != nullptr) it->shutdown(device);
}

}  // namespace device
