// What tests of the installed product on a booted device share: booting with
// the package installed, letting the device's threads run, and counting the
// engines that run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"

namespace product_test {

// Lets every other device thread run until the device is quiet.
inline void settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

// Boots a device of this screen size and installs the product's package.
inline void boot_installed(int width, int height) {
    device::Config config;
    config.screen_width = width;
    config.screen_height = height;
    device::Device::boot(config);
    ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/package/Zemrick"), "");
    settle();
}

// How many Zemrick.exe processes run now.
inline int engines_running() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    int n = 0;
    for (auto& p : dev.processes) n += !p->ended && device::equal_ignore_case(device::file_name_of(p->path), u"Zemrick.exe");
    return n;
}

}  // namespace product_test
